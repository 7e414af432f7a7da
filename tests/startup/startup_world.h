#pragma once
// A headless game client over the real start-up, with the servers it talks to:
//   PackedDemo     the demo content packed once by the real packer
//   DemoServers    the content server and the game server: the real quillon-server library on
//                  127.0.0.1 (one process for both, or two when a test must stop one), each on a
//                  port it keeps across stops, so that a server "coming back" is reached at the
//                  same address; every request it answers is counted
//   Client         one run of the game on a data folder (stored settings in SQLite there, the
//                  folder's own device id): GameStartup on a headless view tree, frames pumped
//                  with the HTTP client until a condition holds
// Requests never leave 127.0.0.1. Game time moves 0.02 s a frame; waiting for the network takes
// frames of no game time.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accounts/authorization_manager.h"
#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "app/interface_language.h"
#include "app/platform_services.h"
#include "bundles/bundles_list_manager.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "network/game_server_data_provider.h"
#include "pack/packer.h"
#include "platform/headless/headless_platform.h"
#include "platform/input_field_view.h"
#include "platform/net/http_client.h"
#include "platform/scene.h"
#include "platform/services/device_id.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/temp_folder.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "player/player_manager.h"
#include "server/game_server.h"
#include "services/analytics_helper.h"
#include "services/game_analytics_service.h"
#include "services/remote_config.h"
#include "services/social_sdk_manager.h"
#include "startup/game_startup.h"
#include "startup/loading_controller.h"
#include "ui/accounts/delete_account_popup.h"
#include "ui/accounts/login_window.h"
#include "ui/accounts/sign_in_view.h"
#include "ui/accounts/social_used_message.h"
#include "ui/accounts/user_consent_message.h"
#include "ui/windows/messages_window.h"

namespace Quillon::Game::Testing {

namespace fs = std::filesystem;

inline fs::path SourceDir() { return fs::path(QUILLON_SOURCE_DIR); }

// ---------------------------------------------------------------- the servers

class ServerUnderTest {
public:
    ServerUnderTest(fs::path content, fs::path data) : _content(std::move(content)), _data(std::move(data)) {}
    ~ServerUnderTest() { Stop(); }

    bool Start(std::string* error) {
        Server::GameServerOptions options;
        options.Host = "127.0.0.1";
        options.Port = _port;  // 0 the first time: a free port, kept afterwards
        options.DataDir = _data.string();
        options.ContentDir = _content.string();
        options.Threads = 4;
        options.LogRequests = true;
        options.Log = [this](std::string_view line) {
            if (line.starts_with("GET ") || line.starts_with("POST ")) ++requests;
        };
        _server = Server::GameServer::Create(options, nullptr, error);
        if (!_server || !_server->Start(error)) return false;
        _port = _server->Port();
        return true;
    }
    void Stop() {
        if (_server) _server->Stop();
        _server.reset();
    }
    bool Running() const { return _server != nullptr; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    const fs::path& Content() const { return _content; }

    std::atomic<int> requests{0};

private:
    fs::path _content;
    fs::path _data;
    int _port = 0;
    std::unique_ptr<Server::GameServer> _server;
};

// The demo content packed once for the whole program.
inline const fs::path& PackedDemo() {
    static Platform::Testing::TempFolder folder("quillon-startup-pack");
    static const fs::path packed = [] {
        Pack::PackOptions pack;
        pack.source = SourceDir() / "content";
        pack.output = folder.Path() / "packed";
        const Pack::PackReport report = Pack::Pack(pack);
        if (!report.ok) throw std::runtime_error("the demo does not pack: " + report.FailureText());
        return pack.output;
    }();
    return packed;
}

// ---------------------------------------------------------------- what follows start-up

// Stands for the library screens: opening them stores "launch_date" on the first display, as the
// library does, which is what lets a guest sign in silently on the next run.
class RecordingStore final : public IStoreOpener {
public:
    void ShowStore() override {
        if (!PlatformServices::Settings().HasKey("launch_date")) PlatformServices::Settings().SetString("launch_date", "2027-01-01");
        ++shown;
        firstLaunchAtShow = GameManager::Instance() != nullptr && GameManager::Instance()->IsFirstLaunch();
    }
    void CloseAllWindows() override { ++closed; }
    int shown = 0;
    int closed = 0;
    bool firstLaunchAtShow = false;
};

class RecordingAds final : public IAdsStarter {
public:
    void Init() override { ++inits; }
    int inits = 0;
};

// Stands for the rewards' popup: holds what it was asked to show until the test collects it.
class RecordingLinkReward final : public ILinkRewardPopup {
public:
    void Show(const std::string& shownTitle, const std::string&, int shownAmount, std::function<void()> collect) override {
        title = shownTitle;
        amount = shownAmount;
        _collect = std::move(collect);
        ++shown;
    }
    bool IsOpen() const { return static_cast<bool>(_collect); }
    void Collect() {
        auto collect = std::move(_collect);
        _collect = nullptr;
        if (collect) collect();
    }
    std::string title;
    int amount = 0;
    int shown = 0;

private:
    std::function<void()> _collect;
};

// ---------------------------------------------------------------- one run of the game

struct ClientOptions {
    std::optional<std::string> language = {};
    std::vector<std::string> identities = {};    // "facebook:ID:EMAIL"
    std::optional<std::string> gameServer = {};  // default: the content server
};

class Client {
public:
    Client(const fs::path& dataFolder, const std::string& contentUrl, ClientOptions options = {})
        : world(1080, 1920, SourceDir() / "resources") {
        fs::create_directories(dataFolder);
        Core::GameLogger::EnabledLogs = true;
        Core::GameLogger::SetSink([this](Core::LogLevel, std::string_view line) {
            std::lock_guard lock(_logMutex);
            logs.emplace_back(line);
        });
        Core::ObjectLoader::SetBuiltInResources(
            std::make_shared<Core::FolderAssetProvider>((SourceDir() / "resources").string()));
        std::string error;
        settings = std::shared_ptr<Platform::ISettingsStore>(
            Platform::SqliteSettingsStore::Open(dataFolder / "settings.sqlite", &error).release());
        if (!settings) throw std::runtime_error(error);
        http = std::make_shared<Platform::HttpClient>();
        PlatformServices::SetSettings(settings);
        PlatformServices::SetHttp(http);
        auto source = std::make_shared<Platform::DeviceIdSource>(dataFolder, std::vector<fs::path>{});
        DeviceIdHelper::SetDeviceIdSource([source] { return source->GetDeviceId(); });
        InstallInterfaceLanguage(nullptr);

        GameStartupOptions startup;
        startup.resources = SourceDir() / "resources";
        startup.dataFolder = dataFolder;
        startup.configuration.GameId = "quillon";
        startup.configuration.LiveServerUrl = options.gameServer.value_or(contentUrl);
        startup.configuration.LiveCdnBundlesUrl = contentUrl;
        startup.configuration.PrivacyUrl = "https://quillon.example/privacy";
        startup.configuration.TermsOfServiceUrl = "https://quillon.example/terms";
        startup.configuration.ReturnFromPause = 60;
        startup.configuration.GameAnalyticsCredentials = {{"desktop", "test-key"}};
        startup.settings = settings;
        startup.http = http;
        startup.scheduler = &world.GetScheduler();
        startup.clock = &world.Clock();
        startup.applicationEvents = &world.Loop().Events();
        startup.root = &world.Tree().Root();
        startup.language = options.language;
        for (const std::string& text : options.identities) {
            auto identity = ParseIdentityArgument(text, &error);
            if (!identity) throw std::runtime_error(error);
            startup.identities.push_back(*identity);
        }
        startup.store = &store;
        startup.ads = &ads;
        startup.rewardPopup = &linkReward;
        game = GameStartup::Create(std::move(startup), &error);
        if (!game) throw std::runtime_error("the start-up cannot be built: " + error);
    }

    ~Client() {
        game.reset();
        Platform::TearDownAllSingletons();
        BooksBundlesSystem::BundlesListManager::Configure({});
        PlatformServices::Reset();
        http.reset();
        DeviceIdHelper::Reset();
        Core::LanguageHelper::Reset();
        AnalyticsHelper::Reset();
        RemoteConfigReader::Reset();
        EngineAnalyticsSwitch::Reset();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }

    // Frames (0.02 s of game time each, the HTTP client moved on between them) until `done`
    // holds; false after `maxFrames`. `each` runs after every frame.
    bool Pump(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) return true;
            if (http->PendingCount() > 0) http->WaitForActivity(10);
            http->Poll();
            world.Frame(0.02);
            ++frames;
            if (LoginShown()) loginEverShown = true;
            if (ConsentOpen()) consentEverShown = true;
        }
        return done();
    }
    // Game time passing with nothing awaited (animations).
    void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.02) {
            http->Poll();
            world.Frame(0.02);
        }
    }

    LoadingController& Controller() { return game->Controller(); }
    bool AtLibrary() { return store.shown > 0 && Controller().CurrentStep() == LoadingController::Step::Done; }
    bool ConsentOpen() { return game->Consent().IsOpen() && game->Messages().IsEnabled(); }
    bool LoginShown() { return game->Login().IsEnabled() && game->Login().HasSignInAction(); }
    bool MessageOpen() {
        return game->Messages().InfoMessage() != nullptr && game->Messages().InfoMessage()->IsOpen() &&
               game->Messages().IsEnabled();
    }
    std::string MessageTitle() {
        auto* title = world.Tree().FindAs<Platform::TextView>("messages_window/info_message/inner/panel/title");
        return title != nullptr ? title->Text() : "";
    }
    void PressMessageButton() {
        ASSERT_TRUE(world.TapView("messages_window/info_message/inner/panel/button"));
    }
    void Tap(std::string_view path) { ASSERT_TRUE(world.TapView(path)) << "no view " << path; }
    void AcceptConsent() {
        ASSERT_TRUE(Pump([&] { return ConsentOpen(); })) << "the consent message never opened";
        // The message box of a failed check may lie over the consent message; close it first.
        if (MessageOpen()) PressMessageButton();
        Tap("messages_window/user_consent_message/user_consent_message/inner/panel/consent_box");
        Tap("messages_window/user_consent_message/user_consent_message/inner/panel/send");
    }
    // From launch through the consent and the login window's guest button to the library.
    void FirstLaunchAsGuest() {
        AcceptConsent();
        ASSERT_TRUE(Pump([&] { return LoginShown(); })) << "the login window never opened";
        Tap("login_window/start_view/guest");
        ASSERT_TRUE(Pump([&] { return AtLibrary(); })) << "the library never opened";
    }
    std::string UserId() {
        const Core::PlayerEntity* player = PlayerManager::Instance().Player();
        return player != nullptr ? player->UserId : "";
    }
    // What the client stands at, for failure messages: the step, the windows shown, the last log lines.
    std::string State() {
        std::string text = std::string("step ") + LoadingController::StepName(Controller().CurrentStep()) + "; shown:";
        const Platform::View& root = world.Tree().Root();
        for (std::size_t i = 0; i < root.ChildCount(); ++i)
            if (root.ChildAt(i)->IsVisible()) text += " " + root.ChildAt(i)->Name();
        std::lock_guard lock(_logMutex);
        const std::size_t from = logs.size() > 30 ? logs.size() - 30 : 0;
        for (std::size_t i = from; i < logs.size(); ++i) text += "\n  " + logs[i];
        return text;
    }
    bool Logged(std::string_view part) {
        std::lock_guard lock(_logMutex);
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    Platform::HeadlessPlatform world;
    std::shared_ptr<Platform::ISettingsStore> settings;
    std::shared_ptr<Platform::HttpClient> http;
    RecordingStore store;
    RecordingAds ads;
    RecordingLinkReward linkReward;
    std::unique_ptr<GameStartup> game;
    int frames = 0;
    bool loginEverShown = false;
    bool consentEverShown = false;
    std::vector<std::string> logs;

private:
    std::mutex _logMutex;
};

}  // namespace Quillon::Game::Testing
