/*
 * Measures single-line runs with SDL_ttf for the shared line breaker, and answers with fallback
 * numbers instead of errors, so a layout can go on without a usable font.
 */
#include "platform/sdl/sdl_text_layout.h"

#include <SDL_ttf.h>

#include <fmt/format.h>
#include <string>

#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

float SdlFontMetrics::MeasureWidth(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return 0.0f;
    TTF_Font* font = _fonts.Get(style);
    if (font == nullptr) return 0.0f;
    // Only runs with text and an open font are counted; the early returns above are not.
    ++_measurements;
    const std::string text(utf8);  // SDL_ttf wants a terminated string
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
        LogSdlFailure(fmt::format("TTF_SizeUTF8 of {} bytes", text.size()));
        return 0.0f;
    }
    return static_cast<float>(width);
}

float SdlFontMetrics::LineHeight(std::string_view font, float size) {
    TTF_Font* opened = _fonts.Get(font, size, false, false);
    if (opened == nullptr) return static_cast<float>(SdlFontLibrary::PixelSize(size));
    return static_cast<float>(TTF_FontLineSkip(opened));
}

}  // namespace Quillon::Platform
