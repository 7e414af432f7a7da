/*
 * Decides whether enough days have passed to open the store page again, and remembers when it last
 * did. The constructor turns the stored text into _lastShown; text that is missing or fails to
 * parse leaves the earliest time there. Open compares that with the clock, and only a successful
 * opening moves _lastShown on and writes it back as text.
 */
#include "books/rate_app_controller.h"

#include <fmt/format.h>

#include <limits>
#include <optional>
#include <string_view>

#include "core/game_logger.h"

namespace Quillon::Game {

namespace {

// A whole decimal 64-bit integer (an optional sign first), or nothing.
std::optional<std::int64_t> ParseInt64(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return std::nullopt;
    // Accumulate toward the negative side, which holds one more value.
    std::int64_t value = 0;
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        // Refuses the digit before the multiplication can overflow. Division truncates toward
        // zero, so the limit is exact: once value is -922337203685477580, an 8 still fits and
        // gives kMin, while a 9 is refused.
        if (value < (kMin + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a minus sign fits only on the negative side, and negating
        // kMin would overflow.
        if (value == kMin) return std::nullopt;
        value = -value;
    }
    return value;
}

}  // namespace

RateAppController::RateAppController(Platform::ISettingsStore& settings, Platform::IUrlOpener& opener,
                                     Settings configuration, std::shared_ptr<const Core::IDateTimeClock> clock)
    : _settings(settings), _opener(opener), _configuration(std::move(configuration)), _clock(std::move(clock)) {
    const std::string stored = _settings.GetString(LAST_APP_REVIEW_KEY, "");
    if (stored.empty()) return;
    if (const auto parsed = ParseInt64(stored)) {
        _lastShown = *parsed;
    } else {
        Core::GameLogger::Log("RateAppController: Read tile rate_later error");
    }
}

std::int64_t RateAppController::NowSeconds() const {
    const Core::DateTime now = _clock ? _clock->UtcNow() : Core::DateTimeHelper::UtcNow();
    return Core::DateTimeHelper::TotalSeconds(now);
}

void RateAppController::Open() {
    const std::int64_t now = NowSeconds();
    const std::int64_t waited = now - _lastShown;  // both within a few thousand years: no overflow
    const std::int64_t required = static_cast<std::int64_t>(_configuration.DaysCountForRateLater) * DAY_TOTAL_SECONDS;
    // The comparison is strict: with 3 days configured, required is 259200, so a wait of exactly
    // 259200 seconds is still refused and 259201 is accepted.
    const bool canShow = required < waited;
    Core::GameLogger::Log(fmt::format("RateAppController.CanShow: {0} Last shown : {1}", canShow ? "True" : "False",
                                      _lastShown / DAY_TOTAL_SECONDS));
    if (!canShow) return;
    if (!_opener.Open(_configuration.StorePageUrl)) {
        Core::GameLogger::LogWarning("RateAppController: the store page could not be opened: " +
                                     _configuration.StorePageUrl);
        return;
    }
    // Set before the write, so this controller keeps waiting even when the store fails; a later
    // controller would then read the older time.
    _lastShown = now;
    if (!_settings.SetString(LAST_APP_REVIEW_KEY, std::to_string(now)))
        Core::GameLogger::LogWarning("RateAppController: the time of the opening could not be stored");
}

}  // namespace Quillon::Game
