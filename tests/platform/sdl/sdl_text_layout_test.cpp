// SDL_ttf text layout: lines break where the measured widths say, in English and in Russian,
// and the styles and fonts resolve to real faces.

#include "platform/sdl/sdl_text_layout.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include "platform/text_view.h"
#include "sdl_test_support.h"

namespace Quillon::Platform {
namespace {

// Layout and Width share the font "default" and the size 24 unless told otherwise, so a laid-out
// width can be compared directly with a measured one.
class SdlTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = Testing::MakeOffscreen(scratch.Path(), 400, 400);
        ASSERT_NE(platform, nullptr);
        // Checked up front so that a machine without the font fails here with a clear message, and
        // not in the width checks of the tests.
        ASSERT_NE(platform->Fonts().Get("default", 24, false, false), nullptr) << "DejaVu Sans must be installed";
    }
    // Goes through the whole layout: markup if rich is set, then wrapping at width. A width of 0
    // turns wrapping off.
    TextLayoutResult Layout(std::string_view text, float width, bool rich = false, float size = 24) {
        TextLayoutRequest request;
        request.text = text;
        request.font = "default";
        request.fontSize = size;
        request.width = width;
        request.richText = rich;
        return platform->TextLayout().Layout(request);
    }
    // The yardstick for the tests: measures the text as one unbroken piece, with no markup and no
    // wrapping.
    float Width(std::string_view text, bool bold = false, bool italic = false, float size = 24) {
        return platform->TextLayout().Metrics().MeasureWidth(text, TextStyle{"default", size, bold, italic});
    }

    Testing::ScratchFolder scratch;
    std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlTextLayoutTest, WrapsEnglishAndRussianWhereTheMeasuredWidthsSay) {
    struct Case {
        std::string text;
        float width;
    };
    const std::vector<Case> cases = {
        {"The lantern swung over the black water, and the tide came in slowly.", 300},
        {"Фонарь качался над чёрной водой, и прилив медленно подступал к берегу.", 300},
        {"The lantern swung over the black water, and the tide came in slowly.", 150},
        {"Фонарь качался над чёрной водой, и прилив медленно подступал к берегу.", 150},
    };
    for (const Case& c : cases) {
        const TextLayoutResult result = Layout(c.text, c.width);
        ASSERT_GT(result.LineCount(), 1u) << c.text;
        const float whole = Width(c.text);
        // A lower bound on the count: a text measuring 850 at width 300 gives 2.83, so it needs at
        // least three lines.
        EXPECT_GE(static_cast<float>(result.LineCount()), whole / c.width) << "enough lines for the whole width";
        std::size_t characters = 0;
        for (std::size_t i = 0; i < result.LineCount(); ++i) {
            const TextLine& line = result.lines[i];
            // The hundredth of slack is for float rounding.
            EXPECT_LE(line.width, c.width + 0.01f) << c.text << " line " << i;
            characters += line.characterCount;
            // Together with the width limit above, this pins the break to one place: a line may
            // not be too long, nor end while another word had room. The last line has no next word
            // and is left out.
            if (i + 1 < result.LineCount()) {
                // The next word would not have fitted on this line.
                std::string withNext;
                for (const auto& run : line.runs) withNext += run.text;
                const TextLine& next = result.lines[i + 1];
                std::string nextWord = next.runs.empty() ? std::string() : std::string(next.runs.front().text);
                // Cuts the run down to its first word. When it holds no space, find returns npos
                // and substr keeps the whole run.
                nextWord = nextWord.substr(0, nextWord.find(' '));
                EXPECT_GT(Width(withNext + " " + nextWord), c.width) << "line " << i << " of " << c.text;
            }
        }
        // The lines' counts must add up to the total, so a break neither loses a character nor
        // counts it twice.
        EXPECT_EQ(characters, result.totalCharacters);
        EXPECT_EQ(result.lineHeight, static_cast<float>(TTF_FontLineSkip(platform->Fonts().Get("default", 24, false, false))));
    }
    EXPECT_GT(Layout(cases[2].text, 150).LineCount(), Layout(cases[0].text, 300).LineCount());
}

TEST_F(SdlTextLayoutTest, RussianGlyphsHaveRealWidthsAndStylesRealFaces) {
    EXPECT_GT(Width("Привет"), 50.0f);
    // Measuring in two parts misses any kerning between the last letter and the comma, hence the
    // tolerance of 3.
    EXPECT_NEAR(Width("Привет") + Width(", мир"), Width("Привет, мир"), 3.0f) << "runs add up to the line, kerning aside";
    EXPECT_GT(Width("Bold words", true), Width("Bold words")) << "DejaVu Sans Bold is wider";
    EXPECT_NE(Width("Italic words", false, true), Width("Italic words", true, true));
    // Twice the size should be about twice the width; 1.8 leaves room for hinting and rounding at
    // either size.
    EXPECT_GT(Width("size", false, false, 48), 1.8f * Width("size", false, false, 24));
    EXPECT_EQ(Width(""), 0.0f);

    const auto regular = platform->Fonts().FileOf("default", false, false);
    const auto bold = platform->Fonts().FileOf("default", true, false);
    ASSERT_TRUE(regular && bold);
    EXPECT_EQ(regular->filename(), "DejaVuSans.ttf");
    EXPECT_EQ(bold->filename(), "DejaVuSans-Bold.ttf");
    // The pointers are compared, not just the look: the unknown name must lead to the very same
    // open font.
    EXPECT_EQ(platform->Fonts().Get("no-such-font", 24, false, false), platform->Fonts().Get("default", 24, false, false))
        << "an unknown font draws in the default one";
}

TEST_F(SdlTextLayoutTest, ForcedBreaksRichTextAndNoWrapping) {
    // Two breaks make three lines, since the newline at the end opens an empty one.
    EXPECT_EQ(Layout("one\ntwo\n", 1000).LineCount(), 3u);
    EXPECT_EQ(Layout("a long line that would wrap at a narrow width", 0).LineCount(), 1u);
    const TextLayoutResult rich = Layout("<b>Bold</b> and <color=#00FF00>green</color>", 1000, true);
    ASSERT_EQ(rich.LineCount(), 1u);
    // A run ends where the style changes, which gives "Bold", " and " and "green"; the spaces
    // belong to the middle run.
    ASSERT_EQ(rich.lines[0].runs.size(), 3u);
    EXPECT_TRUE(rich.lines[0].runs[0].style.bold);
    EXPECT_EQ(rich.lines[0].runs[0].width, Width("Bold", true));
    EXPECT_EQ(rich.lines[0].runs[1].x, rich.lines[0].runs[0].width);
    EXPECT_EQ(rich.lines[0].runs[2].style.color, (Color{0, 255, 0, 255}));
    // Tags are not counted: the total is the 14 characters a reader sees.
    EXPECT_EQ(rich.totalCharacters, std::string("Bold and green").size());
}

TEST_F(SdlTextLayoutTest, AWordWiderThanTheLineBreaksBetweenCharacters) {
    const TextLayoutResult result = Layout("Достопримечательности", 80);
    ASSERT_GT(result.LineCount(), 2u);
    for (const TextLine& line : result.lines) {
        EXPECT_LE(line.width, 80.01f);
        // An empty line here would mean that a break was made without any progress through the
        // word.
        EXPECT_GE(line.characterCount, 1u);
    }
}

TEST_F(SdlTextLayoutTest, FontMapFileOverridesAndRejectsBadEntries) {
    // A library of its own, so the maps loaded here leave the platform's fonts alone.
    SdlFontLibrary fonts(scratch.Path() / "fonts");
    // LoadMap returns its error as text, so an empty string means success and the checks for
    // refusal below look for anything else.
    EXPECT_EQ(fonts.LoadMap(R"({"fonts": {"serif": {"regular": "DejaVuSerif.ttf", "bold": "DejaVuSerif-Bold.ttf"}}})", "fonts.json"),
              "");
    EXPECT_TRUE(fonts.HasFont("serif"));
    ASSERT_TRUE(fonts.FileOf("serif", true, false));
    EXPECT_EQ(fonts.FileOf("serif", true, false)->filename(), "DejaVuSerif-Bold.ttf");
    EXPECT_EQ(fonts.FileOf("serif", false, true)->filename(), "DejaVuSerif.ttf") << "no italic file: the regular one, slanted by SDL_ttf";
    EXPECT_NE(fonts.Get("serif", 20, false, true), nullptr);

    EXPECT_NE(fonts.LoadMap(R"({"fonts": {"evil": {"regular": "../../etc/passwd"}}})", "fonts.json"), "");
    EXPECT_NE(fonts.LoadMap(R"({"fonts": {"x": {"bold": "a.ttf"}}})", "fonts.json"), "") << "a font needs a regular face";
    // A folder in the map has to be given as an absolute path.
    EXPECT_NE(fonts.LoadMap(R"({"folders": ["relative/path"]})", "fonts.json"), "");
    EXPECT_NE(fonts.LoadMap("{not json", "fonts.json"), "");
    // The refused maps must leave no trace: neither of their font names may be known afterwards.
    EXPECT_FALSE(fonts.HasFont("evil"));
    EXPECT_FALSE(fonts.HasFont("x"));
}

TEST_F(SdlTextLayoutTest, ATextViewIsLaidOutOnceWhileItStaysTheSame) {
    auto text = std::make_unique<TextView>("t");
    text->SetText("Фонарь качался над чёрной водой, и прилив медленно подступал к берегу.");
    text->SetSize(Vec2{300, 300});
    TextView* view = platform->Tree().Root().AddChild(std::move(text));
    EXPECT_GT(view->LineCount(), 1u);
    // Read after LineCount, which needed a layout; that first one is therefore already in the
    // count and the ten frames must add none.
    const std::size_t layouts = platform->TextLayout().LayoutCount();
    for (int i = 0; i < 10; ++i) platform->StepFrame(Microseconds{20'000});
    EXPECT_EQ(platform->TextLayout().LayoutCount(), layouts);
    view->SetText("Короче.");
    platform->StepFrame(Microseconds{20'000});
    EXPECT_EQ(platform->TextLayout().LayoutCount(), layouts + 1);
    EXPECT_EQ(view->LineCount(), 1u);
}

TEST_F(SdlTextLayoutTest, FontsAreLocatedOnceHoweverOftenTheyMeasure) {
    SdlFontLibrary& fonts = platform->Fonts();
    std::string text;
    // Every third word is bold, 667 of the 2000, so the layout keeps switching between two faces.
    for (int i = 0; i < 2000; ++i) text += i % 3 == 0 ? "<b>прилив</b> " : "tide ";
    const std::size_t before = fonts.FileLookups();
    const TextLayoutResult result = Layout(text, 380, true);
    EXPECT_GT(result.LineCount(), 100u);
    EXPECT_GT(platform->TextLayout().Metrics().Measurements(), 2000u);
    // The regular and the bold face at one size: each looked for once at most.
    EXPECT_LE(fonts.FileLookups() - before, 2u);
    // A new font map is located again.
    ASSERT_EQ(fonts.LoadMap(R"({"fonts": {"serif": {"regular": "DejaVuSerif.ttf"}}})", "fonts.json"), "");
    const std::size_t afterMap = fonts.FileLookups();
    Layout("tide", 380);
    // LoadMap has to drop the remembered locations, or text would go on using files from the old
    // map.
    EXPECT_GT(fonts.FileLookups(), afterMap);
}

TEST_F(SdlTextLayoutTest, ANewFontMapLaysKeptTextsAndShownViewsOutAgainInTheNewFont) {
    constexpr const char* kText = "Фонарь качался над чёрной водой";
    auto text = std::make_unique<TextView>("t");
    text->SetText(kText);
    text->SetFontSize(24);
    // Wide enough for a single line, so the layout's width can equal the plain measurement.
    text->SetSize(Vec2{2000, 100});
    TextView* view = platform->Tree().Root().AddChild(std::move(text));
    const float sans = view->Layout().width;
    EXPECT_EQ(sans, Width(kText));
    // Same text, font, size and width as the view's own layout, so the cache can answer; the next
    // check counts that hit.
    EXPECT_EQ(Layout(kText, 2000).width, sans);
    EXPECT_GE(platform->TextLayout().Cache().Hits(), 1u) << "the same text, font and width is kept";

    // "default" now draws in DejaVu Serif: the same text, font name and width measure anew.
    ASSERT_EQ(platform->Fonts().LoadMap(R"({"fonts": {"default": {"regular": "DejaVuSerif.ttf"}}})", "fonts.json"), "");
    const float serif = Width(kText);
    ASSERT_NE(serif, sans) << "the two faces must differ for this check";
    // Nothing in the request has changed, only the map behind the name "default". A cache that
    // looked at the request alone would still answer with the old width.
    EXPECT_EQ(Layout(kText, 2000).width, serif);
    EXPECT_EQ(view->Layout().width, serif) << "the view lays its text out again";
}

TEST_F(SdlTextLayoutTest, AMegabyteLineIsLaidOutAndTypedInAViewOnce) {
    std::string line;
    while (line.size() < (1u << 20)) line += "Фонарь качался над водой. ";
    auto text = std::make_unique<TextView>("t");
    text->SetText(line);
    text->SetShownCharacters(0);
    text->SetSize(Vec2{380, 380});
    TextView* view = platform->Tree().Root().AddChild(std::move(text));
    const std::size_t layouts = platform->TextLayout().LayoutCount();
    // The first call to Layout does the one layout that the final check allows; layouts was read
    // just before it.
    const std::size_t words = view->Layout().WordCount();
    // The phrase has 47 bytes and four words. It takes 22,311 copies to reach 1,048,576 bytes,
    // which makes 89,244 words.
    EXPECT_GT(words, 80'000u);
    for (std::size_t step = 0; step <= 15; ++step) {
        // Multiplying before dividing makes step 15 land exactly on the last word, while step 1
        // shows 89,244 / 15 = 5,949 words. Only the number of shown characters changes, which must
        // not cause a new layout.
        view->SetShownCharacters(view->Layout().CharactersOfWords(words * step / 15));
        platform->StepFrame(Microseconds{20'000});
    }
    EXPECT_EQ(platform->TextLayout().LayoutCount(), layouts + 1);
}

}  // namespace
}  // namespace Quillon::Platform
