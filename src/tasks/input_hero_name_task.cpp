/*
 * Asks the player for the hero's name and moves the story on from the confirm callback, not from
 * Execute. The callback holds the context instead of the task, so it does not depend on the task
 * still existing.
 */
#include "tasks/input_hero_name_task.h"

#include "core/game_logger.h"

namespace Quillon::Game {

InputHeroNameTask::InputHeroNameTask(TaskContextPtr context, std::string_view textKey)
    : TaskBase(std::move(context), Core::TaskType::input_your_hero_name), Text(LookUpText(ContextPtr(), textKey)) {}

void InputHeroNameTask::Execute() {
    TaskContext& context = Context();
    Core::GameLogger::Log("Execute InputHeroNameTask");
    TaskContextPtr shared = ContextPtr();
    context.Dialog().ShowNarratorInputDialog(context.Runner().DefaultHeroName(), Text.value_or(""), [shared] {
        Guarded("InputHeroNameTask", [&] {
            const std::string name = shared->Dialog().GetInputFieldData();
            // The name is set before the hand-over, since the next task may run inside that call
            // and use it. If setting it throws, Guarded logs the failure and no hand-over follows.
            shared->Runner().SetHeroName(name);
            Core::GameLogger::Log("Task InputHeroNameTask complete");
            shared->Runner().RunNextTaskAuto();
        });
    });
}

}  // namespace Quillon::Game
