#pragma once
// A clock that moves only when told to. Tests advance it between frames; nothing sleeps.

#include "platform/clock.h"

namespace Quillon::Platform {

class FakeClock final : public Clock {
public:
    explicit FakeClock(Microseconds start = Microseconds{0}) : _now(start) {}
    Microseconds Now() const override { return _now; }
    // Moves time on; negative steps are ignored (the clock is monotonic).
    void Advance(Microseconds step) noexcept {
        if (step.count() > 0) _now += step;
    }
    void AdvanceSeconds(double seconds) noexcept { Advance(SecondsToMicroseconds(seconds)); }

private:
    Microseconds _now;
};

}  // namespace Quillon::Platform
