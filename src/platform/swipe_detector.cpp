/*
 * Turns a press and the following release into at most one swipe direction. Attach installs
 * handlers that capture this detector, so Detach, also run by the destructor, must remove them
 * before it goes.
 */
#include "platform/swipe_detector.h"

#include <cmath>

namespace Quillon::Platform {

SwipeDetector::~SwipeDetector() { Detach(); }

void SwipeDetector::Attach(View& area) {
    Detach();
    _area = ViewRef(&area);
    PointerHandlers handlers;
    handlers.onDown = [this](Vec2 p) { Press(p); };
    handlers.onUp = [this](Vec2 p) { Release(p); };
    area.SetPointerHandlers(std::move(handlers));
}

void SwipeDetector::Detach() {
    if (View* view = _area.Get()) view->SetPointerHandlers(PointerHandlers{});
    _area.Reset();
    _pressed = false;
}

void SwipeDetector::Press(Vec2 point) {
    _pressed = true;
    _start = point;
}

std::optional<SwipeDirection> SwipeDetector::Release(Vec2 point) {
    if (!_pressed) return std::nullopt;
    _pressed = false;
    const float dx = point.x - _start.x;
    const float dy = point.y - _start.y;
    std::optional<SwipeDirection> direction;
    // The longer axis decides and a tie counts as horizontal: with a minimum of 100, (-120, 80) is
    // Left and (60, -130) is Up.
    if (std::fabs(dx) >= std::fabs(dy)) {
        if (std::fabs(dx) >= _minDistance) direction = dx < 0 ? SwipeDirection::Left : SwipeDirection::Right;
    } else if (std::fabs(dy) >= _minDistance) {
        direction = dy < 0 ? SwipeDirection::Up : SwipeDirection::Down;  // y grows downwards
    }
    if (direction && _onSwipe) {
        // Calling a copy lets the handler replace _onSwipe while it runs.
        Handler handler = _onSwipe;
        handler(*direction);
    }
    return direction;
}

}  // namespace Quillon::Platform
