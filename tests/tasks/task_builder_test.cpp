// The task builder: every kind with the data its keys fill, texts looked up at build time,
// nested tasks, the empty-task fallback with its logged JSON, background-change defaults, and
// the text checker's builder.

#include "task_test_support.h"

#include "tasks/background_tasks.h"
#include "tasks/branch_tasks.h"
#include "tasks/customize_tasks.h"
#include "tasks/dialog_chose_task.h"
#include "tasks/dialog_tasks.h"
#include "tasks/flow_tasks.h"
#include "tasks/input_hero_name_task.h"
#include "tasks/item_tasks.h"
#include "tasks/look_tasks.h"
#include "tasks/options_check_task.h"
#include "tasks/sound_tasks.h"
#include "tasks/task_failure.h"

#include <gmock/gmock.h>

#include <functional>

namespace Quillon::Game {
namespace {

using Core::TaskPtr;
using Core::TaskType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Testing::TaskTest;

// Adds an error-only view of the captured log and typed access to built tasks. The builder, the
// context and the log capture itself come from TaskTest, so each test starts with an empty log and
// its own builder.
class TaskBuilderTest : public TaskTest {
protected:
    // Returns copies of the error texts logged since the last `logs.clear()`. A result kept in a
    // variable does not grow with later builds, so call it again after building another task.
    std::vector<std::string> Errors() const { return Lines(Core::LogLevel::Error); }

    // Gives a reference into the object that `task` owns, so the task, or the parent holding it,
    // must outlive the reference. It throws where a gtest ASSERT might be expected, because ASSERT
    // macros work only in functions returning void.
    template <class T>
    static const T& As(const TaskPtr& task) {
        // A null task also ends in the throw below, since dynamic_cast of a null pointer gives
        // null. A class derived from T would pass, which is why the kind number is compared
        // separately where it matters.
        const T* typed = dynamic_cast<const T*>(task.get());
        if (typed == nullptr) throw std::runtime_error("the task is not of the expected class");
        return *typed;
    }
    static bool IsEmptyTask(const TaskPtr& task) {
        // Both the class and the kind must match: the class alone would accept an object reporting
        // another kind, and the kind alone would accept another class reporting `empty_task`. The
        // null test comes first, so a builder returning nothing counts as a failure and is not
        // dereferenced.
        return task != nullptr && dynamic_cast<const EmptyTask*>(task.get()) != nullptr &&
               task->GetTaskType() == TaskType::empty_task;
    }
};

struct KindCase {
    TaskType type;
    const char* json;
    std::function<void(const TaskPtr&)> check;
};

// Each of the 33 kinds, in the order of their numbers, built from the fixture's part that holds one
// of each: the class and kind, and every property the kind's keys fill.
TEST_F(TaskBuilderTest, EveryKindCarriesItsData) {
    // The scenario goes through StoryBuilder, so the tasks here are built as part of a whole
    // chapter and not by direct `MakeTask` calls. It stays in scope for the whole test because
    // `tasks` refers into it.
    Core::ChapterScenario scenario = LoadScenario();
    const auto& tasks = scenario.Parts.At("every_kind_1_1").Tasks;
    // A kind added to the enum without an example in the data stops the test here, before anything
    // is indexed by kind number.
    ASSERT_EQ(tasks.size(), static_cast<std::size_t>(Core::kTaskTypeCount));

    // The table is positional: entry i examines the task of kind number i. A new kind needs its
    // entry at the matching place, or each check after it would look at the wrong task. The
    // lambdas return void, so an ASSERT inside one leaves only that lambda and the remaining kinds
    // are still checked.
    const std::vector<std::function<void(const TaskPtr&)>> checks = {
        [](const TaskPtr& t) { EXPECT_EQ(As<InputHeroNameTask>(t).Text, "What is your name?"); },
        [](const TaskPtr& t) { As<SaveTask>(t); },
        [](const TaskPtr& t) {
            EXPECT_EQ(As<HeroDialogTask>(t).Text, "Hello, PLAYER_NAME. Yes, you, PLAYER_NAME!");  // substituted only when run
            EXPECT_EQ(As<HeroDialogTask>(t).Emotion, EmotionType::happy);
        },
        [](const TaskPtr& t) { EXPECT_EQ(As<NarratorDialogTask>(t).Text, "The rain has stopped."); },
        [](const TaskPtr& t) { EXPECT_EQ(As<TutorialDialogTask>(t).Text, "Tap to go on, PLAYER_NAME."); },
        [](const TaskPtr& t) {
            const auto& line = As<OtherHeroDialog>(t);
            EXPECT_EQ(line.Text, "The rain has stopped.");
            EXPECT_EQ(line.HeroId, "mira");
            EXPECT_EQ(line.Emotion, EmotionType::suspicious);
        },
        [](const TaskPtr& t) { EXPECT_EQ(As<PlaySoundTask>(t).SoundId, "rain"); },
        [](const TaskPtr& t) { As<StopSoundsTask>(t); },
        [](const TaskPtr& t) {
            const auto& choice = As<HeroDialogChoseTask>(t);
            EXPECT_EQ(choice.Text, "Where to, PLAYER_NAME?");
            EXPECT_EQ(choice.Emotion, EmotionType::flirty);
            ASSERT_EQ(choice.Options.size(), 2u);
            EXPECT_EQ(choice.Options[0]->ChoseId, "opt_paid");
            EXPECT_EQ(choice.Options[0]->Text, "The roof garden");
            // The option's inner task is a fully built task with its text already looked up, not
            // raw JSON kept for later.
            EXPECT_EQ(As<HeroDialogTask>(choice.Options[0]->InnerTask).Text, "The garden is quiet.");
            // Tests only that an action is set. Calling it would start the choice, which is
            // outside what building promises.
            EXPECT_TRUE(static_cast<bool>(choice.Options[0]->Action));
            EXPECT_EQ(choice.Options[1]->ChoseId, "opt_free");
            EXPECT_EQ(As<GoToPartTask>(choice.Options[1]->InnerTask).Goto, "market_1_3");
        },
        [](const TaskPtr& t) { EXPECT_EQ(As<PlayAnimationTask>(t).Animation, "shake"); },
        [](const TaskPtr& t) { EXPECT_EQ(As<SetBgTask>(t).Image, "street"); },
        [](const TaskPtr& t) {
            const auto& bg = As<ChangeBgTask>(t);
            EXPECT_EQ(bg.Image, "market");
            EXPECT_EQ(bg.AnimType, BgAnimType::disolve);
            // Dividing by 255.0f keeps the alpha fractional, about 0.502; with two integers 128 /
            // 255 would be 0 and the expected colour would be fully transparent.
            EXPECT_EQ(bg.Color, (ColorRgba{1.0f, 0.0f, 0.0f, 128 / 255.0f}));
        },
        [](const TaskPtr& t) {
            const auto& check = As<AutoCheckPremiumTask>(t);
            EXPECT_EQ(As<NarratorDialogTask>(check.BranchTrue).Text, "The garden is quiet.");
            EXPECT_EQ(As<NarratorDialogTask>(check.BranchFalse).Text, "The market is loud.");
        },
        [](const TaskPtr& t) { As<CompleteChapterTask>(t); },
        [](const TaskPtr& t) { EXPECT_EQ(As<GoToPartTask>(t).Goto, "market_1_3"); },
        [](const TaskPtr& t) { As<ContinuePartTask>(t); },
        [](const TaskPtr& t) { EXPECT_EQ(As<ForceChangeClothTask>(t).Id, "dress_red"); },
        [](const TaskPtr& t) { EXPECT_EQ(As<ForceChangeHeadTask>(t).Id, "bun"); },
        [](const TaskPtr& t) { EXPECT_EQ(As<ForceChangeCharacterTask>(t).Id, "hero_b"); },
        [](const TaskPtr& t) { EXPECT_EQ(As<RewardPlayerTask>(t).RewardId, "gift_small"); },
        [](const TaskPtr& t) {
            EXPECT_EQ(As<ShowItemTask>(t).Image, "key");
            EXPECT_EQ(As<ShowItemTask>(t).Text, "An old brass key.");
        },
        [](const TaskPtr& t) { EXPECT_EQ(As<ShowPhotoTask>(t).Image, "photo_rooftop"); },
        [](const TaskPtr& t) {
            const auto& customize = As<CustomizeTask>(t);
            EXPECT_EQ(customize.Type, CustomizeType::outfit);
            EXPECT_EQ(customize.Id, "first_outfits");
            EXPECT_EQ(customize.DefaultId, "jeans");
        },
        [](const TaskPtr& t) { As<LockCustomizeTask>(t); },
        [](const TaskPtr& t) { As<UnlockCustomizeTask>(t); },
        [](const TaskPtr& t) {
            const auto& check = As<OptionsCheckTask>(t);
            EXPECT_EQ(As<NarratorDialogTask>(check.DefaultTask).Text, "The rain has stopped.");
            ASSERT_EQ(check.Brunches.size(), 2u);
            EXPECT_THAT(check.Brunches[0].RequaredOptions, ElementsAre("opt_paid"));
            EXPECT_EQ(As<NarratorDialogTask>(check.Brunches[0].Task).Text, "The garden is quiet.");
            // A branch that names no required options is kept with an empty list; it is neither
            // dropped nor treated as a failure.
            EXPECT_THAT(check.Brunches[1].RequaredOptions, IsEmpty());
        },
        [](const TaskPtr& t) { As<EmptyTask>(t); },
        [](const TaskPtr& t) { As<InterruptTask>(t); },
        [](const TaskPtr& t) { As<UnforceChangeOutfitTask>(t); },
        [](const TaskPtr& t) { As<UnforceChangeHeadTask>(t); },
        [](const TaskPtr& t) {
            EXPECT_EQ(As<CheckIdfaTask>(t).BranchTrue->GetTaskType(), TaskType::save);
            EXPECT_EQ(As<CheckIdfaTask>(t).BranchFalse->GetTaskType(), TaskType::save);
        },
        [](const TaskPtr& t) { EXPECT_EQ(As<AskIdfaTask>(t).BranchTrue->GetTaskType(), TaskType::save); },
        [](const TaskPtr& t) { As<RateAppTask>(t); },
    };
    // The loop below uses one index for both lists, so a check forgotten for a new kind has to
    // stop the test before `checks[i]` runs past the end.
    ASSERT_EQ(checks.size(), tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // Casting the index to the enum relies on the kinds being numbered from 0 without gaps, in
        // the order of the data.
        SCOPED_TRACE(Core::TaskTypeName(static_cast<TaskType>(i)));
        EXPECT_EQ(tasks[i]->GetTaskType(), static_cast<TaskType>(i));
        // Turns the exception from `As` into a failure of this one kind, so a wrong class does not
        // end the loop and hide the results of the kinds after it.
        EXPECT_NO_THROW(checks[i](tasks[i]));
    }
    // The list contains a deliberate `empty_task`, which looks the same as a fallback. Only the
    // lack of an error tells them apart, and it also shows that no nested object fell back
    // unnoticed.
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_TRUE(Lines(Core::LogLevel::Warning).empty());
}

// Objects that cannot be built become empty tasks in their place; the part keeps its length and
// every failure logs the object written out.
TEST_F(TaskBuilderTest, UnbuildableObjectsBecomeEmptyTasksInPlace) {
    Core::ChapterScenario scenario = LoadScenario("scenario_broken.json");
    const auto& tasks = scenario.Parts.At("broken_1_2").Tasks;
    ASSERT_EQ(tasks.size(), 8u);
    // Only the first seven objects are broken. The eighth is valid and is checked after the loop,
    // which shows that a failure does not stop the objects behind it from being built.
    for (std::size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(IsEmptyTask(tasks[i]));
    }
    EXPECT_EQ(tasks[7]->GetTaskType(), TaskType::narrator_dialog);  // the rest of the part builds as usual
    const auto errors = Errors();
    // Exactly one error for each broken object: an eighth line would mean that one failure was
    // reported twice. The ASSERT also guards the indexing below.
    ASSERT_EQ(errors.size(), 7u);
    // The text of each error is the object written out indented, followed by the failure.
    EXPECT_THAT(errors[0], HasSubstr("\"text\": \"line_plain\""));
    EXPECT_THAT(errors[0], HasSubstr("\n"));
    EXPECT_THAT(errors[1], HasSubstr("\"task\": \"Hero_dialog\""));
    EXPECT_THAT(errors[3], HasSubstr("grumpy"));
    EXPECT_THAT(errors[4], HasSubstr("\"type\": \"Outfit\""));
}

// `name` labels the failing case in the test output. `json` has to be well-formed, because it is
// parsed before the builder sees it and a parse error would throw out of the test.
struct FallbackCase {
    const char* name;
    const char* json;
};

TEST_F(TaskBuilderTest, EmptyTaskFallbackCases) {
    // Names are matched with their case, so "happy" works and "Happy" fails. Kinds are accepted
    // only by name: in the case with 2, the text and emotion are valid and hero_dialog is number 2
    // in the kind order, yet the number is refused. A list key of the wrong type, even null, fails
    // the whole task, while leaving "chose" or "brunches" out gives an empty list, as
    // NestedTasksFailAlone shows.
    const FallbackCase cases[] = {
        {"no task key", R"({"text": "line_plain"})"},
        {"kind in other case", R"({"task": "Narrator_dialog", "text": "line_plain"})"},
        {"kind that is no member", R"({"task": "dance"})"},
        {"kind that is a number", R"({"task": 2, "text": "line_plain", "emotion": "happy"})"},
        {"hero line without emotion", R"({"task": "hero_dialog", "text": "line_plain"})"},
        {"hero line with unknown emotion", R"({"task": "hero_dialog", "text": "line_plain", "emotion": "Happy"})"},
        {"other line without emotion", R"({"task": "other_hero_dialog", "text": "line_plain", "hero_id": "mira"})"},
        {"choice without emotion", R"({"task": "hero_dialog_chose", "text": "choice_q", "chose": []})"},
        {"customize type capitalised", R"({"task": "customize", "type": "Outfit", "id": "first_outfits"})"},
        {"customize without type", R"({"task": "customize", "id": "first_outfits"})"},
        {"chose that is an object", R"({"task": "hero_dialog_chose", "emotion": "happy", "chose": {"chose_id": "a"}})"},
        {"chose that is null", R"({"task": "hero_dialog_chose", "emotion": "happy", "chose": null})"},
        {"brunches that is a string", R"({"task": "options_check", "default_task": {"task": "save"}, "brunches": "x"})"},
        {"required that is a string",
         R"({"task": "options_check", "default_task": {"task": "save"}, "brunches": [{"required": "opt_paid", "execute": {"task": "save"}}]})"},
        {"not an object", R"("hero_dialog")"},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, errors of the previous case would satisfy the checks below even if this
        // case logged nothing.
        logs.clear();
        const TaskPtr task = Build(c.json);
        EXPECT_TRUE(IsEmptyTask(task));
        const auto errors = Errors();
        // Not a check for exactly one error, since a nested object may fail and log before the
        // object that holds it does.
        ASSERT_FALSE(errors.empty());
        // The last error is the object's own; it carries its JSON written out.
        const Core::JsonNode original = Core::ParseJsonOrThrow(c.json);
        // `rfind` with position 0 can match only at the start, so a result of 0 means that the
        // error begins with the JSON. The indent of 2 has to equal the one used for the log, or
        // the prefix would differ in its whitespace.
        EXPECT_EQ(errors.back().rfind(original.ToString(2), 0), 0u) << errors.back();
    }
}

// A nested object that cannot be built becomes an empty task by itself; its parent stays.
TEST_F(TaskBuilderTest, NestedTasksFailAlone) {
    auto check = BuildAs<AutoCheckPremiumTask>(R"({"task": "auto_check_premium", "branch_true": {"task": "save"}})");
    // `BuildAs` records a failure for a wrong kind but returns null and lets the test go on, so
    // each result is asserted before it is dereferenced.
    ASSERT_TRUE(check);
    EXPECT_EQ(check->BranchTrue->GetTaskType(), TaskType::save);
    EXPECT_TRUE(IsEmptyTask(check->BranchFalse));  // absent: built from an empty node, which fails
    ASSERT_EQ(Errors().size(), 1u);
    // The empty node is written out as "null", and the newline separates it from the failure text
    // that follows.
    EXPECT_EQ(Errors()[0].rfind("null\n", 0), 0u);

    logs.clear();
    // Two absent keys with different outcomes: without "brunches" the list is empty and nothing is
    // logged, while without "default_task" the nested build falls back and logs. That accounts for
    // the single error expected below.
    auto options = BuildAs<OptionsCheckTask>(R"({"task": "options_check"})");
    ASSERT_TRUE(options);
    EXPECT_THAT(options->Brunches, IsEmpty());
    EXPECT_TRUE(IsEmptyTask(options->DefaultTask));
    EXPECT_EQ(Errors().size(), 1u);

    logs.clear();
    // Only the middle option is broken: its hero_dialog has no emotion. Its inner task becomes
    // empty but the option itself stays at index 1, so "opt_cheap" is still found at index 2.
    auto choice = BuildAs<HeroDialogChoseTask>(R"({"task": "hero_dialog_chose", "text": "choice_q", "emotion": "sad",
        "chose": [{"chose_id": "opt_paid", "execute": {"task": "save"}},
                  {"chose_id": "opt_free", "execute": {"task": "hero_dialog", "text": "x"}},
                  {"chose_id": "opt_cheap", "execute": {"task": "narrator_dialog", "text": "after_free"}}]})");
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->Options.size(), 3u);
    EXPECT_EQ(choice->Options[0]->ChoseId, "opt_paid");
    EXPECT_EQ(choice->Options[1]->ChoseId, "opt_free");
    EXPECT_TRUE(IsEmptyTask(choice->Options[1]->InnerTask));  // keeps its place
    EXPECT_EQ(choice->Options[2]->ChoseId, "opt_cheap");
    EXPECT_EQ(choice->Options[2]->InnerTask->GetTaskType(), TaskType::narrator_dialog);
    EXPECT_EQ(Errors().size(), 1u);

    // Nesting goes as deep as the data does.
    auto deep = BuildAs<AutoCheckPremiumTask>(R"({"task": "auto_check_premium",
        "branch_true": {"task": "options_check", "default_task": {"task": "goto_part", "goto": "deep_1_2"}},
        "branch_false": {"task": "save"}})");
    ASSERT_TRUE(deep);
    EXPECT_EQ(As<GoToPartTask>(As<OptionsCheckTask>(deep->BranchTrue).DefaultTask).Goto, "deep_1_2");

    // A choice without "chose" has no options.
    auto bare = BuildAs<HeroDialogChoseTask>(R"({"task": "hero_dialog_chose", "text": "choice_q", "emotion": "sad"})");
    ASSERT_TRUE(bare);
    EXPECT_THAT(bare->Options, IsEmpty());
}

// Texts are looked up when the task is built; a key the table lacks gives an absent text and
// nothing is reported. Keys that are not texts are read as strings.
TEST_F(TaskBuilderTest, TextsAreLookedUpAtBuildTime) {
    auto missing = BuildAs<NarratorDialogTask>(R"({"task": "narrator_dialog", "text": "no_such_key"})");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->Text.has_value());
    auto absent = BuildAs<NarratorDialogTask>(R"({"task": "narrator_dialog"})");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->Text.has_value());
    // Looks at the whole log, not just the errors, so even a warning or an info line from either
    // build would fail here.
    EXPECT_TRUE(logs.empty());

    // The option stays in the list although it has no text, so code showing options has to expect
    // an absent one.
    auto option = BuildAs<HeroDialogChoseTask>(
        R"({"task": "hero_dialog_chose", "text": "choice_q", "emotion": "sad", "chose": [{"chose_id": "no_label", "execute": {"task": "save"}}]})");
    ASSERT_TRUE(option);
    EXPECT_FALSE(option->Options[0]->Text.has_value());

    // The number 12 becomes the string "12", and the unknown key "ignored" does not make the build
    // fail.
    auto jump = BuildAs<GoToPartTask>(R"({"task": "goto_part", "goto": 12, "ignored": true})");
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->Goto, "12");
}

// The expected result of one object. `warns` stands for exactly one log line; when it is false the
// log has to stay empty at every level.
struct ChangeBgCase {
    const char* json;
    ColorRgba color;
    BgAnimType anim;
    bool warns;
};

TEST_F(TaskBuilderTest, BackgroundChangeDefaults) {
    const ColorRgba black = ColorRgba::OpaqueBlack();
    // An unusable colour and an unusable animation are treated differently. "not a colour" quietly
    // gives opaque black, while "dissolve" gives `none` with a warning, because the accepted
    // spelling is "disolve" in lower case. An empty string counts as an absent key for both. In
    // "#fff" each digit stands for a whole channel, giving 1, 1, 1, and a colour without alpha is
    // opaque.
    const ChangeBgCase cases[] = {
        {R"({"task": "change_bg", "image": "street"})", black, BgAnimType::none, false},
        {R"({"task": "change_bg", "image": "street", "color": "", "anim_type": ""})", black, BgAnimType::none, false},
        {R"({"task": "change_bg", "image": "street", "color": "#fff"})", {1, 1, 1, 1}, BgAnimType::none, false},
        {R"({"task": "change_bg", "image": "street", "color": "#00ff00", "anim_type": "none"})", {0, 1, 0, 1}, BgAnimType::none, false},
        {R"({"task": "change_bg", "image": "street", "color": "not a colour", "anim_type": "disolve"})", black, BgAnimType::disolve, false},
        {R"({"task": "change_bg", "image": "street", "anim_type": "dissolve"})", black, BgAnimType::none, true},
        {R"({"task": "change_bg", "image": "street", "anim_type": "Disolve"})", black, BgAnimType::none, true},
    };
    for (const ChangeBgCase& c : cases) {
        SCOPED_TRACE(c.json);
        logs.clear();
        auto bg = BuildAs<ChangeBgTask>(c.json);
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->Image, "street");
        EXPECT_EQ(bg->Color, c.color);
        EXPECT_EQ(bg->AnimType, c.anim);
        if (c.warns) {
            ASSERT_EQ(logs.size(), 1u);
            // The text says [ERROR] but the line is logged as a warning. Both are pinned here, so
            // a search of the error lines does not find this message.
            EXPECT_EQ(logs[0].level, Core::LogLevel::Warning);
            EXPECT_EQ(logs[0].text, "[ERROR] Invalid anim type. Use none");
        } else {
            EXPECT_TRUE(logs.empty());
        }
    }
}

TEST_F(TaskBuilderTest, TextCheckerBuilderKeepsOnlyChoicesWithRawKeys) {
    // This builder takes no task context, so it has no text table to look keys up in. That is why
    // the results below hold raw keys.
    DialogCheckerTaskBuilder checker;
    const TaskPtr choice = checker.MakeTask(Core::ParseJsonOrThrow(
        R"({"task": "hero_dialog_chose", "text": "choice_q", "emotion": "angry", "chose": [{"chose_id": "opt_paid", "execute": {"task": "save"}}]})"));
    ASSERT_EQ(choice->GetTaskType(), TaskType::hero_dialog_chose);
    const auto& typed = As<HeroDialogChoseTask>(choice);
    EXPECT_EQ(typed.Text, "choice_q");  // the key itself, not its text
    EXPECT_EQ(typed.Emotion, EmotionType::angry);
    // The JSON has one valid option, and it is left out: this builder fills the question's text
    // and emotion but not its options.
    EXPECT_THAT(typed.Options, IsEmpty());
    EXPECT_THROW(choice->Execute(), TaskFailure);  // read, never run

    // A valid task that is not a choice gives an empty task without an error. The two objects
    // below cannot be read at all, one for its emotion and one for its kind, and each logs an
    // error.
    EXPECT_TRUE(IsEmptyTask(checker.MakeTask(Core::ParseJsonOrThrow(R"({"task": "hero_dialog", "text": "line_plain", "emotion": "happy"})"))));
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_TRUE(IsEmptyTask(checker.MakeTask(Core::ParseJsonOrThrow(R"({"task": "hero_dialog_chose", "text": "choice_q", "emotion": "mad"})"))));
    EXPECT_TRUE(IsEmptyTask(checker.MakeTask(Core::ParseJsonOrThrow(R"({"task": "nothing"})"))));
    // The log was empty before the last two builds, so the count of 2 belongs to them alone, one
    // error each.
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
}  // namespace Quillon::Game
