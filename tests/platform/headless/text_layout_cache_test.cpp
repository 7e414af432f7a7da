// Layouts kept by text, font and width: hits answer the kept lines fitted to their own box, every
// other width or style is laid out anew, the bound holds with the least recently asked leaving
// first (and lines still shown outliving it), texts asked once take turns in a few places without
// pushing out those asked again, and a cleared cache makes its views lay out again.

#include "platform/text_layout_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "platform/headless/fixed_metric_text_layout.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {
namespace {

// The shared line breaker over the fixed metrics (font size 10: 5 px a character, 12 px a line),
// counting the layouts it is asked for.
class CountingLayout final : public ITextLayout {
public:
    TextLayoutResult Layout(const TextLayoutRequest& request) override {
        ++calls;
        return _layout.Layout(request);
    }
    int calls = 0;

private:
    FixedFontMetrics _metrics;
    WrappingTextLayout _layout{_metrics};
};

TextLayoutRequest Request(std::string_view text, float width = 100, float height = 0) {
    TextLayoutRequest request;
    request.text = text;
    request.font = "default";
    request.fontSize = 10;
    request.width = width;
    request.height = height;
    request.richText = true;
    return request;
}

// The lines as text, with their widths and word ends: what a reader of a layout sees.
std::string Describe(const TextLayoutResult& result) {
    std::string out;
    for (const TextLine& line : result.lines) {
        for (const TextRun& run : line.runs) {
            out += run.style.bold ? "*" : "";
            out += run.text;
        }
        out += " w=" + std::to_string(line.width) + " stops=";
        for (const TextStop& stop : line.stops) out += std::to_string(stop.character) + ",";
        out += '\n';
    }
    return out + "visible=" + std::to_string(result.visibleLines) + "/" + std::to_string(result.visibleCharacters);
}

std::string LineText(const TextLayoutResult& result) {
    std::string text;
    for (const TextLine& line : result.lines)
        for (const TextRun& run : line.runs) text += run.text;
    return text;
}

// A label (font size 10, 100 x 100) on a tree laid out by the fixed metrics and their cache.
struct LabelOnTree {
    LabelOnTree() {
        tree.SetTextLayout(&layout);
        label = tree.Root().AddChild(std::make_unique<TextView>("label"));
        label->SetSize(Vec2{100, 100});
        label->SetFontSize(10);
    }
    FixedMetricTextLayout layout;
    ViewTree tree{400, 400};
    TextView* label = nullptr;
};

constexpr const char* kLine = "The tide was turning and <b>Teo</b> said nothing at all about the lamp.";

TEST(TextLayoutCacheTest, AHitAnswersTheKeptLinesFittedToItsOwnHeight) {
    CountingLayout inner;
    TextLayoutCache cache(inner, 4);
    const TextLayoutResult tall = cache.Layout(Request(kLine, 100, 0));
    ASSERT_EQ(tall.LineCount(), 4u);
    EXPECT_EQ(tall.visibleLines, 4u);

    // The same text, font and width in a box one line high: the same lines, one of them visible.
    const TextLayoutResult low = cache.Layout(Request(kLine, 100, 12));
    EXPECT_EQ(inner.calls, 1);
    EXPECT_EQ(cache.Hits(), 1u);
    EXPECT_EQ(&low.lines[0], &tall.lines[0]) << "the lines are shared, not copied";
    EXPECT_EQ(low.visibleLines, 1u);
    EXPECT_EQ(low.visibleCharacters, tall.lines[0].characterCount);
    EXPECT_EQ(tall.visibleLines, 4u) << "an answer handed out keeps its own fit";

    // Whatever was kept reads as a fresh layout does.
    CountingLayout fresh;
    EXPECT_EQ(Describe(low), Describe(fresh.Layout(Request(kLine, 100, 12))));
}

TEST(TextLayoutCacheTest, AnotherWidthOrStyleIsLaidOutAnew) {
    struct Case {
        const char* what;
        void (*change)(TextLayoutRequest&);
    };
    const Case cases[] = {
        {"width", [](TextLayoutRequest& r) { r.width = 140; }},
        {"font size", [](TextLayoutRequest& r) { r.fontSize = 12; }},
        {"font", [](TextLayoutRequest& r) { r.font = "serif"; }},
        {"rich text off", [](TextLayoutRequest& r) { r.richText = false; }},
        {"line spacing", [](TextLayoutRequest& r) { r.lineSpacing = 1.5f; }},
        {"text", [](TextLayoutRequest& r) { r.text = "The tide was turning and Teo said nothing."; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingLayout inner;
        TextLayoutCache cache(inner, 8);
        cache.Layout(Request(kLine));
        TextLayoutRequest other = Request(kLine);
        c.change(other);
        const TextLayoutResult result = cache.Layout(other);
        EXPECT_EQ(inner.calls, 2) << "a miss";
        CountingLayout fresh;
        EXPECT_EQ(Describe(result), Describe(fresh.Layout(other)));
        EXPECT_EQ(cache.Count(), 2u);
        cache.Layout(other);
        cache.Layout(Request(kLine));
        EXPECT_EQ(inner.calls, 2) << "both kept";
    }
    // Every width <= 0 means no wrapping: one layout for all of them.
    CountingLayout inner;
    TextLayoutCache cache(inner, 8);
    const TextLayoutResult unwrapped = cache.Layout(Request(kLine, 0));
    cache.Layout(Request(kLine, -5));
    EXPECT_EQ(inner.calls, 1);
    EXPECT_EQ(unwrapped.LineCount(), 1u);
}

TEST(TextLayoutCacheTest, TheBoundHoldsAndTheLeastRecentlyAskedLeavesWhileItsShownLinesStay) {
    CountingLayout inner;
    TextLayoutCache cache(inner, 3);
    const std::vector<std::string> texts = {"first line of the storm", "second line of the storm", "third line",
                                            "fourth line", "fifth line of all"};
    // The first layout is still shown by someone when it leaves the cache.
    const TextLayoutResult shown = cache.Layout(Request(texts[0]));
    const std::string shownBefore = Describe(shown);
    cache.Layout(Request(texts[1]));
    cache.Layout(Request(texts[2]));
    cache.Layout(Request(texts[1]));  // asked again: the second is now more recent than the third
    for (std::size_t i = 3; i < texts.size(); ++i) cache.Layout(Request(texts[i]));
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(inner.calls, 5);

    // The kept ones: the second (asked again), the fourth and the fifth.
    for (std::size_t i : {1u, 3u, 4u}) cache.Layout(Request(texts[i]));
    EXPECT_EQ(inner.calls, 5);
    cache.Layout(Request(texts[2]));
    EXPECT_EQ(inner.calls, 6) << "the third left before the second";

    // Laying many more out (their buffers reused from the layouts that left) never touches the
    // lines someone still holds.
    for (int i = 0; i < 50; ++i) cache.Layout(Request("filler number " + std::to_string(i) + " of the long night"));
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(Describe(shown), shownBefore);
    CountingLayout fresh;
    EXPECT_EQ(Describe(cache.Layout(Request(texts[0]))), Describe(fresh.Layout(Request(texts[0]))));

    TextLayoutCache none(inner, 0);
    none.Layout(Request(kLine));
    none.Layout(Request(kLine));
    EXPECT_EQ(none.Count(), 0u) << "a capacity of 0 keeps nothing";
}

TEST(TextLayoutCacheTest, TextsAskedOnceTakeTurnsInAFewPlacesAndLeaveTheTextsAskedAgain) {
    CountingLayout inner;
    TextLayoutCache cache(inner, 8, 2);
    // A label asked for again (as a screen asks after a switch), then a story of lines asked once.
    cache.Layout(Request("Settings"));
    cache.Layout(Request("Settings"));
    for (int i = 0; i < 20; ++i) cache.Layout(Request("line " + std::to_string(i) + " of the long night"));
    EXPECT_EQ(inner.calls, 21);
    EXPECT_EQ(cache.Count(), 3u) << "the label and the last two lines";
    cache.Layout(Request("Settings"));
    cache.Layout(Request("line 19 of the long night"));
    cache.Layout(Request("line 18 of the long night"));
    EXPECT_EQ(inner.calls, 21) << "all three kept";
    cache.Layout(Request("line 17 of the long night"));
    EXPECT_EQ(inner.calls, 22) << "the third last line left";

    // The texts asked again are bounded too: the least recently asked of them leaves once the
    // cache is full and no text asked once is left to go first.
    TextLayoutCache full(inner, 3, 1);
    for (const char* label : {"one", "two", "three"}) {
        full.Layout(Request(label));
        full.Layout(Request(label));
    }
    const int before = inner.calls;
    full.Layout(Request("two"));
    full.Layout(Request("four"));  // leaves "one", the least recently asked
    full.Layout(Request("five"));  // leaves "four", the one asked once
    EXPECT_EQ(full.Count(), 3u);
    full.Layout(Request("two"));
    full.Layout(Request("three"));
    full.Layout(Request("five"));
    EXPECT_EQ(inner.calls, before + 2) << "two, three and five kept";
    full.Layout(Request("one"));
    EXPECT_EQ(inner.calls, before + 3);
}

TEST(TextLayoutCacheTest, EveryKeptTextIsFoundThroughManyComingsAndGoings) {
    // Texts asked in a fixed pseudo-random order (many sharing their place in the index), against a
    // model of what the cache keeps: each answer is a hit exactly when the model still holds it.
    CountingLayout inner;
    TextLayoutCache cache(inner, 24, 8);
    std::list<std::string> once;
    std::list<std::string> again;
    std::uint32_t state = 7;
    for (int step = 0; step < 3000; ++step) {
        state = state * 1664525u + 1013904223u;
        const std::string text = "text " + std::to_string((state >> 8) % 60);
        const int before = inner.calls;
        const TextLayoutResult result = cache.Layout(Request(text));
        bool kept = false;
        for (std::list<std::string>* list : {&once, &again}) {
            if (const auto at = std::find(list->begin(), list->end(), text); at != list->end()) {
                list->erase(at);
                kept = true;
            }
        }
        if (kept) {
            again.push_front(text);
        } else {
            if (once.size() == 8 || once.size() + again.size() == 24) (once.empty() ? again : once).pop_back();
            once.push_front(text);
        }
        ASSERT_EQ(inner.calls - before, kept ? 0 : 1) << "step " << step << ": " << text;
        ASSERT_EQ(cache.Count(), once.size() + again.size());
        ASSERT_EQ(LineText(result), text);
    }
}

TEST(TextLayoutCacheTest, AClearedCacheMakesItsViewsLayTheirTextsOutAgain) {
    LabelOnTree screen;
    FixedMetricTextLayout& layout = screen.layout;
    TextView* label = screen.label;
    label->SetText("Line one of the storm, and line two.");
    EXPECT_EQ(label->LineCount(), 2u);
    const std::uint64_t misses = layout.Cache().Misses();
    EXPECT_EQ(label->LineCount(), 2u);
    EXPECT_EQ(layout.LayoutCount(), 1u) << "a still text keeps its layout in the view";

    // New fonts: the generation changes, and the view asks again (and the cache lays it out anew).
    const std::uint64_t generation = layout.Generation();
    layout.Cache().Clear();
    EXPECT_NE(layout.Generation(), generation);
    EXPECT_EQ(layout.Cache().Count(), 0u);
    EXPECT_EQ(label->LineCount(), 2u);
    EXPECT_EQ(layout.Cache().Misses(), misses + 1);
}

TEST(TextLayoutCacheTest, ALanguageSwitchLaysTheNewTextsOutAndSwitchingBackFindsTheOldOnes) {
    LabelOnTree screen;
    FixedMetricTextLayout& layout = screen.layout;
    TextView* label = screen.label;
    constexpr const char* kEnglish = "The lamp swings over the water.";
    constexpr const char* kRussian = "Фонарь качается над чёрной водой у самого берега.";
    label->SetText(kEnglish);
    EXPECT_EQ(label->LineCount(), 2u);
    label->SetText(kRussian);
    EXPECT_EQ(label->LineCount(), 3u) << "the Russian text is its own key: never the English lines";
    EXPECT_EQ(std::string(label->Layout().lines[0].runs[0].text), "Фонарь качается над");
    EXPECT_EQ(layout.Cache().Misses(), 2u);
    label->SetText(kEnglish);
    EXPECT_EQ(label->LineCount(), 2u);
    label->SetText(kRussian);
    EXPECT_EQ(label->LineCount(), 3u);
    EXPECT_EQ(layout.Cache().Misses(), 2u) << "switching back and forth lays nothing out again";
    EXPECT_EQ(layout.Cache().Hits(), 2u);
}

}  // namespace
}  // namespace Quillon::Platform
