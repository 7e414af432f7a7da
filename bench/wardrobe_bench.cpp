// The wardrobe's two costs a reader feels, in SDL's software renderer at 1080x1920 on the dummy
// video driver, over the demo book's cabin background and the hero's preset:
//
//   frame: whole frames of a wardrobe step on a priced outfit (the preview figure, its sparkle
//          twinkling, the item panel with its price and dots), beside a bare frame that draws one
//          full-screen picture (the engine layer's bare frame, frame_bench).
//   arrow: a tap on the right arrow to the next item drawn, less the fixed 0.35 s of game time
//          the preview waits (the frames in between only wait): the tap's own work plus the frame
//          in which the figure is dressed anew and drawn.
//
// Ends with
//   bar: wardrobe_frame_vs_bare <ratio> 2.5 pass|fail
// and prints the arrow's median and 99th percentile (no bar).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "offscreen_bench_support.h"
#include "core/assets.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "platform/image_view.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/resource_locator.h"
#include "platform/singleton_registry.h"
#include "ui/wardrobe/wardrobe_layout.h"
#include "ui/wardrobe/wardrobe_ui_controller.h"

namespace {

using namespace Quillon;
using namespace Quillon::Game;

// Highest ratio of median wardrobe frame to median bare frame that still passes; Report compares
// with <=, so exactly 2.5 is a pass. PrintHelp spells the same number out in its text and has to
// change with it.
constexpr double kFrameBar = 2.5;
// Game time given to each StepFrame: 20,000 microseconds, or 0.02 s. BM_ArrowToNextItem divides
// the preview delay by a literal 0.02, so the two values must change together.
constexpr Platform::Microseconds kStep{20'000};

// Ends the process with status 1 through std::exit, which does not unwind the stack: a
// WardrobeWorld alive in the caller is not destroyed. Because it never returns, callers use the
// checked value straight after the call.
[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "wardrobe_bench: %s\n", what.c_str());
    std::exit(1);
}

Platform::ResourceLocator Resources() { return QuillonBench::OffscreenResources("wardrobe_bench"); }

// The demo's source folder as story assets ("stories/<book>/<path>").
class DemoAssets final : public Core::IAssetProvider {
public:
    explicit DemoAssets(std::filesystem::path books) : _books(std::move(books)) {}
    // Maps an asset name to a file by its kind. "stories/demo/backgrounds/wardrobe_cabin" asked
    // for as a Picture becomes demo/backgrounds/wardrobe_cabin.png under _books, and
    // "stories/demo/characters/hero_fair" as a CharacterPreset becomes
    // demo/characters/hero_fair/preset.json. Another kind, another prefix or a file that does not
    // open gives nullopt rather than an error.
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        constexpr std::string_view prefix = "stories/";
        // The whole name is checked before any of it is joined to the folder, so a rejected name
        // never reaches the file system.
        if (name.substr(0, prefix.size()) != prefix || !Core::IsSafeRelativeName(name)) return std::nullopt;
        std::filesystem::path file = _books / std::string(name.substr(prefix.size()));
        // += appends the extension to the last path component, while /= below adds a new
        // component, since a preset is a folder with a fixed file name inside.
        if (kind == Core::AssetKind::Picture) file += ".png";
        else if (kind == Core::AssetKind::CharacterPreset) file /= "preset.json";
        else return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        // The asset carries the name it was asked for, not the path it was read from.
        return Core::AssetData{std::string(name), kind,
                               std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
    }

private:
    std::filesystem::path _books;
};

// The demo hero in her travel jacket; the silk and the velvet are priced.
class BenchBook final : public IWardrobeBook {
public:
    PresetPtr CurrentCharacterPreset() const override { return preset; }
    PresetPtr GetCharacterPreset(std::string_view) const override { return preset; }
    // The setters drop what they are given and the getters return constants, so the book answers
    // the same after forty taps as after none and each iteration starts from equal book state.
    void SetCharacterPreset(PresetPtr) override {}
    std::string CurrentCharacterId() const override { return "demo_hero_fair"; }
    void SetCurrentCharacterId(std::string_view) override {}
    std::string ClothId() const override { return "demo_outfit_travel"; }
    void SetClothId(std::string_view) override {}
    std::string HeadId() const override { return "demo_head_bob"; }
    void SetHeadId(std::string_view) override {}
    const Core::IdSetMap& FilteredOutfitsStyles() override { return styles; }
    const Core::IdSetMap& FilteredHairsStyles() override { return styles; }
    // The one source of prices: the premium and availability answers for outfits derive from it.
    // Silk costs 20, so it is premium and not available; the knit costs 0, so it is available and
    // not premium.
    std::int32_t GetCost(std::string_view id, CustomizeType) const override {
        return id == "demo_outfit_silk" ? 20 : id == "demo_outfit_velvet" ? 30 : 0;
    }
    bool ClothIsPremium(std::string_view id) const override { return GetCost(id, CustomizeType::outfit) > 0; }
    bool HeadIsPremium(std::string_view) const override { return false; }
    bool IsPremium(std::string_view id, CustomizeType type) const override { return GetCost(id, type) != 0; }
    bool CustomizeIsAvailable(CustomizeType, std::string_view id) const override { return GetCost(id, CustomizeType::outfit) == 0; }
    Core::TaskType PreviousTaskType() const override { return Core::TaskType::hero_dialog; }
    std::shared_ptr<const Core::PictureAsset> WardrobeBackground() override { return background; }
    std::optional<std::string> GetLocaledText(std::string_view key) const override { return "Item " + std::string(key); }
    void LocalSave() override {}
    void RunNextTaskAuto() override {}
    std::string CurrentBookId() const override { return "demo"; }
    std::string LastChapterId() const override { return "chapter_1"; }

    // Null until WardrobeWorld fills it in, which must happen before the wardrobe is created on
    // this book. The same goes for the background.
    PresetPtr preset;
    std::shared_ptr<const Core::PictureAsset> background;
    Core::IdSetMap styles;
};

// The step opens on the fourth entry, the silk. Each id priced in BenchBook::GetCost has to be
// spelled the same here, or it counts as free.
const std::vector<std::string> kItems = {"demo_outfit_travel", "demo_outfit_knit", "demo_outfit_oilskin",
                                         "demo_outfit_silk", "demo_outfit_velvet"};

// The platform, the wardrobe on it and a step shown on the silk, settled.
struct WardrobeWorld {
    // The order matters: the platform supplies the tree and the scheduler, the asset providers
    // must be set before the preset and background are loaded, and the layout's views must exist
    // before the controller that receives them. The providers and the current scene are
    // process-wide, so only one world should be alive at a time.
    WardrobeWorld() {
        Core::GameLogger::EnabledLogs = false;
        Platform::SdlPlatformOptions options;
        options.offscreen = true;
        options.audio = false;
        options.resources = Resources();
        std::string error;
        platform = Platform::SdlPlatform::Create(options, &error);
        if (!platform) Die("cannot start the offscreen renderer: " + error);
        // The content folder is a sibling of the resource root, hence the step up to the parent
        // first.
        const std::filesystem::path content = Resources().Root().parent_path() / "content";
        Core::ObjectLoader::SetDownloadedAssets(std::make_shared<DemoAssets>(content / "books"));
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(Resources().Root().string()));
        book.preset = Core::ObjectLoader::LoadResource<CharacterPreset>("stories/demo/characters/hero_fair");
        book.background = Core::ObjectLoader::LoadResource<Core::PictureAsset>("stories/demo/backgrounds/wardrobe_cabin");
        if (book.preset == nullptr || book.background == nullptr) Die("the demo's hero or cabin is not found");
        auto loaded = WardrobeLayout::Load(Resources().Root(), platform->Tree().Root(), &error);
        if (!loaded) Die(error);
        views = *loaded;
        WardrobeServices services;
        // The services hold a pointer to this object's own member, so the world must stay where it
        // was built while the wardrobe is in use.
        services.book = &book;
        wardrobe = Platform::Scene::Current().Create<WardrobeUIController>("WardrobeUIController", views,
                                                                           platform->GetScheduler(), services);
        platform->Loop().SetScene(&Platform::Scene::Current());
        wardrobe->PartedSetup(kItems, "demo_outfit_silk", CustomizeType::outfit);
        // 60 steps of 0.02 s are 1.2 s of game time, spent here so that it does not fall into a
        // measurement.
        for (int i = 0; i < 60; ++i) platform->StepFrame(kStep);  // the appear states are over
        // Without the sparkle the frame benchmark would measure a cheaper scene than the one it
        // reports on, so the run stops instead.
        if (!wardrobe->PremiumParticlesShown()) Die("the priced item shows no sparkle");
    }
    // The body runs while all members are still alive, so the singletons and views are taken down
    // with the platform still present. The members then go in reverse order of declaration, which
    // leaves the platform, declared first, until last.
    ~WardrobeWorld() {
        Platform::TearDownAllSingletons();
        WardrobeLayout::Unload(views);
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::ObjectLoader::SetBuiltInResources(nullptr);
    }
    // Returns a copy, so a value taken before a tap can be compared with the one after it. Empty
    // when the preview has no cloth view.
    std::string Cloth() const {
        const Platform::ImageView* cloth = wardrobe->Preview().Cloth();
        return cloth != nullptr ? cloth->Picture() : std::string();
    }

    std::unique_ptr<Platform::SdlPlatform> platform;
    BenchBook book;
    WardrobeViews views;
    // Created through the scene and not deleted here.
    WardrobeUIController* wardrobe = nullptr;
};

void BM_WardrobeFrame(benchmark::State& state) {
    WardrobeWorld world;
    for (auto _ : state) world.platform->StepFrame(kStep);
    // Counts the last frame only, not a sum over the iterations.
    state.counters["draw_calls"] = static_cast<double>(world.platform->Renderer().LastFrame().drawCalls);
}

// Pools the taps of all repetitions, 40 in each of 3, so 120 in a full run, because a 99th
// percentile needs the single samples and not the per-repetition aggregates.
std::vector<double> g_arrowMs;

void BM_ArrowToNextItem(benchmark::State& state) {
    WardrobeWorld world;
    // Rounded up so that the last step crosses the delay: 0.35 / 0.02 = 17.5 gives 18 frames. The
    // first 17 reach 0.34 s, still short of it, and the 18th reaches 0.36 s.
    const auto frames = static_cast<int>(std::ceil(WardrobeUIController::kPreviewDelay / 0.02));
    for (auto _ : state) {
        const std::string before = world.Cloth();
        const auto start = std::chrono::steady_clock::now();
        world.wardrobe->RightClick_GUIAction();
        const auto tapped = std::chrono::steady_clock::now();
        // The frames that only wait out the delay are not drawn nor timed.
        world.platform->Loop().SetRenderer(nullptr);
        // Stops one frame early, as the last one is drawn and timed below.
        for (int i = 0; i + 1 < frames; ++i) world.platform->StepFrame(kStep);
        // The renderer is put back before the clock starts, so the switch is not counted.
        world.platform->Loop().SetRenderer(&world.platform->Renderer());
        const auto drawStart = std::chrono::steady_clock::now();
        world.platform->StepFrame(kStep);
        const auto drawn = std::chrono::steady_clock::now();
        // Proves that the tap and its wait changed the figure; otherwise the time would belong to
        // a frame with nothing new on it.
        if (world.Cloth() == before) Die("the next item was not on the preview after the delay");
        const double seconds = std::chrono::duration<double>((tapped - start) + (drawn - drawStart)).count();
        g_arrowMs.push_back(seconds * 1000.0);
        state.SetIterationTime(seconds);
        // The change state plays out before the next tap.
        world.platform->Loop().SetRenderer(nullptr);
        // Another 0.4 s of game time, undrawn and untimed.
        for (int i = 0; i < 20; ++i) world.platform->StepFrame(kStep);
        world.platform->Loop().SetRenderer(&world.platform->Renderer());
    }
}

void BM_BareFrame(benchmark::State& state) { QuillonBench::BareFrames(state, "wardrobe_bench", kStep); }

BENCHMARK(BM_WardrobeFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
// Manual time counts only what SetIterationTime is given. The iteration count is fixed because the
// 37 untimed frames around each tap would make a run sized by measured time far longer than that
// time suggests.
BENCHMARK(BM_ArrowToNextItem)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Nearest-rank percentile on a sorted copy, so the caller's order is kept. With 120 values, p =
// 0.99 gives ceil(118.8) - 1 = index 118, the second largest, and p = 0.5 gives index 59, the
// lower of the two middle ones. p must be above 0, as 0 would give index -1.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::min<double>(values.size() - 1, std::ceil(p * values.size()) - 1));
    return values[index];
}

void Report(const QuillonBench::MedianReporter& reporter) {
    if (!g_arrowMs.empty()) {
        std::printf("arrow: %zu taps, to the next item drawn less the %.2f s delay: median %.3f ms, p99 %.3f ms\n",
                    g_arrowMs.size(), WardrobeUIController::kPreviewDelay, Percentile(g_arrowMs, 0.5),
                    Percentile(g_arrowMs, 0.99));
    }
    const auto* wardrobe = reporter.Find("BM_WardrobeFrame");
    const auto* bare = reporter.Find("BM_BareFrame");
    // A command-line filter can leave either benchmark out, and a zero bare time cannot be divided
    // by. The arrow line above does not depend on this and is printed anyway.
    if (wardrobe == nullptr || bare == nullptr || bare->realTime <= 0) {
        QuillonBench::PrintNotMeasured("wardrobe_frame_vs_bare");
        return;
    }
    std::printf("frame: wardrobe %.3f ms (%.0f draw calls), bare %.3f ms\n", wardrobe->realTime,
                wardrobe->Counter("draw_calls"), bare->realTime);
    // Both times are in milliseconds, as both benchmarks are registered with that unit. A bare
    // frame of 4 ms allows a wardrobe frame of up to 10 ms.
    const double ratio = wardrobe->realTime / bare->realTime;
    QuillonBench::PrintBar("wardrobe_frame_vs_bare", ratio, 2, kFrameBar, ratio <= kFrameBar);
}

void PrintHelp() {
    std::printf(
        "wardrobe_bench: the wardrobe's frame on a priced item (preview figure, sparkle, item panel) at\n"
        "1080x1920 in SDL's software renderer on the dummy video driver, beside a bare full-screen picture\n"
        "frame, and a tap on the arrow to the next item drawn (less the fixed 0.35 s preview delay). Ends with\n"
        "  bar: wardrobe_frame_vs_bare <ratio> 2.5 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

// Report reads g_arrowMs, so it is only useful once the benchmarks have run; it is handed over as
// a callback for that reason.
int main(int argc, char** argv) { return QuillonBench::RunOffscreenBenchmarks(argc, argv, PrintHelp, Report); }
