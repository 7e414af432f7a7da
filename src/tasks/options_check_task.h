#pragma once
// The silent branch on options taken earlier in the book: the first branch whose required
// options are all among the used options runs (a branch that requires nothing always passes),
// else the default task. The task run takes the check's place; the check itself does not hand
// over.

#include "tasks/task_base.h"

#include "core/i_task.h"

#include <string>
#include <vector>

namespace Quillon::Game {

// One branch: the options it requires ("required") and its task ("execute").
class ExtendedTaskInfo {
public:
    std::vector<std::string> RequaredOptions;
    Core::TaskPtr Task;
};

class OptionsCheckTask final : public TaskBase {
public:
    explicit OptionsCheckTask(TaskContextPtr context);
    void Execute() override;

    Core::TaskPtr DefaultTask;
    std::vector<ExtendedTaskInfo> Brunches;
};

}  // namespace Quillon::Game
