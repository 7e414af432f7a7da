// The ISO 8601 date-time of the player record.

#include "core/date_time.h"

#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

TEST(DateTimeFormat, ReadsTheIso8601Forms) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // Digits after the third of a fraction are cut off: ".5" is 500 ms and ".1234567" is 123 ms.
    // An offset is subtracted to reach UTC, so 23:30 at -0100 becomes 00:30 on the next day.
    const Case cases[] = {
        {"2024-03-05", {2024, 3, 5}},
        {"2024-03-05T07:08", {2024, 3, 5, 7, 8}},
        {"2024-03-05T07:08:09", {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05 07:08:09", {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05T07:08:09.5", {2024, 3, 5, 7, 8, 9, 500}},
        {"2024-03-05T07:08:09.1234567", {2024, 3, 5, 7, 8, 9, 123}},
        {"2024-03-05T07:08:09Z", {2024, 3, 5, 7, 8, 9}},
        {"2024-03-05T07:08:09+02:00", {2024, 3, 5, 5, 8, 9}},       // turned into UTC
        {"2024-03-05T23:30:00-0100", {2024, 3, 6, 0, 30, 0}},       // across midnight
        {"2024-03-01T00:30:00+01:00", {2024, 2, 29, 23, 30, 0}},    // back into a leap day
        {"2024-02-29T00:00:00", {2024, 2, 29}},
        {"0001-01-01T00:00:00", DateTime::Min()},
    };
    for (const Case& c : cases) {
        const auto parsed = DateTime::ParseIso8601(c.text);
        // Stops before the dereference below, which needs a value.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text << " -> " << parsed->ToIso8601();
    }
}

TEST(DateTimeFormat, RejectsWhatIsNoDate) {
    // Besides bad syntax this holds well-formed texts with impossible values, such as 29 February
    // 2023 or hour 24. The last one is a valid local time, but its offset would move it an hour
    // before the earliest DateTime.
    for (const char* text : {"", "not a date", "2024-13-01", "2023-02-29", "2024-04-31", "2024-00-10", "2024-03-05T24:00:00",
                             "2024-03-05T10:60", "2024-03-05T10:00:61", "2024-3-5", "2024-03-05T", "2024-03-05T07:08:09.",
                             "2024-03-05T07:08:09 trailing", "2024-03-05T07:08:09+25:00", "0000-01-01", "12345-01-01",
                             "0001-01-01T00:00:00+01:00"}) {
        EXPECT_FALSE(DateTime::ParseIso8601(text).has_value()) << text;
        // The fallback gives Min for the same texts, so its callers can't tell a bad text from a
        // real "0001-01-01".
        EXPECT_TRUE(DateTime::ParseIso8601OrMin(text).IsMin()) << text;
    }
}

TEST(DateTimeFormat, WritesAndReadsBack) {
    // Includes a value with milliseconds and both ends of the year range, 1 and 9999.
    const DateTime values[] = {{2024, 3, 5, 7, 8, 9}, {1999, 12, 31, 23, 59, 59, 999}, DateTime::Min(), {9999, 12, 31}};
    for (const DateTime& value : values) {
        const std::string text = value.ToIso8601();
        EXPECT_EQ(DateTime::ParseIso8601(text), value) << text;
    }
    EXPECT_EQ((DateTime{2024, 3, 5, 7, 8, 9}).ToIso8601(), "2024-03-05T07:08:09");
    // The fraction is written only when it isn't zero, and padded to three digits: 40 ms as ".40"
    // would read back as 400 ms.
    EXPECT_EQ((DateTime{2024, 3, 5, 7, 8, 9, 40}).ToIso8601(), "2024-03-05T07:08:09.040");
    EXPECT_EQ(DateTime::Min().ToIso8601(), "0001-01-01T00:00:00");
}

TEST(DateTimeFormat, UnixMillisecondsAndOrder) {
    EXPECT_EQ((DateTime{1970, 1, 1, 0, 1, 0}).ToUnixMilliseconds(), 60000);
    EXPECT_EQ((DateTime{1969, 12, 31, 23, 59, 59, 500}).ToUnixMilliseconds(), -500);
    // Before 1970 the split has to round down: -500 ms is second -1 plus 500 ms, not second 0 with
    // a negative rest.
    EXPECT_EQ(DateTime::FromUnixMilliseconds(-500), (DateTime{1969, 12, 31, 23, 59, 59, 500}));
    // 2400 is divisible by 400, so it is a leap year and the 29th exists.
    const DateTime far{2400, 2, 29, 12, 0, 0};
    EXPECT_EQ(DateTime::FromUnixMilliseconds(far.ToUnixMilliseconds()), far);
    EXPECT_LT(DateTime::Min(), (DateTime{2024, 1, 1}));
    // Seconds weigh more than milliseconds: 1 ms past midnight comes before 1 s past it.
    EXPECT_LT((DateTime{2024, 1, 1, 0, 0, 0, 1}), (DateTime{2024, 1, 1, 0, 0, 1}));
}

}  // namespace
}  // namespace Quillon::Core
