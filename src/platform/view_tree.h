#pragma once
// The tree of views on the canvas: owns the root (a container the size of the canvas), knows
// the text layout and picture source views measure with, answers hit tests, advances the
// animators and builds the draw list each frame.
//
// Screens are added as children of the root (ViewTree::Root().AddChild(LoadScreen(...))), so a
// path from the root starts with the screen's name: "messages/box/title".

#include <memory>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/view.h"

namespace Quillon::Platform {

class ViewTree {
public:
    ViewTree(float canvasWidth, float canvasHeight);
    ViewTree(const ViewTree&) = delete;
    ViewTree& operator=(const ViewTree&) = delete;
    ~ViewTree();

    View& Root() noexcept { return *_root; }
    const View& Root() const noexcept { return *_root; }
    float CanvasWidth() const noexcept { return _width; }
    float CanvasHeight() const noexcept { return _height; }
    Rect CanvasRect() const noexcept { return Rect{0.0f, 0.0f, _width, _height}; }
    void SetCanvasSize(float width, float height) noexcept;

    // Services views use while laying out and drawing; not owned; may be null (texts then lay
    // out nothing, pictures report no size).
    void SetTextLayout(ITextLayout* layout) noexcept { _textLayout = layout; }
    ITextLayout* TextLayout() const noexcept { return _textLayout; }
    void SetTextureSource(ITextureSource* textures) noexcept { _textures = textures; }
    ITextureSource* Textures() const noexcept { return _textures; }

    View* Find(std::string_view path) const noexcept { return _root->Find(path); }
    template <class T>
    T* FindAs(std::string_view path) const noexcept {
        return dynamic_cast<T*>(Find(path));
    }

    // The topmost shown view that blocks raycasts and whose rectangle holds `point`: children
    // over their parent, later siblings over earlier ones; inside a clipping view only what
    // lies within its rectangle counts. nullptr when the point hits nothing.
    View* HitTest(Vec2 point) const;

    // Advances every animator whose view's parent is shown (a view hidden by its own track keeps
    // animating; a hidden window's animators wait), in tree order. Event handlers may change the
    // tree; animators destroyed meanwhile are skipped.
    void AdvanceAnimators(Microseconds delta);

    // Clears `list` and fills it with the frame's drawing, back to front.
    void BuildDrawList(DrawList& list) const;

private:
    std::unique_ptr<View> _root;
    float _width;
    float _height;
    ITextLayout* _textLayout = nullptr;
    ITextureSource* _textures = nullptr;
    // The animators of the frame being advanced; its room is kept from frame to frame.
    std::vector<std::weak_ptr<Animator>> _animators;
};

}  // namespace Quillon::Platform
