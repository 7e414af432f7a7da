#pragma once
// Text layout in the window: SDL_ttf's measurements under the line breaker every backend shares
// (WrappingTextLayout). SDL_ttf cannot measure wrapped text, so lines are broken here from the
// widths of single-line runs (TTF_SizeUTF8), and the renderer draws each run of each line on its
// own: what was measured is exactly what is drawn. Layouts are kept by text, font and width
// (TextLayoutCache) until the font map changes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdl/sdl_font_library.h"
#include "platform/text_layout.h"
#include "platform/text_layout_cache.h"

namespace Quillon::Platform {

class SdlFontMetrics final : public IFontMetrics {
public:
    explicit SdlFontMetrics(SdlFontLibrary& fonts) : _fonts(fonts) {}
    // The advance width of the run with kerning, in pixels; 0 for "" or when no font opens.
    float MeasureWidth(std::string_view utf8, const TextStyle& style) override;
    // TTF_FontLineSkip of the regular face at that size.
    float LineHeight(std::string_view font, float size) override;

    std::size_t Measurements() const noexcept { return _measurements; }

private:
    SdlFontLibrary& _fonts;
    std::size_t _measurements = 0;
    std::string _terminated;  // the run handed to SDL_ttf, which wants a terminated string
};

class SdlTextLayout final : public ITextLayout {
public:
    explicit SdlTextLayout(SdlFontLibrary& fonts) : _fonts(fonts), _metrics(fonts), _layout(_metrics), _cache(_layout) {}
    TextLayoutResult Layout(const TextLayoutRequest& request) override;
    // The font map's version: a new map lays every text out again.
    std::uint64_t Generation() const noexcept override { return _fonts.MapVersion(); }
    // Layouts answered so far (a still text is laid out once, not every frame).
    std::size_t LayoutCount() const noexcept { return _count; }
    SdlFontMetrics& Metrics() noexcept { return _metrics; }
    const TextLayoutCache& Cache() const noexcept { return _cache; }

private:
    SdlFontLibrary& _fonts;
    SdlFontMetrics _metrics;
    WrappingTextLayout _layout;
    TextLayoutCache _cache;
    std::uint64_t _fontsVersion = 0;
    std::size_t _count = 0;
};

}  // namespace Quillon::Platform
