/*
 * Converts between ISO 8601 text, calendar fields and a millisecond count from 1970. ParseIso8601
 * walks the text once with Reader and, for a non-zero offset, goes through the millisecond count
 * and back so that day, month and year carry correctly. That count rests on DaysFromCivil and
 * CivilFromDays, which are inverses and must change together.
 */
#include "core/date_time.h"

#include <fmt/format.h>

namespace Quillon::Core {

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    // Rounds down for negative years too, keeping yoe in 0..399. One era is 400 years, or 146097
    // days.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0, 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes off the leap days passed so far, so that dividing by 365 gives the year. The last term
    // keeps the era's final day, 146096, in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp 0 is March, so 10 and 11 are January and February, which the next line moves into the
    // following calendar year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(y + (m <= 2 ? 1 : 0));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

class Reader {
public:
    explicit Reader(std::string_view text) : _s(text) {}

    // Takes exactly `count` digits or nothing: on failure neither the position nor `out` changes.
    bool Digits(int count, int& out) {
        if (_pos + static_cast<std::size_t>(count) > _s.size()) return false;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = _s[_pos + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        _pos += static_cast<std::size_t>(count);
        out = value;
        return true;
    }
    bool Char(char c) {
        if (_pos < _s.size() && _s[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return _pos == _s.size(); }
    // The '\0' at the end fails the digit and sign tests, so callers need no bounds check.
    char Peek() const { return _pos < _s.size() ? _s[_pos] : '\0'; }
    void Skip() { ++_pos; }

private:
    std::string_view _s;
    std::size_t _pos = 0;
};

}  // namespace

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
    Reader r(text);
    DateTime t;
    if (!r.Digits(4, t.Year) || !r.Char('-') || !r.Digits(2, t.Month) || !r.Char('-') || !r.Digits(2, t.Day))
        return std::nullopt;
    // The month must be checked before DaysInMonth, which uses it as an array index.
    if (t.Year < 1 || t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > DaysInMonth(t.Year, t.Month))
        return std::nullopt;
    int offsetMinutes = 0;
    bool hasOffset = false;
    if (!r.AtEnd()) {
        if (!r.Char('T') && !r.Char(' ')) return std::nullopt;
        if (!r.Digits(2, t.Hour) || !r.Char(':') || !r.Digits(2, t.Minute)) return std::nullopt;
        if (r.Char(':')) {
            if (!r.Digits(2, t.Second)) return std::nullopt;
            if (r.Char('.') || r.Char(',')) {
                int digits = 0;
                int millis = 0;
                while (r.Peek() >= '0' && r.Peek() <= '9') {
                    // Later digits are consumed but not kept: ".123456" gives 123.
                    if (digits < 3) millis = millis * 10 + (r.Peek() - '0');
                    ++digits;
                    r.Skip();
                }
                if (digits == 0) return std::nullopt;
                // Scales short fractions: ".5" becomes 500.
                for (int i = digits; i < 3; ++i) millis *= 10;
                t.Millisecond = millis;
            }
        }
        // Reader accepts digits only, so no field can be negative and upper bounds are enough.
        if (t.Hour > 23 || t.Minute > 59 || t.Second > 59) return std::nullopt;
        if (r.Char('Z')) {
            hasOffset = true;
        } else if (r.Peek() == '+' || r.Peek() == '-') {
            const int sign = r.Peek() == '-' ? -1 : 1;
            r.Skip();
            int hours = 0;
            int minutes = 0;
            if (!r.Digits(2, hours)) return std::nullopt;
            // The result is ignored because the colon is optional.
            r.Char(':');
            if (!r.Digits(2, minutes) || hours > 14 || minutes > 59) return std::nullopt;
            offsetMinutes = sign * (hours * 60 + minutes);
            hasOffset = true;
        }
        if (!r.AtEnd()) return std::nullopt;
    }
    if (hasOffset && offsetMinutes != 0) {
        // An offset says how far the clock is ahead of UTC, so it is subtracted:
        // "2024-01-01T01:00+02:00" becomes 2023-12-31T23:00.
        const DateTime utc = FromUnixMilliseconds(t.ToUnixMilliseconds() - std::int64_t{offsetMinutes} * 60000);
        // The shift can leave the four-digit years: 0001-01-01T00:00+01:00 falls in year 0.
        if (utc.Year < 1 || utc.Year > 9999) return std::nullopt;
        return utc;
    }
    return t;
}

DateTime DateTime::ParseIso8601OrMin(std::string_view text) { return ParseIso8601(text).value_or(Min()); }

std::string DateTime::ToIso8601() const {
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", Year, Month, Day, Hour, Minute, Second);
    if (Millisecond != 0) out += fmt::format(".{:03}", Millisecond);
    return out;
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    const std::int64_t days = DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day));
    return ((days * 24 + Hour) * 60 + Minute) * 60000 + std::int64_t{Second} * 1000 + Millisecond;
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    std::int64_t days = milliseconds / 86400000;
    std::int64_t rest = milliseconds % 86400000;
    // Division truncates toward zero, so times before 1970 borrow a day: -1 becomes day -1 with
    // 86399999 left, which is 1969-12-31T23:59:59.999.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    DateTime t;
    CivilFromDays(days, t.Year, t.Month, t.Day);
    t.Hour = static_cast<int>(rest / 3600000);
    t.Minute = static_cast<int>(rest / 60000 % 60);
    t.Second = static_cast<int>(rest / 1000 % 60);
    t.Millisecond = static_cast<int>(rest % 1000);
    return t;
}

}  // namespace Quillon::Core
