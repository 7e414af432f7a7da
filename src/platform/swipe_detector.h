#pragma once
// Reads swipes from the presses and releases on one area view. It takes the pointer through
// the view's pointer handlers, so it sees only presses that start on the area itself or on a
// part of it that is not a control: a press that starts on a button is the button's, never a
// swipe, and a blocker over the area swallows it.

#include <cstdint>
#include <functional>

#include "platform/geometry.h"
#include "platform/view.h"

namespace Quillon::Platform {

enum class SwipeDirection : std::uint8_t { Left, Right, Up, Down };

class SwipeDetector {
public:
    using Handler = std::function<void(SwipeDirection)>;

    // `minDistance`: canvas pixels the pointer must travel between press and release along the
    // dominant axis for a swipe.
    explicit SwipeDetector(float minDistance = 100.0f) : _minDistance(minDistance) {}
    SwipeDetector(const SwipeDetector&) = delete;
    SwipeDetector& operator=(const SwipeDetector&) = delete;
    ~SwipeDetector();

    // Takes over the view's pointer handlers (replacing any); Detach() or destroying the
    // detector gives them back empty.
    void Attach(View& area);
    void Detach();

    void SetOnSwipe(Handler handler) { _onSwipe = std::move(handler); }

    // What the pointer handlers call; also usable directly.
    void Press(Vec2 point);
    // Answers the swipe it recognised, if any (and reports it).
    std::optional<SwipeDirection> Release(Vec2 point);
    bool IsPressed() const noexcept { return _pressed; }

private:
    float _minDistance;
    Handler _onSwipe;
    ViewRef _area;
    bool _pressed = false;
    Vec2 _start;
};

}  // namespace Quillon::Platform
