/*
 * Splits marked-up text into open tags, close tags and plain text. NextRichToken scans from a
 * position the caller holds and moves it past each token; ReadTag decides what counts as a tag,
 * and anything it refuses stays text. Stripping and counting keep only the text tokens, so tags
 * need not be paired there: a lone close tag vanishes as well.
 */
#include "platform/rich_text.h"

#include <cctype>

#include "platform/utf8.h"

namespace Quillon::Platform {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Reads the tag that starts at text[pos] == '<'. On success fills `token` and returns its length.
std::size_t ReadTag(std::string_view text, std::size_t pos, RichToken& token) {
    // The first '>' ends the tag, so in "<<b>" the first '<' gives the inner text "<b", which is
    // no tag; the second one then starts a real tag.
    const std::size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(pos + 1, close - pos - 1);
    const std::size_t length = close - pos + 1;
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
    // More than 6 characters means "color=" without a value is left as text.
    if (inner.size() > 6 && EqualsIgnoreCase(inner.substr(0, 6), "color=")) {
        std::string_view value = inner.substr(6);
        // The length check keeps a single quote mark from counting as both the opening and the
        // closing one.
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

bool NextRichToken(std::string_view text, std::size_t& pos, RichToken& token) {
    if (pos >= text.size()) return false;
    token = RichToken{};
    if (text[pos] == '<') {
        if (const std::size_t length = ReadTag(text, pos, token); length > 0) {
            pos += length;
            return true;
        }
    }
    // Text up to the next tag (a "<" that starts none is text).
    const std::size_t start = pos;
    RichToken probe;
    // No tag starts here, so this character is text; stepping over it first also guarantees
    // progress. "a < b<i>c" yields the text "a < b" and leaves pos on "<i>" for the next call.
    ++pos;
    while (pos < text.size() && !(text[pos] == '<' && ReadTag(text, pos, probe) > 0)) ++pos;
    // A refused tag may already have set fields of the token, so it is cleared again.
    token = RichToken{};
    token.type = RichToken::Type::Text;
    token.source = text.substr(start, pos - start);
    return true;
}

std::vector<RichToken> TokenizeRichText(std::string_view text) {
    std::vector<RichToken> tokens;
    std::size_t pos = 0;
    RichToken token;
    while (NextRichToken(text, pos, token)) tokens.push_back(token);
    return tokens;
}

std::vector<RichSpan> ParseRichText(std::string_view text) {
    std::vector<RichSpan> spans;
    RichSpanReader reader;
    reader.Read(text, [&](std::string_view span, const RichStyle& style) { spans.push_back(RichSpan{std::string(span), style}); });
    return spans;
}

// Unknown tags survive: "<b>Hi</b> <u>x</u>" becomes "Hi <u>x</u>".
std::string StripRichText(std::string_view text) {
    std::string out;
    // The result is never longer than the input, so one reservation is enough.
    out.reserve(text.size());
    for (const RichToken& token : TokenizeRichText(text)) {
        if (token.type == RichToken::Type::Text) out.append(token.source);
    }
    return out;
}

std::size_t CountVisibleCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const RichToken& token : TokenizeRichText(text)) {
        // Counts code points, not bytes, and tags add nothing: "<b>ab</b>c" gives 2 + 1 = 3.
        if (token.type == RichToken::Type::Text) count += CountCodePoints(token.source);
    }
    return count;
}

}  // namespace Quillon::Platform
