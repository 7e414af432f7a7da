// The game manager's own bookkeeping: the first-launch flag as stored, the refresh after a long
// pause (and none while a bundle batch downloads), the starter-book experiment, and the account
// and language operations handed to the installed flows.

#include <gtest/gtest.h>

#include "app/game_manager.h"
#include "app/platform_services.h"
#include "platform/scene.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"
#include "services/remote_config.h"

namespace Quillon::Game {
namespace {

// Drives a GameManager through its public calls and checks what it hands to the installed flows,
// here a recorder that writes each call down as a line of text. The fixture also installs an
// in-memory settings store and pause hooks that read the fixture's own fields, so a test moves the
// clock by changing `now` and turns the download state on with `loading`. Expectations then
// compare the recorded lines, the stored settings and the pause states passed to the ads hook.
class RecordingFlows final : public IGameManagerFlows {
public:
    // The callback is dropped, so a test sees that the refresh was asked for, never its
    // completion.
    void PlayerUpdateData(Callback) override { calls.push_back("PlayerUpdateData"); }
    void AddSocial(SocialType type, AuthorizationScreenType screen, Callback) override {
        calls.push_back("AddSocial " + ToString(type) + " " + ToString(screen));
    }
    void DeleteAccount() override { calls.push_back("DeleteAccount"); }
    void EraseAccount() override { calls.push_back("EraseAccount"); }
    void LoadLocalization(const std::string& language) override { calls.push_back("LoadLocalization " + language); }
    std::vector<std::string> calls;
};

class GameManagerFlowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_shared<Platform::MemorySettingsStore>();
        PlatformServices::SetSettings(settings);
        manager = Platform::Scene::Current().Create<GameManager>("GameManager");
        GameConfiguration configuration;
        // The limit in seconds that the pause tests step around: 60 is still short, 61 is long.
        configuration.ReturnFromPause = 60;
        manager->SetGameConfiguration(configuration);
        manager->SetFlows(flows);
        GameManager::PauseHooks hooks;
        // The hooks capture the fixture by pointer and read its fields when called, so a change to
        // `loading` or `now` in a test counts from the manager's next call.
        hooks.isLoadActive = [this] { return loading; };
        hooks.adsOnPause = [this](bool paused) { adsPauses.push_back(paused); };
        hooks.nowSeconds = [this] { return now; };
        hooks.hasPlayerRecord = [] { return true; };
        manager->SetPauseHooks(hooks);
    }
    void TearDown() override {
        Platform::TearDownAllSingletons();
        PlatformServices::Reset();
        RemoteConfigReader::Reset();
    }
    int Refreshes() const {
        // Matches whole lines, so a recorded call with arguments is not counted.
        return static_cast<int>(std::count(flows->calls.begin(), flows->calls.end(), "PlayerUpdateData"));
    }

    std::shared_ptr<Platform::MemorySettingsStore> settings;
    // Shared with the manager by SetFlows; the fixture keeps its own reference to read `calls`
    // afterwards.
    std::shared_ptr<RecordingFlows> flows = std::make_shared<RecordingFlows>();
    GameManager* manager = nullptr;
    bool loading = false;
    std::int64_t now = 1000;
    std::vector<bool> adsPauses;
};

TEST_F(GameManagerFlowsTest, TheFirstLaunchFlagReadsTheStoredSettingAsWritten) {
    EXPECT_FALSE(manager->IsFirstLaunch()) << "absent";
    manager->SetIsFirstLaunch(true);
    // The key is spelled this way in the store. Correcting the spelling would read another key,
    // and a flag already saved would seem absent.
    EXPECT_EQ(settings->GetInt("is_fisrt_launch"), 1);
    EXPECT_TRUE(manager->IsFirstLaunch());
    manager->SetIsFirstLaunch(false);
    // The default of -1 tells a stored 0 from a missing key, so clearing the flag has to write 0
    // rather than remove the setting.
    EXPECT_EQ(settings->GetInt("is_fisrt_launch", -1), 0);
    EXPECT_FALSE(manager->IsFirstLaunch());
}

TEST_F(GameManagerFlowsTest, ALongPauseFetchesThePlayerAgainAShortOneDoesNot) {
    manager->OnApplicationPause(true);
    now += 60;
    manager->OnApplicationPause(false);
    EXPECT_EQ(Refreshes(), 0) << "exactly the limit is not longer than it";
    manager->OnApplicationPause(true);
    // The second pause began at 1060, so the return at 1121 is 61 seconds later and passes the
    // limit.
    now += 61;
    manager->OnApplicationPause(false);
    EXPECT_EQ(Refreshes(), 1);
    // The ads hook hears of both pauses and both returns, whether or not the player was fetched
    // again.
    EXPECT_EQ(adsPauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GameManagerFlowsTest, APauseWhileBundlesDownloadTakesNoTimestampAndReachesNoAds) {
    manager->OnApplicationPause(true);  // at 1000
    loading = true;
    now += 30;
    manager->OnApplicationPause(false);
    manager->OnApplicationPause(true);  // no new timestamp while loading
    loading = false;
    now += 40;
    manager->OnApplicationPause(false);  // 70 s after the last timestamp taken
    // The return at 1070 is measured from 1000, which gives 70 and a refresh. Had the pause at
    // 1030 been stamped, 40 seconds would have given none.
    EXPECT_EQ(Refreshes(), 1);
    // Only the first pause and the last return are passed on; the pair in the middle fell while
    // `loading` was true.
    EXPECT_EQ(adsPauses, (std::vector<bool>{true, false}));
}

TEST_F(GameManagerFlowsTest, TheStarterBookComesFromTheRemoteConfigAndTheOperationsReachTheFlows) {
    RemoteConfigReader::SetDefaults(RemoteConfigManager::DefaultValues());
    RemoteConfigReader::Activate({{"ab_new_starter_book", "nightbus"}});
    manager->ApplyABCohort(false);
    EXPECT_EQ(manager->StarterBook(), "nightbus");

    manager->AddSocial(SocialType::google, AuthorizationScreenType::login_popup);
    manager->DeleteAccount();
    manager->LoadLocalization("ru");
    // The whole list is compared, so the order counts and an extra call, such as a refresh caused
    // by ApplyABCohort, would fail here.
    EXPECT_EQ(flows->calls, (std::vector<std::string>{"AddSocial google login_popup", "DeleteAccount", "LoadLocalization ru"}));
}

}  // namespace
}  // namespace Quillon::Game
