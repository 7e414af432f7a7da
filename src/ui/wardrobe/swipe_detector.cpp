/*
 * Turns a press and a release on one attached view into at most one swipe call. Attach routes the
 * view's pointer handlers to Press, which stores the start, and to Release, which measures the
 * distance, picks a direction and calls the subscriber. The pressed flag links the two: Release
 * clears it, so a second release without a new press reports nothing.
 */
#include "ui/wardrobe/swipe_detector.h"

#include <cmath>

namespace Quillon::Game {

const char* SwipeDirectionName(SwipeDirection direction) noexcept {
    switch (direction) {
        case SwipeDirection::Up: return "Up";
        case SwipeDirection::Down: return "Down";
        case SwipeDirection::Left: return "Left";
        case SwipeDirection::Right: return "Right";
    }
    return "?";
}

SwipeDetector::~SwipeDetector() { Detach(); }

void SwipeDetector::Attach(Platform::View& area) {
    // An earlier area must lose its handlers first, or it would go on feeding this detector.
    Detach();
    _area = Platform::ViewRef(&area);
    Platform::PointerHandlers handlers;
    handlers.onDown = [this](Platform::Vec2 p) { Press(p); };
    handlers.onUp = [this](Platform::Vec2 p) { Release(p); };
    area.SetPointerHandlers(std::move(handlers));
}

void SwipeDetector::Detach() {
    if (Platform::View* view = _area.Get()) view->SetPointerHandlers(Platform::PointerHandlers{});
    _area.Reset();
    _pressed = false;
}

void SwipeDetector::Press(Platform::Vec2 point) {
    _pressed = true;
    _fingerDownPosition = point;
    _fingerUpPosition = point;
}

void SwipeDetector::Release(Platform::Vec2 point) {
    if (!_pressed) return;
    _pressed = false;
    _fingerUpPosition = point;
    const float dx = _fingerDownPosition.x - _fingerUpPosition.x;
    // The canvas's y grows downwards; the names read y upwards, as a phone screen's pointer does.
    const float dy = _fingerUpPosition.y - _fingerDownPosition.y;
    // Exactly 20 along an axis is still no swipe. A press at (100, 50) released at (60, 55) gives
    // dx = 40 and dy = 5, which is reported as Right.
    if (std::fabs(dx) <= minDistanceForSwipe && std::fabs(dy) <= minDistanceForSwipe) return;
    SwipeData data;
    data.StartPosition = _fingerDownPosition;
    data.EndPosition = _fingerUpPosition;
    // Equal distances count as horizontal.
    if (std::fabs(dy) > std::fabs(dx)) data.Direction = dy > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    else data.Direction = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    _fingerUpPosition = _fingerDownPosition;
    if (_onSwipe) {
        Handler handler = _onSwipe;  // a subscriber may unsubscribe while it runs
        handler(data);
    }
}

}  // namespace Quillon::Game
