#pragma once
// A headless client world for the game-server client and the player manager, with the servers
// it talks to:
//   InProcessGameServer  the real quillon-server library on a free port of 127.0.0.1, with its own
//                        database folder and a manual clock; stopped and removed afterwards
//   ScriptedGameServer   a cpp-httplib server that answers each path as the test scripted it
//                        (what the real server never says: HTTP 500, empty bodies, odd statuses),
//                        records every request, and can hold answers back until released
//   ClientTest           the fixture: fake clock, the messages window, the main preloader and the
//                        web request loader in the scene, the game manager with its settings, the
//                        interface texts, an in-memory settings store, a fixed device id, the HTTP
//                        client pumped by Pump(), and the log lines and crash reports captured
// Requests never leave 127.0.0.1.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/advertising_id_provider.h"
#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "core/assets.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "network/client_result.h"
#include "network/game_server_status.h"
#include "platform/button_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/net/http_client.h"
#include "platform/scene.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "server/game_server.h"
#include "server/server_clock.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {
// Readable values in test failures.
inline void PrintTo(ClientResult value, std::ostream* os) { *os << ToString(value); }
inline void PrintTo(GameServerStatus value, std::ostream* os) { *os << ToString(value); }
}  // namespace Quillon::Game

namespace Quillon::Game::Testing {

inline std::filesystem::path SourceDir() { return std::filesystem::path(QUILLON_SOURCE_DIR); }

// Assets from several folders, the first that has one wins: the tests' built-in resources are the
// project's resources/ (layouts, icons) and content/ (the interface texts).
using LayeredAssetProvider = Core::LayeredAssetProvider;

// ---------------------------------------------------------------- the real server

class InProcessGameServer {
public:
    // 2025-03-01T10:00:00Z.
    static constexpr std::int64_t kStartTime = 1740823200;

    // `adsSimulate`: the simulated ad network is served too (any application key).
    explicit InProcessGameServer(bool dev = false, std::optional<std::string> catalogText = std::nullopt,
                                 bool adsSimulate = false) {
        static std::atomic<int> serial{0};
        _temp = std::filesystem::temp_directory_path() /
                ("quillon-client-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)));
        std::filesystem::remove_all(_temp);
        std::filesystem::create_directories(_temp);
        std::filesystem::path content = SourceDir() / "tests/data/server_content";
        if (catalogText) {
            // The shared content with another catalogue.
            const std::filesystem::path copy = _temp / "content";
            std::filesystem::copy(content, copy, std::filesystem::copy_options::recursive);
            std::ofstream(copy / "server_catalog.json", std::ios::trunc) << *catalogText;
            content = copy;
        }
        clock = std::make_shared<Server::ManualServerClock>(kStartTime);
        Server::GameServerOptions options;
        options.Host = "127.0.0.1";
        options.Port = 0;
        options.DataDir = (_temp / "data").string();
        options.ContentDir = content.string();
        options.Dev = dev;
        options.AdsSimulate = adsSimulate;
        options.Threads = 8;
        options.LogRequests = false;
        options.Log = [](std::string_view) {};
        std::string error;
        _server = Server::GameServer::Create(options, clock, &error);
        if (!_server) throw std::runtime_error("cannot create the game server: " + error);
        if (!_server->Start(&error)) throw std::runtime_error("cannot start the game server: " + error);
    }
    ~InProcessGameServer() {
        if (_server) _server->Stop();
        _server.reset();
        std::error_code ec;
        std::filesystem::remove_all(_temp, ec);
    }
    InProcessGameServer(const InProcessGameServer&) = delete;
    InProcessGameServer& operator=(const InProcessGameServer&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_server->Port()); }
    Server::GameServer& Get() { return *_server; }

    std::shared_ptr<Server::ManualServerClock> clock;

private:
    std::filesystem::path _temp;
    std::unique_ptr<Server::GameServer> _server;
};

// ---------------------------------------------------------------- the scripted server

class ScriptedGameServer {
public:
    struct Answer {
        int http = 200;
        std::string body;
    };
    struct Received {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;  // cpp-httplib keeps them sorted by name, not in wire order
        std::string Header(const std::string& name) const {
            const auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
        bool HasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    };

    ScriptedGameServer() {
        _server.set_tcp_nodelay(true);
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            Answer answer;
            {
                std::unique_lock lock(_mutex);
                _requests.push_back(Received{req.method, req.path, req.body, req.headers});
                _holding.wait(lock, [&] { return _stopping || _held.count(req.path) == 0; });
                const auto it = _answers.find(req.path);
                answer = it != _answers.end() ? it->second : Answer{404, ""};
            }
            res.status = answer.http;
            res.set_content(answer.body, "application/json");
        };
        _server.Get(".*", handler);
        _server.Post(".*", handler);
        _port = _server.bind_to_any_port("127.0.0.1");
        if (_port <= 0) throw std::runtime_error("no free port on 127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() before the loop runs would leave it running for ever: wait until it is up.
        while (!_server.is_running()) std::this_thread::yield();
    }
    ~ScriptedGameServer() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _holding.notify_all();
        _server.stop();
        _thread.join();
    }
    ScriptedGameServer(const ScriptedGameServer&) = delete;
    ScriptedGameServer& operator=(const ScriptedGameServer&) = delete;

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // How "/api/..." is answered from now on (unscripted paths: HTTP 404, empty body).
    void Script(const std::string& path, Answer answer) {
        std::lock_guard lock(_mutex);
        _answers[path] = std::move(answer);
    }
    // An answer with status Ok and this result entity.
    void ScriptOk(const std::string& path, const Core::JsonNode& entity) {
        Core::JsonNode body = Core::JsonNode::Object();
        body.Set("status", 1);
        body.Set("result_entity", entity);
        Script(path, Answer{200, body.ToString()});
    }
    void ScriptResult(const std::string& path, int result) {
        Core::JsonNode entity = Core::JsonNode::Object();
        entity.Set("result", result);
        ScriptOk(path, entity);
    }
    void ScriptStatus(const std::string& path, int status) {
        Script(path, Answer{200, "{\"status\": " + std::to_string(status) + "}"});
    }

    // Requests to `path` wait until Release(path).
    void Hold(const std::string& path) {
        std::lock_guard lock(_mutex);
        _held.insert(path);
    }
    void Release(const std::string& path) {
        {
            std::lock_guard lock(_mutex);
            _held.erase(path);
        }
        _holding.notify_all();
    }

    std::vector<Received> Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::size_t RequestCount() {
        std::lock_guard lock(_mutex);
        return _requests.size();
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _holding;
    bool _stopping = false;
    std::map<std::string, Answer> _answers;
    std::set<std::string> _held;
    std::vector<Received> _requests;
};

// ---------------------------------------------------------------- the client world

struct LogLine {
    Core::LogLevel level;
    std::string text;
};

class ClientTest : public ::testing::Test {
protected:
    static constexpr const char* kGameId = "quillon";
    static constexpr const char* kDeviceId = "device-under-test";
    static constexpr const char* kMessagePanel = "messages_window/info_message/inner/panel/";

    ClientTest() : world(1080, 1920, SourceDir() / "resources") {}

    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        // The server's worker threads share the logger with the client: lines are kept under a lock.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            std::lock_guard lock(_logMutex);
            _logs.push_back(LogLine{level, std::string(line)});
        });
        Core::CrashReporter::SetObserver([this](std::string_view kind, std::string_view text) {
            reports.push_back(std::string(kind) + ": " + std::string(text));
        });
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<LayeredAssetProvider>(
            std::vector<std::shared_ptr<Core::IAssetProvider>>{
                std::make_shared<Core::FolderAssetProvider>((SourceDir() / "resources").string()),
                std::make_shared<Core::FolderAssetProvider>((SourceDir() / "content").string())}));
        Core::LanguageHelper::SetCurrentLanguage("en");
        settings = std::make_shared<Platform::MemorySettingsStore>();
        PlatformServices::SetSettings(settings);
        PlatformServices::SetHttp(std::make_shared<Platform::HttpClient>());
        DeviceIdHelper::SetDeviceIdSource([] { return std::string(kDeviceId); });

        Platform::Scene& scene = Platform::Scene::Current();
        manager = scene.Create<GameManager>("GameManager");
        ASSERT_NE(manager, nullptr);
        GameConfiguration configuration;
        configuration.GameId = kGameId;
        manager->SetGameConfiguration(configuration);
        manager->SetRetryAuthAction([this] { ++retryAuthCount; });
        // Bottom to top: an error message must stay answerable over the preloader and the loader.
        preloader = scene.Create<PreloaderWindow>("MainPreloader", AddScreen("preloader_window"), world.GetScheduler());
        loader = scene.Create<WebRequestLoader>("WebRequestLoader", AddScreen("web_request_loader"), world.GetScheduler());
        messages = scene.Create<MessagesWindow>("MessagesWindow", AddScreen("messages_window"), world.GetScheduler());
        LibraryUILocalization::Instance().Initialize();
        world.Frame(0.0);
        ClearLogs();
    }

    void TearDown() override {
        Platform::TearDownAllSingletons();
        PlatformServices::Reset();
        DeviceIdHelper::Reset();
        AdvertisingIdProvider::Set(nullptr);
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::CrashReporter::SetObserver({});
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
        Core::LanguageHelper::Reset();
    }

    // Points the game manager's settings at a server.
    void UseServer(const std::string& baseUrl) {
        GameConfiguration configuration = manager->GetGameConfiguration();
        configuration.LiveServerUrl = baseUrl;
        manager->SetGameConfiguration(configuration);
    }

    // Runs frames, moving the HTTP client on, until `done` holds or nothing is left in flight and
    // `done` still does not hold (then false). Bounded: a lost answer fails the test, never hangs it.
    bool Pump(const std::function<bool()>& done) {
        for (int round = 0; round < 2000; ++round) {
            if (done()) return true;
            Platform::HttpClient& http = PlatformServices::Http();
            if (http.PendingCount() == 0) {
                world.Frame(0.0);
                if (done()) return true;
                if (http.PendingCount() == 0) return false;
            }
            http.WaitForActivity(20);
            PlatformServices::PollHttp();
            world.Frame(0.0);
        }
        return done();
    }
    // Until every request in flight has been answered.
    void Drain() {
        Pump([] { return PlatformServices::Http().PendingCount() == 0; });
    }

    Platform::View& AddScreen(std::string_view name) {
        auto result = Platform::LoadScreen(SourceDir() / "resources", name);
        if (!result.Ok()) {
            ADD_FAILURE() << result.error;
            return *world.Tree().Root().AddChild(std::make_unique<Platform::View>("failed_layout"));
        }
        return *world.Tree().Root().AddChild(std::move(result.root));
    }

    // ---- the message box as the player sees it
    bool MessageOpen() {
        const auto* inner = world.Tree().Find("messages_window/info_message/inner");
        return messages->IsEnabled() && inner != nullptr && inner->IsShownInHierarchy();
    }
    std::string MessageText(std::string_view view) {
        const auto* text = world.Tree().FindAs<Platform::TextView>(std::string(kMessagePanel) + std::string(view));
        return text != nullptr ? text->Text() : "<missing>";
    }
    void PressMessageButton() {
        ASSERT_TRUE(world.TapView(std::string(kMessagePanel) + "button"));
    }

    // ---- captured output
    std::vector<LogLine> Logs() const {
        std::lock_guard lock(_logMutex);
        return _logs;
    }
    void ClearLogs() {
        std::lock_guard lock(_logMutex);
        _logs.clear();
    }
    std::vector<std::string> LinesAt(Core::LogLevel level) const {
        std::vector<std::string> lines;
        for (const LogLine& line : Logs())
            if (line.level == level) lines.push_back(line.text);
        return lines;
    }
    bool Logged(std::string_view text) const {
        for (const LogLine& line : Logs())
            if (line.text == text) return true;
        return false;
    }
    bool LoggedContaining(std::string_view part) const {
        for (const LogLine& line : Logs())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    Platform::HeadlessPlatform world;
    std::shared_ptr<Platform::MemorySettingsStore> settings;
    GameManager* manager = nullptr;
    MessagesWindow* messages = nullptr;
    PreloaderWindow* preloader = nullptr;
    WebRequestLoader* loader = nullptr;
    int retryAuthCount = 0;
    std::vector<std::string> reports;  // crash-reporter lines, "kind: text"

private:
    mutable std::mutex _logMutex;
    std::vector<LogLine> _logs;
};

// A JSON text as a node (test data).
inline Core::JsonNode Json(std::string_view text) { return Core::ParseJsonOrThrow(text); }

}  // namespace Quillon::Game::Testing
