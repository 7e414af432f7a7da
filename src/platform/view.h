#pragma once
// A node of the view tree: a rectangle placed by anchors in its parent, with opacity, scale,
// visibility and input flags, owning its children. Images, texts, buttons and input fields are
// views too (image_view.h, text_view.h, button_view.h, input_field_view.h); screens are trees of
// them loaded from resources/ui/<screen>.json (view_loader.h).
//
// Placement (canvas pixels, y down), the same model as a UI engine's rect transform:
// - The anchor rectangle spans anchorMin..anchorMax of the parent's rectangle (0..1 each way,
//   (0,0) the parent's top-left corner, (1,1) its bottom-right).
// - The view's size is the anchor rectangle's size plus `size` (for point anchors, `size` is
//   simply the size; for stretched anchors, what is added to the stretch, negative to inset).
// - The pivot (0..1 of the view's own rectangle) sits at the point `pivot` of the anchor
//   rectangle, moved by `position` (and by the animation offset an animator writes).
// - Scale applies about the pivot and to the whole subtree; opacity multiplies down the tree;
//   a hidden view hides its subtree; a non-interactable view makes its subtree non-interactable.
//
// Ownership: a view owns its children; the root view of a ViewTree is owned by the tree.
// Handlers that views call may add and remove views; use ViewRef to hold on to a view that
// may be destroyed meanwhile.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/draw_list.h"
#include "platform/geometry.h"

namespace Quillon::Platform {

class Animator;
class ViewTree;
class ITextLayout;
class ITextureSource;

enum class ViewKind : std::uint8_t { Container, Image, Text, Button, InputField };

// "container", "image", "text", "button", "input".
std::string_view ToString(ViewKind kind) noexcept;

// Where a view is on the canvas after layout: its rectangle (scaled) and the transform its
// children's layout goes through.
struct ViewPlacement {
    Rect localRect;        // in its parent's content space, before its own scale
    Transform2D content;   // maps this view's content space (where localRect lives) to the canvas
    Rect screenRect;       // content.Apply(localRect)
};

// Callbacks a view can take directly from the pointer when no control above it takes the press
// (a swipe area, a scrolling panel). Set with View::SetPointerHandlers.
struct PointerHandlers {
    std::function<void(Vec2)> onDown;
    std::function<void(Vec2)> onMove;
    std::function<void(Vec2)> onUp;
    bool Any() const { return onDown || onMove || onUp; }
};

// What the view tree passes down while it builds the draw list.
struct DrawContext {
    DrawList* list = nullptr;
    ITextLayout* textLayout = nullptr;
    ITextureSource* textures = nullptr;
};

class View {
public:
    explicit View(std::string name, ViewKind kind = ViewKind::Container);
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    virtual ~View();

    ViewKind Kind() const noexcept { return _kind; }
    const std::string& Name() const noexcept { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // ---- the tree
    View* Parent() const noexcept { return _parent; }
    // The tree this view belongs to (through its root), or nullptr while detached.
    ViewTree* Tree() const noexcept;
    // Names from the tree's root down to this view, joined with "/" (the root's own name is not
    // included); a detached view's path starts at its topmost ancestor.
    std::string Path() const;
    std::size_t ChildCount() const noexcept { return _children.size(); }
    View* ChildAt(std::size_t index) const noexcept;
    // Adds at the end (drawn last, on top). Returns the child, or nullptr for an empty pointer.
    View* AddChild(std::unique_ptr<View> child);
    template <class T>
        requires std::is_base_of_v<View, T>
    T* AddChild(std::unique_ptr<T> child) {
        T* raw = child.get();
        AddChild(std::unique_ptr<View>(std::move(child)));
        return raw;
    }
    // Inserts before the child at `index` (clamped to the end).
    View* InsertChild(std::size_t index, std::unique_ptr<View> child);
    // Detaches a child and hands it back (destroy it by dropping the pointer); nullptr when it
    // is not a child of this view.
    std::unique_ptr<View> RemoveChild(View* child);
    void RemoveAllChildren();
    std::size_t IndexInParent() const noexcept;
    // Moves this view to the end of its parent's children (drawn on top of its siblings).
    void BringToFront();

    // The first child with that name, or nullptr.
    View* FindChild(std::string_view name) const noexcept;
    // A descendant by path relative to this view ("panel/title"); "" is this view itself.
    View* Find(std::string_view path) const noexcept;
    template <class T>
    T* FindAs(std::string_view path) const noexcept {
        return dynamic_cast<T*>(Find(path));
    }

    // A deep copy of this subtree: properties, pictures, texts and animators (which start in
    // their initial state). Handlers are not copied: the new views have none.
    std::unique_ptr<View> Clone() const;

    // ---- placement
    Vec2 AnchorMin() const noexcept { return _anchorMin; }
    Vec2 AnchorMax() const noexcept { return _anchorMax; }
    Vec2 Pivot() const noexcept { return _pivot; }
    Vec2 Position() const noexcept { return _position; }
    Vec2 Size() const noexcept { return _size; }
    void SetAnchors(Vec2 min, Vec2 max) noexcept { _anchorMin = min; _anchorMax = max; }
    void SetPivot(Vec2 pivot) noexcept { _pivot = pivot; }
    void SetPosition(Vec2 position) noexcept { _position = position; }
    void SetSize(Vec2 size) noexcept { _size = size; }
    // Offsets of the view's edges from its anchor rectangle (top-left and bottom-right), another
    // way to write position and size.
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax) noexcept;
    Vec2 OffsetMin() const noexcept;
    Vec2 OffsetMax() const noexcept;
    // Added to the position by the animator's position tracks.
    Vec2 AnimationOffset() const noexcept { return _animationOffset; }
    void SetAnimationOffset(Vec2 offset) noexcept { _animationOffset = offset; }

    // ---- appearance and input
    float Opacity() const noexcept { return _opacity; }
    void SetOpacity(float opacity) noexcept;
    Vec2 Scale() const noexcept { return _scale; }
    void SetScale(Vec2 scale) noexcept { _scale = scale; }
    bool IsVisible() const noexcept { return _visible; }
    void SetVisible(bool visible) noexcept { _visible = visible; }
    void Show() noexcept { _visible = true; }
    void Hide() noexcept { _visible = false; }
    bool IsInteractable() const noexcept { return _interactable; }
    void SetInteractable(bool interactable) noexcept { _interactable = interactable; }
    // Whether a pointer press on this view's rectangle stops here (a picture, a button, a
    // full-screen blocker) rather than passing to what lies beneath.
    bool BlocksRaycasts() const noexcept { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) noexcept { _blocksRaycasts = blocks; }
    // Children are drawn (and hit) only inside this view's rectangle.
    bool ClipsChildren() const noexcept { return _clipChildren; }
    void SetClipsChildren(bool clip) noexcept { _clipChildren = clip; }
    Color GetColor() const noexcept { return _color; }
    void SetColor(Color color) noexcept { _color = color; }

    // ---- derived state
    // Visible itself and every ancestor visible, and attached to a tree.
    bool IsShownInHierarchy() const noexcept;
    bool IsInteractableInHierarchy() const noexcept;
    float OpacityInHierarchy() const noexcept;
    // Layout of this view right now, from the tree's canvas down (a detached view is laid out in
    // an empty canvas at the origin).
    ViewPlacement ComputePlacement() const;
    // ComputePlacement().localRect alone: the rectangles down from the canvas, no transforms.
    Rect LocalRect() const noexcept;
    Rect ScreenRect() const { return ComputePlacement().screenRect; }
    // This view's rectangle inside a parent rectangle, before scale.
    Rect LayoutRect(const Rect& parentRect) const noexcept;
    // This view's placement in a parent laid out at `parentRect` whose content space maps to the
    // canvas by `parentContent`: one step of ComputePlacement (the tree's draw and hit-test walks
    // take it view by view).
    ViewPlacement PlaceIn(const Rect& parentRect, const Transform2D& parentContent) const;

    // ---- animation
    Animator* GetAnimator() const noexcept { return _animator.get(); }
    std::shared_ptr<Animator> SharedAnimator() const noexcept { return _animator; }
    void SetAnimator(std::shared_ptr<Animator> animator);

    // ---- pointer
    const PointerHandlers& GetPointerHandlers() const noexcept { return _pointerHandlers; }
    void SetPointerHandlers(PointerHandlers handlers) { _pointerHandlers = std::move(handlers); }

    // Lets a ViewRef tell whether this view still exists.
    std::weak_ptr<const void> LifeToken() const noexcept { return _life; }

    // Appends this view's own drawing (not its children's). `placement` is its layout; `opacity`
    // the product of its and its ancestors' opacities; `clip` the active clipping rectangle.
    virtual void AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                                    const std::optional<Rect>& clip) const;

protected:
    // Copies this view's own state (not children, not animator) into a new view of its type.
    virtual std::unique_ptr<View> CloneSelf() const;
    void CopyBaseTo(View& other) const;

private:
    friend class ViewTree;
    void BumpStructure() noexcept;

    std::string _name;
    ViewKind _kind;
    View* _parent = nullptr;
    ViewTree* _tree = nullptr;  // set on the tree's root only
    std::vector<std::unique_ptr<View>> _children;

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _position{0.0f, 0.0f};
    Vec2 _size{100.0f, 100.0f};
    Vec2 _animationOffset{0.0f, 0.0f};

    float _opacity = 1.0f;
    Vec2 _scale{1.0f, 1.0f};
    bool _visible = true;
    bool _interactable = true;
    bool _blocksRaycasts = false;
    bool _clipChildren = false;
    Color _color = Color::White();

    std::shared_ptr<Animator> _animator;
    PointerHandlers _pointerHandlers;
    std::shared_ptr<const void> _life;
};

// A reference to a view that knows when the view is gone.
class ViewRef {
public:
    ViewRef() = default;
    ViewRef(View* view) : _view(view), _life(view ? view->LifeToken() : std::weak_ptr<const void>{}) {}
    View* Get() const noexcept { return _life.expired() ? nullptr : _view; }
    template <class T>
    T* GetAs() const noexcept {
        return dynamic_cast<T*>(Get());
    }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    bool operator==(const View* other) const noexcept { return Get() == other; }
    void Reset() noexcept {
        _view = nullptr;
        _life.reset();
    }

private:
    View* _view = nullptr;
    std::weak_ptr<const void> _life;
};

// Bumped whenever any view gains or loses a child, so cached lookups can tell they are stale.
std::uint64_t ViewStructureVersion() noexcept;

}  // namespace Quillon::Platform
