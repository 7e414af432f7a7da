#pragma once
// The routines one view component started (its delayed actions), so that it can stop them all at
// once: when it reopens (AnimatedViewBehaviour.Open) and when it is destroyed (a routine must
// never run an action on a component that is gone). Nothing else stops them: hiding a window
// leaves its routines waiting.

#include <vector>

#include "platform/routine_handle.h"

namespace Quillon::Game {

class RoutineGroup {
public:
    RoutineGroup() = default;
    RoutineGroup(const RoutineGroup&) = delete;
    RoutineGroup& operator=(const RoutineGroup&) = delete;
    ~RoutineGroup() { StopAll(); }

    // Keeps the handle (and forgets those that already fired or were stopped); answers it back.
    Platform::RoutineHandle Add(Platform::RoutineHandle handle);
    void StopAll() noexcept;
    // Routines of this group still waiting.
    std::size_t RunningCount() const noexcept;

private:
    std::vector<Platform::RoutineHandle> _handles;
};

}  // namespace Quillon::Game
