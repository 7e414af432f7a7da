#pragma once
// Tasks that steer the story rather than show it: jumps, completion, saves, rewards, and tasks
// that simply pass.
// - goto_part jumps to a part of the same scenario (a missing part completes the chapter).
// - continue_part hands over; as the last task of a part it makes the runner go on with the next
//   part in file order.
// - complete_chapter completes the chapter; nothing runs after it.
// - save sends the save data to the game server and hands over without waiting for the answer.
// - reward_player asks the runner for a reward, which hands over once granted (or granted
//   before); a call that fails unlocks taps, logs "Reward error" and hands over.
// - empty_task, interrupt, check_idfa, ask_idfa hand over at once (the idfa checks never run
//   their branches); rate_app opens the rate-the-app controller first.

#include "tasks/task_base.h"

#include <string>

namespace Quillon::Game {

class GoToPartTask final : public TaskBase {
public:
    explicit GoToPartTask(TaskContextPtr context);
    void Execute() override;

    std::string Goto;  // part id of the same chapter scenario
};

class ContinuePartTask final : public TaskBase {
public:
    explicit ContinuePartTask(TaskContextPtr context);
    void Execute() override;
};

class CompleteChapterTask final : public TaskBase {
public:
    explicit CompleteChapterTask(TaskContextPtr context);
    void Execute() override;
};

class SaveTask final : public TaskBase {
public:
    explicit SaveTask(TaskContextPtr context);
    void Execute() override;
};

class RewardPlayerTask final : public TaskBase {
public:
    explicit RewardPlayerTask(TaskContextPtr context);
    void Execute() override;

    std::string RewardId;  // key of the book configuration's "rewards"
};

// What an object that cannot be built becomes; runs as a pass.
class EmptyTask final : public TaskBase {
public:
    explicit EmptyTask(TaskContextPtr context);
    void Execute() override;
};

class InterruptTask final : public TaskBase {
public:
    explicit InterruptTask(TaskContextPtr context);
    void Execute() override;
};

class RateAppTask final : public TaskBase {
public:
    explicit RateAppTask(TaskContextPtr context);
    void Execute() override;
};

}  // namespace Quillon::Game
