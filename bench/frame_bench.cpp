// The cost of a whole frame of the window backend, offscreen: SDL's software renderer drawing
// into a 1080x1920 surface on the dummy video driver (what `quillon --script` draws with).
//
//   showcase: the showcase screen as it opens (resources/ui/showcase.json with the sound switch
//             and the hidden messages window): a full-screen background picture, nine-sliced
//             buttons and panels, wrapped English and Russian rich text, the animated panel
//             breathing in its clipping track;
//   showcase_message: the same with the error message box open over it (shade, box, icon);
//   bare:     a frame of the same size that draws only one full-screen picture (the showcase's
//             background).
//
// Every frame is a whole frame loop step (input, a 0.02 s clock step, routines, animators, the
// draw list, drawing). Each runs nine times; the medians give the ratio, and the program ends
// with "bar: showcase_frame_vs_bare <ratio> 2 pass|fail". Text is drawn from cached textures, so
// the counters report how many text runs were rasterised while measuring (0 for a still screen).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench_support.h"
#include "offscreen_bench_support.h"
#include "platform/image_view.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/resource_locator.h"
#include "platform/view_loader.h"

namespace {

using namespace Quillon::Platform;

constexpr double kBar = 2.0;
constexpr Microseconds kStep{20'000};
constexpr int kWarmUpFrames = 30;

enum class Scene { Showcase, ShowcaseMessage, Bare };

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "frame_bench: %s\n", what.c_str());
    std::exit(1);
}

ResourceLocator Resources() { return QuillonBench::OffscreenResources("frame_bench"); }

View* AddScreen(SdlPlatform& platform, View& parent, std::string_view screen) {
    ViewLoadResult loaded = LoadScreen(platform.Resources().Root(), screen);
    if (!loaded.Ok()) Die(loaded.error);
    return parent.AddChild(std::move(loaded.root));
}

std::unique_ptr<SdlPlatform> MakeWorld(Scene scene) {
    SdlPlatformOptions options;
    options.offscreen = true;
    options.audio = false;
    options.resources = Resources();
    std::string error;
    auto platform = SdlPlatform::Create(options, &error);
    if (!platform) Die("cannot start the offscreen renderer: " + error);
    View& root = platform->Tree().Root();
    if (scene == Scene::Bare) {
        auto picture = std::make_unique<ImageView>("background");
        picture->SetAnchors(Vec2{0, 0}, Vec2{1, 1});
        picture->SetSize(Vec2{0, 0});
        picture->SetPicture("sprites/showcase/background");
        root.AddChild(std::move(picture));
    } else {
        View* showcase = AddScreen(*platform, root, "showcase");
        View* slot = showcase->Find("sound/toggle_slot");
        if (slot == nullptr) Die("ui/showcase.json has no sound/toggle_slot");
        AddScreen(*platform, *slot, "sound_toggle");
        View* messages = AddScreen(*platform, root, "messages_window");
        if (scene == Scene::ShowcaseMessage) {
            // What MessagesWindow shows for an error message, set up by hand (the window framework
            // is above this layer).
            messages->Show();
            messages->Find("info_message/inner")->Show();
            messages->FindAs<ImageView>("info_message/inner/panel/icon")->SetPicture("sprites/message_icons/error");
            messages->Find("info_message/inner/panel/back_button")->Show();
        }
    }
    for (int i = 0; i < kWarmUpFrames; ++i) platform->StepFrame(kStep);
    return platform;
}

void Frames(benchmark::State& state, Scene scene) {
    auto platform = MakeWorld(scene);
    const std::uint64_t rasterisedBefore = platform->TextCache().Rasterised();
    const std::uint64_t decodedBefore = platform->Textures().DecodeCount();
    for (auto _ : state) platform->StepFrame(kStep);
    const FrameStats& last = platform->Renderer().LastFrame();
    if (last.failures > 0) state.SkipWithError("SDL calls failed while drawing (see the log)");
    state.counters["draw_calls"] = static_cast<double>(last.drawCalls);
    state.counters["commands"] = static_cast<double>(last.commands);
    state.counters["texts_rasterised"] = static_cast<double>(platform->TextCache().Rasterised() - rasterisedBefore);
    state.counters["pictures_decoded"] = static_cast<double>(platform->Textures().DecodeCount() - decodedBefore);
}

void BM_ShowcaseFrame(benchmark::State& state) { Frames(state, Scene::Showcase); }
void BM_ShowcaseMessageFrame(benchmark::State& state) { Frames(state, Scene::ShowcaseMessage); }
void BM_BareFrame(benchmark::State& state) { Frames(state, Scene::Bare); }

BENCHMARK(BM_ShowcaseFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShowcaseMessageFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void Report(const QuillonBench::MedianReporter& reporter) {
    const auto* showcase = reporter.Find("BM_ShowcaseFrame");
    const auto* bare = reporter.Find("BM_BareFrame");
    for (const auto& [name, m] : reporter.medians) {
        std::printf("%s: median %.3f ms a frame, %.0f draw calls, %.0f text runs rasterised while measuring\n",
                    name.c_str(), m.realTime, m.Counter("draw_calls"), m.Counter("texts_rasterised"));
    }
    if (showcase == nullptr || bare == nullptr || bare->realTime <= 0) {
        QuillonBench::PrintNotMeasured("showcase_frame_vs_bare");
        return;
    }
    const double ratio = showcase->realTime / bare->realTime;
    QuillonBench::PrintBar("showcase_frame_vs_bare", ratio, 2, kBar, ratio <= kBar);
}

void PrintHelp() {
    std::printf(
        "frame_bench: whole frames of the SDL backend's software renderer at 1080x1920 on the dummy\n"
        "video driver: the showcase screen (and with a message box open) beside a bare frame that draws\n"
        "one full-screen picture. Reports the median frame time and the draw calls of each, and ends with\n"
        "  bar: showcase_frame_vs_bare <ratio> 2 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) { return QuillonBench::RunOffscreenBenchmarks(argc, argv, PrintHelp, Report); }
