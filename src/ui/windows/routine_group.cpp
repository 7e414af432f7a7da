/*
 * Collects routine handles so that one call can stop them together, dropping finished ones as new
 * ones arrive.
 */
#include "ui/windows/routine_group.h"

#include <algorithm>

namespace Quillon::Game {

Platform::RoutineHandle RoutineGroup::Add(Platform::RoutineHandle handle) {
    // Pruning here keeps the list from growing with finished handles in a component that starts
    // many routines.
    std::erase_if(_handles, [](const Platform::RoutineHandle& h) { return !h.IsRunning(); });
    _handles.push_back(handle);
    return handle;
}

void RoutineGroup::StopAll() noexcept {
    for (auto& handle : _handles) handle.Stop();
    _handles.clear();
}

std::size_t RoutineGroup::RunningCount() const noexcept {
    return static_cast<std::size_t>(
        std::count_if(_handles.begin(), _handles.end(), [](const Platform::RoutineHandle& h) { return h.IsRunning(); }));
}

}  // namespace Quillon::Game
