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

// Reads the token that starts at `pos` and moves `pos` past it; false at the end of the text.
// The tokens read one by one are those of TokenizeRichText.
bool NextRichToken(std::string_view text, std::size_t& pos, RichToken& token);

// Visible text in runs of one style; adjacent runs of the same style are merged and empty runs
// left out.
std::vector<RichSpan> ParseRichText(std::string_view text);

// The spans of ParseRichText handed over one by one, without a list of them: the reader keeps its
// buffers (a span's text while it grows, the open colours) from one text to the next, so reading
// a text allocates nothing once they have grown.
class RichSpanReader {
public:
    // Calls span(std::string_view text, const RichStyle& style) for each span, in order.
    template <class SpanFunction>
    void Read(std::string_view text, SpanFunction&& span) {
        if (text.find('<') == std::string_view::npos) {
            // No tag can start anywhere: the whole text is one span of the plain style.
            if (!text.empty()) span(text, RichStyle{});
            return;
        }
        _colors.clear();
        _merged.clear();
        RichStyle current;
        RichStyle pendingStyle;
        int bold = 0;
        int italic = 0;
        std::size_t pos = 0;
        RichToken token;
        while (NextRichToken(text, pos, token)) {
            switch (token.type) {
                case RichToken::Type::Text:
                    current.bold = bold > 0;
                    current.italic = italic > 0;
                    current.color = _colors.empty() ? std::nullopt : std::optional<Color>(_colors.back());
                    if (!_merged.empty() && pendingStyle == current) {
                        _merged.append(token.source);
                    } else {
                        if (!_merged.empty()) span(std::string_view(_merged), pendingStyle);
                        _merged.assign(token.source);
                        pendingStyle = current;
                    }
                    break;
                case RichToken::Type::Open:
                    if (token.tag == RichTag::Bold) ++bold;
                    else if (token.tag == RichTag::Italic) ++italic;
                    else _colors.push_back(token.color);
                    break;
                case RichToken::Type::Close:
                    if (token.tag == RichTag::Bold && bold > 0) --bold;
                    else if (token.tag == RichTag::Italic && italic > 0) --italic;
                    else if (token.tag == RichTag::Color && !_colors.empty()) _colors.pop_back();
                    break;
            }
        }
        if (!_merged.empty()) span(std::string_view(_merged), pendingStyle);
    }

private:
    std::string _merged;
    std::vector<Color> _colors;
};
// The visible text only.
std::string StripRichText(std::string_view text);
// Visible characters (code points) of a marked-up text.
std::size_t CountVisibleCharacters(std::string_view text);

}  // namespace Quillon::Platform
