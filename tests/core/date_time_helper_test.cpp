/*
 * Checks how TimeSpan and DateTimeHelper split, format and convert times, and how a time of day is
 * joined to today's date. The helper reads the current time from one replaceable clock shared by
 * the whole process. The fixture puts a ManualDateTimeClock there, so "now" stands still until a
 * test moves it, and takes it out again afterwards. Tests outside the fixture work on fixed values
 * or read SystemDateTimeClock directly.
 */
#include "core/date_time_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

using Quillon::Core::DateTime;
using Quillon::Core::DateTimeHelper;
using Quillon::Core::ManualDateTimeClock;
using Quillon::Core::SystemDateTimeClock;
using Quillon::Core::TimeSpan;

namespace {

class DateTimeHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second argument is the offset from UTC in minutes: 180 makes 22:45:30 local time
        // 19:45:30 UTC.
        _clock = std::make_shared<ManualDateTimeClock>(DateTime{2025, 3, 14, 22, 45, 30, 250}, 180);
        // The test keeps its own pointer to the same clock, so Advance on _clock changes what the
        // helper reads.
        DateTimeHelper::SetClock(_clock);
    }
    void TearDown() override { DateTimeHelper::SetClock(nullptr); }
    std::shared_ptr<ManualDateTimeClock> _clock;
};

}  // namespace

TEST(TimeSpan, ComponentsCarryTheSignOfTheSpan) {
    // Every part carries into the next: 60.5 s give 1 min and 500 ms, 62 min give 1 h 2 min, 26 h
    // give 1 d 2 h, which makes 2 d 2 h 2 min 0.5 s.
    const TimeSpan span(1, 25, 61, 59, 1500);  // 1 d + 25 h + 61 min + 59 s + 1.5 s
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 2);
    EXPECT_EQ(span.Seconds(), 0);
    EXPECT_EQ(span.Milliseconds(), 500);
    // Three arguments are hours, minutes and seconds, without days.
    const TimeSpan back = -TimeSpan(1, 2, 3);
    EXPECT_EQ(back.Hours(), -1);
    EXPECT_EQ(back.Minutes(), -2);
    EXPECT_EQ(back.Seconds(), -3);
    EXPECT_EQ(TimeSpan::FromSeconds(60.5).TotalMilliseconds(), 60500);
    EXPECT_EQ(TimeSpan::FromSeconds(0.0004).TotalMilliseconds(), 0);
    // Converting NaN or a double beyond the range of int64 to an integer is undefined in C++, so
    // these inputs need their own results: zero for NaN, the nearest limit for the others.
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")).TotalMilliseconds(), 0);
    EXPECT_EQ(TimeSpan::FromSeconds(1e300).TotalMilliseconds(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TimeSpan::FromSeconds(-1e300).TotalMilliseconds(), std::numeric_limits<std::int64_t>::min());
}

TEST_F(DateTimeHelperTest, ToNowDateWithTimeKeepsTodayAndTakesTheTimeOfTheSpan) {
    // Of this span only 7:05:09 is used; the 3 days and the 999 ms are dropped.
    const auto time = DateTimeHelper::ToNowDateWithTime(TimeSpan(3, 7, 5, 9, 999));
    ASSERT_TRUE(time.has_value());
    EXPECT_EQ(*time, (DateTime{2025, 3, 14, 7, 5, 9, 0}));
    // Today moves with the clock.
    _clock->Advance(TimeSpan(2, 0, 0));
    // The clock stood at 22:45 on the 14th, so two hours more make it 00:45 on the 15th.
    EXPECT_EQ(DateTimeHelper::ToNowDateWithTime(TimeSpan(0, 0, 1))->Day, 15);
    // A negative component is no time of day, so the result is empty and must not be dereferenced.
    EXPECT_FALSE(DateTimeHelper::ToNowDateWithTime(TimeSpan(0, 0, -1)).has_value());
    // Minus two whole days has no negative component: midnight today.
    EXPECT_EQ(DateTimeHelper::ToNowDateWithTime(TimeSpan(-2, 0, 0, 0, 0))->Hour, 0);
}

TEST_F(DateTimeHelperTest, FormatsOfSpans) {
    struct Case {
        TimeSpan span;
        const char* hhmmss;
        const char* mmss;
    };
    // The leading hour has no padding, while minutes and seconds have two digits. The short form
    // leaves the hours out and does not add them to the minutes: 1:02:03 becomes "02:03". In the
    // row with 999 s, 14 min plus 16 min 39 s give 30:39.
    const Case cases[] = {
        {TimeSpan(1, 2, 3), "1:02:03", "02:03"},
        {TimeSpan(25, 0, 0), "1:00:00", "00:00"},  // days are dropped
        {TimeSpan(7, 5, 9), "7:05:09", "05:09"},
        {TimeSpan(0, 0, 0), "0:00:00", "00:00"},
        {TimeSpan(23, 59, 59), "23:59:59", "59:59"},
        {TimeSpan(0, 0, 14, 999, 0), "0:30:39", "30:39"},  // 999 s carry into the minutes
        {TimeSpan::FromMilliseconds(59999), "0:00:59", "00:59"},  // a part second is not rounded up
        {-TimeSpan(1, 2, 3), "-1:-2:-3", "-2:-3"},  // no time of day: the components as they are
        {-TimeSpan(0, 0, 5), "0:0:-5", "0:-5"},
        {TimeSpan(-3, 0, 0, 0, 0), "0:00:00", "00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeHelper::ToStringHH_MM_SS(c.span), c.hhmmss) << c.span.TotalMilliseconds();
        EXPECT_EQ(DateTimeHelper::ToStringMM_SS(c.span), c.mmss) << c.span.TotalMilliseconds();
    }
}

TEST(DateTimeHelperConversions, TotalSecondsCountsOnTheWallClock) {
    struct Case {
        DateTime time;
        std::int64_t seconds;
    };
    // Seconds since the start of 1970, taken from the fields as they stand. The year 2000 begins
    // at 946684800, and 31 + 29 days of 86400 s lead to 951868800 on 1 March, which is right only
    // if 2000 counts as a leap year.
    const Case cases[] = {
        {DateTime{1970, 1, 1, 0, 1, 0, 0}, 60},
        {DateTime{1970, 1, 1, 0, 0, 0, 999}, 0},
        {DateTime{2000, 3, 1, 0, 0, 0, 0}, 951868800},
        {DateTime{2038, 1, 19, 3, 14, 8, 0}, 2147483648LL},  // past 32 bits
        {DateTime{1969, 12, 31, 23, 59, 59, 500}, 0},       // -0.5 s truncates toward zero
        {DateTime{1969, 12, 31, 23, 59, 58, 0}, -2},
        {DateTime::Min(), -62135596800LL},
    };
    for (const Case& c : cases) EXPECT_EQ(DateTimeHelper::TotalSeconds(c.time), c.seconds) << c.time.ToIso8601();
}

TEST(DateTimeHelperConversions, TimeOfDay) {
    // No time at all gives the same zero span as midnight does.
    EXPECT_EQ(DateTimeHelper::DateTimeToTimeSpan(std::nullopt), TimeSpan());
    // The date is left out, so the span stays below one day.
    const TimeSpan span = DateTimeHelper::DateTimeToTimeSpan(DateTime{2024, 2, 29, 13, 4, 5, 678});
    EXPECT_EQ(span, TimeSpan(0, 13, 4, 5, 678));
    EXPECT_EQ(span.Days(), 0);
    // One minute and half a second: milliseconds count as a fraction, and the date adds nothing.
    EXPECT_FLOAT_EQ(DateTimeHelper::GetFloatTotalSeconds(DateTime{1999, 1, 1, 0, 1, 0, 500}), 60.5f);
    EXPECT_FLOAT_EQ(DateTimeHelper::GetFloatTotalSeconds(DateTime{1999, 1, 1, 23, 59, 59, 0}), 86399.0f);
    EXPECT_FLOAT_EQ(DateTimeHelper::GetFloatTotalSeconds(DateTime{1999, 1, 1}), 0.0f);
}

TEST_F(DateTimeHelperTest, ManualClockKeepsUtcAtItsOffset) {
    EXPECT_EQ(DateTimeHelper::Now(), (DateTime{2025, 3, 14, 22, 45, 30, 250}));
    EXPECT_EQ(DateTimeHelper::UtcNow(), (DateTime{2025, 3, 14, 19, 45, 30, 250}));
    // A new offset leaves the local time alone and moves UTC: 22:45:30 at five hours behind is
    // 03:45:30 on the next day.
    _clock->SetUtcOffsetMinutes(-300);
    EXPECT_EQ(DateTimeHelper::UtcNow(), (DateTime{2025, 3, 15, 3, 45, 30, 250}));
    // 250 ms plus 750 ms fill the second, so the reading moves from :30 to :31.0.
    _clock->Advance(TimeSpan::FromMilliseconds(750));
    EXPECT_EQ(DateTimeHelper::Now(), (DateTime{2025, 3, 14, 22, 45, 31, 0}));
}

// The real time and zone of the machine are unknown here, so the test checks how the two readings
// relate and not their values.
TEST(DateTimeHelperSystemClock, LocalAndUtcDifferByAWholeZoneOffset) {
    const SystemDateTimeClock clock;
    const DateTime local = clock.LocalNow();
    const DateTime utc = clock.UtcNow();
    EXPECT_GE(local.Year, 2024);
    // Zone offsets are whole quarter hours and within a day; the two readings are a moment apart.
    const std::int64_t difference = local.ToUnixMilliseconds() - utc.ToUnixMilliseconds();
    EXPECT_LT(std::llabs(difference), TimeSpan::kMillisecondsPerDay);
    const std::int64_t quarter = 15 * TimeSpan::kMillisecondsPerMinute;
    // In C++ the remainder of a negative number is negative or zero, as in zones west of UTC;
    // adding a quarter and taking the remainder again brings it into 0 to quarter - 1.
    const std::int64_t offBy = ((difference % quarter) + quarter) % quarter;
    // UTC is read second, so the difference may fall just short of the offset. At +3 h and 2 ms
    // between the readings it is 10799998, which leaves 899998 of 900000; hence the margin of 5 s
    // at both ends.
    EXPECT_TRUE(offBy < 5000 || offBy > quarter - 5000) << difference;
}
