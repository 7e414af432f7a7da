/*
 * Runs the rich text parser, the UTF-8 helpers and the hex colour parser on literal inputs and
 * compares the results with expected values. The markup tests view the same tag rules from three
 * sides: the visible text, the tokens that make up the source, and the styled spans. The tests
 * share no state and can run in any order.
 */
#include "platform/rich_text.h"

#include <gtest/gtest.h>

#include "platform/utf8.h"

namespace Quillon::Platform {
namespace {

TEST(RichTextTest, TagsAreMarkupAndEverythingElseIsText) {
    struct Case {
        const char* text;
        const char* visible;
    };
    // In the stray close case the tag goes but the spaces on both sides of it stay, hence the two
    // spaces in the expected text.
    const Case cases[] = {
        {"<b>bold</b> and <i>italic</i>", "bold and italic"},
        {"<B>upper</B> <I>case</I> <COLOR=#FF0000>tags</COLOR>", "upper case tags"},
        {"<color=#00FF0080>half</color> <color=\"#00FF00\">quoted</color>", "half quoted"},
        {"a < b and c > d", "a < b and c > d"},
        {"<size=20>unknown</size> tags stay", "<size=20>unknown</size> tags stay"},
        {"<color=red>named</color>", "<color=red>named"},  // a named colour is not read; the close is markup
        {"<color=#12>short</color>", "<color=#12>short"},  // the malformed opening stays; the close is markup
        {"stray </b> close", "stray  close"},
        {"unclosed <b", "unclosed <b"},
        {"[square] brackets", "[square] brackets"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripRichText(c.text), c.visible) << c.text;
        std::string joined;
        // Joining the sources shows a token that was lost or doubled even where the visible text
        // is right, since dropped tags must still appear here.
        for (const RichToken& t : TokenizeRichText(c.text)) joined += t.source;
        EXPECT_EQ(joined, c.text) << "tokens cover the input exactly";
    }
}

TEST(RichTextTest, SpansCarryNestedStyles) {
    const auto spans = ParseRichText("plain <b>bold <i>both <color=#112233>coloured</color></i></b><b> more</b>");
    // The run of tags between "coloured" and " more" holds no text and so adds no span.
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[0].text, "plain ");
    EXPECT_EQ(spans[0].style, RichStyle{});
    EXPECT_EQ(spans[1].text, "bold ");
    EXPECT_TRUE(spans[1].style.bold);
    EXPECT_FALSE(spans[1].style.italic);
    EXPECT_EQ(spans[2].text, "both ");
    EXPECT_TRUE(spans[2].style.bold && spans[2].style.italic);
    EXPECT_EQ(spans[3].text, "coloured");
    ASSERT_TRUE(spans[3].style.color.has_value());
    EXPECT_EQ(*spans[3].style.color, (Color{0x11, 0x22, 0x33, 0xFF}));
    EXPECT_EQ(spans[4].text, " more");
    EXPECT_TRUE(spans[4].style.bold);
    EXPECT_FALSE(spans[4].style.color.has_value());
    // Closing and reopening the same style between two texts makes one span.
    const auto merged = ParseRichText("<b>a</b><b>b</b>");
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].text, "ab");
}

TEST(RichTextTest, ATextWithoutTagsIsOnePlainSpanOfItself) {
    for (const char* text : {"plain words, no markup", "a > b", "Привет, мир", "\r\n"}) {
        const auto spans = ParseRichText(text);
        ASSERT_EQ(spans.size(), 1u) << text;
        EXPECT_EQ(spans[0].text, text);
        EXPECT_EQ(spans[0].style, RichStyle{});
    }
    // Empty input gives no spans at all, not one empty span.
    EXPECT_TRUE(ParseRichText("").empty());
}

TEST(RichTextTest, VisibleCharactersAreCodePoints) {
    // Six letters, a comma, a space and three letters make 11; the tags count for nothing.
    EXPECT_EQ(CountVisibleCharacters("<b>Привет</b>, мир"), 11u);
    EXPECT_EQ(CountCodePoints("Привет"), 6u);
    EXPECT_EQ(CountCodePoints("日本"), 2u);
    EXPECT_EQ(CountCodePoints("😀"), 1u);
    EXPECT_EQ(CountCodePoints("\xFF\xFE"), 2u) << "broken bytes count one each";
    EXPECT_EQ(CountCodePoints("\xD0"), 1u) << "a cut sequence counts once";
}

TEST(Utf8Test, EncodesAndDecodesRoundTrip) {
    // These take one, two, three and four bytes in UTF-8, so each sequence length is covered.
    for (char32_t cp : {U'A', U'ж', U'€', U'😀'}) {
        std::string s;
        AppendUtf8(s, cp);
        std::size_t pos = 0;
        EXPECT_EQ(DecodeUtf8(s, pos), cp);
        EXPECT_EQ(pos, s.size());
    }
    std::string surrogate;
    // A lone surrogate is no valid code point, so it must not survive the round trip.
    AppendUtf8(surrogate, 0xD800);
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(surrogate, pos), kReplacementCharacter);
    const std::string overlong = "\xC0\xAF";  // "/" written in two bytes
    // DecodeUtf8 moves pos forward, so it has to go back to 0 for the next string.
    pos = 0;
    EXPECT_EQ(DecodeUtf8(overlong, pos), kReplacementCharacter);
}

TEST(ColorTest, ParsesBothHexFormsAndNothingElse) {
    EXPECT_EQ(ParseColor("#FF8000"), (Color{255, 128, 0, 255}));
    EXPECT_EQ(ParseColor("#ff800080"), (Color{255, 128, 0, 128}));
    for (const char* bad : {"FF8000", "#FF800", "#GG8000", "#FF80000", "", "#"}) EXPECT_FALSE(ParseColor(bad)) << bad;
    // Half of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(Color::White().WithOpacity(0.5f).a, 128);
    EXPECT_EQ((Color{10, 20, 30, 40}).ToHex(), "#0A141E28");
}

}  // namespace
}  // namespace Quillon::Platform
