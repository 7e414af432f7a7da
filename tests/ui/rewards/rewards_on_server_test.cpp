// The daily gift, the rewarded videos and the not-enough popup against the real server and its
// simulated ad network, with the windows as the player sees them. After every grant and spend the
// counter shows what the server holds.

#include "rewards_test_support.h"

namespace Quillon::Game::Testing {
namespace {

// Path prefix of the rows inside the reward window's scroll list. It ends in a slash so a row's
// path can be appended, and it is a plain pointer, so each use wraps it in std::string before
// adding a literal: two pointers cannot be added.
constexpr const char* kRewards = "award_window/inner/scroll/";

// The balance runs 20 -> 35 -> 50: one gift of 15 today, a refused second request, then another 15
// after midnight. Server, client and counter are checked separately because they change at
// different moments.
TEST_F(RewardsOnServerTest, TheDailyGiftIsGrantedOnceAndRefusedUntilItsRefresh) {
    ASSERT_EQ(ServerCrystals(), 20);
    OpenRewards();
    ASSERT_TRUE(Shown("award_window/inner/scroll"));
    EXPECT_TRUE(Shown(std::string(kRewards) + "daily/active"));
    // The amounts are the server's.
    EXPECT_EQ(Text(std::string(kRewards) + "daily/amount"), "15");
    EXPECT_EQ(Text(std::string(kRewards) + "video/amount"), "10");
    EXPECT_EQ(Text(std::string(kRewards) + "video/left"), "3");

    Tap(std::string(kRewards) + "daily/active/take");
    ASSERT_TRUE(Pump([&] { return popups->RewardPopup()->IsOpen(); }));
    EXPECT_EQ(popups->RewardPopup()->CountText(), "15");
    EXPECT_EQ(freeRewardNotifications, 1);
    EXPECT_EQ(ServerCrystals(), 35);
    EXPECT_EQ(CounterText(), "20") << "the crystals arrive with the collect";
    CollectReward();
    EXPECT_EQ(ClientCrystals(), 35);
    EXPECT_EQ(CounterText(), "35");
    // A second tap on collect does nothing.
    Tap("currency_popups_window/reward_popup/inner/panel/collect");
    // Gives a second payout time to reach the client and its counter, so the check below would
    // catch one.
    Play(1.5);
    EXPECT_EQ(ClientCrystals(), 35);

    // Taken: the gift's inactive look counts down to the next midnight (10:00 -> 14 h).
    EXPECT_TRUE(Shown(std::string(kRewards) + "daily/inactive"));
    EXPECT_TRUE(award->Controller().TimerIsActive());
    // 10:00 to midnight is 50,400 seconds; the tolerance of 3 covers the time the test itself has
    // played since the gift was taken.
    EXPECT_NEAR(award->Controller().SecondsLeft(), 14 * 3600, 3);
    // rfind with position 0 is a prefix test. The seconds are left out because they depend on how
    // long the steps above played.
    EXPECT_EQ(Text(std::string(kRewards) + "daily/inactive/timer").rfind("Next gift in 13:59:", 0), 0u)
        << Text(std::string(kRewards) + "daily/inactive/timer");

    // Asked again the same day, the server refuses: nothing is paid and the window goes.
    award->Controller().FreeDailyRewardClick_GUIAction();
    Drain();
    Play(0.5);
    // The handler was called directly because the take button belongs to the active look, which is
    // gone by now; this way the request still goes out and the refusal is what closes the window.
    EXPECT_FALSE(award->IsEnabled());
    EXPECT_EQ(ServerCrystals(), 35);
    EXPECT_EQ(ClientCrystals(), 35);
    EXPECT_EQ(freeRewardNotifications, 1);

    // Two seconds before midnight the countdown runs out, refreshes and the gift is back.
    AdvanceClocks(14 * 3600 - 2);
    // The refusal closed the window, so it has to be opened again before its countdown can be
    // read.
    OpenRewards();
    EXPECT_NEAR(award->Controller().SecondsLeft(), 1.5, 1.0);
    // Three seconds against the two that were left puts the clocks about a second past midnight.
    // Playing then lets the window's countdown reach zero, draining completes the refresh it asks
    // for, and the last short play shows the result.
    AdvanceClocks(3);
    Play(2.5);
    Drain();
    Play(0.1);
    EXPECT_TRUE(Shown(std::string(kRewards) + "daily/active"));
    // The new countdown runs to the following midnight: a full day of 86,400 seconds less the
    // second already gone.
    EXPECT_NEAR(award->Controller().SecondsLeft(), 86400 - 1, 3);
    Tap(std::string(kRewards) + "daily/active/take");
    ASSERT_TRUE(Pump([&] { return popups->RewardPopup()->IsOpen(); }));
    CollectReward();
    EXPECT_EQ(ServerCrystals(), 50);
    EXPECT_EQ(CounterText(), "50");
    EXPECT_EQ(freeRewardNotifications, 2);
}

// One finished video pays 10 (20 -> 30) and uses up one of the three daily placements. The skipped
// and failed ones after it must leave the balance, the videos left and the reward popup as they
// were.
TEST_F(RewardsOnServerTest, ACompletedVideoPaysItsPlacementOnceASkippedOrFailedOneNothing) {
    OpenRewards();
    WatchNextVideo();
    EXPECT_EQ(ads->RequestsSent(), 2) << "a video costs its load and its finish";
    EXPECT_EQ(popups->RewardPopup()->CountText(), "10");
    CollectReward();
    EXPECT_EQ(ServerCrystals(), 30);
    EXPECT_EQ(ClientCrystals(), 30);
    EXPECT_EQ(CounterText(), "30");
    EXPECT_EQ(Text(std::string(kRewards) + "video/left"), "2");
    EXPECT_EQ(PlayerManager::Instance().GetNextAdsDailyReward(), std::optional<std::string>("daily_gems_1"));
    EXPECT_FALSE(AdsManager::Instance().RewardedShown);

    // viewPlays separates the two ways to earn nothing: a skipped video does open its view and
    // ends early, a failed one never gets that far.
    struct Case {
        SimulatedAdsMode mode;
        bool viewPlays;
    };
    for (const Case& c : {Case{SimulatedAdsMode::Skip, true}, Case{SimulatedAdsMode::Fail, false}}) {
        SCOPED_TRACE(std::string(ToString(c.mode)));
        ads->SetMode(c.mode);
        int closed = 0;
        const auto id = AdsManager::Instance().RewardedNotAvailableOrClosed.AddListener([&](AdsPlacementName) { ++closed; });
        Tap(std::string(kRewards) + "video/active/watch");
        Drain();
        EXPECT_EQ(video->IsPlaying(), c.viewPlays);
        Play(6.0);
        EXPECT_FALSE(video->IsPlaying()) << "a skipped video closes before its end";
        EXPECT_FALSE(popups->RewardPopup()->IsOpen());
        EXPECT_EQ(closed, 1);
        // The listener holds a reference to this pass's closed counter, so it must go before the
        // pass ends; otherwise the next video's event would write to a variable that no longer
        // exists.
        AdsManager::Instance().RewardedNotAvailableOrClosed.RemoveListener(id);
        EXPECT_EQ(ServerCrystals(), 30);
        EXPECT_EQ(ClientCrystals(), 30);
        EXPECT_EQ(CounterText(), "30");
        EXPECT_EQ(Text(std::string(kRewards) + "video/left"), "2");
        EXPECT_FALSE(Shown("award_window/inner/scroll") && loader->IsEnabled()) << "the spinner is gone";
    }
}

TEST_F(RewardsOnServerTest, TheLastVideoOfTheDayLeavesTheRowInactiveWithItsCountdownKeptAcrossARestart) {
    OpenRewards();
    for (int i = 0; i < 3; ++i) {
        WatchNextVideo();
        CollectReward();
    }
    // Three videos at 10 each on top of the starting 20.
    EXPECT_EQ(ServerCrystals(), 50);
    EXPECT_EQ(CounterText(), "50");
    EXPECT_TRUE(Shown(std::string(kRewards) + "video/inactive"));
    EXPECT_EQ(Text(std::string(kRewards) + "video/left"), "0");
    const float before = award->Controller().SecondsLeft();
    EXPECT_NEAR(before, 14 * 3600, 30);

    // The player comes back an hour later in a new session: the videos are still used up and the
    // refresh is the same midnight.
    AdvanceClocks(3600);
    PlayerManager::DestroyInstance();
    // Destroying the singleton drops the old session, and Instance() makes a fresh one. The web
    // client has to be pointed at it before signing in, and the counter, which outlives the
    // restart, subscribes again afterwards.
    GameServerWebClient::SetPlayerSession(&PlayerManager::Instance());
    SignIn();
    counter->SubscribeToStoryEvents();
    // The new session remembers nothing itself, so the zero shows that the used-up videos were
    // kept by the server.
    EXPECT_EQ(PlayerManager::Instance().GetAvailableAdsDailyRewardCount(), 0);
    OpenRewards();
    EXPECT_TRUE(Shown(std::string(kRewards) + "video/inactive"));
    EXPECT_NEAR(award->Controller().SecondsLeft(), 13 * 3600, 30);
    EXPECT_EQ(CounterText(), "50");
}

TEST_F(RewardsOnServerTest, TheChapterEndVideoPaysOncePerCompletedChapterAndLeavesTheDailyListAlone) {
    // Nothing is paid before the chapter is complete.
    PlayerManager& player = PlayerManager::Instance();
    bool started = false;
    player.StartBook("lighthouse", "lighthouse_ch1", [&] { started = true; }, [] {});
    ASSERT_TRUE(Pump([&] { return started; }));
    AdsManager::Instance().SetRewardContext("lighthouse", "lighthouse_ch1");
    int rewarded = 0;
    int closed = 0;
    AdsManager::Instance().WasRewarded.AddListener([&](AdsPlacementName p) {
        EXPECT_EQ(p, AdsPlacementName::another_gems);
        ++rewarded;
    });
    AdsManager::Instance().RewardedNotAvailableOrClosed.AddListener([&](AdsPlacementName) { ++closed; });
    // One whole viewing: request, wait for the view, play 5.2 seconds, close, then drain so that
    // any payout has arrived before the caller checks. It is run before completion, after it, and
    // once more.
    auto watch = [&] {
        AdsManager::Instance().ShowRewardedVideo(AdsPlacementName::another_gems);
        ASSERT_TRUE(Pump([&] { return video->IsPlaying(); }));
        Play(5.2);
        Tap("rewarded_video/close");
        Drain();
        Play(0.1);
    };
    watch();
    EXPECT_FALSE(popups->RewardPopup()->IsOpen());
    EXPECT_EQ(ServerCrystals(), 20);

    // Completing the chapter takes two steps, a progress save and then the completion call, each
    // waited for so that they reach the server in this order.
    auto save = std::make_shared<Core::StorySaveDataEntity>();
    save->LastChapterId = "lighthouse_ch1";
    save->LastPartId = "__default";
    bool saved = false;
    player.SaveBookProgress("lighthouse", save, [&] { saved = true; }, [] {});
    ASSERT_TRUE(Pump([&] { return saved; }));
    bool completed = false;
    GameServerDataProvider::Instance().UserCompleteLastChapter(
        [&](ClientResult result) {
            EXPECT_EQ(result, ClientResult::Success_ChapterComplete);
            completed = true;
        },
        "lighthouse", "lighthouse_ch1");
    ASSERT_TRUE(Pump([&] { return completed; }));

    const auto dailyBefore = player.Player()->AvailableDailyAdsRewards;
    watch();
    ASSERT_TRUE(popups->RewardPopup()->IsOpen());
    EXPECT_EQ(popups->RewardPopup()->CountText(), "10");
    CollectReward();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(ServerCrystals(), 30);
    EXPECT_EQ(CounterText(), "30");
    EXPECT_EQ(player.Player()->AvailableDailyAdsRewards, dailyBefore);

    watch();
    EXPECT_FALSE(popups->RewardPopup()->IsOpen()) << "the chapter's video paid already";
    EXPECT_EQ(rewarded, 1);
    // The closed event comes for all three viewings, the paid one included, so it cannot be used
    // to tell whether a reward was given; only WasRewarded does that.
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(ServerCrystals(), 30);
}

// The gift's 15 or the video's 10 alone would leave 35 or 30, still short of 40. Both are needed:
// 20 + 15 + 10 = 45, and the purchase leaves 5.
TEST_F(RewardsOnServerTest, APricedOptionOutOfReachLeadsThroughTheNotEnoughPopupAndAVideoToItsPurchase) {
    // The boat costs 40; the player has 20.
    Core::ChapterConfig config;
    config.Options.Add("lighthouse_opt_ch2_boat", 40);
    PlayerManager& player = PlayerManager::Instance();
    // The source hands out a pointer to the local config, so config must stay alive for as long as
    // options are unlocked through it.
    player.SetStoryConfigurationSource([&config] { return &config; });
    UnlockStatus status = UnlockStatus::None;
    auto buy = [&] {
        // None marks an answer still pending. The reset keeps the second purchase from ending its
        // wait on the first one's Failure, and without an answer the status stays None and fails
        // the caller's assertion.
        status = UnlockStatus::None;
        player.UnlockOption("lighthouse_opt_ch2_boat", [&](UnlockStatus s) { status = s; });
        Pump([&] { return status != UnlockStatus::None; });
    };
    buy();
    ASSERT_EQ(status, UnlockStatus::Failure);
    popups->PopupNotEnoughGems(true);
    world.Frame(0.0);
    EXPECT_TRUE(Shown("currency_popups_window/not_enough_gems/view"));
    // The popup shows the player's balance of 20, not the price of the option.
    EXPECT_EQ(Text("currency_popups_window/not_enough_gems/view/panel/icons/count"), "20");
    EXPECT_EQ(Text("currency_popups_window/not_enough_gems/view/panel/texts/title"), "Not enough crystals");

    Tap("currency_popups_window/not_enough_gems/view/panel/bottom/to_rewards");
    Drain();
    Play(0.6);
    EXPECT_FALSE(Shown("currency_popups_window/not_enough_gems/view"));
    ASSERT_TRUE(award->IsEnabled());
    Tap(std::string(kRewards) + "daily/active/take");
    ASSERT_TRUE(Pump([&] { return popups->RewardPopup()->IsOpen(); }));
    CollectReward();
    WatchNextVideo();
    CollectReward();
    EXPECT_EQ(ClientCrystals(), 45);
    EXPECT_EQ(ServerCrystals(), 45);

    buy();
    ASSERT_EQ(status, UnlockStatus::Success);
    bool after = false;
    // The option is already bought at this point; this call takes the price off the counter, and
    // its callback must have run by the end of the 1.2 seconds played.
    counter->UpdateGemsTask(-40, [&] { after = true; }, CurrencyAccrualType::BuyOption);
    Play(1.2);
    EXPECT_TRUE(after);
    EXPECT_EQ(ServerCrystals(), 5);
    EXPECT_EQ(ClientCrystals(), 5);
    EXPECT_EQ(CounterText(), "5");
}

TEST_F(RewardsOnServerTest, OfferwallCrystalsComeBackThroughTheOfferwallCheck) {
    OpenRewards();
    Tap(std::string(kRewards) + "offerwall/open");
    ASSERT_TRUE(Pump([&] { return offerwall->IsEnabled(); }));
    EXPECT_EQ(Text("offerwall/list/offer_0/title"), "Solve a puzzle");
    EXPECT_EQ(Text("offerwall/list/offer_0/crystals"), "+12");
    Tap("offerwall/list/offer_0/do");
    Drain();
    world.Frame(0.0);
    EXPECT_EQ(Text("offerwall/list/offer_0/do/label"), "Done");
    // A second payment for the same offer would make the final balance 44 instead of 32.
    Tap("offerwall/list/offer_0/do");  // done: nothing more
    Drain();
    Tap("offerwall/close");
    EXPECT_FALSE(offerwall->IsEnabled());
    EXPECT_EQ(ServerCrystals(), 20) << "offerwall crystals wait for the game's check";

    // Back in the game: the resume asks for the offerwall's crystals.
    award->Controller().OnApplicationPause(true);
    award->Controller().OnApplicationPause(false);
    Drain();
    Play(1.5);
    // A lower bound, since more than one check is acceptable; the exact balances below show that
    // the 12 crystals are credited only once.
    EXPECT_GE(offerwallChecks, 1);
    EXPECT_EQ(ServerCrystals(), 32);
    EXPECT_EQ(ClientCrystals(), 32);
    EXPECT_EQ(CounterText(), "32");
}

}  // namespace
}  // namespace Quillon::Game::Testing
