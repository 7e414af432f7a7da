#pragma once
// One step of a chapter scenario: a line, a choice, a background change, a save point, a jump.
// The task kinds themselves live with the story runtime; the content layer only holds them.

#include "core/task_type.h"

#include <memory>

namespace Quillon::Core {

class ITask {
public:
    virtual ~ITask() = default;
    // The task's kind, set by the builder right after construction.
    virtual TaskType GetTaskType() const = 0;
    virtual void SetTaskType(TaskType type) = 0;
    // Runs the task: it either hands over to the next task before returning, or leaves the story
    // waiting for the player, a timer or a server reply.
    virtual void Execute() = 0;
};

using TaskPtr = std::shared_ptr<ITask>;

}  // namespace Quillon::Core
