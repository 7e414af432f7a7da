// The autoplay's decisions on a hand-built view tree that names its views as the reading screen and
// the library do, its input routed by the real InputRouter, game time moved by hand: what it taps,
// when, and when it gives up.

#include "automation/autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/input_field_view.h"
#include "platform/input_router.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"

namespace Quillon::Automation {
namespace {

using Platform::ButtonView;
using Platform::Microseconds;
using Platform::Rect;
using Platform::View;

// The rectangle is measured from the parent's zero anchor, because anchors and pivot are both set
// to {0, 0}; positions of nested views therefore add up. The parent takes ownership through
// AddChild, and the returned pointer is only borrowed, valid as long as the view stays in the
// tree.
template <class T>
T* Place(View& parent, std::string name, Rect r) {
    auto view = std::make_unique<T>(std::move(name));
    view->SetAnchors({0, 0}, {0, 0});
    view->SetPivot({0, 0});
    view->SetPosition({r.x, r.y});
    view->SetSize({r.width, r.height});
    return parent.AddChild(std::move(view));
}

// The 10 by 10 rectangle at the parent's corner is a placeholder: the tests use these views for
// the words they hold, and none of them presses one.
Platform::TextView* Text(View& parent, std::string name, std::string text) {
    auto* view = Place<Platform::TextView>(parent, std::move(name), {0, 0, 10, 10});
    view->SetText(std::move(text));
    return view;
}

// The wardrobe's item panel of a step, named as its layout names it: the item's name, the right
// arrow, and its option button with the free and the priced look.
struct WardrobeStep {
    // The pointers are borrowed from the fixture's tree, so a step must not be used after the
    // views are gone. The free and premium buttons share one rectangle, and a test switches the
    // item's state by hiding one and showing the other.
    View* panel;
    Platform::TextView* name;
    ButtonView* right;
    ButtonView* free;
    ButtonView* premium;
};

// Member order matters here: the router is built on the tree, and the initializers of screen and
// dialogs add views to the tree's root, so the tree has to come first. The reading screen is the
// root's first child; what a test adds to the root later lies over it.
struct AutoplayTest : ::testing::Test {
    Platform::ViewTree tree{1080, 1920};
    Platform::InputRouter router{tree};
    std::vector<std::string> clicks;
    std::vector<std::string> said;
    int crystals = 20;
    Microseconds now{0};
    View* screen = Place<View>(tree.Root(), "reading_screen", {0, 0, 1080, 1920});
    View* dialogs = Place<View>(*screen, "dialogs", {0, 0, 1080, 1920});

    // A click is recorded as the button's full path, worked out once at creation. Renaming a
    // parent afterwards does not change what is recorded, so a test that renames a dialog must do
    // so before it adds the buttons whose paths it checks.
    ButtonView* Button(View& parent, std::string name, Rect r) {
        auto* button = Place<ButtonView>(parent, name, r);
        const std::string path = parent.Path() + "/" + name;
        button->SetOnClick([this, path] { clicks.push_back(path); });
        return button;
    }

    // This prefix has to match the chain of names that Wardrobe() builds below the root, since the
    // expected clicks are put together from it.
    const std::string kWardrobe = "reading_screen/wardrobe_slot/wardrobe/panels/parted_item";
    // A wardrobe step showing a priced item.
    WardrobeStep Wardrobe(const std::string& name, const std::string& cost) {
        // Each call adds another wardrobe_slot to the screen, so a test calls this once and then
        // changes the returned step. The step starts as priced: free is hidden, and premium
        // carries the cost text that the autoplay has to read.
        View* slot = Place<View>(*screen, "wardrobe_slot", {0, 0, 1080, 1920});
        View* wardrobe = Place<View>(*slot, "wardrobe", {0, 0, 1080, 1920});
        View* panels = Place<View>(*wardrobe, "panels", {0, 0, 1080, 1920});
        View* panel = Place<View>(*panels, "parted_item", {0, 0, 1080, 1920});
        View* arrows = Place<View>(*panel, "arrows", {0, 0, 1080, 1920});
        ButtonView* right = Button(*arrows, "right", {950, 800, 100, 160});
        View* box = Place<Platform::ImageView>(*panel, "box", {40, 1400, 1000, 480});
        Platform::TextView* header = Text(*box, "header", name);
        View* option = Place<View>(*box, "option", {180, 330, 640, 110});
        ButtonView* free = Button(*option, "free", {0, 0, 640, 110});
        ButtonView* premium = Button(*option, "premium", {0, 0, 640, 110});
        Text(*premium, "cost", cost);
        free->Hide();
        return WardrobeStep{panel, header, right, free, premium};
    }

    // A screen the library hosts (a path under library_host/library/screens), each view of the
    // path covering the canvas but the last, which is a panel in the middle.
    View* LibraryScreen(const std::string& path) {
        // Each call builds a new library_host over the views already in the root, so the library
        // starts to show at the moment of the call.
        View* view = Place<View>(tree.Root(), "library_host", {0, 0, 1080, 1920});
        view = Place<View>(*view, "library", {0, 0, 1080, 1920});
        view = Place<View>(*view, "screens", {0, 0, 1080, 1920});
        std::size_t from = 0;
        // Walks the path one name at a time, nesting each view in the one before. For
        // "chapter_complete/inner/frame/panel" the slashes are found at 16, 22 and 28; then find()
        // returns npos, min() turns it into the size, 34, which marks "panel" as last, and from
        // becomes 35 and ends the loop.
        while (from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const bool last = slash == path.size();
            const std::string name = path.substr(from, slash - from);
            view = last ? static_cast<View*>(Place<Platform::ImageView>(*view, name, {100, 600, 880, 700}))
                        : Place<View>(*view, name, {0, 0, 1080, 1920});
            from = slash + 1;
        }
        return view;
    }

    // A narrator line: the full-screen click under the message.
    View* Line(const std::string& name, const std::string& text) {
        // The click button is added before the message, so the message lies above it in the order
        // of children. The returned dialog can be renamed by the caller to pose as another kind of
        // dialog.
        View* dialog = Place<View>(*dialogs, "reading_narrator_dialog", {0, 0, 1080, 1920});
        Button(*dialog, "fullscreen_click", {0, 0, 1080, 1920});
        View* message = Place<View>(*dialog, "message", {40, 1300, 1000, 400});
        Text(*message, "message_text", text);
        View* plate = Place<View>(*message, "name_plate", {0, 0, 300, 60});
        Text(*plate, "actor_name", name);
        return dialog;
    }

    // Input goes straight into the router within the same call, so the effects of a tap are in
    // place before OnFrame returns. The balance is passed as a callback, which lets a test change
    // crystals while the autoplay runs. The result refers to the fixture's tree and router and
    // must not outlive them.
    std::unique_ptr<Autoplay> Make(AutoplayOptions options = {}) {
        return std::make_unique<Autoplay>(
            tree, router, [this](Platform::InputEvent event) { router.Handle(event); }, [this] { return crystals; },
            std::move(options), AutoplayViews{}, [this](const std::string& line) { said.push_back(line); });
    }

    // Frames of 0.02 s for `seconds` of game time.
    void Run(Autoplay& autoplay, double seconds) {
        // Adding 0.5 rounds to the nearest frame, as a plain cast could lose one to floating-point
        // error: 0.42 s has to give 21 frames, not 20. The loop stops as soon as the autoplay
        // finishes, so the time asked for is an upper limit.
        const auto frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames && !autoplay.Finished(); ++i) {
            // The clock moves before the frame and carries on from one Run to the next, also when
            // a test makes a second Autoplay, so game time only goes forward within a test.
            now += Microseconds{20'000};
            autoplay.OnFrame(now);
        }
    }
};

// The checks stand at 0.3, 0.5, 1.3 and 1.6 s of game time. The first tap falls between the first
// two, and its repeat, a second later, between the last two. The click only records itself, so the
// line stays unchanged and the repeat is reported with "(again)".
TEST_F(AutoplayTest, ALineIsTappedOnceItHeldStillAndAgainOnlyAfterTheRetryTime) {
    Line("Narrator", "The ferry pushes on.");
    auto autoplay = Make();
    Run(*autoplay, 0.3);
    EXPECT_TRUE(clicks.empty()) << "not before the screen held still for 0.4 s";
    Run(*autoplay, 0.2);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], "reading_screen/dialogs/reading_narrator_dialog/fullscreen_click");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "[autoplay] line: Narrator: The ferry pushes on.");
    Run(*autoplay, 0.8);
    EXPECT_EQ(clicks.size(), 1u) << "the same line is not tapped again within a second";
    Run(*autoplay, 0.3);
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(said.back(), "[autoplay] line: Narrator: The ferry pushes on. (again)");
    EXPECT_FALSE(autoplay->Finished());
}

TEST_F(AutoplayTest, AChoiceTakesTheFirstAffordablePricedOptionWhenBuyingElseTheFirstFree) {
    View* dialog = Line("Ada", "Which way?");
    // Line() builds a narrator dialog, and the new name makes it a hero's. The options are added
    // after the renaming, so their recorded paths contain reading_hero_dialog.
    dialog->SetName("reading_hero_dialog");
    View* options = Place<View>(*dialog, "options", {0, 400, 1080, 800});
    // option_0 priced 15, option_1 priced 5, option_2 free.
    const int prices[] = {15, 5, -1};
    // Both looks are built for each option and one is hidden: a price below zero marks a free
    // option, whose premium button stays in the tree, hidden, with "-1" as its cost.
    for (int i = 0; i < 3; ++i) {
        View* option = Place<View>(*options, "option_" + std::to_string(i), {40, 200.0f * i, 1000, 180});
        ButtonView* free = Button(*option, "free", {0, 0, 1000, 180});
        ButtonView* premium = Button(*option, "premium", {0, 0, 1000, 180});
        Text(*free, "text", "option " + std::to_string(i));
        Text(*premium, "text", "option " + std::to_string(i));
        Text(*premium, "cost", std::to_string(prices[i]));
        (prices[i] < 0 ? premium : free)->Hide();
    }
    struct Case {
        bool buy;
        int crystals;
        std::string clicked;
        std::string said;
    };
    // Traced against prices 15, 5 and free: 20 crystals cover option 0; 10 do not, but cover
    // option 1; 4 cover neither, so the first priced option is tried. Without buying, even 100
    // crystals lead to the free option 2.
    const std::string base = "reading_screen/dialogs/reading_hero_dialog/options/";
    const Case cases[] = {
        {true, 20, base + "option_0/premium", "[autoplay] choice: option 0 (priced 15)"},
        {true, 10, base + "option_1/premium", "[autoplay] choice: option 1 (priced 5)"},
        // Out of reach: once, the priced option (its not-enough popup leads to the rewards).
        {true, 4, base + "option_0/premium", "[autoplay] choice: option 0 (priced 15, out of reach: crystals first)"},
        {false, 100, base + "option_2/free", "[autoplay] choice: option 2"},
    };
    // The views are shared by the cases, which works because a click only records its path. A new
    // Autoplay for each case starts without memory of earlier taps, and 0.5 s leaves room for one
    // tap but not for its repeat.
    for (const Case& c : cases) {
        clicks.clear();
        said.clear();
        crystals = c.crystals;
        AutoplayOptions options;
        options.buy = c.buy;
        auto autoplay = Make(options);
        Run(*autoplay, 0.5);
        ASSERT_EQ(clicks.size(), 1u) << c.said;
        EXPECT_EQ(clicks[0], c.clicked);
        EXPECT_EQ(said.at(0), c.said);
    }
}

// The frames are counted exactly: after 21 frames the field has the focus and nothing is clicked,
// the 22nd brings the text, and the 23rd presses the button. A change to the frame length or to
// the hold time of 0.4 s shifts these checks.
TEST_F(AutoplayTest, TheNamePromptIsFocusedTypedAndConfirmedOverThreeFrames) {
    View* elements = Place<View>(*screen, "elements", {0, 0, 1080, 1920});
    View* dialog = Place<View>(*elements, "reading_input_dialog", {0, 0, 1080, 1920});
    View* inner = Place<View>(*dialog, "inner", {0, 0, 1080, 1920});
    Text(*inner, "prompt", "Your name?");
    auto* field = Place<Platform::InputFieldView>(*inner, "input", {100, 800, 880, 120});
    Button(*inner, "button", {300, 1000, 480, 120});
    AutoplayOptions options;
    options.heroName = "Wren";
    auto autoplay = Make(options);
    Run(*autoplay, 0.42);
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(clicks.empty());
    Run(*autoplay, 0.02);
    EXPECT_EQ(field->Text(), "Wren");
    Run(*autoplay, 0.02);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], "reading_screen/elements/reading_input_dialog/inner/button");
    EXPECT_EQ(said.at(0), "[autoplay] name: \"Wren\" for Your name?");
}

TEST_F(AutoplayTest, ALineUnderABlockerIsNeverTappedAndTheRunEndsAsStuckSayingWhy) {
    Line("Narrator", "Under glass.");
    // Added to the root after the reading screen, the image lies over the whole line and takes the
    // press meant for it. The failure text must name this view, so that a stuck run tells what was
    // in the way.
    Place<Platform::ImageView>(tree.Root(), "blocker", {0, 0, 1080, 1920});
    AutoplayOptions options;
    options.stuckSeconds = 10;
    auto autoplay = Make(options);
    // The two runs bracket the limit of 10 s: still going at 9.9 s, ended by 10.1 s.
    Run(*autoplay, 9.9);
    EXPECT_FALSE(autoplay->Finished());
    Run(*autoplay, 0.2);
    EXPECT_TRUE(clicks.empty());
    ASSERT_TRUE(autoplay->Finished());
    EXPECT_EQ(autoplay->ExitCode(), 1);
    EXPECT_NE(autoplay->Failure().find("\"blocker\" swallows the press"), std::string::npos) << autoplay->Failure();
}

// The same screen is read by two runs. With two chapters wanted, the first end is passed by
// pressing continue; with the default options, one chapter is enough, so the run finishes with
// code 0 and presses nothing.
TEST_F(AutoplayTest, TheEndStopsAfterTheWantedChaptersAndGoesOnBeforeThem) {
    View* panel = LibraryScreen("chapter_complete/inner/frame/panel");
    Text(*panel, "chapter", "Where the Tide Forgets");
    Button(*panel, "continue", {200, 500, 680, 120});

    AutoplayOptions two;
    two.chapters = 2;
    auto reading = Make(two);
    Run(*reading, 0.5);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], "library_host/library/screens/chapter_complete/inner/frame/panel/continue");
    EXPECT_EQ(said.at(0), "[autoplay] end of chapter 1 of 2: Where the Tide Forgets");
    EXPECT_FALSE(reading->Finished());

    clicks.clear();
    auto one = Make();
    Run(*one, 0.5);
    EXPECT_TRUE(clicks.empty());
    ASSERT_TRUE(one->Finished());
    EXPECT_EQ(one->ExitCode(), 0);
    EXPECT_EQ(one->ChaptersRead(), 1);
}

// The back handler only counts, so the reading screen stays up after the key. That separates
// pressing back from having left: the run may end only when a library screen appears.
TEST_F(AutoplayTest, LeavingAfterNActionsPressesBackAndEndsWhenTheLibraryShows) {
    Line("Narrator", "First.");
    int backs = 0;
    router.SetOnBack([&backs] { ++backs; });
    AutoplayOptions options;
    options.leaveAfter = 1;
    auto autoplay = Make(options);
    Run(*autoplay, 0.5);
    EXPECT_EQ(clicks.size(), 1u);
    // These 1.2 s are longer than the retry time of one second, so a second tap on the unchanged
    // line would show here if leaving did not stop the taps.
    Run(*autoplay, 1.2);
    EXPECT_EQ(backs, 1) << "the back key after one action";
    EXPECT_EQ(clicks.size(), 1u) << "no more taps once leaving";
    EXPECT_FALSE(autoplay->Finished()) << "not before the library shows";
    LibraryScreen("chapters_catalog");
    // A single frame is enough: once leaving, the library's appearance needs no 0.4 s of stillness
    // before the run ends.
    Run(*autoplay, 0.02);
    ASSERT_TRUE(autoplay->Finished());
    EXPECT_EQ(autoplay->ExitCode(), 0);
    EXPECT_EQ(said.back(), "[autoplay] left the book after 1 actions of the chapter (chapter 1 of this run)");
}

// The price equals the fixture's starting balance of 20, so the buying run also checks that an
// exact match counts as affordable. The arrow only records its click, which leaves the same item
// on show for the next run.
TEST_F(AutoplayTest, APricedWardrobeItemIsPassedForTheNextOneUnlessBuyingAndAffordable) {
    const WardrobeStep step = Wardrobe("Midnight silk", "20");

    auto looking = Make();
    Run(*looking, 0.5);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], kWardrobe + "/arrows/right");

    clicks.clear();
    AutoplayOptions buying;
    buying.buy = true;
    auto shopper = Make(buying);
    Run(*shopper, 0.5);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], kWardrobe + "/box/option/premium");
    EXPECT_EQ(said.back(), "[autoplay] wardrobe: buy Midnight silk (priced 20)");

    // A free or owned item is taken as it is shown.
    clicks.clear();
    step.premium->Hide();
    step.free->Show();
    auto taker = Make();
    Run(*taker, 0.5);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], kWardrobe + "/box/option/free");
    EXPECT_EQ(said.back(), "[autoplay] wardrobe: take Midnight silk");
}

TEST_F(AutoplayTest, AWardrobeStepOfOnlyUnaffordableItemsIsLookedThroughOnceThenTheBuyIsTried) {
    const WardrobeStep step = Wardrobe("Midnight silk", "30");
    // This replaces the handler that records the path, hence the plain "right" in the expected
    // clicks. Two names take turns, so the second press brings back the first item, which is how
    // the autoplay can tell that it has gone round. The cost stays at 30 for both, against 5
    // crystals.
    step.right->SetOnClick([&] {
        clicks.push_back("right");
        step.name->SetText(step.name->Text() == "Midnight silk" ? "Lantern velvet" : "Midnight silk");
    });
    crystals = 5;
    AutoplayOptions options;
    options.buy = true;
    options.stuckSeconds = 20;
    auto autoplay = Make(options);
    Run(*autoplay, 1.5);
    const std::vector<std::string> expected = {"right", "right", kWardrobe + "/box/option/premium"};
    EXPECT_EQ(clicks, expected) << "each item looked at once, then the buy";
    // The last change on screen came within the first 1.5 s, so 20 more seconds are enough to
    // reach the limit of 20 s without progress.
    Run(*autoplay, 20);
    ASSERT_TRUE(autoplay->Finished()) << "a buy that changes nothing ends as stuck";
    EXPECT_EQ(autoplay->ExitCode(), 1);
}

TEST_F(AutoplayTest, APricedChoiceOutOfReachTakesTheDailyGiftAndOneVideoThenBuysIt) {
    // The game as the autoplay sees it: a choice with a priced option (15) and a free one; a tap on
    // the priced one with too few crystals opens the not-enough popup; its button opens the rewards
    // window; the gift and the video each open the reward popup, whose collect adds the crystals.
    crystals = 0;
    View* dialog = Line("Ada", "Which way?");
    dialog->SetName("reading_hero_dialog");
    View* options = Place<View>(*dialog, "options", {0, 400, 1080, 800});
    View* priced = Place<View>(*options, "option_0", {40, 0, 1000, 180});
    Button(*priced, "free", {0, 0, 1000, 180})->Hide();
    ButtonView* premium = Button(*priced, "premium", {0, 0, 1000, 180});
    Text(*premium, "text", "the lamp");
    Text(*premium, "cost", "15");
    View* other = Place<View>(*options, "option_1", {40, 200, 1000, 180});
    Text(*Button(*other, "free", {0, 0, 1000, 180}), "text", "walk on");
    Button(*other, "premium", {0, 0, 1000, 180})->Hide();

    // The outer windows here stay visible and only their inner views are hidden. They are plain
    // views over the whole canvas, and the first press must still reach the choice beneath them,
    // unlike one that meets an image.
    View* popups = Place<View>(tree.Root(), "currency_popups_window", {0, 0, 1080, 1920});
    View* notEnough = Place<View>(*Place<View>(*popups, "not_enough_gems", {0, 0, 1080, 1920}), "view", {0, 0, 1080, 1920});
    View* bottom = Place<View>(*Place<View>(*notEnough, "panel", {100, 600, 880, 700}), "bottom", {0, 400, 880, 300});
    ButtonView* toRewards = Button(*bottom, "to_rewards", {100, 0, 680, 120});
    Button(*bottom, "close", {100, 150, 680, 100});
    notEnough->Hide();
    View* rewardInner = Place<View>(*Place<View>(*popups, "reward_popup", {0, 0, 1080, 1920}), "inner", {0, 0, 1080, 1920});
    View* rewardPanel = Place<View>(*rewardInner, "panel", {100, 600, 880, 700});
    Text(*Place<View>(*rewardPanel, "reward", {0, 200, 880, 200}), "count", "15");
    ButtonView* collect = Button(*rewardPanel, "collect", {200, 500, 480, 120});
    rewardInner->Hide();
    // The award window comes after the popups in the root and so lies above the reward popup. Its
    // buttons must keep clear of collect: collect covers x 300 to 780 and y 1100 to 1220, while
    // watch covers x 730 to 990 and y 670 to 780.
    View* award = Place<View>(*Place<View>(tree.Root(), "award_window", {0, 0, 1080, 1920}), "inner", {0, 0, 1080, 1920});
    View* scroll = Place<View>(*award, "scroll", {0, 300, 1080, 900});
    ButtonView* gift = Button(*Place<View>(*Place<View>(*scroll, "daily", {60, 0, 960, 280}), "active", {670, 80, 260, 110}),
                              "take", {0, 0, 260, 110});
    ButtonView* watch = Button(*Place<View>(*Place<View>(*scroll, "video", {60, 290, 960, 280}), "active", {670, 80, 260, 110}),
                               "watch", {0, 0, 260, 110});
    ButtonView* back = Button(*award, "back_button", {40, 44, 120, 120});
    award->Hide();
    View* video = Place<View>(tree.Root(), "rewarded_video", {0, 0, 1080, 1920});
    ButtonView* close = Button(*video, "close", {930, 44, 110, 110});
    video->Hide();

    // Holds the amount of the open reward until collect adds it; the popup's count text stays at
    // "15" for the video's 10 too. The handlers below refer to this test's locals, so presses may
    // come only while its body runs.
    int pending = 0;
    auto openReward = [&](int amount) {
        pending = amount;
        rewardInner->Show();
    };
    premium->SetOnClick([&] {
        clicks.push_back("premium");
        if (crystals < 15) notEnough->Show();
    });
    toRewards->SetOnClick([&] {
        clicks.push_back("to_rewards");
        notEnough->Hide();
        award->Show();
    });
    gift->SetOnClick([&] {
        clicks.push_back("gift");
        openReward(15);
        // With the gift gone, the video is the one reward left to take when the popup closes.
        gift->Hide();
    });
    watch->SetOnClick([&] {
        clicks.push_back("watch");
        video->Show();
        // The close button is hidden when the video starts, and the test shows it later by hand to
        // stand for the video's end.
        close->Hide();
    });
    close->SetOnClick([&] {
        clicks.push_back("close");
        video->Hide();
        openReward(10);
    });
    collect->SetOnClick([&] {
        clicks.push_back("collect");
        crystals += pending;
        rewardInner->Hide();
    });
    back->SetOnClick([&] {
        clicks.push_back("back");
        award->Hide();
    });

    AutoplayOptions opts;
    opts.buy = true;
    auto autoplay = Make(opts);
    // Five actions have to fit in here, each after its own 0.4 s of stillness, about 2 s together.
    Run(*autoplay, 3.0);  // the choice, the popup's button, the gift, its collect, the video
    ASSERT_TRUE(video->IsVisible());
    Run(*autoplay, 3.0);
    EXPECT_TRUE(video->IsVisible()) << "no close before the video's end";
    close->Show();  // the video has played
    Run(*autoplay, 4.0);
    // The balance goes 0, then 15 from the gift, then 25 from the video. The premium handler takes
    // nothing off, so 25 remains after the second press, which opens no popup because 25 covers
    // the price of 15.
    EXPECT_EQ(crystals, 25);
    EXPECT_EQ(clicks, (std::vector<std::string>{"premium", "to_rewards", "gift", "collect", "watch", "close", "collect",
                                                "back", "premium"}));
    EXPECT_FALSE(autoplay->Finished());
    EXPECT_NE(std::find(said.begin(), said.end(), "[autoplay] rewards: take the daily gift"), said.end());
    EXPECT_NE(std::find(said.begin(), said.end(), "[autoplay] choice: the lamp (priced 15)"), said.end());
}

}  // namespace
}  // namespace Quillon::Automation
