// The rate-the-app opener: the days since the store page was last opened, the stored time, an
// unreadable stored value and an address that cannot be opened.

#include "book_test_support.h"

namespace Quillon::Game::Testing {
namespace {

using RateAppTest = BookTest;

// 2025-03-01T00:00:00 in seconds from 1970.
constexpr std::int64_t kStart = 1740787200;

TEST_F(RateAppTest, ThePageOpensAgainOnlyAfterMoreThanTheConfiguredDays) {
    // Stored before the controller is built; LastShown must report it before any call to Open.
    settings->SetString("last_app_review", std::to_string(kStart));
    RateAppController controller(*settings, opener, {3, "https://store.example/quillon"}, dateClock);
    EXPECT_EQ(controller.LastShown(), kStart);

    struct Step {
        int daysLater;
        bool opens;
    };
    // The limit is strict and counts from the last opening. Day 3 is exactly three days and stays
    // shut, day 4 opens and becomes the new start, day 6 is only two days after it, and day 8 is
    // four days after it and opens.
    for (const Step step : {Step{2, false}, Step{3, false}, Step{4, true}, Step{6, false}, Step{8, true}}) {
        SCOPED_TRACE(step.daysLater);
        dateClock->SetLocalNow(Core::DateTime{2025, 3, 1 + step.daysLater});
        // The opener keeps its list across steps, so each step compares with the count before it.
        const std::size_t before = opener.Opened().size();
        controller.Open();
        EXPECT_EQ(opener.Opened().size(), before + (step.opens ? 1 : 0));
    }
    EXPECT_EQ(settings->GetString("last_app_review"), std::to_string(kStart + 8 * 86400));
    // The logged number is whole days since 1970: 1740787200 / 86400 = 20148. The opening on day 4
    // still logs the old value; 20152 appears once that opening has been stored.
    EXPECT_TRUE(Logged("RateAppController.CanShow: False Last shown : 20148"));
    EXPECT_TRUE(Logged("RateAppController.CanShow: True Last shown : 20148"));
    EXPECT_TRUE(Logged("RateAppController.CanShow: True Last shown : 20152"));
}

TEST_F(RateAppTest, WithoutAStoredTimeThePageOpensTheFirstTime) {
    // The last value is a number with 20 digits, too large for a signed 64-bit integer, so it must
    // be treated like text that is no number.
    for (const char* stored : {"", "yesterday", "99999999999999999999"}) {
        SCOPED_TRACE(stored);
        auto fresh = std::make_shared<Platform::MemorySettingsStore>();
        if (*stored != '\0') fresh->SetString("last_app_review", stored);
        logs.clear();
        Platform::RecordingUrlOpener pages;
        RateAppController controller(*fresh, pages, {3, "https://store.example/quillon"}, dateClock);
        EXPECT_EQ(controller.LastShown(), RateAppController::kEarliestTime);
        // The read error is expected exactly when something was stored; a missing key is normal
        // and stays silent.
        EXPECT_EQ(Logged("RateAppController: Read tile rate_later error"), *stored != '\0');
        controller.Open();
        EXPECT_EQ(pages.Opened(), (std::vector<std::string>{"https://store.example/quillon"}));
        // Opening replaces the unreadable value with the current time, which is kStart because the
        // fixture's clock stands there.
        EXPECT_EQ(fresh->GetString("last_app_review"), std::to_string(kStart));
    }
}

TEST_F(RateAppTest, APageThatCannotBeOpenedIsNotRecordedAsOpened) {
    opener.SetSucceeds(false);
    RateAppController controller(*settings, opener, {3, "https://store.example/quillon"}, dateClock);
    controller.Open();
    EXPECT_EQ(opener.Requested().size(), 1u);
    // The time is written only after a successful opening; otherwise one failure would block the
    // page for the configured days.
    EXPECT_FALSE(settings->HasKey("last_app_review"));
    EXPECT_TRUE(Logged("[ERROR] RateAppController: the store page could not be opened: https://store.example/quillon"));
    // The next chance tries again.
    opener.SetSucceeds(true);
    // The same controller is used again, so the failure must not have changed the time it holds in
    // memory either.
    controller.Open();
    EXPECT_EQ(opener.Opened().size(), 1u);
}

}  // namespace
}  // namespace Quillon::Game::Testing
