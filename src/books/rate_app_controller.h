#pragma once
// The rate-the-app opener (`RateAppController`): when a book is closed, or a `rate_app` task
// runs, it opens the app-store page again once more than the configured number of days have
// passed since it last did so. The time of the last opening is kept in whole seconds since
// 1970-01-01 in the stored setting "last_app_review" (decimal text).
//
// Its services are handed in: the stored settings, what opens an address, the wall clock, the
// number of days (GameConfiguration.DaysCountForRateLater) and the store page's address
// (GameConfiguration.GooglePlayUrl).

#include <cstdint>
#include <memory>
#include <string>

#include "core/date_time_helper.h"
#include "platform/services/settings_store.h"
#include "platform/services/url_opener.h"
#include "tasks/i_rate_app_controller.h"

namespace Quillon::Game {

class RateAppController final : public IRateAppController {
public:
    static constexpr std::string_view LAST_APP_REVIEW_KEY = "last_app_review";
    static constexpr std::int64_t DAY_TOTAL_SECONDS = 86400;
    // 0001-01-01 00:00:00 in seconds from 1970: the last opening when none is stored.
    static constexpr std::int64_t kEarliestTime = -62135596800;

    struct Settings {
        std::int32_t DaysCountForRateLater = 0;
        std::string StorePageUrl;
    };

    // Reads "last_app_review" once (an unreadable value is logged and counts as never). The
    // settings store and the opener must outlive the controller; `clock` nullptr reads
    // DateTimeHelper's clock.
    RateAppController(Platform::ISettingsStore& settings, Platform::IUrlOpener& opener, Settings configuration,
                      std::shared_ptr<const Core::IDateTimeClock> clock = nullptr);

    // Opens the store page when more than DaysCountForRateLater days have passed since the last
    // opening, and stores the time. A page that cannot be opened is logged and not stored, so the
    // next chance tries again.
    void Open() override;

    std::int64_t LastShown() const noexcept { return _lastShown; }

private:
    std::int64_t NowSeconds() const;

    Platform::ISettingsStore& _settings;
    Platform::IUrlOpener& _opener;
    Settings _configuration;
    std::shared_ptr<const Core::IDateTimeClock> _clock;
    std::int64_t _lastShown = kEarliestTime;
};

}  // namespace Quillon::Game
