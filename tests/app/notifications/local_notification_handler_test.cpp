// The local reminders on a fake clock: what start-up schedules, the free-gift reminder, a
// notification that falls due shown once, kept in the data folder between runs, and the game
// opened from a notification.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/notifications/local_notification_handler.h"
#include "platform/services/temp_folder.h"

namespace Quillon::Game {
namespace {

// 1'800'000'000 is 2027-01-15T08:00:00Z, so the one-day reminder falls on 2027-01-16T08:00:00Z,
// the very text the listing check below expects. Moving the start means changing that text too.
constexpr std::int64_t kStart = 1'800'000'000;
constexpr std::int64_t kDay = 86400;

// Keeps what it is given in the order of the calls, and answers with whatever the test has put in
// answers.
struct RecordingPresenter final : INotificationPresenter {
    bool Present(const LocalNotification& notification) override {
        // Recorded before the answer is given, so shown counts attempts and a refused notification
        // is in it too.
        shown.push_back(notification);
        return answers;
    }
    std::vector<LocalNotification> shown;
    bool answers = true;
};

class LocalNotificationHandlerTest : public ::testing::Test {
protected:
    // Every handler built from these services works on the same file, so a second handler in a
    // test stands for the next run of the game. The callbacks capture the fixture and read its
    // members when called: a test can change now, books or texts after the handler exists, and the
    // handler sees it.
    LocalNotificationHandler::Services Services() {
        LocalNotificationHandler::Services services;
        services.file = folder / LocalNotificationsFile::kFileName;
        services.text = [this](const std::string& key) {
            // A missing key gives an empty string, not a failure. That is how an index without
            // texts looks to the handler, which then schedules nothing for it.
            const auto found = texts.find(key);
            return found != texts.end() ? found->second : std::string();
        };
        services.availableBooks = [this] { return books; };
        // The delay at index i goes with the texts ending in _i: 1 day with demo_0, 3 days with
        // demo_1. The 7 days would need demo_2, which the table below lacks.
        services.delaysDays = {1, 3, 7};
        services.nowSeconds = [this] { return now; };
        services.presenter = &presenter;
        services.notificationOpened = [this] { ++opened; };
        // A fixed seed keeps the random choice of a book the same from run to run.
        services.randomSeed = 7;
        return services;
    }

    Platform::Testing::TempFolder folder{"quillon-notifications"};
    std::map<std::string, std::string> texts = {
        {"notification_title_demo_0", "The lantern is dark"}, {"notification_demo_0", "Saltmere waits."},
        {"notification_title_demo_1", "The Long Night"},      {"notification_demo_1", "The boats are out."},
        {"notification_title_free_reward", "Your gift"},      {"notification_free_reward", "Free crystals."}};
    std::vector<std::string> books = {"demo"};
    std::int64_t now = kStart;
    RecordingPresenter presenter;
    int opened = 0;
};

TEST_F(LocalNotificationHandlerTest, StartSchedulesOneReminderPerIndexWithTextsOnTheChannel) {
    LocalNotificationHandler handler(Services());
    handler.Init("demo");
    const auto& state = handler.State();
    ASSERT_TRUE(state.channel.has_value());
    EXPECT_EQ(state.channel->id, "default_channel_id");
    EXPECT_EQ(state.channel->name, "Default Channel");
    EXPECT_EQ(state.channel->description, "Generic notifications");
    EXPECT_EQ(state.channel->importance, 4);
    // Three delays, texts for two indexes: two reminders.
    ASSERT_EQ(state.notifications.size(), 2u);
    EXPECT_EQ(state.notifications[0].title, "The lantern is dark");
    EXPECT_EQ(state.notifications[0].text, "Saltmere waits.");
    EXPECT_EQ(state.notifications[0].fireTime, kStart + 1 * kDay);
    // The second reminder uses the second delay counted from the start, not from the first
    // reminder: 1'800'000'000 + 3 * 86400 = 1'800'259'200.
    EXPECT_EQ(state.notifications[1].fireTime, kStart + 3 * kDay);
    EXPECT_EQ(state.notifications[1].smallIcon, "small_icon");
    EXPECT_EQ(state.notifications[1].largeIcon, "large_icon");
    EXPECT_EQ(opened, 0) << "not opened from a notification";
}

TEST_F(LocalNotificationHandlerTest, WithoutABookARandomAvailableOneIsTakenAndWithoutBooksOrTextsNothing) {
    {
        LocalNotificationHandler handler(Services());
        handler.Init("");
        EXPECT_EQ(handler.BookId(), "demo");
        EXPECT_EQ(handler.State().notifications.size(), 2u);
    }
    // The first handler has left two reminders in the file by now, so the empty list below shows
    // that Init drops what was loaded even when it has nothing to put in its place.
    books.clear();
    LocalNotificationHandler handler(Services());
    handler.Init("");
    EXPECT_EQ(handler.BookId(), "");
    EXPECT_TRUE(handler.State().notifications.empty()) << "the start cancels every earlier notification";
}

TEST_F(LocalNotificationHandlerTest, ADueNotificationFiresOnceAndStaysListedAsShownAcrossRuns) {
    {
        LocalNotificationHandler handler(Services());
        handler.Init("demo");
        // One second before the first reminder's time nothing may fire; the step to kStart + kDay
        // below shows that the exact second already counts as due.
        now = kStart + kDay - 1;
        EXPECT_EQ(handler.Update(), 0);
        now = kStart + kDay;
        EXPECT_EQ(handler.Update(), 1);
        ASSERT_EQ(presenter.shown.size(), 1u);
        EXPECT_EQ(presenter.shown[0].title, "The lantern is dark");
        EXPECT_EQ(handler.Update(), 0) << "shown once";
        // Day 2 lies between the two reminders: the first is already shown and the second is due
        // only on day 3.
        now = kStart + 2 * kDay;
        EXPECT_EQ(handler.Update(), 0);
    }
    // The next run reads the same file: the first is shown, the second still pending.
    LocalNotificationsFile file(folder / LocalNotificationsFile::kFileName);
    const std::string listing = ListNotifications(file.Load());
    EXPECT_NE(listing.find("1    2027-01-16T08:00:00Z  shown    The lantern is dark  Saltmere waits."), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("pending  The Long Night"), std::string::npos) << listing;
    // Init is left out on purpose here: it would rebuild the reminders from the current time, and
    // the pending one from the earlier run would be gone. Building the handler is enough to load
    // the file.
    LocalNotificationHandler again(Services());
    now = kStart + 3 * kDay;
    EXPECT_EQ(again.Update(), 1);
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[1].title, "The Long Night");
}

TEST_F(LocalNotificationHandlerTest, ANotificationThePresenterRefusesIsShownLater) {
    LocalNotificationHandler handler(Services());
    handler.ScheduleLocalNotificationWithId(5, "Title", "Text", 1);
    presenter.answers = false;
    now += 60;
    // Update counts the notifications the presenter accepted, so a refusal gives 0 and the
    // notification stays pending.
    EXPECT_EQ(handler.Update(), 0);
    presenter.answers = true;
    // The clock has not moved since the refusal, so even a presenter that would now accept is not
    // asked with success until the next second.
    EXPECT_EQ(handler.Update(), 0) << "tried again a second later";
    now += 1;
    EXPECT_EQ(handler.Update(), 1);
}

TEST_F(LocalNotificationHandlerTest, CollectingTheFreeRewardTwiceLeavesOneReminderAfter24HoursAnd10Minutes) {
    LocalNotificationHandler handler(Services());
    handler.Init("demo");
    handler.RegisterFreeRewardNotification();
    // An hour between the two calls tells their times apart: the one reminder left must count from
    // the second call.
    now += 3600;
    handler.RegisterFreeRewardNotification();
    int freeReward = 0;
    for (const LocalNotification& n : handler.State().notifications) {
        // The free-gift reminder has its own fixed id, so registering it again replaces the
        // earlier one; the book's reminders are skipped here.
        if (n.id != LocalNotificationHandler::FREE_REWARD_NOTIFICATION_ID) continue;
        ++freeReward;
        EXPECT_EQ(n.title, "Your gift");
        EXPECT_EQ(n.text, "Free crystals.");
        // 1450 minutes are 24 * 60 + 10, or 87000 seconds, counted from the second registration.
        EXPECT_EQ(n.fireTime, now + 1450 * 60);
    }
    EXPECT_EQ(freeReward, 1);
    // Two reminders of the book and one for the gift.
    EXPECT_EQ(handler.State().notifications.size(), 3u);
    // The next start rebuilds the reminders from scratch, the free-gift one included.
    handler.Init("demo");
    EXPECT_EQ(handler.State().notifications.size(), 2u);
}

TEST_F(LocalNotificationHandlerTest, OpenedFromANotificationTheClickIsReportedOnce) {
    {
        LocalNotificationHandler handler(Services());
        handler.Init("demo");
    }
    {
        LocalNotificationHandler handler(Services());
        EXPECT_FALSE(handler.MarkOpened(42)) << "no such notification";
        // Ids of the scheduled reminders start at 1, so 2 is the second one. The mark has to reach
        // the file, because this handler is gone before the next one reads it.
        ASSERT_TRUE(handler.MarkOpened(2));
    }
    LocalNotificationHandler handler(Services());
    handler.Init("demo");
    EXPECT_EQ(opened, 1);
    // The second Init finds the click already used up, so the callback must not run again.
    handler.Init("demo");
    EXPECT_EQ(opened, 1) << "read once";
}

TEST_F(LocalNotificationHandlerTest, AnUnreadableFileStartsEmptyAndIsReplaced) {
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the handler is built and loads it.
    std::ofstream(folder / LocalNotificationsFile::kFileName) << "{ not json";
    LocalNotificationHandler handler(Services());
    EXPECT_TRUE(handler.State().notifications.empty());
    handler.Init("demo");
    std::string error;
    // Loads through a separate object, so the check is on what was written to disk and not on the
    // handler's memory; an empty error means the file parses again.
    const auto state = LocalNotificationsFile(folder / LocalNotificationsFile::kFileName).Load(&error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(state.notifications.size(), 2u);
}

}  // namespace
}  // namespace Quillon::Game
