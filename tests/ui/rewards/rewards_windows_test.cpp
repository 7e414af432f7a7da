// The rewards windows and AdsManager on their own: the counter's timing and its keys area, the
// reward popup's single collect, the rewards window's layout on a wide screen, and AdsManager's
// handling of what the ad service reports (a fake service stands in for the network).

#include "rewards_test_support.h"

#include "core/player_entity.h"
#include "platform/animator.h"

namespace Quillon::Game::Testing {
namespace {

// An ad service that does what the test says, and remembers what it was asked.
class FakeAdsService final : public IAdsService {
public:
    void SetConsent(bool consent) override { this->consent = consent; }
    void SetUserId(const std::string& id) override { userId = id; }
    // An empty key throws before `key` is written, so a test has to give AdsManager its key before
    // calling Init on this service.
    void Init(const std::string& appKey) override {
        if (appKey.empty()) throw std::invalid_argument("no key");
        key = appKey;
    }
    void SetClientSideCallbacks(bool) override {}
    // The manager's callbacks are kept in `events`, and a test calls them itself to play the part
    // of the network reporting a reward or a closed video.
    void SetEvents(AdsServiceEvents e) override { events = std::move(e); }
    bool IsRewardedVideoAvailable() const override { return available; }
    // Only the placement's name is recorded. No callback follows, so a shown video stays open
    // until the test reports its end.
    void ShowRewardedVideo(const std::string& placement) override { shown.push_back(placement); }
    void ShowOfferwall() override { ++offerwalls; }
    void OnApplicationPause(bool) override {}
    void SetRewardContext(const std::string& book, const std::string& chapter) override { context = book + "/" + chapter; }
    std::string context;

    bool consent = false;
    bool available = true;
    std::string userId, key;
    std::vector<std::string> shown;
    int offerwalls = 0;
    AdsServiceEvents events;
};

// No server is involved here: the balances are written straight into the player entity, and the
// ads test adds its own service on top.
class RewardsWindowsTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        Platform::Scene& scene = Platform::Scene::Current();
        counter = scene.Create<CurrencyBottomWindow>("CurrencyBottomWindow", AddScreen("currency_bottom_window"),
                                                     world.GetScheduler(), true);
        popups = scene.Create<CurrencyPopupsWindow>("CurrencyPopupsWindow", AddScreen("currency_popups_window"),
                                                    world.GetScheduler());
        // Instantiate comes before Player() is dereferenced, and the balances are set before
        // SilentUpdateCurrency, so the counter starts from 40 crystals with no animation.
        PlayerManager::Instance().Instantiate();
        Core::PlayerEntity& player = *PlayerManager::Instance().Player();
        player.Crystals = 40;
        player.Keys = 2;
        player.AvailableDailyAdsRewards = {"daily_gems_0", "daily_gems_1", "daily_gems_2"};
        counter->SubscribeToStoryEvents();
        counter->SilentUpdateCurrency();
    }
    void Step(double seconds) {
        // Repeated adding of 0.01 drifts, and a sum ending a hair below the target would run one
        // frame too many. The 1e-9 margin prevents that: Step(0.05) runs frames at t = 0 to 0.04,
        // five in all.
        for (double t = 0; t < seconds - 1e-9; t += 0.01) world.Frame(0.01);
    }
    // A wrong path gives a marker text, so the comparison fails with a readable value instead of
    // dereferencing null.
    std::string Text(std::string_view path) {
        const auto* text = world.Tree().FindAs<Platform::TextView>(path);
        return text != nullptr ? text->Text() : "<missing>";
    }
    // A view that does not exist and a view that is hidden both give false, so a false result does
    // not tell them apart.
    bool Shown(std::string_view path) {
        const Platform::View* view = world.Tree().Find(path);
        return view != nullptr && view->IsShownInHierarchy();
    }

    CurrencyBottomWindow* counter = nullptr;
    CurrencyPopupsWindow* popups = nullptr;
};

// Follows one change of -25 along its timeline: the balance first, then the text, then the action.
// The checks sit between these moments, so changing a delay in the counter means moving the steps
// here.
TEST_F(RewardsWindowsTest, ACrystalChangeShowsTheCounterDropsTheBalanceAndRunsItsActionOnTime) {
    bool after = false;
    // With nothing to animate, the action runs inside the call, before any frame, and the counter
    // is not brought up.
    counter->UpdateGemsTask(0, [&] { after = true; }, CurrencyAccrualType::BuyOption);
    EXPECT_TRUE(after) << "a change of 0 runs its action at once";
    EXPECT_FALSE(counter->IsEnabled());

    after = false;
    counter->UpdateGemsTask(-25, [&] { after = true; }, CurrencyAccrualType::BuyOption);
    EXPECT_TRUE(counter->IsEnabled());
    Step(0.05);
    // The balance is not written by the call itself: code that reads Crystals right after
    // UpdateGemsTask still sees the old 40.
    EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, 40);
    Step(0.07);  // 0.12 s: the balance dropped and "decrement" plays
    // 40 - 25 = 15 is already in the player entity while the text below still reads 40, so the
    // text trails the balance by part of the animation.
    EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, 15);
    EXPECT_EQ(world.Tree().Find("currency_bottom_window/bar/crystals")->GetAnimator()->CurrentState(), "decrement");
    EXPECT_EQ(Text("currency_bottom_window/bar/crystals/count"), "40");
    Step(0.5);  // 0.62 s: the counter shows the new balance
    EXPECT_EQ(Text("currency_bottom_window/bar/crystals/count"), "15");
    // Balance and text are both done by now, yet the action is still waiting. It may rely on the
    // whole animation being over.
    EXPECT_FALSE(after);
    Step(0.5);  // 1.12 s
    EXPECT_TRUE(after);

    // Keys are unlimited: the symbol, never a number.
    counter->KeysCurrencyShow(true);
    EXPECT_TRUE(Shown("currency_bottom_window/bar/keys/infinity"));
    EXPECT_FALSE(Shown("currency_bottom_window/bar/keys/count"));
    // A null action is accepted. The balance still goes from 2 to 1, but the number stays hidden
    // because the keys area keeps its symbol.
    counter->UpdateKeysTask(-1, nullptr);
    Step(1.2);
    EXPECT_EQ(PlayerManager::Instance().Player()->Keys, 1);
    EXPECT_FALSE(Shown("currency_bottom_window/bar/keys/count"));
    EXPECT_TRUE(Shown("currency_bottom_window/bar/keys/infinity"));
}

// Takes the reward popup through a double tap and its closing, then both not-enough popups. The
// balances they show are the 2 keys and 40 crystals from SetUp.
TEST_F(RewardsWindowsTest, TheRewardPopupCollectsOncePerInitAndTheNotEnoughPopupsShowTheBalance) {
    int collected = 0;
    popups->AdsRewardPopupOpen(10, [&] { ++collected; });
    world.Frame(0.3);
    EXPECT_EQ(Text("currency_popups_window/reward_popup/inner/panel/title"), "Bonus!");
    EXPECT_EQ(Text("currency_popups_window/reward_popup/inner/panel/reward/count"), "10");
    ASSERT_TRUE(world.TapView("currency_popups_window/reward_popup/inner/panel/collect"));
    // The result of this second tap is left unchecked on purpose: whether the tap is refused or
    // lands without effect, only the count of 1 matters.
    world.TapView("currency_popups_window/reward_popup/inner/panel/collect");
    EXPECT_EQ(collected, 1);
    popups->RewardPopupClose();
    Step(0.6);
    EXPECT_FALSE(Shown("currency_popups_window/reward_popup/inner"));
    // Once its last popup has closed, the window that holds the popups is disabled too.
    EXPECT_FALSE(popups->IsEnabled());

    popups->PopupNotEnoughKeys(true);
    world.Frame(0.0);
    EXPECT_TRUE(Shown("currency_popups_window/not_enough_keys/view"));
    EXPECT_EQ(Text("currency_popups_window/not_enough_keys/view/panel/icons/count"), "2");
    EXPECT_EQ(Text("currency_popups_window/not_enough_keys/view/panel/texts/title"), "Not enough keys");
    EXPECT_FALSE(Shown("currency_popups_window/not_enough_gems/view/panel/bottom/to_rewards"))
        << "no rewards window to go to: no button";
    ASSERT_TRUE(world.TapView("currency_popups_window/not_enough_keys/view/panel/bottom/close"));
    // The two steps bracket the closing animation: still shown after 0.3 s, gone by 0.6 s.
    Step(0.3);
    EXPECT_TRUE(Shown("currency_popups_window/not_enough_keys/view")) << "still closing";
    Step(0.3);
    EXPECT_FALSE(Shown("currency_popups_window/not_enough_keys/view"));
    EXPECT_FALSE(popups->IsEnabled());

    int closedWith = 0;
    popups->PopupNotEnoughGems(true, [&] { ++closedWith; });
    world.Frame(0.0);
    EXPECT_EQ(Text("currency_popups_window/not_enough_gems/view/panel/icons/count"), "40");
    // The closing call passes no action, so the one handed over on opening has to be kept until
    // the popup closes, and then run once.
    popups->PopupNotEnoughGems(false);
    Step(0.6);
    EXPECT_EQ(closedWith, 1);
}

TEST_F(RewardsWindowsTest, AWideScreenHidesTheRewardsHeader) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "upright");
        // The canvas gets its size before the window is created and InitView runs, so the header's
        // visibility is settled for that shape.
        world.Tree().SetCanvasSize(wide ? 1600.0F : 1080.0F, wide ? 900.0F : 1920.0F);
        auto* award = Platform::Scene::Current().Create<AwardWindow>("AwardWindow", AddScreen("award_window"),
                                                                    world.GetScheduler());
        award->Controller().InitView();
        world.Frame(0.0);
        // Both passes add a screen of the same name, so a path from the root could match the
        // earlier one. The search starts from the root's last child, the screen just added.
        const Platform::View* header = world.Tree().Root().ChildAt(world.Tree().Root().ChildCount() - 1)->Find("inner/header");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->IsVisible(), !wide);
        Drain();
    }
}

// Drives the manager through the service's callbacks: no video, a daily video, the chapter-end
// video and an unknown name. All three listeners write to one list, so their order is checked as
// well as their number.
TEST_F(RewardsWindowsTest, AdsManagerPaysWhatTheServiceReportsAndEndsEveryRequest) {
    auto service = std::make_shared<FakeAdsService>();
    AdsManager& ads = AdsManager::Instance();
    // Service and key are both in place before Init, which hands the service its consent, user id
    // and key.
    ads.SetService(service);
    ads.SetAppKey("key");
    ads.Init();
    ASSERT_TRUE(ads.IsEnabled());
    EXPECT_TRUE(service->consent);
    // An MD5 digest is 16 bytes, so it takes 32 hexadecimal digits.
    EXPECT_EQ(service->userId.size(), 32u) << "the MD5 form of the device id";
    std::vector<std::string> events;
    ads.RewardPaid.AddListener([&](AdsPlacementName p) { events.push_back("paid " + std::string(ToString(p))); });
    ads.WasRewarded.AddListener([&](AdsPlacementName p) { events.push_back("rewarded " + std::string(ToString(p))); });
    ads.RewardedNotAvailableOrClosed.AddListener([&](AdsPlacementName p) { events.push_back("closed " + std::string(ToString(p))); });

    // No video: the request ends at once.
    service->available = false;
    ads.ShowRewardedVideo(AdsPlacementName::daily_gems_1);
    EXPECT_FALSE(ads.RewardedShown);
    EXPECT_EQ(events, (std::vector<std::string>{"closed daily_gems_1"}));
    events.clear();

    // A daily placement named in upper case: taken off today's list, paid its reported amount.
    service->available = true;
    ads.ShowRewardedVideo(AdsPlacementName::daily_gems_2);
    EXPECT_TRUE(ads.RewardedShown);
    EXPECT_EQ(service->shown, (std::vector<std::string>{"daily_gems_2"}));
    service->events.RewardedVideoAdRewarded("DAILY_GEMS_2", 7);
    // The name leaves today's list on the report itself, before the player collects. The match
    // ignores case, since the list holds it in lower case.
    EXPECT_EQ(PlayerManager::Instance().Player()->AvailableDailyAdsRewards,
              (std::vector<std::string>{"daily_gems_0", "daily_gems_1"}));
    ASSERT_TRUE(world.TapView("currency_popups_window/reward_popup/inner/panel/collect"));
    // 40 + 7 = 47 directly after the tap, with no frame in between.
    EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, 47);
    // Closing is a separate report from the reward, and it is what ends the request and resets
    // RewardedShown.
    service->events.RewardedVideoAdClosed();
    EXPECT_EQ(events, (std::vector<std::string>{"paid daily_gems_2", "rewarded daily_gems_2", "closed daily_gems_2"}));
    EXPECT_FALSE(ads.RewardedShown);
    events.clear();

    // The chapter-end video names its chapter to the service, and leaves today's list alone; an
    // unknown name pays nothing.
    ads.SetRewardContext("demo", "chapter_1");
    EXPECT_EQ(service->context, "demo/chapter_1");
    ads.ShowRewardedVideo(AdsPlacementName::another_gems);
    service->events.RewardedVideoAdRewarded("another_gems", 10);
    ASSERT_TRUE(world.TapView("currency_popups_window/reward_popup/inner/panel/collect"));
    EXPECT_EQ(PlayerManager::Instance().Player()->AvailableDailyAdsRewards.size(), 2u);
    EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, 57);
    // Neither the balance nor the event list changes: it stays at 47 + 10 = 57, and the list holds
    // only the two entries of the known placement.
    service->events.RewardedVideoAdRewarded("gems_of_nowhere", 99);
    EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, 57);
    EXPECT_EQ(events, (std::vector<std::string>{"paid another_gems", "rewarded another_gems"}));
}

// A failed Init is logged rather than thrown at the caller, and the manager stays off.
TEST_F(RewardsWindowsTest, AdsStayOffWhenTheSetUpFails) {
    AdsManager& ads = AdsManager::Instance();
    ads.Init();  // no service installed
    EXPECT_FALSE(ads.IsEnabled());
    EXPECT_TRUE(LoggedContaining("AdsManager.Setup: error"));
    int closed = 0;
    ads.RewardedNotAvailableOrClosed.AddListener([&](AdsPlacementName) { ++closed; });
    ads.ShowRewardedVideo(AdsPlacementName::daily_gems_0);
    // A request made while ads are off is still answered with the closed event, so a caller
    // waiting for it does not hang.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ads.RewardedShown);
}

}  // namespace
}  // namespace Quillon::Game::Testing
