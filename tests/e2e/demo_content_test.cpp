// The demo content end to end: packed by the packer, served by quillon-server on 127.0.0.1, fetched
// by BundlesListManager over HTTP, and read back by the game's own readers from the bundles.

#include "bundles/bundles_list_manager.h"
#include "core/book_parser.h"
#include "core/json_processor.h"
#include "core/language_helper.h"
#include "core/localization_manager.h"
#include "core/object_loader.h"
#include "core/story_builder.h"
#include "pack/packer.h"
#include "platform/headless/fake_clock.h"
#include "platform/net/http_client.h"
#include "platform/scheduler.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/temp_folder.h"
#include "platform/singleton_registry.h"
#include "server/game_server.h"
#include "tasks/task_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using namespace Quillon;
using BooksBundlesSystem::BundlesError;
using BooksBundlesSystem::BundlesListManager;

namespace {

class DemoContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        _root = _folder.Path();
        Pack::PackOptions pack;
        pack.source = fs::path(QUILLON_SOURCE_DIR) / "content";
        pack.output = _root / "packed";
        const Pack::PackReport report = Pack::Pack(pack);
        ASSERT_TRUE(report.ok) << report.FailureText();
        ASSERT_GT(report.bundles.size(), 20u);

        Server::GameServerOptions options;
        options.Host = "127.0.0.1";
        options.Port = 0;
        options.DataDir = (_root / "server").string();
        options.ContentDir = pack.output.string();
        options.LogRequests = false;
        options.Log = [](std::string_view) {};
        std::string error;
        _server = Server::GameServer::Create(options, nullptr, &error);
        ASSERT_TRUE(_server && _server->Start(&error)) << error;
    }

    void TearDown() override {
        Platform::TearDownAllSingletons();
        Core::LanguageHelper::SetCurrentLanguage("");
        BundlesListManager::Configure({});  // the manager's configuration holds the HTTP client too
        _http.reset();  // closes its keep-alive connections, so the server stops at once
        if (_server) _server->Stop();
    }

    // A client on `data`: every singleton goes, the settings are opened again.
    BundlesListManager& StartClient(const fs::path& data) {
        Platform::TearDownAllSingletons();
        fs::create_directories(data);
        std::string error;
        _settings = std::shared_ptr<Platform::ISettingsStore>(
            Platform::SqliteSettingsStore::Open(data / "settings.sqlite", &error).release());
        if (!_settings) throw std::runtime_error(error);
        _http = std::make_shared<Platform::HttpClient>();
        _scheduler = std::make_unique<Platform::Scheduler>();
        BooksBundlesSystem::BundlesListManagerContext context;
        context.bundlesBaseUrl = _server->BaseUrl();
        context.dataFolder = data;
        context.settings = _settings;
        context.http = _http;
        context.scheduler = _scheduler.get();
        context.clock = &_clock;
        BundlesListManager::Configure(std::move(context));
        return BundlesListManager::Instance();
    }

    // Starts a request and turns frames until it answers; the failure, if any. Game time moves a
    // fixed 0.02 s a frame; the frames are bounded so a hang fails instead of running for ever.
    template <typename Start>
    std::optional<BundlesError> Run(Start start) {
        bool done = false;
        std::optional<BundlesError> failure;
        start([&] { done = true; },
              [&](BundlesError error) {
                  failure = error;
                  done = true;
              });
        for (int frame = 0; !done && frame < 20000; ++frame) {
            if (_http->PendingCount() > 0) _http->WaitForActivity(5);
            _http->Poll();
            _clock.Advance(Platform::Microseconds{20000});
            _scheduler->Step(Platform::Microseconds{20000});
        }
        EXPECT_TRUE(done) << "the request never answered";
        return failure;
    }

    Platform::Testing::TempFolder _folder{"quillon-demo-e2e"};
    fs::path _root;
    std::unique_ptr<Server::GameServer> _server;
    Platform::FakeClock _clock;
    std::shared_ptr<Platform::ISettingsStore> _settings;
    std::shared_ptr<Platform::HttpClient> _http;
    std::unique_ptr<Platform::Scheduler> _scheduler;
};

TEST_F(DemoContentTest, TheFirstChapterDownloadsAndReadsBackThenComesFromTheCacheAfterARestart) {
    const fs::path data = _root / "client";
    BundlesListManager* manager = &StartClient(data);

    // The start-up batch brings the book list; the chapter batch its files.
    ASSERT_EQ(Run([&](auto ok, auto fail) { manager->ConfigRequest(ok, fail, nullptr); }), std::nullopt);
    const Core::JsonNode list = Core::JsonProcessor::LoadFromTextAsset("stories_list");
    const auto books = Core::BookParser::ParseBooksList(list);
    const Core::BookEntity* demo = books.Find("demo");
    ASSERT_NE(demo, nullptr);
    const Core::InfoChapter* first = demo->Chapters.Find("chapter_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(demo->Chapters.begin()->first, "chapter_1");

    ASSERT_EQ(Run([&](auto ok, auto fail) { manager->BundlesRequest("demo", "chapter_1", ok, fail, nullptr); }),
              std::nullopt);
    const std::uint64_t coldBytes = manager->Traffic().bundleBytes;
    EXPECT_GT(coldBytes, 100'000u);

    // The game's readers over the downloaded bundles: configuration, scenario, texts in Russian.
    Core::StoryBuilder builder(std::make_shared<Game::DialogCheckerTaskBuilder>());
    const Core::ChapterConfig config = builder.CreateConfiguration(*first);
    EXPECT_FALSE(config.Options.empty());
    EXPECT_FALSE(config.Backgrounds.empty());
    const Core::ChapterScenario scenario = builder.CreateScenario(first->ScenarioPath);
    ASSERT_GT(scenario.Parts.size(), 1u);
    Core::LanguageHelper::SetCurrentLanguage("ru");
    Core::LocalizationManager texts;
    texts.InitBookLocalizationWithBundle(demo->LocalizationPath + "/localization", "demo");
    ASSERT_TRUE(texts.GetLocaledText(config.NarratorName).has_value());
    EXPECT_NE(*texts.GetLocaledText(config.NarratorName), config.NarratorName);

    // A second request for the chapter held makes no request at all.
    const auto before = manager->Traffic();
    ASSERT_EQ(Run([&](auto ok, auto fail) { manager->BundlesRequest("demo", "chapter_1", ok, fail, nullptr); }),
              std::nullopt);
    EXPECT_EQ(manager->Traffic().Total(), before.Total());

    // A restarted client on the same data folder takes every bundle from its disk cache.
    manager = &StartClient(data);
    ASSERT_EQ(Run([&](auto ok, auto fail) { manager->BundlesRequest("demo", "chapter_1", ok, fail, nullptr); }),
              std::nullopt);
    EXPECT_EQ(manager->Traffic().bundleBytes, 0u);
    EXPECT_EQ(manager->Traffic().bundlesListBytes, 0u);
    EXPECT_TRUE(Core::ObjectLoader::LoadResource<Core::TextAsset>(first->ScenarioPath) != nullptr);
}

TEST_F(DemoContentTest, AChapterTheCatalogueLacksFailsWithItsCode) {
    BundlesListManager& manager = StartClient(_root / "client");
    EXPECT_EQ(Run([&](auto ok, auto fail) { manager.BundlesRequest("demo", "chapter_404", ok, fail, nullptr); }),
              BundlesError::LoadBundles_ChapterBundleDataNullOrEmpty);
    EXPECT_EQ(Run([&](auto ok, auto fail) { manager.BundlesRequest("no_such_book", "chapter_1", ok, fail, nullptr); }),
              BundlesError::LoadBundles_BookBundleDataNullOrEmpty);
}

}  // namespace
