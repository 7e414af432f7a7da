// DialogSystem on the headless world with the whole reading screen and the demo book's presets
// and pictures: the tap lock and its pending unlock, taps that speed a line up or advance the
// story, the tap hint, lines routed by speaker kind with the background's pans, the other
// character's set-up, choices, prompts, items, photos, backgrounds, the wardrobe, the control
// groups, leaving the book and the three sound channels.

#include "ui/reading/dialog_system_test_support.h"

#include <unistd.h>

#include "platform/image_view.h"
#include "platform/input_field_view.h"
#include "platform/services/memory_settings_store.h"
#include "platform/view_loader.h"
#include "ui/windows/toggle_extended.h"

namespace Quillon::Game::DialogTesting {
namespace {

using Platform::SoundChannel;

// This text is long enough to be still typing 0.2 s after it is shown. The tap tests need that,
// because they tap once while the line types and once after it has typed out.
constexpr const char* kLine = "The ferry shudders as it leaves the harbour behind.";

// ---------------------------------------------------------------- the tap lock

TEST_F(DialogSystemTest, TheTapLockLiftsOnlyOneFixedDelayAfterTheUnlock) {
    EXPECT_FALSE(dialog->IsClickLocked()) << "the lock starts open";
    dialog->LockClickPanel();
    EXPECT_TRUE(dialog->IsClickLocked());
    EXPECT_TRUE(Logged("<color=green><b>LockClickPanel _lockClick = True</b></color>"));

    dialog->UnlockClickPanel();
    Seconds(0.14);
    EXPECT_TRUE(dialog->IsClickLocked()) << "0.14 s after the unlock";
    // A tick moves the clock by 0.02 s, so the two checks close in on the delay of 0.15 s from
    // both sides: still locked at 0.14 s, open at 0.16 s.
    Tick();
    EXPECT_FALSE(dialog->IsClickLocked()) << "0.16 s after the unlock";
    EXPECT_TRUE(Logged("<color=blue><b>UnlockClickPanel _lockClick = False</b></color>"));
}

TEST_F(DialogSystemTest, APendingUnlockClearsALockTakenAfterIt) {
    dialog->UnlockClickPanel();
    Seconds(0.1);
    dialog->LockClickPanel();  // a later operation locks again
    EXPECT_TRUE(dialog->IsClickLocked());
    // The unlock was asked for at 0 s and falls due at 0.15 s, while the new lock is taken at 0.1
    // s. At 0.16 s the older unlock has run and opened the newer lock, which held for about 0.05
    // s. A caller that locks soon after an unlock must reckon with this.
    Seconds(0.06);
    EXPECT_FALSE(dialog->IsClickLocked()) << "the earlier unlock is not cancelled";
}

TEST_F(DialogSystemTest, ATapWhileLockedOrTypingDoesNotAdvanceTheStory) {
    dialog->ShowDialogText(ActorType::Narrator, EmotionType::none, "Narrator", kLine, nullptr);
    // Within 0.15 s of the line: locked, ignored.
    dialog->Click();
    // The log entry shows that the tap reached Click and was turned away by the lock. The
    // unchanged task count and speed factor alone would also fit a tap that got lost.
    EXPECT_TRUE(Logged("<color=red><b>_lockClick = True</b></color>"));
    EXPECT_EQ(book.nextTasks, 0);
    EXPECT_FLOAT_EQ(dialog->NarratorDialog().SpeedFactor(), 1.0f);

    // Unlocked while the line still types: the tap speeds it up.
    Seconds(0.2);
    // These two conditions pick the branch under test. If the lock were still on, the tap would be
    // ignored, and if the line had already typed out, the tap would advance the story instead of
    // speeding it up.
    ASSERT_FALSE(dialog->IsClickLocked());
    ASSERT_FALSE(dialog->NarratorDialog().IsCompleted());
    dialog->Click();
    EXPECT_EQ(book.nextTasks, 0);
    // The tap is used up by the speed-up, from factor 1 to 3, and the story does not move. It
    // takes another tap on the finished line to go on.
    EXPECT_FLOAT_EQ(dialog->NarratorDialog().SpeedFactor(), 3.0f);

    // Typed out: the tap runs the next task.
    FinishLine();
    dialog->Click();
    EXPECT_EQ(book.nextTasks, 1);
}

TEST_F(DialogSystemTest, TheFullScreenTapsOfTheViewsAndOfTheScreenReachClick) {
    dialog->ShowDialogText(ActorType::Narrator, EmotionType::none, "Narrator", kLine, nullptr);
    FinishLine();
    // Tapping through the view tree instead of calling Click directly also checks that the view's
    // tap area is wired to the dialog system.
    ASSERT_TRUE(world.TapView("reading_screen/dialogs/reading_narrator_dialog/fullscreen_click"));
    EXPECT_EQ(book.nextTasks, 1);

    // With no text view open (an item closed, the story waiting) the screen's own tap area serves.
    dialog->HideLastDialog();
    Seconds(0.5);
    ASSERT_TRUE(world.TapView("reading_screen/tap_area"));
    EXPECT_EQ(book.nextTasks, 2);
}

// ---------------------------------------------------------------- the tap hint

TEST_F(DialogSystemTest, TheTapHintShowsAfterFiveIdleSecondsWithTapsAllowed) {
    EXPECT_FALSE(dialog->IsTapHintShown());
    // Seven seconds is longer than the hint's idle limit, so idle time alone is not enough:
    // something must have been shown first.
    Seconds(7);
    EXPECT_FALSE(dialog->IsTapHintShown()) << "nothing is shown yet: no hint";

    dialog->ShowDialogText(ActorType::Narrator, EmotionType::none, "Narrator", kLine, nullptr);
    FinishLine();
    const std::int64_t start = dialog->TimeStampLastClick();
    const int ticks = TicksUntil([this] { return dialog->IsTapHintShown(); });
    ASSERT_GT(ticks, 0);
    // The scheduler's count divided by 1,000,000 gives whole seconds, which puts it on the same
    // scale as the click's time stamp. The hint needs a difference greater than 5, so 5 does not
    // bring it up yet and 6 is the first value that does.
    const std::int64_t now = kEpoch + world.GetScheduler().Time().count() / 1'000'000;
    EXPECT_EQ(now - start, 6) << "more than 5 whole seconds";
    EXPECT_TRUE(world.Tree().Find("reading_screen/tap_on_screen")->IsShownInHierarchy());

    // A tap clears it and starts the count again.
    dialog->Click();
    EXPECT_FALSE(dialog->IsTapHintShown());
    // Four seconds stay below the limit only if the tap set a new time stamp. Counted from the old
    // one, about 10 s would have passed and the hint would be back.
    Seconds(4);
    EXPECT_FALSE(dialog->IsTapHintShown());
}

TEST_F(DialogSystemTest, NoTapHintWhileTapsAreLockedOrTheWardrobeIsOpen) {
    dialog->ShowDialogText(ActorType::Narrator, EmotionType::none, "Narrator", kLine, nullptr);
    FinishLine();
    // The line is finished and taps are allowed, so the open wardrobe is the one thing that can
    // hold the hint back during these 8 s.
    shell.wardrobeOpen = true;
    Seconds(8);
    EXPECT_FALSE(dialog->IsTapHintShown()) << "the wardrobe is open";
    shell.wardrobeOpen = false;

    // No tick runs between closing the wardrobe and this lock. The idle limit has long passed, so
    // a tick in between could bring the hint up before the lock is tested.
    dialog->LockClickPanel();
    Seconds(8);
    EXPECT_FALSE(dialog->IsTapHintShown()) << "taps are locked";

    dialog->UnlockClickPanel();
    // Nine ticks are 0.18 s, just past the 0.15 s delay of the unlock. More than 16 s have gone by
    // since the line, so the hint would be up by now if the unlock had not restarted the count.
    Tick(9);
    EXPECT_FALSE(dialog->IsTapHintShown()) << "the unlock restarts the count";
    Seconds(6);
    EXPECT_TRUE(dialog->IsTapHintShown());
    dialog->LockClickPanel();
    // There is no tick before this check: the lock itself takes the hint down, without waiting for
    // the next frame.
    EXPECT_FALSE(dialog->IsTapHintShown()) << "locking clears the hint";
}

// ---------------------------------------------------------------- lines by speaker kind

struct RouteCase {
    // Used as the suffix of the generated test's name, so it must be unique in the list and hold
    // only letters, digits or underscores.
    const char* name;
    ActorType actor;
    // For another character this is the id looked up in the configuration, so it must be one that
    // exists there. An unknown id would send the line to the narrator's view instead.
    const char* actorName;
    const char* viewPath;  // the view that shows the line
};

// Joins the shared fixture with a RouteCase parameter, so that each row of the list below runs as
// a test of its own on a fresh world.
class DialogSystemRouteTest : public DialogSystemTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DialogSystemRouteTest, ALineGoesToTheViewOfItsSpeakerKind) {
    const RouteCase& c = GetParam();
    dialog->ShowDialogText(c.actor, EmotionType::happy, c.actorName, kLine, nullptr);
    Seconds(0.5);  // past the other character's set-up
    FinishLine();
    const std::string root = std::string("reading_screen/dialogs/") + c.viewPath;
    EXPECT_EQ(Text(root + "/message/message_text"), kLine);
    EXPECT_TRUE(world.Tree().Find(root)->IsShownInHierarchy());
    // The other views must be hidden as well, or a line shown in two places at once would pass.
    for (const char* other : {"reading_hero_dialog", "reading_other_hero_dialog", "reading_narrator_dialog"}) {
        // One side is turned into a std::string because comparing two const char* values would
        // compare addresses, not text.
        if (std::string(other) == c.viewPath) continue;
        EXPECT_FALSE(world.Tree().Find(std::string("reading_screen/dialogs/") + other)->IsShownInHierarchy()) << other;
    }
}

// Four speaker kinds share three views: the tutorial row expects the narrator's view. A new
// speaker kind needs a row here, and a new view also needs an entry in the loop of the test above.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DialogSystemRouteTest,
    ::testing::Values(RouteCase{"hero", ActorType::Hero, "Wren", "reading_hero_dialog"},
                      RouteCase{"other", ActorType::OtherHero, "teo", "reading_other_hero_dialog"},
                      RouteCase{"narrator", ActorType::Narrator, "Narrator", "reading_narrator_dialog"},
                      RouteCase{"tutorial", ActorType::Tutorial, "Tutorial", "reading_narrator_dialog"}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

TEST_F(DialogSystemTest, TheHeroViewStaysOpenForTheHerosLinesAndTheBackgroundPansOnce) {
    dialog->ShowDialogText(ActorType::Hero, EmotionType::neutral, "Wren", kLine, nullptr);
    EXPECT_EQ(dialog->LastActorType(), ActorType::Hero);
    EXPECT_TRUE(dialog->Background().IsLeft());
    // No time has passed since the line was asked for, so the pan and the hero view's appear
    // animation both start inside the call itself.
    EXPECT_EQ(State(dialog->Background().PanContainer()), "proxy_left");
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "appear");
    EXPECT_EQ(dialog->HeroDialog().ActorId(), "demo_hero_fair") << "the hero's preset is set up";
    FinishLine();
    // Half a second lets both animations run into their idle states. The second line has to start
    // from there, since otherwise a replayed animation could not be told from one still running.
    Seconds(0.5);
    EXPECT_EQ(State(dialog->Background().PanContainer()), "proxy_left_idle");
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "idle");

    dialog->ShowDialogText(ActorType::Hero, EmotionType::happy, "Wren", "A second line of the hero, typed anew.", nullptr);
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "idle") << "no second appear";
    EXPECT_EQ(State(dialog->Background().PanContainer()), "proxy_left_idle") << "no second pan";
    FinishLine();
    EXPECT_EQ(Text("reading_screen/dialogs/reading_hero_dialog/message/message_text"),
              "A second line of the hero, typed anew.");
}

TEST_F(DialogSystemTest, AHeroLineAfterANarratorLineClosesTheNarratorAndPansLeft) {
    dialog->ShowDialogText(ActorType::Narrator, EmotionType::none, "Narrator", kLine, nullptr);
    FinishLine();
    EXPECT_FALSE(dialog->Background().IsLeft()) << "narrator lines leave the background";
    // A switch to a tutorial line keeps the narrator's view open.
    dialog->ShowDialogText(ActorType::Tutorial, EmotionType::none, "Tutorial", "Tap to read on.", nullptr);
    EXPECT_EQ(State(dialog->NarratorDialog().Root()), "idle");
    // The tutorial line leaves the last actor at Narrator. Code that asks LastActorType therefore
    // cannot tell a tutorial line from a narrator line, and a switch between the two does not
    // count as a change of speaker.
    EXPECT_EQ(dialog->LastActorType(), ActorType::Narrator);
    FinishLine();

    dialog->ShowDialogText(ActorType::Hero, EmotionType::neutral, "Wren", kLine, nullptr);
    // Closing the old view and opening the new one start in the same call, so one is in its hide
    // state while the other already appears.
    EXPECT_EQ(State(dialog->NarratorDialog().Root()), "hide");
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "appear");
    EXPECT_TRUE(dialog->Background().IsLeft());
    EXPECT_TRUE(dialog->IsLastDialogHeroText());
}

// ---------------------------------------------------------------- another character

TEST_F(DialogSystemTest, AnotherCharacterIsSetUpAfterItsDelayWithNameAndFigure) {
    dialog->ShowDialogText(ActorType::OtherHero, EmotionType::surprised, "teo", kLine, nullptr);
    EXPECT_FALSE(dialog->Background().IsLeft()) << "the first line of another character leaves the background right";
    Seconds(0.22);
    // The set-up is due after 0.23 s, which lies between two ticks: 0.22 s is too early and the
    // next tick, at 0.24 s, runs it. Until then the actor id stays empty and the view hidden.
    EXPECT_EQ(dialog->OtherHeroDialog().ActorId(), "") << "not yet set up at 0.22 s";
    EXPECT_FALSE(world.Tree().Find("reading_screen/dialogs/reading_other_hero_dialog")->IsShownInHierarchy());
    Tick();
    EXPECT_EQ(dialog->OtherHeroDialog().ActorId(), "teo");
    // The plate shows the character's display name, while ActorId keeps the id the line was given:
    // "teo" becomes "Teo" here.
    EXPECT_EQ(Text("reading_screen/dialogs/reading_other_hero_dialog/message/name_plate/actor_name"), "Teo");
    ASSERT_NE(dialog->OtherHeroDialog().GetCharacterPreset(), nullptr);
    EXPECT_EQ(dialog->OtherHeroDialog().GetCharacterPreset()->Name, "teo");
    EXPECT_TRUE(dialog->IsClickLocked()) << "the unlock follows 0.15 s after the set-up";
    // The unlock is counted from the set-up and not from the call: about 0.23 s plus 0.15 s makes
    // 0.38 s. The clock stands at 0.24 s now and at 0.40 s after this wait.
    Seconds(0.16);
    EXPECT_FALSE(dialog->IsClickLocked());
    FinishLine();

    // The same character again: at once, without a new name.
    dialog->ShowDialogText(ActorType::OtherHero, EmotionType::happy, "teo", "Teo again.", nullptr);
    // No wait comes before these checks. With the same character still on screen the set-up delay
    // is skipped, and the new message goes straight into the open view.
    EXPECT_EQ(dialog->LastDialog(), &dialog->OtherHeroDialog());
    EXPECT_EQ(dialog->OtherHeroDialog().Message(), "Teo again.");
    EXPECT_EQ(State(dialog->OtherHeroDialog().Root()), "idle");
    FinishLine();

    // Another character: the view closes and comes back 0.23 s later with the new name.
    dialog->ShowDialogText(ActorType::OtherHero, EmotionType::sad, "odile", "Odile's line.", nullptr);
    EXPECT_EQ(State(dialog->OtherHeroDialog().Root()), "hide");
    // The change of character goes through the same 0.23 s delay as the first line. The view hides
    // during that time, so the old figure is not seen under the new name.
    Seconds(0.24);
    EXPECT_EQ(dialog->OtherHeroDialog().ActorId(), "odile");
    EXPECT_EQ(State(dialog->OtherHeroDialog().Root()), "appear");
    EXPECT_EQ(Text("reading_screen/dialogs/reading_other_hero_dialog/message/name_plate/actor_name"), "Odile");
}

TEST_F(DialogSystemTest, AHeroLineThenAnotherCharacterPansLeftThenRight) {
    dialog->ShowDialogText(ActorType::Hero, EmotionType::neutral, "Wren", kLine, nullptr);
    FinishLine();
    dialog->ShowDialogText(ActorType::OtherHero, EmotionType::neutral, "teo", kLine, nullptr);
    // Checked before the set-up delay has run out: the pan and the hero's exit start with the
    // call, and the new figure follows later. Unlike a first line of another character, this one
    // has to pan, since the hero's line left the background on the left.
    EXPECT_FALSE(dialog->Background().IsLeft());
    EXPECT_EQ(State(dialog->Background().PanContainer()), "proxy_right");
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "hide");
}

TEST_F(DialogSystemTest, AnActorTheConfigurationLacksIsShownWithoutAFigureAndTheStoryGoesOn) {
    dialog->ShowDialogText(ActorType::OtherHero, EmotionType::neutral, "stranger", kLine, nullptr);
    // An unknown id falls back to the narrator's view, with the raw id on the name plate because
    // there is no display name to look up. One error is reported, and the line can still be typed
    // out and tapped past, so a gap in the configuration does not stop the story.
    EXPECT_EQ(dialog->LastDialog(), &dialog->NarratorDialog());
    EXPECT_EQ(Text("reading_screen/dialogs/reading_narrator_dialog/message/name_plate/actor_name"), "stranger");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no actor \"stranger\""), std::string::npos) << errors[0];
    FinishLine();
    dialog->Click();
    EXPECT_EQ(book.nextTasks, 1);
}

TEST_F(DialogSystemTest, TheOtherCharactersSetUpDoesNothingOnceTheBookIsLeft) {
    dialog->ShowDialogText(ActorType::OtherHero, EmotionType::neutral, "teo", kLine, nullptr);
    // The book is left at 0.1 s, while the set-up due at 0.23 s is still pending. The wait after
    // it goes well past that moment. A set-up that ran anyway would give the view an actor and
    // show it on a screen already closed.
    Seconds(0.1);
    dialog->BackToStore_GUIAction();
    Seconds(0.5);
    EXPECT_EQ(dialog->LastDialog(), nullptr);
    EXPECT_EQ(dialog->OtherHeroDialog().ActorId(), "");
    EXPECT_FALSE(world.Tree().Find("reading_screen/dialogs/reading_other_hero_dialog")->IsShownInHierarchy());
}

// ---------------------------------------------------------------- choices

TEST_F(DialogSystemTest, AHeroLineWithChoicesKeepsTapsLockedUntilAChoiceRuns) {
    int picked = 0;
    // The actions add different amounts, so the total tells which one ran: 1 for the first option,
    // 10 for the second, 11 for both.
    OptionChoices choices{{"demo_ch1_option_thank_teo", "Thank Teo", [&] { ++picked; }},
                          {"demo_ch1_option_buy_lamp", "Buy the lamp", [&] { picked += 10; }}};
    // The cost is looked up by option id and decides which button is offered: an option with a
    // cost gets the premium button with its price, and one without gets the free button.
    book.costs["demo_ch1_option_buy_lamp"] = 10;
    dialog->ShowDialogText(ActorType::Hero, EmotionType::happy, "Wren", "What now?", choices, true);
    // Three seconds is far beyond the 0.15 s after which an ordinary line opens the lock. A tap on
    // the screen must not carry the story past an open choice.
    Seconds(3);
    EXPECT_TRUE(dialog->IsClickLocked());
    dialog->Click();
    EXPECT_EQ(book.nextTasks, 0);
    const std::string options = "reading_screen/dialogs/reading_hero_dialog/options/";
    ASSERT_TRUE(world.Tree().Find(options + "option_1")->IsShownInHierarchy());
    EXPECT_EQ(Text(options + "option_1/premium/cost"), "10");
    ASSERT_TRUE(world.TapView(options + "option_0/free"));
    EXPECT_EQ(picked, 1);

    // An empty list of choices would leave no way on: it is a line without choices.
    dialog->ShowDialogText(ActorType::Hero, EmotionType::happy, "Wren", "Nothing to choose.", OptionChoices{}, true);
    FinishLine();
    dialog->Click();
    EXPECT_EQ(book.nextTasks, 1);
}

TEST_F(DialogSystemTest, AChoiceThatWentThroughIsNotTakenASecondTime) {
    // The first option is bought: its action makes it owned and, like the crystal counter, goes
    // on only later; the second one is refused (too few crystals) and stays on offer.
    int bought = 0;
    int refused = 0;
    OptionChoices choices{{"demo_ch1_option_buy_lamp", "Buy the lamp",
                           [&] {
                               ++bought;
                               // Ownership in the book is what sets the two actions apart here:
                               // the bought option becomes owned, while the refused one leaves the
                               // book as it was.
                               book.owned["demo_ch1_option_buy_lamp"] = true;
                           }},
                          {"demo_ch3_option_golden_polish", "Polish the lens", [&] { ++refused; }}};
    book.costs["demo_ch1_option_buy_lamp"] = 10;
    book.costs["demo_ch3_option_golden_polish"] = 20;
    dialog->ShowDialogText(ActorType::Hero, EmotionType::happy, "Wren", "What now?", choices, true);
    Seconds(3);
    const std::string options = "reading_screen/dialogs/reading_hero_dialog/options/";
    // The order of the taps matters. The refused option goes first, twice, to show that it stays
    // open to another try. Then the bought option is tapped twice, and the refused one once more,
    // to show that the purchase closed the whole line.
    ASSERT_TRUE(world.TapView(options + "option_1/premium"));
    ASSERT_TRUE(world.TapView(options + "option_1/premium"));
    EXPECT_EQ(refused, 2) << "a refused pick can be tried again";
    ASSERT_TRUE(world.TapView(options + "option_0/premium"));
    ASSERT_TRUE(world.TapView(options + "option_0/premium"));
    // The tap is still delivered to the button, as the assertion shows, yet the action does not
    // run. The line itself has to ignore it and cannot rely on the button being gone.
    ASSERT_TRUE(world.TapView(options + "option_1/premium"));
    EXPECT_EQ(bought, 1) << "the bought option's branch runs once";
    EXPECT_EQ(refused, 2) << "after a pick went through, the line's other buttons do nothing";

    // The next line's choices are taken again.
    dialog->ShowDialogText(ActorType::Hero, EmotionType::happy, "Wren", "And now?", choices, true);
    Seconds(3);
    ASSERT_TRUE(world.TapView(options + "option_1/premium"));
    // The same choices object is shown again and its action runs, so the mark that a pick went
    // through belongs to the line shown and is reset with the next one.
    EXPECT_EQ(refused, 3);
}

// ---------------------------------------------------------------- prompts, items, photos

TEST_F(DialogSystemTest, TheNamePromptItemAndPhotoEachBecomeTheLastElementWithTapsLocked) {
    dialog->ShowDialogText(ActorType::Hero, EmotionType::neutral, "Wren", kLine, nullptr);
    FinishLine();

    int confirmed = 0;
    dialog->ShowNarratorInputDialog("Wren", "What is your name?", [&] { ++confirmed; });
    EXPECT_EQ(dialog->LastDialog(), &dialog->InputFieldDialog());
    // A prompt has no speaker, so the last actor becomes None. The hero's view is closed all the
    // same, because the prompt takes its place as the last element.
    EXPECT_EQ(dialog->LastActorType(), ActorType::None);
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "hide");
    Seconds(0.5);
    ASSERT_TRUE(world.TapView("reading_screen/elements/reading_input_dialog/inner/input"));
    world.Input().Push(Platform::InputEvent::Text("Ada"));
    // The text goes to the field that the tap before it selected. A frame of zero length handles
    // the queued input without moving the clock, so no timer runs in between.
    world.Frame(0.0);
    EXPECT_EQ(dialog->GetInputFieldData(), "Ada");
    ASSERT_TRUE(world.TapView("reading_screen/elements/reading_input_dialog/inner/button"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(dialog->IsClickLocked());

    int itemClosed = 0;
    dialog->ShowItemDialog("A letter in Maren's hand.", "stories/demo/items/letter", [&] { ++itemClosed; });
    EXPECT_EQ(dialog->LastDialog(), &dialog->ItemDialog());
    const auto* image = world.Tree().FindAs<Platform::ImageView>("reading_screen/elements/reading_item_dialog/inner/image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Picture(), "stories/demo/items/letter");
    EXPECT_EQ(Text("reading_screen/elements/reading_item_dialog/inner/caption"), "A letter in Maren's hand.");
    Seconds(0.5);
    ASSERT_TRUE(world.TapView("reading_screen/elements/reading_item_dialog/inner/button"));
    // The item's callback is checked after 0.6 s, which gives the dialog time to close, while the
    // name prompt's callback above has run as soon as the button is tapped.
    Seconds(0.6);
    EXPECT_EQ(itemClosed, 1);

    // Clearing the earlier calls makes front() below the first call caused by the photo.
    currency.shows.clear();
    dialog->ShowPhotoDialog("demo_photo_keepers", [] {});
    EXPECT_EQ(dialog->LastDialog(), &dialog->PhotoDialog());
    // Showing the photo is enough to record it as discovered; nothing has been tapped yet. The
    // asset path below is put together from the book's id and the photo's id.
    EXPECT_EQ(player.discovered, std::vector<std::string>{"demo_photo_keepers"});
    EXPECT_EQ(dialog->PhotoDialog().AssetPath(), "demo/photos/demo_photo_keepers");
    ASSERT_FALSE(currency.shows.empty());
    EXPECT_TRUE(currency.shows.front()) << "a photo not open yet shows the crystals";
    EXPECT_TRUE(dialog->IsClickLocked());
}

// ---------------------------------------------------------------- backgrounds

TEST_F(DialogSystemTest, BackgroundsChangeAtOnceByDissolveOrThroughAColour) {
    dialog->SetBackground("ferry_deck");
    EXPECT_EQ(dialog->Background().BackgroundPicture(), "stories/demo/backgrounds/ferry_deck");
    // The id, and not the picture's path, is what the book keeps as its last background.
    EXPECT_EQ(book.lastBgImageId, "ferry_deck");
    EXPECT_FALSE(dialog->IsClickLocked()) << "an immediate change does not lock";

    dialog->ChangeBackground("harbour_dusk", ColorRgba{0, 0, 0, 1}, BgAnimType::disolve);
    EXPECT_TRUE(dialog->IsClickLocked());
    // The dissolve starts 0.1 s after the call: at 0.08 s the front layer still holds the old
    // picture, and the next tick brings the new one.
    Seconds(0.08);
    EXPECT_EQ(dialog->Background().ForegroundPicture(), "stories/demo/backgrounds/ferry_deck") << "0.1 s later";
    Tick();
    EXPECT_EQ(dialog->Background().ForegroundPicture(), "stories/demo/backgrounds/harbour_dusk");
    EXPECT_EQ(State(dialog->Background().FrontContainer()), "foreground_show");
    // The new picture is shown on the front layer first and is moved to the background layer when
    // the dissolve is over. That leaves the front layer free for the next change.
    Seconds(1.1);
    EXPECT_EQ(dialog->Background().BackgroundPicture(), "stories/demo/backgrounds/harbour_dusk") << "the dissolve ended";

    dialog->ChangeBackground("ferry_deck", ColorRgba{0.1f, 0.2f, 0.3f, 1}, BgAnimType::none);
    Seconds(0.12);
    EXPECT_EQ(State(dialog->Background().OverlayContainer()), "fade_to_black");
    // The fade starts 0.1 s after the call and swaps the picture 1.6 s later, at 1.7 s. The clock
    // reads 1.66 s after this wait, so the old picture is still there, and 1.72 s after the next
    // one, when the new picture is in place.
    Seconds(1.54);
    EXPECT_EQ(dialog->Background().BackgroundPicture(), "stories/demo/backgrounds/harbour_dusk");
    Seconds(0.06);
    EXPECT_EQ(dialog->Background().BackgroundPicture(), "stories/demo/backgrounds/ferry_deck") << "1.6 s into the fade";

    // An id without a picture empties the background.
    dialog->SetBackground("nowhere");
    EXPECT_EQ(dialog->Background().BackgroundPicture(), "");
    dialog->PlayBgAnimation("shake");
    EXPECT_EQ(State(dialog->Background().MainContainer()), "shake");
    dialog->PlayFadeAnimation("fade_from_black", ColorRgba{0, 0, 0, 1});
    EXPECT_EQ(State(dialog->Background().OverlayContainer()), "fade_from_black");
}

// ---------------------------------------------------------------- the hero's figure

TEST_F(DialogSystemTest, AHeroWithoutAPresetPathFailsNamingTheCharacters) {
    book.characterId = "demo_hero_gone";
    // The failure is caught by hand because its text is compared in full, which EXPECT_THROW does
    // not do.
    try {
        dialog->ApplyHeroState();
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        // The message has the missing id on its second line and then one line for each known
        // character, with id and path joined without a separator. A change to this layout breaks
        // the comparison.
        EXPECT_EQ(std::string(e.what()),
                  "Path to preset is null or empty\ndemo_hero_gone\n"
                  "demo_hero_fairstories/demo/characters/hero_fair\ndemo_hero_tanstories/demo/characters/hero_tan");
    }
    // The forced set-up fails in the same way and leaves the hero's view uninitialised, so the
    // valid id below starts from a clean state.
    EXPECT_THROW(dialog->InitCharacterPresetForced(), std::exception);
    EXPECT_FALSE(dialog->HeroDialog().WasInit());

    book.characterId = "demo_hero_tan";
    dialog->InitCharacterPresetForced();
    ASSERT_NE(dialog->HeroDialog().GetCharacterPreset(), nullptr);
    EXPECT_EQ(dialog->HeroDialog().GetCharacterPreset()->Name, "hero_tan");
    // The outfit follows the look on every re-apply.
    book.clothId = "demo_outfit_oilskin";
    dialog->ApplyHeroState();
    const auto* cloth = world.Tree().FindAs<Platform::ImageView>("reading_screen/dialogs/reading_hero_dialog/figure/cloth");
    ASSERT_NE(cloth, nullptr);
    EXPECT_NE(cloth->Picture().find("outfit_oilskin"), std::string::npos) << cloth->Picture();
}

// ---------------------------------------------------------------- the wardrobe

TEST_F(DialogSystemTest, AWardrobeStepGoesToTheWardrobeAndTheRememberedLineComesBack) {
    dialog->ShowDialogText(ActorType::Hero, EmotionType::happy, "Wren", "Before the wardrobe.", nullptr);
    FinishLine();
    dialog->ShowCustomize({"demo_outfit_oilskin"}, "demo_outfit_oilskin", CustomizeType::outfit);
    // The size is asserted first because reading steps[0] from an empty list would be undefined
    // behaviour.
    ASSERT_EQ(wardrobe.steps.size(), 1u);
    EXPECT_EQ(wardrobe.steps[0].id, "demo_outfit_oilskin");
    EXPECT_EQ(wardrobe.steps[0].type, CustomizeType::outfit);
    EXPECT_EQ(dialog->LastActorType(), ActorType::Wardrobe);
    EXPECT_TRUE(dialog->IsClickLocked());
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "hide");

    int returned = 0;
    dialog->ReturnFromWardrobe([&] { ++returned; });
    // The callback is due 1.3 s after the return: it has not run at 1.28 s and has run at 1.32 s.
    Seconds(1.28);
    EXPECT_EQ(returned, 0);
    Seconds(0.04);
    EXPECT_EQ(returned, 1);

    // The wardrobe step changed the last actor but not the remembered line, so the hero's line
    // from before it can be shown again, with its appear animation and typed anew.
    dialog->ShowLastDialog();
    EXPECT_EQ(dialog->LastActorType(), ActorType::Hero);
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "appear");
    FinishLine();
    EXPECT_EQ(dialog->HeroDialog().Message(), "Before the wardrobe.");

    dialog->LockWardrobe(true);
    EXPECT_FALSE(views.wardrobeButton->IsInteractable());
    dialog->LockWardrobe(false);
    EXPECT_TRUE(views.wardrobeButton->IsInteractable());
    dialog->WardrobeClick_GUIAction();
    EXPECT_EQ(wardrobe.opened, 1);
}

// ---------------------------------------------------------------- control groups

TEST_F(DialogSystemTest, TheControlGroupsShowOnInitAndHideFiveSecondsAfterTheFirstShow) {
    dialog->Init();
    EXPECT_EQ(Text("reading_screen/top_group/title"), "Tide and Lantern, A Light Gone Out");
    EXPECT_EQ(State(views.topGroup), "appear");
    EXPECT_EQ(State(views.bottomGroup), "appear");
    // The strips take taps only while the groups are hidden. With the groups on screen they are
    // switched off, and they come back on when the groups start to hide.
    EXPECT_FALSE(views.topClickPanel->IsInteractable());
    EXPECT_FALSE(views.bottomClickPanel->IsInteractable());
    EXPECT_TRUE(views.photoButtonNormal->IsVisible()) << "photos exist, none waiting";
    EXPECT_FALSE(views.photoButtonActive->IsVisible());

    Seconds(3);
    EXPECT_EQ(State(views.topGroup), "idle");
    dialog->ShowHideButtons(true);  // a second show within 5 s
    EXPECT_EQ(State(views.topGroup), "idle") << "an idle group does not replay appear";
    // Together with the 3 s above this makes 5.02 s since Init. The second show, at 3 s, does not
    // push the hide back to 8 s: the timer of the first show keeps running.
    Seconds(2.02);
    EXPECT_EQ(State(views.topGroup), "hide") << "5 s after the first show";
    EXPECT_EQ(State(views.bottomGroup), "hide");
    EXPECT_TRUE(views.topClickPanel->IsInteractable());
    Seconds(0.5);
    EXPECT_EQ(State(views.topGroup), "hidden_idle");
    EXPECT_FALSE(views.topGroup->IsShownInHierarchy());

    // A tap on a strip brings them back, with the photo button refreshed.
    library.photosStatus = PhotoStatus::discovered;
    ASSERT_TRUE(world.TapView("reading_screen/top_click_panel"));
    EXPECT_EQ(State(views.topGroup), "appear");
    EXPECT_TRUE(views.photoButtonActive->IsVisible());
    EXPECT_FALSE(views.photoButtonNormal->IsVisible());
    library.photosStatus = PhotoStatus::none;
    // With no photos at all neither button is visible. The status is read when the button is
    // refreshed, so changing it has no effect on the screen until this call.
    dialog->UpdatePhotoButton();
    EXPECT_FALSE(views.photoButtonActive->IsVisible());
    EXPECT_FALSE(views.photoButtonNormal->IsVisible());
}

TEST_F(DialogSystemTest, TheGroupsButtonsReachTheWindowsAroundTheScreen) {
    dialog->Init();
    Seconds(0.5);
    ASSERT_TRUE(world.TapView("reading_screen/top_group/settings_button"));
    ASSERT_TRUE(world.TapView("reading_screen/top_group/photo_button_normal"));
    // The photo call is the latest entry because its button was tapped last. The settings call
    // came before it and is searched for in the whole list at the end.
    EXPECT_EQ(shell.calls.back(), "OpenPhotoView(demo)");
    ASSERT_FALSE(currency.shows.empty());
    EXPECT_TRUE(currency.shows.back());
    Tick();
    EXPECT_EQ(State(views.topGroup), "hide") << "the album hides the groups on the next frame";
    // The test runs the close callback itself, in place of the album window, which is where the
    // crystals are hidden again.
    shell.photoViewClose();
    EXPECT_FALSE(currency.shows.back()) << "closing the album hides the crystals";
    EXPECT_NE(std::find(shell.calls.begin(), shell.calls.end(), "SettingsClick"), shell.calls.end());
}

// ---------------------------------------------------------------- leaving the book

TEST_F(DialogSystemTest, LeavingTheBookClosesEverythingInOrder) {
    dialog->PlayBackgroundClip("stories/demo/sounds/harbour_waves");
    dialog->ShowDialogText(ActorType::Hero, EmotionType::neutral, "Wren", kLine, nullptr);
    FinishLine();
    // Without this check, the later expectation that the view is no longer initialised would also
    // pass for a view that had not been set up at all.
    ASSERT_TRUE(dialog->HeroDialog().WasInit());
    // Both logs are emptied so that the exact lists below hold just what leaving the book causes,
    // in order. An added or swapped call makes the comparison fail.
    shell.calls.clear();
    world.Sound().ClearRecords();

    dialog->BackToStore_GUIAction();
    EXPECT_EQ(book.calls, (std::vector<std::string>{"CloseBook", "Reset"}));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"HideWardrobeWindow", "ShowStoreFromBook",
                                                     "ShowChaptersCatalog(demo)", "ShowPopupWindow"}));
    EXPECT_EQ(dialog->LastDialog(), nullptr);
    EXPECT_EQ(State(dialog->HeroDialog().Root()), "hide");
    EXPECT_FALSE(dialog->HeroDialog().WasInit());
    EXPECT_EQ(dialog->HeroDialog().ActorId(), "");
    EXPECT_EQ(player.currencyChecks, 1);
    EXPECT_TRUE(Logged("DialogSystem BackToStore CheckCurrency ok"));
    const auto& records = world.Sound().Records();
    // Music and effects each leave one record, in that order. The interface channel is left alone,
    // as with StopHistorySounds in the next test.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].channel, SoundChannel::Music);
    EXPECT_EQ(records[1].channel, SoundChannel::Effects);
}

// ---------------------------------------------------------------- sounds

TEST_F(DialogSystemTest, ClipsPlayOnTheirChannelsAndTheSwitchMutesAll) {
    dialog->PlayBackgroundClip("");
    EXPECT_TRUE(world.Sound().Records().empty()) << "an empty name does nothing";

    // The count is compared with this starting value because set-up may already have looked up
    // assets. Two plays of the same clip add one lookup but two play records.
    const int lookups = assets->lookups;
    dialog->PlayBackgroundClip("stories/demo/sounds/harbour_waves");
    dialog->PlayBackgroundClip("stories/demo/sounds/harbour_waves");
    EXPECT_EQ(assets->lookups, lookups + 1) << "a clip is loaded once";
    dialog->PlayOneShotSfxClip("stories/demo/sounds/sfx_bell");
    dialog->PlayOneShotUiClip("stories/demo/sounds/sfx_page");
    EXPECT_EQ(world.Sound().PlayedOn(SoundChannel::Music),
              (std::vector<std::string>{"stories/demo/sounds/harbour_waves", "stories/demo/sounds/harbour_waves"}))
        << "a repeated name restarts the clip";
    EXPECT_EQ(world.Sound().PlayedOn(SoundChannel::Effects), std::vector<std::string>{"stories/demo/sounds/sfx_bell"});
    EXPECT_EQ(world.Sound().PlayedOn(SoundChannel::Interface), std::vector<std::string>{"stories/demo/sounds/sfx_page"});
    EXPECT_EQ(dialog->CurrentBgClip(), "stories/demo/sounds/harbour_waves");
    EXPECT_EQ(world.Sound().CurrentMusic(), "stories/demo/sounds/harbour_waves");

    dialog->StopHistorySounds();
    EXPECT_EQ(world.Sound().CurrentMusic(), "");
    // Sounds of the interface may go on when the story's sounds stop, so no stop may be recorded
    // on that channel.
    for (const auto& record : world.Sound().Records()) {
        if (record.action == Platform::SoundRecord::Action::Stop) {
            EXPECT_NE(record.channel, SoundChannel::Interface);
        }
    }

    dialog->Mute(true);
    EXPECT_TRUE(world.Sound().IsMuted());
    dialog->PlayOneShotSfxClip("stories/demo/sounds/sfx_bell");
    // A clip played while muted is still recorded, but as not audible: muting silences the output
    // and does not drop the call.
    EXPECT_FALSE(world.Sound().Records().back().audible);
    dialog->Mute(false);
    EXPECT_FALSE(world.Sound().IsMuted());
}

// ---------------------------------------------------------------- the layout

TEST(ReadingScreenLayoutTest, AScreenWithoutAViewTheControllerDrivesIsRefusedAndNothingIsAdded) {
    // A copy of the layouts whose reading screen lacks its tap area.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("quillon_reading_layout_" + std::to_string(::getpid()));
    // The folder's name holds the process id, so tests running at the same time do not share it.
    // Removing it first clears what an earlier run with the same id may have left.
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch / "ui");
    for (const auto& entry : std::filesystem::directory_iterator(Resources() / "ui")) {
        std::filesystem::copy_file(entry.path(), scratch / "ui" / entry.path().filename());
    }
    std::string layout = *ReadFile(Resources() / "ui/reading_screen.json");
    const std::string name = "\"name\": \"tap_area\"";
    // The replacement below needs a match: std::string::replace throws when given npos as its
    // position.
    ASSERT_NE(layout.find(name), std::string::npos);
    // Renaming the view keeps the JSON valid, so loading fails because of the missing name and not
    // because the file cannot be parsed.
    layout.replace(layout.find(name), name.size(), "\"name\": \"tap_zone\"");
    // The stream is a temporary and closes at the end of this statement, so the file is fully
    // written before it is loaded.
    std::ofstream(scratch / "ui/reading_screen.json", std::ios::trunc) << layout;

    Platform::View parent("canvas");
    std::string error;
    EXPECT_FALSE(ReadingScreenLayout::Load(scratch, parent, &error).has_value());
    EXPECT_EQ(error, "ui/reading_screen.json: the view \"tap_area\" is missing");
    // A failed load must leave the parent as it was, with no half-built screen attached.
    EXPECT_EQ(parent.ChildCount(), 0u);

    // The real layouts load, and unloading takes the screen off again.
    auto views = ReadingScreenLayout::Load(Resources(), parent, &error);
    ASSERT_TRUE(views.has_value()) << error;
    EXPECT_EQ(parent.ChildCount(), 1u);
    EXPECT_NE(views->heroDialog->Find("options/option_template"), nullptr);
    ReadingScreenLayout::Unload(*views);
    EXPECT_EQ(parent.ChildCount(), 0u);
    std::filesystem::remove_all(scratch);
}

TEST_F(DialogSystemTest, TheSoundSwitchMutesTheReadingScreen) {
    // The switch of the settings window, with the dialog system as what it mutes.
    Platform::ViewLoadResult loaded = Platform::LoadScreen(Resources(), "sound_toggle");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    // The tree takes ownership of the loaded view and hands back a plain pointer, which the toggle
    // created below uses.
    Platform::View* view = world.Tree().Root().AddChild(std::move(loaded.root));
    Platform::MemorySettingsStore settings;
    // The value must be stored before the toggle is created, because the toggle reads it then and
    // mutes without a tap.
    settings.SetInt(ToggleExtended::SOUND_KEY, 0);
    auto* toggle = Platform::Scene::Current().Create<ToggleExtended>("ToggleExtended", *view, settings, *dialog);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(world.Sound().IsMuted()) << "a stored \"sound\" of 0 mutes the screen at once";
    dialog->PlayBackgroundClip("stories/demo/sounds/harbour_waves");
    EXPECT_FALSE(world.Sound().Records().back().audible);

    ASSERT_TRUE(world.TapView("sound_toggle"));
    Seconds(0.4);
    EXPECT_FALSE(world.Sound().IsMuted());
    // The fallback of -1 sets a missing key apart from a stored 0. The result 1 shows that the tap
    // was saved as well as applied.
    EXPECT_EQ(settings.GetInt(ToggleExtended::SOUND_KEY, -1), 1);
    dialog->PlayOneShotSfxClip("stories/demo/sounds/sfx_bell");
    EXPECT_TRUE(world.Sound().Records().back().audible);
}

}  // namespace
}  // namespace Quillon::Game::DialogTesting
