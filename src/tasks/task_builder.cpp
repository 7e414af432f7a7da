/*
 * Turns a scenario's JSON objects into tasks. MakeTask leads to MakeAnyTask, which counts the
 * nesting depth, calls Build and turns a failure into a logged EmptyTask. Build reads the kind,
 * creates the task through New and fills in its members, going back to MakeAnyTask for each nested
 * object. The depth is the state they share: New reads it to choose between the arena and a
 * separate allocation, so tasks must be created while a MakeAnyTask call is under way. The
 * checker's builder at the end has a shorter path of its own, without depth or arena.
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

namespace {

// A task object's reading rules, the same over the document tree (JsonNode) and the parsed
// document (JsonDomValue).

template <class Json>
TaskType ReadTaskType(const Json& json) {
    const auto& task = json["task"];
    // The absent key gets its own message, so the log tells a missing kind from a misspelt one.
    if (task.IsEmpty()) throw FormatError("the task object has no \"task\"");
    const auto type = Core::TaskTypeFromName(task.StringView());
    if (!type) throw FormatError(fmt::format("\"task\": \"{}\" names no task kind", task.AsString()));
    return *type;
}

// The elements of an array member; none for an absent member; FormatError for any other value.
template <class Json>
auto ReadArray(const Json& json, std::string_view key) {
    const auto& value = json[key];
    // An absent member passes this test and gives an empty range, so callers loop without asking
    // first. A single object where an array belongs, such as "chose": {}, throws instead of being
    // read as one element.
    if (!value.IsEmpty() && !value.IsArray()) throw FormatError(fmt::format("\"{}\" is not an array", key));
    return value.Elements();
}

// Logs the object that could not be built and answers the EmptyTask standing in for it.
template <class Json>
TaskPtr EmptyInstead(const Json& json, const std::exception& failure, TaskContextPtr context) {
    // The object is written out in full because the EmptyTask that replaces it keeps no trace of
    // what was asked for.
    Core::GameLogger::LogError(json.ToString(2), failure);
    return std::make_shared<EmptyTask>(std::move(context));
}

// There is no fallback here: text that names no emotion throws, and the whole line or choice
// becomes an EmptyTask. ReadColor and ReadAnimType are lenient by contrast and keep the task.
template <class Json>
EmotionType ReadEmotion(const Json& json) {
    const auto& value = json["emotion"];
    const auto emotion = EmotionTypeFromName(value.StringView());
    if (!emotion) throw FormatError(fmt::format("\"emotion\": \"{}\" is no emotion", value.AsString()));
    return *emotion;
}

// As strict as ReadEmotion, since a customization without a known type has no default to fall back
// on.
template <class Json>
CustomizeType ReadCustomizeType(const Json& json) {
    const auto& value = json["type"];
    const auto type = CustomizeTypeFromName(value.StringView());
    if (!type) throw FormatError(fmt::format("\"type\": \"{}\" is no customization type", value.AsString()));
    return *type;
}

template <class Json>
ColorRgba ReadColor(const Json& json) {
    const std::string_view text = json["color"].StringView();
    // Both an empty text and one that ParseHtmlColor cannot read end as opaque black, without a
    // log entry, so a wrong color never costs the background change itself.
    if (text.empty()) return ColorRgba::OpaqueBlack();
    return ParseHtmlColor(text).value_or(ColorRgba::OpaqueBlack());
}

template <class Json>
BgAnimType ReadAnimType(const Json& json) {
    const std::string text = json["anim_type"].AsString();
    // An empty name is the normal way to ask for no animation and stays silent. Only a name that
    // is given but unknown is worth the warning below, and the task is still built.
    if (text.empty()) return BgAnimType::none;
    if (const auto type = BgAnimTypeFromName(text)) return *type;
    Core::GameLogger::LogWarning("Invalid anim type. Use none");
    return BgAnimType::none;
}

template <class Json>
std::string Str(const Json& json, std::string_view key) {
    return json[key].AsString();
}

// Fills in the id and gives the same pointer back with its concrete type, so that the cases in
// Build which need nothing but an id fit in one expression.
template <class T, class Json>
std::shared_ptr<T> WithId(std::shared_ptr<T> task, const Json& json) {
    task->Id = Str(json, "id");
    return task;
}

}  // namespace

TaskBuilder::TaskBuilder(TaskContextPtr context) : _context(std::move(context)) {}

TaskPtr TaskBuilder::MakeTask(const JsonNode& json) { return MakeAnyTask(json); }

TaskPtr TaskBuilder::MakeTask(const Core::JsonDomValue& json) { return MakeAnyTask(json); }

// Called from outside while no MakeTask is under way, the depth starts at 0, so each option's
// "execute" task is built at depth 1 and goes into the arena. Inside Build the same tasks are at
// depth 2 or more and are allocated on their own.
ChoseOptionList TaskBuilder::MakeChoseOptions(const JsonNode& json) { return ChoseOptionsOf(json); }

std::vector<ExtendedTaskInfo> TaskBuilder::MakeExtendedTaskInfos(const JsonNode& json) {
    return ExtendedTaskInfosOf(json);
}

template <class Json>
TaskPtr TaskBuilder::MakeAnyTask(const Json& json) {
    // Counts this call for as long as it lasts. The destructor takes the count back on every way
    // out, exceptions included; a count left too high would send all later top tasks past the
    // arena. For a branch inside a top task the values run 1, 2, 1.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    } depth(_depth);
    try {
        return Build(json);
    } catch (const std::exception& e) {
        // The failure stops here, at the innermost object being built. A branch with a bad emotion
        // is replaced by itself, and the Build of its parent carries on as if the branch were
        // fine.
        return EmptyInstead(json, e, _context);
    }
}

template <class T, class... Args>
std::shared_ptr<T> TaskBuilder::New(Args&&... args) {
    // Depth 1 is a task with no parent under construction. A nested task must stay out of the
    // arena: its pointer would share ownership of the arena while its parent lies inside it, a
    // cycle that would keep the blocks alive for good.
    if (_depth == 1) {
        // The weak pointer is locked for the length of the call, so the arena cannot vanish
        // between the check and Make. Once the last top task is released the lock gives null, and
        // a fresh arena is started.
        std::shared_ptr<TaskArena> arena = _arena.lock();
        if (arena == nullptr) {
            arena = TaskArena::Create();
            // Only a weak reference is kept; from here on the returned task is what holds the
            // arena.
            _arena = arena;
        }
        return arena->Make<T>(std::forward<Args>(args)...);
    }
    return std::make_shared<T>(std::forward<Args>(args)...);
}

template <class Json>
ChoseOptionList TaskBuilder::ChoseOptionsOf(const Json& json) {
    ChoseOptionList options;
    for (const auto& element : ReadArray(json, "chose")) {
        std::string choseId = Str(element, "chose_id");
        // MakeAnyTask answers an EmptyTask for an "execute" it cannot build, so the option is
        // still added and the player's list keeps its length and order.
        TaskPtr task = MakeAnyTask(element["execute"]);
        std::shared_ptr<ChoseOption> option = ChoseOption::Create(_context, std::move(choseId));
        option->InnerTask = std::move(task);
        options.push_back(std::move(option));
    }
    return options;
}

template <class Json>
std::vector<ExtendedTaskInfo> TaskBuilder::ExtendedTaskInfosOf(const Json& json) {
    std::vector<ExtendedTaskInfo> brunches;
    for (const auto& element : ReadArray(json, "brunches")) {
        ExtendedTaskInfo info;
        // An absent "required" leaves the list empty, which makes a branch that always passes and
        // hides those after it. A "required" that is no array throws out of this function, so
        // inside Build the whole check becomes an EmptyTask, whereas a bad "execute" costs just
        // its own branch.
        for (const auto& required : ReadArray(element, "required")) info.RequaredOptions.push_back(required.AsString());
        info.Task = MakeAnyTask(element["execute"]);
        brunches.push_back(std::move(info));
    }
    return brunches;
}

template <class Json>
TaskPtr TaskBuilder::Build(const Json& json) {
    const TaskType type = ReadTaskType(json);
    TaskPtr task;
    // There is no default label: a kind without a case leaves `task` null and is caught after the
    // switch.
    switch (type) {
        case TaskType::input_your_hero_name:
            task = New<InputHeroNameTask>(_context, Str(json, "text"));
            break;
        case TaskType::save: task = New<SaveTask>(_context); break;
        case TaskType::hero_dialog: {
            auto line = New<HeroDialogTask>(_context, Str(json, "text"));
            // The line already exists when the emotion is read. If this throws, the line is
            // released, but its place in the arena stays taken until the arena itself goes.
            line->Emotion = ReadEmotion(json);
            task = line;
            break;
        }
        case TaskType::narrator_dialog: task = New<NarratorDialogTask>(_context, Str(json, "text")); break;
        case TaskType::tutorial_dialog: task = New<TutorialDialogTask>(_context, Str(json, "text")); break;
        case TaskType::other_hero_dialog: {
            auto line = New<OtherHeroDialog>(_context, Str(json, "text"));
            line->Emotion = ReadEmotion(json);
            line->HeroId = Str(json, "hero_id");
            task = line;
            break;
        }
        case TaskType::play_sound: {
            auto sound = New<PlaySoundTask>(_context);
            sound->SoundId = Str(json, "sound");
            task = sound;
            break;
        }
        case TaskType::stop_sounds: task = New<StopSoundsTask>(_context); break;
        case TaskType::hero_dialog_chose: {
            // The options come first, then the choice's own text and emotion.
            ChoseOptionList options = ChoseOptionsOf(json);
            // The nested calls have brought the depth back to its value before the options, so a
            // choice at the top of a part still goes into the arena.
            auto choice = New<HeroDialogChoseTask>(_context, Str(json, "text"));
            choice->Options = std::move(options);
            choice->Emotion = ReadEmotion(json);
            task = choice;
            break;
        }
        case TaskType::play_animation: {
            auto animation = New<PlayAnimationTask>(_context);
            animation->Animation = Str(json, "animation");
            task = animation;
            break;
        }
        case TaskType::set_bg: {
            auto bg = New<SetBgTask>(_context);
            bg->Image = Str(json, "image");
            task = bg;
            break;
        }
        case TaskType::change_bg: {
            auto bg = New<ChangeBgTask>(_context);
            bg->Color = ReadColor(json);
            bg->AnimType = ReadAnimType(json);
            bg->Image = Str(json, "image");
            task = bg;
            break;
        }
        // Three kinds differ only in the class that decides; their branches are read the same way
        // through the common base.
        case TaskType::auto_check_premium:
        case TaskType::check_idfa:
        case TaskType::ask_idfa: {
            std::shared_ptr<BranchTask> branch;
            if (type == TaskType::auto_check_premium) branch = New<AutoCheckPremiumTask>(_context);
            else if (type == TaskType::check_idfa) branch = New<CheckIdfaTask>(_context);
            else branch = New<AskIdfaTask>(_context);
            // Both branches are built now, although one of them at most is taken at a time.
            // Neither pointer is null afterwards, since MakeAnyTask puts an EmptyTask where a
            // branch cannot be built.
            branch->BranchTrue = MakeAnyTask(json["branch_true"]);
            branch->BranchFalse = MakeAnyTask(json["branch_false"]);
            task = branch;
            break;
        }
        case TaskType::complete_chapter: task = New<CompleteChapterTask>(_context); break;
        case TaskType::goto_part: {
            auto jump = New<GoToPartTask>(_context);
            jump->Goto = Str(json, "goto");
            task = jump;
            break;
        }
        case TaskType::continue_part: task = New<ContinuePartTask>(_context); break;
        case TaskType::force_change_outfit: task = WithId(New<ForceChangeClothTask>(_context), json); break;
        case TaskType::force_change_head: task = WithId(New<ForceChangeHeadTask>(_context), json); break;
        case TaskType::force_change_character:
            task = WithId(New<ForceChangeCharacterTask>(_context), json);
            break;
        case TaskType::reward_player: {
            auto reward = New<RewardPlayerTask>(_context);
            reward->RewardId = Str(json, "reward_id");
            task = reward;
            break;
        }
        case TaskType::show_item: {
            auto item = New<ShowItemTask>(_context, Str(json, "text"));
            item->Image = Str(json, "image");
            task = item;
            break;
        }
        case TaskType::show_photo: {
            auto photo = New<ShowPhotoTask>(_context);
            photo->Image = Str(json, "image");
            task = photo;
            break;
        }
        case TaskType::customize: {
            auto customize = New<CustomizeTask>(_context);
            // Read before the ids, so an unknown type ends the build here.
            customize->Type = ReadCustomizeType(json);
            customize->Id = Str(json, "id");
            customize->DefaultId = Str(json, "default_id");
            task = customize;
            break;
        }
        case TaskType::lock_customize: task = New<LockCustomizeTask>(_context); break;
        case TaskType::unlock_customize: task = New<UnlockCustomizeTask>(_context); break;
        case TaskType::options_check: {
            auto check = New<OptionsCheckTask>(_context);
            // The default task is built before the branches, so its failures are logged ahead of
            // theirs.
            check->DefaultTask = MakeAnyTask(json["default_task"]);
            check->Brunches = ExtendedTaskInfosOf(json);
            task = check;
            break;
        }
        case TaskType::empty_task: task = New<EmptyTask>(_context); break;
        case TaskType::interrupt: task = New<InterruptTask>(_context); break;
        case TaskType::unforce_change_outfit: task = New<UnforceChangeOutfitTask>(_context); break;
        case TaskType::unforce_change_head: task = New<UnforceChangeHeadTask>(_context); break;
        case TaskType::rate_app: task = New<RateAppTask>(_context); break;
    }
    if (task == nullptr) task = New<EmptyTask>(_context);  // a kind without a class of its own
    else task->SetTaskType(type);
    return task;
}

TaskPtr DialogCheckerTaskBuilder::MakeTask(const JsonNode& json) { return MakeAnyTask(json); }

TaskPtr DialogCheckerTaskBuilder::MakeTask(const Core::JsonDomValue& json) { return MakeAnyTask(json); }

// Nested objects are not visited: a choice inside another choice's "execute" or inside a branch
// does not come out of this builder.
template <class Json>
TaskPtr DialogCheckerTaskBuilder::MakeAnyTask(const Json& json) {
    try {
        if (ReadTaskType(json) != TaskType::hero_dialog_chose) return std::make_shared<EmptyTask>(nullptr);
        auto choice = std::make_shared<HeroDialogChoseTask>();
        choice->SetTaskType(TaskType::hero_dialog_chose);
        choice->Emotion = ReadEmotion(json);
        choice->Options = {};
        // The key itself is stored where TaskBuilder's choice would carry the looked-up text, so
        // no runner or context is needed.
        choice->Text = Str(json, "text");
        return choice;
    } catch (const std::exception& e) {
        return EmptyInstead(json, e, nullptr);
    }
}

}  // namespace Quillon::Game
