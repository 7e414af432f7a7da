// The book runner with what the tasks ask of it: rewards owned, granted and refused; choices whose
// options are owned, free, priced and unaffordable, and the options check after them; forced and
// restored looks; sounds and backgrounds; the hero's name; the wardrobe's styles, background and
// lock.

#include "book_test_support.h"

namespace Quillon::Game::Testing {
namespace {

using StoryTest = BookTest;

constexpr const char* kRewardScenario = R"({"a_1_1": [
    {"task": "reward_player", "reward_id": "reward_logbook"},
    {"task": "narrator_dialog", "text": "line_1"},
    {"task": "complete_chapter"}
]})";

TEST_F(StoryTest, ARewardThePlayerHasGoesOnAtOnceWithoutTheServer) {
    player.Rewards = {"reward_logbook"};
    Start(kRewardScenario);
    EXPECT_TRUE(Contains(events, "screen.LockClickPanel"));
    EXPECT_FALSE(Contains(events, "server.reward reward_logbook"));
    EXPECT_EQ(screen.Lines.size(), 1u);
    EXPECT_EQ(counter->PendingChanges(), 0);
    EXPECT_FALSE(counter->IsShown());
    EXPECT_EQ(player.CrystalBalance, 0);
    EXPECT_EQ(Runner().LastBookRewardGemsCount(), 5);
}

TEST_F(StoryTest, AGrantedRewardAnimatesTheCrystalsUpAndThenGoesOn) {
    player.RewardAnswer.reset();
    Start(kRewardScenario);
    EXPECT_TRUE(Contains(events, "server.reward reward_logbook"));
    EXPECT_TRUE(screen.Lines.empty());
    player.Release(UnlockStatus::Success);
    EXPECT_EQ(Runner().ToString(), "RewardHandler status=Success");
    EXPECT_TRUE(counter->IsShown());
    Wait(0.1);
    EXPECT_EQ(Starting(events, "crystals"), (Events{"crystals 5 Award"}));
    EXPECT_TRUE(screen.Lines.empty());
    Wait(1.0);
    EXPECT_EQ(screen.Lines.size(), 1u);
    EXPECT_EQ(player.CrystalBalance, 5);
    // The line, shown from the counter's callback, is reported and saved by its own run.
    EXPECT_EQ(Runner().PreviousTaskType(), Core::TaskType::narrator_dialog);
    EXPECT_EQ(Count(events, "progress.LocalSave a_1_1:2"), 1);
}

TEST_F(StoryTest, ARefusedRewardUnlocksTapsSoThatTheStoryGoesOnAtTheNextTap) {
    player.RewardAnswer = UnlockStatus::Failure;
    Start(kRewardScenario);
    EXPECT_EQ(Runner().ToString(), "chapter_1 a_1_1 t=0");
    EXPECT_TRUE(screen.Lines.empty());
    EXPECT_GT(IndexOf(events, "screen.UnlockClickPanel"), IndexOf(events, "screen.LockClickPanel"));
    EXPECT_EQ(player.CrystalBalance, 0);
    Tap();
    EXPECT_EQ(screen.Lines.size(), 1u);
}

TEST_F(StoryTest, ARewardAnswerThatArrivesAfterTheBookWasLeftChangesNothing) {
    player.RewardAnswer.reset();
    Start(kRewardScenario);
    screen.BackToStore_GUIAction();
    player.Release(UnlockStatus::Success);
    Wait(2.0);
    EXPECT_TRUE(screen.Lines.empty());
    EXPECT_EQ(counter->PendingChanges(), 0);
    EXPECT_FALSE(Contains(events, "crystals 5 Award"));
}

// A choice with four options, then a check of the options taken.
constexpr const char* kChoiceScenario = R"({"a_1_1": [
    {"task": "hero_dialog_chose", "text": "choice_text", "emotion": "happy", "chose": [
        {"chose_id": "opt_owned", "execute": {"task": "narrator_dialog", "text": "after_owned"}},
        {"chose_id": "opt_free", "execute": {"task": "narrator_dialog", "text": "after_free"}},
        {"chose_id": "opt_lamp", "execute": {"task": "narrator_dialog", "text": "after_lamp"}},
        {"chose_id": "opt_map", "execute": {"task": "narrator_dialog", "text": "after_map"}}
    ]},
    {"task": "options_check",
     "brunches": [{"required": ["opt_lamp"], "execute": {"task": "narrator_dialog", "text": "branch_lamp"}}],
     "default_task": {"task": "narrator_dialog", "text": "branch_none"}},
    {"task": "complete_chapter"}
]})";

TEST_F(StoryTest, AChapterRebuiltRightAfterAChoiceShowsTheAnswerAgain) {
    // A language switch (or a new start) while the option's answer is on screen rebuilds the
    // chapter at the saved place, just after the choice: the answer is shown again, not skipped.
    Start(kChoiceScenario);
    screen.TapOption("opt_free");
    ASSERT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Nothing but rope and salt.");
    EXPECT_EQ(Position(), "a_1_1:1");
    const Core::StorySaveDataPtr saved = Save().Clone();
    PreparedChapter again = Chapter(kChoiceScenario);
    again.SaveData = saved;
    Start(std::move(again));
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Nothing but rope and salt.");
    EXPECT_TRUE(Logged("CheckLastStep: the answer of the option opt_free is shown again"));
    // Its tap goes on after the choice, as it did before.
    Tap();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|You remember nothing in particular.");
}

struct OptionCase {
    const char* name;
    const char* option;
    std::int32_t crystals;
    std::optional<UnlockStatus> serverAnswer;  // the server's answer to the sale
    bool askedServer;
    const char* crystalsEvent;  // "" for none
    const char* shownLine;      // "" when the choice stays
    bool popup;
    const char* branchLine;  // the options check's line after a tap
    friend std::ostream& operator<<(std::ostream& out, const OptionCase& c) { return out << c.name; }
};

class OptionTest : public BookTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(OptionTest, TakingAnOptionThroughTheRunner) {
    const OptionCase& c = GetParam();
    player.OwnedOptions = {"opt_owned"};
    player.CrystalBalance = c.crystals;
    player.OptionAnswer = c.serverAnswer;
    Start(kChoiceScenario);
    ASSERT_EQ(screen.Lines.size(), 1u);
    EXPECT_EQ(screen.Lines[0],
              "Hero|happy|Robin|What do you do?|opt_owned=Wave to Teo|opt_free=Just look around|opt_lamp=Buy the brass "
              "lamp|opt_map=Buy the old map");
    // A choice saves nothing.
    const long localSaves = CountStarting(events, "progress.LocalSave");

    screen.TapOption(c.option);
    Wait(1.2);
    EXPECT_EQ(Contains(events, std::string("player.UnlockOption ") + c.option), c.askedServer);
    if (*c.crystalsEvent != '\0') {
        EXPECT_EQ(Starting(events, "crystals"), (Events{c.crystalsEvent}));
    } else {
        EXPECT_TRUE(Starting(events, "crystals").empty());
    }
    EXPECT_EQ(popups->Gems().Open, c.popup);
    if (c.popup) {
        EXPECT_EQ(popups->Gems().Count, c.crystals);
    }
    if (*c.shownLine == '\0') {
        EXPECT_EQ(screen.Lines.size(), 1u);
        EXPECT_TRUE(Save().UsedOptions->empty());
        EXPECT_FALSE(Contains(events, std::string("player.MakeChose harbour ") + c.option));
        return;
    }
    ASSERT_EQ(screen.Lines.size(), 2u);
    EXPECT_EQ(screen.Lines[1], std::string("Narrator|none|Narrator|") + c.shownLine);
    // Recorded in the player record, and seen at once through the runner's shared list.
    EXPECT_TRUE(Contains(events, std::string("player.MakeChose harbour ") + c.option));
    EXPECT_EQ(*Save().UsedOptions, (std::vector<std::string>{c.option}));
    // The option's task ran outside any run of the runner: nothing reported or saved for it.
    EXPECT_EQ(CountStarting(events, "progress.LocalSave"), localSaves);
    EXPECT_EQ(Position(), "a_1_1:1");

    // The tap after it goes on with the task after the choice; the check's branch runs inside
    // the check's run, so the check is the last task started and nothing is saved.
    Tap();
    ASSERT_EQ(screen.Lines.size(), 3u);
    EXPECT_EQ(screen.Lines[2], std::string("Narrator|none|Narrator|") + c.branchLine);
    EXPECT_EQ(Runner().PreviousTaskType(), Core::TaskType::options_check);
    EXPECT_EQ(CountStarting(events, "progress.LocalSave"), localSaves);
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    ::testing::Values(
        OptionCase{"Owned", "opt_owned", 0, UnlockStatus::Success, false, "", "Teo waves back.", false,
                   "You remember nothing in particular."},
        // Cost 0 and not owned: once through the server's sale, no crystal animation.
        OptionCase{"Free", "opt_free", 0, UnlockStatus::Success, true, "", "Nothing but rope and salt.", false,
                   "You remember nothing in particular."},
        OptionCase{"Priced", "opt_lamp", 25, UnlockStatus::Success, true, "crystals -10 BuyOption",
                   "The lamp glows in your hands.", false, "You remember the lamp."},
        // Too few crystals: the popup, no request, the choice stays.
        OptionCase{"Unaffordable", "opt_map", 5, UnlockStatus::Success, false, "", "", true, ""},
        OptionCase{"ServerFindsTooFew", "opt_lamp", 25, UnlockStatus::NotEnoughCurrency, true, "", "", true, ""},
        OptionCase{"ServerRefuses", "opt_lamp", 25, UnlockStatus::Failure, true, "", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoryTest, APricedOptionRunsItsTaskOnlyAfterTheCrystalsWentDown) {
    player.CrystalBalance = 25;
    Start(kChoiceScenario);
    const ChoseOptionList* choice = screen.Options;
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ((*choice)[2]->ChoseId, "opt_lamp");
    screen.TapOption("opt_lamp");
    EXPECT_TRUE(counter->IsShown());
    Wait(0.1);
    EXPECT_EQ(player.CrystalBalance, 15);
    EXPECT_EQ(screen.Lines.size(), 1u);
    Wait(1.0);
    EXPECT_EQ(screen.Lines.size(), 2u);

    // Tapped again, the option is owned now: taken without a server request or crystals.
    (*choice)[2]->Action();
    EXPECT_EQ(Count(events, "player.UnlockOption opt_lamp"), 1);
    EXPECT_EQ(player.CrystalBalance, 15);
    EXPECT_EQ(screen.Lines.size(), 3u);
}

TEST_F(StoryTest, ForcedLooksChangeOnlyWhatThePlayerOwnsAndComeBackAfterwards) {
    player.Outfits = {"outfit_travel", "outfit_silk"};
    player.Heads = {"head_bob"};
    Start(R"({"a_1_1": [
        {"task": "narrator_dialog", "text": "line_1"},
        {"task": "force_change_outfit", "id": "outfit_silk"},
        {"task": "hero_dialog", "text": "hero_line", "emotion": "neutral"},
        {"task": "unforce_change_outfit"},
        {"task": "force_change_head", "id": "head_curls"},
        {"task": "narrator_dialog", "text": "line_2"},
        {"task": "complete_chapter"}
    ]})");
    // After a narrator line the outfit changes at once.
    Tap();
    EXPECT_EQ(Runner().ClothId(), "outfit_silk");
    EXPECT_EQ(Runner().OutfitIdBeforeForce(), "outfit_travel");
    EXPECT_TRUE(Contains(events, "screen.ApplyHeroState outfit_silk head_bob"));
    EXPECT_EQ(screen.Lines.back(), "Hero|neutral|Robin|I have never seen the sea so still.");

    // After the hero's own line: the line goes first, the look 0.2 s later.
    Tap();
    EXPECT_EQ(events.back(), "screen.HideLastDialog");
    EXPECT_EQ(Runner().ClothId(), "outfit_silk");
    Wait(0.2);
    EXPECT_EQ(Runner().ClothId(), "outfit_travel");
    // A head the player does not own leaves the head as it was; the hero is re-dressed anyway.
    EXPECT_EQ(Runner().HeadId(), "head_bob");
    EXPECT_EQ(Count(events, "screen.ApplyHeroState outfit_travel head_bob"), 2);
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Gulls circle the mast.");
}

TEST_F(StoryTest, ReturningFromAForceToAnOutfitNoLongerOwnedGivesTheDefaultOutfit) {
    player.Outfits = {"outfit_travel", "outfit_silk"};
    PreparedChapter chapter = Chapter(R"({"a_1_1": [
        {"task": "unforce_change_outfit"},
        {"task": "narrator_dialog", "text": "line_1"}
    ]})");
    chapter.SaveData = chapter.Configuration.Default->Clone();
    chapter.SaveData->LastHeroClothId = "outfit_silk";
    chapter.SaveData->HeroOutfitIdBeforeForce = "outfit_knit";
    Start(std::move(chapter));
    EXPECT_EQ(Runner().ClothId(), "outfit_travel");
}

TEST_F(StoryTest, SoundsAreRecordedAndPlayedThroughTheReadingScreen) {
    Start(R"({"a_1_1": [
        {"task": "play_sound", "sound": "bell"},
        {"task": "narrator_dialog", "text": "line_1"},
        {"task": "play_sound", "sound": "hush"},
        {"task": "stop_sounds"},
        {"task": "narrator_dialog", "text": "line_2"},
        {"task": "complete_chapter"}
    ]})");
    EXPECT_TRUE(Contains(events, "screen.clip sounds/bell"));
    EXPECT_EQ(Runner().SoundId(), "bell");
    // A sound without a clip is recorded but plays nothing; stopping clears it and waits for a tap.
    Tap();
    EXPECT_EQ(Count(events, "screen.StopHistorySounds"), 1);
    EXPECT_EQ(Starting(events, "screen.clip"), (Events{"screen.clip sounds/bell"}));
    EXPECT_EQ(Runner().SoundId(), "");
    EXPECT_EQ(screen.Lines.size(), 1u);
    Tap();
    EXPECT_EQ(screen.Lines.size(), 2u);
    EXPECT_TRUE(Logged("Play sound hush"));
    // An empty id does nothing at all.
    Runner().PlaySound("");
    EXPECT_EQ(Runner().SoundId(), "");
}

TEST_F(StoryTest, ABackgroundIsRecordedAndLoadedByItsPath) {
    assets->Pictures = {"backgrounds/deck"};
    Start(R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"}]})");
    const auto picture = Runner().ChangeBgImage("deck");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name, "backgrounds/deck");
    EXPECT_EQ(Save().LastBgImageId, "deck");
    EXPECT_TRUE(Logged("ChangeBgImage deck backgrounds/deck"));

    EXPECT_EQ(Runner().ChangeBgImage("void"), nullptr);
    EXPECT_EQ(Save().LastBgImageId, "void");
    EXPECT_TRUE(Logged("[ERROR] ChangeBgImage pathToAsset is null or empty"));
    EXPECT_EQ(Runner().ChangeBgImage("dusk"), nullptr);  // a path whose picture is missing
    EXPECT_EQ(Runner().ChangeBgImage("unknown"), nullptr);
}

TEST_F(StoryTest, ABackgroundShownAgainIsNotReadAgainWithinItsChapter) {
    assets->Pictures = {"backgrounds/deck", "backgrounds/cabin"};
    // Two lines: the second chapter starts from the first one's save, at its second line.
    const std::string scenario = R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"},
                                               {"task": "narrator_dialog", "text": "line_2"}]})";
    Start(scenario);
    const auto first = Runner().ChangeBgImage("deck");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Runner().ChangeBgImage("cabin"), nullptr);
    EXPECT_EQ(Runner().ChangeBgImage("deck"), first) << "the picture read before";
    EXPECT_EQ(Save().LastBgImageId, "deck") << "still recorded every time";
    EXPECT_EQ(assets->PictureReads["backgrounds/deck"], 1);
    EXPECT_EQ(assets->PictureReads["backgrounds/cabin"], 1);
    // A missing picture is looked for again each time (it may arrive with a bundle).
    EXPECT_EQ(Runner().ChangeBgImage("dusk"), nullptr);
    assets->Pictures.insert("backgrounds/dusk");
    EXPECT_NE(Runner().ChangeBgImage("dusk"), nullptr);
    // Another chapter reads its pictures from its own bundles.
    Start(scenario);
    ASSERT_NE(Runner().ChangeBgImage("deck"), nullptr);
    EXPECT_EQ(assets->PictureReads["backgrounds/deck"], 2);
}

TEST_F(StoryTest, TheHeroIsNamedByThePromptAndAnEmptyNameGivesTheDefault) {
    Start(R"({"a_1_1": [
        {"task": "input_your_hero_name", "text": "name_prompt"},
        {"task": "hero_dialog", "text": "hello_player", "emotion": "happy"},
        {"task": "input_your_hero_name", "text": "name_prompt"},
        {"task": "narrator_dialog", "text": "hello_player"},
        {"task": "complete_chapter"}
    ]})");
    EXPECT_TRUE(Contains(events, "screen.input [Robin] [What is your name?]"));
    screen.ConfirmName("");
    EXPECT_EQ(screen.Lines.back(), "Hero|happy|Robin|Hello, Robin. Are you Robin from the lighthouse?");
    EXPECT_EQ(Save().HeroName, "Robin");
    Tap();
    screen.ConfirmName("Mara");
    EXPECT_EQ(Runner().CurrentHeroName(), "Mara");
    EXPECT_EQ(Save().HeroName, "Mara");
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Hello, Mara. Are you Mara from the lighthouse?");
}

TEST_F(StoryTest, TheWardrobesStylesAndBackgroundFollowThePart) {
    assets->Pictures = {"wardrobe/cabin", "wardrobe/deck"};
    Start(R"({
        "harbour_1_2": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "goto_part", "goto": "harbour_1_4"}],
        "harbour_1_4": [{"task": "narrator_dialog", "text": "line_2"}, {"task": "complete_chapter"}]
    })");
    ASSERT_NE(Runner().WardrobeBackground(), nullptr);
    EXPECT_EQ(Runner().WardrobeBackground()->name, "wardrobe/deck");
    // At 1_2 the silk outfit (from 1_3 on) is not offered yet; its style is left out.
    EXPECT_EQ(Runner().FilteredOutfitsStyles().Keys(), (std::vector<std::string>{"everyday"}));
    EXPECT_EQ(Runner().FilteredHairsStyles().Keys(), (std::vector<std::string>{"simple"}));
    EXPECT_EQ(LoggedCount("GetAvailableOutfitsStyles: Need update cache for items"), 1);
    Runner().FilteredOutfitsStyles();
    EXPECT_EQ(LoggedCount("GetAvailableOutfitsStyles: Need update cache for items"), 1);

    Tap();
    EXPECT_EQ(Runner().WardrobeBackground()->name, "wardrobe/cabin");
    EXPECT_EQ(Runner().FilteredOutfitsStyles().Keys(), (std::vector<std::string>{"everyday", "festive"}));
    EXPECT_EQ(Runner().FilteredHairsStyles().Keys(), (std::vector<std::string>{"simple", "fancy"}));
    EXPECT_EQ(LoggedCount("GetAvailableOutfitsStyles: Need update cache for items"), 2);
    EXPECT_EQ(LoggedCount("GetAvailableHairsStyles: Need update cache for items"), 0);
}

TEST_F(StoryTest, CostsAndOwnershipAreAnsweredFromTheConfigurationAndThePlayer) {
    player.Outfits = {"outfit_travel"};
    Start(R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"}]})");
    EXPECT_EQ(Runner().GetOptionCost("opt_lamp"), 10);
    EXPECT_EQ(Runner().GetOptionCost("opt_unknown"), 0);
    EXPECT_EQ(Runner().GetCost("outfit_silk", CustomizeType::outfit), 20);
    EXPECT_EQ(Runner().GetCost("head_curls", CustomizeType::head), 15);
    EXPECT_EQ(Runner().GetCost("hero_tan", CustomizeType::character), 0);
    EXPECT_TRUE(Runner().ClothIsPremium("outfit_silk"));
    EXPECT_FALSE(Runner().IsPremiumSetup());
    EXPECT_TRUE(Runner().CustomizeIsAvailable(CustomizeType::outfit, "outfit_travel"));
    EXPECT_FALSE(Runner().CustomizeIsAvailable(CustomizeType::outfit, "outfit_silk"));
    EXPECT_TRUE(Runner().CustomizeIsAvailable(CustomizeType::character, "hero_tan"));
    // Without a loader a preset cannot be made; the runner answers none.
    EXPECT_EQ(Runner().GetCharacterPreset("hero_fair"), nullptr);
    EXPECT_EQ(Runner().GetCharacterPreset("nobody"), nullptr);
}

TEST_F(StoryTest, TheWardrobeLockIsKeptForTheBookAndRestoredAtTheNextStart) {
    constexpr const char* scenario = R"({"a_1_1": [
        {"task": "narrator_dialog", "text": "line_1"},
        {"task": "lock_customize"},
        {"task": "narrator_dialog", "text": "line_2"},
        {"task": "unlock_customize"},
        {"task": "narrator_dialog", "text": "line_3"}
    ]})";
    PreparedChapter chapter = Chapter(scenario);
    chapter.SaveData = chapter.Configuration.Default->Clone();
    Start(std::move(chapter));
    EXPECT_TRUE(Contains(events, "screen.LockWardrobe off"));
    Tap();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Gulls circle the mast.");
    EXPECT_TRUE(Contains(events, "screen.LockWardrobe on"));
    EXPECT_EQ(settings->GetInt("harbour_wlock"), 1);

    // The book opened again (here: the same chapter from its start) finds the wardrobe locked.
    events.clear();
    chapter = Chapter(scenario);
    chapter.SaveData = chapter.Configuration.Default->Clone();
    Start(std::move(chapter));
    EXPECT_EQ(Starting(events, "screen.LockWardrobe"), (Events{"screen.LockWardrobe on"}));
    Tap();
    Tap();
    EXPECT_EQ(settings->GetInt("harbour_wlock"), 0);
    EXPECT_EQ(Starting(events, "screen.LockWardrobe").back(), "screen.LockWardrobe off");
}

TEST_F(StoryTest, ACustomizeOpensTheWardrobeAndTheStoryGoesOnWhenItHandsOver) {
    Start(R"({"a_1_1": [
        {"task": "narrator_dialog", "text": "line_1"},
        {"task": "customize", "type": "outfit", "id": "first_outfits", "default_id": "outfit_silk"},
        {"task": "customize", "type": "character", "default_id": "hero_fair"},
        {"task": "narrator_dialog", "text": "line_2"}
    ]})");
    Tap();
    EXPECT_EQ(events.back(), "screen.customize [outfit_travel,outfit_silk] [outfit_silk] outfit");
    EXPECT_EQ(Runner().PreviousTaskType(), Core::TaskType::customize);
    // The wardrobe applies the choice, saves locally and hands over.
    Runner().LocalSave();
    Runner().RunNextTaskAuto();
    EXPECT_EQ(events.back(), "screen.customize [hero_fair,hero_tan] [hero_fair] character");
    Runner().RunNextTaskAuto();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Gulls circle the mast.");
}

TEST_F(StoryTest, SaveWithACallbackAnswersOnceTheServerDidOrAtOnceBehindASaveInFlight) {
    Start(R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"}]})");
    player.SaveAnswer.reset();
    int answered = 0;
    Runner().Save([&] { ++answered; });
    EXPECT_EQ(answered, 0);
    // Behind the save in flight the player manager would drop this one without an answer.
    Runner().Save([&] { ++answered; });
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(player.ServerSaves.size(), 1u);
    player.Release(UnlockStatus::Failure);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(Runner().ToString(), "call Save fail");
}

}  // namespace
}  // namespace Quillon::Game::Testing
