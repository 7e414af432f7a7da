#pragma once
// The SDL libraries the backend runs on, started in one place and stopped when the last user is
// gone: SDL (video and audio), SDL_image (PNG and JPEG) and SDL_ttf. SDL_mixer is opened by the
// sound backend itself, since a missing audio device must not stop the game.
//
// Offscreen runs (automation, screenshots, benchmarks) force the dummy video and audio drivers,
// whatever the environment says, so they need no display, play nothing aloud and behave the same
// on every machine.

#include <memory>
#include <string>

namespace Quillon::Platform {

struct SdlContextOptions {
    bool offscreen = false;  // force SDL's dummy video and audio drivers
    bool audio = true;       // start the audio subsystem (a failure is logged, not fatal)
};

class SdlContext {
public:
    // Starts what is not running yet. On failure the answer is nullptr and *error says why.
    static std::shared_ptr<SdlContext> Start(const SdlContextOptions& options, std::string* error = nullptr);

    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;
    ~SdlContext();

    bool HasAudio() const noexcept { return _audio; }
    bool IsOffscreen() const noexcept { return _offscreen; }
    // The video driver in use ("dummy", "x11", "wayland").
    std::string VideoDriver() const;

private:
    SdlContext() = default;
    bool _video = false;
    bool _audio = false;
    bool _offscreen = false;
    bool _image = false;
    bool _ttf = false;
};

}  // namespace Quillon::Platform
