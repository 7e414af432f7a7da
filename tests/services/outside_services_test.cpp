// The outside services started at start-up: remote-config values read before and after a fetch,
// the social SDK's deferred deep link, and the engine's performance reporting switch.

#include <gtest/gtest.h>

#include "platform/scheduler.h"
#include "platform/services/memory_settings_store.h"
#include "services/game_analytics_service.h"
#include "services/remote_config.h"
#include "services/social_sdk_manager.h"

namespace Quillon::Game {
namespace {

// The reader is static, so the test resets it at both ends. Values are kept as texts and converted
// when they are read, which is why one fetched set can serve the int, float, bool and string
// getters.
TEST(RemoteConfigReaderTest, DefaultsUntilFetchedThenNumbersAsTheyParse) {
    RemoteConfigReader::Reset();
    RemoteConfigReader::SetDefaults(RemoteConfigManager::DefaultValues());
    EXPECT_EQ(RemoteConfigReader::GetRemoteConfigInt("ask_idfa_reminder_days"), 1);
    EXPECT_EQ(RemoteConfigReader::GetRemoteConfigString("ab_new_starter_book"), "default");
    // The fetched "x3" replaces the default of 1. Reading it as a number then gives 0 and does not
    // fall back to the default.
    RemoteConfigReader::Activate({{"ask_idfa_reminder_days", "x3"}, {"price", " 1,234.5 "}, {"empty", ""},
                                  {"exp", "-2.5e2"}, {"on", "True"}, {"bad_sep", "1,2,,3"}});
    EXPECT_EQ(RemoteConfigReader::GetRemoteConfigInt("ask_idfa_reminder_days"), 0) << "not a number";
    // Surrounding spaces and a thousands comma are accepted, so " 1,234.5 " reads as 1234.5. An
    // empty group, as in "1,2,,3", makes the whole text invalid and gives 0.
    EXPECT_DOUBLE_EQ(RemoteConfigReader::GetRemoteConfigFloat("price"), 1234.5);
    EXPECT_DOUBLE_EQ(RemoteConfigReader::GetRemoteConfigFloat("empty"), 0.0);
    EXPECT_DOUBLE_EQ(RemoteConfigReader::GetRemoteConfigFloat("exp"), -250.0);
    EXPECT_DOUBLE_EQ(RemoteConfigReader::GetRemoteConfigFloat("bad_sep"), 0.0);
    EXPECT_TRUE(RemoteConfigReader::GetRemoteConfigBool("on"));
    // An unknown key gives an empty text and no error.
    EXPECT_EQ(RemoteConfigReader::GetRemoteConfigString("no_such_key"), "");
    RemoteConfigReader::Reset();
}

// A social SDK whose deferred link and app link the test gives, counting what it was asked.
class ScriptedSdk final : public ISocialSdk {
public:
    bool IsInitialized() const override { return initialized; }
    // Sets initialized before calling done, so code run by the callback already sees a started
    // SDK. The callbacks here answer inside the call, which lets a test check the result directly
    // after Initialize.
    void Init(std::function<void()> done) override {
        ++inits;
        initialized = true;
        done();
    }
    void ActivateApp() override { ++activations; }
    void LogAppEvent(const std::string& name) override { events.push_back(name); }
    void SetAdvertiserTrackingEnabled(bool) override {}
    // Answers with an empty link unless the test has set deferred; that empty answer is what leads
    // the manager on to GetAppLink.
    void FetchDeferredAppLinkData(LinkAnswer answer) override { answer("{}", deferred); }
    void GetAppLink(LinkAnswer answer) override {
        ++appLinkRequests;
        answer("{\"url\":\"" + appLink + "\"}", appLink);
    }
    bool initialized = false;
    int inits = 0, activations = 0, appLinkRequests = 0;
    std::string deferred, appLink;
    std::vector<std::string> events;
};

// Uses two managers in turn on one settings store, as two runs of the game would. The first stores
// a link; the second gets empty answers and must still report the stored one.
TEST(SocialSdkManagerTest, TheDeferredLinkIsStoredAndAnEmptyOneAsksTheAppLinkOnce) {
    auto settings = std::make_shared<Platform::MemorySettingsStore>();
    {
        auto sdk = std::make_shared<ScriptedSdk>();
        sdk->deferred = "https://quillon.example/book/nightbus";
        SocialSdkManager manager(sdk, settings);
        // False means a resume. It comes before Initialize here and must not start the SDK on its
        // own.
        manager.OnApplicationPause(false);
        EXPECT_EQ(sdk->inits, 0) << "a resume before the first start does nothing";
        manager.Initialize();
        EXPECT_TRUE(manager.LinksChecked());
        EXPECT_EQ(manager.AdsLink(), "https://quillon.example/book/nightbus");
        // A deferred link was found, so the app link is not asked for.
        EXPECT_EQ(sdk->appLinkRequests, 0);
    }
    // A fresh SDK with both links empty, while the settings still hold the link from the first
    // run.
    auto sdk = std::make_shared<ScriptedSdk>();
    SocialSdkManager manager(sdk, settings);
    manager.Initialize();
    EXPECT_EQ(sdk->appLinkRequests, 1);
    EXPECT_TRUE(manager.LinksChecked());
    EXPECT_EQ(manager.AdsLink(), "https://quillon.example/book/nightbus") << "an empty answer keeps the stored link";
    // A pause followed by a resume, now with a started SDK.
    manager.OnApplicationPause(true);
    manager.OnApplicationPause(false);
    // The first start asks for activation before it marks the SDK initialized, so only the resume
    // activates the app.
    EXPECT_EQ(sdk->activations, 1);
    EXPECT_EQ(sdk->events, std::vector<std::string>{"fb_mobile_activate_app"});
}

// Unlike the scripted SDK, this one answers through the scheduler, so nothing arrives until frames
// are stepped.
TEST(SocialSdkManagerTest, TheDesktopSdkAnswersOnALaterFrame) {
    Platform::Scheduler scheduler;
    auto settings = std::make_shared<Platform::MemorySettingsStore>();
    SocialSdkManager manager(std::make_shared<DesktopSocialSdk>(scheduler, "", std::string("https://a.example/x")),
                             settings);
    manager.Initialize();
    // Checked before the first Step: an answer given inside Initialize would fail here.
    EXPECT_FALSE(manager.LinksChecked());
    // Stops as soon as the links are checked, or after four frames of 20 ms. The limit turns a
    // missing answer into a failed check instead of an endless loop.
    for (int frame = 0; frame < 4 && !manager.LinksChecked(); ++frame) scheduler.Step(Platform::Microseconds{20000});
    EXPECT_TRUE(manager.LinksChecked());
    EXPECT_EQ(manager.AdsLink(), "https://a.example/x");
}

TEST(EngineAnalyticsSwitchTest, FramesAreRecordedOnlyWhileReportingIsOn) {
    EngineAnalyticsSwitch::Reset();
    EngineAnalyticsSwitch::DisableEngineAnalytics();
    // Recorded while reporting is off, so it must be dropped. The later count of 2 shows that it
    // is not added afterwards either.
    EngineAnalyticsSwitch::RecordFrame(0.016);
    EXPECT_EQ(EngineAnalyticsSwitch::FramesRecorded(), 0);
    EngineAnalyticsSwitch::EnabledPerformanceReporting();
    EngineAnalyticsSwitch::RecordFrame(0.016);
    EngineAnalyticsSwitch::RecordFrame(0.020);
    EXPECT_EQ(EngineAnalyticsSwitch::FramesRecorded(), 2);
    // The counter and the switch are static, so they are put back for the tests that follow.
    EngineAnalyticsSwitch::Reset();
}

}  // namespace
}  // namespace Quillon::Game
