#pragma once
// Where the frame loop reads time from. The loop turns successive readings into frame deltas;
// nothing else in the client reads a clock directly, so a test that swaps in a FakeClock
// (platform/headless/fake_clock.h) controls every timer of the game.

#include <chrono>
#include <cstdint>

namespace Quillon::Platform {

// Game time is counted in whole microseconds so that sums of frame steps are exact
// (three steps of 0.1 s are exactly 0.3 s, fifty fixed ticks of 0.02 s exactly 1 s).
using Microseconds = std::chrono::duration<std::int64_t, std::micro>;

// Seconds (as written in layouts and delays) to microseconds, rounded to the nearest one.
// Negative and NaN durations read as 0; huge ones saturate.
Microseconds SecondsToMicroseconds(double seconds) noexcept;
double MicrosecondsToSeconds(Microseconds us) noexcept;

class Clock {
public:
    virtual ~Clock() = default;
    // A monotonic reading; only differences between readings mean anything.
    virtual Microseconds Now() const = 0;
};

// The real clock: std::chrono::steady_clock, counted from the moment the object was made.
class SteadyClock final : public Clock {
public:
    SteadyClock();
    Microseconds Now() const override;

private:
    std::chrono::steady_clock::time_point _start;
};

}  // namespace Quillon::Platform
