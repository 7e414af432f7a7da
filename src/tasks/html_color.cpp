/*
 * Turns colour text from a scenario into four floats, or into nothing when it cannot be read. Text
 * without a leading "#" is compared with a fixed name table; otherwise length and digits are
 * checked before any byte is computed. Both ways end in FromBytes, so a name and a code for the
 * same bytes compare equal.
 */
#include "tasks/html_color.h"

#include <array>
#include <cstdint>
#include <utility>

namespace Quillon::Game {

namespace {

// Gives 0 to 15, or -1 for a character that is no digit, on which the parser rejects the whole
// text.
int HexDigit(char c) noexcept {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr ColorRgba FromBytes(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// The names the game engine's own HTML colour reader knows.
constexpr std::array<std::pair<std::string_view, ColorRgba>, 22> kNamedColors = {{
    {"red", FromBytes(255, 0, 0)},        {"cyan", FromBytes(0, 255, 255)},      {"blue", FromBytes(0, 0, 255)},
    {"darkblue", FromBytes(0, 0, 160)},   {"lightblue", FromBytes(173, 216, 230)}, {"purple", FromBytes(128, 0, 128)},
    {"yellow", FromBytes(255, 255, 0)},   {"lime", FromBytes(0, 255, 0)},        {"fuchsia", FromBytes(255, 0, 255)},
    {"white", FromBytes(255, 255, 255)},  {"silver", FromBytes(192, 192, 192)},  {"grey", FromBytes(128, 128, 128)},
    {"black", FromBytes(0, 0, 0)},        {"orange", FromBytes(255, 165, 0)},    {"brown", FromBytes(165, 42, 42)},
    {"maroon", FromBytes(128, 0, 0)},     {"green", FromBytes(0, 128, 0)},       {"olive", FromBytes(128, 128, 0)},
    {"navy", FromBytes(0, 0, 128)},       {"teal", FromBytes(0, 128, 128)},      {"aqua", FromBytes(0, 255, 255)},
    {"magenta", FromBytes(255, 0, 255)},
}};

}  // namespace

std::optional<ColorRgba> ParseHtmlColor(std::string_view text) noexcept {
    if (text.empty()) return std::nullopt;
    if (text.front() != '#') {
        // The match is exact: "Red" finds nothing, although hexadecimal digits are read in either
        // case.
        for (const auto& [name, color] : kNamedColors)
            if (name == text) return color;
        return std::nullopt;
    }
    const std::string_view digits = text.substr(1);
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return std::nullopt;
    }
    // Alpha starts at 255 because the 3 and 6 digit forms fill only the first three entries.
    std::array<std::uint32_t, 4> bytes{0, 0, 0, 255};
    const bool shortForm = n <= 4;
    const std::size_t components = shortForm ? n : n / 2;
    for (std::size_t c = 0; c < components; ++c) {
        // Multiplying by 17 doubles a digit: "#f80" gives 15 * 17 = 255, 8 * 17 = 136 and 0. In
        // the long form "a5" gives 10 * 16 + 5 = 165.
        bytes[c] = shortForm ? static_cast<std::uint32_t>(values[c] * 17)
                             : static_cast<std::uint32_t>(values[2 * c] * 16 + values[2 * c + 1]);
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace Quillon::Game
