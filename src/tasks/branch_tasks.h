#pragma once
// Tasks that carry two branches.
// - auto_check_premium runs its true branch when the hero wears a paid outfit, its false branch
//   otherwise; the branch takes the check's place (the check itself does not hand over).
// - check_idfa and ask_idfa keep their branches but never run them: they hand over at once.

#include "tasks/task_base.h"

#include "core/i_task.h"

namespace Quillon::Game {

class BranchTask : public TaskBase {
public:
    Core::TaskPtr BranchTrue;
    Core::TaskPtr BranchFalse;

protected:
    using TaskBase::TaskBase;
};

class AutoCheckPremiumTask final : public BranchTask {
public:
    explicit AutoCheckPremiumTask(TaskContextPtr context);
    void Execute() override;
};

class CheckIdfaTask final : public BranchTask {
public:
    explicit CheckIdfaTask(TaskContextPtr context);
    void Execute() override;
};

class AskIdfaTask final : public BranchTask {
public:
    explicit AskIdfaTask(TaskContextPtr context);
    void Execute() override;
};

}  // namespace Quillon::Game
