#pragma once
// A calendar date and wall-clock time to the millisecond, as the player record carries them
// ("next_keys_update", "next_update"): read from ISO 8601 text, written back the same way.
// The minimum value (0001-01-01T00:00:00) stands for "no date" or an unreadable one.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Core {

struct DateTime {
    int Year = 1;
    int Month = 1;   // 1..12
    int Day = 1;     // 1..31
    int Hour = 0;    // 0..23
    int Minute = 0;  // 0..59
    int Second = 0;  // 0..59
    int Millisecond = 0;

    static constexpr DateTime Min() { return DateTime{}; }
    bool IsMin() const { return *this == Min(); }

    // Culture-independent ISO 8601: "YYYY-MM-DD", optionally followed by "T" or " " and
    // "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff..." (fraction digits beyond milliseconds dropped), and
    // optionally "Z" or an offset "+hh:mm" / "-hh:mm" / "+hhmm". A time with an offset is turned
    // into UTC; one without is kept as written. Nothing else is accepted, and out-of-range fields
    // (month 13, 30 February, hour 24) are not dates: the answer is nothing.
    static std::optional<DateTime> ParseIso8601(std::string_view text);
    // The same, with the minimum date-time for text that is not a date.
    static DateTime ParseIso8601OrMin(std::string_view text);

    // "YYYY-MM-DDThh:mm:ss", with ".fff" when the milliseconds are not 0.
    std::string ToIso8601() const;

    // Milliseconds since 1970-01-01T00:00:00 counted on this wall clock (negative before it),
    // and back; for arithmetic and comparison across days.
    std::int64_t ToUnixMilliseconds() const;
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);

    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace Quillon::Core
