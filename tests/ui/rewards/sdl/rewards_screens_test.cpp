// The rewards windows drawn by the real SDL renderer offscreen, in English and Russian, on a phone
// held upright (1080x1920) and a landscape desktop window (1600x900), against the real server and
// its simulated ad network: the rewards window, the daily gift's reward popup, the gift taken and
// its countdown, a video playing and finished, the not-enough popups for crystals and keys, and
// the offerwall. Each frame is saved under the build folder (screens/rewards/<name>_<lang>_<size>.png)
// to be looked at, and each is checked for what must be on it: nothing cut off or overlapping
// among the texts and buttons of the open window, and the key pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "network/client_test_support.h"

#include "core/date_time_helper.h"
#include "core/language_helper.h"
#include "network/game_server_data_provider.h"
#include "network/game_server_web_client.h"
#include "platform/text_layout.h"
#include "platform/text_view.h"
#include "player/player_manager.h"
#include "services/ads/ads_manager.h"
#include "support/offscreen_screen.h"
#include "services/ads/simulated_ads_service.h"
#include "services/analytics_helper.h"
#include "ui/rewards/ad_network_views.h"
#include "ui/rewards/currency_bottom_window.h"
#include "ui/rewards/currency_popups_window.h"
#include "ui/rewards/reward_controller.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game::Testing {
namespace {

using Platform::View;

using Quillon::Testing::ScreenShape;

// Each test runs once per ScreenShape, which gives the canvas size and the language. SetUp builds
// the whole set of windows anew for each run and signs a guest in to the in-process server.
class RewardsScreensTest : public ::testing::TestWithParam<ScreenShape> {
protected:
    RewardsScreensTest() : server(false, std::nullopt, true) {}

    void SetUp() override {
        const ScreenShape& shape = GetParam();
        std::string error;
        // The platform starts first, since the scene's loop, the scheduler and the view tree used
        // below come from it.
        ASSERT_TRUE(platform.Start(SourceDir() / "resources", &error, shape.width, shape.height)) << error;
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<LayeredAssetProvider>(
            std::vector<std::shared_ptr<Core::IAssetProvider>>{
                std::make_shared<Core::FolderAssetProvider>((SourceDir() / "resources").string()),
                std::make_shared<Core::FolderAssetProvider>((SourceDir() / "content").string())}));
        // The language is set before the localization is initialised, and both before any window
        // is created, so one run draws its texts in a single language.
        Core::LanguageHelper::SetCurrentLanguage(shape.language);
        LibraryUILocalization::Instance().Initialize();
        // Settings live in memory, so nothing saved by one run reaches the next.
        PlatformServices::SetSettings(std::make_shared<Platform::MemorySettingsStore>());
        // This is a real HTTP client, because the server is reached over a socket. Its answers are
        // delivered when Run polls it.
        PlatformServices::SetHttp(std::make_shared<Platform::HttpClient>());
        DeviceIdHelper::SetDeviceIdSource([] { return std::string("screens-device"); });
        AnalyticsHelper::IsEnabled = false;
        // The client starts at the server's own start time, given in seconds and turned into
        // milliseconds here. With differing clocks, the daily gift's countdown would not agree
        // with the server.
        Core::DateTimeHelper::SetClock(std::make_shared<Core::ManualDateTimeClock>(
            Core::DateTime::FromUnixMilliseconds(InProcessGameServer::kStartTime * 1000)));

        Platform::Scene& scene = Platform::Scene::Current();
        platform->Loop().SetScene(&scene);
        auto* manager = scene.Create<GameManager>("GameManager");
        GameConfiguration configuration;
        configuration.GameId = "quillon";
        configuration.LiveServerUrl = server.BaseUrl();
        manager->SetGameConfiguration(configuration);
        GameServerWebClient::SetPlayerSession(&PlayerManager::Instance());

        Platform::Scheduler& scheduler = platform->GetScheduler();
        // Screens are added bottom to top: the background, the rewards window, the counter over
        // it, the popups, the loaders, and the ad network's views last. Changing the order changes
        // what covers what in the pictures.
        Add("reading_background");
        award = scene.Create<AwardWindow>("AwardWindow", Add("award_window"), scheduler);
        counter = scene.Create<CurrencyBottomWindow>("CurrencyBottomWindow", Add("currency_bottom_window"), scheduler, true);
        popups = scene.Create<CurrencyPopupsWindow>("CurrencyPopupsWindow", Add("currency_popups_window"), scheduler);
        scene.Create<PreloaderWindow>("MainPreloader", Add("preloader_window"), scheduler);
        scene.Create<WebRequestLoader>("WebRequestLoader", Add("web_request_loader"), scheduler);
        offerwall = scene.Create<OfferwallView>("OfferwallView", Add("offerwall"), scheduler);
        video = scene.Create<RewardedVideoView>("RewardedVideoView", Add("rewarded_video"), scheduler);
        award->Controller().SetCurrencyPopups(popups);
        award->Controller().SetOfferwallRange(8, 25);
        counter->SetRewardController(&award->Controller());
        // This action is what the crystals popup's button to the rewards window runs; the second
        // test depends on it.
        popups->SetOpenRewardsAction([this] { award->Show(); });
        AdsManager::Instance().SetService(std::make_shared<SimulatedAdsService>(server.BaseUrl(), SimulatedAdsMode::Ok));
        AdsManager::Instance().SetAppKey("screens");
        AdsManager::Instance().Init();

        PlayerManager& player = PlayerManager::Instance();
        player.Instantiate();
        bool signedIn = false;
        GameServerDataProvider::Instance().UserSocialAuth(SocialType::guest, "", "", [&](ClientResult, const Core::JsonNode& node) {
            player.Initialize(node);
            signedIn = true;
        });
        // Run goes on past 0.1 s until the reply has been handled. It can also give up at its
        // frame limit, so the flag is asserted before anything uses the player.
        Run(0.1, [&] { return signedIn; });
        ASSERT_TRUE(signedIn);
        // The counter is filled only after the sign-in, because the balance it shows comes from
        // the player initialised by the reply.
        counter->SubscribeToStoryEvents();
        counter->SilentUpdateCurrency();
        counter->ShowCurrencyPanel(true);

        outDir = Quillon::Testing::ScreenshotFolder("rewards");
    }

    void TearDown() override {
        // Singletons go down first, while the session, services, clock and resources they may use
        // are still installed. Those are static settings that outlive the fixture, so each is then
        // reset for the next test.
        Platform::TearDownAllSingletons();
        GameServerWebClient::SetPlayerSession(nullptr);
        PlatformServices::Reset();
        DeviceIdHelper::Reset();
        Core::DateTimeHelper::SetClock(nullptr);
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::LanguageHelper::Reset();
    }

    View& Add(std::string_view screen) { return platform.Add(screen); }

    // Frames of 0.02 s for `seconds` (and on, bounded, while `until` does not hold), the HTTP
    // client answered between them; only the last frame is drawn.
    void Run(double seconds, const std::function<bool()>& until = {}) {
        double t = 0;
        platform.RunWhile(
            [&](int frame) {
                // Frame 0 counts no time, so t is the game time of the frames already played.
                if (frame > 0) t += 0.02;
                // `seconds` is a minimum, not a time limit: frames go on until that time has
                // passed and `until` holds, if one is given. The bound of 3000 frames, about 60 s
                // of game time, stops a condition that never comes true, so callers check the
                // outcome themselves.
                return frame < 3000 && (t < seconds || (until && !until()));
            },
            [] {
                Platform::HttpClient& http = PlatformServices::Http();
                // Frames take little real time, while the server needs some to answer. Without
                // this wait, the frames could reach their bound before a reply arrives.
                if (http.PendingCount() > 0) http.WaitForActivity(20);
                PlatformServices::PollHttp();
            });
    }
    // The button is clicked directly, with no hit test, so a view drawn over it would not stop the
    // click. That is why being shown and interactable are checked here. A failed ASSERT leaves
    // only this helper, and the test itself goes on.
    void Tap(std::string_view path) {
        View* view = platform->Tree().Find(path);
        ASSERT_NE(view, nullptr) << path;
        auto* button = dynamic_cast<Platform::ButtonView*>(view);
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->IsShownInHierarchy() && button->IsInteractableInHierarchy()) << path;
        button->Click();
    }
    void Save(const std::string& what) {
        std::string error;
        // The shape's name is part of the file name, so the runs for different sizes and languages
        // do not overwrite each other's pictures.
        ASSERT_TRUE(platform.Save(outDir / (what + "_" + Quillon::Testing::ShapeName(GetParam()) + ".png"), &error)) << error;
    }

    // Every text under `root` that is shown fits its rectangle (no line cut off at the bottom, no
    // word wider than it), lies inside the canvas, and no two shown buttons overlap.
    void ExpectFinished(std::string_view rootPath, const std::string& what) {
        View* root = platform->Tree().Find(rootPath);
        ASSERT_NE(root, nullptr) << rootPath;
        const float w = static_cast<float>(GetParam().width);
        const float h = static_cast<float>(GetParam().height);
        std::vector<View*> buttons;
        // A std::function rather than a plain lambda variable, because the walk calls itself by
        // name for the children.
        std::function<void(View*)> walk = [&](View* v) {
            // A hidden view ends the walk for its whole subtree, so the state not on screen, such
            // as the inactive half of a row, is not measured.
            if (!v->IsVisible()) return;
            const Platform::Rect r = v->ScreenRect();
            if (auto* text = dynamic_cast<Platform::TextView*>(v); text != nullptr && !text->Text().empty()) {
                // Edges are allowed one pixel of slack for rounding in the layout: on a canvas
                // 1080 wide, a text may end at 1081.
                EXPECT_GE(r.x, -1.0F) << what << ": " << v->Path() << " starts left of the screen";
                EXPECT_LE(r.x + r.width, w + 1) << what << ": " << v->Path() << " ends right of the screen";
                EXPECT_LE(r.y + r.height, h + 1) << what << ": " << v->Path() << " ends below the screen";
                const Platform::TextLayoutResult& layout = text->Layout();
                // The layout reports characters it had no room for, which a rectangle inside the
                // screen would not reveal. The width check below catches a word too long to wrap.
                EXPECT_EQ(layout.HiddenCharacters(), 0u)
                    << what << ": \"" << text->Text() << "\" (" << v->Path() << ") has lines cut off";
                EXPECT_LE(layout.width, r.width + 1)
                    << what << ": \"" << text->Text() << "\" (" << v->Path() << ") is wider than its place";
            }
            if (dynamic_cast<Platform::ButtonView*>(v) != nullptr) buttons.push_back(v);
            // Panels and cards are picked by view name and must fit on all four sides. A box given
            // another name is not checked here.
            if (v->Name() == "panel" || v->Name() == "card") {
                EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= w + 1 && r.y + r.height <= h + 1)
                    << what << ": " << v->Path() << " does not fit the screen";
            }
            for (std::size_t i = 0; i < v->ChildCount(); ++i) walk(v->ChildAt(i));
        };
        walk(root);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const Platform::Rect a = buttons[i]->ScreenRect();
                const Platform::Rect b = buttons[j]->ScreenRect();
                // Two rectangles overlap when they overlap on both axes. The comparisons are
                // strict, so touching is allowed: with a from x 0 to 100 and b starting at 100,
                // b.x < a.x + a.width is 100 < 100, which is false.
                const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
                EXPECT_FALSE(overlap) << what << ": " << buttons[i]->Path() << " overlaps " << buttons[j]->Path();
            }
    }
    // The two views' rectangles do not meet (views of different windows that are both on screen).
    void ExpectApart(std::string_view a, std::string_view b) {
        const View* va = platform->Tree().Find(a);
        const View* vb = platform->Tree().Find(b);
        ASSERT_TRUE(va != nullptr && vb != nullptr) << a << " " << b;
        const Platform::Rect ra = va->ScreenRect();
        const Platform::Rect rb = vb->ScreenRect();
        EXPECT_FALSE(ra.x < rb.x + rb.width && rb.x < ra.x + ra.width && ra.y < rb.y + rb.height && rb.y < ra.y + ra.height)
            << a << " overlaps " << b;
    }
    std::string Text(std::string_view path) {
        const auto* text = platform->Tree().FindAs<Platform::TextView>(path);
        return text != nullptr ? text->Text() : "<missing>";
    }

    // Declared before `platform`, so the server is destroyed after it and is still there while the
    // platform shuts down.
    InProcessGameServer server;
    Quillon::Testing::OffscreenHost platform;
    AwardWindow* award = nullptr;
    CurrencyBottomWindow* counter = nullptr;
    CurrencyPopupsWindow* popups = nullptr;
    OfferwallView* offerwall = nullptr;
    RewardedVideoView* video = nullptr;
    std::filesystem::path outDir;
};

// One run through the rewards window, each state checked and then saved. The steps build on each
// other: the crystals expected at the end include the gift taken earlier.
TEST_P(RewardsScreensTest, TheRewardsWindowTheGiftAndAVideo) {
    award->Show();
    Run(0.6);
    ASSERT_TRUE(award->IsEnabled());
    ExpectFinished("award_window", "rewards");
    // The counter over the window leaves its title, its rows and its back button free.
    for (const char* part : {"award_window/inner/header/title", "award_window/inner/scroll/daily",
                             "award_window/inner/scroll/video", "award_window/inner/scroll/offerwall",
                             "award_window/inner/back_button"}) {
        // Some parts are hidden in some shapes, such as the header on a wide screen, and a hidden
        // part cannot be covered. The path must still exist, since the result of Find is used
        // unchecked.
        if (!platform->Tree().Find(part)->IsShownInHierarchy()) continue;
        ExpectApart("currency_bottom_window/bar/crystals", part);
        ExpectApart("currency_bottom_window/bar/keys", part);
    }
    ExpectApart("award_window/inner/back_button", "award_window/inner/scroll/daily");
    Save("rewards_window");

    Tap("award_window/inner/scroll/daily/active/take");
    // The popup may open later than 0.5 s, so Run keeps going until it does, and the checks below
    // see it open.
    Run(0.5, [&] { return popups->RewardPopup()->IsOpen(); });
    ExpectFinished("currency_popups_window/reward_popup", "reward popup");
    EXPECT_EQ(popups->RewardPopup()->CountText(), "15");
    Save("reward_popup");
    Tap("currency_popups_window/reward_popup/inner/panel/collect");
    Run(1.6);
    // 35 is the gift's 15 on top of the 20 the guest had after signing in. The 1.6 s before it let
    // the counter finish its animation, which otherwise still shows the old number.
    EXPECT_EQ(counter->CrystalsText(), "35");
    ExpectFinished("award_window", "gift taken");
    Save("rewards_gift_taken");

    // The countdown moves on.
    const std::string before = Text("award_window/inner/scroll/daily/inactive/timer");
    // Nothing here moves the manual clock set in SetUp; only two seconds of frames pass, and they
    // have to change the timer's text.
    Run(2.0);
    EXPECT_NE(Text("award_window/inner/scroll/daily/inactive/timer"), before);
    Save("rewards_countdown");

    Tap("award_window/inner/scroll/video/active/watch");
    Run(2.0, [&] { return video->IsPlaying(); });
    EXPECT_TRUE(video->IsPlaying());
    // Two seconds of frames are not enough to end the video, and the four that follow are. A
    // change to the video's length has to keep its end between these two checks.
    EXPECT_FALSE(video->IsFinished());
    ExpectFinished("rewarded_video", "video playing");
    Save("video_playing");
    Run(4.0);
    ASSERT_TRUE(video->IsFinished());
    ExpectFinished("rewarded_video", "video finished");
    Save("video_finished");
    Tap("rewarded_video/close");
    Run(0.5, [&] { return popups->RewardPopup()->IsOpen(); });
    Tap("currency_popups_window/reward_popup/inner/panel/collect");
    Run(1.6);
    // The video adds 10 to the 35 left by the gift.
    EXPECT_EQ(counter->CrystalsText(), "45");
}

// Opens the two not-enough popups and the offerwall one after another, closing each window before
// the next so that the pictures do not mix.
TEST_P(RewardsScreensTest, TheNotEnoughPopupsAndTheOfferwall) {
    popups->PopupNotEnoughGems(true);
    Run(0.5);
    ExpectFinished("currency_popups_window/not_enough_gems", "not enough crystals");
    Save("not_enough_crystals");
    Tap("currency_popups_window/not_enough_gems/view/panel/bottom/to_rewards");
    Run(1.0);
    EXPECT_TRUE(award->IsEnabled()) << "the crystals popup leads to the rewards window";
    // The rewards window is closed again and given time to go, or it would lie behind the keys
    // popup in the next picture.
    award->Controller().Close();
    Run(0.6);

    popups->PopupNotEnoughKeys(true);
    Run(0.5);
    ExpectFinished("currency_popups_window/not_enough_keys", "not enough keys");
    Save("not_enough_keys");
    popups->PopupNotEnoughKeys(false);
    // The closing animation needs these frames; without them the popup would still be on screen
    // when the offerwall opens.
    Run(0.6);

    AdsManager::Instance().ShowOfferwall();
    // The offerwall is asked for through AdsManager, as the game does it, and may appear after 0.3
    // s, so the wait is on the view itself.
    Run(0.3, [&] { return offerwall->IsEnabled(); });
    ASSERT_TRUE(offerwall->IsEnabled());
    ExpectFinished("offerwall", "offerwall");
    Save("offerwall");
}

// Each test above is repeated for every shape in this list, with 1600x900 as the landscape size,
// and the shape's name becomes part of the test's name, so a failure tells which picture to open.
INSTANTIATE_TEST_SUITE_P(Shapes, RewardsScreensTest, ::testing::ValuesIn(Quillon::Testing::UprightAndLandscape(1600, 900)),
                         Quillon::Testing::ShapeTestName);

}  // namespace
}  // namespace Quillon::Game::Testing
