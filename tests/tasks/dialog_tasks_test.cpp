// Dialog lines, choices and their options (owned, free, priced, unaffordable, refused), the
// silent branch on options taken earlier, and naming the hero.

#include "task_test_support.h"

#include "tasks/dialog_chose_task.h"
#include "tasks/dialog_tasks.h"
#include "tasks/input_hero_name_task.h"
#include "tasks/options_check_task.h"
#include "tasks/task_failure.h"

#include <gmock/gmock.h>

namespace Quillon::Game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::Events;
using Testing::TaskTest;

class DialogTasksTest : public TaskTest {};

struct LineCase {
    const char* json;
    const char* shown;
    const char* logLine;
};

// Each line hands its speaker, emotion, name and text to the reading screen, logs its line and
// waits: nothing hands over.
TEST_F(DialogTasksTest, LinesShowAndWait) {
    // The hero's label is the runner's current name, while another hero is labelled with the raw
    // hero_id, here mira. A tutorial line with an unknown key shows an empty text; the other kinds
    // of line fail instead, as AbsentTextFailsTheLine checks.
    const LineCase cases[] = {
        {R"({"task": "hero_dialog", "text": "line_hello", "emotion": "happy"})",
         "dialog.ShowDialogText Hero happy [Alex] [Hello, Alex. Yes, you, Alex!]", "Execute HeroDialogTask"},
        {R"({"task": "narrator_dialog", "text": "line_hello"})",
         "dialog.ShowDialogText Narrator none [Narrator] [Hello, Alex. Yes, you, Alex!]", "Execute NarratorDialogTask"},
        {R"({"task": "tutorial_dialog", "text": "line_tutorial"})",
         "dialog.ShowDialogText Tutorial none [Guide] [Tap to go on, Alex.]", "Execute TutorialDialogTask"},
        {R"({"task": "tutorial_dialog", "text": "no_such_key"})", "dialog.ShowDialogText Tutorial none [Guide] []",
         "Execute TutorialDialogTask"},
        {R"({"task": "other_hero_dialog", "text": "line_hello", "hero_id": "mira", "emotion": "angry"})",
         "dialog.ShowDialogText OtherHero angry [mira] [Hello, Alex. Yes, you, Alex!]", "Execute OtherHeroDialog"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.json);
        // Cleared before the build, so an info line written while building would fail the case
        // too.
        logs.clear();
        EXPECT_THAT(Run(Build(c.json)), ElementsAre(c.shown));
        EXPECT_THAT(InfoLines(), ElementsAre(c.logLine));
        // Nothing may be left on the scheduler: a line waits for the player, not for the clock.
        EXPECT_EQ(scheduler.PendingCount(), 0u);
    }
}

// A line keeps the name it showed the first time it ran in this chapter start.
TEST_F(DialogTasksTest, PlaceholderIsReplacedOnceAndKept) {
    auto line = BuildAs<HeroDialogTask>(R"({"task": "hero_dialog", "text": "line_hello", "emotion": "neutral"})");
    Run(line);
    // The name is written into the task's own Text, so the placeholder is gone and a later run has
    // nothing left to replace.
    EXPECT_EQ(line->Text, "Hello, Alex. Yes, you, Alex!");
    runner.HeroName = "Sam";
    // The label in the first brackets is read anew at each run and becomes Sam; the text keeps
    // Alex from the first run.
    EXPECT_THAT(Run(line), ElementsAre("dialog.ShowDialogText Hero neutral [Sam] [Hello, Alex. Yes, you, Alex!]"));

    // Two placeholders stand side by side and one is in lower case: the match is case-sensitive,
    // and the search must go on right behind each inserted name. Searching the inserted name again
    // would find PLAYER_NAME inside PLAYER_NAME! without end.
    std::string text = "PLAYER_NAME and player_name and PLAYER_NAMEPLAYER_NAME";
    ReplacePlayerName(text, "PLAYER_NAME!");  // a name holding the placeholder is not replaced again
    EXPECT_EQ(text, "PLAYER_NAME! and player_name and PLAYER_NAME!PLAYER_NAME!");
}

// An absent text makes a line fail when it runs (the runner reports it), before anything shows.
TEST_F(DialogTasksTest, AbsentTextFailsTheLine) {
    for (const char* json : {R"({"task": "hero_dialog", "text": "missing", "emotion": "sad"})",
                             R"({"task": "narrator_dialog", "text": "missing"})",
                             R"({"task": "other_hero_dialog", "text": "missing", "hero_id": "mira", "emotion": "sad"})",
                             R"({"task": "hero_dialog_chose", "text": "missing", "emotion": "sad", "chose": []})"}) {
        SCOPED_TRACE(json);
        events.clear();
        const Core::TaskPtr task = Build(json);
        // The failure must leave Execute as an exception, and the empty event list shows that the
        // text is looked up before the screen is called.
        EXPECT_THROW(task->Execute(), TaskFailure);
        EXPECT_THAT(events, IsEmpty());
    }
}

TEST_F(DialogTasksTest, ChoiceShowsItsOptionsAndWaits) {
    auto choice = BuildAs<HeroDialogChoseTask>(R"({"task": "hero_dialog_chose", "text": "choice_q", "emotion": "flirty",
        "chose": [{"chose_id": "opt_paid", "execute": {"task": "save"}}, {"chose_id": "opt_free", "execute": {"task": "save"}}]})");
    EXPECT_THAT(Run(choice), ElementsAre("dialog.ShowDialogText Hero flirty [Alex] [Where to, Alex?] options=2"));
    // The screen receives the address of the choice's own list, not a copy, so the choice must
    // stay alive as long as the screen uses the options.
    EXPECT_EQ(dialog.LastOptions, &choice->Options);
    // Besides its name, a choice logs its question with the hero's name already filled in, behind
    // three tabs.
    EXPECT_THAT(InfoLines(), ElementsAre("Execute HeroDialogChoseTask", "\t\t\tWhere to, Alex?"));
    // Option labels are the view's to substitute.
    EXPECT_EQ(choice->Options[0]->Text, "The roof garden");
}

// One option of a choice whose own task is a narrator line, taken in each ownership and price case.
class OptionTest : public DialogTasksTest {
protected:
    // Builds a choice with a single option. The id is pasted into the JSON as it is, so it must
    // not hold quotes or backslashes.
    std::shared_ptr<ChoseOption> Option(const std::string& id) {
        auto choice = BuildAs<HeroDialogChoseTask>(R"({"task": "hero_dialog_chose", "text": "choice_q", "emotion": "sad",
            "chose": [{"chose_id": ")" + id + R"(", "execute": {"task": "narrator_dialog", "text": "after_free"}}]})");
        // Holds the whole choice while the test uses the option, because an Action does nothing
        // once its scenario is gone. The next call replaces it and lets the earlier choice go.
        keep = choice;
        return choice->Options.at(0);
    }
    // Presses the option's button and returns only what happens during the press; anything set off
    // later needs its own TakeEvents.
    Events Tap(const std::shared_ptr<ChoseOption>& option) {
        events.clear();
        option->Action();
        return TakeEvents();
    }
    std::shared_ptr<HeroDialogChoseTask> keep;
};

constexpr const char* kTaken = "dialog.ShowDialogText Narrator none [Narrator] [The market is loud.]";

// One tap: the state before it, the reply to the unlock request, the exact calls expected and
// whether the option ends up in UsedOptions.
struct OptionCase {
    const char* name;
    const char* id;
    bool owned;
    int crystals;
    // An empty value leaves the request unanswered until the test calls PendingHandler; each case
    // in the table below answers at once.
    std::optional<UnlockStatus> answer;
    std::vector<std::string> expected;
    bool recorded;
};

TEST_F(OptionTest, TakingAnOption) {
    // opt_paid costs 10. A balance of 12 sends the request and starts the -10 animation; 5 opens
    // the popup without a request; exactly 10 is enough to ask, so the server's answer decides.
    // The affordable case is not recorded, because its animation never ends here.
    const std::vector<OptionCase> cases = {
        {"owned: no request, no crystals", "opt_paid", true, 0, UnlockStatus::Success,
         {"player.MakeChose book_one opt_paid", kTaken}, true},
        {"free and not owned: sold once, no animation", "opt_free", false, 0, UnlockStatus::Success,
         {"player.UnlockOption opt_free", "player.MakeChose book_one opt_free", kTaken}, true},
        {"absent from the price table costs 0", "opt_unpriced", false, 0, UnlockStatus::Success,
         {"player.UnlockOption opt_unpriced", "player.MakeChose book_one opt_unpriced", kTaken}, true},
        {"priced and affordable: animation first", "opt_paid", false, 12, UnlockStatus::Success,
         {"player.UnlockOption opt_paid", "currency.UpdateGemsTask -10 BuyOption"}, false},
        {"priced and unaffordable: popup, no request", "opt_paid", false, 5, UnlockStatus::Success,
         {"currency.PopupNotEnoughGems true"}, false},
        {"the server finds too few crystals", "opt_paid", false, 10, UnlockStatus::NotEnoughCurrency,
         {"player.UnlockOption opt_paid", "currency.PopupNotEnoughGems true"}, false},
        {"the server refuses: nothing", "opt_paid", false, 10, UnlockStatus::Failure, {"player.UnlockOption opt_paid"}, false},
        {"the player manager finds it owned", "opt_cheap", false, 3, UnlockStatus::Already,
         {"player.UnlockOption opt_cheap", "player.MakeChose book_one opt_cheap", kTaken}, true},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The save is shared by all cases, and an option left over from an earlier one would make
        // the recorded check pass wrongly.
        save->UsedOptions->clear();
        player.Options.clear();
        if (c.owned) player.Options.insert(c.id);
        player.CrystalsBalance = c.crystals;
        player.Answer = c.answer;
        EXPECT_EQ(Tap(Option(c.id)), c.expected);
        EXPECT_EQ(!save->UsedOptions->empty(), c.recorded);
        // The affordable case leaves its animation unfinished, so what waits on it is dropped
        // instead of reaching the next case.
        currency.AfterGems = nullptr;
    }
}

// A priced option's own task runs only when the balance animation has ended; a server answer that
// arrives later is handled when it arrives.
TEST_F(OptionTest, PricedOptionRunsItsTaskAfterTheAnimation) {
    player.CrystalsBalance = 20;
    // With no answer set, the request stays open and its handler is kept for the test to call.
    player.Answer.reset();
    auto option = Option("opt_paid");
    EXPECT_THAT(Tap(option), ElementsAre("player.UnlockOption opt_paid"));
    ASSERT_TRUE(player.PendingHandler);
    player.PendingHandler(UnlockStatus::Success);
    EXPECT_THAT(TakeEvents(), ElementsAre("currency.UpdateGemsTask -10 BuyOption"));
    // The sale has succeeded, yet the option is not recorded until the animation ends.
    EXPECT_THAT(*save->UsedOptions, IsEmpty());
    currency.FinishGems();
    EXPECT_THAT(TakeEvents(), ElementsAre("player.MakeChose book_one opt_paid", kTaken));
    EXPECT_THAT(*save->UsedOptions, ElementsAre("opt_paid"));
}

// A refused sale leaves the choice; tapping again asks again.
TEST_F(OptionTest, RefusedOptionCanBeTappedAgain) {
    player.CrystalsBalance = 10;
    player.Answer = UnlockStatus::Failure;
    auto option = Option("opt_paid");
    Tap(option);
    player.Answer = UnlockStatus::Success;
    // Set again so that the second tap can pay, whatever the first one did to the balance.
    player.CrystalsBalance = 10;
    EXPECT_THAT(Tap(option), ElementsAre("player.UnlockOption opt_paid", "currency.UpdateGemsTask -10 BuyOption"));
}

TEST_F(OptionTest, SameOptionTwiceIsRecordedOnce) {
    // Owned from the start, so neither tap sends an unlock request.
    player.Options = {"opt_free"};
    auto option = Option("opt_free");
    Tap(option);
    Tap(option);
    EXPECT_THAT(*save->UsedOptions, ElementsAre("opt_free"));
    // The message begins with [ERROR] but is logged at warning level, so it must be looked for
    // there.
    EXPECT_THAT(Lines(Core::LogLevel::Warning), ElementsAre("[ERROR] MakeChose book_one opt_free already used"));
}

// An option's task runs outside any run of the runner; when it fails, it is reported and the
// story goes on with the next task instead of stopping before a choice whose buttons are gone.
TEST_F(OptionTest, FailingOptionTaskGoesOn) {
    auto choice = BuildAs<HeroDialogChoseTask>(R"({"task": "hero_dialog_chose", "text": "choice_q", "emotion": "sad",
        "chose": [{"chose_id": "opt_free", "execute": {"task": "narrator_dialog", "text": "missing"}}]})");
    player.Options = {"opt_free"};
    // The option is recorded before its task runs, so it counts as taken even though the task then
    // fails.
    EXPECT_THAT(Tap(choice->Options[0]), ElementsAre("player.MakeChose book_one opt_free", "runner.RunNextTaskAuto"));
    ASSERT_FALSE(Lines(Core::LogLevel::Error).empty());
    // rfind with position 0 tests only the start of the message; the reason that follows may vary.
    EXPECT_EQ(Lines(Core::LogLevel::Error).back().rfind("ChoseOption opt_free: its task failed", 0), 0u);

    // An Action kept after its scenario is gone does nothing.
    std::function<void()> action = choice->Options[0]->Action;
    // The copied Action must not own the choice: if it did, this reset would free nothing and the
    // call below would record events.
    choice.reset();
    events.clear();
    action();
    EXPECT_THAT(events, IsEmpty());
}

struct CheckCase {
    const char* name;
    std::vector<std::string> used;
    const char* shown;
    const char* logLine;
};

TEST_F(DialogTasksTest, OptionsCheckTakesTheFirstBranchThatPasses) {
    auto check = BuildAs<OptionsCheckTask>(R"({"task": "options_check",
        "default_task": {"task": "narrator_dialog", "text": "line_plain"},
        "brunches": [
          {"required": ["a"], "execute": {"task": "narrator_dialog", "text": "after_paid"}},
          {"required": ["a", "b"], "execute": {"task": "narrator_dialog", "text": "after_free"}},
          {"required": ["c"], "execute": {"task": "narrator_dialog", "text": "line_hello"}}]})");
    // A branch passes only when all its required options are taken: b alone does not satisfy a and
    // b, so the default runs. With both taken, the first two branches pass and the earlier one
    // wins, in whatever order the save lists them.
    const std::vector<CheckCase> cases = {
        {"a and b taken: the first branch", {"b", "a"}, "[The garden is quiet.]", "Auto Execute OptionsCheckTask brunch_id targetBrunchIndex"},
        {"only c taken", {"c"}, "[Hello, Alex. Yes, you, Alex!]", "Auto Execute OptionsCheckTask brunch_id targetBrunchIndex"},
        {"nothing required is taken: the default", {"b"}, "[The rain has stopped.]", "Auto Execute OptionsCheckTask DefaultTask"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        *save->UsedOptions = c.used;
        logs.clear();
        EXPECT_THAT(Run(check), ElementsAre(std::string("dialog.ShowDialogText Narrator none [Narrator] ") + c.shown));
        // Only the first line is compared, because the branch's narrator line logs after it. The
        // words brunch_id and targetBrunchIndex are literal text in the log.
        EXPECT_EQ(InfoLines().front(), c.logLine);
    }

    // The second branch would pass as well, but its save would record runner.Save first, so the
    // single hand-over proves which branch ran.
    auto always = BuildAs<OptionsCheckTask>(R"({"task": "options_check", "default_task": {"task": "save"},
        "brunches": [{"execute": {"task": "interrupt"}}, {"required": ["a"], "execute": {"task": "save"}}]})");
    *save->UsedOptions = {"a"};
    EXPECT_THAT(Run(always), ElementsAre("runner.RunNextTaskAuto"));  // the interrupt: nothing required passes
}

TEST_F(DialogTasksTest, NamingTheHero) {
    auto prompt = BuildAs<InputHeroNameTask>(R"({"task": "input_your_hero_name", "text": "prompt_name"})");
    EXPECT_THAT(Run(prompt), ElementsAre("dialog.ShowNarratorInputDialog [Robin] [What is your name?]"));
    EXPECT_THAT(InfoLines(), ElementsAre("Execute InputHeroNameTask"));
    ASSERT_TRUE(dialog.InputAction);

    // The entry is read when the action runs, not when the prompt opens.
    dialog.InputText = "";
    dialog.InputAction();
    // The task passes the empty entry on unchanged; the default name is filled in on the runner's
    // side.
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.SetHeroName []", "runner.RunNextTaskAuto"));
    EXPECT_EQ(runner.HeroName, "Robin");  // an empty entry names the hero with the default name
    EXPECT_EQ(InfoLines().back(), "Task InputHeroNameTask complete");

    // The same prompt can run again, and a later entry replaces the earlier name.
    Run(prompt);
    dialog.InputText = "Juno";
    dialog.InputAction();
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.SetHeroName [Juno]", "runner.RunNextTaskAuto"));
    EXPECT_EQ(runner.HeroName, "Juno");

    // A line that holds the placeholder twice, spoken after the naming, shows the name in both places.
    EXPECT_THAT(Run(Build(R"({"task": "hero_dialog", "text": "line_hello", "emotion": "happy"})")),
                ElementsAre("dialog.ShowDialogText Hero happy [Juno] [Hello, Juno. Yes, you, Juno!]"));
}

}  // namespace
}  // namespace Quillon::Game
