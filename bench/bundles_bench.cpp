// The demo book's first chapter through BundlesListManager, from quillon-server on loopback serving
// `quillon-pack content` output, and the packer's time over the whole demo content.
//
//   BM_PackFirstRun     quillon-pack's work into an empty folder
//   BM_PackRerun        the same over unchanged sources into the area it wrote (same hashes)
//   BM_ChapterCold      a fresh install: version check, bundle list, every bundle of the chapter
//                       downloaded, cached and opened
//   BM_ChapterWarm      a restart of the client (a new manager on the same data folder): the
//                       version check, then every bundle from the disk cache
//   BM_ChapterHot       the chapter already open: answered at once
//
// The loads run the real manager on the real HTTP client and scheduler, with frames as fast as the
// loop turns (no frame pacing), so the time of a load includes the fixed 0.2 s wait after the
// batch; "batch_ms" is the batch's own time as the manager reports it (first bundle to last).
// Bytes are counted as they arrive at the client: "content_bytes" is the bundle list plus the
// bundles, "version_bytes" the version document that every request not answered at once fetches.
//
// Ends with: "bar: warm_and_hot_bytes_moved <content bytes of the warm and hot loads> 0 pass|fail".

#include "bench_support.h"
#include "bundles/bundles_list_manager.h"
#include "core/game_logger.h"
#include "pack/packer.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/temp_folder.h"
#include "platform/singleton_registry.h"
#include "server/game_server.h"
#include "services/analytics_helper.h"

#include <benchmark/benchmark.h>


#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using namespace Quillon;

namespace {

const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path();
constexpr const char* kBook = "demo";
constexpr const char* kChapter = "chapter_1";

// The batch time the manager reports (AssetsEndLoading), in seconds.
class BatchTimeRecorder final : public Game::IGameAnalyticsService {
public:
    double lastSeconds = 0.0;
    void SendCustomEvent(std::string_view name, const Game::AnalyticsParameters& parameters) override {
        if (name != "assetsEndDownloading") return;
        if (const auto* value = parameters.Find("downloadingTime")) lastSeconds = std::get<double>(*value);
    }
    void SendCustomEvent(std::string_view) override {}
};

struct LoadFigures {
    double seconds = 0.0;
    BooksBundlesSystem::BundlesTraffic traffic;
    double batchSeconds = 0.0;
};

class Workspace {
public:
    Workspace() : folder("quillon-bundles-bench"), root(folder.Path()) {
        packed = root / "packed";
        const Pack::PackReport report = PackInto(packed);
        if (!report.ok) throw std::runtime_error("content/ does not pack: " + report.FailureText());
        packedBytes = report.bytes;
        packedBundles = report.bundles.size();

        Server::GameServerOptions options;
        options.Host = "127.0.0.1";
        options.Port = 0;
        options.DataDir = (root / "server").string();
        options.ContentDir = packed.string();
        options.LogRequests = false;
        options.Log = [](std::string_view) {};
        std::string error;
        server = Server::GameServer::Create(options, nullptr, &error);
        if (!server || !server->Start(&error)) throw std::runtime_error("quillon-server does not start: " + error);

        Core::GameLogger::EnabledLogs = false;
        Game::AnalyticsHelper::SetServices(batchTimes, nullptr);
        Game::AnalyticsHelper::SetNetworkReachabilitySource([] { return Game::NetworkReachability::NotReachable; });
        Game::AnalyticsHelper::IsEnabled = true;
    }
    ~Workspace() {
        Platform::TearDownAllSingletons();
        if (server) server->Stop();
    }

    Pack::PackReport PackInto(const fs::path& out) const {
        Pack::PackOptions options;
        options.source = kSourceRoot / "content";
        options.output = out;
        return Pack::Pack(options);
    }

    // A new client on `dataFolder`: every singleton goes, the settings are opened again.
    BooksBundlesSystem::BundlesListManager& StartClient(const fs::path& dataFolder) {
        Platform::TearDownAllSingletons();
        fs::create_directories(dataFolder);
        std::string error;
        settings = std::shared_ptr<Platform::ISettingsStore>(
            Platform::SqliteSettingsStore::Open(dataFolder / "settings.sqlite", &error).release());
        if (!settings) throw std::runtime_error("settings: " + error);
        http = std::make_shared<Platform::HttpClient>();
        scheduler = std::make_unique<Platform::Scheduler>();
        BooksBundlesSystem::BundlesListManagerContext context;
        context.bundlesBaseUrl = server->BaseUrl();
        context.dataFolder = dataFolder;
        context.settings = settings;
        context.http = http;
        context.scheduler = scheduler.get();
        context.clock = &clock;
        BooksBundlesSystem::BundlesListManager::Configure(std::move(context));
        return BooksBundlesSystem::BundlesListManager::Instance();
    }

    // Requests the chapter and turns frames until it is answered.
    LoadFigures LoadChapter(BooksBundlesSystem::BundlesListManager& manager) {
        const BooksBundlesSystem::BundlesTraffic before = manager.Traffic();
        bool done = false;
        std::optional<BooksBundlesSystem::BundlesError> failure;
        batchTimes->lastSeconds = 0.0;
        const auto start = std::chrono::steady_clock::now();
        manager.BundlesRequest(
            kBook, kChapter, [&] { done = true; },
            [&](BooksBundlesSystem::BundlesError error) {
                failure = error;
                done = true;
            },
            nullptr);
        Platform::Microseconds last = clock.Now();
        while (!done) {
            if (http->PendingCount() > 0) http->WaitForActivity(1);
            http->Poll();
            const Platform::Microseconds now = clock.Now();
            scheduler->Step(now - last);
            last = now;
        }
        LoadFigures figures;
        figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (failure)
            throw std::runtime_error("the chapter did not load: " +
                                     std::string(BooksBundlesSystem::BundlesErrorName(*failure)));
        const BooksBundlesSystem::BundlesTraffic after = manager.Traffic();
        figures.traffic.infoVersionBytes = after.infoVersionBytes - before.infoVersionBytes;
        figures.traffic.bundlesListBytes = after.bundlesListBytes - before.bundlesListBytes;
        figures.traffic.bundleBytes = after.bundleBytes - before.bundleBytes;
        figures.batchSeconds = batchTimes->lastSeconds;
        return figures;
    }

    Platform::Testing::TempFolder folder;  // first: made before root is read, removed last
    fs::path root;
    fs::path packed;
    std::uint64_t packedBytes = 0;
    std::size_t packedBundles = 0;
    std::unique_ptr<Server::GameServer> server;
    std::shared_ptr<BatchTimeRecorder> batchTimes = std::make_shared<BatchTimeRecorder>();
    Platform::SteadyClock clock;
    std::shared_ptr<Platform::ISettingsStore> settings;
    std::shared_ptr<Platform::HttpClient> http;
    std::unique_ptr<Platform::Scheduler> scheduler;
};

Workspace& Shared() {
    static Workspace workspace;
    return workspace;
}

std::uint64_t ContentBytes(const BooksBundlesSystem::BundlesTraffic& traffic) {
    return traffic.bundlesListBytes + traffic.bundleBytes;
}

void Report(benchmark::State& state, const LoadFigures& figures) {
    state.counters["content_bytes"] = static_cast<double>(ContentBytes(figures.traffic));
    state.counters["version_bytes"] = static_cast<double>(figures.traffic.infoVersionBytes);
    state.counters["batch_ms"] = figures.batchSeconds * 1000.0;
}

std::optional<std::uint64_t> g_warmBytes;
std::optional<std::uint64_t> g_hotBytes;

void BM_PackFirstRun(benchmark::State& state) {
    Workspace& ws = Shared();
    const fs::path out = ws.root / "first";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        const Pack::PackReport report = ws.PackInto(out);
        if (!report.ok) state.SkipWithError("packing failed");
    }
    state.counters["bundles"] = static_cast<double>(ws.packedBundles);
    state.counters["bundle_bytes"] = static_cast<double>(ws.packedBytes);
}
BENCHMARK(BM_PackFirstRun)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PackRerun(benchmark::State& state) {
    Workspace& ws = Shared();
    const fs::path out = ws.root / "rerun";
    ws.PackInto(out);
    std::size_t changed = 0;
    for (auto _ : state) {
        const Pack::PackReport report = ws.PackInto(out);
        if (!report.ok) state.SkipWithError("packing failed");
        changed += report.changed;
    }
    state.counters["changed_bundles"] = static_cast<double>(changed);
}
BENCHMARK(BM_PackRerun)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ChapterCold(benchmark::State& state) {
    Workspace& ws = Shared();
    LoadFigures figures;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path data = ws.root / ("cold-" + std::to_string(run++));
        BooksBundlesSystem::BundlesListManager& manager = ws.StartClient(data);
        state.ResumeTiming();
        figures = ws.LoadChapter(manager);
        state.SetIterationTime(figures.seconds);
        state.PauseTiming();
        Platform::TearDownAllSingletons();
        fs::remove_all(data);
        state.ResumeTiming();
    }
    Report(state, figures);
}
BENCHMARK(BM_ChapterCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ChapterWarm(benchmark::State& state) {
    Workspace& ws = Shared();
    const fs::path data = ws.root / "warm";
    ws.LoadChapter(ws.StartClient(data));
    LoadFigures figures;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BooksBundlesSystem::BundlesListManager& manager = ws.StartClient(data);
        state.ResumeTiming();
        figures = ws.LoadChapter(manager);
        state.SetIterationTime(figures.seconds);
        bytes += ContentBytes(figures.traffic);
    }
    g_warmBytes = bytes;
    Report(state, figures);
}
BENCHMARK(BM_ChapterWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_ChapterHot(benchmark::State& state) {
    Workspace& ws = Shared();
    BooksBundlesSystem::BundlesListManager& manager = ws.StartClient(ws.root / "hot");
    ws.LoadChapter(manager);
    LoadFigures figures;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        figures = ws.LoadChapter(manager);
        state.SetIterationTime(figures.seconds);
        bytes += figures.traffic.Total();
    }
    g_hotBytes = bytes;
    Report(state, figures);
}
BENCHMARK(BM_ChapterHot)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1000);

void PrintHelp() {
    std::printf(
        "bundles_bench: the demo book's first chapter through BundlesListManager from quillon-server on\n"
        "loopback (serving quillon-pack's output of content/): cold (fresh install), warm (after a\n"
        "restart, from the disk cache) and hot (already open), with the bytes that crossed the network;\n"
        "and quillon-pack's time over content/, first run and re-run over unchanged sources. Ends with:\n"
        "  bar: warm_and_hot_bytes_moved <bytes> 0 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
    if (!QuillonBench::Initialize(&argc, argv, PrintHelp)) return 2;
    try {
        Workspace& ws = Shared();
        std::printf("bundles_bench: content/ packed into %zu bundles, %llu bytes; quillon-server on %s\n",
                    ws.packedBundles, static_cast<unsigned long long>(ws.packedBytes), ws.server->BaseUrl().c_str());
        QuillonBench::RunAll();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bundles_bench: %s\n", e.what());
        return 1;
    }
    // The client goes before the statics it uses do.
    Platform::TearDownAllSingletons();
    if (!g_warmBytes || !g_hotBytes) {
        QuillonBench::PrintNotMeasured("warm_and_hot_bytes_moved", "filtered out");
        return 0;
    }
    const std::uint64_t moved = *g_warmBytes + *g_hotBytes;
    QuillonBench::PrintBar("warm_and_hot_bytes_moved", moved, 0, moved == 0);
    return 0;
}
