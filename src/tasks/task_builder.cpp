/*
 * Turns scenario JSON into task objects. MakeTask wraps Build, which picks the class by the "task"
 * name and fills its fields; Build calls MakeTask again for nested tasks, so each nesting level
 * catches its own failures. An object that cannot be read is logged and replaced by an EmptyTask,
 * which keeps the rest of the scenario usable. A second builder makes context-free tasks and keeps
 * only the choices.
 */
#include "tasks/task_builder.h"

#include "tasks/background_tasks.h"
#include "tasks/branch_tasks.h"
#include "tasks/customize_tasks.h"
#include "tasks/dialog_chose_task.h"
#include "tasks/dialog_tasks.h"
#include "tasks/flow_tasks.h"
#include "tasks/input_hero_name_task.h"
#include "tasks/item_tasks.h"
#include "tasks/look_tasks.h"
#include "tasks/sound_tasks.h"

#include "core/format_error.h"
#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

using Core::FormatError;
using Core::JsonNode;
using Core::TaskPtr;
using Core::TaskType;

namespace TaskJson {

// Throws both for a missing "task" and for an unknown name, so the caller needs no check of its
// own and MakeTask turns either into an EmptyTask.
TaskType ReadTaskType(const JsonNode& json) {
    const JsonNode& task = json["task"];
    if (task.IsEmpty()) throw FormatError("the task object has no \"task\"");
    const auto type = Core::TaskTypeFromName(task.StringView());
    if (!type) throw FormatError(fmt::format("\"task\": \"{}\" names no task kind", task.AsString()));
    return *type;
}

// A missing key counts as an empty list, while a value of another kind throws. The span points
// into the JSON tree and must not be used after the node is gone.
std::span<const JsonNode> ReadArray(const JsonNode& json, std::string_view key) {
    const JsonNode& value = json[key];
    if (value.IsEmpty()) return {};
    if (!value.IsArray()) throw FormatError(fmt::format("\"{}\" is not an array", key));
    return value.Elements();
}

// Logs the whole offending object along with the failure, so the place in the scenario can be
// found from the log.
TaskPtr EmptyInstead(const JsonNode& json, const std::exception& failure, TaskContextPtr context) {
    Core::GameLogger::LogError(json.ToString(2), failure);
    return std::make_shared<EmptyTask>(std::move(context));
}

}  // namespace TaskJson

namespace {

// There is no fallback emotion: an unknown name throws, and the whole line or choice is replaced
// by an EmptyTask.
EmotionType ReadEmotion(const JsonNode& json) {
    const JsonNode& value = json["emotion"];
    const auto emotion = EmotionTypeFromName(value.StringView());
    if (!emotion) throw FormatError(fmt::format("\"emotion\": \"{}\" is no emotion", value.AsString()));
    return *emotion;
}

CustomizeType ReadCustomizeType(const JsonNode& json) {
    const JsonNode& value = json["type"];
    const auto type = CustomizeTypeFromName(value.StringView());
    if (!type) throw FormatError(fmt::format("\"type\": \"{}\" is no customization type", value.AsString()));
    return *type;
}

// Unlike an emotion, a bad colour does not cost the task: "#12345" has five digits, ParseHtmlColor
// gives nothing, and the background change goes ahead with opaque black. Nothing is logged for it.
ColorRgba ReadColor(const JsonNode& json) {
    const std::string_view text = json["color"].StringView();
    if (text.empty()) return ColorRgba::OpaqueBlack();
    return ParseHtmlColor(text).value_or(ColorRgba::OpaqueBlack());
}

// A missing type quietly means none; an unknown one means none as well, but leaves a warning.
BgAnimType ReadAnimType(const JsonNode& json) {
    const std::string text = json["anim_type"].AsString();
    if (text.empty()) return BgAnimType::none;
    if (const auto type = BgAnimTypeFromName(text)) return *type;
    Core::GameLogger::LogWarning("Invalid anim type. Use none");
    return BgAnimType::none;
}

std::string Str(const JsonNode& json, std::string_view key) { return json[key].AsString(); }

// A template because the tasks it serves each declare their own Id and share no base class that
// has one.
template <class T>
std::shared_ptr<T> WithId(std::shared_ptr<T> task, const JsonNode& json) {
    task->Id = Str(json, "id");
    return task;
}

}  // namespace

// Every task built here shares this context. Some constructors look their text up at once, so the
// book runner must already be in the context when MakeTask is called, or those texts stay empty.
TaskBuilder::TaskBuilder(TaskContextPtr context) : _context(std::move(context)) {}

// Never returns null: the result is the task built or its EmptyTask replacement. Callers store it
// without a check.
TaskPtr TaskBuilder::MakeTask(const JsonNode& json) {
    try {
        return Build(json);
    } catch (const std::exception& e) {
        return TaskJson::EmptyInstead(json, e, _context);
    }
}

ChoseOptionList TaskBuilder::MakeChoseOptions(const JsonNode& json) {
    ChoseOptionList options;
    for (const JsonNode& element : TaskJson::ReadArray(json, "chose")) {
        std::string choseId = Str(element, "chose_id");
        // MakeTask handles its own failures, so an option whose "execute" cannot be read keeps its
        // place in the list with an EmptyTask inside. One bad option therefore does not remove the
        // others.
        TaskPtr task = MakeTask(element["execute"]);
        std::shared_ptr<ChoseOption> option = ChoseOption::Create(_context, std::move(choseId));
        option->InnerTask = std::move(task);
        options.push_back(std::move(option));
    }
    return options;
}

std::vector<ExtendedTaskInfo> TaskBuilder::MakeExtendedTaskInfos(const JsonNode& json) {
    std::vector<ExtendedTaskInfo> brunches;
    for (const JsonNode& element : TaskJson::ReadArray(json, "brunches")) {
        ExtendedTaskInfo info;
        // A "required" that is not an array throws past this method and costs the whole options
        // check, not just this branch. A missing one leaves the list empty, and such a branch
        // always passes.
        for (const JsonNode& required : TaskJson::ReadArray(element, "required")) info.RequaredOptions.push_back(required.AsString());
        info.Task = MakeTask(element["execute"]);
        brunches.push_back(std::move(info));
    }
    return brunches;
}

// Reads the fields of one object and throws on a bad one; it is meant to be called through
// MakeTask, which catches that. Fields that need no checking are read with Str.
TaskPtr TaskBuilder::Build(const JsonNode& json) {
    const TaskType type = TaskJson::ReadTaskType(json);
    TaskPtr task;
    switch (type) {
        case TaskType::input_your_hero_name:
            task = std::make_shared<InputHeroNameTask>(_context, Str(json, "text"));
            break;
        case TaskType::save: task = std::make_shared<SaveTask>(_context); break;
        case TaskType::hero_dialog: {
            auto line = std::make_shared<HeroDialogTask>(_context, Str(json, "text"));
            line->Emotion = ReadEmotion(json);
            task = line;
            break;
        }
        case TaskType::narrator_dialog: task = std::make_shared<NarratorDialogTask>(_context, Str(json, "text")); break;
        case TaskType::tutorial_dialog: task = std::make_shared<TutorialDialogTask>(_context, Str(json, "text")); break;
        case TaskType::other_hero_dialog: {
            auto line = std::make_shared<OtherHeroDialog>(_context, Str(json, "text"));
            line->Emotion = ReadEmotion(json);
            line->HeroId = Str(json, "hero_id");
            task = line;
            break;
        }
        case TaskType::play_sound: {
            auto sound = std::make_shared<PlaySoundTask>(_context);
            sound->SoundId = Str(json, "sound");
            task = sound;
            break;
        }
        case TaskType::stop_sounds: task = std::make_shared<StopSoundsTask>(_context); break;
        case TaskType::hero_dialog_chose: {
            // The options come first, then the choice's own text and emotion.
            ChoseOptionList options = MakeChoseOptions(json);
            auto choice = std::make_shared<HeroDialogChoseTask>(_context, Str(json, "text"));
            choice->Options = std::move(options);
            // If this throws, the options already built are dropped with the choice, though
            // failures inside them have been logged by then.
            choice->Emotion = ReadEmotion(json);
            task = choice;
            break;
        }
        case TaskType::play_animation: {
            auto animation = std::make_shared<PlayAnimationTask>(_context);
            animation->Animation = Str(json, "animation");
            task = animation;
            break;
        }
        case TaskType::set_bg: {
            auto bg = std::make_shared<SetBgTask>(_context);
            bg->Image = Str(json, "image");
            task = bg;
            break;
        }
        case TaskType::change_bg: {
            auto bg = std::make_shared<ChangeBgTask>(_context);
            bg->Color = ReadColor(json);
            bg->AnimType = ReadAnimType(json);
            bg->Image = Str(json, "image");
            task = bg;
            break;
        }
        // These kinds differ only in the class created; the two outcomes are stored in the common
        // BranchTask base, so they are filled in once below.
        case TaskType::auto_check_premium:
        case TaskType::check_idfa:
        case TaskType::ask_idfa: {
            std::shared_ptr<BranchTask> branch;
            if (type == TaskType::auto_check_premium) branch = std::make_shared<AutoCheckPremiumTask>(_context);
            else if (type == TaskType::check_idfa) branch = std::make_shared<CheckIdfaTask>(_context);
            else branch = std::make_shared<AskIdfaTask>(_context);
            // Each outcome is built on its own, so a broken "branch_true" becomes an EmptyTask
            // while "branch_false" is still read normally.
            branch->BranchTrue = MakeTask(json["branch_true"]);
            branch->BranchFalse = MakeTask(json["branch_false"]);
            task = branch;
            break;
        }
        case TaskType::complete_chapter: task = std::make_shared<CompleteChapterTask>(_context); break;
        case TaskType::goto_part: {
            auto jump = std::make_shared<GoToPartTask>(_context);
            jump->Goto = Str(json, "goto");
            task = jump;
            break;
        }
        case TaskType::continue_part: task = std::make_shared<ContinuePartTask>(_context); break;
        case TaskType::force_change_outfit: task = WithId(std::make_shared<ForceChangeClothTask>(_context), json); break;
        case TaskType::force_change_head: task = WithId(std::make_shared<ForceChangeHeadTask>(_context), json); break;
        case TaskType::force_change_character:
            task = WithId(std::make_shared<ForceChangeCharacterTask>(_context), json);
            break;
        case TaskType::reward_player: {
            auto reward = std::make_shared<RewardPlayerTask>(_context);
            reward->RewardId = Str(json, "reward_id");
            task = reward;
            break;
        }
        case TaskType::show_item: {
            auto item = std::make_shared<ShowItemTask>(_context, Str(json, "text"));
            item->Image = Str(json, "image");
            task = item;
            break;
        }
        case TaskType::show_photo: {
            auto photo = std::make_shared<ShowPhotoTask>(_context);
            photo->Image = Str(json, "image");
            task = photo;
            break;
        }
        case TaskType::customize: {
            auto customize = std::make_shared<CustomizeTask>(_context);
            // Read before the ids because it is the field that can be refused: an unknown type
            // throws and the task is replaced.
            customize->Type = ReadCustomizeType(json);
            customize->Id = Str(json, "id");
            customize->DefaultId = Str(json, "default_id");
            task = customize;
            break;
        }
        case TaskType::lock_customize: task = std::make_shared<LockCustomizeTask>(_context); break;
        case TaskType::unlock_customize: task = std::make_shared<UnlockCustomizeTask>(_context); break;
        case TaskType::options_check: {
            auto check = std::make_shared<OptionsCheckTask>(_context);
            // MakeTask never gives null, so a check built here has a default task even when
            // "default_task" is unreadable. That keeps OptionsCheckTask from throwing for want of
            // one.
            check->DefaultTask = MakeTask(json["default_task"]);
            check->Brunches = MakeExtendedTaskInfos(json);
            task = check;
            break;
        }
        case TaskType::empty_task: task = std::make_shared<EmptyTask>(_context); break;
        case TaskType::interrupt: task = std::make_shared<InterruptTask>(_context); break;
        case TaskType::unforce_change_outfit: task = std::make_shared<UnforceChangeOutfitTask>(_context); break;
        case TaskType::unforce_change_head: task = std::make_shared<UnforceChangeHeadTask>(_context); break;
        case TaskType::rate_app: task = std::make_shared<RateAppTask>(_context); break;
    }
    // Reached with null when the name is a known kind but no case above handles it. The substitute
    // is not given the kind that was read; tasks built by a case are, so that GetTaskType reports
    // what the scenario says.
    if (task == nullptr) task = std::make_shared<EmptyTask>(_context);  // a kind without a class of its own
    else task->SetTaskType(type);
    return task;
}

// Builds tasks for looking at, not for running: none gets a context, and TaskBase::Context()
// throws TaskFailure without one. Failures are logged and replaced just as in TaskBuilder.
TaskPtr DialogCheckerTaskBuilder::MakeTask(const JsonNode& json) {
    try {
        // Other kinds become an EmptyTask without their fields being read, so mistakes in them are
        // not reported here. Tasks nested in them are not visited either.
        if (TaskJson::ReadTaskType(json) != TaskType::hero_dialog_chose) return std::make_shared<EmptyTask>(nullptr);
        auto choice = std::make_shared<HeroDialogChoseTask>();
        choice->SetTaskType(TaskType::hero_dialog_chose);
        choice->Emotion = ReadEmotion(json);
        // The options stay empty, so the tasks under "chose" are not built from here.
        choice->Options = {};
        // Holds the "text" value exactly as the JSON has it; without a context there is no runner
        // to look up a book text.
        choice->Text = Str(json, "text");
        return choice;
    } catch (const std::exception& e) {
        return TaskJson::EmptyInstead(json, e, nullptr);
    }
}

}  // namespace Quillon::Game
