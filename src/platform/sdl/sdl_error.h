#pragma once
// Failure texts of SDL calls. Every SDL call that can fail is checked; its failure is written as
// "<what we were doing>: <SDL_GetError()>" to the game's log and kept by the caller, so a failed
// window, picture or sound says why.

#include <string>
#include <string_view>

namespace Quillon::Platform {

// "<what>: <SDL_GetError()>" (SDL's text is "unknown error" when it gives none).
std::string SdlFailureText(std::string_view what);
// Writes SdlFailureText(what) to the game's log as an error and answers it.
std::string LogSdlFailure(std::string_view what);

}  // namespace Quillon::Platform
