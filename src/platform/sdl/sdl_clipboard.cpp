#include "platform/sdl/sdl_clipboard.h"

#include <SDL.h>

#include <fmt/format.h>

#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

bool SdlClipboard::SetText(std::string_view text) {
    // SDL takes a terminated string: a text with a NUL inside would be cut short, so refuse it.
    if (text.find('\0') != std::string_view::npos) return false;
    const std::string terminated(text);
    if (SDL_SetClipboardText(terminated.c_str()) != 0) {
        LogSdlFailure(fmt::format("SDL_SetClipboardText({} bytes)", terminated.size()));
        return false;
    }
    return true;
}

std::string SdlClipboard::GetText() const {
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        LogSdlFailure("SDL_GetClipboardText");
        return {};
    }
    std::string result(text);
    SDL_free(text);
    return result;
}

bool SdlClipboard::HasText() const { return SDL_HasClipboardText() == SDL_TRUE; }

}  // namespace Quillon::Platform
