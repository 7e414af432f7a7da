#pragma once
// Turns one task object of a scenario file into a task (the schema is the key "task", naming the
// kind, and the keys that kind reads). Texts are looked up in the book's table through the
// runner as the task is built; nested tasks ("branch_true", "branch_false", "default_task", each
// "execute") are built by the same MakeTask, so a nested object that cannot be built becomes an
// empty task by itself without spoiling its parent.
//
// MakeTask never fails and never answers nullptr: an object that cannot be built (no "task", a
// name that is no kind, an "emotion" or "type" that is no member, an array key holding something
// else) is logged as an error with its JSON written out indented, and becomes an EmptyTask.

#include "tasks/chose_option.h"
#include "tasks/options_check_task.h"
#include "tasks/task_context.h"

#include "core/i_task_builder.h"
#include "core/json.h"

#include <exception>
#include <span>
#include <string_view>
#include <vector>

namespace Quillon::Game {

class TaskBuilder final : public Core::ITaskBuilder {
public:
    // Every task built shares `context`; texts are looked up through its runner.
    explicit TaskBuilder(TaskContextPtr context);

    Core::TaskPtr MakeTask(const Core::JsonNode& json) override;

    // The options of a choice object, from its array "chose" (absent: none), in array order.
    // Throws Core::FormatError when "chose" is there but no array.
    ChoseOptionList MakeChoseOptions(const Core::JsonNode& json);
    // The branches of an options check object, from its array "brunches" (absent: none), in
    // array order. Throws Core::FormatError when "brunches" or a branch's "required" is there but
    // no array.
    std::vector<ExtendedTaskInfo> MakeExtendedTaskInfos(const Core::JsonNode& json);

private:
    Core::TaskPtr Build(const Core::JsonNode& json);

    TaskContextPtr _context;
};

// The text checker's builder: only choices, keeping the raw text key and no options, without any
// look-up; every other kind becomes an EmptyTask. Failures are handled as TaskBuilder's.
class DialogCheckerTaskBuilder final : public Core::ITaskBuilder {
public:
    Core::TaskPtr MakeTask(const Core::JsonNode& json) override;
};

namespace TaskJson {
// The kind named by "task"; Core::FormatError when it names none (exact, case-sensitive).
Core::TaskType ReadTaskType(const Core::JsonNode& json);
// The elements of an array member; none for an absent member; Core::FormatError for any other value.
std::span<const Core::JsonNode> ReadArray(const Core::JsonNode& json, std::string_view key);
// Logs the object that could not be built and answers the EmptyTask standing in for it.
Core::TaskPtr EmptyInstead(const Core::JsonNode& json, const std::exception& failure, TaskContextPtr context);
}  // namespace TaskJson

}  // namespace Quillon::Game
