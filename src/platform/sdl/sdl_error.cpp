/*
 * Joins the caller's words with SDL's current error text; the logging variant builds on the plain
 * one and clears SDL's error after the text is copied.
 */
#include "platform/sdl/sdl_error.h"

#include <SDL.h>
#include <fmt/format.h>

#include "core/game_logger.h"

namespace Quillon::Platform {

std::string SdlFailureText(std::string_view what) {
    const char* error = SDL_GetError();
    return fmt::format("{}: {}", what, (error != nullptr && *error != '\0') ? error : "unknown error");
}

std::string LogSdlFailure(std::string_view what) {
    std::string text = SdlFailureText(what);
    Core::GameLogger::LogError(text);
    SDL_ClearError();
    return text;
}

}  // namespace Quillon::Platform
