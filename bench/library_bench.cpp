// The library screen's frame and its opening, offscreen on SDL's software renderer at 1080x1920
// (what `quillon --script` draws with), over the demo content:
//
//   library: a whole frame of the library as a signed-in player sees it: the background, the top
//            bar, the new book's card and the older book's card (pictures, stars, tags, must-play
//            ribbon, wrapped titles) with the hidden screens it hosts;
//   bare:    a frame of the same size that draws only one full-screen picture;
//   open:    GUIController.ShowStore for a returning player (the grid built again: every card's
//            texts, pictures, stars and tags, the continue banner's choice) and the first frame
//            drawn after it, with the pictures already decoded (a warm cache, as on every opening
//            after the first).
//
// Every frame is a whole frame loop step (input, a 0.02 s clock step, routines, animators, the draw
// list, drawing). Each runs nine times; the program ends with
// "bar: library_frame_vs_bare <ratio> 2.5 pass|fail" and prints the opening's median.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "bench_support.h"
#include "offscreen_bench_support.h"
#include "books/library_book_catalog.h"
#include "books/library_manager.h"
#include "core/config_parser.h"
#include "core/json.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "platform/image_view.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/memory_settings_store.h"
#include "platform/services/resource_locator.h"
#include "platform/singleton_registry.h"
#include "player/player_manager.h"
#include "ui/library/demo_content_assets.h"
#include "ui/library/library_screens.h"
#include "ui/reading/reading_screen_book.h"

namespace {

using namespace Quillon;
using Platform::Microseconds;
namespace fs = std::filesystem;

constexpr double kBar = 2.5;
constexpr Microseconds kStep{20'000};
constexpr int kWarmUpFrames = 30;

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "library_bench: %s\n", what.c_str());
    std::exit(1);
}

// The offscreen platform with the library of a signed-in player who is in chapter 2 of the demo.
struct World {
    std::unique_ptr<Platform::SdlPlatform> platform;
    Game::LibraryReadingServices photoShop;
    Game::LibraryScreens screens;

    explicit World(bool library) {
        const fs::path source(QUILLON_SOURCE_DIR);
        Platform::SdlPlatformOptions options;
        options.offscreen = true;
        options.audio = false;
        options.resources = Platform::ResourceLocator(source / "resources");
        std::string error;
        platform = Platform::SdlPlatform::Create(options, &error);
        if (!platform) Die("cannot start the offscreen renderer: " + error);
        Platform::View& root = platform->Tree().Root();
        if (!library) {
            auto picture = std::make_unique<Platform::ImageView>("background");
            picture->SetAnchors(Platform::Vec2{0, 0}, Platform::Vec2{1, 1});
            picture->SetSize(Platform::Vec2{0, 0});
            picture->SetPicture("sprites/library/background");
            root.AddChild(std::move(picture));
        } else {
            BuildLibrary(source);
        }
        for (int i = 0; i < kWarmUpFrames; ++i) platform->StepFrame(kStep);
    }
    ~World() {
        platform.reset();
        Platform::TearDownAllSingletons();
        Game::PlatformServices::Reset();
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::ObjectLoader::SetBuiltInResources(nullptr);
    }

    void BuildLibrary(const fs::path& source) {
        Game::PlatformServices::SetSettings(std::make_shared<Platform::MemorySettingsStore>());
        Game::PlatformServices::Settings().SetInt("is_fisrt_launch", 0);
        Core::LanguageHelper::SetCurrentLanguage("en");
        Core::ObjectLoader::SetDownloadedAssets(std::make_shared<Core::LayeredAssetProvider>(std::vector<std::shared_ptr<Core::IAssetProvider>>{
            std::make_shared<Game::Testing::DemoContentAssets>(),
            std::make_shared<Core::FolderAssetProvider>((source / "content").string())}));
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>((source / "resources").string()));
        Game::LibraryUILocalization::Instance().Initialize();
        Game::GameManager* game = Platform::Scene::Current().Create<Game::GameManager>("GameManager");
        std::ifstream in(source / "content/game/config.json", std::ios::binary);
        Core::GameConfig config;
        Core::ConfigParser::Parse(config, Core::ParseJson(std::string(std::istreambuf_iterator<char>(in), {})));
        game->SetConfig(config);
        Game::PlayerManager& player = Game::PlayerManager::Instance();
        player.Instantiate();
        player.Player()->LastBookId = "demo";
        Core::StorySaveDataEntity data;
        data.LastChapterId = "chapter_2";
        data.CompletedChapters->Add("chapter_1");
        player.MakeDefaultDataForBook("demo", data);
        Game::InstallLibraryBookCatalog();
        Game::LibraryManager::Instance().Initialize(Game::LibraryManager::STORIES_LIST);
        std::string error;
        auto built = Game::BuildLibraryScreens(source / "resources", platform->Tree().Root(), platform->GetScheduler(),
                                               &photoShop, {}, {}, &error);
        if (!built) Die(error);
        screens = *built;
        screens.gui->SetServices({});
        screens.gui->ShowStore();
    }
};

void FrameCounters(benchmark::State& state, Platform::SdlPlatform& platform) {
    const Platform::FrameStats& last = platform.Renderer().LastFrame();
    if (last.failures > 0) state.SkipWithError("SDL calls failed while drawing (see the log)");
    state.counters["draw_calls"] = static_cast<double>(last.drawCalls);
    state.counters["commands"] = static_cast<double>(last.commands);
}

void BM_LibraryFrame(benchmark::State& state) {
    World world(true);
    if (!world.screens.library->IsEnabled()) state.SkipWithError("the library did not open");
    for (auto _ : state) world.platform->StepFrame(kStep);
    FrameCounters(state, *world.platform);
    state.counters["cards"] = static_cast<double>(world.screens.library->ShownCards().size());
}

void BM_BareFrame(benchmark::State& state) {
    World world(false);
    for (auto _ : state) world.platform->StepFrame(kStep);
    FrameCounters(state, *world.platform);
}

void BM_LibraryOpen(benchmark::State& state) {
    World world(true);
    for (auto _ : state) {
        world.screens.library->Hide();
        world.screens.gui->ShowStore();
        world.platform->StepFrame(kStep);
    }
    FrameCounters(state, *world.platform);
}

BENCHMARK(BM_LibraryFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibraryOpen)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void Report(const QuillonBench::MedianReporter& reporter) {
    for (const auto& [name, m] : reporter.medians)
        std::printf("%s: median %.3f ms, %.0f draw calls\n", name.c_str(), m.realTime, m.Counter("draw_calls"));
    const auto* library = reporter.Find("BM_LibraryFrame");
    const auto* bare = reporter.Find("BM_BareFrame");
    if (const auto* open = reporter.Find("BM_LibraryOpen"))
        std::printf("the library opens after sign-in (warm cache) in %.3f ms, its first frame drawn\n", open->realTime);
    if (library == nullptr || bare == nullptr || bare->realTime <= 0) {
        QuillonBench::PrintNotMeasured("library_frame_vs_bare");
        return;
    }
    const double ratio = library->realTime / bare->realTime;
    QuillonBench::PrintBar("library_frame_vs_bare", ratio, 2, kBar, ratio <= kBar);
}

void PrintHelp() {
    std::printf(
        "library_bench: whole frames of the library screen with its book cards, offscreen at 1080x1920 on\n"
        "SDL's software renderer, beside a bare frame that draws one full-screen picture; and how long the\n"
        "library takes to open (ShowStore and its first frame) for a signed-in player with a warm cache.\n"
        "Ends with\n"
        "  bar: library_frame_vs_bare <ratio> 2.5 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) { return QuillonBench::RunOffscreenBenchmarks(argc, argv, PrintHelp, Report); }
