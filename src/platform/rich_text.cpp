/*
 * Splits marked-up text into text and tag tokens in a single scan, then derives styled spans,
 * plain text or a character count from them. All three consumers go through TokenizeRichText, so
 * they agree on what counts as a tag. Tokens only view the input, which must outlive them, while
 * spans and stripped text own their bytes.
 */
#include "platform/rich_text.h"

#include <cctype>

#include "platform/utf8.h"

namespace Quillon::Platform {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Reads the tag that starts at text[pos] == '<'. On success fills `token` and returns its length.
std::size_t ReadTag(std::string_view text, std::size_t pos, RichToken& token) {
    // The nearest '>' ends the candidate. In "<<b>" the first '<' yields the inner text "<b",
    // which is refused, and the scan then finds the real tag one byte later.
    const std::size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(pos + 1, close - pos - 1);
    const std::size_t length = close - pos + 1;
    // Filled before the tag is known to be valid, so a token is usable only when the returned
    // length is not 0.
    token.source = text.substr(pos, length);
    if (!inner.empty() && inner.front() == '/') {
        inner.remove_prefix(1);
        token.type = RichToken::Type::Close;
        if (EqualsIgnoreCase(inner, "b")) token.tag = RichTag::Bold;
        else if (EqualsIgnoreCase(inner, "i")) token.tag = RichTag::Italic;
        else if (EqualsIgnoreCase(inner, "color")) token.tag = RichTag::Color;
        else return 0;
        return length;
    }
    token.type = RichToken::Type::Open;
    if (EqualsIgnoreCase(inner, "b")) {
        token.tag = RichTag::Bold;
        return length;
    }
    if (EqualsIgnoreCase(inner, "i")) {
        token.tag = RichTag::Italic;
        return length;
    }
    if (inner.size() > 6 && EqualsIgnoreCase(inner.substr(0, 6), "color=")) {
        std::string_view value = inner.substr(6);
        // The size check keeps a lone quote from serving as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (auto color = ParseColor(value)) {
            token.tag = RichTag::Color;
            token.color = *color;
            return length;
        }
    }
    return 0;
}

}  // namespace

std::vector<RichToken> TokenizeRichText(std::string_view text) {
    std::vector<RichToken> tokens;
    std::size_t textStart = 0;
    std::size_t pos = 0;
    auto flushText = [&](std::size_t end) {
        if (end > textStart) {
            RichToken t;
            t.type = RichToken::Type::Text;
            t.source = text.substr(textStart, end - textStart);
            tokens.push_back(t);
        }
    };
    while (pos < text.size()) {
        if (text[pos] == '<') {
            RichToken tag;
            if (const std::size_t length = ReadTag(text, pos, tag); length > 0) {
                // Pending text goes out before the tag to keep input order. For "a<b>c", "a" is
                // flushed at 1, the tag moves both positions to 4, and the last flush emits "c".
                flushText(pos);
                tokens.push_back(tag);
                pos += length;
                textStart = pos;
                continue;
            }
        }
        // A refused '<' leaves textStart alone, so it stays in the surrounding text run.
        ++pos;
    }
    flushText(text.size());
    return tokens;
}

std::vector<RichSpan> ParseRichText(std::string_view text) {
    std::vector<RichSpan> spans;
    // Depths rather than flags: in "<b><b>x</b>y</b>" the "y" is still bold.
    int bold = 0;
    int italic = 0;
    // Innermost colour last; closing one brings back the colour around it.
    std::vector<Color> colors;
    for (const RichToken& token : TokenizeRichText(text)) {
        switch (token.type) {
            case RichToken::Type::Text: {
                RichStyle style;
                style.bold = bold > 0;
                style.italic = italic > 0;
                if (!colors.empty()) style.color = colors.back();
                // Tags without visible effect leave no seam: "a<b></b>c" becomes one span, "ac".
                if (!spans.empty() && spans.back().style == style) {
                    spans.back().text.append(token.source);
                } else {
                    spans.push_back(RichSpan{std::string(token.source), style});
                }
                break;
            }
            case RichToken::Type::Open:
                if (token.tag == RichTag::Bold) ++bold;
                else if (token.tag == RichTag::Italic) ++italic;
                else colors.push_back(token.color);
                break;
            case RichToken::Type::Close:
                // A stray close must not push the depth below zero, or in "</b><b>x" the later
                // open would only bring it back to 0 and "x" would lose its bold. Closes match by
                // kind, not by nesting, so overlapping tags work too.
                if (token.tag == RichTag::Bold && bold > 0) --bold;
                else if (token.tag == RichTag::Italic && italic > 0) --italic;
                else if (token.tag == RichTag::Color && !colors.empty()) colors.pop_back();
                break;
        }
    }
    return spans;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const RichToken& token : TokenizeRichText(text)) {
        if (token.type == RichToken::Type::Text) out.append(token.source);
    }
    return out;
}

std::size_t CountVisibleCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const RichToken& token : TokenizeRichText(text)) {
        // Tokens split only at ASCII '<' and '>', which never occur inside a multi-byte UTF-8
        // sequence, so the counts of the pieces add up.
        if (token.type == RichToken::Type::Text) count += CountCodePoints(token.source);
    }
    return count;
}

}  // namespace Quillon::Platform
