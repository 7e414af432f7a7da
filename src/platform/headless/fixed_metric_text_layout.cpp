/*
 * Measures text by multiplying the font size by constants; no font is looked up, so its name
 * changes nothing.
 */
#include "platform/headless/fixed_metric_text_layout.h"

#include "platform/utf8.h"

namespace Quillon::Platform {

float FixedFontMetrics::MeasureWidth(std::string_view utf8, const TextStyle& style) {
    return static_cast<float>(CountCodePoints(utf8)) * kCharacterWidth * style.size;
}

// The count must match the run's text, which is not read here, or the width differs from
// MeasureWidth's; 4 at size 10 give 20.
float FixedFontMetrics::MeasureRun(std::string_view, std::size_t codePoints, const TextStyle& style) {
    return static_cast<float>(codePoints) * kCharacterWidth * style.size;
}

float FixedFontMetrics::LineHeight(std::string_view, float size) { return kLineHeight * size; }

}  // namespace Quillon::Platform
