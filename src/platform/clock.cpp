/*
 * Converts between seconds and whole microseconds, and reads steady time relative to the clock's
 * construction.
 */
#include "platform/clock.h"

#include <cmath>
#include <limits>

namespace Quillon::Platform {

Microseconds SecondsToMicroseconds(double seconds) noexcept {
    if (!(seconds > 0.0)) {  // negative, zero and NaN
        return Microseconds{0};
    }
    // Rounds first because the integer cast truncates: a product just below 20000 still becomes
    // 20000.
    const double us = std::round(seconds * 1e6);
    // Anything beyond ~292,000 years is "never"; keep it representable.
    constexpr double kMax = 9.0e18;
    // Infinity also ends here; casting a double beyond the int64 range would be undefined.
    if (us >= kMax) {
        return Microseconds{static_cast<std::int64_t>(kMax)};
    }
    return Microseconds{static_cast<std::int64_t>(us)};
}

double MicrosecondsToSeconds(Microseconds us) noexcept { return static_cast<double>(us.count()) / 1e6; }

SteadyClock::SteadyClock() : _start(std::chrono::steady_clock::now()) {}

Microseconds SteadyClock::Now() const {
    return std::chrono::duration_cast<Microseconds>(std::chrono::steady_clock::now() - _start);
}

}  // namespace Quillon::Platform
