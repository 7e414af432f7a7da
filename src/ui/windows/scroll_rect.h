#pragma once
// A minimal scroll view over the view layer, which has none of its own: a content view moved
// inside a viewport by dragging, horizontally, vertically or both, kept within its bounds (no
// elastic overshoot and no inertia). It handles drags (drag_handler.h) and registers its view as
// a drag handler, so scroll views inside it can hand drags to it (ScrollRectExtention).
//
// Positions:
// - the content offset is how far the content has been moved from where the layout put it:
//   x to the left, y upwards, from (0, 0) to MaxOffset() (the content's size beyond the
//   viewport's);
// - the normalized position is the scroll's value as scroll views report it: x 0 at the left
//   end and 1 at the right, y 1 at the top and 0 at the bottom.
// Every change of the offset reports the normalized position to the value-change listeners.
//
// Dragging needs the scroll's view to block raycasts (a picture, or "blocks_raycasts"); a press
// that lands on a button inside the content goes to the button, not to the scroll.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/view.h"
#include "ui/windows/drag_handler.h"

namespace Quillon::Game {

class ScrollRect : public IDragHandler {
public:
    using ValueChanged = std::function<void(Platform::Vec2 normalizedPosition)>;

    // `scroll` takes the pointer; `viewport` frames the content (often `scroll` itself);
    // `content` is moved.
    ScrollRect(Platform::View& scroll, Platform::View& viewport, Platform::View& content);
    ~ScrollRect() override;
    ScrollRect(const ScrollRect&) = delete;
    ScrollRect& operator=(const ScrollRect&) = delete;

    bool Horizontal() const noexcept { return _horizontal; }
    bool Vertical() const noexcept { return _vertical; }
    void SetHorizontal(bool on) noexcept { _horizontal = on; }
    void SetVertical(bool on) noexcept { _vertical = on; }

    Platform::Vec2 ContentOffset() const noexcept { return _offset; }
    // Moves the content (clamped to 0..MaxOffset on each axis).
    void SetContentOffset(Platform::Vec2 offset);
    Platform::Vec2 MaxOffset() const;
    Platform::Vec2 NormalizedPosition() const;
    // How far the content has been scrolled up, in pixels.
    float VerticalContentPosition() const noexcept { return _offset.y; }

    // Listeners run in the order added; ids are never 0.
    std::uint64_t AddOnValueChanged(ValueChanged listener);
    void RemoveOnValueChanged(std::uint64_t id);

    bool IsDragging() const noexcept { return _dragging; }
    Platform::View* ScrollView() const noexcept { return _scroll.Get(); }
    Platform::View* Viewport() const noexcept { return _viewport.Get(); }
    Platform::View* Content() const noexcept { return _content.Get(); }

    void OnInitializePotentialDrag(const PointerDragData& data) override;
    void OnBeginDrag(const PointerDragData& data) override;
    void OnDrag(const PointerDragData& data) override;
    void OnEndDrag(const PointerDragData& data) override;

private:
    void ApplyOffset(Platform::Vec2 offset);

    Platform::ViewRef _scroll;
    Platform::ViewRef _viewport;
    Platform::ViewRef _content;
    Platform::Vec2 _origin;  // the content's own position when the scroll was built
    Platform::Vec2 _offset;
    bool _horizontal = true;
    bool _vertical = true;
    bool _dragging = false;
    Platform::Vec2 _dragStartOffset;
    Platform::Vec2 _dragStartPointer;
    std::vector<std::pair<std::uint64_t, ValueChanged>> _listeners;
    std::uint64_t _nextListener = 1;
    std::unique_ptr<DragGesture> _gesture;
};

}  // namespace Quillon::Game
