#pragma once
// Rich-text markup, read in this one place for the whole client: <b>…</b>, <i>…</i> and
// <color=#RRGGBB>…</color> (also #RRGGBBAA, optionally in double quotes). Tag names are read in
// any case ("b" and "B", "color" and "COLOR"). Tags nest; a closing tag with nothing open is
// markup with no effect. Anything else in angle brackets (an unknown tag, a malformed colour,
// a lone "<") is plain visible text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace Quillon::Platform {

enum class RichTag : std::uint8_t { Bold, Italic, Color };

struct RichToken {
    enum class Type : std::uint8_t { Text, Open, Close };
    Type type = Type::Text;
    RichTag tag = RichTag::Bold;  // Open, Close
    Color color;                  // Open of Color
    std::string_view source;      // the exact bytes of the input this token covers
};

// The input split into text and tags; the tokens' `source` views point into `text`.
// Concatenating every token's source gives the input back.
std::vector<RichToken> TokenizeRichText(std::string_view text);

struct RichStyle {
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;  // none: the view's own colour
    friend bool operator==(const RichStyle&, const RichStyle&) = default;
};

struct RichSpan {
    std::string text;
    RichStyle style;
};

// Visible text in runs of one style; adjacent runs of the same style are merged and empty runs
// left out.
std::vector<RichSpan> ParseRichText(std::string_view text);
// The visible text only.
std::string StripRichText(std::string_view text);
// Visible characters (code points) of a marked-up text.
std::size_t CountVisibleCharacters(std::string_view text);

}  // namespace Quillon::Platform
