/*
 * Passes sound requests to the book runner. Playing hands over right after the request, while
 * stopping returns without a hand-over.
 */
#include "tasks/sound_tasks.h"

#include "core/game_logger.h"

#include <fmt/format.h>

namespace Quillon::Game {

PlaySoundTask::PlaySoundTask(TaskContextPtr context) : TaskBase(std::move(context), Core::TaskType::play_sound) {}

void PlaySoundTask::Execute() {
    Core::GameLogger::Log(fmt::format("Auto Execute PlaySoundTask Play={0}", SoundId));
    // The request comes before RunNext, so a sound asked for by the next task comes after this
    // one.
    Context().Runner().PlaySound(SoundId);
    RunNext();
}

StopSoundsTask::StopSoundsTask(TaskContextPtr context) : TaskBase(std::move(context), Core::TaskType::stop_sounds) {}

void StopSoundsTask::Execute() { Context().Runner().StopHistorySounds(); }

}  // namespace Quillon::Game
