/*
 * Builds the whole SDL backend in dependency order, drives its frames and takes it down again.
 * Create starts SDL, then the target, then the fonts, caches and renderer that draw on it, and
 * last the view tree and frame loop that use them all. The offscreen option picks the clock and
 * input source: a fake clock with scripted input, or real time with SDL's events. Run repeats
 * StepFrame, which hands each frame to the loop.
 */
#include "platform/sdl/sdl_platform.h"

#include "platform/termination.h"

#include <SDL.h>

#include <fmt/format.h>

#include "core/game_logger.h"

namespace Quillon::Platform {

// Each early return destroys a half-built platform, so the destructor must cope with a loop and
// tree that were never made.
std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options, std::string* error) {
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());
    platform->_resources = options.resources;
    platform->_context = SdlContext::Start(SdlContextOptions{options.offscreen, options.audio}, error);
    if (!platform->_context) return nullptr;

    SdlTargetOptions target;
    target.canvasWidth = options.canvasWidth;
    target.canvasHeight = options.canvasHeight;
    target.windowWidth = options.windowWidth;
    target.windowHeight = options.windowHeight;
    target.title = options.title;
    target.offscreen = options.offscreen;
    target.vsync = options.vsync;
    platform->_target = SdlTarget::Create(target, error);
    if (!platform->_target) return nullptr;

    const std::filesystem::path fontsFolder =
        options.resources.Found() ? options.resources.Root() / "fonts" : std::filesystem::path{};
    platform->_fonts = std::make_unique<SdlFontLibrary>(fontsFolder);
    // The font map is optional: without the file the built-in map stays, and a faulty one is
    // logged without stopping the start.
    if (const auto map = options.resources.ReadText("fonts/fonts.json")) {
        const std::string problem = platform->_fonts->LoadMap(*map, "fonts/fonts.json");
        if (!problem.empty()) Core::GameLogger::LogError(problem);
    }
    SDL_Renderer* renderer = platform->_target->Renderer();
    platform->_textCache = std::make_unique<SdlTextCache>(renderer, *platform->_fonts);
    platform->_textures = std::make_unique<SdlTextureSource>(renderer, options.resources);
    platform->_renderer = std::make_unique<SdlRenderer>(renderer, *platform->_textures, *platform->_textCache);
    platform->_renderer->SetPresents(!options.offscreen);
    platform->_layout = std::make_unique<SdlTextLayout>(*platform->_fonts);
    std::string soundError;
    platform->_sound = std::make_unique<SdlSoundBackend>(options.resources, &soundError);

    // The loop takes the clock by reference while the platform owns it, so the clock has to
    // outlive the loop.
    Clock* clock = nullptr;
    if (options.offscreen) {
        platform->_fakeClock = std::make_unique<FakeClock>();
        clock = platform->_fakeClock.get();
    } else {
        platform->_steadyClock = std::make_unique<SteadyClock>();
        clock = platform->_steadyClock.get();
    }
    platform->_tree = std::make_unique<ViewTree>(static_cast<float>(options.canvasWidth), static_cast<float>(options.canvasHeight));
    platform->_tree->SetTextLayout(platform->_layout.get());
    platform->_tree->SetTextureSource(platform->_textures.get());
    platform->_loop = std::make_unique<FrameLoop>(*clock, platform->_scheduler, *platform->_tree);
    platform->_loop->SetRenderer(platform->_renderer.get());
    if (options.offscreen) {
        platform->_scriptedInput = std::make_unique<ScriptedInputSource>();
        platform->_loop->SetInputSource(platform->_scriptedInput.get());
        // Offscreen steps are chosen by the caller, however long.
        platform->_loop->SetMaxFrameStep(Microseconds{0});
    } else {
        platform->_pump = std::make_unique<SdlEventPump>();
        FrameLoop* loop = platform->_loop.get();
        // The handler holds a plain pointer to the loop, so the pump must not be polled once the
        // destructor has reset the loop.
        platform->_pump->SetOnPause([loop](bool paused) { loop->OnApplicationPause(paused); });
        platform->_loop->SetInputSource(platform->_pump.get());
        // SDL sends typed text as SDL_TEXTINPUT events only while text input is active.
        if (SDL_IsTextInputActive() == SDL_FALSE) SDL_StartTextInput();
    }
    return platform;
}

SdlPlatform::~SdlPlatform() {
    // Routines and views may hold handlers that reach the services below: they go first.
    _scheduler.Clear();
    // The loop goes before the tree and scheduler it refers to. The other members then fall in
    // reverse order of declaration, so fonts and textures are released before the target, and the
    // context goes after both.
    _loop.reset();
    _tree.reset();
}

void SdlPlatform::StepFrame(Microseconds step) {
    // The fake clock moves before the loop steps, so this frame already sees the new time. In a
    // window the step is ignored.
    if (_fakeClock) _fakeClock->Advance(step);
    _loop->Step();
}

// Offscreen there is no pump, so with maxFrames at 0 only a termination request ends the loop.
std::uint64_t SdlPlatform::Run(std::uint64_t maxFrames) {
    std::uint64_t frames = 0;
    // Without vsync (a software renderer) frames are spaced to about 60 a second.
    constexpr Uint64 kFrameMs = 16;
    // The window's close, or SIGTERM / SIGINT between two frames.
    while ((maxFrames == 0 || frames < maxFrames) && !(_pump && _pump->QuitRequested()) &&
           !TerminationRequest::Requested()) {
        const Uint64 start = SDL_GetTicks64();
        StepFrame(Microseconds{kFrameMs * 1000});
        ++frames;
        const Uint64 spent = SDL_GetTicks64() - start;
        // A frame that took 5 ms waits another 11. One that took 20 ms does not wait, and the
        // comparison also keeps the unsigned subtraction from wrapping. Offscreen runs skip the
        // wait and go as fast as they can.
        if (!_fakeClock && spent < kFrameMs) SDL_Delay(static_cast<Uint32>(kFrameMs - spent));
    }
    return frames;
}

}  // namespace Quillon::Platform
