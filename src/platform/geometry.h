#pragma once
// Small value types of the view layer: points, rectangles, colours and the scale-and-offset
// transform a view tree applies from the root down.
//
// Screen coordinates are in pixels of the canvas, x to the right and y DOWN, origin at the
// top-left corner (the same as SDL's render coordinates).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Platform {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Rect {
    float x = 0.0f;  // left
    float y = 0.0f;  // top
    float width = 0.0f;
    float height = 0.0f;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    // Half-open on the right and bottom edges, so two rectangles that touch never both contain a point.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }
    // The overlap of two rectangles; an empty rectangle when they do not overlap.
    Rect Intersect(const Rect& other) const;
    friend bool operator==(const Rect& a, const Rect& b) = default;
};

// 8-bit RGBA colour. Layout files write it as "#RRGGBB" or "#RRGGBBAA".
struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    static constexpr Color Transparent() { return {0, 0, 0, 0}; }

    // The same colour with its alpha multiplied by `opacity` (clamped to 0..1).
    Color WithOpacity(float opacity) const;
    // Component-wise product (a tint applied to a colour).
    Color Multiply(Color other) const;
    // "#RRGGBBAA", upper-case hex digits.
    std::string ToHex() const;
    friend bool operator==(const Color& a, const Color& b) = default;
};

// Parses "#RRGGBB" or "#RRGGBBAA" (hex digits in either case). Anything else: nullopt.
std::optional<Color> ParseColor(std::string_view text);

// Maps a point of a view's local space to the screen: screen = offset + scale * local.
// Views never rotate, so this is all a view tree needs.
struct Transform2D {
    Vec2 scale{1.0f, 1.0f};
    Vec2 offset{0.0f, 0.0f};

    Vec2 Apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
    Rect Apply(const Rect& r) const;
    // This transform after `inner`: (this * inner)(p) = this(inner(p)).
    Transform2D Compose(const Transform2D& inner) const;
};

}  // namespace Quillon::Platform
