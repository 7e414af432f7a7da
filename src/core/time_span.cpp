#include "core/time_span.h"

#include <cmath>
#include <limits>

namespace Quillon::Core {

TimeSpan TimeSpan::FromSeconds(double seconds) noexcept {
    if (std::isnan(seconds)) return {};
    const double milliseconds = std::round(seconds * 1000.0);
    // 2^63 as a double; anything at or beyond it does not fit.
    constexpr double kLimit = 9.2233720368547758e18;
    if (milliseconds >= kLimit) return FromMilliseconds(std::numeric_limits<std::int64_t>::max());
    if (milliseconds <= -kLimit) return FromMilliseconds(std::numeric_limits<std::int64_t>::min());
    return FromMilliseconds(static_cast<std::int64_t>(milliseconds));
}

}  // namespace Quillon::Core
