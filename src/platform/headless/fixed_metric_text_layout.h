#pragma once
// The headless text layout: fixed metrics, so tests know exactly where lines break.
//   - every character (UTF-8 code point, spaces included) is 0.5 x the font size wide, in
//     every font, bold or italic alike;
//   - a line is 1.2 x the font size high (times the line spacing).
// A 10-pixel font thus fits 20 characters in 100 pixels, and 3 lines take 36 pixels.
// The line breaking itself is WrappingTextLayout's, shared with the window backend.

#include "platform/text_layout.h"
#include "platform/text_layout_cache.h"

namespace Quillon::Platform {

class FixedFontMetrics final : public IFontMetrics {
public:
    static constexpr float kCharacterWidth = 0.5f;  // of the font size
    static constexpr float kLineHeight = 1.2f;      // of the font size

    float MeasureWidth(std::string_view utf8, const TextStyle& style) override;
    // The width follows from the count alone.
    float MeasureRun(std::string_view utf8, std::size_t codePoints, const TextStyle& style) override;
    float LineHeight(std::string_view font, float size) override;
};

// Layouts are kept by text, font and width (TextLayoutCache), as in the window.
class FixedMetricTextLayout final : public ITextLayout {
public:
    FixedMetricTextLayout() : _layout(_metrics), _cache(_layout) {}
    TextLayoutResult Layout(const TextLayoutRequest& request) override {
        ++_count;
        return _cache.Layout(request);
    }
    std::uint64_t Generation() const noexcept override { return _cache.Generation(); }
    // Layouts answered so far (lets a test see that a still text is not laid out every frame).
    std::size_t LayoutCount() const noexcept { return _count; }
    IFontMetrics& Metrics() noexcept { return _metrics; }
    TextLayoutCache& Cache() noexcept { return _cache; }

private:
    FixedFontMetrics _metrics;
    WrappingTextLayout _layout;
    TextLayoutCache _cache;
    std::size_t _count = 0;
};

}  // namespace Quillon::Platform
