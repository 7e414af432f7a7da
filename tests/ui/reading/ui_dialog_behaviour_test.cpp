// The text view on its real layout (the narrator's): panel sizing by line count, the appear and
// hide states, word-by-word typing on the fixed tick and its speed-up over a line laid out once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/button_view.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"
#include "reading_test_support.h"
#include "ui/reading/ui_dialog_behaviour.h"

namespace Quillon::Game {
namespace {

using Platform::Microseconds;

class UiDialogBehaviourTest : public Testing::ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        view = std::make_unique<UiDialogBehaviour>(AddScreen("reading_narrator_dialog"), world.GetScheduler(), Services());
        world.Frame(0.0);
    }

    // A text that wraps to exactly `lines` lines in the message field: one word a line, each a
    // character short of the line.
    std::string TextOfLines(std::size_t lines) const {
        const Platform::TextView& field = *view->MessageText();
        const float charWidth = field.Properties().fontSize * 0.5f;
        const auto perLine = static_cast<std::size_t>(std::floor(field.ComputePlacement().localRect.width / charWidth));
        std::string text;
        for (std::size_t i = 0; i < lines; ++i) {
            if (i > 0) text += ' ';
            text += std::string(perLine - 1, static_cast<char>('a' + i % 26));
        }
        return text;
    }
    float PanelHeight() const { return view->MessagePanel()->Size().y; }
    // What the message field shows: the revealed part of its laid-out text.
    std::string Shown() const { return view->MessageText()->ShownText(); }
    std::string State() const { return StateOf(view->Root()); }
    int TicksUntilCompleted() {
        return TicksUntil([this] { return view->IsCompleted(); });
    }

    std::unique_ptr<UiDialogBehaviour> view;
};

TEST_F(UiDialogBehaviourTest, StartsHiddenCompletedAndWithoutAName) {
    EXPECT_TRUE(view->MissingViews().empty());
    EXPECT_FALSE(view->IsActive());
    EXPECT_TRUE(view->IsCompleted());
    EXPECT_EQ(State(), "hidden_idle");
    EXPECT_FALSE(view->Root()->IsVisible());
    EXPECT_EQ(view->ActorNameText()->Text(), "");
}

TEST_F(UiDialogBehaviourTest, PanelHeightFollowsTheLineCount) {
    struct Case {
        std::size_t lines;
        float height;
    };
    const Case cases[] = {{1, 110}, {2, 110}, {3, 185}, {4, 260}, {8, 560}, {9, 635}, {12, 635}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string text = TextOfLines(c.lines);
        view->ShowDialogText(text, "Narrator");
        EXPECT_EQ(view->TargetWindowHeight().y, c.height);
        ASSERT_GT(TicksUntilCompleted(), 0);
        EXPECT_EQ(PanelHeight(), c.height);
        EXPECT_EQ(Shown(), text);
        EXPECT_EQ(view->MessageText()->LineCount(), c.lines) << "the field wraps the text as it was measured";
    }
}

TEST_F(UiDialogBehaviourTest, FirstLinePlaysAppearAndStartsTheTextAtItsEvent) {
    view->ShowDialogText("The ferry groans against the pier.", "Narrator");
    EXPECT_TRUE(view->IsActive());
    EXPECT_FALSE(view->IsCompleted());
    EXPECT_EQ(State(), "appear");
    EXPECT_EQ(view->ActorNameText()->Text(), "Narrator");
    EXPECT_EQ(Shown(), "");
    // Until the state reports AppearAnimationTextStartShowing (0.2 s) the panel waits at 110.
    Tick(9);
    EXPECT_EQ(Shown(), "");
    // The text starts; the panel of a one-line text is already at its size, so typing begins at
    // once and takes 0.3 s of fixed ticks.
    const int ticks = TicksUntilCompleted();
    EXPECT_GE(ticks, 15);
    EXPECT_LE(ticks, 17);
    EXPECT_EQ(Shown(), "The ferry groans against the pier.");
}

TEST_F(UiDialogBehaviourTest, ShortTextsAreShownWholeAndLongerOnesWordByWord) {
    // 8 characters: whole at once, the moment the text starts.
    view->ShowDialogText("Go home.", "");
    ASSERT_GT(TicksUntil([this] { return !Shown().empty(); }), 0);
    EXPECT_EQ(Shown(), "Go home.");
    EXPECT_TRUE(view->IsCompleted());

    // Exactly 15 characters: typed word by word.
    view->ShowDialogText("aaa bbb ccc ddd", "");
    EXPECT_EQ(Shown(), "");
    std::vector<std::string> seen;
    while (!view->IsCompleted()) {
        Tick();
        if (seen.empty() || seen.back() != Shown()) seen.push_back(Shown());
        ASSERT_LT(seen.size(), 20u);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "aaa", "aaa bbb", "aaa bbb ccc", "aaa bbb ccc ddd"}));
}

TEST_F(UiDialogBehaviourTest, TypingStepsOnTheFixedTickWithHalvesToEven) {
    // Four words over 0.3 s: after k ticks elapsed is 0.02 k, and the words shown are
    // round(elapsed / 0.3 * 4) with halves to the even neighbour.
    struct Case {
        long long elapsedUs;
        std::size_t words;
    };
    const Case cases[] = {{0, 0},        {20'000, 0},  {37'500, 0} /* 0.5: to 0 */, {40'000, 1},
                          {112'500, 2} /* 1.5: to 2 */, {150'000, 2}, {187'500, 2} /* 2.5: to 2 */,
                          {262'500, 4} /* 3.5: to 4 */, {280'000, 4}, {300'000, 4}, {400'000, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(UiDialogBehaviour::TypedWordCount(Microseconds{c.elapsedUs}, Microseconds{300'000}, 4), c.words)
            << c.elapsedUs;
    }
}

TEST_F(UiDialogBehaviourTest, SpeedupFinishesTheRestInAThird) {
    const std::string text = TextOfLines(5);
    // At speed 1: 15 ticks of resize, then 15 of typing.
    view->ShowDialogText(text, "");
    ASSERT_GT(TicksUntil([this] { return PanelHeight() > 110.0f; }), 0);
    const int normal = 1 + TicksUntilCompleted();
    EXPECT_GE(normal, 29);
    EXPECT_LE(normal, 31);
    view->Close();
    Tick(20);

    // Tap after 5 ticks of the resize: the 25 ticks left take a third, 9.
    view->ShowDialogText(text, "");
    ASSERT_GT(TicksUntil([this] { return PanelHeight() > 110.0f; }), 0);
    Tick(4);
    const float heightBefore = PanelHeight();
    view->SpeedupAnimation();
    EXPECT_EQ(view->SpeedFactor(), 3.0f);
    const int fast = TicksUntilCompleted();
    EXPECT_GE(fast, 8);
    EXPECT_LE(fast, 10);
    EXPECT_GT(heightBefore, 110.0f);
    EXPECT_LT(heightBefore, 335.0f);
    EXPECT_EQ(PanelHeight(), 335.0f);
    EXPECT_EQ(Shown(), text);
}

TEST_F(UiDialogBehaviourTest, TheSameSpeakerAgainResizesFromTheCurrentHeightWithoutAppear) {
    view->ShowDialogText(TextOfLines(4), "Narrator");
    ASSERT_GT(TicksUntilCompleted(), 0);
    ASSERT_EQ(PanelHeight(), 260.0f);
    EXPECT_EQ(State(), "idle");

    view->ShowDialogText(TextOfLines(3), "");
    EXPECT_EQ(State(), "idle") << "a shown view does not play appear again";
    EXPECT_EQ(view->ActorNameText()->Text(), "Narrator") << "an empty name keeps the one shown";
    EXPECT_EQ(Shown(), "");
    Tick();
    EXPECT_LT(PanelHeight(), 260.0f);
    EXPECT_GT(PanelHeight(), 185.0f) << "the resize starts from the panel's current height";
    ASSERT_GT(TicksUntilCompleted(), 0);
    EXPECT_EQ(PanelHeight(), 185.0f);
}

TEST_F(UiDialogBehaviourTest, CloseHidesAndTheHideEndReturnsThePanelToItsSmallestHeight) {
    view->ShowDialogText(TextOfLines(6), "");
    ASSERT_GT(TicksUntilCompleted(), 0);
    ASSERT_EQ(PanelHeight(), 410.0f);
    currency.shows.clear();

    view->Close();
    EXPECT_FALSE(view->IsActive());
    EXPECT_TRUE(view->IsCompleted());
    EXPECT_EQ(State(), "hide");
    EXPECT_EQ(currency.shows, std::vector<bool>{false}) << "closing hides the crystal counter";
    EXPECT_TRUE(view->FullscreenClick()->IsVisible());
    EXPECT_EQ(PanelHeight(), 410.0f);
    Tick(16);
    EXPECT_EQ(State(), "hidden_idle");
    EXPECT_EQ(PanelHeight(), 110.0f);
    EXPECT_FALSE(view->Root()->IsVisible());

    // A closed view opens with "appear" again.
    view->ShowDialogText("Again.", "");
    EXPECT_EQ(State(), "appear");
}

TEST_F(UiDialogBehaviourTest, ClosingWhileTypingStopsTheTyping) {
    view->ShowDialogText(TextOfLines(3), "");
    ASSERT_GT(TicksUntil([this] { return !Shown().empty(); }), 0);
    view->Close();
    const std::string atClose = Shown();
    Tick(30);
    EXPECT_EQ(Shown(), atClose);
    EXPECT_TRUE(view->IsCompleted());
}

TEST_F(UiDialogBehaviourTest, ANewLineWhileTheOldOneTypesStartsOverAndIsNotMarkedTyped) {
    view->ShowDialogText(TextOfLines(2), "");
    ASSERT_GT(TicksUntil([this] { return !Shown().empty(); }), 0);
    Tick(3);
    view->ShowDialogText("one two three four five six seven", "");
    EXPECT_FALSE(view->IsCompleted());
    // 15 ticks of the old typing would have ended by now; the new line is still typing.
    Tick(10);
    EXPECT_FALSE(view->IsCompleted());
    EXPECT_NE(Shown(), "one two three four five six seven");
    ASSERT_GT(TicksUntilCompleted(), 0);
    EXPECT_EQ(Shown(), "one two three four five six seven");
}

TEST_F(UiDialogBehaviourTest, TheFullScreenTapCallsTheDialogSystem) {
    view->ShowDialogText("Tap me, please.", "");
    Tick(5);
    ASSERT_TRUE(world.TapView("reading_narrator_dialog/fullscreen_click"));
    EXPECT_EQ(screenTaps, 1);
    // A tap on the panel reaches the same target (the panel does not take presses).
    const auto panel = view->MessagePanel()->ScreenRect();
    world.Input().Tap(Platform::Vec2{panel.x + panel.width / 2, panel.y + panel.height / 2});
    world.Frame(0.0);
    EXPECT_EQ(screenTaps, 2);
}

TEST_F(UiDialogBehaviourTest, PartlyTypedBoldWordsStayBold) {
    // Three words, the first two in bold: typed word by word, the first words bold from the start.
    const std::string text = "<b>Mind the</b> gap, traveller";
    view->ShowDialogText(text, "");
    std::vector<std::string> seen;
    while (!view->IsCompleted()) {
        Tick();
        const std::string shown = view->MessageText()->ShownPlainText();
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
        ASSERT_LT(seen.size(), 20u);
        EXPECT_EQ(view->MessageText()->Text(), text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"", "Mind", "Mind the", "Mind the gap,", "Mind the gap, traveller"}));
    const auto& runs = view->MessageText()->Layout().lines.at(0).runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].style.bold);
    EXPECT_FALSE(runs[1].style.bold);
}

// Counts the layouts the message field's tree asks for.
class CountingLayout final : public Platform::ITextLayout {
public:
    explicit CountingLayout(Platform::ITextLayout& inner) : _inner(inner) {}
    Platform::TextLayoutResult Layout(const Platform::TextLayoutRequest& request) override {
        ++count;
        sizes.push_back(request.text.size());
        return _inner.Layout(request);
    }
    Platform::ITextLayout& Inner() const { return _inner; }
    int count = 0;
    std::vector<std::size_t> sizes;  // of each text laid out

private:
    Platform::ITextLayout& _inner;
};

TEST_F(UiDialogBehaviourTest, ALineIsLaidOutOnceWhileThePanelGrowsAndTheWordsAreTyped) {
    Platform::ViewTree& tree = *view->MessageText()->Tree();
    CountingLayout counting(*tree.TextLayout());
    tree.SetTextLayout(&counting);
    const std::string text = TextOfLines(6);
    view->ShowDialogText(text, "");
    std::vector<std::size_t> shown;
    while (!view->IsCompleted()) {
        Tick();
        if (shown.empty() || shown.back() != view->MessageText()->ShownCharacters())
            shown.push_back(view->MessageText()->ShownCharacters());
        ASSERT_LT(shown.size(), 40u);
    }
    Tick(10);
    EXPECT_EQ(counting.count, 1);
    EXPECT_EQ(view->MessageText()->LineCount(), 6u);
    // Revealed a word at a time (each of the six lines is one word), from nothing to all of it.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), 0u);
    EXPECT_EQ(shown.back(), Platform::TextBlock::kAllCharacters);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    tree.SetTextLayout(&counting.Inner());
}

TEST_F(UiDialogBehaviourTest, ATenMegabyteLineIsLaidOutOnceAndTypedWithinAFewFrames) {
    Platform::ViewTree& tree = *view->MessageText()->Tree();
    CountingLayout counting(*tree.TextLayout());
    tree.SetTextLayout(&counting);
    std::string text;
    text.reserve(10u << 20);
    while (text.size() < (10u << 20)) text += "tide lamp harbour ";
    view->ShowDialogText(text, "Narrator");
    int frames = 0;
    while (!view->IsCompleted() && frames < 200) {
        Tick();
        ++frames;
    }
    EXPECT_TRUE(view->IsCompleted());
    EXPECT_LT(frames, 60);
    // The line once; the name plate's "Narrator" besides.
    EXPECT_EQ(std::count(counting.sizes.begin(), counting.sizes.end(), text.size()), 1);
    EXPECT_EQ(counting.count, 2);
    EXPECT_EQ(view->MessageText()->Text(), text);
    EXPECT_EQ(PanelHeight(), UiDialogBehaviour::MAX_MESSAGE_HEIGHT);
    tree.SetTextLayout(&counting.Inner());
}

TEST(PanelHeightTest, HeightsByLines) {
    EXPECT_EQ(UiDialogBehaviour::HeightForLines(0), 110.0f);
    EXPECT_EQ(UiDialogBehaviour::HeightForLines(2), 110.0f);
    EXPECT_EQ(UiDialogBehaviour::HeightForLines(3), 185.0f);
    EXPECT_EQ(UiDialogBehaviour::HeightForLines(8), 560.0f);
    EXPECT_EQ(UiDialogBehaviour::HeightForLines(9), 635.0f);
    EXPECT_EQ(UiDialogBehaviour::HeightForLines(40), 635.0f);
}

}  // namespace
}  // namespace Quillon::Game
