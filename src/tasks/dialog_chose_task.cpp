/*
 * Puts the hero's name into a choice's line, logs it and hands it to the reading screen together
 * with its options.
 */
#include "tasks/dialog_chose_task.h"

#include "tasks/dialog_tasks.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

using Core::TaskType;

// The base takes over the context first, so the lookup reads it back through ContextPtr(); the
// parameter has already been moved from.
DialogChoseTask::DialogChoseTask(TaskContextPtr context, TaskType type, std::string_view textKey)
    : TaskBase(std::move(context), type), Text(LookUpText(ContextPtr(), textKey)) {}

DialogChoseTask::DialogChoseTask(TaskType type) : TaskBase(nullptr, type) {}

HeroDialogChoseTask::HeroDialogChoseTask(TaskContextPtr context, std::string_view textKey)
    : DialogChoseTask(std::move(context), TaskType::hero_dialog_chose, textKey) {}

HeroDialogChoseTask::HeroDialogChoseTask() : DialogChoseTask(TaskType::hero_dialog_chose) {}

void HeroDialogChoseTask::Execute() {
    TaskContext& context = Context();
    IBookRunner& runner = context.Runner();
    const std::string_view text = SubstituteHeroName(Text, runner, "HeroDialogChoseTask");
    Core::GameLogger::Log("Execute HeroDialogChoseTask");
    Core::GameLogger::Log(fmt::format("\t\t\t{0}", text));
    // A non-null list marks a choice, so the address is passed even when Options is empty.
    context.Dialog().ShowDialogText(ActorType::Hero, Emotion, runner.CurrentHeroName(), text, &Options);
}

}  // namespace Quillon::Game
