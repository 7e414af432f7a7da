#include "platform/sdl/sdl_context.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "core/game_logger.h"
#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

std::shared_ptr<SdlContext> SdlContext::Start(const SdlContextOptions& options, std::string* error) {
    auto fail = [&](std::string_view what) -> std::shared_ptr<SdlContext> {
        const std::string text = LogSdlFailure(what);
        if (error != nullptr) *error = text;
        return nullptr;
    };
    std::shared_ptr<SdlContext> context(new SdlContext());
    context->_offscreen = options.offscreen;
    if (options.offscreen) {
        // OVERRIDE: the environment's SDL_VIDEODRIVER would otherwise win over a hint.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    // SIGTERM and SIGINT are the client's own (platform/termination.h), not turned into SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Pictures are scaled from the 1080x1920 canvas to the window: smooth, not blocky.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A phone game: touches arrive as the mouse, and the mouse does not pretend to be a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL_InitSubSystem(video)");
    context->_video = true;
    // From here the destructor undoes what was started, also on a failure below.
    if (options.audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            context->_audio = true;
        } else {
            LogSdlFailure("SDL_InitSubSystem(audio); the game runs without sound");
        }
    }
    const int imageFlags = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(imageFlags) & imageFlags) != imageFlags) {
        // IMG_Init counts per flag; what did start is stopped by IMG_Quit in the destructor.
        context->_image = true;
        return fail("IMG_Init(PNG, JPEG)");
    }
    context->_image = true;
    if (TTF_Init() != 0) return fail("TTF_Init");
    context->_ttf = true;
    return context;
}

SdlContext::~SdlContext() {
    if (_ttf) TTF_Quit();
    if (_image) IMG_Quit();
    if (_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (_video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlContext::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name != nullptr ? name : "";
}

}  // namespace Quillon::Platform
