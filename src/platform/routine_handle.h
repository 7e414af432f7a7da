#pragma once
// The handle a Scheduler hands back for every routine it runs. The owner keeps it to stop the
// routine; nothing else ever stops it (later scheduling, a window hiding, another routine
// firing), so a handle that is dropped simply lets its routine run to the end.

#include <memory>

namespace Quillon::Platform {

namespace Detail {
struct RoutineState {
    bool stopped = false;   // the owner called Stop()
    bool finished = false;  // a one-shot fired, or a repeating routine ended itself
};
}  // namespace Detail

class RoutineHandle {
public:
    // An empty handle: refers to no routine; Stop() does nothing, IsRunning() is false.
    RoutineHandle() = default;

    // Stops the routine before its next step. Harmless when called twice, on an empty handle,
    // after the routine fired or ended, or after its scheduler is gone.
    void Stop() noexcept {
        if (_state) {
            _state->stopped = true;
        }
    }
    // True while the routine is waiting to fire (or, for a repeating one, still stepping).
    bool IsRunning() const noexcept { return _state && !_state->stopped && !_state->finished; }
    // True when the routine was stopped by its owner before it finished.
    bool WasStopped() const noexcept { return _state && _state->stopped && !_state->finished; }
    bool IsEmpty() const noexcept { return !_state; }

private:
    friend class Scheduler;
    explicit RoutineHandle(std::shared_ptr<Detail::RoutineState> state) : _state(std::move(state)) {}
    std::shared_ptr<Detail::RoutineState> _state;
};

}  // namespace Quillon::Platform
