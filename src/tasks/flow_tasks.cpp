/*
 * Runs the tasks that steer the story. They fall into two groups: the jump and the chapter's
 * completion give control to the runner and do not call RunNext, while the others do their work,
 * if any, and then hand over. The reward task belongs to both, as it calls RunNext itself only
 * when the request throws.
 */
#include "tasks/flow_tasks.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

using Core::TaskType;

GoToPartTask::GoToPartTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::goto_part) {}

void GoToPartTask::Execute() {
    Core::GameLogger::Log(fmt::format("Auto Execute GoToPartTask goto={0}", Goto));
    // The runner picks what runs next, so a RunNext here would advance the story a second time.
    Context().Runner().ChangeCurrentPart(Goto);
}

ContinuePartTask::ContinuePartTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::continue_part) {}

void ContinuePartTask::Execute() {
    Core::GameLogger::Log("Auto Execute ContinuePartTask");
    RunNext();
}

CompleteChapterTask::CompleteChapterTask(TaskContextPtr context)
    : TaskBase(std::move(context), TaskType::complete_chapter) {}

void CompleteChapterTask::Execute() {
    Core::GameLogger::Log("Execute CompleteChapterTask");
    Context().Runner().CompleteChapter();
}

SaveTask::SaveTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::save) {}

void SaveTask::Execute() {
    Core::GameLogger::Log("Auto Execute SaveTask");
    Context().Runner().Save();
    RunNext();
}

RewardPlayerTask::RewardPlayerTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::reward_player) {}

void RewardPlayerTask::Execute() {
    TaskContext& context = Context();
    Core::GameLogger::Log(fmt::format("Auto Execute RewardPlayerTask RewardId={0}", RewardId));
    try {
        // On success the runner hands over once the reward is granted, hence no RunNext after this
        // call.
        context.Runner().RewardPlayer(RewardId);
    } catch (const std::exception& e) {
        // Taps are unlocked before handing over, so a failed reward does not leave the reader
        // stuck. Only exceptions thrown during the call itself arrive here.
        context.Dialog().UnlockClickPanel();
        Core::GameLogger::LogError("Reward error", e);
        RunNext();
    }
}

EmptyTask::EmptyTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::empty_task) {}

void EmptyTask::Execute() {
    Core::GameLogger::Log("Task EmptyTask complete");
    RunNext();
}

InterruptTask::InterruptTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::interrupt) {}

void InterruptTask::Execute() { RunNext(); }

RateAppTask::RateAppTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::rate_app) {}

void RateAppTask::Execute() {
    Context().RateApp().Open();
    RunNext();
}

}  // namespace Quillon::Game
