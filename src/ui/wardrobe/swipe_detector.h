#pragma once
// The wardrobe's swipes over its preview: one press and release of the primary pointer on the
// swipe area, reported as one `OnSwipe` with its start, end and direction.
//
// The area takes the pointer through its pointer handlers, so a press that starts on a control
// (an arrow, the apply button, a panel) is the control's and never a swipe; only presses on the
// area itself or on what is not a control count.
//
// A release farther than minDistanceForSwipe (20 canvas pixels) from its press along either axis
// is a swipe. The direction is named the wardrobe's way, after the press point seen from the
// release, with y counted upwards (dx = press.x - release.x, dy = release.y - press.y on the
// canvas): vertical when |dy| > |dx|, `Up` for dy > 0 (the finger went down) and `Down`
// otherwise; else `Right` for dx > 0 (the finger went left) and `Left` otherwise. After a swipe
// the remembered release is set back to the press.

#include <cstdint>
#include <functional>

#include "platform/geometry.h"
#include "platform/view.h"

namespace Quillon::Game {

enum class SwipeDirection : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3 };

const char* SwipeDirectionName(SwipeDirection direction) noexcept;

struct SwipeData {
    Platform::Vec2 StartPosition;
    Platform::Vec2 EndPosition;
    SwipeDirection Direction = SwipeDirection::Left;
};

class SwipeDetector {
public:
    static constexpr float minDistanceForSwipe = 20.0f;
    using Handler = std::function<void(const SwipeData&)>;

    SwipeDetector() = default;
    SwipeDetector(const SwipeDetector&) = delete;
    SwipeDetector& operator=(const SwipeDetector&) = delete;
    ~SwipeDetector();

    // Takes over the area's pointer handlers; Detach() (or destroying the detector) empties them.
    void Attach(Platform::View& area);
    void Detach();

    // The one subscriber (replaces the previous one; empty unsubscribes).
    void SetOnSwipe(Handler handler) { _onSwipe = std::move(handler); }

    // What the area's handlers call.
    void Press(Platform::Vec2 point);
    void Release(Platform::Vec2 point);

private:
    Handler _onSwipe;
    Platform::ViewRef _area;
    bool _pressed = false;
    Platform::Vec2 _fingerDownPosition;
    Platform::Vec2 _fingerUpPosition;
};

}  // namespace Quillon::Game
