#include "platform/headless/fixed_metric_text_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace Quillon::Platform {
namespace {

// Font size 10: 5 px a character, 12 px a line; 100 px hold 20 characters.
TextLayoutResult Lay(std::string_view text, float width = 100, float height = 0, bool rich = false) {
    // A new layout for each call, so a result can't come from one that an earlier call left
    // behind.
    FixedMetricTextLayout layout;
    TextLayoutRequest request;
    request.text = text;
    request.font = "default";
    request.fontSize = 10;
    // A width of 0 turns wrapping off, and a height of 0 sets no limit on the visible lines.
    request.width = width;
    request.height = height;
    request.richText = rich;
    return layout.Layout(request);
}

// Joins the runs of a line. The space at which a line was broken isn't in this text, although the
// line's characterCount includes it.
std::string LineText(const TextLine& line) {
    std::string s;
    for (const auto& run : line.runs) s += run.text;
    return s;
}

TEST(FixedMetricTextLayoutTest, LineCountsInEnglishAndRussian) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        std::size_t lines;
        std::size_t characters;
    };
    // Worked examples: "Привет, как дела?" has 17 characters and takes 85 px, but its 30 bytes
    // would need 150. The 34 letters of the long word split into 20 and 14. In "a\nb\n" both line
    // breaks count as characters, and the last one opens an empty third line.
    const Case cases[] = {
        {"empty", "", 100, 0, 0},
        {"one word", "Hello", 100, 1, 5},
        {"exactly the width", "abcdefghij klmnopqrs", 100, 1, 20},
        {"English sentence", "The quick brown fox jumps over the lazy dog", 100, 3, 43},
        {"Russian sentence, counted in code points", "Съешь же ещё этих мягких французских булок", 100, 3, 42},
        {"Russian that would wrap earlier if bytes were counted", "Привет, как дела?", 100, 1, 17},
        {"a word longer than the width breaks between characters", "Supercalifragilisticexpialidocious", 100, 2, 34},
        {"line breaks", "a\nb\n", 100, 3, 4},
        {"no wrapping at width 0", "The quick brown fox jumps over the lazy dog", 0, 1, 43},
        {"narrow: one character a line at least", "abc", 1, 3, 3},
        {"spaces at a break take no room on the next line", "aaaaaaaaaa          bbbbbbbbbb", 100, 2, 30},
    };
    for (const Case& c : cases) {
        const TextLayoutResult r = Lay(c.text, c.width);
        EXPECT_EQ(r.LineCount(), c.lines) << c.what;
        EXPECT_EQ(r.totalCharacters, c.characters) << c.what;
        EXPECT_EQ(r.visibleCharacters, c.characters) << c.what << ": no height limit, all visible";
    }
}

TEST(FixedMetricTextLayoutTest, LinesBreakAtSpacesAndKeepTheirCharacters) {
    const TextLayoutResult r = Lay("The quick brown fox jumps over the lazy dog");
    ASSERT_EQ(r.LineCount(), 3u);
    EXPECT_EQ(LineText(r.lines[0]), "The quick brown fox");
    EXPECT_EQ(LineText(r.lines[1]), "jumps over the lazy");
    EXPECT_EQ(LineText(r.lines[2]), "dog");
    // 19 characters of 5 px; the breaking space adds to the count below but not to the width.
    EXPECT_EQ(r.lines[0].width, 95.0f);
    EXPECT_EQ(r.lines[0].characterCount, 20u) << "the breaking space belongs to the line it ends";
    // The first two lines take 20 characters each, breaking spaces included, so "dog" starts at
    // 40.
    EXPECT_EQ(r.lines[2].firstCharacter, 40u);
    EXPECT_EQ(r.lines[1].y, 12.0f);
    EXPECT_EQ(r.lineHeight, 12.0f);
    EXPECT_EQ(r.height, 36.0f);

    const TextLayoutResult ru = Lay("Съешь же ещё этих мягких французских булок");
    ASSERT_EQ(ru.LineCount(), 3u);
    EXPECT_EQ(LineText(ru.lines[0]), "Съешь же ещё этих");
    EXPECT_EQ(LineText(ru.lines[1]), "мягких французских");
    EXPECT_EQ(LineText(ru.lines[2]), "булок");
    EXPECT_EQ(ru.lines[1].width, 90.0f);
}

TEST(FixedMetricTextLayoutTest, VisibleCharactersAreThoseOfTheLinesThatFitTheHeight) {
    // Two lines fit in 24 px (or in 30); the third ("dog") does not.
    for (float height : {24.0f, 30.0f}) {
        // 24 / 12 gives exactly 2 lines and 30 / 12 gives 2.5. A line that fits only in part isn't
        // visible.
        const TextLayoutResult r = Lay("The quick brown fox jumps over the lazy dog", 100, height);
        EXPECT_EQ(r.visibleLines, 2u);
        EXPECT_EQ(r.visibleCharacters, 40u);
        EXPECT_EQ(r.HiddenCharacters(), 3u);
    }
    const TextLayoutResult ru = Lay("Съешь же ещё этих мягких французских булок", 100, 12);
    // The first line has 17 characters and its breaking space, which leaves 24 of the 42 hidden.
    EXPECT_EQ(ru.visibleCharacters, 18u);
    EXPECT_EQ(ru.HiddenCharacters(), 24u);
    EXPECT_EQ(Lay("Hello", 100, 11).visibleCharacters, 0u) << "not even one line fits";
}

TEST(FixedMetricTextLayoutTest, RichTagsAreMarkupOnlyWhenRichTextIsOn) {
    const TextLayoutResult rich = Lay("<b>bold</b> and <color=#FF0000>red</color>", 100, 0, true);
    EXPECT_EQ(rich.totalCharacters, 12u);
    ASSERT_EQ(rich.LineCount(), 1u);
    ASSERT_EQ(rich.lines[0].runs.size(), 3u);
    EXPECT_EQ(rich.lines[0].runs[0].text, "bold");
    EXPECT_TRUE(rich.lines[0].runs[0].style.bold);
    // "bold" takes 4 x 5 = 20 px. The run " and " with its two spaces adds 25, which puts "red" at
    // 45 and the end at 60.
    EXPECT_EQ(rich.lines[0].runs[1].x, 20.0f);
    EXPECT_EQ(rich.lines[0].runs[2].text, "red");
    EXPECT_EQ(rich.lines[0].runs[2].x, 45.0f);
    EXPECT_EQ(rich.width, 60.0f);

    const TextLayoutResult plain = Lay("<b>bold</b> and <color=#FF0000>red</color>", 1000, 0, false);
    // With rich text off the tags are ordinary characters: 30 of markup and the 12 that were
    // counted above.
    EXPECT_EQ(plain.totalCharacters, 42u);

    // A styled word wraps as a whole with the plain words around it.
    const TextLayoutResult wrapped = Lay("aaaaaaaaaaaaaaa <b>bbbbbbbb</b> c", 100, 0, true);
    // The 15 letters, the space and the 8 bold ones need 24 places where 20 fit, so the break
    // falls before the bold word and not inside it.
    ASSERT_EQ(wrapped.LineCount(), 2u);
    EXPECT_EQ(LineText(wrapped.lines[0]), "aaaaaaaaaaaaaaa");
    EXPECT_EQ(LineText(wrapped.lines[1]), "bbbbbbbb c");
    EXPECT_TRUE(wrapped.lines[1].runs[0].style.bold);
}

TEST(FixedMetricTextLayoutTest, TextsThatTurnToOtherScriptsMidwayKeepEveryCharactersBytes) {
    // ASCII first (a styled span, then plain), Russian after: runs and breaks as counted in code points.
    const TextLayoutResult mixed = Lay("<b>Tom</b> says: Съешь же ещё", 100, 0, true);
    EXPECT_EQ(mixed.totalCharacters, 22u);
    ASSERT_EQ(mixed.LineCount(), 2u);
    ASSERT_EQ(mixed.lines[0].runs.size(), 2u);
    EXPECT_EQ(mixed.lines[0].runs[0].text, "Tom");
    EXPECT_TRUE(mixed.lines[0].runs[0].style.bold);
    EXPECT_EQ(mixed.lines[0].runs[1].text, " says: Съешь же");
    EXPECT_EQ(mixed.lines[0].runs[1].x, 15.0f);
    // "Tom says: Съешь же" is 18 characters. With a space and "ещё" it would be 22, over the 20
    // that fit, so the next line starts at character 19.
    EXPECT_EQ(mixed.lines[0].width, 90.0f);
    EXPECT_EQ(LineText(mixed.lines[1]), "ещё");
    EXPECT_EQ(mixed.lines[1].firstCharacter, 19u);

    // A stray carriage return is a space; a broken byte after ASCII draws as the replacement character.
    const TextLayoutResult stray = Lay("a\rb");
    EXPECT_EQ(stray.totalCharacters, 3u);
    ASSERT_EQ(stray.LineCount(), 1u);
    EXPECT_EQ(LineText(stray.lines[0]), "a b");
    // The literal is split because a hex escape takes in all hex digits that follow, and "cd"
    // would become part of it.
    const TextLayoutResult broken = Lay("ab\xFF" "cd");
    EXPECT_EQ(broken.totalCharacters, 5u);
    ASSERT_EQ(broken.LineCount(), 1u);
    // The single broken byte counts as one character and comes out as the three bytes of U+FFFD,
    // so the width is 5 x 5 = 25.
    EXPECT_EQ(LineText(broken.lines[0]), "ab\xEF\xBF\xBD" "cd");
    EXPECT_EQ(broken.lines[0].width, 25.0f);
}

TEST(FixedMetricTextLayoutTest, LineSpacingAndFontSizeScaleTheMetrics) {
    FixedMetricTextLayout layout;
    TextLayoutRequest request;
    request.text = "one two";
    request.font = "serif";
    request.fontSize = 20;
    request.width = 40;  // 4 characters a line
    request.lineSpacing = 1.5f;
    const TextLayoutResult r = layout.Layout(request);
    EXPECT_EQ(r.LineCount(), 2u);
    // 20 x 1.2 = 24 px for a line, times the spacing of 1.5.
    EXPECT_FLOAT_EQ(r.lineHeight, 36.0f);
    EXPECT_EQ(layout.LayoutCount(), 1u);
}

}  // namespace
}  // namespace Quillon::Platform
