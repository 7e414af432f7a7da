/*
 * Decides how the story goes on at tasks that carry two branches. The premium check picks a branch
 * from the hero's current outfit and runs it directly, leaving the hand-over to that branch; the
 * other two tasks go straight to the next one.
 */
#include "tasks/branch_tasks.h"

#include "tasks/customization_state.h"
#include "tasks/task_failure.h"

#include "core/game_logger.h"

namespace Quillon::Game {

using Core::TaskType;

AutoCheckPremiumTask::AutoCheckPremiumTask(TaskContextPtr context)
    : BranchTask(std::move(context), TaskType::auto_check_premium) {}

void AutoCheckPremiumTask::Execute() {
    const bool premium = Context().Runner().Customization().IsPremiumSetup();
    Core::GameLogger::Log(premium ? "Auto Execute AutoCheckPremiumTask BranchTrue"
                                  : "Auto Execute AutoCheckPremiumTask BranchFalse");
    const Core::TaskPtr& branch = premium ? BranchTrue : BranchFalse;
    // Without a task to run nothing would hand over, so an empty branch is raised as a failure
    // instead of stalling silently.
    if (branch == nullptr) throw TaskFailure("AutoCheckPremiumTask: the branch taken has no task");
    branch->Execute();
}

CheckIdfaTask::CheckIdfaTask(TaskContextPtr context) : BranchTask(std::move(context), TaskType::check_idfa) {}

void CheckIdfaTask::Execute() { RunNext(); }

AskIdfaTask::AskIdfaTask(TaskContextPtr context) : BranchTask(std::move(context), TaskType::ask_idfa) {}

void AskIdfaTask::Execute() { RunNext(); }

}  // namespace Quillon::Game
