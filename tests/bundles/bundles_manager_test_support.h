#pragma once
// Shared by the BundlesListManager tests: a content server the test starts on 127.0.0.1 (a free
// port) serving what the test publishes and logging every request, a headless world with the
// fake clock whose frames also poll the real HTTP client, the manager configured on a temporary
// data folder (settings in SQLite there, so a "restart" — a new manager on the same folder — sees
// what the last one stored), and recorders for the analytics events, crash-reporter lines and log
// lines.
//
// Frames that wait for the network take no game time (the fake clock stands still while real
// bytes cross the loopback), so the game time a test sees is only what it steps on purpose.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bundles/bundles_list_manager.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/localization_manager.h"
#include "core/object_loader.h"
#include "platform/bundles/bundle_hash.h"
#include "platform/bundles/bundle_test_support.h"
#include "platform/headless/headless_platform.h"
#include "platform/net/http_client.h"
#include "platform/net/local_http_server.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/singleton_registry.h"
#include "services/analytics_helper.h"

namespace Quillon::BooksBundlesSystem::Testing {

namespace fs = std::filesystem;

// ---- what the content server serves

struct ServedFile {
    int status = 200;
    std::string body;
};

class ContentServer {
public:
    ContentServer() {
        _server.Server().Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(_mutex);
            _requests.push_back(request.path);
            auto it = _files.find(request.path);
            if (it == _files.end()) {
                response.status = 404;
                response.set_content("not found", "text/plain");
                return;
            }
            response.status = it->second.status;
            response.set_content(it->second.body, "application/octet-stream");
        });
        _server.Start();
    }

    std::string BaseUrl() const { return _server.Url(""); }
    void Put(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(_mutex);
        _files[path] = ServedFile{status, std::move(body)};
    }
    void Remove(const std::string& path) {
        std::lock_guard lock(_mutex);
        _files.erase(path);
    }
    std::vector<std::string> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    void ClearRequests() {
        std::lock_guard lock(_mutex);
        _requests.clear();
    }
    // Requests for bundle files (everything under /android/ but the bundle list).
    std::vector<std::string> BundleRequests() const {
        std::vector<std::string> bundles;
        for (const std::string& path : Requests())
            if (path.rfind("/android/", 0) == 0 && path != "/android/bundles_list.json") bundles.push_back(path.substr(9));
        return bundles;
    }

private:
    Platform::Testing::LocalHttpServer _server;
    mutable std::mutex _mutex;
    std::map<std::string, ServedFile> _files;
    std::vector<std::string> _requests;
};

// ---- a catalogue the test publishes

struct TestBundle {
    std::string name;
    std::string bytes;
    std::string hash;
};

// A bundle holding one text asset.
inline TestBundle MakeTextBundle(const std::string& name, const std::string& text) {
    TestBundle bundle{name, Platform::Testing::MakeZip({{"asset.json", text}}), {}};
    bundle.hash = Platform::BundleHash::Md5Of(bundle.bytes).ToString();
    return bundle;
}

struct TestCatalogue {
    struct Chapter {
        std::string id;
        std::vector<std::string> bundles;
    };
    std::vector<std::pair<std::string, std::vector<Chapter>>> books;
    std::vector<std::string> localization;
    std::vector<std::string> photos;
    std::string storiesList = "stories_list";
    std::vector<std::string> booksIcons;
    std::string config = "config";
    std::map<std::string, TestBundle> bundles;  // every bundle any list names

    // Every name gets a text bundle whose text names it, unless the test put one in before.
    TestBundle& BundleOf(const std::string& name) {
        auto it = bundles.find(name);
        if (it == bundles.end()) it = bundles.emplace(name, MakeTextBundle(name, "{\"name\": \"" + name + "\"}")).first;
        return it->second;
    }

    std::string ListText() {
        Core::JsonNode list = Core::JsonNode::Object();
        auto entry = [this](const std::string& name) {
            Core::JsonNode node = Core::JsonNode::Object();
            node.Set("bundle", Core::JsonNode(std::string_view(name)));
            node.Set("hash", Core::JsonNode(std::string_view(BundleOf(name).hash)));
            return node;
        };
        auto entries = [&](const std::vector<std::string>& names) {
            Core::JsonNode array = Core::JsonNode::Array();
            for (const std::string& name : names) array.Push(entry(name));
            return array;
        };
        Core::JsonNode books = Core::JsonNode::Object();
        for (const auto& [bookId, chapters] : this->books) {
            Core::JsonNode chapterArray = Core::JsonNode::Array();
            for (const Chapter& chapter : chapters) {
                Core::JsonNode node = Core::JsonNode::Object();
                node.Set("chapter_id", Core::JsonNode(std::string_view(chapter.id)));
                node.Set("bundles", entries(chapter.bundles));
                chapterArray.Push(std::move(node));
            }
            Core::JsonNode book = Core::JsonNode::Object();
            book.Set("chapters", std::move(chapterArray));
            books.Set(bookId, std::move(book));
        }
        list.Set("books", std::move(books));
        list.Set("localization", entries(localization));
        list.Set("photos", entries(photos));
        if (!storiesList.empty()) list.Set("stories_list", entry(storiesList));
        list.Set("books_icons", entries(booksIcons));
        if (!config.empty()) list.Set("config", entry(config));
        return list.ToString(2);
    }
};

// The catalogue most tests use: one book of two chapters sharing the book's own bundles.
inline TestCatalogue DemoCatalogue() {
    TestCatalogue catalogue;
    const std::vector<std::string> shared = {"stories/demo/book_config", "stories/demo/localization_en",
                                             "stories/demo/localization_ru"};
    auto chapter = [&](const std::string& id) {
        std::vector<std::string> bundles = shared;
        bundles.push_back("stories/demo/" + id + "/scenario");
        bundles.push_back("stories/demo/" + id + "/config");
        return TestCatalogue::Chapter{id, bundles};
    };
    catalogue.books = {{"demo", {chapter("chapter_1"), chapter("chapter_2")}}};
    catalogue.localization = {"localization/library_localization_en", "localization/library_localization_ru",
                              "localization/ui_localization_en", "localization/ui_localization_ru"};
    catalogue.photos = {"demo/photos/demo_photo_a", "demo/photos/demo_photo_b", "demo/photos/demo_photo_c"};
    catalogue.booksIcons = {"icons/demo/icon", "icons/demo/banner"};
    return catalogue;
}

// ---- recorders

class RecordingGameAnalytics final : public Game::IGameAnalyticsService {
public:
    struct Event {
        std::string name;
        Game::AnalyticsParameters parameters;
    };
    std::vector<Event> events;
    void SendCustomEvent(std::string_view name, const Game::AnalyticsParameters& parameters) override {
        events.push_back({std::string(name), parameters});
    }
    void SendCustomEvent(std::string_view name) override { events.push_back({std::string(name), {}}); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Event& event : events) names.push_back(event.name);
        return names;
    }
    const Event* Find(std::string_view name) const {
        for (const Event& event : events)
            if (event.name == name) return &event;
        return nullptr;
    }
};

class NullAppAnalytics final : public Game::IAppAnalyticsService {
public:
    void LogEvent(std::string_view, const Game::AnalyticsParameters&) override {}
    void LogEvent(std::string_view) override {}
};

// What one request heard, in order: "progress 0.333", "success", "failure LoadBundles_...".
struct RequestOutcome {
    std::vector<std::string> calls;
    std::vector<float> progress;
    int successes = 0;
    std::vector<BundlesError> failures;
    bool Done() const { return successes > 0 || !failures.empty(); }
};

// ---- the fixture

class BundlesManagerTest : public ::testing::Test {
protected:
    BundlesManagerTest() : world(1080, 1920) {}

    void SetUp() override {
        Platform::TearDownAllSingletons();
        Core::GameLogger::EnabledLogs = true;
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            (level == Core::LogLevel::Info ? infoLines : warningLines).emplace_back(line);
        });
        Core::CrashReporter::SetLogFile("");
        Core::CrashReporter::SetObserver([this](std::string_view kind, std::string_view text) {
            crashLines.push_back(std::string(kind) + ": " + std::string(text));
        });
        Game::AnalyticsHelper::Reset();
        Game::AnalyticsHelper::SetServices(analytics, std::make_shared<NullAppAnalytics>());
        Game::AnalyticsHelper::SetBundlesUrl(server.BaseUrl());
        Game::AnalyticsHelper::SetNetworkReachabilitySource(
            [] { return Game::NetworkReachability::ReachableViaLocalAreaNetwork; });
        Game::AnalyticsHelper::IsEnabled = true;
        http = std::make_shared<Platform::HttpClient>();
        world.Loop().AddPoller([client = http] { client->Poll(); });
        OpenSettings();
        ConfigureManager();
    }

    void TearDown() override {
        Platform::TearDownAllSingletons();
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::LocalizationManager::SetBundleLookup(nullptr);
        Game::AnalyticsHelper::Reset();
        Core::CrashReporter::SetObserver({});
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
        BundlesListManager::Configure({});
    }

    void OpenSettings() {
        std::string error;
        settings = std::shared_ptr<Platform::ISettingsStore>(
            Platform::SqliteSettingsStore::Open(data.Path() / "settings.sqlite", &error).release());
        ASSERT_TRUE(settings) << error;
    }

    void ConfigureManager(std::string baseUrl = {}) {
        BundlesListManagerContext context;
        context.bundlesBaseUrl = baseUrl.empty() ? server.BaseUrl() : baseUrl;
        context.dataFolder = data.Path();
        context.settings = settings;
        context.http = http;
        context.scheduler = &world.GetScheduler();
        context.clock = &world.Clock();
        context.applicationEvents = &world.Loop().Events();
        BundlesListManager::Configure(std::move(context));
    }

    BundlesListManager& Manager() { return BundlesListManager::Instance(); }

    // The client restarts: every singleton goes, the settings are opened again from the file,
    // and a new manager is made on the same data folder.
    BundlesListManager& Restart() {
        Platform::TearDownAllSingletons();
        settings.reset();
        OpenSettings();
        ConfigureManager();
        return Manager();
    }

    void Publish(TestCatalogue& catalogue, int version) {
        server.Put("/info_version.json",
                   "{\"current_version_android\": " + std::to_string(version) + ", \"subfolder\": \"v" +
                       std::to_string(version) + "\"}");
        server.Put("/android/bundles_list.json", catalogue.ListText());
        for (auto& [name, bundle] : catalogue.bundles) server.Put("/android/" + name, bundle.bytes);
    }

    // Callbacks that record into `outcome`.
    BundlesListManager::BundlesLoaded OnSuccess(RequestOutcome& outcome) {
        return [&outcome] {
            ++outcome.successes;
            outcome.calls.push_back("success");
        };
    }
    BundlesListManager::BundlesLoadingError OnFailure(RequestOutcome& outcome) {
        return [&outcome](BundlesError error) {
            outcome.failures.push_back(error);
            outcome.calls.push_back("failure " + std::string(BundlesErrorName(error)));
        };
    }
    BundlesListManager::UpdateLoading OnProgress(RequestOutcome& outcome) {
        return [&outcome](float value) {
            outcome.progress.push_back(value);
            std::ostringstream text;
            text << "progress " << value;
            outcome.calls.push_back(text.str());
        };
    }

    void RequestChapter(RequestOutcome& outcome, const std::string& book = "demo",
                        const std::string& chapter = "chapter_1") {
        Manager().BundlesRequest(book, chapter, OnSuccess(outcome), OnFailure(outcome), OnProgress(outcome));
    }

    // Frames of no game time until `done` holds (the network is real, the clock stands still).
    template <class Predicate>
    void RunUntil(Predicate done, const char* what = "the condition") {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting for " << what;
            http->WaitForActivity(5);
            world.Frame(0.0);
        }
    }
    // Runs until `done` holds: frames of no game time while the network works, and frames of
    // 0.05 s while the manager waits on game time alone (between bundles, after the batch).
    template <class Predicate>
    void RunWithTime(Predicate done, const char* what = "the condition") {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting for " << what;
            http->WaitForActivity(5);
            world.Frame(Manager().HasRunningRoutines() && http->PendingCount() == 0 ? 0.05 : 0.0);
        }
    }
    // Runs a request to its end.
    void Finish(RequestOutcome& outcome) {
        RunWithTime([&] { return outcome.Done(); }, "the request to end");
    }

    std::string StoredListText() const { return Platform::Testing::ReadWholeFile(data.Path() / "bundles_list.json"); }
    bool LogHas(std::string_view line) const {
        for (const std::string& l : infoLines)
            if (l == line) return true;
        return false;
    }

    Platform::Testing::BundleTempFolder data;
    ContentServer server;
    Platform::HeadlessPlatform world;
    std::shared_ptr<Platform::HttpClient> http;
    std::shared_ptr<Platform::ISettingsStore> settings;
    std::shared_ptr<RecordingGameAnalytics> analytics = std::make_shared<RecordingGameAnalytics>();
    std::vector<std::string> infoLines;
    std::vector<std::string> warningLines;
    std::vector<std::string> crashLines;
};

}  // namespace Quillon::BooksBundlesSystem::Testing
