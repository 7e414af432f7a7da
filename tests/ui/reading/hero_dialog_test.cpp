// The hero view on its real layout: lines with a figure and an emotion, presets per actor, and
// the choice buttons (free and priced looks, reuse and copies, one after another, picks).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/object_loader.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "reading_test_support.h"
#include "tasks/chose_option.h"
#include "ui/reading/hero_ui_dialog_behaviour.h"
#include "ui/reading/option_choices_of_tasks.h"

namespace Quillon::Game {
namespace {

// Drives HeroUiDialogBehaviour on its real screens, with fakes standing in for the game services.
// Each test passes a line to ShowDialogText, steps the world in 0.02 s ticks, then reads back
// animator states, texts, button visibility and recorded calls. Picks travel from a tapped button
// through the choice's action into `picks`, while currency and log records come from the base
// fixture. An actor has to be set up with InitPreset before its lines are shown, so one fixture
// does this in SetUp and the other inside a delayed call.
constexpr const char* kHero = "stories/test/characters/hero";
constexpr const char* kTeo = "stories/test/characters/teo";

// `hero` belongs to the derived class, so it is destroyed before the base fixture's world and
// fakes, which it refers to.
class HeroDialogTest : public Testing::ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        Testing::AddTestPresets(*assets);
        hero = std::make_unique<HeroUiDialogBehaviour>(AddScreen("reading_hero_dialog"), world.GetScheduler(), Services());
        world.Frame(0.0);
        // Fatal checks in SetUp keep the test body from running, so no test goes on with a
        // half-built view.
        ASSERT_TRUE(hero->MissingViews().empty());
        ASSERT_TRUE(hero->InitPreset(Core::ObjectLoader::LoadResource<CharacterPreset>(kHero), "demo_hero"));
    }

    OptionChoice Choice(std::string id, std::string text) {
        // `id` is copied both into the choice and into the lambda, so it must not be moved here.
        // The action owns its copy and still works after the caller's string is gone.
        return OptionChoice{id, std::move(text), [this, id] { picks.push_back(id); }};
    }
    OptionChoices Choices(std::initializer_list<const char*> ids) {
        OptionChoices list;
        // The label is derived from the id, so a test can tell which choice a button holds: "d"
        // becomes "Say d".
        for (const char* id : ids) list.push_back(Choice(id, std::string("Say ") + id));
        return list;
    }
    int UntilTyped() {
        // A ticks-until wait gives at least 1 on success and -1 on timeout, which is why callers
        // assert a value greater than 0.
        return TicksUntil([this] { return hero->IsCompleted(); });
    }
    // Every button made so far shows (its root visible); the first `count` answered.
    std::vector<bool> ButtonsVisible() const {
        // Goes through the buttons that exist, not the choices of the current line. Three buttons
        // showing two choices give {true, true, false}.
        std::vector<bool> shown;
        for (std::size_t i = 0; i < hero->OptionButtonCount(); ++i) shown.push_back(hero->OptionAt(i)->Root()->IsVisible());
        return shown;
    }
    std::string State() const { return StateOf(hero->Root()); }

    std::unique_ptr<HeroUiDialogBehaviour> hero;
    std::vector<std::string> picks;
};

TEST_F(HeroDialogTest, ALineShowsTheFigureNameAndEmotion) {
    EXPECT_TRUE(hero->WasInit());
    EXPECT_EQ(hero->ActorId(), "demo_hero");
    hero->ShowDialogText("Is anyone there?", "Wren", {}, EmotionType::sad);
    EXPECT_EQ(State(), "appear");
    EXPECT_EQ(hero->ActorNameText()->Text(), "Wren");
    // Not shown yet: the emotion is set at once, without a cross-fade.
    EXPECT_EQ(hero->Character()->CurrentEmotion(), EmotionType::sad);
    EXPECT_EQ(hero->Emotion()->CurrentEmotion(), EmotionType::sad);
    EXPECT_FALSE(hero->Character()->IsCrossFading());
    ASSERT_GT(UntilTyped(), 0);
    EXPECT_EQ(hero->MessageText()->Text(), "Is anyone there?");
    EXPECT_EQ(hero->OptionsCount(), 0);
    EXPECT_TRUE(hero->FullscreenClick()->IsVisible());
}

TEST_F(HeroDialogTest, AnEmotionChangeOnAShownViewCrossFadesFaceAndIcon) {
    hero->ShowDialogText("Is anyone there?", "Wren", {}, EmotionType::sad);
    ASSERT_GT(UntilTyped(), 0);
    hero->ShowDialogText("Oh, it is you!", "", {}, EmotionType::happy);
    EXPECT_EQ(State(), "idle") << "the same speaker keeps the view open";
    EXPECT_TRUE(hero->Character()->IsCrossFading());
    EXPECT_TRUE(hero->Emotion()->IsCrossFading());
    // 15 ticks are 0.3 s, enough for the face but not for the icon. The 10 ticks further down
    // bring the total to 0.5 s, when the icon is done as well.
    Tick(15);
    EXPECT_EQ(hero->Character()->CurrentEmotion(), EmotionType::happy);
    EXPECT_FALSE(hero->Character()->IsCrossFading());
    EXPECT_TRUE(hero->Emotion()->IsCrossFading()) << "the icon takes half a second";
    Tick(10);
    EXPECT_EQ(hero->Emotion()->CurrentEmotion(), EmotionType::happy);

    // `none` leaves the face as it is.
    hero->ShowDialogText("Well.", "", {}, EmotionType::none);
    EXPECT_EQ(hero->Character()->CurrentEmotion(), EmotionType::happy);
    EXPECT_FALSE(hero->Character()->IsCrossFading());
}

TEST_F(HeroDialogTest, AnotherActorMakesTheViewAppearAgain) {
    hero->ShowDialogText("Hello there, stranger.", "Teo", {}, EmotionType::neutral);
    ASSERT_GT(UntilTyped(), 0);
    ASSERT_EQ(State(), "idle");
    // Setting up a different actor id ("demo_hero" to "teo") closes the view at once, and this is
    // what makes the next line play "appear" instead of staying in "idle".
    ASSERT_TRUE(hero->InitPreset(Core::ObjectLoader::LoadResource<CharacterPreset>(kTeo), "teo"));
    EXPECT_FALSE(hero->IsActive());
    hero->ShowDialogText("Hello again, friend.", "Teo", {}, EmotionType::happy);
    EXPECT_EQ(State(), "appear");
    // Teo's preset is an actor with one fixed "cloth", so the hero's chosen outfit_travel has no
    // effect on it. The picture name is the preset's name plus the image name.
    EXPECT_EQ(hero->Character()->Cloth()->Picture(), std::string(kTeo) + "/cloth");
    // The same actor again keeps the view as it is.
    ASSERT_GT(UntilTyped(), 0);
    ASSERT_TRUE(hero->InitPreset(Core::ObjectLoader::LoadResource<CharacterPreset>(kTeo), "teo"));
    EXPECT_TRUE(hero->IsActive());

    hero->ResetToDefault();
    EXPECT_EQ(hero->ActorId(), "");
    EXPECT_FALSE(hero->WasInit());
}

TEST_F(HeroDialogTest, FigureFailuresAreLoggedAndTheLineStillShows) {
    // The view reads the look through a pointer to this fake, so a change made after SetUp counts
    // at the next ApplyState. The hero preset has only outfit_travel and outfit_silk, so this id
    // cannot be found.
    heroLook.clothId = "outfit_velvet";
    EXPECT_FALSE(hero->ApplyState());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("outfit_velvet"), std::string::npos) << errors.back();
    hero->ShowDialogText("Still talking here.", "Wren", {}, EmotionType::happy);
    ASSERT_GT(UntilTyped(), 0);
    EXPECT_EQ(hero->MessageText()->Text(), "Still talking here.");
}

TEST_F(HeroDialogTest, FreeOwnedAndPricedChoicesShowTheirLooksAndTheCounter) {
    // Three ways to a look: owned at cost 40 is free, not owned at cost 0 is free, not owned at
    // cost 25 is priced.
    prices.owned["opt_owned"] = true;
    prices.costs["opt_owned"] = 40;  // owned: free whatever it costs
    prices.costs["opt_zero"] = 0;
    prices.costs["opt_priced"] = 25;
    hero->ShowDialogText("What now?", "Wren", Choices({"opt_owned", "opt_zero", "opt_priced"}), EmotionType::none);
    EXPECT_EQ(hero->OptionsCount(), 3);
    ASSERT_EQ(hero->OptionButtonCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(hero->OptionAt(i)->MissingViews().empty());
    EXPECT_FALSE(hero->OptionAt(0)->IsPremium());
    EXPECT_FALSE(hero->OptionAt(1)->IsPremium());
    ASSERT_TRUE(hero->OptionAt(2)->IsPremium());
    EXPECT_EQ(hero->OptionAt(2)->PremiumCost()->Text(), "25");
    EXPECT_EQ(hero->OptionAt(2)->PremiumText()->Text(), "Say opt_priced");
    EXPECT_EQ(hero->OptionAt(0)->FreeText()->Text(), "Say opt_owned");
    // Comparing the whole vector proves a single call, made within ShowDialogText, since no tick
    // has run yet.
    EXPECT_EQ(currency.shows, std::vector<bool>{true});
    // A line with choices: the smallest panel, no full-screen tap, and the buttons stay
    // invisible until the text is typed.
    EXPECT_EQ(hero->TargetWindowHeight().y, 110.0f);
    EXPECT_FALSE(hero->FullscreenClick()->IsVisible());
    EXPECT_EQ(ButtonsVisible(), (std::vector<bool>{false, false, false}));

    // Forgets the first line's call, so that the checks below see only what the second line asks
    // of the counter.
    currency.shows.clear();
    hero->ShowDialogText("And then?", "", Choices({"opt_owned", "opt_zero"}), EmotionType::none);
    Tick();
    ASSERT_FALSE(currency.shows.empty());
    EXPECT_EQ(currency.shows.back(), false) << "only free choices hide the counter";
    // Looking at the last call alone would miss a counter that was shown briefly and then hidden,
    // so no call at all may have asked to show it.
    EXPECT_EQ(std::count(currency.shows.begin(), currency.shows.end(), true), 0);
}

TEST_F(HeroDialogTest, ButtonsAppearOneAfterAnotherOnceTheTextIsTyped) {
    hero->ShowDialogText("Which way?", "Wren", Choices({"a", "b", "c"}), EmotionType::none);
    // Waits for the first button rather than for the text, so the loop below starts counting from
    // the frame in which that button appeared.
    ASSERT_GT(TicksUntil([this] { return hero->OptionAt(0)->Root()->IsVisible(); }), 0);
    EXPECT_TRUE(hero->IsCompleted()) << "the text is typed; the buttons may still be appearing";
    EXPECT_EQ(StateOf(hero->OptionAt(0)->Root()), "appear");

    // Each button starts its "appear" only after the one before reported its end (0.22 s) and
    // one more frame passed.
    std::vector<int> startedAt(3, -1), endedAt(3, -1);
    // The first button is already visible here. Setting 0 by hand keeps the loop from recording
    // tick 1 as its start.
    startedAt[0] = 0;
    for (int tick = 1; tick <= 60; ++tick) {
        Tick();
        for (int i = 0; i < 3; ++i) {
            const std::string state = StateOf(hero->OptionAt(i)->Root());
            // The -1 marks "not seen yet", so only the first tick at which a condition holds is
            // kept.
            if (startedAt[i] < 0 && hero->OptionAt(i)->Root()->IsVisible()) startedAt[i] = tick;
            if (endedAt[i] < 0 && hero->OptionAt(i)->AnimationEnded()) endedAt[i] = tick;
        }
    }
    for (int i = 0; i < 3; ++i) ASSERT_GE(endedAt[i], 0) << i;
    // 0.22 s of "appear": it began in the frame the typing ended, whose animators already moved it on.
    EXPECT_EQ(endedAt[0], 10);
    EXPECT_GT(startedAt[1], endedAt[0]);
    EXPECT_GT(startedAt[2], endedAt[1]);
    // The pause between one button's end and the next one's start must be the same for both pairs,
    // whatever its length in ticks.
    EXPECT_EQ(startedAt[1] - endedAt[0], startedAt[2] - endedAt[1]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StateOf(hero->OptionAt(i)->Root()), "idle");
}

TEST_F(HeroDialogTest, FewerChoicesReuseTheButtonsAndMoreMakeCopies) {
    hero->ShowDialogText("First?", "Wren", Choices({"a", "b", "c"}), EmotionType::none);
    // 80 ticks are 1.6 s, enough for a short text to be typed and for three buttons to appear in
    // turn. The four buttons further down get 100 ticks, or 2 s.
    Tick(80);
    ASSERT_EQ(hero->OptionButtonCount(), 3u);
    // Kept to compare addresses later: equal texts could come from a new button, an equal root
    // view cannot.
    const Platform::View* first = hero->OptionAt(0)->Root();

    hero->ShowDialogText("Second?", "", Choices({"d", "e"}), EmotionType::none);
    Tick(80);
    EXPECT_EQ(hero->OptionButtonCount(), 3u);
    EXPECT_EQ(hero->OptionAt(0)->Root(), first) << "the same buttons, set up anew";
    EXPECT_EQ(hero->OptionAt(0)->FreeText()->Text(), "Say d");
    // The third button is left over from the first line. It stays in the list but is hidden,
    // because this line has only two choices.
    EXPECT_EQ(ButtonsVisible(), (std::vector<bool>{true, true, false}));

    hero->ShowDialogText("Third?", "", Choices({"f", "g", "h", "i"}), EmotionType::none);
    Tick(100);
    // Three buttons were there and four are needed, so just one copy is added.
    ASSERT_EQ(hero->OptionButtonCount(), 4u);
    EXPECT_EQ(ButtonsVisible(), (std::vector<bool>{true, true, true, true}));
    // One below another, in the template's column.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_GT(hero->OptionAt(i)->Root()->ScreenRect().y, hero->OptionAt(i - 1)->Root()->ScreenRect().Bottom());
    // The template is only the pattern for the buttons and must stay hidden even while its copies
    // show.
    EXPECT_FALSE(world.Tree().Find("reading_hero_dialog/options/option_template")->IsVisible());
}

TEST_F(HeroDialogTest, AChoiceTextGetsTheHerosName) {
    prices.heroName = "Morwen";
    OptionChoices choices;
    choices.push_back(Choice("x", "PLAYER_NAME, you came! PLAYER_NAME..."));
    hero->ShowDialogText("Well?", "Wren", std::move(choices), EmotionType::none);
    // Both occurrences are replaced, and already within ShowDialogText, as no tick has passed.
    EXPECT_EQ(hero->OptionAt(0)->FreeText()->Text(), "Morwen, you came! Morwen...");
}

TEST_F(HeroDialogTest, APickRunsOnlyItsActionAndTheButtonsStay) {
    prices.costs["dear"] = 99;  // the player cannot afford it: the action opens the popup itself
    hero->ShowDialogText("Pick one.", "Wren", Choices({"cheap", "dear"}), EmotionType::none);
    Tick(80);
    // Buttons are named by position from 0, so option_1 is "dear". Its cost makes it premium, so
    // the tap goes to the "premium" branch and not to "free".
    ASSERT_TRUE(world.TapView("reading_hero_dialog/options/option_1/premium"));
    EXPECT_EQ(picks, std::vector<std::string>{"dear"});
    EXPECT_EQ(hero->OptionsCount(), 2);
    // A pick does not hide the buttons by itself; that takes a separate call to HideOptions.
    EXPECT_EQ(ButtonsVisible(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(hero->OptionAt(1)->PremiumButton()->IsInteractableInHierarchy());
    // The other one still takes a tap; the screen itself does not.
    ASSERT_TRUE(world.TapView("reading_hero_dialog/options/option_0/free"));
    EXPECT_EQ(picks, (std::vector<std::string>{"dear", "cheap"}));
    // A tap away from the buttons. With choices showing, the full-screen click is hidden, so the
    // onScreenTap callback must not count anything.
    world.Input().Tap(Platform::Vec2{540, 300});
    world.Frame(0.0);
    EXPECT_EQ(screenTaps, 0);
}

TEST_F(HeroDialogTest, ALineWithoutChoicesAfterChoicesAppearsAgainWithTheScreenTap) {
    hero->ShowDialogText("Pick one.", "Wren", Choices({"a", "b"}), EmotionType::none);
    Tick(80);
    ASSERT_EQ(State(), "idle");
    hero->ShowDialogText("Good choice, that one.", "", {}, EmotionType::none);
    // Checked before any tick: the finished state of the previous line must not carry over, or a
    // caller would take the new line as already typed.
    EXPECT_FALSE(hero->IsCompleted());
    Tick();
    EXPECT_EQ(State(), "appear");
    EXPECT_EQ(hero->OptionsCount(), 0);
    EXPECT_TRUE(hero->FullscreenClick()->IsVisible());
    // The two buttons are kept for later lines, so the list still has two entries, both hidden.
    EXPECT_EQ(ButtonsVisible(), (std::vector<bool>{false, false}));
    ASSERT_GT(UntilTyped(), 0);
    EXPECT_EQ(hero->MessageText()->Text(), "Good choice, that one.");
}

TEST_F(HeroDialogTest, HideOptionsPlaysHideOnTheLinesButtons) {
    hero->ShowDialogText("Pick one.", "Wren", Choices({"a", "b"}), EmotionType::none);
    Tick(80);
    hero->HideOptions();
    EXPECT_EQ(StateOf(hero->OptionAt(0)->Root()), "hide");
    // 12 ticks are 0.24 s, by which time "hide" has run out and the roots are no longer visible.
    Tick(12);
    EXPECT_EQ(ButtonsVisible(), (std::vector<bool>{false, false}));
}

TEST_F(HeroDialogTest, ChoicesOfATaskShowTheirLabelsAndRunTheOptionsOwnActions) {
    ChoseOptionList options = {ChoseOption::Create(nullptr, "demo_ask"), ChoseOption::Create(nullptr, "demo_untold"),
                               nullptr};
    options[0]->Text = "Ask about the light";
    OptionChoices choices = ToOptionChoices(&options);
    // The list has three entries and the null one is dropped, which leaves two choices in the same
    // order.
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].ChoseId, "demo_ask");
    EXPECT_EQ(choices[0].Text, "Ask about the light");
    EXPECT_EQ(choices[1].Text, "demo_untold") << "a label the texts lack shows the id";
    EXPECT_TRUE(ToOptionChoices(nullptr).empty());

    hero->ShowDialogText("Well?", "Wren", choices, EmotionType::none);
    Tick(80);
    // A pick runs the option's own action: an option without a runner reports it cannot be taken.
    ASSERT_TRUE(world.TapView("reading_hero_dialog/options/option_0/free"));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("ChoseOption demo_ask"), std::string::npos) << errors.back();
    // Once the scenario's options are gone, a button kept on screen does nothing.
    options.clear();
    // The first pick left an error here. Without this the final check would fail on that old
    // entry.
    errors.clear();
    ASSERT_TRUE(world.TapView("reading_hero_dialog/options/option_1/free"));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace Quillon::Game

namespace Quillon::Game {
namespace {

// The other characters' view as the dialog system drives it: a new actor is set up after the
// view was closed (the dialog system waits 0.23 s for it), the same actor again shows at once.
class OtherHeroDialogTest : public Testing::ReadingTest {
protected:
    // Unlike the hero's fixture, no preset is set up here, so the test starts from a view without
    // an actor.
    void SetUp() override {
        ReadingTest::SetUp();
        Testing::AddTestPresets(*assets);
        other = std::make_unique<HeroUiDialogBehaviour>(AddScreen("reading_other_hero_dialog"), world.GetScheduler(),
                                                        Services());
        world.Frame(0.0);
        ASSERT_TRUE(other->MissingViews().empty());
    }
    std::unique_ptr<HeroUiDialogBehaviour> other;
};

TEST_F(OtherHeroDialogTest, ANewActorIsSetUpLaterAndTheSameOneShowsAtOnce) {
    EXPECT_EQ(other->ActorId(), "");
    EXPECT_FALSE(other->WasInit());
    // The delay ends between two ticks: 11 ticks make 0.22 s and the view is still inactive, the
    // 12th makes 0.24 s and the call runs. A fatal check inside the lambda leaves only the lambda,
    // and the checks after the 12th tick would then fail too.
    world.GetScheduler().Delay(0.23, [this] {
        ASSERT_TRUE(other->InitPreset(Core::ObjectLoader::LoadResource<CharacterPreset>(kTeo), "teo"));
        other->ShowDialogText("You must be Maren's niece.", "Teo", {}, EmotionType::happy);
    });
    Tick(11);
    EXPECT_FALSE(other->IsActive()) << "nothing shows during the set-up";
    Tick(1);
    EXPECT_TRUE(other->IsActive());
    EXPECT_EQ(StateOf(other->Root()), "appear");
    EXPECT_EQ(other->ActorId(), "teo");
    EXPECT_EQ(other->ActorNameText()->Text(), "Teo");
    EXPECT_EQ(other->Character()->CurrentEmotion(), EmotionType::happy);
    ASSERT_GT(TicksUntil([this] { return other->IsCompleted(); }), 0);

    // The same actor: no wait, no name given, the name shown stays.
    other->ShowDialogText("She said you'd come.", "", {}, EmotionType::neutral);
    EXPECT_EQ(StateOf(other->Root()), "idle");
    EXPECT_EQ(other->ActorNameText()->Text(), "Teo");
    // The view is open and the emotion goes from happy to neutral, so the face fades over instead
    // of being set at once as on a fresh "appear".
    EXPECT_TRUE(other->Character()->IsCrossFading());
    ASSERT_GT(TicksUntil([this] { return other->IsCompleted(); }), 0);
    EXPECT_EQ(other->MessageText()->Text(), "She said you'd come.");
}

}  // namespace
}  // namespace Quillon::Game
