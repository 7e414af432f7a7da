/*
 * Runs the background steps of a story: each task logs itself, drives the dialog system and then
 * hands over, either at once or after a fixed delay. The delayed tasks ask for the scheduler
 * before they touch the screen, because they lock taps and depend on the later hand-over to move
 * the story on.
 */
#include "tasks/background_tasks.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

using Core::TaskType;

SetBgTask::SetBgTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::set_bg) {}

void SetBgTask::Execute() {
    Core::GameLogger::Log(fmt::format("Auto Execute SetBgTask play={0}", Image));
    Context().Dialog().SetBackground(Image);
    RunNext();
}

ChangeBgTask::ChangeBgTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::change_bg) {}

void ChangeBgTask::Execute() {
    Core::GameLogger::Log(fmt::format("Auto Execute ChangeBgTask play={0}", Image));
    IDialogSystem& dialog = Context().Dialog();
    Context().Scheduler();  // fail before anything shows when no scheduler can hand over later
    dialog.LockClickPanel();
    dialog.ChangeBackground(Image, Color, AnimType);
    RunNextAfter(kChangeBgHandOverSeconds);
}

// The copy shares this task's context and takes over the image alone; colour and transition have
// no use in an immediate change.
std::shared_ptr<SetBgTask> ChangeBgTask::MakeSetBgTask() const {
    auto task = std::make_shared<SetBgTask>(ContextPtr());
    task->Image = Image;
    task->SetTaskType(TaskType::set_bg);
    return task;
}

PlayAnimationTask::PlayAnimationTask(TaskContextPtr context) : TaskBase(std::move(context), TaskType::play_animation) {}

void PlayAnimationTask::Execute() {
    Core::GameLogger::Log(fmt::format("Auto Execute PlayAnimationTask play={0}", Animation));
    IDialogSystem& dialog = Context().Dialog();
    // Asked for its check alone: failing here leaves taps unlocked and the last line still shown.
    Context().Scheduler();
    dialog.LockClickPanel();
    dialog.HideLastDialog();
    dialog.PlayBgAnimation(Animation);
    RunNextAfter(kPlayAnimationHandOverSeconds);
}

}  // namespace Quillon::Game
