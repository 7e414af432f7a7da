#pragma once
// Shared by the benchmark programs that draw whole frames with the SDL backend offscreen (frame,
// reading, wardrobe and library benches): the start of such a program on SDL's dummy drivers, and
// the bare frame their screens are measured against (one full-screen picture).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench_support.h"
#include "platform/image_view.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/services/resource_locator.h"

namespace QuillonBench {

// The built-in resources beside the program; ends the program with a message naming it when none.
inline Quillon::Platform::ResourceLocator OffscreenResources(const char* program) {
    std::string error;
    Quillon::Platform::ResourceLocator locator = Quillon::Platform::ResourceLocator::Find(std::nullopt, &error);
    if (!locator.Found()) {
        std::fprintf(stderr, "%s: the resources folder is not found: %s\n", program, error.c_str());
        std::exit(1);
    }
    return locator;
}

// Frames that draw one full-screen picture, on an offscreen software renderer of their own.
inline void BareFrames(benchmark::State& state, const char* program, Quillon::Platform::Microseconds step) {
    using namespace Quillon;
    Platform::SdlPlatformOptions options;
    options.offscreen = true;
    options.audio = false;
    options.resources = OffscreenResources(program);
    std::string error;
    auto platform = Platform::SdlPlatform::Create(options, &error);
    if (!platform) {
        std::fprintf(stderr, "%s: cannot start the offscreen renderer: %s\n", program, error.c_str());
        std::exit(1);
    }
    auto picture = std::make_unique<Platform::ImageView>("background");
    picture->SetAnchors(Platform::Vec2{0, 0}, Platform::Vec2{1, 1});
    picture->SetSize(Platform::Vec2{0, 0});
    picture->SetPicture("sprites/showcase/background");
    platform->Tree().Root().AddChild(std::move(picture));
    for (int i = 0; i < 30; ++i) platform->StepFrame(step);
    for (auto _ : state) platform->StepFrame(step);
    state.counters["draw_calls"] = static_cast<double>(platform->Renderer().LastFrame().drawCalls);
}

// main() of such a program: SDL quiet on its dummy drivers, the benchmarks run, then `report`
// prints the bars from their medians. 2 on a bad command line.
inline int RunOffscreenBenchmarks(int argc, char** argv, void (*printHelp)(),
                                  void (*report)(const MedianReporter&)) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!Initialize(&argc, argv, printHelp)) return 2;
    MedianReporter reporter;
    RunAll(&reporter);
    report(reporter);
    return 0;
}

}  // namespace QuillonBench
