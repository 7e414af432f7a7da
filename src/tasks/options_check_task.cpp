/*
 * Picks one task by the options used so far and executes it directly, inside its own Execute.
 * Going on with the story is left to the task picked.
 */
#include "tasks/options_check_task.h"

#include "tasks/customization_state.h"
#include "tasks/task_failure.h"

#include "core/game_logger.h"

namespace Quillon::Game {

OptionsCheckTask::OptionsCheckTask(TaskContextPtr context) : TaskBase(std::move(context), Core::TaskType::options_check) {}

void OptionsCheckTask::Execute() {
    CustomizationState& look = Context().Runner().Customization();
    for (const ExtendedTaskInfo& brunch : Brunches) {
        // Order in the list decides: when two branches both pass, the earlier one runs and the
        // later is not looked at.
        if (!look.OptionsCheck(brunch.RequaredOptions)) continue;
        Core::GameLogger::Log("Auto Execute OptionsCheckTask brunch_id targetBrunchIndex");
        // A passing branch without a task is an error; it does not fall through to later branches
        // or the default.
        if (brunch.Task == nullptr) throw TaskFailure("OptionsCheckTask: the branch taken has no task");
        brunch.Task->Execute();
        return;
    }
    Core::GameLogger::Log("Auto Execute OptionsCheckTask DefaultTask");
    if (DefaultTask == nullptr) throw TaskFailure("OptionsCheckTask: there is no default task");
    DefaultTask->Execute();
}

}  // namespace Quillon::Game
