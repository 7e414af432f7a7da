// The wardrobe's flow on the headless canvas: the full wardrobe through its panels and back to
// the story, browsing with arrows and swipes, the preview's faces and sparkle, applying, buying
// with enough and too few crystals, free and owned items, the parted and character steps.

#include "ui/wardrobe/wardrobe_test_support.h"

namespace Quillon::Game::WardrobeTesting {
namespace {

// The test walks one loop: main group, styles list, item, and the same way back. After each tap it
// checks the transition state first and then waits for the idle state, because the next control is
// used only once its panel has settled.
TEST_F(WardrobeTest, TheFullWardrobeGoesThroughItsPanelsAndBackToTheLineTheReaderWasOn) {
    EXPECT_FALSE(wardrobe->IsShown());
    EXPECT_EQ(WardrobeState(), "idle_closed_all");
    EXPECT_EQ(PreviewState(), "hidden");

    wardrobe->Open();
    EXPECT_TRUE(wardrobe->IsShown());
    EXPECT_EQ(WardrobeState(), "appear_wardrobe_full");
    EXPECT_EQ(book.backgroundReads, 1);  // the window took the part's background as it opened
    Tick();
    EXPECT_TRUE(Shown("backdrop"));  // the state's first moment shows the background
    // TicksUntil gives a number of at least zero once its condition holds within the given ticks,
    // so the comparison with zero is the check that the state was reached at all.
    EXPECT_TRUE(TicksUntil([&] { return PreviewState() == "appear"; }, 10) >= 0);
    ASSERT_TRUE(ReachWardrobe("idle_main"));
    EXPECT_EQ(PreviewState(), "wardrobe_idle");
    EXPECT_EQ(PreviewCloth(), "o_travel");
    EXPECT_EQ(PreviewHead(), "h_bob");
    EXPECT_EQ(wardrobe->Preview().CurrentEmotion(), EmotionType::neutral);
    EXPECT_EQ(Text("panels/main_group/box/heading"), "Wardrobe");
    EXPECT_EQ(Text("panels/main_group/back_to_story/label"), "Back to the story");
    EXPECT_EQ(Text("panels/main_group/box/hair/label"), "Hair styles");
    EXPECT_TRUE(wardrobe->SwipeEnabled());

    ASSERT_TRUE(Tap("panels/main_group/box/outfits"));
    EXPECT_EQ(WardrobeState(), "change_main_to_styles");
    ASSERT_TRUE(ReachWardrobe("idle_styles"));
    EXPECT_EQ(Text("panels/styles/box/header"), "Outfits");
    // Element numbers start at 0 and follow this order, so element_1 is festive and element_2 is
    // "all". Three styles fill elements 0 to 2, which leaves element_3 hidden and no second page
    // to turn to.
    EXPECT_EQ(wardrobe->ItemsStylesView().Styles(), (std::vector<std::string>{"everyday", "festive", "all"}));
    EXPECT_EQ(Text("panels/styles/box/elements/element_1/name"), "Name of festive");
    EXPECT_FALSE(Shown("panels/styles/box/elements/element_3"));
    EXPECT_FALSE(Shown("panels/styles/box/more"));

    ASSERT_TRUE(Tap("panels/styles/box/elements/element_2"));
    EXPECT_EQ(WardrobeState(), "change_styles_to_full_item");
    ASSERT_TRUE(ReachWardrobe("idle_full_item"));
    EXPECT_EQ(wardrobe->CustomizeIds(), (std::vector<std::string>{"o_travel", "o_knit", "o_silk"}));
    EXPECT_EQ(wardrobe->CurrentId(), "o_travel");
    EXPECT_EQ(Text("panels/full_item/box/header"), "Name of o_travel");
    EXPECT_EQ(Text("panels/full_item/box/description"), "About o_travel");
    // The label is built from the header of the list the item came from, so here it names the
    // outfits.
    EXPECT_EQ(Text("panels/full_item/box/back_to_styles/text"), "Back to Outfits");
    EXPECT_EQ(Text("panels/full_item/box/option/free/text"), "Wear");

    // Minimized and restored with its toggle; a minimized panel is not re-opened by its appear.
    ASSERT_TRUE(Tap("panels/full_item/box/toggle"));
    EXPECT_EQ(WardrobeState(), "hide_full_item");
    ASSERT_TRUE(ReachWardrobe("hidden_full_item"));
    wardrobe->Animation().AppearFullItem();
    EXPECT_EQ(WardrobeState(), "hidden_full_item");
    ASSERT_TRUE(Tap("panels/full_item/box/toggle"));
    EXPECT_EQ(WardrobeState(), "show_full_item");
    ASSERT_TRUE(ReachWardrobe("idle_full_item"));

    ASSERT_TRUE(Tap("panels/full_item/box/back_to_styles"));
    EXPECT_EQ(WardrobeState(), "appear_styles");
    ASSERT_TRUE(ReachWardrobe("idle_styles"));
    ASSERT_TRUE(Tap("panels/styles/box/back"));
    EXPECT_EQ(WardrobeState(), "close_styles");
    ASSERT_TRUE(ReachWardrobe("idle_main"));

    ASSERT_TRUE(Tap("panels/main_group/back_to_story"));
    EXPECT_EQ(WardrobeState(), "close_main");
    EXPECT_EQ(PreviewState(), "hide");
    // Swiping ends as soon as the closing starts, although the window stays shown until its
    // animation is over. Otherwise a swipe could still browse items behind a closing panel.
    EXPECT_FALSE(wardrobe->SwipeEnabled());
    ASSERT_TRUE(TicksUntil([&] { return !wardrobe->IsShown(); }, 60) >= 0);
    EXPECT_EQ(WardrobeState(), "idle_closed_all");
    EXPECT_EQ(PreviewState(), "hidden");
    // The line of the story returns in a later step than the closing of the window. At the moment
    // the window is gone no dialog has been asked for yet, and within the next 1.3 seconds exactly
    // one is.
    EXPECT_EQ(story.lastDialogs, 0);
    world.RunFor(1.3);
    EXPECT_EQ(story.unlockClicks, 1);
    EXPECT_EQ(story.lastDialogs, 1);
    EXPECT_TRUE(wardrobe->IsFullWardrobeMode());
    EXPECT_EQ(book.localSaves, 0);  // nothing was put on
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(WardrobeTest, ArrowsWrapAroundAndThePreviewFollowsAfterTheDelayWithTheLatestItem) {
    OpenStyle(CustomizeType::outfit, 2);  // o_travel, o_knit, o_silk
    EXPECT_TRUE(Shown("panels/full_item/arrows/left"));
    EXPECT_TRUE(wardrobe->Toggles().IsOn(0));

    // The list is a ring of three: one step left from index 0 gives 2, and one step right from 2
    // gives 0.
    ASSERT_TRUE(Tap("panels/full_item/arrows/left"));  // from the first to the last
    EXPECT_EQ(wardrobe->CurrentListIndex(), 2);
    EXPECT_EQ(wardrobe->CurrentId(), "o_silk");
    EXPECT_EQ(PreviewState(), "wardrobe_change_left_click");
    EXPECT_EQ(PreviewCloth(), "o_travel");  // not yet: the figure swaps half-way through its state
    // The two waits bracket the swap. At 0.30 seconds after the press the old outfit is still on,
    // at 0.36 the new one is, while the index and the current id changed at once.
    world.RunFor(0.30);
    EXPECT_EQ(PreviewCloth(), "o_travel");
    world.RunFor(0.06);
    EXPECT_EQ(PreviewCloth(), "o_silk");
    EXPECT_TRUE(wardrobe->Toggles().IsOn(2));
    EXPECT_FALSE(wardrobe->Toggles().IsOn(0));

    ASSERT_TRUE(Tap("panels/full_item/arrows/right"));  // from the last to the first
    EXPECT_EQ(PreviewState(), "wardrobe_change_right_click");
    // From index 2 the two presses lead through 0 to 1. Each press leaves its own delayed preview,
    // and each of them reads the current item when it fires. The first one therefore shows o_knit
    // too, and o_travel never flashes up in between.
    ASSERT_TRUE(Tap("panels/full_item/arrows/right"));  // at once again: both previews show o_knit
    EXPECT_EQ(wardrobe->CurrentListIndex(), 1);
    world.RunFor(0.36);
    EXPECT_EQ(PreviewCloth(), "o_knit");
    world.RunFor(0.1);
    EXPECT_EQ(PreviewCloth(), "o_knit");
    EXPECT_TRUE(wardrobe->Toggles().IsOn(1));
    EXPECT_EQ(Text("panels/full_item/box/header"), "Name of o_knit");
}

// With a single item the ring leads back to itself: a step from index 0 ends on index 0 again. The
// change animation still plays, so the swipe gets a visible answer although nothing else is
// chosen.
TEST_F(WardrobeTest, OneItemHidesTheArrowsAndShowsOneDotAndASwipeShowsItAgain) {
    OpenStyle(CustomizeType::outfit, 1);  // festive: o_silk alone
    EXPECT_FALSE(Shown("panels/full_item/arrows"));
    EXPECT_TRUE(wardrobe->Toggles().IsShown(0));
    EXPECT_FALSE(wardrobe->Toggles().IsShown(1));
    EXPECT_TRUE(wardrobe->Toggles().IsOn(0));
    world.Input().Push(Platform::InputEvent::Down({540, 700}));
    world.Input().Push(Platform::InputEvent::Up({300, 700}));
    Tick();
    EXPECT_EQ(PreviewState(), "wardrobe_change_left_click");
    world.RunFor(0.4);
    EXPECT_EQ(wardrobe->CurrentId(), "o_silk");
    EXPECT_EQ(PreviewCloth(), "o_silk");
}

// Swipes over the preview: the threshold, the direction, vertical ones ignored, none that starts
// on a control.
TEST_F(WardrobeTest, SwipesOverThePreviewBrowseAndPressesOnControlsAreNotSwipes) {
    OpenStyle(CustomizeType::outfit, 2);
    struct Case {
        Platform::Vec2 from, to;
        int index;  // after the swipe, from index 0
        const char* what;
    };
    // The distance has to be greater than 20, so 20 does nothing and 21 counts. A finger going
    // left acts like the left arrow, which wraps from 0 to 2. In the last row a swipe would end on
    // 1 and an arrow click on 2, so index 0 shows that neither happened.
    const Case cases[] = {
        {{540, 700}, {520, 700}, 0, "20 px is not a swipe"},
        {{540, 700}, {519, 700}, 2, "21 px to the left: the previous item"},
        {{540, 700}, {700, 700}, 1, "to the right: the next item"},
        {{540, 600}, {560, 900}, 0, "mostly vertical: ignored"},
        {{90, 860}, {400, 860}, 0, "starting on the left arrow: the arrow's press, no swipe"},
    };
    for (const Case& c : cases) {
        // The pause lets the previous case's change run out, so that no delayed preview of it
        // falls into this one.
        world.RunFor(1.0);
        ASSERT_EQ(WardrobeState(), "idle_full_item") << c.what;
        wardrobe->Animation().PlayPreviewAnimation("wardrobe_idle");
        // Back on the first item without a swipe.
        while (wardrobe->CurrentListIndex() != 0) {
            // Only steps to the right are used: a case that ended on 2 needs one press, a case
            // that ended on 1 needs two. The 0.4 seconds after each one outlast the preview's
            // delay of about 0.35.
            wardrobe->RightClick_GUIAction();
            world.RunFor(0.4);
        }
        world.Input().Push(Platform::InputEvent::Down(c.from));
        world.Input().Push(Platform::InputEvent::Move(c.to));
        // A tick between the press and the release makes them arrive in different frames, as they
        // do with a real finger.
        Tick();
        world.Input().Push(Platform::InputEvent::Up(c.to));
        Tick();
        EXPECT_EQ(wardrobe->CurrentListIndex(), c.index) << c.what;
    }
}

// The direction is taken from the release back to the press, so it is the opposite of the finger's
// way: from x 500 to 400 is "Right". As y grows downwards, a finger going from y 500 to 600 is
// "Up". Code that reacts to these names has to keep that in mind.
TEST(WardrobeSwipeDetector, NamesItsDirectionsFromThePressSeenFromTheRelease) {
    SwipeDetector detector;
    std::vector<std::string> seen;
    detector.SetOnSwipe([&](const SwipeData& swipe) { seen.emplace_back(SwipeDirectionName(swipe.Direction)); });
    auto swipe = [&](Platform::Vec2 from, Platform::Vec2 to) {
        detector.Press(from);
        detector.Release(to);
    };
    swipe({500, 500}, {400, 500});  // the finger went left
    swipe({500, 500}, {600, 510});  // right
    swipe({500, 500}, {510, 600});  // down the canvas
    swipe({500, 500}, {490, 400});  // up the canvas
    // Neither axis passes 20 here, and the two are not added up, so a diagonal of 20 by 20 reports
    // nothing. The next swipe has 30 on both axes, and such a tie goes to the horizontal one.
    swipe({500, 500}, {480, 480});  // 20 each way: nothing
    swipe({500, 500}, {530, 470});  // |dy| = |dx|: horizontal
    EXPECT_EQ(seen, (std::vector<std::string>{"Right", "Left", "Up", "Down", "Left"}));
    // Six swipes gave five entries. This release adds none, because a release is measured only
    // against a press that came before it.
    detector.Release({0, 0});  // a release without a press is nothing
    EXPECT_EQ(seen.size(), 5u);
}

// What the preview and the item panel show for each kind of item.
TEST_F(WardrobeTest, ThePreviewsFaceSparkleButtonAndCounterFollowPriceAndOwnership) {
    struct Case {
        CustomizeType type;
        int style;     // element of the styles list
        int presses;   // right arrows from the first item
        bool owned;    // given to the player first
        EmotionType face;
        bool sparkle;
        bool premiumButton;
        const char* cost;
        bool counter;
        const char* what;
    };
    // The face and the sparkle follow the price alone: the priced outfit looks the same in the
    // first two rows, owned or not. The price button and the counter follow whether there is
    // something to pay, so owning the outfit turns both off.
    const Case cases[] = {
        {CustomizeType::outfit, 1, 0, false, EmotionType::happy, true, true, "20", true, "priced outfit"},
        {CustomizeType::outfit, 1, 0, true, EmotionType::happy, true, false, "", false, "priced outfit owned"},
        {CustomizeType::outfit, 0, 1, false, EmotionType::sad, false, false, "", false, "free outfit"},
        {CustomizeType::head, 1, 0, false, EmotionType::happy, true, true, "15", true, "priced head"},
        {CustomizeType::head, 0, 1, false, EmotionType::sad, false, false, "", false, "free head, not owned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ownership is set before the wardrobe opens and taken away again for the other cases, so
        // the one case that owns o_silk does not influence those after it.
        if (c.owned) book.ownedOutfits.insert("o_silk");
        else book.ownedOutfits.erase("o_silk");
        wardrobe->Open();
        ASSERT_TRUE(ReachWardrobe("idle_main"));
        ASSERT_TRUE(Tap(c.type == CustomizeType::outfit ? "panels/main_group/box/outfits" : "panels/main_group/box/hair"));
        ASSERT_TRUE(ReachWardrobe("idle_styles"));
        ASSERT_TRUE(Tap("panels/styles/box/elements/element_" + std::to_string(c.style)));
        for (int i = 0; i < c.presses; ++i) wardrobe->RightClick_GUIAction();
        // The face and the sparkle belong to the shown item and arrive with the preview, so the
        // checks wait until both the panel and the last arrow's delay are through.
        world.RunFor(0.8);
        EXPECT_EQ(wardrobe->Preview().CurrentEmotion(), c.face);
        EXPECT_EQ(wardrobe->PremiumParticlesShown(), c.sparkle);
        EXPECT_EQ(Shown("preview/sparkle"), c.sparkle);
        EXPECT_EQ(Shown("panels/full_item/box/option/premium"), c.premiumButton);
        EXPECT_EQ(Shown("panels/full_item/box/option/free"), !c.premiumButton);
        if (c.premiumButton) {
            EXPECT_EQ(Text("panels/full_item/box/option/premium/cost"), c.cost);
            EXPECT_EQ(Text("panels/full_item/box/option/premium/text"), "Buy");
        }
        // The list records each request to show or hide the counter, and its last entry is the
        // present state. Reading the last entry of an empty list is undefined, hence the assertion
        // before it.
        ASSERT_FALSE(currency.shows.empty());
        EXPECT_EQ(currency.shows.back(), c.counter);
        // Back out to the story for the next case.
        ASSERT_TRUE(Tap("panels/full_item/box/back_to_styles"));
        // Going back clears the sparkle, the face and the counter with the tap itself and does not
        // wait for the styles list to arrive.
        EXPECT_FALSE(wardrobe->PremiumParticlesShown());
        EXPECT_EQ(wardrobe->Preview().CurrentEmotion(), EmotionType::neutral);
        EXPECT_FALSE(currency.shows.back());
        ASSERT_TRUE(ReachWardrobe("idle_styles"));
        ASSERT_TRUE(Tap("panels/styles/box/back"));
        ASSERT_TRUE(ReachWardrobe("idle_main"));
        ASSERT_TRUE(Tap("panels/main_group/back_to_story"));
        world.RunFor(1.5);
        ASSERT_FALSE(wardrobe->IsShown());
    }
}

// A sale runs in a fixed order: the request goes out and the input is blocked, the answer puts the
// item on, saves and reports it, the counter plays, and only its callback applies the panel and
// frees the input.
TEST_F(WardrobeTest, APricedItemIsBoughtOnceThroughTheServerAndIsOwnedOnTheNextVisit) {
    OpenStyle(CustomizeType::outfit, 1);  // o_silk, 20 crystals; the player has 50
    ASSERT_TRUE(Tap("panels/full_item/box/option/premium"));
    EXPECT_EQ(player.requests, (std::vector<std::string>{"outfit:o_silk"}));
    EXPECT_TRUE(blocker.locked);
    // The sale is still waiting for its answer, so the panel must ignore this tap itself. A second
    // request could charge the player twice.
    ASSERT_TRUE(Tap("panels/full_item/box/option/premium"));  // a second tap while it sells: nothing
    EXPECT_EQ(player.requests.size(), 1u);

    player.Answer(UnlockStatus::Success);
    EXPECT_EQ(book.clothId, "o_silk");
    EXPECT_EQ(book.localSaves, 1);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"demo/chapter_2 outfit o_travel->o_silk"}));
    ASSERT_EQ(currency.updates.size(), 1u);
    EXPECT_EQ(currency.updates[0].delta, -20);
    EXPECT_EQ(currency.updates[0].type, CurrencyAccrualType::BuyOutfit);
    EXPECT_EQ(WardrobeState(), "idle_full_item");  // the panel applies once the counter has played
    EXPECT_TRUE(blocker.locked);
    // The callback is taken out of the fake before it runs, which leaves the slot empty. It cannot
    // be called twice, and an update started from inside it would not be overwritten.
    std::exchange(currency.pendingAfter, nullptr)();
    EXPECT_EQ(WardrobeState(), "apply_premium_full_item");
    EXPECT_FALSE(blocker.locked);
    EXPECT_FALSE(wardrobe->PremiumParticlesShown());
    EXPECT_EQ(wardrobe->Preview().CurrentEmotion(), EmotionType::neutral);
    EXPECT_EQ(PreviewCloth(), "o_silk");
    EXPECT_FALSE(currency.shows.back());
    ASSERT_TRUE(ReachWardrobe("idle_full_item"));
    EXPECT_TRUE(wardrobe->IsShown());  // the full wardrobe stays open after an apply
    EXPECT_TRUE(Shown("panels/full_item/box/option/free"));  // owned now: its button says so
    EXPECT_EQ(Text("panels/full_item/box/option/free/text"), "Wear");

    // The next visit shows it owned: the free look, and putting it on asks the server nothing.
    ASSERT_TRUE(Tap("panels/full_item/box/back_to_styles"));
    ASSERT_TRUE(ReachWardrobe("idle_styles"));
    ASSERT_TRUE(Tap("panels/styles/box/elements/element_1"));
    ASSERT_TRUE(ReachWardrobe("idle_full_item"));
    EXPECT_TRUE(Shown("panels/full_item/box/option/free"));
    EXPECT_TRUE(wardrobe->PremiumParticlesShown());  // a priced item sparkles, owned or not
    ASSERT_TRUE(Tap("panels/full_item/box/option/free"));
    // Both counts stay at 1 from the first purchase: an owned item is put on without a request and
    // without a change of crystals.
    EXPECT_EQ(player.requests.size(), 1u);
    EXPECT_EQ(currency.updates.size(), 1u);
    // The animation follows the item's price and not the button that was tapped, so an owned
    // priced item still plays the premium one. Putting on what is already worn also saves again,
    // which makes the second save below.
    EXPECT_EQ(WardrobeState(), "apply_premium_full_item");
    EXPECT_EQ(book.localSaves, 2);
}

// The player has 19 crystals and the item costs 20, one too few. The wardrobe compares the balance
// before it asks the server, so no request goes out, nothing is saved and the input is never left
// blocked.
TEST_F(WardrobeTest, TooFewCrystalsOpenThePopupAndChangeNothing) {
    player.crystals = 19;
    OpenStyle(CustomizeType::outfit, 1);
    ASSERT_TRUE(Tap("panels/full_item/box/option/premium"));
    EXPECT_TRUE(player.requests.empty());
    EXPECT_EQ(wardrobePopups.opened, 1);
    EXPECT_FALSE(wardrobe->SwipeEnabled());
    EXPECT_FALSE(blocker.locked);
    EXPECT_EQ(book.clothId, "o_travel");
    EXPECT_EQ(book.localSaves, 0);
    EXPECT_TRUE(currency.updates.empty());
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(WardrobeState(), "idle_full_item");
    // The preview goes on showing the item that was tried, while the book keeps the outfit that is
    // worn. The two may differ until an apply succeeds.
    EXPECT_EQ(PreviewCloth(), "o_silk");
    wardrobePopups.Close();
    EXPECT_TRUE(wardrobe->SwipeEnabled());

    // The server may still say so (the balance changed meanwhile): the same popup, input free again.
    player.crystals = 50;
    // With 50 crystals the wardrobe's own comparison passes, so this time the refusal comes from
    // the server. It has to end in the same popup and also undo the block that the request put on
    // the input.
    ASSERT_TRUE(Tap("panels/full_item/box/option/premium"));
    player.Answer(UnlockStatus::NotEnoughCurrency);
    EXPECT_EQ(wardrobePopups.opened, 2);
    EXPECT_FALSE(blocker.locked);
    EXPECT_EQ(book.clothId, "o_travel");
}

// Free does not mean owned: the first use of h_braid still needs a request so that the server
// records it. With no price there is no counter to wait for, so the answer leads straight to the
// apply and frees the input.
TEST_F(WardrobeTest, AFreeItemNotOwnedIsRecordedByTheServerWithoutTouchingTheCounter) {
    OpenStyle(CustomizeType::head, 0);  // h_bob (owned), h_braid (free, not owned)
    wardrobe->RightClick_GUIAction();
    world.RunFor(0.4);
    ASSERT_EQ(wardrobe->CurrentId(), "h_braid");
    EXPECT_EQ(PreviewHead(), "h_braid");
    // Browsing heads changes the head alone; the outfit in the preview stays the one the hero
    // wears.
    EXPECT_EQ(PreviewCloth(), "o_travel");
    ASSERT_TRUE(Tap("panels/full_item/box/option/free"));
    EXPECT_EQ(player.requests, (std::vector<std::string>{"head:h_braid"}));
    player.Answer(UnlockStatus::Success);
    EXPECT_TRUE(currency.updates.empty());
    EXPECT_EQ(book.headId, "h_braid");
    EXPECT_EQ(WardrobeState(), "apply_free_full_item");
    EXPECT_FALSE(blocker.locked);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"demo/chapter_2 head h_bob->h_braid"}));
}

// A failure is quieter than too few crystals: no popup opens. The item stays in the preview with
// its price button, so the player can simply try again.
TEST_F(WardrobeTest, AFailedSaleOnlyFreesTheInputAndLeavesTheItemUnowned) {
    OpenStyle(CustomizeType::head, 1);  // h_curls, 15
    ASSERT_TRUE(Tap("panels/full_item/box/option/premium"));
    player.Answer(UnlockStatus::Failure);
    EXPECT_FALSE(blocker.locked);
    EXPECT_FALSE(wardrobe->IsBusy());
    EXPECT_EQ(book.headId, "h_bob");
    EXPECT_EQ(book.ownedHeads.count("h_curls"), 0u);
    EXPECT_EQ(PreviewHead(), "h_curls");
    EXPECT_EQ(WardrobeState(), "idle_full_item");
    EXPECT_TRUE(Shown("panels/full_item/box/option/premium"));
    EXPECT_EQ(wardrobePopups.opened, 0);
    EXPECT_TRUE(currency.updates.empty());
}

TEST_F(WardrobeTest, APartedStepAppliesOnceAndTheStoryGoesOnAfterTheWardrobeCloses) {
    // The step opens on the id it is given and not on the first one: o_knit is at index 1 of the
    // three. The preview has it at once, without the delay that an arrow press brings.
    wardrobe->PartedSetup({"o_travel", "o_knit", "o_silk"}, "o_knit", CustomizeType::outfit);
    EXPECT_FALSE(wardrobe->IsFullWardrobeMode());
    EXPECT_EQ(wardrobe->CurrentListIndex(), 1);
    EXPECT_EQ(WardrobeState(), "appear_wardrobe_parted");
    EXPECT_TRUE(wardrobe->IsShown());
    EXPECT_EQ(PreviewCloth(), "o_knit");
    EXPECT_EQ(wardrobe->Preview().CurrentEmotion(), EmotionType::sad);
    ASSERT_TRUE(ReachWardrobe("idle_parted_item"));
    EXPECT_EQ(PreviewState(), "wardrobe_idle");
    EXPECT_TRUE(Shown("panels/dots/dot_2"));
    EXPECT_FALSE(Shown("panels/dots/dot_3"));
    EXPECT_EQ(Text("panels/parted_item/box/header"), "Name of o_knit");

    ASSERT_TRUE(Tap("panels/parted_item/box/option/free"));
    EXPECT_EQ(WardrobeState(), "apply_free_parted_item");
    EXPECT_EQ(book.clothId, "o_knit");
    EXPECT_EQ(book.localSaves, 1);
    // The step's mode ends with the apply, before the window has closed, so a later Open starts as
    // the full wardrobe.
    EXPECT_TRUE(wardrobe->IsFullWardrobeMode());
    EXPECT_FALSE(wardrobe->SwipeEnabled());
    EXPECT_TRUE(blocker.locked);
    // The click goes straight to the button, so the panel itself has to refuse it. The number of
    // saves staying at 1 shows that the step was not applied a second time.
    wardrobe->CurrentItemView().CurrentController()->Option().FreeButton()->Click();  // a second tap
    EXPECT_EQ(book.localSaves, 1);
    // The story waits for the closing: after 1.25 seconds the window is gone but no task has
    // started, and by 1.35 seconds exactly one has. The input stays blocked for that whole time,
    // so that no tap reaches the screen in between.
    world.RunFor(1.25);
    EXPECT_FALSE(wardrobe->IsShown());
    EXPECT_EQ(book.nextTasks, 0);
    world.RunFor(0.1);
    EXPECT_EQ(book.nextTasks, 1);
    EXPECT_FALSE(blocker.locked);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"demo/chapter_2 outfit o_travel->o_knit"}));
}

// Leaving the book during a step's return (the reading screen's routines of a book left do
// nothing): the input is not left blocked and the next visit opens on the main group.
TEST_F(WardrobeTest, LeavingTheBookWithTheWardrobeOpenFreesTheInputAndStartsAfreshNextTime) {
    wardrobe->PartedSetup({"o_travel", "o_knit"}, "o_knit", CustomizeType::outfit);
    ASSERT_TRUE(ReachWardrobe("idle_parted_item"));
    ASSERT_TRUE(Tap("panels/parted_item/box/option/free"));
    EXPECT_TRUE(blocker.locked);
    // The wardrobe is hidden in the middle of an apply, when the routine that would free the input
    // does not get to its end. Hiding has to release the block, the busy mark and the swipes on
    // its own.
    wardrobe->HideWardrobe();
    EXPECT_FALSE(wardrobe->IsShown());
    EXPECT_FALSE(blocker.locked);
    EXPECT_FALSE(wardrobe->IsBusy());
    EXPECT_FALSE(wardrobe->SwipeEnabled());
    wardrobe->Open();
    EXPECT_EQ(WardrobeState(), "appear_wardrobe_full");
    EXPECT_TRUE(wardrobe->SwipeEnabled());

    // A sale answered after the reader left puts nothing on; an arrow's preview of a visit left
    // does not show.
    ASSERT_TRUE(ReachWardrobe("idle_main"));
    ASSERT_TRUE(Tap("panels/main_group/box/outfits"));
    ASSERT_TRUE(ReachWardrobe("idle_styles"));
    ASSERT_TRUE(Tap("panels/styles/box/elements/element_1"));  // o_silk
    ASSERT_TRUE(ReachWardrobe("idle_full_item"));
    ASSERT_TRUE(Tap("panels/full_item/box/option/premium"));
    wardrobe->HideWardrobe();
    // The answer arrives for a visit that is over. The outfit is still o_knit from the step
    // applied above, the counter is not touched, and the sale leaves only a line in the log.
    player.Answer(UnlockStatus::Success);
    EXPECT_EQ(book.clothId, "o_knit");
    EXPECT_TRUE(currency.updates.empty());
    EXPECT_TRUE(Logged("o_silk was sold after the wardrobe closed"));
}

TEST_F(WardrobeTest, AnArrowJustBeforeAStepsApplyDoesNotOpenAPanelOverItsClosing) {
    wardrobe->PartedSetup({"o_travel", "o_knit"}, "o_travel", CustomizeType::outfit);
    ASSERT_TRUE(ReachWardrobe("idle_parted_item"));
    ASSERT_TRUE(Tap("panels/parted_item/arrows/right"));
    // The arrow has already moved the current item to o_knit, but its delayed preview has not
    // fired, so the button still belongs to o_travel. The tap applies what the player sees on the
    // panel.
    ASSERT_TRUE(Tap("panels/parted_item/box/option/free"));  // the travel jacket, still on the button
    EXPECT_EQ(WardrobeState(), "apply_free_parted_item");
    // The arrow's preview would be due about 0.35 seconds after its press, which falls within this
    // wait. If it were not dropped by the apply, it would bring a panel up over the closing one.
    world.RunFor(0.5);
    EXPECT_EQ(WardrobeState(), "apply_free_parted_item");
    EXPECT_EQ(book.clothId, "o_travel");
    world.RunFor(1.0);
    EXPECT_EQ(book.nextTasks, 1);
    EXPECT_FALSE(wardrobe->IsShown());
}

// A starting id outside the list falls back to index 0 and is logged, and the step stays usable:
// applying h_bob closes the wardrobe and starts the next task.
TEST_F(WardrobeTest, APartedStepShowingAnIdItDoesNotOfferStartsOnItsFirstId) {
    wardrobe->PartedSetup({"h_bob", "h_curls"}, "h_updo", CustomizeType::head);
    EXPECT_EQ(wardrobe->CurrentId(), "h_bob");
    EXPECT_EQ(wardrobe->CurrentListIndex(), 0);
    EXPECT_TRUE(Logged("\"h_updo\", which is not among its 2 ids"));
    EXPECT_EQ(PreviewHead(), "h_bob");
    ASSERT_TRUE(ReachWardrobe("idle_parted_item"));
    ASSERT_TRUE(Tap("panels/parted_item/box/option/free"));
    world.RunFor(1.4);
    EXPECT_EQ(book.nextTasks, 1);
}

// With nothing to choose, the window does not open, but the next task still has to run. Without it
// the story would stop at this step for good.
TEST_F(WardrobeTest, APartedStepWithoutIdsLetsTheStoryGoOn) {
    wardrobe->PartedSetup({}, "o_knit", CustomizeType::outfit);
    EXPECT_FALSE(wardrobe->IsShown());
    world.RunFor(1.4);
    EXPECT_EQ(book.nextTasks, 1);
}

TEST_F(WardrobeTest, ASecondStepInARowShowsItsFirstItemOneSecondLater) {
    // The previous task being a customize step is what causes the wait. Meanwhile the window and
    // its backdrop are already up with the panels closed, so the story does not show through
    // between the two steps.
    book.previousTask = Core::TaskType::customize;
    wardrobe->PartedSetup({"h_bob", "h_curls"}, "h_curls", CustomizeType::head);
    EXPECT_TRUE(wardrobe->IsShown());
    EXPECT_TRUE(Shown("backdrop"));
    EXPECT_EQ(WardrobeState(), "idle_closed_all");
    // The waits bracket the delay of one second: nothing has moved at 0.96, and at 1.02 the panel
    // appears, with the preview already on h_curls.
    world.RunFor(0.96);
    EXPECT_EQ(WardrobeState(), "idle_closed_all");
    world.RunFor(0.06);
    EXPECT_EQ(WardrobeState(), "appear_wardrobe_parted");
    EXPECT_EQ(PreviewHead(), "h_curls");
    EXPECT_TRUE(wardrobe->PremiumParticlesShown());
    ASSERT_TRUE(ReachWardrobe("idle_parted_item"));
    EXPECT_TRUE(Shown("panels/parted_item/box/option/premium"));
    EXPECT_EQ(Text("panels/parted_item/box/option/premium/cost"), "15");
}

TEST_F(WardrobeTest, ACharacterStepSetsThePresetSavesAndReportsIt) {
    wardrobe->PartedSetup({"fair", "tan"}, "fair", CustomizeType::character);
    ASSERT_TRUE(ReachWardrobe("idle_parted_item"));
    EXPECT_EQ(Text("panels/parted_item/box/header"), "Name of fair");
    wardrobe->RightClick_GUIAction();
    world.RunFor(0.4);
    EXPECT_EQ(wardrobe->CurrentId(), "tan");
    ASSERT_NE(wardrobe->Preview().GetCharacterPreset(), nullptr);
    // Browsing changes the preset in the preview only. The book gets its character id and preset
    // with the apply further down.
    EXPECT_EQ(wardrobe->Preview().GetCharacterPreset()->AssetPath, "stories/test/characters/tan");
    // Characters have no liking or price to show, so the face stays neutral, unlike the sad one
    // that a free outfit gets.
    EXPECT_EQ(wardrobe->Preview().CurrentEmotion(), EmotionType::neutral);
    EXPECT_EQ(PreviewCloth(), "o_travel");  // the hero's own outfit and head on the other character
    EXPECT_FALSE(currency.shows.back());
    ASSERT_TRUE(ReachWardrobe("idle_parted_item"));
    ASSERT_TRUE(Tap("panels/parted_item/box/option/free"));
    EXPECT_EQ(book.characterId, "tan");
    ASSERT_NE(book.preset, nullptr);
    EXPECT_EQ(book.preset->AssetPath, "stories/test/characters/tan");
    EXPECT_EQ(book.localSaves, 1);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"demo/chapter_2 character fair->tan"}));
    EXPECT_EQ(WardrobeState(), "apply_free_parted_item");
    world.RunFor(1.4);
    EXPECT_EQ(book.nextTasks, 1);
}

// A failed read of the styles is treated as an empty list: the panel opens with 0 pages, no
// elements and no page button, and the wardrobe goes on working.
TEST_F(WardrobeTest, StylesThatCannotBeReadGiveAnEmptyList) {
    book.failStyles = true;
    wardrobe->Open();
    ASSERT_TRUE(ReachWardrobe("idle_main"));
    ASSERT_TRUE(Tap("panels/main_group/box/hair"));
    EXPECT_TRUE(wardrobe->ItemsStylesView().Styles().empty());
    EXPECT_EQ(wardrobe->ItemsStylesView().PagesCount(), 0);
    EXPECT_FALSE(Shown("panels/styles/box/elements/element_0"));
    EXPECT_FALSE(Shown("panels/styles/box/more"));
}

}  // namespace
}  // namespace Quillon::Game::WardrobeTesting
