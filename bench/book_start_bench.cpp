// The start of the demo book, from LibraryManager::RunBook to the first line handed to the reading
// screen, headless, against quillon-server in this process on 127.0.0.1 serving quillon-pack's
// output of content/:
//
//   BM_BookStartCold   a fresh data folder: a new device, so a new guest and the book's first
//                      launch; every bundle of the chapter downloaded
//   BM_BookStartWarm   a restart of the client on the data folder of an earlier start (a new
//                      bundle manager and new managers everywhere, the same device and guest):
//                      every bundle of the chapter from the disk cache
//   BM_BookStartResume the warm cache and a save the server holds: a reader coming back
//   BM_RawChapterRead  the floor under the warm start: the chapter's cached bundle files opened
//                      with the bundle loader and its configuration, scenario (with the task
//                      builder) and book texts parsed by the core readers, nothing else
//   BM_CachedChapterMd5  one MD5 pass over the chapter's cached files (the disk cache's check)
//
// After the report: each start's medians split into the chapter's bundle requests, the server's
// start of the chapter, the player record fetched again and the runner's own work.
//
// Each start runs the real BookManager, LibraryManager, PlayerManager, GameServerDataProvider and
// BundlesListManager with their default services, over the real HTTP client and scheduler. Before
// the clock starts the client is made as the application makes it: stored settings in the data
// folder, the start-up batch (book list, game configuration) and the interface texts, the book
// list read, a guest signed in. The clock stops inside the recording reading screen, at the first
// line it is handed.
//
// Game time is a fake clock that stands still while anything is in flight (HTTP requests, routines
// that move on from frame to frame); when only timed routines are left it moves on in 1 ms jumps
// until one of them fires. The jumps are the fixed waits (the book window's 1 s, the 0.2 s after a
// bundle batch) and are reported apart ("waits_ms"); the wall time excludes them, and excludes the
// harness's own idle passes while it jumps ("probe_ms" shows how much that was).
//
// Ends with "bar: book_start_warm_vs_raw_read <warm median / raw read median> 5 pass|fail".

#include "app/device_id_helper.h"
#include "app/game_configuration.h"
#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "bench_support.h"
#include "books/book_manager.h"
#include "books/book_start_services.h"
#include "books/library_manager.h"
#include "bundles/bundles_list_manager.h"
#include "core/assets.h"
#include "core/book_entity.h"
#include "core/chapter_config.h"
#include "core/chapter_scenario.h"
#include "core/game_logger.h"
#include "core/info_chapter.h"
#include "core/language_helper.h"
#include "core/localization_manager.h"
#include "core/object_loader.h"
#include "core/story_builder.h"
#include "network/game_server_data_provider.h"
#include "pack/packer.h"
#include "platform/bundles/bundle_hash.h"
#include "platform/bundles/bundle_loader.h"
#include "platform/headless/fake_clock.h"
#include "platform/net/http_client.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/services/device_id.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/temp_folder.h"
#include "platform/singleton_registry.h"
#include "player/player_manager.h"
#include "server/game_server.h"
#include "services/analytics_helper.h"
#include "tasks/task_builder.h"
#include "tasks/task_context.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Quillon;
using namespace Quillon::Game;
using BooksBundlesSystem::BundlesError;
using BooksBundlesSystem::BundlesListManager;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path();
constexpr const char* kBook = "demo";
constexpr const char* kChapter = "chapter_1";
constexpr double kBar = 5.0;
constexpr Platform::Microseconds kJump{1000};
// A start or a start-up step that takes longer than this (in game time jumped) is stuck.
constexpr Platform::Microseconds kMaxWaits{60'000'000};
// Passes without any sign of movement before the harness takes the client to be waiting for time.
constexpr int kQuietPasses = 3;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The reading screen as the book runner sees it: nothing is drawn; the first line stops the clock.
class FirstLineScreen final : public IReadingScreen {
public:
    void ShowDialogText(ActorType, EmotionType, std::string_view actorName, std::string_view text,
                        const ChoseOptionList*) override {
        ++calls;
        if (firstLineAt) return;
        firstLineAt = Clock::now();
        firstLine = std::string(actorName) + ": " + std::string(text);
    }
    void ShowNarratorInputDialog(std::string_view, std::string_view, std::function<void()>) override { ++calls; }
    std::string GetInputFieldData() const override { return "Ada"; }
    void ShowItemDialog(std::string_view, std::string_view, std::function<void()>) override { ++calls; }
    void ShowPhotoDialog(std::string_view, std::function<void()>) override { ++calls; }
    void ShowCustomize(const std::vector<std::string>&, std::string_view, CustomizeType) override { ++calls; }
    bool IsLastDialogHeroText() const override { return false; }
    void HideLastDialog() override { ++calls; }
    void ChangeBackground(std::string_view id, ColorRgba, BgAnimType) override {
        ++calls;
        BookManager::Instance().ChangeBgImage(id);
    }
    void SetBackground(std::string_view id) override {
        ++calls;
        BookManager::Instance().ChangeBgImage(id);
    }
    void PlayBgAnimation(std::string_view) override { ++calls; }
    void ApplyHeroState() override { ++calls; }
    void InitCharacterPresetForced() override { ++calls; }
    void LockClickPanel() override { ++calls; }
    void UnlockClickPanel() override { ++calls; }
    void LockWardrobe(bool) override { ++calls; }
    void Init() override { ++calls; }
    void PlayBackgroundClip(std::string_view) override { ++calls; }
    void StopHistorySounds() override { ++calls; }
    void BackToStore_GUIAction() override {
        ++calls;
        left = true;
    }

    std::optional<Clock::time_point> firstLineAt;
    std::string firstLine;
    std::uint64_t calls = 0;
    bool left = false;
};

// Where a start's wall time goes: the default services of the start, each call timed from the
// request to its answer (the chapter's bundle requests, the server's start of the chapter, the
// player record fetched again). What is left of the start is the runner's own work: the texts,
// configuration and scenario built, the reading screen prepared, the first task run.
struct StartPhases {
    Clock::duration bundles{0};
    int bundleRequests = 0;
    Clock::duration startBook{0};
    Clock::duration userGetInfo{0};
};

class TimedChapterBundles final : public IChapterBundles {
public:
    explicit TimedChapterBundles(StartPhases& phases) : _phases(phases) {}
    void BundlesRequest(const std::string& bookId, const std::string& chapterId, Loaded loaded, Failed failed,
                        Progress progress) override {
        const Clock::time_point start = Clock::now();
        ++_phases.bundleRequests;
        MakeDefaultBookStartServices().bundles->BundlesRequest(
            bookId, chapterId,
            [this, start, loaded = std::move(loaded)] {
                _phases.bundles += Clock::now() - start;
                loaded();
            },
            std::move(failed), std::move(progress));
    }

private:
    StartPhases& _phases;
};

class TimedStartPlayer final : public IBookStartPlayer {
public:
    explicit TimedStartPlayer(StartPhases& phases) : _phases(phases), _real(*MakeDefaultBookStartServices().player) {}
    bool IsFirstLaunchHistoryById(const std::string& bookId) const override {
        return _real.IsFirstLaunchHistoryById(bookId);
    }
    void MakeDefaultDataForBook(const std::string& bookId, const Core::StorySaveDataEntity& data) override {
        _real.MakeDefaultDataForBook(bookId, data);
    }
    BookState GetBookState(const std::string& bookId, const std::string& chapterId) const override {
        return _real.GetBookState(bookId, chapterId);
    }
    void SaveChapterIsComplete(const std::string& bookId, Action onSuccess, Action onFailure) override {
        _real.SaveChapterIsComplete(bookId, std::move(onSuccess), std::move(onFailure));
    }
    void StartBook(const std::string& bookId, const std::string& chapterId, Action onSuccess,
                   Action onFailure) override {
        const Clock::time_point start = Clock::now();
        _real.StartBook(
            bookId, chapterId,
            [this, start, onSuccess = std::move(onSuccess)] {
                _phases.startBook += Clock::now() - start;
                onSuccess();
            },
            std::move(onFailure));
    }
    void UserGetInfo(UserInfoCallback callback) override {
        const Clock::time_point start = Clock::now();
        _real.UserGetInfo([this, start, callback = std::move(callback)](ClientResult result, const Core::JsonNode& player) {
            _phases.userGetInfo += Clock::now() - start;
            callback(result, player);
        });
    }
    void Initialize(const Core::JsonNode& player) override { _real.Initialize(player); }

private:
    StartPhases& _phases;
    IBookStartPlayer& _real;
};

// What one drive of the client until a condition holds took.
struct DriveFigures {
    Platform::Microseconds waits{0};  // game time jumped
    Clock::duration probe{0};         // the harness's idle passes while jumping
    std::uint64_t jumps = 0;
};

struct StartFigures {
    double wallSeconds = 0;   // without the waits and the idle passes
    double waitSeconds = 0;   // the fixed waits jumped over
    double probeSeconds = 0;  // the idle passes left out of wallSeconds
    bool firstLaunch = false;
    std::uint64_t bundleBytes = 0;
    std::string firstLine;
    StartPhases phases;
};

class Workspace {
public:
    Workspace() : folder("quillon-book-start-bench"), root(folder.Path()) {
        Pack::PackOptions pack;
        pack.source = kSourceRoot / "content";
        pack.output = root / "packed";
        const Pack::PackReport report = Pack::Pack(pack);
        if (!report.ok) throw std::runtime_error("content/ does not pack: " + report.FailureText());
        packedBundles = report.bundles.size();

        Server::GameServerOptions options;
        options.Host = "127.0.0.1";
        options.Port = 0;
        options.DataDir = (root / "server").string();
        options.ContentDir = pack.output.string();
        options.LogRequests = false;
        options.Log = [](std::string_view) {};
        std::string error;
        server = Server::GameServer::Create(options, nullptr, &error);
        if (!server || !server->Start(&error)) throw std::runtime_error("quillon-server does not start: " + error);

        // As in the game: logs off, no outside analytics. The web client's request lines are
        // still made (the game makes them too) but not printed over the report.
        Core::GameLogger::EnabledLogs = false;
        Core::GameLogger::SetSink([](Core::LogLevel, std::string_view) {});
        AnalyticsHelper::IsEnabled = false;
        Core::ObjectLoader::SetBuiltInResources(
            std::make_shared<Core::FolderAssetProvider>((kSourceRoot / "resources").string()));
    }

    ~Workspace() {
        StopClient();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        if (server) server->Stop();
        Core::GameLogger::SetSink({});
    }

    // Every singleton goes; the HTTP client is dropped (closing its connections) before anything
    // else may stop the server.
    void StopClient() {
        Platform::TearDownAllSingletons();
        BundlesListManager::Configure({});
        PlatformServices::Reset();
        DeviceIdHelper::Reset();
        Core::LanguageHelper::Reset();
        screen.reset();
        scheduler.reset();
        http.reset();
        settings.reset();
    }

    // A client started on `data` as the application starts one, up to the library: settings,
    // device id, the start-up batch, the interface texts, the book list, a guest signed in.
    void StartClient(const fs::path& data) {
        StopClient();
        fs::create_directories(data);
        std::string error;
        settings = std::shared_ptr<Platform::ISettingsStore>(
            Platform::SqliteSettingsStore::Open(data / "settings.sqlite", &error).release());
        if (!settings) throw std::runtime_error("settings: " + error);
        http = std::make_shared<Platform::HttpClient>();
        scheduler = std::make_unique<Platform::Scheduler>();
        screen = std::make_unique<FirstLineScreen>();
        PlatformServices::SetSettings(settings);
        PlatformServices::SetHttp(http);
        auto device = std::make_shared<Platform::DeviceIdSource>(data, std::vector<fs::path>{});
        DeviceIdHelper::SetDeviceIdSource([device] { return device->GetDeviceId(); });
        Core::LanguageHelper::SetCurrentLanguage("en");

        BooksBundlesSystem::BundlesListManagerContext context;
        context.bundlesBaseUrl = server->BaseUrl();
        context.dataFolder = data;
        context.settings = settings;
        context.http = http;
        context.scheduler = scheduler.get();
        context.clock = &clock;
        BundlesListManager::Configure(std::move(context));

        GameManager* manager = Platform::Scene::Current().Create<GameManager>("GameManager");
        GameConfiguration configuration;
        configuration.GameId = "quillon";
        configuration.LiveServerUrl = server->BaseUrl();
        configuration.LiveCdnBundlesUrl = server->BaseUrl();
        configuration.AndroidDefaultBookId = kBook;
        manager->SetGameConfiguration(configuration);

        LibraryServices services;
        services.LockClickPanel = [this] { screen->LockClickPanel(); };
        services.Scheduler = scheduler.get();
        LibraryManager::Instance().SetServices(std::move(services));
        BookManager& runner = BookManager::Instance();
        runner.SetScheduler(scheduler.get());
        runner.SetReadingScreen(screen.get());
        // The defaults, with the bundle and server calls timed on the way through.
        BookStartServices start;
        start.player = &timedPlayer;
        start.bundles = &timedBundles;
        runner.SetBookStartServices(start);
        InstallBookRunner();

        BundlesListManager& bundles = BundlesListManager::Instance();
        Await("the start-up batch", [&](auto ok, auto fail) { bundles.ConfigRequest(ok, fail, nullptr); });
        Await("the interface texts", [&](auto ok, auto fail) { bundles.LocalizationRequest("en", ok, fail, nullptr); });
        LibraryUILocalization::Instance().Initialize();
        LibraryManager::Instance().Initialize("stories_list");
        if (LibraryManager::Instance().FindBook(kBook) == nullptr)
            throw std::runtime_error("the downloaded book list has no book \"demo\"");

        PlayerManager::Instance().Instantiate();
        std::optional<ClientResult> signIn;
        GameServerDataProvider::Instance().UserSocialAuth(SocialType::guest, "", "",
                                                          [&](ClientResult result, const Core::JsonNode& node) {
                                                              signIn = result;
                                                              if (result == ClientResult::Success ||
                                                                  result == ClientResult::Success_RegistrationComplete)
                                                                  PlayerManager::Instance().Initialize(node);
                                                          });
        Drive([&] { return signIn.has_value(); }, "the guest sign-in");
        if (*signIn != ClientResult::Success && *signIn != ClientResult::Success_RegistrationComplete)
            throw std::runtime_error("the guest sign-in failed: " + std::string(ToString(*signIn)));
    }

    // The timed part: RunBook until the first line is on the reading screen.
    StartFigures RunBookToFirstLine() {
        StartFigures figures;
        figures.firstLaunch = PlayerManager::Instance().IsFirstLaunchHistoryById(kBook);
        const std::uint64_t bytesBefore = BundlesListManager::Instance().Traffic().bundleBytes;
        phases = {};
        const Clock::time_point start = Clock::now();
        LibraryManager::Instance().RunBook(kBook, nullptr, "");
        const DriveFigures drive = Drive([&] { return screen->firstLineAt.has_value() || screen->left; }, "the book start");
        if (!screen->firstLineAt) throw std::runtime_error("the book was left before its first line");
        figures.wallSeconds = Seconds(*screen->firstLineAt - start) - Seconds(drive.probe);
        figures.waitSeconds = Platform::MicrosecondsToSeconds(drive.waits);
        figures.probeSeconds = Seconds(drive.probe);
        figures.bundleBytes = BundlesListManager::Instance().Traffic().bundleBytes - bytesBefore;
        figures.firstLine = screen->firstLine;
        figures.phases = phases;
        // The save the start sent goes through before the client stops.
        Drive([&] { return http->PendingCount() == 0; }, "the requests after the first line");
        return figures;
    }

    // Turns frames until `done` holds. While anything moves the game clock stands still; when the
    // client has been quiet for a few passes (no HTTP in flight, no routine started or ended, no
    // bundle loaded, nothing shown), the clock jumps 1 ms a pass until something happens.
    DriveFigures Drive(const std::function<bool()>& done, const char* what) {
        DriveFigures figures;
        int quiet = 0;
        auto signature = [this] {
            return std::array<std::uint64_t, 4>{scheduler->PendingCount(), http->PendingCount(),
                                                 static_cast<std::uint64_t>(
                                                     BundlesListManager::Instance().LoadedAssetsCounter()),
                                                 screen->calls};
        };
        while (!done()) {
            if (http->PendingCount() > 0) http->WaitForActivity(1);
            const auto before = signature();
            http->Poll();
            scheduler->Step(Platform::Microseconds{0});
            if (done()) break;
            if (http->PendingCount() > 0 || signature() != before) {
                quiet = 0;
                continue;
            }
            if (++quiet < kQuietPasses) continue;
            quiet = 0;
            // Only timed routines are left: jump until one fires.
            while (true) {
                if (figures.waits >= kMaxWaits)
                    throw std::runtime_error(std::string(what) + " is stuck: nothing happened in " +
                                             std::to_string(kMaxWaits.count() / 1'000'000) + " s of game time");
                const auto quietBefore = signature();
                const Clock::time_point passStart = Clock::now();
                clock.Advance(kJump);
                scheduler->Step(kJump);
                figures.waits += kJump;
                ++figures.jumps;
                if (done() || http->PendingCount() > 0 || signature() != quietBefore) break;
                figures.probe += Clock::now() - passStart;
            }
        }
        return figures;
    }

    template <typename Start>
    void Await(const char* what, Start start) {
        bool answered = false;
        std::optional<BundlesError> failure;
        start([&] { answered = true; },
              [&](BundlesError error) {
                  failure = error;
                  answered = true;
              });
        Drive([&] { return answered; }, what);
        if (failure)
            throw std::runtime_error(std::string(what) + " did not load: " +
                                     std::string(BooksBundlesSystem::BundlesErrorName(*failure)));
    }

    Platform::Testing::TempFolder folder;  // first: made before root is read, removed last
    fs::path root;
    std::size_t packedBundles = 0;
    std::unique_ptr<Server::GameServer> server;
    Platform::FakeClock clock;
    std::shared_ptr<Platform::ISettingsStore> settings;
    std::shared_ptr<Platform::HttpClient> http;
    std::unique_ptr<Platform::Scheduler> scheduler;
    std::unique_ptr<FirstLineScreen> screen;
    StartPhases phases;
    TimedStartPlayer timedPlayer{phases};
    TimedChapterBundles timedBundles{phases};
};

// Made and dropped by main, while the libraries' own statics still live.
std::unique_ptr<Workspace> g_workspace;

Workspace& Shared() { return *g_workspace; }

// ---------------------------------------------------------------- the raw read

// What the chapter is made of, taken from a client that has loaded it.
struct ChapterFiles {
    fs::path cacheRoot;
    std::vector<std::pair<std::string, Platform::BundleHash>> bundles;
    Core::InfoChapter info;
    std::string localizationPath;
};

struct RawFigures {
    double seconds = 0;
    double openSeconds = 0;  // the bundles opened (read, MD5 checked, archive opened)
    std::size_t parts = 0;
    std::size_t texts = 0;
    std::size_t options = 0;
};

RawFigures ReadChapterRaw(const ChapterFiles& files) {
    RawFigures figures;
    const Clock::time_point start = Clock::now();
    auto loader = std::make_shared<Platform::BundleLoader>(files.cacheRoot, nullptr);
    for (const auto& [name, hash] : files.bundles) {
        std::string error;
        if (!loader->Open(name, hash, &error)) throw std::runtime_error("the cached bundle " + name + " does not open: " + error);
    }
    figures.openSeconds = Seconds(Clock::now() - start);
    Core::ObjectLoader::SetDownloadedAssets(loader);
    Core::StoryBuilder builder(std::make_shared<TaskBuilder>(std::make_shared<TaskContext>()));
    Core::LocalizationManager texts;
    texts.InitBookLocalizationWithBundle(files.localizationPath + "/localization", kBook);
    const Core::ChapterConfig config = builder.CreateConfiguration(files.info);
    const Core::ChapterScenario scenario = builder.CreateScenario(files.info.ScenarioPath);
    figures.seconds = Seconds(Clock::now() - start);
    Core::ObjectLoader::SetDownloadedAssets(nullptr);
    figures.parts = scenario.Parts.size();
    figures.texts = texts.Localization().size();
    figures.options = config.Options.size();
    if (figures.parts == 0 || figures.texts == 0 || figures.options == 0)
        throw std::runtime_error("the raw read found an empty chapter (parts, texts or options missing)");
    return figures;
}

// ---------------------------------------------------------------- figures

std::vector<StartFigures> g_cold;
std::vector<StartFigures> g_warm;
std::vector<StartFigures> g_resume;
std::vector<double> g_raw;
std::vector<double> g_rawOpen;
std::vector<double> g_md5;
std::optional<ChapterFiles> g_chapterFiles;

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

template <typename Get>
double MedianOf(const std::vector<StartFigures>& runs, Get get) {
    std::vector<double> values;
    for (const StartFigures& run : runs) values.push_back(get(run));
    return Median(values);
}

void Report(benchmark::State& state, const StartFigures& figures) {
    state.counters["waits_ms"] = figures.waitSeconds * 1000.0;
    state.counters["probe_ms"] = figures.probeSeconds * 1000.0;
    state.counters["first_launch"] = figures.firstLaunch ? 1 : 0;
    state.counters["bundle_bytes"] = static_cast<double>(figures.bundleBytes);
}

void BM_BookStartCold(benchmark::State& state) {
    Workspace& ws = Shared();
    int run = 0;
    StartFigures figures;
    for (auto _ : state) {
        const fs::path data = ws.root / ("cold-" + std::to_string(run++));
        ws.StartClient(data);
        figures = ws.RunBookToFirstLine();
        state.SetIterationTime(figures.wallSeconds);
        g_cold.push_back(figures);
        ws.StopClient();
        fs::remove_all(data);
    }
    Report(state, figures);
}
BENCHMARK(BM_BookStartCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void BM_BookStartWarm(benchmark::State& state) {
    Workspace& ws = Shared();
    const fs::path data = ws.root / "warm";
    // The earlier start whose data folder the warm starts keep.
    ws.StartClient(data);
    ws.RunBookToFirstLine();
    StartFigures figures;
    for (auto _ : state) {
        ws.StartClient(data);
        figures = ws.RunBookToFirstLine();
        state.SetIterationTime(figures.wallSeconds);
        g_warm.push_back(figures);
    }
    // The chapter as this client holds it, for the raw read.
    BundlesListManager& bundles = BundlesListManager::Instance();
    const auto* book = bundles.GetBundlesList().Books.Find(kBook);
    ChapterFiles files;
    files.cacheRoot = data / "bundles";
    if (book != nullptr) {
        for (const auto& chapter : book->Chapters) {
            if (chapter.ChapterId != kChapter) continue;
            for (const auto& bundle : chapter.Bundles) {
                const auto hash = Platform::BundleHash::Parse(bundle.Hash);
                if (hash) files.bundles.emplace_back(bundle.Bundle, *hash);
            }
        }
    }
    if (const Core::InfoChapter* info = LibraryManager::Instance().GetInfoChapter(kBook, kChapter)) files.info = *info;
    files.localizationPath = LibraryManager::Instance().GetBook(kBook).LocalizationPath;
    if (!files.bundles.empty() && !files.info.ScenarioPath.empty()) g_chapterFiles = std::move(files);
    ws.StopClient();
    Report(state, figures);
}
BENCHMARK(BM_BookStartWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// A reader coming back to the book: the warm cache, and a save the server holds (the earlier
// start saved on the server), so the start resumes from it instead of a first launch.
void BM_BookStartResume(benchmark::State& state) {
    Workspace& ws = Shared();
    const fs::path data = ws.root / "resume";
    ws.StartClient(data);
    ws.RunBookToFirstLine();
    BookManager::Instance().Save();
    ws.Drive([&] { return ws.http->PendingCount() == 0; }, "the save on the server");
    StartFigures figures;
    for (auto _ : state) {
        ws.StartClient(data);
        figures = ws.RunBookToFirstLine();
        if (figures.firstLaunch) {
            state.SkipWithError("the server kept no save for the book: the start was a first launch");
            break;
        }
        state.SetIterationTime(figures.wallSeconds);
        g_resume.push_back(figures);
    }
    ws.StopClient();
    Report(state, figures);
}
BENCHMARK(BM_BookStartResume)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void BM_RawChapterRead(benchmark::State& state) {
    if (!g_chapterFiles) {
        state.SkipWithError("the warm start did not run, so the chapter's cached files are not known");
        return;
    }
    RawFigures figures;
    for (auto _ : state) {
        figures = ReadChapterRaw(*g_chapterFiles);
        state.SetIterationTime(figures.seconds);
        g_raw.push_back(figures.seconds);
        g_rawOpen.push_back(figures.openSeconds);
    }
    state.counters["bundles"] = static_cast<double>(g_chapterFiles->bundles.size());
    state.counters["parts"] = static_cast<double>(figures.parts);
    state.counters["texts"] = static_cast<double>(figures.texts);
}
BENCHMARK(BM_RawChapterRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

// One MD5 pass over the chapter's cached bundle files, the check the disk cache makes of a file
// each time it is asked for it (a cache hit on a fetch, and again when the bundle is opened).
void BM_CachedChapterMd5(benchmark::State& state) {
    if (!g_chapterFiles) {
        state.SkipWithError("the warm start did not run, so the chapter's cached files are not known");
        return;
    }
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        const Clock::time_point start = Clock::now();
        for (const auto& [name, hash] : g_chapterFiles->bundles) {
            const fs::path file = g_chapterFiles->cacheRoot / name / hash.ToString();
            const auto md5 = Platform::BundleHash::Md5OfFile(file);
            if (!md5 || *md5 != hash) throw std::runtime_error("the cached file " + file.string() + " is not intact");
            bytes += fs::file_size(file);
        }
        const double seconds = Seconds(Clock::now() - start);
        state.SetIterationTime(seconds);
        g_md5.push_back(seconds);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CachedChapterMd5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

void PrintStart(const char* name, const std::vector<StartFigures>& runs) {
    if (runs.empty()) return;
    auto ms = [](double seconds) { return seconds * 1000.0; };
    auto median = [&](auto get) { return ms(MedianOf(runs, get)); };
    const double wall = median([](const StartFigures& f) { return f.wallSeconds; });
    const double bundles = median([](const StartFigures& f) { return Seconds(f.phases.bundles); });
    const double startBook = median([](const StartFigures& f) { return Seconds(f.phases.startBook); });
    const double userInfo = median([](const StartFigures& f) { return Seconds(f.phases.userGetInfo); });
    const double rest = median([](const StartFigures& f) {
        return f.wallSeconds - Seconds(f.phases.bundles + f.phases.startBook + f.phases.userGetInfo);
    });
    double fewestWaits = runs.front().waitSeconds;
    double mostWaits = fewestWaits;
    for (const StartFigures& run : runs) {
        fewestWaits = std::min(fewestWaits, run.waitSeconds);
        mostWaits = std::max(mostWaits, run.waitSeconds);
    }
    std::printf("book_start %s: %.2f ms (median of %zu), fixed waits %.0f to %.0f ms apart; %s, %d bundle request(s), "
                "%llu bundle bytes\n",
                name, wall, runs.size(), ms(fewestWaits), ms(mostWaits),
                runs.front().firstLaunch ? "first launch" : "resumed from the save", runs.front().phases.bundleRequests,
                static_cast<unsigned long long>(runs.front().bundleBytes));
    std::printf("book_start %s medians: bundles %.2f ms, server start-book %.2f ms, player record %.2f ms, "
                "the runner's own work %.2f ms\n",
                name, bundles, startBook, userInfo, rest);
}

void PrintFigures() {
    PrintStart("cold", g_cold);
    PrintStart("warm", g_warm);
    PrintStart("resume", g_resume);
    if (!g_warm.empty()) std::printf("book_start first line: %s\n", g_warm.front().firstLine.c_str());
    if (!g_raw.empty())
        std::printf("book_start raw read: %.2f ms (median of %zu), of which the bundles opened %.2f ms\n",
                    Median(g_raw) * 1000.0, g_raw.size(), Median(g_rawOpen) * 1000.0);
    if (!g_md5.empty())
        std::printf("book_start one MD5 pass over the chapter's cached files: %.2f ms\n", Median(g_md5) * 1000.0);
}

void PrintHelp() {
    std::printf(
        "book_start_bench: the demo book's start, from LibraryManager::RunBook to the first line on a\n"
        "recording reading screen, headless, against quillon-server in this process on 127.0.0.1\n"
        "(serving quillon-pack's output of content/), after a guest sign-in outside the timing: cold\n"
        "(a fresh data folder), warm (the data folder of an earlier start, every manager new) and\n"
        "resume (warm, with a save the server holds). Each start's time is split into the bundle\n"
        "requests, the server's start of the chapter, the player record and the runner's own work.\n"
        "The fixed waits (the book window's 1 s, 0.2 s after a bundle batch) are jumped over on a\n"
        "fake clock and reported apart. Beside it the raw read: the chapter's cached bundles opened\n"
        "and its configuration, scenario and texts parsed, and one MD5 pass over those files.\n"
        "Ends with:\n"
        "  bar: book_start_warm_vs_raw_read <warm / raw> 5 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
    if (!QuillonBench::Initialize(&argc, argv, PrintHelp)) return 2;
    try {
        g_workspace = std::make_unique<Workspace>();
        Workspace& ws = Shared();
        std::printf("book_start_bench: content/ packed into %zu bundles; quillon-server on %s\n", ws.packedBundles,
                    ws.server->BaseUrl().c_str());
        std::fflush(stdout);
        QuillonBench::RunAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "book_start_bench: %s\n", e.what());
        g_workspace.reset();
        return 1;
    }
    g_workspace.reset();
    PrintFigures();
    if (g_warm.empty() || g_raw.empty()) {
        QuillonBench::PrintNotMeasured("book_start_warm_vs_raw_read", "filtered out or failed");
        return 0;
    }
    const double warm = MedianOf(g_warm, [](const StartFigures& f) { return f.wallSeconds; });
    const double ratio = warm / Median(g_raw);
    QuillonBench::PrintBar("book_start_warm_vs_raw_read", ratio, 2, kBar, ratio <= kBar);
    return 0;
}
