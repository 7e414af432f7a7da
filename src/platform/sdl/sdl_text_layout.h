#pragma once
// Text layout in the window: SDL_ttf's measurements under the line breaker every backend shares
// (WrappingTextLayout). SDL_ttf cannot measure wrapped text, so lines are broken here from the
// widths of single-line runs (TTF_SizeUTF8), and the renderer draws each run of each line on its
// own: what was measured is exactly what is drawn.

#include <cstddef>

#include "platform/sdl/sdl_font_library.h"
#include "platform/text_layout.h"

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
};

class SdlTextLayout final : public ITextLayout {
public:
    explicit SdlTextLayout(SdlFontLibrary& fonts) : _metrics(fonts), _layout(_metrics) {}
    TextLayoutResult Layout(const TextLayoutRequest& request) override {
        ++_count;
        return _layout.Layout(request);
    }
    // Layouts answered so far (a still text is laid out once, not every frame).
    std::size_t LayoutCount() const noexcept { return _count; }
    SdlFontMetrics& Metrics() noexcept { return _metrics; }

private:
    SdlFontMetrics _metrics;
    WrappingTextLayout _layout;
    std::size_t _count = 0;
};

}  // namespace Quillon::Platform
