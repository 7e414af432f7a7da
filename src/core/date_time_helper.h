#pragma once
// Time formatting and conversions on the device's local clock.
//
// The clock is injectable: the game runs on the system clock (local time from the time-zone
// database); tests and tools install a ManualDateTimeClock and move it by hand.

#include "core/date_time.h"
#include "core/time_span.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Quillon::Core {

// Where "now" comes from.
class IDateTimeClock {
public:
    virtual ~IDateTimeClock() = default;
    // The wall-clock time of the device's time zone.
    virtual DateTime LocalNow() const = 0;
    virtual DateTime UtcNow() const = 0;
};

// The system's clock and time zone.
class SystemDateTimeClock final : public IDateTimeClock {
public:
    DateTime LocalNow() const override;
    DateTime UtcNow() const override;
};

// A clock that stands still until told otherwise; local time is UTC plus a fixed offset.
class ManualDateTimeClock final : public IDateTimeClock {
public:
    explicit ManualDateTimeClock(DateTime localNow = DateTime{2000, 1, 1}, int utcOffsetMinutes = 0);
    DateTime LocalNow() const override { return _localNow; }
    DateTime UtcNow() const override;
    void SetLocalNow(DateTime localNow) { _localNow = localNow; }
    void SetUtcOffsetMinutes(int minutes) { _utcOffsetMinutes = minutes; }
    void Advance(TimeSpan span);

private:
    DateTime _localNow;
    int _utcOffsetMinutes;
};

class DateTimeHelper {
public:
    // Replaces the clock; nullptr goes back to the system clock.
    static void SetClock(std::shared_ptr<const IDateTimeClock> clock);
    static DateTime Now();
    static DateTime UtcNow();

    // Today's date with the hours, minutes and seconds of `timeSpan` (its days and milliseconds
    // are dropped). Nothing when that is no time of day: a negative span whose hours, minutes or
    // seconds are below zero.
    static std::optional<DateTime> ToNowDateWithTime(TimeSpan timeSpan);
    // "7:05:09": hours without a leading zero, minutes and seconds in two digits; days dropped.
    // A span that is no time of day gives its components as they are ("-1:-2:-3").
    static std::string ToStringHH_MM_SS(TimeSpan timeSpan);
    // "05:09": minutes and seconds in two digits; the same fallback ("-2:-3").
    static std::string ToStringMM_SS(TimeSpan timeSpan);
    // Whole seconds from 1970-01-01 00:00:00 to `dateTime` on its own wall clock (no time-zone
    // conversion), truncated toward zero.
    static std::int64_t TotalSeconds(const DateTime& dateTime);
    // The time of day of `ts` (hours, minutes, seconds, milliseconds); zero when there is none.
    static TimeSpan DateTimeToTimeSpan(const std::optional<DateTime>& ts);
    // The time of day of `dateTime` in seconds, with its fraction.
    static float GetFloatTotalSeconds(const DateTime& dateTime);
};

}  // namespace Quillon::Core
