// The packer and the bundle loader on real content: content/ when it packs without errors, else the
// packer tests' small book (tests/pack/data/mini).
//
//   BM_PackFirstRun     quillon-pack's work into an empty folder
//   BM_PackRerun        the same over unchanged sources into the area it wrote (same hashes, same version)
//   BM_ChapterLoadCold  the first chapter's bundles fetched (from the packed area on disk, through the
//                       local-folder downloader), cached and opened, starting from an empty cache
//   BM_ChapterLoadWarm  the same after a restart of the client: served from the disk cache
//
// Ends with: "bar: pack_warm_chapter_load_bytes <bytes downloaded> 0 pass|fail".

#include "bench_support.h"
#include "core/json.h"
#include "core/whole_file.h"
#include "pack/packer.h"
#include "platform/bundles/bundle_loader.h"
#include "platform/bundles/file_bundle_downloader.h"
#include "platform/services/temp_folder.h"

#include <benchmark/benchmark.h>


#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace Quillon;

namespace {

// Two parent steps lead from bench/pack_bench.cpp to the source root. The path is the one the
// compiler was given, so the source tree must still be there when the program runs.
const fs::path kSourceRoot = fs::path(__FILE__).parent_path().parent_path();

// The packed area and the list of bundles that the four benchmarks share. It is made once, through
// Shared(), so what the constructor does is in no measured time.
struct Workspace {
    Platform::Testing::TempFolder folder{"quillon-pack-bench"};  // first: made before root is read, removed last
    fs::path root = folder.Path();
    fs::path content;
    std::string contentName;
    // Written by the constructor, packed again in place by BM_PackRerun, and served as the
    // download source by LoadFirstChapter.
    fs::path packed;
    // Name and hash of each bundle, in the order of the bundle list; LoadFirstChapter fetches them
    // in this order.
    std::vector<std::pair<std::string, Platform::BundleHash>> firstChapter;

    Workspace() {
        packed = root / "packed";
        // The order is the preference: the small book is tried when content/ is not a folder or
        // packs with errors.
        for (const fs::path& candidate : {kSourceRoot / "content", kSourceRoot / "tests/pack/data/mini"}) {
            if (!fs::is_directory(candidate)) continue;
            if (PackInto(candidate, packed).ok) {
                content = candidate;
                contentName = fs::relative(candidate, kSourceRoot).string();
                break;
            }
            // A failed attempt may leave output behind, and the next candidate must start from an
            // empty area.
            fs::remove_all(packed);
        }
        // content is set after a pack without errors, so an empty path means that neither
        // candidate worked. The exception passes through Shared() to main, which prints it.
        if (content.empty()) throw std::runtime_error("nothing to pack");
        // The list comes from the area just packed, so the names and hashes match the files that
        // the downloader will serve.
        const Core::JsonNode list = Core::ParseJson(Read(packed / "android/bundles_list.json"));
        const Core::JsonNode& chapter = list["books"].Members().front().second["chapters"][0];
        for (const Core::JsonNode& bundle : chapter["bundles"].Elements())
            firstChapter.emplace_back(bundle["bundle"].AsString(), *Platform::BundleHash::Parse(bundle["hash"].AsString()));
    }

    // Sets the source and the output and leaves the other options at their defaults, so the first
    // run and the re-run differ in nothing but the state of the output folder. Errors come back in
    // the report's ok, not checked here.
    static Pack::PackReport PackInto(const fs::path& source, const fs::path& out) {
        Pack::PackOptions options;
        options.source = source;
        options.output = out;
        return Pack::Pack(options);
    }
    static std::string Read(const fs::path& path) { return Core::ReadWholeFile(path).value_or(""); }

    // Fetches and opens the first chapter's bundles as the bundle manager does; bytes downloaded.
    std::uint64_t LoadFirstChapter(const fs::path& cache) const {
        // The downloader and the loader are new in each call, so nothing in their memory passes
        // from one load to the next. What tells a cold load from a warm one is the cache folder
        // alone.
        auto downloader = std::make_shared<Platform::FileBundleDownloader>("file:///cdn", packed);
        Platform::BundleLoader loader(cache, downloader);
        for (const auto& [name, hash] : firstChapter) {
            loader.DeleteOtherVersions(name, hash);
            // The callback writes into this local by reference, so the loop below must not be left
            // before the answer is there. An answer given inside Fetch itself needs no Poll.
            std::optional<Platform::BundleFetchResult> answer;
            loader.Fetch("file:///cdn/android/" + name, name, hash, [&](const Platform::BundleFetchResult& r) { answer = r; });
            while (!answer) loader.Poll();
            if (!answer->ok || !loader.Open(name, hash)) throw std::runtime_error("cannot load " + name);
        }
        // The count belongs to the loader made in this call, so it covers this load and no earlier
        // one.
        return loader.BytesDownloaded();
    }
};

// Built on the first call, which main makes inside its try block: packing stays out of the
// measurements and a failure is reported. The temporary folder goes with the object at program
// exit.
Workspace& Shared() {
    static Workspace workspace;
    return workspace;
}

// All bits set means "not measured". Zero can't mark that, since zero is the result that passes
// the bar.
std::uint64_t g_warmBytes = ~0ull;

void BM_PackFirstRun(benchmark::State& state) {
    Workspace& ws = Shared();
    const fs::path out = ws.root / "first";
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        // Removing the output of the iteration before is not part of packing, so the clock stands
        // still for it.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        const auto report = Workspace::PackInto(ws.content, out);
        if (!report.ok) state.SkipWithError("packing failed");
        // Overwritten, not added up: the counter shows the size of one run, however many
        // iterations there were.
        bytes = report.bytes;
    }
    state.counters["bundle_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PackFirstRun)->Unit(benchmark::kMillisecond);

void BM_PackRerun(benchmark::State& state) {
    Workspace& ws = Shared();
    std::size_t changed = 0;
    for (auto _ : state) {
        // The constructor has already packed this content into this folder, so even the first
        // iteration is a re-run.
        const auto report = Workspace::PackInto(ws.content, ws.packed);
        if (!report.ok) state.SkipWithError("packing failed");
        // Added up over the iterations, so a bundle that changed in just one of them still shows
        // in the counter.
        changed += report.changed;
    }
    state.counters["changed_bundles"] = static_cast<double>(changed);
}
BENCHMARK(BM_PackRerun)->Unit(benchmark::kMillisecond);

void BM_ChapterLoadCold(benchmark::State& state) {
    Workspace& ws = Shared();
    // A folder of its own: clearing it before each iteration leaves the cache of
    // BM_ChapterLoadWarm alone.
    const fs::path cache = ws.root / "cold-cache";
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(cache);
        state.ResumeTiming();
        bytes = ws.LoadFirstChapter(cache);
    }
    state.counters["bytes_downloaded"] = static_cast<double>(bytes);
    state.counters["bundles"] = static_cast<double>(ws.firstChapter.size());
}
BENCHMARK(BM_ChapterLoadCold)->Unit(benchmark::kMillisecond);

void BM_ChapterLoadWarm(benchmark::State& state) {
    Workspace& ws = Shared();
    const fs::path cache = ws.root / "warm-cache";
    // This load, outside the timed loop, fills the cache. The timed ones then find the bundles on
    // disk with a new loader, as after a restart.
    ws.LoadFirstChapter(cache);
    std::uint64_t bytes = 0;
    for (auto _ : state) bytes = ws.LoadFirstChapter(cache);
    // Keeps the bytes of the last iteration for main, which reads them once the benchmarks have
    // run. If the library calls this function several times, the last call counts.
    g_warmBytes = bytes;
    state.counters["bytes_downloaded"] = static_cast<double>(bytes);
    state.counters["bundles"] = static_cast<double>(ws.firstChapter.size());
}
BENCHMARK(BM_ChapterLoadWarm)->Unit(benchmark::kMillisecond);

void PrintHelp() {
    std::printf(
        "pack_bench: quillon-pack's time over content/ (first run and re-run over unchanged sources)\n"
        "and the first chapter's bundles loaded cold (empty cache) and warm (after a restart). Ends with:\n"
        "  bar: pack_warm_chapter_load_bytes <bytes downloaded> 0 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
    // The exit codes are 2 when Initialize refuses the start, 1 when nothing could be packed, and
    // 0 otherwise. A failed bar also ends with 0, so a caller has to read the bar line.
    if (!QuillonBench::Initialize(&argc, argv, PrintHelp)) return 2;
    try {
        std::printf("pack_bench: packing %s\n", Shared().contentName.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pack_bench: %s\n", e.what());
        return 1;
    }
    QuillonBench::RunAll();
    // The warm benchmark did not run, for instance because a filter left it out.
    if (g_warmBytes == ~0ull) {
        QuillonBench::PrintNotMeasured("pack_warm_chapter_load_bytes");
        return 0;
    }
    // The limit is zero: a single downloaded byte in the warm load fails the bar.
    QuillonBench::PrintBar("pack_warm_chapter_load_bytes", g_warmBytes, 0, g_warmBytes == 0);
    return 0;
}
