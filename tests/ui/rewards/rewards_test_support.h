#pragma once
// The rewards windows over the real player manager and the real quillon-server, started
// in-process on a free port of 127.0.0.1 with its simulated ad network: a guest signed in, the
// currency counter, the rewards window, the popups and the ad network's views on the canvas of a
// phone held upright, AdsManager over the simulated service. Both clocks are fake: the server's
// ManualServerClock and the client's ManualDateTimeClock start at the same moment and move
// together (AdvanceClocks).

#include "network/client_test_support.h"

#include "core/date_time_helper.h"
#include "network/game_server_data_provider.h"
#include "network/game_server_web_client.h"
#include "player/player_manager.h"
#include "services/ads/ads_manager.h"
#include "services/ads/simulated_ads_service.h"
#include "services/analytics_helper.h"
#include "ui/rewards/ad_network_views.h"
#include "ui/rewards/currency_bottom_window.h"
#include "ui/rewards/currency_popups_window.h"
#include "ui/rewards/reward_controller.h"

namespace Quillon::Game::Testing {

class RewardsOnServerTest : public ClientTest {
protected:
    RewardsOnServerTest() : server(false, std::nullopt, true) {}

    void SetUp() override {
        ClientTest::SetUp();
        UseServer(server.BaseUrl());
        GameServerWebClient::SetPlayerSession(&PlayerManager::Instance());
        AnalyticsHelper::IsEnabled = false;
        clientClock = std::make_shared<Core::ManualDateTimeClock>(
            Core::DateTime::FromUnixMilliseconds(InProcessGameServer::kStartTime * 1000));
        Core::DateTimeHelper::SetClock(clientClock);

        Platform::Scene& scene = Platform::Scene::Current();
        Platform::Scheduler& scheduler = world.GetScheduler();
        // Bottom to top, under the loader and the messages already there.
        counter = scene.Create<CurrencyBottomWindow>("CurrencyBottomWindow", AddScreen("currency_bottom_window"),
                                                     scheduler, true);
        award = scene.Create<AwardWindow>("AwardWindow", AddScreen("award_window"), scheduler);
        popups = scene.Create<CurrencyPopupsWindow>("CurrencyPopupsWindow", AddScreen("currency_popups_window"), scheduler);
        video = scene.Create<RewardedVideoView>("RewardedVideoView", AddScreen("rewarded_video"), scheduler);
        offerwall = scene.Create<OfferwallView>("OfferwallView", AddScreen("offerwall"), scheduler);
        award->Controller().SetCurrencyPopups(popups);
        award->Controller().SetFreeRewardNotification([this] { ++freeRewardNotifications; });
        award->Controller().SetOfferwallRewardCheck([this] {
            PlayerManager::Instance().CheckOfferwallReward([this] { ++offerwallChecks; }, [] {});
        });
        counter->SetRewardController(&award->Controller());
        popups->SetOpenRewardsAction([this] { award->Show(); });

        ads = std::make_shared<SimulatedAdsService>(server.BaseUrl(), SimulatedAdsMode::Ok);
        AdsManager::Instance().SetService(ads);
        AdsManager::Instance().SetAppKey("quillon-test-app");
        AdsManager::Instance().Init();
        SignIn();
        counter->SubscribeToStoryEvents();
        counter->SilentUpdateCurrency();
        world.Frame(0.0);
    }

    void TearDown() override {
        Core::DateTimeHelper::SetClock(nullptr);
        GameServerWebClient::SetPlayerSession(nullptr);
        ClientTest::TearDown();
    }

    void SignIn() {
        PlayerManager& player = PlayerManager::Instance();
        player.Instantiate();
        bool signedIn = false;
        GameServerDataProvider::Instance().UserSocialAuth(SocialType::guest, "", "",
                                                          [&](ClientResult result, const Core::JsonNode& node) {
                                                              ASSERT_TRUE(result == ClientResult::Success ||
                                                                          result == ClientResult::Success_RegistrationComplete);
                                                              player.Initialize(node);
                                                              signedIn = true;
                                                          });
        ASSERT_TRUE(Pump([&] { return signedIn; }));
    }

    // Frames of `seconds` of game time in steps of 0.02 s, with the HTTP client moved on.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += 0.02) {
            PlatformServices::PollHttp();
            world.Frame(0.02);
        }
        Drain();
        world.Frame(0.0);
    }

    // Both clocks forward.
    void AdvanceClocks(std::int64_t seconds) {
        server.clock->Advance(seconds);
        clientClock->SetLocalNow(Core::DateTime::FromUnixMilliseconds(server.clock->NowUnixSeconds() * 1000));
    }

    // The crystals the server holds for the player.
    int ServerCrystals() {
        int crystals = -1;
        const std::string userId = PlayerManager::Instance().CurrentUserId();
        server.Get().Storage().Read([&](Server::StorageSession& session) {
            if (auto row = session.LoadAccount(userId)) crystals = static_cast<int>(row->Crystals);
        });
        return crystals;
    }
    int ClientCrystals() const { return PlayerManager::Instance().Player()->Crystals; }
    std::string CounterText() const { return counter->CrystalsText(); }

    std::string Text(std::string_view path) {
        const auto* text = world.Tree().FindAs<Platform::TextView>(path);
        return text != nullptr ? text->Text() : "<missing " + std::string(path) + ">";
    }
    bool Shown(std::string_view path) {
        const Platform::View* view = world.Tree().Find(path);
        return view != nullptr && view->IsShownInHierarchy();
    }
    void Tap(std::string_view path) { ASSERT_TRUE(world.TapView(path)) << path; }

    // Opens the rewards window and waits for its refresh.
    void OpenRewards() {
        award->Show();
        Drain();
        Play(0.5);
    }

    // Watches today's next video in the rewards window to its end and closes it.
    void WatchNextVideo() {
        Tap("award_window/inner/scroll/video/active/watch");
        ASSERT_TRUE(Pump([&] { return video->IsPlaying(); }));
        Play(5.2);
        ASSERT_TRUE(video->IsFinished());
        Tap("rewarded_video/close");
        ASSERT_TRUE(Pump([&] { return popups->RewardPopup()->IsOpen(); }));
    }

    // Collects the open reward popup and lets the counter finish its animation.
    void CollectReward() {
        Tap("currency_popups_window/reward_popup/inner/panel/collect");
        Play(1.5);
    }

    InProcessGameServer server;
    std::shared_ptr<Core::ManualDateTimeClock> clientClock;
    CurrencyBottomWindow* counter = nullptr;
    AwardWindow* award = nullptr;
    CurrencyPopupsWindow* popups = nullptr;
    RewardedVideoView* video = nullptr;
    OfferwallView* offerwall = nullptr;
    std::shared_ptr<SimulatedAdsService> ads;
    int freeRewardNotifications = 0;
    int offerwallChecks = 0;
};

}  // namespace Quillon::Game::Testing
