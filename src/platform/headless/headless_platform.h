#pragma once
// Everything a headless run needs, wired together: a fake clock, the scheduler, a view tree with
// the fixed-metric text layout and the header-reading picture source, a recording renderer and
// sound backend, a scripted input source, and the frame loop over them (which also starts the
// objects of Scene::Current()). Tests of any screen
// build one, load their layouts into Tree(), and step frames:
//
//   HeadlessPlatform world(1080, 1920);
//   world.Tree().Root().AddChild(LoadScreen(resources, "messages").root);
//   world.Frame(0.1);            // one frame 0.1 s after the last
//   world.RunFor(2.0, 0.02);     // frames of 0.02 s for two seconds

#include <filesystem>
#include <optional>

#include "platform/frame_loop.h"
#include "platform/headless/fake_clock.h"
#include "platform/headless/fixed_metric_text_layout.h"
#include "platform/headless/headless_texture_source.h"
#include "platform/headless/recording_renderer.h"
#include "platform/headless/recording_sound_backend.h"
#include "platform/headless/scripted_input_source.h"
#include "platform/scheduler.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {

class HeadlessPlatform {
public:
    // `resourceRoot`: where pictures are looked up (their PNG headers give their sizes).
    HeadlessPlatform(float canvasWidth, float canvasHeight,
                     std::optional<std::filesystem::path> resourceRoot = std::nullopt);
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    FakeClock& Clock() noexcept { return _clock; }
    Scheduler& GetScheduler() noexcept { return _scheduler; }
    ViewTree& Tree() noexcept { return _tree; }
    FixedMetricTextLayout& TextLayout() noexcept { return _text; }
    HeadlessTextureSource& Textures() noexcept { return _textures; }
    RecordingRenderer& Renderer() noexcept { return _renderer; }
    RecordingSoundBackend& Sound() noexcept { return _sound; }
    ScriptedInputSource& Input() noexcept { return _input; }
    FrameLoop& Loop() noexcept { return _loop; }

    // Moves the clock by `seconds` and runs one frame.
    void Frame(double seconds);
    // Frames of `step` seconds until `seconds` have passed (the last one shorter if need be).
    void RunFor(double seconds, double step = 0.02);
    // Queues a tap at the centre of the view at `path` (from the tree's root) and runs a frame
    // of no time. False when there is no such view.
    bool TapView(std::string_view path);

private:
    FakeClock _clock;
    Scheduler _scheduler;
    ViewTree _tree;
    FixedMetricTextLayout _text;
    HeadlessTextureSource _textures;
    RecordingRenderer _renderer;
    RecordingSoundBackend _sound;
    ScriptedInputSource _input;
    FrameLoop _loop;
};

}  // namespace Quillon::Platform
