/*
 * Keeps two values in step: the index of the target panel and the content's x offset, where panel
 * i is in place at offset -i * spacing. A drag writes the offset and derives the target from it; a
 * snap works the other way, setting the target first and letting a scheduled glide bring the
 * offset to it. Beginning a drag stops a running glide, so that it does not pull against the
 * pointer.
 */
#include "ui/library/snap_carousel.h"

#include <algorithm>
#include <cmath>

namespace Quillon::Game {

// The spacing is at least 1 because the drag handlers divide by it. The swipe distance is 15% of a
// panel: 60 units for panels 400 apart.
SnapCarousel::SnapCarousel(Platform::View& viewport, Platform::View& content, Platform::Scheduler& scheduler,
                           float panelSpacing)
    : _viewport(&viewport), _content(&content), _scheduler(scheduler), _spacing(std::max(1.0f, panelSpacing)),
      _swipe(panelSpacing * 0.15f) {
    DragHandlerRegistry::Register(viewport, *this);
    _gesture = std::make_unique<DragGesture>(viewport, *this);
}

// The glide's tick captures this object and the gesture refers to it, so both end before the
// members go.
SnapCarousel::~SnapCarousel() {
    _glide.Stop();
    _gesture.reset();
    DragHandlerRegistry::Unregister(*this);
}

std::size_t SnapCarousel::PanelCount() const {
    Platform::View* content = _content.Get();
    return content != nullptr ? content->ChildCount() : 0;
}

void SnapCarousel::LayoutPanels() {
    Platform::View* content = _content.Get();
    if (content == nullptr) return;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < content->ChildCount(); ++i) {
        Platform::View* panel = content->ChildAt(i);
        panel->SetPosition(Platform::Vec2{static_cast<float>(shown) * _spacing, panel->Position().y});
        ++shown;
    }
    if (_target >= PanelCount() && PanelCount() > 0) _target = PanelCount() - 1;
}

void SnapCarousel::SetTarget(std::size_t index) {
    const bool changed = index != _target;
    _target = index;
    if (changed && _onTargetChanged) _onTargetChanged(_target);
}

void SnapCarousel::SnapTo(std::size_t index, bool animated) {
    const std::size_t count = PanelCount();
    if (count == 0) {
        _target = 0;
        ApplyOffset(0);
        return;
    }
    SetTarget(std::min(index, count - 1));
    if (!animated) {
        _glide.Stop();
        ApplyOffset(-static_cast<float>(_target) * _spacing);
        return;
    }
    Glide();
}

void SnapCarousel::ApplyOffset(float offset) {
    _offset = offset;
    if (Platform::View* content = _content.Get()) content->SetPosition(Platform::Vec2{offset, content->Position().y});
}

void SnapCarousel::Glide() {
    if (_glide.IsRunning()) return;
    const double step = 1.0 / 50.0;  // the fixed tick
    const float rate = static_cast<float>(1.0 - std::exp(-step * 5.0 / kGlideSeconds));
    // The goal is read again on each tick, so a new target bends the running glide and no second
    // one is needed. The rate is about 0.283: 100 units left become about 72, then 51, and under
    // half a unit it lands exactly and ends.
    _glide = _scheduler.EveryFixedTick([this, rate]() -> bool {
        const float goal = -static_cast<float>(_target) * _spacing;
        const float next = _offset + (goal - _offset) * rate;
        if (std::fabs(goal - next) < 0.5f) {
            ApplyOffset(goal);
            return false;
        }
        ApplyOffset(next);
        return true;
    });
}

void SnapCarousel::OnInitializePotentialDrag(const PointerDragData& data) { _swipe.Press(data.pressPosition); }

void SnapCarousel::OnBeginDrag(const PointerDragData& data) {
    _glide.Stop();
    // Takes out the distance travelled since the press, so the first drag step does not jump: at
    // offset -100 with the pointer 8 to the left, the start is -92, and -92 - 8 is -100 again.
    _dragStartOffset = _offset - (data.position.x - data.pressPosition.x);
    ApplyOffset(_offset);
}

void SnapCarousel::OnDrag(const PointerDragData& data) {
    const std::size_t count = PanelCount();
    if (count == 0) return;
    // Half a panel of give at either end.
    const float low = -static_cast<float>(count - 1) * _spacing - _spacing * 0.5f;
    const float high = _spacing * 0.5f;
    ApplyOffset(std::clamp(_dragStartOffset + (data.position.x - data.pressPosition.x), low, high));
    // The target follows the panel nearest the middle while the drag goes on.
    const long nearest = std::lround(-_offset / _spacing);
    SetTarget(static_cast<std::size_t>(std::clamp<long>(nearest, 0, static_cast<long>(count) - 1)));
}

void SnapCarousel::OnEndDrag(const PointerDragData& data) {
    const std::size_t count = PanelCount();
    if (count == 0) return;
    // A swipe counts from the panel where the drag began, as OnDrag may have moved the target
    // already. From panel 1 at spacing 100, a pull of 20 left still has panel 1 nearest, but the
    // swipe makes the target 2.
    const std::size_t startPanel =
        static_cast<std::size_t>(std::clamp<long>(std::lround(-_dragStartOffset / _spacing), 0, static_cast<long>(count) - 1));
    std::size_t target = _target;
    if (auto swipe = _swipe.Release(data.position)) {
        if (*swipe == Platform::SwipeDirection::Left && startPanel + 1 < count) target = std::max(target, startPanel + 1);
        if (*swipe == Platform::SwipeDirection::Right && startPanel > 0) target = std::min(target, startPanel - 1);
    }
    SnapTo(target, true);
}

}  // namespace Quillon::Game
