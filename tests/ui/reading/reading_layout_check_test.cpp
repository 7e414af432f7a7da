// The reading screen as a player sees it, checked by the shared layout check: texts fit their
// views, nothing covers a text, buttons do not overlap, nothing leaves the screen. On the canvas
// the screen is made for (the window scales it), in English and Russian, with the control
// groups shown and with the demo books' longest option texts on a priced choice.

#include <tuple>

#include "dialog_system_test_support.h"
#include "support/layout_check.h"

namespace Quillon::Game::DialogTesting {
namespace {

// Puts each problem on a new line of its own. An empty list gives an empty string, so comparing
// the result with one both tests for no problems and prints them all when there are some.
std::string Lines(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems) out += "\n  " + p;
    return out;
}

struct LanguageCase {
    const char* language;
    const char* hero;
    const char* line;      // a line of three wrapped lines
    const char* question;  // a line before a choice (a choice shows the smallest panel: two lines)
    const char* longest;   // the demo books' longest option text
    const char* other;
    // GoogleTest prints a test's parameter with this operator, so a failed case names its language
    // instead of dumping the bytes of the struct.
    friend std::ostream& operator<<(std::ostream& out, const LanguageCase& c) { return out << c.language; }
};

class ReadingLayoutCheckTest : public DialogSystemTest, public ::testing::WithParamInterface<LanguageCase> {
protected:
    // Looks at the view tree as it stands at the moment of the call, so a test must first run
    // enough time for the views it means to check to be there.
    std::vector<std::string> Check() { return Testing::CheckLayout(world.Tree()); }
};

TEST_P(ReadingLayoutCheckTest, AHeroLineWithAPricedChoiceAndTheControlGroupsFitsTheScreen) {
    const LanguageCase& c = GetParam();
    dialog->Init();
    Seconds(1);  // the control groups have appeared
    // Checked once before any line is shown, so a problem among the controls alone is reported
    // apart from one that the choice brings in.
    EXPECT_EQ(Lines(Check()), "") << "the control groups";

    // Three options, the last one priced too: the bottom of the choice near the bottom controls.
    OptionChoices choices{{"demo_ch3_option_golden_polish", c.longest, [] {}},
                          {"demo_ch1_option_thank_teo", c.other, [] {}},
                          {"demo_ch3_option_golden_polish_2", c.longest, [] {}}};
    // Costs are set by option id, not by text. That is why the two options that share the longest
    // text need different ids; the middle one is given no cost.
    book.costs["demo_ch3_option_golden_polish"] = 120;
    book.costs["demo_ch3_option_golden_polish_2"] = 80;
    dialog->ShowHideButtons(true);
    dialog->ShowDialogText(ActorType::Hero, EmotionType::suspicious, c.hero, c.question, choices, true);
    Seconds(3);
    // A hidden view could not show a clash, so the check below would prove little without these
    // two. They stop the test unless the third option and a button of the bottom group are really
    // on screen together.
    ASSERT_TRUE(world.Tree().Find("reading_screen/dialogs/reading_hero_dialog/options/option_2")->IsShownInHierarchy());
    ASSERT_TRUE(world.Tree().Find("reading_screen/bottom_group/wardrobe_button")->IsShownInHierarchy());
    EXPECT_EQ(Lines(Check()), "") << "a priced choice under the hero's line";
}

TEST_P(ReadingLayoutCheckTest, ALongLineOfEveryViewFitsTheScreen) {
    const LanguageCase& c = GetParam();
    // Both actors speak in one and the same world, one after the other, so the second pass also
    // runs after another view has already shown a line.
    for (const ActorType actor : {ActorType::Hero, ActorType::Narrator}) {
        dialog->ShowDialogText(actor, EmotionType::happy, c.hero, c.line, OptionChoices{}, false);
        FinishLine();
        Seconds(1);
        // The actor's number is added to the message because both passes share this one
        // expectation and would otherwise look alike when it fails.
        EXPECT_EQ(Lines(Check()), "") << static_cast<int>(actor);
    }
}

// Runs each TEST_P above once per language, four tests in all. The lambda at the end supplies the
// last part of the test name, "en" or "ru", so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Languages, ReadingLayoutCheckTest,
    ::testing::Values(
        LanguageCase{"en", "Wren",
                     "The keeper's log lies open on the desk, its last page torn out and the ink still wet "
                     "beside the lamp.",
                     "The lens is dull with salt. What do you do before the storm comes in?",
                     "Polish the lens with Teo's gold first", "Thank Teo"},
        LanguageCase{"ru", "Рен",
                     "Журнал смотрителя раскрыт на столе, последняя страница вырвана, а чернила у лампы ещё "
                     "не высохли.",
                     "Линза потускнела от соли. Что вы сделаете до того, как придёт шторм?",
                     "Сначала начистить линзу золотой пастой Тео", "Поблагодарить Тео"}),
    [](const auto& info) { return std::string(info.param.language); });

// The check itself on a small screen of its own: each rule finds what it is for.
TEST(LayoutCheckTest, FindsCutTextsCoveredTextsOverlappingButtonsAndViewsOffScreen) {
    Platform::HeadlessPlatform world(400, 400, Resources());
    auto screen = std::make_unique<Platform::View>("s");
    auto text = std::make_unique<Platform::TextView>("text");
    text->SetText("A line far too long for its narrow box, which wraps it onto many lines");
    text->SetPosition({10, 10});
    // With anchors and pivot at zero the box spans x 10 to 210 and y 10 to 40. The sentence needs
    // several lines at this width, and 30 units of height cannot hold them.
    text->SetSize({200, 30});
    text->SetAnchors({0, 0}, {0, 0});
    text->SetPivot({0, 0});
    screen->AddChild(std::move(text));
    auto badge = std::make_unique<Platform::ImageView>("badge");
    badge->SetColor(Platform::Color{255, 0, 0, 255});
    badge->SetAnchors({0, 0}, {0, 0});
    badge->SetPivot({0, 0});
    // Spans x 20 to 50 and y 12 to 42, well inside the text's width and across nearly all its
    // height. It is added after the text and is opaque, so it hides part of it.
    badge->SetPosition({20, 12});
    badge->SetSize({30, 30});
    screen->AddChild(std::move(badge));
    for (const char* name : {"a", "b"}) {
        auto button = std::make_unique<Platform::ButtonView>(name);
        button->SetAnchors({0, 0}, {0, 0});
        button->SetPivot({0, 0});
        // Button a spans x 100 to 200 and b spans 150 to 250 at the same height, so they share a
        // strip 50 wide.
        button->SetPosition({name[0] == 'a' ? 100.0f : 150.0f, 300});
        button->SetSize({100, 60});
        screen->AddChild(std::move(button));
    }
    auto outside = std::make_unique<Platform::ButtonView>("outside");
    outside->SetAnchors({0, 0}, {0, 0});
    outside->SetPivot({0, 0});
    // Reaches x 450 and y 440 on a canvas of 400 by 400, so it leaves the screen on two sides. It
    // stays clear of both other buttons and adds no overlap of its own.
    outside->SetPosition({350, 380});
    outside->SetSize({100, 60});
    screen->AddChild(std::move(outside));
    world.Tree().Root().AddChild(std::move(screen));
    // One frame with no time passing, run before the check so that the new views have been through
    // the tree once.
    world.Frame(0.0);

    const std::vector<std::string> problems = Testing::CheckLayout(world.Tree());
    // Searching backwards from position 0 can only match at the very start, so `start` must open
    // the message while `part` may stand anywhere in it. The order of the problems and any further
    // ones do not matter.
    auto has = [&](std::string_view start, std::string_view part) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.rfind(start, 0) == 0 && p.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("cut off: s/text", "of height")) << Lines(problems);
    EXPECT_TRUE(has("covered: s/badge", "s/text")) << Lines(problems);
    EXPECT_TRUE(has("overlap: s/a", "s/b")) << Lines(problems);
    EXPECT_TRUE(has("off screen: s/outside", "")) << Lines(problems);
    // Left out on request: nothing about it.
    const std::vector<std::string> ignored = Testing::CheckLayout(world.Tree(), {{"s/badge", "s/outside"}});
    // Looks for the names anywhere in a message, so an ignored view may not turn up as the second
    // party of a problem either. Problems of the other views may remain.
    EXPECT_FALSE(std::any_of(ignored.begin(), ignored.end(), [](const std::string& p) {
        return p.find("badge") != std::string::npos || p.find("outside") != std::string::npos;
    })) << Lines(ignored);
}

TEST(LayoutCheckTest, AFrameScaledDownToTheCanvasIsCheckedAtItsScale) {
    Platform::HeadlessPlatform world(400, 400, Resources());
    auto frame = std::make_unique<Platform::View>("f");
    frame->SetAnchors({0, 0}, {0, 0});
    frame->SetPivot({0, 0});
    frame->SetSize({800, 800});
    // 800 units at half scale come to 400, so the frame exactly fills the canvas.
    frame->SetScale({0.5f, 0.5f});
    // On screen the boxes shrink to 350 by 60 and 150 by 30. Comparing unscaled text with those
    // sizes, or scaled text with the full ones, would give wrong answers. Naming Vec2 keeps both
    // tuples of one type, which the braced list needs.
    for (const auto& [name, line, size] : {std::tuple{"fits", "Chapter complete!", Platform::Vec2{700, 120}},
                                          std::tuple{"long", "A line far too long for its narrow box, which wraps it onto many lines",
                                                     Platform::Vec2{300, 60}}}) {
        auto text = std::make_unique<Platform::TextView>(name);
        text->SetText(line);
        text->SetAnchors({0, 0}, {0, 0});
        text->SetPivot({0, 0});
        // The first box covers y 20 to 140 and the second 400 to 460 within the frame, so neither
        // can be reported for covering the other.
        text->SetPosition({20, name[0] == 'f' ? 20.0f : 400.0f});
        text->SetSize(size);
        frame->AddChild(std::move(text));
    }
    world.Tree().Root().AddChild(std::move(frame));
    world.Frame(0.0);

    const std::vector<std::string> problems = Testing::CheckLayout(world.Tree());
    // The two expectations work as a pair: a check that skipped scaled views would pass this one
    // but fail the next.
    EXPECT_FALSE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return p.find("f/fits") != std::string::npos;
    })) << "a text that fits its box fits it drawn at half the size too:" << Lines(problems);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return p.rfind("cut off: f/long", 0) == 0;
    })) << Lines(problems);
}

}  // namespace
}  // namespace Quillon::Game::DialogTesting
