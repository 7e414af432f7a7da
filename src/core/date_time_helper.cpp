/*
 * Supplies the current time from a replaceable clock and turns spans and dates into display text
 * and numbers. Now and UtcNow fetch the shared clock under a mutex but read it after the lock is
 * released. The mutex guards just the pointer, so moving a ManualDateTimeClock while another
 * thread reads it needs the caller's own locking.
 */
#include "core/date_time_helper.h"

#include <chrono>
#include <ctime>
#include <fmt/format.h>
#include <mutex>

namespace Quillon::Core {

namespace {

struct ClockState {
    std::mutex mutex;
    std::shared_ptr<const IDateTimeClock> clock;
};

ClockState& State() {
    static ClockState state;
    return state;
}

std::shared_ptr<const IDateTimeClock> CurrentClock() {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    // Created on demand, also after SetClock(nullptr), so callers get a usable clock.
    if (!state.clock) state.clock = std::make_shared<SystemDateTimeClock>();
    // The returned copy shares ownership, so a clock replaced meanwhile lives until its reader is
    // done.
    return state.clock;
}

DateTime FromTm(const std::tm& tm, int millisecond) {
    // std::tm counts years from 1900 and months from 0.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                    tm.tm_sec > 59 ? 59 : tm.tm_sec,  // a leap second reads as the one before it
                    millisecond};
}

DateTime SystemNow(bool local) {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Rounds down before 1970: -1 ms becomes second -1 with millisecond 999, where plain division
    // would give second 0.
    const std::time_t seconds = static_cast<std::time_t>(sinceEpoch / 1000 - (sinceEpoch % 1000 < 0 ? 1 : 0));
    const int millisecond = static_cast<int>(((sinceEpoch % 1000) + 1000) % 1000);
    std::tm tm{};
    if (local) localtime_r(&seconds, &tm);
    else gmtime_r(&seconds, &tm);
    return FromTm(tm, millisecond);
}

bool IsTimeOfDay(TimeSpan span) { return span.Hours() >= 0 && span.Minutes() >= 0 && span.Seconds() >= 0; }

}  // namespace

DateTime SystemDateTimeClock::LocalNow() const { return SystemNow(true); }

DateTime SystemDateTimeClock::UtcNow() const { return SystemNow(false); }

ManualDateTimeClock::ManualDateTimeClock(DateTime localNow, int utcOffsetMinutes)
    : _localNow(localNow), _utcOffsetMinutes(utcOffsetMinutes) {}

// With an offset of 120, local 01:00 is 23:00 UTC on the day before.
DateTime ManualDateTimeClock::UtcNow() const {
    return DateTime::FromUnixMilliseconds(_localNow.ToUnixMilliseconds() -
                                          std::int64_t{_utcOffsetMinutes} * TimeSpan::kMillisecondsPerMinute);
}

void ManualDateTimeClock::Advance(TimeSpan span) {
    // Going through the millisecond count lets a step past midnight carry into day, month and
    // year.
    _localNow = DateTime::FromUnixMilliseconds(_localNow.ToUnixMilliseconds() + span.TotalMilliseconds());
}

void DateTimeHelper::SetClock(std::shared_ptr<const IDateTimeClock> clock) {
    ClockState& state = State();
    std::lock_guard lock(state.mutex);
    state.clock = std::move(clock);
}

DateTime DateTimeHelper::Now() { return CurrentClock()->LocalNow(); }

DateTime DateTimeHelper::UtcNow() { return CurrentClock()->UtcNow(); }

std::optional<DateTime> DateTimeHelper::ToNowDateWithTime(TimeSpan timeSpan) {
    if (!IsTimeOfDay(timeSpan)) return std::nullopt;
    // Only the date comes from the clock; the formatters below use just the time fields, so their
    // text does not depend on the day.
    DateTime today = Now();
    today.Hour = timeSpan.Hours();
    today.Minute = timeSpan.Minutes();
    today.Second = timeSpan.Seconds();
    today.Millisecond = 0;
    return today;
}

std::string DateTimeHelper::ToStringHH_MM_SS(TimeSpan timeSpan) {
    if (const auto time = ToNowDateWithTime(timeSpan))
        return fmt::format("{}:{:02}:{:02}", time->Hour, time->Minute, time->Second);
    return fmt::format("{}:{}:{}", timeSpan.Hours(), timeSpan.Minutes(), timeSpan.Seconds());
}

std::string DateTimeHelper::ToStringMM_SS(TimeSpan timeSpan) {
    if (const auto time = ToNowDateWithTime(timeSpan)) return fmt::format("{:02}:{:02}", time->Minute, time->Second);
    return fmt::format("{}:{}", timeSpan.Minutes(), timeSpan.Seconds());
}

// 1969-12-31T23:59:58.500 is -1500 ms and gives -1, not -2.
std::int64_t DateTimeHelper::TotalSeconds(const DateTime& dateTime) {
    // Integer division truncates toward zero, as the count of whole seconds must.
    return dateTime.ToUnixMilliseconds() / TimeSpan::kMillisecondsPerSecond;
}

TimeSpan DateTimeHelper::DateTimeToTimeSpan(const std::optional<DateTime>& ts) {
    if (!ts) return {};
    // The date is left out, so equal times on different days give equal spans.
    return TimeSpan(0, ts->Hour, ts->Minute, ts->Second, ts->Millisecond);
}

// Because the date is dropped, the result stays below 86400, where a float still resolves about a
// hundredth of a second. 06:00:00.500 gives 21600.5.
float DateTimeHelper::GetFloatTotalSeconds(const DateTime& dateTime) {
    return static_cast<float>(DateTimeToTimeSpan(dateTime).TotalMilliseconds()) / 1000.0f;
}

}  // namespace Quillon::Core
