#pragma once
// Everything the window (or an offscreen run) needs, wired together: SDL started, the target
// (window or offscreen surface), fonts, the SDL_ttf text layout, pictures, the renderer with its
// text cache, SDL_mixer sound, the clipboard, and the clock, scheduler, view tree and frame loop
// over them. It behaves as the headless platform does, and draws.
//
//   window:    SteadyClock time, input from SDL's events; Run() loops until the window closes.
//   offscreen: a FakeClock moved by a fixed step each frame (StepFrame), input queued by hand
//              (Input()), the dummy video and audio drivers; screenshots with SavePng().

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/frame_loop.h"
#include "platform/headless/fake_clock.h"
#include "platform/headless/scripted_input_source.h"
#include "platform/scheduler.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_context.h"
#include "platform/sdl/sdl_event_pump.h"
#include "platform/sdl/sdl_font_library.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_sound_backend.h"
#include "platform/sdl/sdl_text_cache.h"
#include "platform/sdl/sdl_text_layout.h"
#include "platform/sdl/sdl_texture_source.h"
#include "platform/sdl/sdl_window.h"
#include "platform/services/resource_locator.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {

struct SdlPlatformOptions {
    bool offscreen = false;
    int canvasWidth = 1080;
    int canvasHeight = 1920;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string title = "Quillon";
    bool vsync = true;
    bool audio = true;
    ResourceLocator resources;
};

class SdlPlatform {
public:
    // nullptr with *error when SDL, the window or the renderer cannot start.
    static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options, std::string* error = nullptr);
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;
    ~SdlPlatform();

    bool IsOffscreen() const noexcept { return _target->IsOffscreen(); }
    // SDL's video driver ("dummy", "x11", "wayland").
    std::string VideoDriver() const { return _context->VideoDriver(); }
    const ResourceLocator& Resources() const noexcept { return _resources; }

    SdlTarget& Target() noexcept { return *_target; }
    SdlFontLibrary& Fonts() noexcept { return *_fonts; }
    SdlTextLayout& TextLayout() noexcept { return *_layout; }
    SdlTextCache& TextCache() noexcept { return *_textCache; }
    SdlTextureSource& Textures() noexcept { return *_textures; }
    SdlRenderer& Renderer() noexcept { return *_renderer; }
    SdlSoundBackend& Sound() noexcept { return *_sound; }
    SdlClipboard& Clipboard() noexcept { return _clipboard; }
    Scheduler& GetScheduler() noexcept { return _scheduler; }
    ViewTree& Tree() noexcept { return *_tree; }
    FrameLoop& Loop() noexcept { return *_loop; }
    // Offscreen only (nullptr in a window).
    FakeClock* OffscreenClock() noexcept { return _fakeClock.get(); }
    ScriptedInputSource* OffscreenInput() noexcept { return _scriptedInput.get(); }
    SdlEventPump* Events() noexcept { return _pump.get(); }

    // Offscreen: moves the clock by `step` and runs one frame. In a window: one frame on the real clock.
    void StepFrame(Microseconds step);
    // The window's loop: frames until the window closes (or `maxFrames` frames ran, when > 0).
    // Answers the frames run.
    std::uint64_t Run(std::uint64_t maxFrames = 0);
    // Offscreen: the last frame as a PNG.
    bool SavePng(const std::string& file, std::string* error = nullptr) const { return _target->SavePng(file, error); }

private:
    SdlPlatform() = default;

    ResourceLocator _resources;
    std::shared_ptr<SdlContext> _context;
    std::unique_ptr<SdlTarget> _target;
    std::unique_ptr<SdlFontLibrary> _fonts;
    std::unique_ptr<SdlTextCache> _textCache;
    std::unique_ptr<SdlTextureSource> _textures;
    std::unique_ptr<SdlRenderer> _renderer;
    std::unique_ptr<SdlTextLayout> _layout;
    std::unique_ptr<SdlSoundBackend> _sound;
    SdlClipboard _clipboard;
    std::unique_ptr<Clock> _steadyClock;
    std::unique_ptr<FakeClock> _fakeClock;
    std::unique_ptr<SdlEventPump> _pump;
    std::unique_ptr<ScriptedInputSource> _scriptedInput;
    Scheduler _scheduler;
    std::unique_ptr<ViewTree> _tree;
    std::unique_ptr<FrameLoop> _loop;
};

}  // namespace Quillon::Platform
