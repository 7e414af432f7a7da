#pragma once
// Drags on the view tree, for the scroll views: the four notices a view that handles drags
// receives, which views handle them (so a scroll view can find the ones that enclose it), and
// the gesture that turns a view's pointer press, moves and release into those notices.
//
// A drag starts once the pointer has moved kDragThreshold pixels from where it was pressed;
// a press released before that is no drag (the press still got OnInitializePotentialDrag).

#include <vector>

#include "platform/geometry.h"
#include "platform/view.h"

namespace Quillon::Game {

// Canvas pixels.
struct PointerDragData {
    Platform::Vec2 pressPosition;  // where the press began
    Platform::Vec2 position;       // where the pointer is now
    Platform::Vec2 delta;          // the move since the previous notice (at OnBeginDrag: since the press)
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    // A press that may become a drag.
    virtual void OnInitializePotentialDrag(const PointerDragData& data) = 0;
    virtual void OnBeginDrag(const PointerDragData& data) = 0;
    virtual void OnDrag(const PointerDragData& data) = 0;
    virtual void OnEndDrag(const PointerDragData& data) = 0;
};

// Which view handles drags through which handler. A handler registers its view while it lives.
class DragHandlerRegistry {
public:
    static void Register(Platform::View& view, IDragHandler& handler);
    static void Unregister(const IDragHandler& handler);
    // The handler of that view, or nullptr.
    static IDragHandler* Find(const Platform::View& view);
    // The handlers of the view's ancestors, nearest first (the view itself not included).
    static std::vector<IDragHandler*> Ancestors(const Platform::View& view);
};

// Installs pointer handlers on a view that report its press, moves and release to a drag
// handler as drag notices. The view must block raycasts to receive presses. Removing the
// gesture (destroying it) removes the view's pointer handlers.
class DragGesture {
public:
    static constexpr float kDragThreshold = 10.0f;

    DragGesture(Platform::View& view, IDragHandler& handler);
    ~DragGesture();
    DragGesture(const DragGesture&) = delete;
    DragGesture& operator=(const DragGesture&) = delete;

    bool IsPressed() const noexcept { return _pressed; }
    bool IsDragging() const noexcept { return _dragging; }

private:
    void Down(Platform::Vec2 p);
    void Move(Platform::Vec2 p);
    void Up(Platform::Vec2 p);

    Platform::ViewRef _view;
    IDragHandler* _handler;
    bool _pressed = false;
    bool _dragging = false;
    Platform::Vec2 _press;
    Platform::Vec2 _last;
};

}  // namespace Quillon::Game
