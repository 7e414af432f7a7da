#pragma once
// Story sounds: play the sound an id stands for as the background clip (handing over at once),
// or stop the story's sounds (the story then goes on at the player's next tap).

#include "tasks/task_base.h"

#include <string>

namespace Quillon::Game {

class PlaySoundTask final : public TaskBase {
public:
    explicit PlaySoundTask(TaskContextPtr context);
    void Execute() override;

    std::string SoundId;  // key of the book configuration's "sounds"
};

class StopSoundsTask final : public TaskBase {
public:
    explicit StopSoundsTask(TaskContextPtr context);
    void Execute() override;
};

}  // namespace Quillon::Game
