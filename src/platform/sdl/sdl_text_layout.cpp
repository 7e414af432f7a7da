/*
 * Measures single-line runs with SDL_ttf and answers layout requests from a cache. SdlFontMetrics
 * feeds widths and line heights to the shared line breaker beneath that cache, and SdlTextLayout
 * checks the font map's version before each request.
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
    ++_measurements;
    _terminated.assign(utf8);
    int width = 0;
    int height = 0;
    if (TTF_SizeUTF8(font, _terminated.c_str(), &width, &height) != 0) {
        LogSdlFailure(fmt::format("TTF_SizeUTF8 of {} bytes", _terminated.size()));
        return 0.0f;
    }
    return static_cast<float>(width);
}

float SdlFontMetrics::LineHeight(std::string_view font, float size) {
    TTF_Font* opened = _fonts.Get(font, size, false, false);
    // Without a font, the pixel size stands in, so lines keep a height although their widths
    // measure 0.
    if (opened == nullptr) return static_cast<float>(SdlFontLibrary::PixelSize(size));
    return static_cast<float>(TTF_FontLineSkip(opened));
}

TextLayoutResult SdlTextLayout::Layout(const TextLayoutRequest& request) {
    ++_count;
    if (_fontsVersion != _fonts.MapVersion()) {
        // Another font map: the kept layouts were measured with other fonts.
        _cache.Clear();
        // Recorded after clearing, so the cache is emptied once per change of map.
        _fontsVersion = _fonts.MapVersion();
    }
    return _cache.Layout(request);
}

}  // namespace Quillon::Platform
