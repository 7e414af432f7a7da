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
//
// The builder reads a task object from the document tree or straight from the scenario's parsed
// document (the road a chapter takes), by the same rules and with the same logs. The tasks it
// makes at the top of a part live together in an arena (TaskArena) that lives as long as any of
// them (the builder does not keep it; once they are all let go, the next task starts a new one).
// The tasks nested inside them are held by their parents and are allocated on their own, so no
// task of the arena holds the arena.

#include "tasks/chose_option.h"
#include "tasks/options_check_task.h"
#include "tasks/task_arena.h"
#include "tasks/task_context.h"

#include "core/i_task_builder.h"
#include "core/json.h"
#include "core/json_dom.h"

#include <string_view>
#include <vector>

namespace Quillon::Game {

class TaskBuilder final : public Core::ITaskBuilder {
public:
    // Every task built shares `context`; texts are looked up through its runner.
    explicit TaskBuilder(TaskContextPtr context);

    Core::TaskPtr MakeTask(const Core::JsonNode& json) override;
    Core::TaskPtr MakeTask(const Core::JsonDomValue& json) override;

    // The options of a choice object, from its array "chose" (absent: none), in array order.
    // Throws Core::FormatError when "chose" is there but no array.
    ChoseOptionList MakeChoseOptions(const Core::JsonNode& json);
    // The branches of an options check object, from its array "brunches" (absent: none), in
    // array order. Throws Core::FormatError when "brunches" or a branch's "required" is there but
    // no array.
    std::vector<ExtendedTaskInfo> MakeExtendedTaskInfos(const Core::JsonNode& json);

private:
    template <class Json>
    Core::TaskPtr MakeAnyTask(const Json& json);
    template <class Json>
    Core::TaskPtr Build(const Json& json);
    template <class Json>
    ChoseOptionList ChoseOptionsOf(const Json& json);
    template <class Json>
    std::vector<ExtendedTaskInfo> ExtendedTaskInfosOf(const Json& json);
    // A task of the top of a part in the arena, a nested one on its own.
    template <class T, class... Args>
    std::shared_ptr<T> New(Args&&... args);

    TaskContextPtr _context;
    std::weak_ptr<TaskArena> _arena;
    int _depth = 0;  // MakeTask calls under way: 1 at the top of a part
};

// The text checker's builder: only choices, keeping the raw text key and no options, without any
// look-up; every other kind becomes an EmptyTask. Failures are handled as TaskBuilder's.
class DialogCheckerTaskBuilder final : public Core::ITaskBuilder {
public:
    Core::TaskPtr MakeTask(const Core::JsonNode& json) override;
    Core::TaskPtr MakeTask(const Core::JsonDomValue& json) override;

private:
    template <class Json>
    Core::TaskPtr MakeAnyTask(const Json& json);
};

}  // namespace Quillon::Game
