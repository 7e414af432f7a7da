#pragma once
// The colour a background change fades through, as a scenario writes it: an HTML colour,
// "#" followed by 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA), or one of the
// common colour names ("black", "white", "red", ...; lower case).

#include <optional>
#include <string_view>

namespace Quillon::Game {

// Four components in 0..1.
struct ColorRgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr ColorRgba OpaqueBlack() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    friend bool operator==(const ColorRgba&, const ColorRgba&) = default;
};

// The colour the text spells, or nothing when it is no HTML colour. A short form repeats each
// digit ("#f80" is "#ff8800"); a form without alpha is opaque.
std::optional<ColorRgba> ParseHtmlColor(std::string_view text) noexcept;

}  // namespace Quillon::Game
