// The reading screen's two costs a reader feels:
//
//   tap:   one tap, from DialogSystem::Click() to the next line handed to its view, headless: the
//          real book runner (BookManager) and DialogSystem over the demo book's configuration and
//          presets, a scenario of lines by the narrator, the hero and Teo with changing emotions
//          (the views switch, the background pans, the figures change faces), each tap taken once
//          the line before is typed out and taps are allowed. Logging is off, as in the game.
//          Reports the median and the 99th percentile of a tap and the heap allocations a tap
//          makes (counted by this program's own global operator new).
//   tap with analytics: the same tap with both analytics services writing their JSON-lines files
//          (each tap reports its "task_info" to both), taken in turns with taps while analytics
//          is off in one world, so that both medians see the same machine; and the cost of one
//          event (AnalyticsTaskEvents::SendTaskInfo with both services writing).
//   frame: whole frames of the SDL software renderer at 1080x1920 on the dummy video driver
//          while a hero line types over the ferry-deck background with the hero's figure (the
//          line shown again whenever it is typed out), beside a bare frame that draws one
//          full-screen picture (the engine layer's bare frame, frame_bench).
//
// Ends with
//   bar: tap_median_us <median> 20 pass|fail
//   bar: tap_analytics_vs_off <ratio> 1.1 pass|fail
//   bar: reading_frame_vs_bare <ratio> 2.5 pass|fail

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "books/prepared_chapter.h"
#include "core/assets.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "offscreen_bench_support.h"
#include "platform/scene.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/resource_locator.h"
#include "platform/services/temp_folder.h"
#include "platform/singleton_registry.h"
#include "reading_world.h"
#include "services/analytics_file_services.h"
#include "services/analytics_helper.h"
#include "services/analytics_task_events.h"
#include "ui/reading/dialog_system.h"
#include "ui/reading/reading_screen_layout.h"

namespace {

using namespace Quillon;
using namespace Quillon::Game;

constexpr double kTapBarUs = 20.0;
constexpr double kFrameBar = 2.5;
constexpr double kAnalyticsBar = 1.1;
// The time one SDL frame advances, 20 ms. Both frame benchmarks step by it, so their frames cover
// the same stretch of game time.
constexpr Platform::Microseconds kStep{20'000};

[[noreturn]] void Die(const std::string& what) { QuillonBench::Die("reading_bench", what); }

Platform::ResourceLocator Resources() { return QuillonBench::OffscreenResources("reading_bench"); }

std::filesystem::path ContentRoot() { return QuillonBench::ContentRoot("reading_bench"); }

// A part of lines that jumps back to its own start: narrator, hero and Teo by turns, with their
// emotions changing, texts of two or three lines.
std::string BenchScenario(int lines) {
    // Seven emotions against a cycle of five speakers: the two lengths share no factor, so a
    // pairing comes back after 35 lines and not sooner within a pass.
    static const char* kEmotions[] = {"neutral", "happy", "sad", "suspicious", "surprised", "flirty", "shocked"};
    std::string tasks;
    for (int i = 0; i < lines; ++i) {
        const std::string text = fmt::format("bench_text_{:02d}", i % 12);
        const char* emotion = kEmotions[i % 7];
        switch (i % 5) {
            case 0: tasks += fmt::format(R"({{"task": "narrator_dialog", "text": "{}"}},)", text); break;
            case 1:
            case 2: tasks += fmt::format(R"({{"task": "hero_dialog", "text": "{}", "emotion": "{}"}},)", text, emotion); break;
            default:
                tasks += fmt::format(R"({{"task": "other_hero_dialog", "hero_id": "teo", "text": "{}", "emotion": "{}"}},)",
                                     text, emotion);
                break;
        }
    }
    // Back to the start of the same part, so the story doesn't run out however many taps are
    // taken.
    tasks += R"({"task": "goto_part", "goto": "bench_1_1"})";
    // The background and the hero come before the lines, which need both on the screen. Doubled
    // braces are fmt's way to write a single one.
    return fmt::format(R"({{"bench_1_1": [{{"task": "set_bg", "image": "ferry_deck"}},
        {{"task": "force_change_character", "id": "demo_hero_fair"}}, {}]}})",
                       tasks);
}

// Writes the texts as JSON by hand. The keys 00 to 11 must cover the i % 12 used in BenchScenario.
// The texts 0, 3, 6 and 9 get a longer ending, so the length of the lines varies.
std::string BenchTexts() {
    // The object is left open here: each text below starts with its own comma, and the return adds
    // the closing brace.
    std::string texts = R"({"demo_narrator_name": "Narrator", "demo_hero_default_name": "Wren", "demo_name_teo": "Teo Lind")";
    for (int i = 0; i < 12; ++i) {
        texts += fmt::format(R"(, "bench_text_{:02d}": "Line {} of the storm: the ferry rolls, the lamp swings, )"
                             R"(and somewhere below the rail the sea keeps its own counsel{}.")",
                             i, i, i % 3 == 0 ? " for a while longer, as it always has" : "");
    }
    return texts + "}";
}

// The reading screen playing BenchScenario(60) over the demo book's configuration, logging off.
class TapWorld {
public:
    TapWorld() {
        Core::GameLogger::EnabledLogs = false;
        const std::filesystem::path content = ContentRoot();
        std::string error;
        auto chapter = MakePreparedChapter(
            "demo", "chapter_1", QuillonBench::ReadWholeFile("reading_bench", content / "books/demo/chapter_1/config.json"),
            QuillonBench::ReadWholeFile("reading_bench", content / "books/demo/book_config.json"), BenchScenario(60),
            BenchTexts(), &error);
        if (!chapter) Die(error);
        chapter->FirstTaskDelaySeconds = 0;
        _world.Run(std::move(*chapter));
        WaitUntilReady();
    }
    void WaitUntilReady() { _world.WaitUntilReady(); }
    DialogSystem& Dialog() { return _world.Dialog(); }

private:
    QuillonBench::ReadingWorld _world{"reading_bench"};
};

// The times are kept one by one, because a percentile can't be worked out from a running average.
struct TapStats {
    std::vector<double> microseconds;
    std::uint64_t allocations = 0;
};
// Filled by BM_Tap across its repetitions: with 5 repetitions of 400 taps, Report works on 2000
// single taps and not on five medians.
TapStats g_taps;

void BM_Tap(benchmark::State& state) {
    TapWorld world;
    for (auto _ : state) {
        world.WaitUntilReady();
        std::uint64_t allocations = 0;
        std::chrono::steady_clock::time_point start;
        std::chrono::steady_clock::time_point end;
        {
            const QuillonBench::AllocationCount count;
            start = std::chrono::steady_clock::now();
            world.Dialog().Click();
            end = std::chrono::steady_clock::now();
            allocations = count.Made();
        }
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        g_taps.microseconds.push_back(us);
        g_taps.allocations += allocations;
        state.SetIterationTime(us / 1e6);
    }
}

// Taps in turns with analytics on (both file services writing) and off, in one world.
struct AnalyticsTapStats {
    std::vector<double> on;
    std::vector<double> off;
    std::vector<double> eventNs;
};
AnalyticsTapStats g_analytics;

void BM_TapAnalytics(benchmark::State& state) {
    Platform::Testing::TempFolder folder("quillon-bench-analytics");
    TapWorld world;
    InstallFileAnalyticsServices(folder.Path());
    bool on = false;
    for (auto _ : state) {
        world.WaitUntilReady();
        on = !on;
        AnalyticsHelper::IsEnabled = on;
        const auto start = std::chrono::steady_clock::now();
        world.Dialog().Click();
        const auto end = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        (on ? g_analytics.on : g_analytics.off).push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    AnalyticsHelper::IsEnabled = false;
    AnalyticsHelper::Reset();
}

// One "task_info" to both services writing their files.
void BM_AnalyticsEvent(benchmark::State& state) {
    Platform::Testing::TempFolder folder("quillon-bench-analytics");
    InstallFileAnalyticsServices(folder.Path());
    AnalyticsHelper::IsEnabled = true;
    constexpr int kBatch = 100;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            AnalyticsTaskEvents::SendTaskInfo("demo", "chapter_1", "demo_1_1", i, Core::TaskType::narrator_dialog);
        }
        const auto end = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(end - start).count() / kBatch;
        g_analytics.eventNs.push_back(ns);
        state.SetIterationTime(ns / 1e9);
    }
    AnalyticsHelper::Reset();
}

// ---------------------------------------------------------------- the frame

// The ferry deck and the hero's figure for the reading screen on the SDL renderer.
struct FrameBook final : IReadingBook, IHeroLook, IOptionPrices {
    FrameBook() {
        config.Characters.Set("demo_hero_fair", "stories/demo/characters/hero_fair");
        config.Backgrounds.Set("ferry_deck", "stories/demo/backgrounds/ferry_deck");
    }
    void RunNextTaskAuto() override {}
    std::string CurrentCharacterId() const override { return "demo_hero_fair"; }
    const Core::ChapterConfig* StoryConfiguration() const override { return &config; }
    std::optional<std::string> GetLocaledText(std::string_view) const override { return std::nullopt; }
    std::shared_ptr<const Core::PictureAsset> ChangeBgImage(std::string_view id) override {
        const std::string* path = config.Backgrounds.Find(id);
        return path != nullptr ? Core::ObjectLoader::LoadResource<Core::PictureAsset>(*path) : nullptr;
    }
    void CloseBook() override {}
    void Reset() override {}
    const std::string& ClothId() const override { return clothId; }
    const std::string& HeadId() const override { return headId; }
    bool OptionIsAvailable(std::string_view) const override { return false; }
    int GetOptionCost(std::string_view) const override { return 0; }
    std::string CurrentHeroName() const override { return "Wren"; }
    Core::ChapterConfig config;
    std::string clothId = "demo_outfit_travel";
    std::string headId = "demo_head_bob";
};

// Long enough to type over many frames, so most of the measured ones don't follow directly on a
// restart.
constexpr const char* kTypedLine =
    "Aunt Maren, what kind of letter says \"Come at once\" and nothing else? Three words, and the ferry "
    "already late, and the rain coming in sideways off the sea.";

void BM_ReadingFrame(benchmark::State& state) {
    Core::GameLogger::EnabledLogs = false;
    Platform::SdlPlatformOptions options;
    options.offscreen = true;
    options.audio = false;
    options.resources = Resources();
    std::string error;
    auto platform = Platform::SdlPlatform::Create(options, &error);
    if (!platform) Die("cannot start the offscreen renderer: " + error);
    Core::ObjectLoader::SetDownloadedAssets(std::make_shared<QuillonBench::DemoAssets>(ContentRoot() / "books"));
    Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(Resources().Root().string()));
    auto views = ReadingScreenLayout::Load(Resources().Root(), platform->Tree().Root(), &error);
    if (!views) Die(error);
    FrameBook book;
    DialogSystemServices services;
    services.book = &book;
    services.views.heroLook = &book;
    services.views.optionPrices = &book;
    auto* dialog = Platform::Scene::Current().Create<DialogSystem>("DialogSystem", *views, platform->GetScheduler(),
                                                                    nullptr, std::move(services));
    platform->Loop().SetScene(&Platform::Scene::Current());
    dialog->SetBackground("ferry_deck");
    dialog->ShowDialogText(ActorType::Hero, EmotionType::neutral, "Wren", kTypedLine, nullptr);
    for (int i = 0; i < 40; ++i) platform->StepFrame(kStep);  // the appear state and the pan are over

    std::uint64_t typing = 0;
    for (auto _ : state) {
        if (dialog->HeroDialog().IsCompleted()) {
            // The next line of the hero: the open view resizes and types anew.
            dialog->ShowDialogText(ActorType::Hero, EmotionType::neutral, "Wren", kTypedLine, nullptr);
        }
        if (!dialog->HeroDialog().IsCompleted()) ++typing;
        platform->StepFrame(kStep);
    }
    state.counters["typing_share"] = static_cast<double>(typing) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["draw_calls"] = static_cast<double>(platform->Renderer().LastFrame().drawCalls);
    Platform::TearDownAllSingletons();
    ReadingScreenLayout::Unload(*views);
    Core::ObjectLoader::SetDownloadedAssets(nullptr);
    Core::ObjectLoader::SetBuiltInResources(nullptr);
}

void BM_BareFrame(benchmark::State& state) { QuillonBench::BareFrames(state, "reading_bench", kStep); }

BENCHMARK(BM_Tap)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TapAnalytics)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(800)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnalyticsEvent)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadingFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void Report(const QuillonBench::MedianReporter& reporter) {
    if (g_taps.microseconds.empty()) {
        QuillonBench::PrintNotMeasured("tap_median_us");
    } else {
        const double median = QuillonBench::Percentile(g_taps.microseconds, 0.5);
        const double p99 = QuillonBench::Percentile(g_taps.microseconds, 0.99);
        const double allocations = static_cast<double>(g_taps.allocations) / static_cast<double>(g_taps.microseconds.size());
        std::printf("tap: %zu taps, median %.2f us, p99 %.2f us, %.1f heap allocations a tap\n",
                    g_taps.microseconds.size(), median, p99, allocations);
        QuillonBench::PrintBar("tap_median_us", median, 2, kTapBarUs, median <= kTapBarUs);
    }
    if (g_analytics.on.empty() || g_analytics.off.empty()) {
        QuillonBench::PrintNotMeasured("tap_analytics_vs_off");
    } else {
        const double on = QuillonBench::Percentile(g_analytics.on, 0.5);
        const double off = QuillonBench::Percentile(g_analytics.off, 0.5);
        const double event = g_analytics.eventNs.empty() ? 0 : QuillonBench::Percentile(g_analytics.eventNs, 0.5);
        std::printf("tap with analytics: %zu taps in turns, median %.2f us with both services writing, %.2f us off; "
                    "one event to both services %.0f ns\n",
                    g_analytics.on.size() + g_analytics.off.size(), on, off, event);
        const double ratio = on / off;
        QuillonBench::PrintBar("tap_analytics_vs_off", ratio, 3, kAnalyticsBar, ratio <= kAnalyticsBar);
    }
    const auto* reading = reporter.Find("BM_ReadingFrame");
    const auto* bare = reporter.Find("BM_BareFrame");
    if (reading == nullptr || bare == nullptr || bare->realTime <= 0) {
        QuillonBench::PrintNotMeasured("reading_frame_vs_bare");
        return;
    }
    std::printf("frame: reading screen %.3f ms (%.0f draw calls, typing %.0f%% of the frames), bare %.3f ms\n",
                reading->realTime, reading->Counter("draw_calls"), 100 * reading->Counter("typing_share"), bare->realTime);
    const double ratio = reading->realTime / bare->realTime;
    QuillonBench::PrintBar("reading_frame_vs_bare", ratio, 2, kFrameBar, ratio <= kFrameBar);
}

void PrintHelp() {
    std::printf(
        "reading_bench: the reading screen's tap (DialogSystem::Click() to the next line handed to its view,\n"
        "headless, through the real book runner: median, 99th percentile and heap allocations a tap) and its\n"
        "frame while a hero line types over a background with the hero's figure, at 1080x1920 in SDL's software\n"
        "renderer on the dummy video driver, beside a bare full-screen picture frame. Ends with\n"
        "  bar: tap_median_us <median> 20 pass|fail\n"
        "  bar: tap_analytics_vs_off <ratio> 1.1 pass|fail   (both analytics services writing, taps in turns)\n"
        "  bar: reading_frame_vs_bare <ratio> 2.5 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) { return QuillonBench::RunOffscreenBenchmarks(argc, argv, PrintHelp, Report); }
