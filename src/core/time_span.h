#pragma once
// A signed length of time to the millisecond, with the components the time helpers format:
// days, hours (0..23), minutes and seconds (0..59) and milliseconds (0..999). The components of
// a negative span are all negative or zero (one hour and two minutes back is -1 h, -2 min).

#include <compare>
#include <cstdint>

namespace Quillon::Core {

class TimeSpan {
public:
    static constexpr std::int64_t kMillisecondsPerSecond = 1000;
    static constexpr std::int64_t kMillisecondsPerMinute = 60 * kMillisecondsPerSecond;
    static constexpr std::int64_t kMillisecondsPerHour = 60 * kMillisecondsPerMinute;
    static constexpr std::int64_t kMillisecondsPerDay = 24 * kMillisecondsPerHour;

    constexpr TimeSpan() noexcept = default;
    constexpr TimeSpan(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) noexcept
        : _milliseconds(hours * kMillisecondsPerHour + minutes * kMillisecondsPerMinute + seconds * kMillisecondsPerSecond) {}
    constexpr TimeSpan(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                       std::int64_t milliseconds) noexcept
        : _milliseconds(days * kMillisecondsPerDay + TimeSpan(hours, minutes, seconds)._milliseconds + milliseconds) {}

    static constexpr TimeSpan FromMilliseconds(std::int64_t milliseconds) noexcept {
        TimeSpan span;
        span._milliseconds = milliseconds;
        return span;
    }
    // Seconds with a fraction, rounded to the nearest millisecond; NaN is zero, huge values
    // saturate.
    static TimeSpan FromSeconds(double seconds) noexcept;

    constexpr std::int64_t TotalMilliseconds() const noexcept { return _milliseconds; }
    constexpr double TotalSeconds() const noexcept { return static_cast<double>(_milliseconds) / 1000.0; }

    constexpr std::int64_t Days() const noexcept { return _milliseconds / kMillisecondsPerDay; }
    constexpr int Hours() const noexcept { return static_cast<int>(_milliseconds / kMillisecondsPerHour % 24); }
    constexpr int Minutes() const noexcept { return static_cast<int>(_milliseconds / kMillisecondsPerMinute % 60); }
    constexpr int Seconds() const noexcept { return static_cast<int>(_milliseconds / kMillisecondsPerSecond % 60); }
    constexpr int Milliseconds() const noexcept { return static_cast<int>(_milliseconds % kMillisecondsPerSecond); }

    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) noexcept { return FromMilliseconds(a._milliseconds + b._milliseconds); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) noexcept { return FromMilliseconds(a._milliseconds - b._milliseconds); }
    friend constexpr TimeSpan operator-(TimeSpan a) noexcept { return FromMilliseconds(-a._milliseconds); }
    friend constexpr bool operator==(const TimeSpan&, const TimeSpan&) = default;
    friend constexpr auto operator<=>(const TimeSpan&, const TimeSpan&) = default;

private:
    std::int64_t _milliseconds = 0;
};

}  // namespace Quillon::Core
