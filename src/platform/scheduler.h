#pragma once
// The client's routines: delays in seconds of game time, next-frame actions, steps on the
// fixed 0.02 s tick, and waits for a condition. One Scheduler belongs to the frame loop, which
// calls Step() once a frame with the frame's game time; tests call Step() by hand.
//
// Ordering rules (a routine's owner can rely on all of them):
// - A pass is one Step(). Within a pass: first the fixed ticks that fell due (as many as the
//   frame's time covers, one after another, every fixed routine stepping once a tick), then the
//   delays that fell due in order of due time, then the next-frame actions, then the wait-until
//   conditions.
// - Anything scheduled during a pass (from inside an action) waits for the next pass, even a
//   Delay(0) or a fixed routine started during a catch-up of several ticks.
// - Delays with the same due time fire in the order they were scheduled.
// - Nothing is cancelled by later operations: only RoutineHandle::Stop() (or Clear()) ends a
//   routine early. Stopping a routine that already fired is harmless.
// - Step() called from inside an action does nothing (passes never nest).
//
// Single-threaded: every call comes from the main thread.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/routine_handle.h"

namespace Quillon::Platform {

class Scheduler {
public:
    // The fixed-rate tick of the typing, resize and cross-fade routines.
    static constexpr Microseconds kFixedTick{20'000};

    Scheduler() = default;
    // Routines still waiting are stopped: their handles report WasStopped().
    ~Scheduler() { Clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `action` once, on the first pass at which `seconds` of game time have passed since
    // now. Negative or NaN seconds count as 0 (the next pass).
    RoutineHandle Delay(double seconds, std::function<void()> action);
    RoutineHandle Delay(Microseconds delay, std::function<void()> action);

    // Runs `action` once on the next pass.
    RoutineHandle NextFrame(std::function<void()> action);

    // Steps `action` once every fixed tick, from the next pass on. An action returning bool
    // keeps stepping while it returns true (a routine that ends itself); a void action steps
    // until its owner stops it.
    template <class F>
        requires std::invocable<F&>
    RoutineHandle EveryFixedTick(F&& action) {
        using Result = std::invoke_result_t<F&>;
        if constexpr (std::is_same_v<Result, void>) {
            return AddFixed([f = std::forward<F>(action)]() mutable {
                f();
                return true;
            });
        } else {
            static_assert(std::is_convertible_v<Result, bool>, "a fixed-tick action returns void or bool");
            return AddFixed(std::function<bool()>(std::forward<F>(action)));
        }
    }

    // Checks `condition` once a pass, from the next pass on; the first time it holds, runs
    // `action` once and ends.
    RoutineHandle WaitUntil(std::function<bool()> condition, std::function<void()> action);

    // One pass with `delta` of game time (negative counts as 0).
    void Step(Microseconds delta);
    void StepSeconds(double seconds) { Step(SecondsToMicroseconds(seconds)); }

    // Stops every routine (a world being torn down). Handles report WasStopped().
    void Clear();

    // Game time: the sum of all Step() deltas.
    Microseconds Time() const noexcept { return _time; }
    double TimeSeconds() const noexcept { return MicrosecondsToSeconds(_time); }
    // Fixed ticks run so far, and the time they cover.
    std::uint64_t FixedTickCount() const noexcept { return _fixedTicks; }
    // Passes run so far.
    std::uint64_t PassCount() const noexcept { return _passes; }
    bool IsInPass() const noexcept { return _inPass; }
    // Routines neither fired, ended nor stopped.
    std::size_t PendingCount() const;

private:
    using StatePtr = std::shared_ptr<Detail::RoutineState>;

    // Delays: a min-heap of small keys over payloads kept in slots, so that ordering moves
    // 24 bytes rather than a function and a handle.
    struct DelayKey {
        Microseconds due;
        std::uint64_t seq;
        std::uint32_t slot;
    };
    struct DelayLater {
        bool operator()(const DelayKey& a, const DelayKey& b) const noexcept {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    struct DelaySlot {
        StatePtr state;
        std::function<void()> action;
    };
    struct FrameItem {
        std::uint64_t seq;
        StatePtr state;
        std::function<void()> action;
    };
    struct FixedItem {
        std::uint64_t seq;
        StatePtr state;
        std::function<bool()> action;
    };
    struct WaitItem {
        std::uint64_t seq;
        StatePtr state;
        std::function<bool()> condition;
        std::function<void()> action;
    };

    RoutineHandle AddFixed(std::function<bool()> action);
    void RunFixedTick(std::uint64_t passSeq);
    void RunDelays(std::uint64_t passSeq);
    void RunNextFrame(std::uint64_t passSeq);
    void RunWaits(std::uint64_t passSeq);
    static bool Dead(const StatePtr& s) noexcept { return s->stopped || s->finished; }

    Microseconds _time{0};
    Microseconds _fixedAccumulator{0};
    std::uint64_t _fixedTicks = 0;
    std::uint64_t _passes = 0;
    std::uint64_t _nextSeq = 0;
    bool _inPass = false;

    std::vector<DelayKey> _delays;  // a min-heap on (due, seq)
    std::vector<DelaySlot> _delaySlots;
    std::vector<std::uint32_t> _freeDelaySlots;
    std::vector<FrameItem> _nextFrame;
    std::vector<FixedItem> _fixed;
    std::vector<WaitItem> _waits;
    // The lists a pass is working through, so that Clear() from inside an action reaches them.
    std::vector<FrameItem>* _runningFrame = nullptr;
    std::vector<FixedItem>* _runningFixed = nullptr;
    std::vector<WaitItem>* _runningWaits = nullptr;
};

}  // namespace Quillon::Platform
