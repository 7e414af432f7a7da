/*
 * Does the arithmetic behind layout and drawing: rectangle overlap, colour tinting, colour text
 * and scale-and-offset mapping. Every operation returns a new value and leaves its operands alone.
 * Colour results are rounded back to 8 bits per channel, so chained tints can drift slightly from
 * the exact product.
 */
#include "platform/geometry.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace Quillon::Platform {

Rect Rect::Intersect(const Rect& other) const {
    const float left = std::max(x, other.x);
    const float top = std::max(y, other.y);
    const float right = std::min(Right(), other.Right());
    const float bottom = std::min(Bottom(), other.Bottom());
    if (right <= left || bottom <= top) {
        // Keeps the computed corner but zeroes both sizes, so a gap never shows as a negative
        // width or height.
        return Rect{left, top, 0.0f, 0.0f};
    }
    return Rect{left, top, right - left, bottom - top};
}

Color Color::WithOpacity(float opacity) const {
    if (!(opacity > 0.0f)) {  // also NaN
        opacity = 0.0f;
    }
    opacity = std::min(opacity, 1.0f);
    Color c = *this;
    // Rounds to nearest with halves going up: alpha 255 at opacity 0.5 is 127.5 and becomes 128.
    c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(a) * opacity));
    return c;
}

namespace {
// Adding 127 before dividing rounds to nearest, and 255 acts as one: 255 * 80 gives 80, 128 * 128
// gives 64.
std::uint8_t MultiplyChannel(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * static_cast<unsigned>(b) + 127u) / 255u);
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Color Color::Multiply(Color other) const {
    return Color{MultiplyChannel(r, other.r), MultiplyChannel(g, other.g), MultiplyChannel(b, other.b),
                 MultiplyChannel(a, other.a)};
}

std::string Color::ToHex() const { return fmt::format("#{:02X}{:02X}{:02X}{:02X}", r, g, b, a); }

std::optional<Color> ParseColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // Three or four pairs; with three, the alpha preset to 255 stays.
    const std::size_t count = (text.size() - 1) / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const int hi = HexDigit(text[1 + 2 * i]);
        const int lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Maps two opposite corners and sorts them, so a negative scale still yields a positive size.
Rect Transform2D::Apply(const Rect& r) const {
    const Vec2 a = Apply(Vec2{r.x, r.y});
    const Vec2 b = Apply(Vec2{r.x + r.width, r.y + r.height});
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Transform2D Transform2D::Compose(const Transform2D& inner) const {
    Transform2D t;
    t.scale = {scale.x * inner.scale.x, scale.y * inner.scale.y};
    // The inner offset is scaled too: scale 2, offset 10 around scale 3, offset 5 gives scale 6,
    // offset 20.
    t.offset = {offset.x + scale.x * inner.offset.x, offset.y + scale.y * inner.offset.y};
    return t;
}

}  // namespace Quillon::Platform
