// Scene and character tasks: sounds, backgrounds and their delays, items and photos, forced and
// restored looks, the forced character, the wardrobe from the story and its lock.

#include "task_test_support.h"

#include "tasks/background_tasks.h"
#include "tasks/customize_tasks.h"
#include "tasks/task_failure.h"

#include <gmock/gmock.h>

namespace Quillon::Game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::Events;
using Testing::TaskTest;

class SceneTasksTest : public TaskTest {
protected:
    // Steps the scheduler in 0.05 s frames until `seconds` have passed; answers the moment (in
    // seconds since the call) at which the first hand-over happened, or -1.
    double StepUntilHandOver(double seconds) {
        const double start = scheduler.TimeSeconds();
        for (int frame = 0; scheduler.TimeSeconds() - start < seconds - 1e-9; ++frame) {
            StepSeconds(0.05);
            for (const std::string& e : events)
                if (e == "runner.RunNextTaskAuto") return scheduler.TimeSeconds() - start;
        }
        return -1;
    }
};

struct DelayCase {
    const char* json;
    std::vector<std::string> atOnce;  // what the task does when it runs
    double handOver;                  // seconds until it hands over; 0 at once, -1 never
    const char* logLine;
};

// What each scene task does when it runs, and when it hands over.
TEST_F(SceneTasksTest, ActionsAndDelaysOfEachTask) {
    const std::vector<DelayCase> cases = {
        {R"({"task": "play_sound", "sound": "rain"})", {"runner.PlaySound rain", "runner.RunNextTaskAuto"}, 0,
         "Auto Execute PlaySoundTask Play=rain"},
        {R"({"task": "stop_sounds"})", {"runner.StopHistorySounds"}, -1, nullptr},
        {R"({"task": "set_bg", "image": "street"})", {"dialog.SetBackground [street]", "runner.RunNextTaskAuto"}, 0,
         "Auto Execute SetBgTask play=street"},
        {R"({"task": "change_bg", "image": "market", "anim_type": "disolve"})",
         {"dialog.LockClickPanel", "dialog.ChangeBackground [market] disolve"}, 2.1, "Auto Execute ChangeBgTask play=market"},
        {R"({"task": "change_bg", "image": "market", "color": "#ffffff"})",
         {"dialog.LockClickPanel", "dialog.ChangeBackground [market] none"}, 2.1, "Auto Execute ChangeBgTask play=market"},
        {R"({"task": "play_animation", "animation": "shake"})",
         {"dialog.LockClickPanel", "dialog.HideLastDialog", "dialog.PlayBgAnimation [shake]"}, 1.0,
         "Auto Execute PlayAnimationTask play=shake"},
        {R"({"task": "force_change_character", "id": "hero_b"})",
         {"dialog.InitCharacterPresetForced", "runner.RunNextTaskAuto"}, 0, nullptr},
        {R"({"task": "lock_customize"})",
         {"dialog.LockWardrobe true", "library.LockWardrobeInBook book_one", "runner.RunNextTaskAuto"}, 0,
         "Auto Execute LockCustomizeTask"},
        {R"({"task": "unlock_customize"})",
         {"dialog.LockWardrobe false", "library.UnlockWardrobeInBook book_one", "runner.RunNextTaskAuto"}, 0,
         "Auto Execute UnlockCustomizeTask"},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.json);
        logs.clear();
        const Core::TaskPtr task = Build(c.json);
        EXPECT_EQ(Run(task), c.atOnce);
        if (c.logLine) EXPECT_THAT(InfoLines(), ElementsAre(c.logLine));
        else EXPECT_THAT(InfoLines(), IsEmpty());
        if (c.handOver > 0) {
            EXPECT_NEAR(StepUntilHandOver(c.handOver + 0.5), c.handOver, 0.051);
            EXPECT_THAT(events, ElementsAre("runner.RunNextTaskAuto"));  // once
            events.clear();
        }
        StepSeconds(5.0);
        EXPECT_THAT(TakeEvents(), IsEmpty());  // nothing more, ever
    }
}

TEST_F(SceneTasksTest, SoundsAndBackgroundsCarryTheirData) {
    Run(Build(R"({"task": "play_sound", "sound": "rain"})"));
    EXPECT_EQ(save->LastSoundId, "rain");
    Run(Build(R"({"task": "stop_sounds"})"));
    EXPECT_EQ(save->LastSoundId, "");
    Run(Build(R"({"task": "change_bg", "image": "market", "color": "#00000080"})"));
    EXPECT_EQ(dialog.LastColor, (ColorRgba{0, 0, 0, 128 / 255.0f}));
}

// In an opening part the runner plays a background change as a set_bg of the same image.
TEST_F(SceneTasksTest, BackgroundChangeAsSetBg) {
    auto change = BuildAs<ChangeBgTask>(R"({"task": "change_bg", "image": "market", "anim_type": "disolve"})");
    ASSERT_TRUE(change);
    const std::shared_ptr<SetBgTask> set = change->MakeSetBgTask();
    EXPECT_EQ(set->GetTaskType(), Core::TaskType::set_bg);
    EXPECT_EQ(set->Image, "market");
    EXPECT_THAT(Run(set), ElementsAre("dialog.SetBackground [market]", "runner.RunNextTaskAuto"));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(SceneTasksTest, ItemShowsUntilItsViewCloses) {
    const Core::TaskPtr item = Build(R"({"task": "show_item", "text": "line_item", "image": "key"})");
    EXPECT_THAT(Run(item), ElementsAre("dialog.ShowItemDialog [An old brass key.] [items/key]"));
    EXPECT_THAT(InfoLines(), ElementsAre("Auto Execute ShowItemTask play=key", "Auto Execute ShowItemTask assetPath=items/key"));
    ASSERT_TRUE(dialog.ItemAction);
    dialog.ItemAction();
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.RunNextTaskAuto"));
    EXPECT_EQ(InfoLines().back(), "Task ShowItemTask complete");

    // An id without a path shows nothing and leaves the story to the next tap.
    for (const char* json : {R"({"task": "show_item", "text": "line_item", "image": "blank"})",
                             R"({"task": "show_item", "text": "line_item", "image": "unknown"})"}) {
        SCOPED_TRACE(json);
        logs.clear();
        EXPECT_THAT(Run(Build(json)), IsEmpty());
        EXPECT_EQ(InfoLines().back(), "Auto Execute ShowItemTask assetPath=");
    }
}

TEST_F(SceneTasksTest, PhotoShowsUntilItsViewCloses) {
    EXPECT_THAT(Run(Build(R"({"task": "show_photo", "image": "photo_rooftop"})")),
                ElementsAre("dialog.ShowPhotoDialog [photo_rooftop]"));
    EXPECT_THAT(InfoLines(), IsEmpty());
    ASSERT_TRUE(dialog.PhotoAction);
    dialog.PhotoAction();
    EXPECT_THAT(TakeEvents(), ElementsAre("currency.CrystalCurrencyShow false", "runner.RunNextTaskAuto"));
    EXPECT_THAT(InfoLines(), ElementsAre("Task ShowPhotoTask complete"));
}

// Forced looks change at once after a narrator line and 0.2 s after a character's line, which
// is hidden first; only owned outfits and heads take effect; the return goes to the look worn
// before, or to the configuration's default when that one is no longer owned.
TEST_F(SceneTasksTest, ForcedAndRestoredLooks) {
    const Core::TaskPtr forceOutfit = Build(R"({"task": "force_change_outfit", "id": "coat"})");
    const Core::TaskPtr unforceOutfit = Build(R"({"task": "unforce_change_outfit"})");
    save->LastHeroClothId = "jeans";

    // After a narrator line: at once.
    dialog.lastIsHeroText = false;
    EXPECT_THAT(Run(forceOutfit), ElementsAre("dialog.ApplyHeroState", "runner.RunNextTaskAuto"));
    EXPECT_EQ(save->LastHeroClothId, "coat");
    EXPECT_EQ(save->HeroOutfitIdBeforeForce, "jeans");

    // Back again, after the hero's own line: the line goes first, the look 0.2 s later.
    dialog.lastIsHeroText = true;
    EXPECT_THAT(Run(unforceOutfit), ElementsAre("dialog.HideLastDialog"));
    EXPECT_EQ(save->LastHeroClothId, "coat");
    StepSeconds(0.15);
    EXPECT_THAT(TakeEvents(), IsEmpty());
    StepSeconds(0.05);
    EXPECT_THAT(TakeEvents(), ElementsAre("dialog.ApplyHeroState", "runner.RunNextTaskAuto"));
    EXPECT_EQ(save->LastHeroClothId, "jeans");

    // An outfit the player does not own leaves the hero as they were; the hero is still re-dressed.
    EXPECT_THAT(Run(Build(R"({"task": "force_change_outfit", "id": "gown"})")),
                ElementsAre("dialog.ApplyHeroState", "runner.RunNextTaskAuto"));
    EXPECT_EQ(save->LastHeroClothId, "jeans");
    EXPECT_EQ(save->HeroOutfitIdBeforeForce, "jeans");

    // The outfit remembered is no longer owned: the return goes to the default outfit.
    Run(forceOutfit);
    EXPECT_EQ(save->LastHeroClothId, "coat");
    save->HeroOutfitIdBeforeForce = "gown";
    Run(unforceOutfit);
    EXPECT_EQ(save->LastHeroClothId, "jeans");  // Default.LastHeroClothId

    // Heads follow the same rules.
    player.Heads = {"short", "curls"};
    save->LastHeroHeadId = "short";
    Run(Build(R"({"task": "force_change_head", "id": "curls"})"));
    EXPECT_EQ(save->LastHeroHeadId, "curls");
    EXPECT_EQ(save->HeroHeadIdBeforeForce, "short");
    Run(Build(R"({"task": "force_change_head", "id": "bun"})"));  // not owned
    EXPECT_EQ(save->LastHeroHeadId, "curls");
    EXPECT_EQ(save->HeroHeadIdBeforeForce, "curls");
    Run(Build(R"({"task": "unforce_change_head"})"));
    EXPECT_EQ(save->LastHeroHeadId, "curls");
}

TEST_F(SceneTasksTest, ForcedCharacterIsTakenOwnedOrNot) {
    Run(Build(R"({"task": "force_change_character", "id": "hero_c"})"));
    EXPECT_EQ(save->LastHeroId, "hero_c");
}

struct CustomizeCase {
    const char* json;
    const char* shown;
};

TEST_F(SceneTasksTest, CustomizeOpensTheWardrobeOnItsList) {
    const CustomizeCase cases[] = {
        {R"({"task": "customize", "type": "outfit", "id": "first_outfits", "default_id": "jeans"})",
         "dialog.ShowCustomize [jeans,dress_red] [jeans] outfit"},
        {R"({"task": "customize", "type": "head", "id": "first_heads", "default_id": "bun"})",
         "dialog.ShowCustomize [short,bun] [bun] head"},
        {R"({"task": "customize", "type": "outfit", "id": "empty_set"})", "dialog.ShowCustomize [] [] outfit"},
        {R"({"task": "customize", "type": "character", "id": "ignored", "default_id": "hero_b"})",
         "dialog.ShowCustomize [hero_a,hero_b,hero_c] [hero_b] character"},  // all characters, file order
        {R"({"task": "customize", "type": "none"})", "dialog.ShowCustomize [] [] none"},
    };
    for (const CustomizeCase& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_THAT(Run(Build(c.json)), ElementsAre(c.shown));  // waits for the wardrobe
    }
    // A set the configuration lacks: the task fails, nothing opens.
    for (const char* json : {R"({"task": "customize", "type": "outfit", "id": "first_heads"})",
                             R"({"task": "customize", "type": "head", "id": "nothing"})"}) {
        SCOPED_TRACE(json);
        const Core::TaskPtr task = Build(json);
        events.clear();
        EXPECT_THROW(task->Execute(), TaskFailure);
        EXPECT_THAT(events, IsEmpty());
    }
}

// A delayed hand-over holds the context, not the task: it still goes on after the scenario is
// dropped, and a runner that is gone by then is logged rather than crashing the frame.
TEST_F(SceneTasksTest, DelayedHandOverOutlivesItsTask) {
    Core::TaskPtr bg = Build(R"({"task": "change_bg", "image": "street"})");
    Run(bg);
    bg.reset();
    StepSeconds(2.1);
    EXPECT_THAT(TakeEvents(), ElementsAre("runner.RunNextTaskAuto"));

    Run(Build(R"({"task": "play_animation", "animation": "shake"})"));
    context->SetBookRunner(nullptr);
    logs.clear();
    EXPECT_NO_THROW(StepSeconds(1.0));
    EXPECT_THAT(TakeEvents(), IsEmpty());
    ASSERT_FALSE(Lines(Core::LogLevel::Error).empty());
}

// Without a reading screen bound the task fails before doing anything.
TEST_F(SceneTasksTest, UnboundReadingScreenFailsTheTask) {
    context->SetDialogSystem(nullptr);
    for (const char* json : {R"({"task": "set_bg", "image": "street"})", R"({"task": "change_bg", "image": "street"})",
                             R"({"task": "force_change_outfit", "id": "coat"})"}) {
        SCOPED_TRACE(json);
        const Core::TaskPtr task = Build(json);
        events.clear();
        EXPECT_THROW(task->Execute(), TaskFailure);
        EXPECT_THAT(events, IsEmpty());
    }
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

}  // namespace
}  // namespace Quillon::Game
