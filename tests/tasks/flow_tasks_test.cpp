// Flow tasks (jumps, completion, saves, rewards, passes, the premium branch), and a part of the
// fixture scenario played through the fake runner the way the book runner plays it.

#include "task_test_support.h"

#include "tasks/branch_tasks.h"

#include <gmock/gmock.h>

namespace Quillon::Game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::Events;
using Testing::TaskTest;

class FlowTasksTest : public TaskTest {};

struct FlowCase {
    const char* json;
    std::vector<std::string> events;
    std::vector<std::string> logLines;
};

TEST_F(FlowTasksTest, WhatEachFlowTaskDoes) {
    const std::vector<FlowCase> cases = {
        {R"({"task": "goto_part", "goto": "market_1_3"})", {"runner.ChangeCurrentPart market_1_3"},
         {"Auto Execute GoToPartTask goto=market_1_3"}},
        {R"({"task": "continue_part"})", {"runner.RunNextTaskAuto"}, {"Auto Execute ContinuePartTask"}},
        {R"({"task": "complete_chapter"})", {"runner.CompleteChapter"}, {"Execute CompleteChapterTask"}},
        // The save goes out and the story goes on without waiting for the server.
        {R"({"task": "save"})", {"runner.Save", "runner.RunNextTaskAuto"}, {"Auto Execute SaveTask"}},
        // The runner hands over once the reward is granted.
        {R"({"task": "reward_player", "reward_id": "gift_big"})", {"runner.RewardPlayer gift_big"},
         {"Auto Execute RewardPlayerTask RewardId=gift_big"}},
        {R"({"task": "empty_task"})", {"runner.RunNextTaskAuto"}, {"Task EmptyTask complete"}},
        {R"({"task": "interrupt"})", {"runner.RunNextTaskAuto"}, {}},
        {R"({"task": "check_idfa", "branch_true": {"task": "rate_app"}, "branch_false": {"task": "rate_app"}})",
         {"runner.RunNextTaskAuto"}, {}},
        {R"({"task": "ask_idfa", "branch_true": {"task": "rate_app"}, "branch_false": {"task": "rate_app"}})",
         {"runner.RunNextTaskAuto"}, {}},
        {R"({"task": "rate_app"})", {"rateApp.Open", "runner.RunNextTaskAuto"}, {}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.json);
        const Core::TaskPtr task = Build(c.json);
        logs.clear();
        EXPECT_EQ(Run(task), c.events);
        EXPECT_EQ(InfoLines(), c.logLines);
        EXPECT_EQ(scheduler.PendingCount(), 0u);
    }
}

TEST_F(FlowTasksTest, RewardThatFailsUnlocksTapsAndGoesOn) {
    runner.RewardThrows = true;
    EXPECT_THAT(Run(Build(R"({"task": "reward_player", "reward_id": "gift_small"})")),
                ElementsAre("runner.RewardPlayer gift_small", "dialog.UnlockClickPanel", "runner.RunNextTaskAuto"));
    const auto errors = Lines(Core::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Reward error\nthe reward flow is not available");
}

// The branch takes the check's place; the check itself does not hand over.
TEST_F(FlowTasksTest, PremiumCheckBranchesOnTheOutfitsCost) {
    const Core::TaskPtr check = Build(R"({"task": "auto_check_premium",
        "branch_true": {"task": "narrator_dialog", "text": "after_paid"},
        "branch_false": {"task": "narrator_dialog", "text": "after_free"}})");
    save->LastHeroClothId = "dress_red";  // costs 15
    EXPECT_THAT(Run(check), ElementsAre("dialog.ShowDialogText Narrator none [Narrator] [The garden is quiet.]"));
    EXPECT_EQ(InfoLines().front(), "Auto Execute AutoCheckPremiumTask BranchTrue");
    logs.clear();
    for (const char* outfit : {"jeans", "unpriced"}) {
        save->LastHeroClothId = outfit;
        EXPECT_THAT(Run(check), ElementsAre("dialog.ShowDialogText Narrator none [Narrator] [The market is loud.]"));
        EXPECT_EQ(InfoLines().front(), "Auto Execute AutoCheckPremiumTask BranchFalse");
        logs.clear();
    }
}

// The fixture's walk part played through the runner: tasks that complete at once chain into
// each other (nested), lines and choices wait for the player, the background change and the
// forced outfit wait on the clock, an empty task between lines is invisible, and the paid
// choice's line comes only after the crystals are taken.
TEST_F(FlowTasksTest, WalkPartPlaysThrough) {
    Core::ChapterScenario scenario = LoadScenario("scenario_walk.json");
    player.CrystalsBalance = 12;
    player.Options.clear();

    runner.Play(scenario, "walk_1_3");
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.RunNextTaskAuto", "dialog.SetBackground [street]", "runner.RunNextTaskAuto",
                                          "runner.PlaySound rain", "runner.RunNextTaskAuto",
                                          "dialog.ShowDialogText Narrator none [Narrator] [The rain has stopped.]"));
    EXPECT_EQ(runner.Step, 3u);  // stopped at the narrator line, third task started

    runner.RunNextTaskAuto();  // the player's tap
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.RunNextTaskAuto", "runner.RunNextTaskAuto", "runner.Save",
                                          "runner.RunNextTaskAuto",
                                          "dialog.ShowDialogText Hero neutral [Alex] [Hello, Alex. Yes, you, Alex!]"));

    runner.RunNextTaskAuto();  // tap: the background changes, the story waits 2.1 s
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.RunNextTaskAuto", "dialog.LockClickPanel", "dialog.ChangeBackground [market] none"));
    StepSeconds(2.0);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    StepSeconds(0.1);
    // The hero's line was the last element: the forced outfit hides it and waits 0.2 s.
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.RunNextTaskAuto", "dialog.HideLastDialog"));
    StepSeconds(0.2);
    EXPECT_THAT(TakeEvents(), ElementsAre("dialog.ApplyHeroState", "runner.RunNextTaskAuto",
                                          "dialog.ShowDialogText Hero neutral [Alex] [Where to, Alex?] options=2"));
    EXPECT_EQ(save->LastHeroClothId, "coat");

    ASSERT_NE(dialog.LastOptions, nullptr);
    (*dialog.LastOptions)[0]->Action();  // the paid option, 10 crystals
    EXPECT_THAT(TakeEvents(), ElementsAre("player.UnlockOption opt_paid", "currency.UpdateGemsTask -10 BuyOption"));
    currency.FinishGems();
    EXPECT_THAT(TakeEvents(), ElementsAre("player.MakeChose book_one opt_paid",
                                          "dialog.ShowDialogText Hero happy [Alex] [The garden is quiet.]"));

    runner.RunNextTaskAuto();  // tap: the check sees the option taken
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.RunNextTaskAuto",
                                          "dialog.ShowDialogText Narrator none [Narrator] [The garden is quiet.]"));
    runner.RunNextTaskAuto();
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.RunNextTaskAuto", "runner.CompleteChapter"));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
    EXPECT_THAT(Lines(Core::LogLevel::Error), IsEmpty());
}

}  // namespace
}  // namespace Quillon::Game
