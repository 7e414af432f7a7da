#pragma once
// What every story task shares: its kind, and the context it reaches the runner, the reading
// screen and the other services through when it runs.

#include "tasks/book_text.h"
#include "tasks/task_context.h"

#include "core/i_task.h"
#include "core/task_type.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Game {

class TaskBase : public Core::ITask {
public:
    Core::TaskType GetTaskType() const override { return _taskType; }
    void SetTaskType(Core::TaskType type) override { _taskType = type; }

protected:
    TaskBase(TaskContextPtr context, Core::TaskType type) : _taskType(type), _context(std::move(context)) {}

    // The context; TaskFailure for a task built without one (the text checker's).
    TaskContext& Context() const;
    const TaskContextPtr& ContextPtr() const { return _context; }

    // The book text of a key, looked up when the task is built; nothing when the table lacks it
    // (or there is no runner to ask).
    static BookText LookUpText(const TaskContextPtr& context, std::string_view key);

    // Hands over to the next task.
    void RunNext() const;
    // Hands over `seconds` of game time later, on the scheduler.
    void RunNextAfter(double seconds) const;
    // Runs `step` `seconds` of game time later, on the scheduler. The routine holds the context,
    // not the task, so it is safe whatever happens to the scenario meanwhile; a step that fails
    // is logged with `where` (a routine has nobody to report to).
    void Later(double seconds, std::string_view where, std::function<void(TaskContext&)> step) const;

    Core::TaskType _taskType;

private:
    TaskContextPtr _context;
};

// Runs `step` now and logs a failure with `where` instead of letting it reach the caller: for
// the callbacks the reading screen invokes (a view closed, a name confirmed, an option tapped)
// and the routines of delays, which run outside the book runner and so outside its failure
// report.
void Guarded(std::string_view where, const std::function<void()>& step) noexcept;

// The literal that stands for the hero's current name inside a text.
inline constexpr std::string_view kPlayerNamePlaceholder = "PLAYER_NAME";

// Replaces every "PLAYER_NAME" in `text` by `heroName` (case-sensitive; a name that itself holds
// the placeholder is not replaced again).
void ReplacePlayerName(std::string& text, std::string_view heroName);

}  // namespace Quillon::Game
