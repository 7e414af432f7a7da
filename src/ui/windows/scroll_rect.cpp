/*
 * Turns pointer drags and direct calls into a clamped content offset, moves the content view by it
 * and tells the listeners. OnBeginDrag records the starting offset and pointer, OnDrag derives a
 * target from them, and SetContentOffset limits it before ApplyOffset stores it. Bounds are
 * measured anew from the views each time, so a content that changes size needs no notice here.
 */
#include "ui/windows/scroll_rect.h"

#include <algorithm>

namespace Quillon::Game {

using Platform::Vec2;
using Platform::View;

ScrollRect::ScrollRect(View& scroll, View& viewport, View& content)
    : _scroll(&scroll), _viewport(&viewport), _content(&content), _origin(content.Position()) {
    DragHandlerRegistry::Register(scroll, *this);
    _gesture = std::make_unique<DragGesture>(scroll, *this);
}

ScrollRect::~ScrollRect() {
    // The gesture holds a reference to this object, so it goes first, while the handler is still
    // whole.
    _gesture.reset();
    DragHandlerRegistry::Unregister(*this);
}

Vec2 ScrollRect::MaxOffset() const {
    const View* viewport = _viewport.Get();
    const View* content = _content.Get();
    // With either view gone the range is zero, which pins the offset to the start.
    if (viewport == nullptr || content == nullptr) return Vec2{};
    const Platform::Rect frame = viewport->ComputePlacement().localRect;
    const Platform::Rect inner = content->ComputePlacement().localRect;
    return Vec2{std::max(0.0f, inner.width - frame.width), std::max(0.0f, inner.height - frame.height)};
}

void ScrollRect::SetContentOffset(Vec2 offset) {
    const Vec2 max = MaxOffset();
    ApplyOffset(Vec2{std::clamp(offset.x, 0.0f, max.x), std::clamp(offset.y, 0.0f, max.y)});
}

void ScrollRect::ApplyOffset(Vec2 offset) {
    // An unchanged offset, such as a drag pushing against an end, moves nothing and calls no
    // listener.
    if (offset == _offset) return;
    _offset = offset;
    if (View* content = _content.Get()) content->SetPosition(Vec2{_origin.x - offset.x, _origin.y - offset.y});
    const Vec2 value = NormalizedPosition();
    auto listeners = _listeners;  // a listener may add or remove listeners
    for (auto& [id, listener] : listeners) {
        if (listener) listener(value);
    }
}

Vec2 ScrollRect::NormalizedPosition() const {
    const Vec2 max = MaxOffset();
    // With a range of 400 and an offset of 100, y is 1 - 100 / 400 = 0.75. An axis with no range
    // reports its starting end, left or top, which also avoids dividing by zero.
    return Vec2{max.x > 0.0f ? _offset.x / max.x : 0.0f, max.y > 0.0f ? 1.0f - _offset.y / max.y : 1.0f};
}

std::uint64_t ScrollRect::AddOnValueChanged(ValueChanged listener) {
    const std::uint64_t id = _nextListener++;
    _listeners.emplace_back(id, std::move(listener));
    return id;
}

void ScrollRect::RemoveOnValueChanged(std::uint64_t id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

// No inertia to stop: a scroll at rest has nothing to do until the drag begins.
void ScrollRect::OnInitializePotentialDrag(const PointerDragData&) {}

void ScrollRect::OnBeginDrag(const PointerDragData& data) {
    _dragging = true;
    _dragStartOffset = _offset;
    _dragStartPointer = data.position;
}

void ScrollRect::OnDrag(const PointerDragData& data) {
    if (!_dragging) return;
    const Vec2 moved = data.position - _dragStartPointer;
    // Working from the drag's start, not from the last move, makes the content follow the pointer
    // without summing errors: from offset 100, a pointer y change of -30 gives 130. A locked axis
    // keeps its current offset.
    Vec2 target = _offset;
    if (_horizontal) target.x = _dragStartOffset.x - moved.x;
    if (_vertical) target.y = _dragStartOffset.y - moved.y;
    SetContentOffset(target);
}

void ScrollRect::OnEndDrag(const PointerDragData&) { _dragging = false; }

}  // namespace Quillon::Game
