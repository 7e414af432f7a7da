#include "platform/scheduler.h"

#include <algorithm>

namespace Quillon::Platform {

namespace {
// Clears the in-pass flag even when an action throws, so the scheduler stays usable.
struct PassGuard {
    bool& flag;
    explicit PassGuard(bool& f) : flag(f) { flag = true; }
    ~PassGuard() { flag = false; }
};

template <class Item>
void AppendAlive(std::vector<Item>& kept, std::vector<Item>& added) {
    // `kept` ran this tick; `added` came in while it ran. Dead ones drop out, order is kept.
    std::erase_if(kept, [](const Item& item) { return item.state->stopped || item.state->finished; });
    for (auto& item : added) {
        kept.push_back(std::move(item));
    }
    added.clear();
}

// One pass over a list of routines that stay until they end (fixed-tick actions, waits): `run`
// gets each item scheduled before this pass that is neither stopped nor finished. It walks a
// private list, so that an action may start new routines (they land in `list` and wait for the
// next pass) without moving the item that runs; `running` points at that list meanwhile, so that
// Clear can stop its items. Afterwards, even when an action throws, the items still alive and
// the new ones are `list` again, in order.
template <class Item, class Run>
void RunStaying(std::vector<Item>& list, std::vector<Item>*& running, std::uint64_t passSeq, Run run) {
    if (list.empty()) {
        return;
    }
    std::vector<Item> walked;
    walked.swap(list);
    struct Merge {
        std::vector<Item>& walked;
        std::vector<Item>& list;
        std::vector<Item>*& marker;
        ~Merge() {
            marker = nullptr;
            AppendAlive(walked, list);
            walked.swap(list);
        }
    } merge{walked, list, running};
    running = &walked;
    for (auto& item : walked) {
        if (item.seq >= passSeq || item.state->stopped || item.state->finished) {
            continue;
        }
        run(item);
    }
}
}  // namespace

RoutineHandle Scheduler::Delay(double seconds, std::function<void()> action) {
    return Delay(SecondsToMicroseconds(seconds), std::move(action));
}

RoutineHandle Scheduler::Delay(Microseconds delay, std::function<void()> action) {
    if (delay.count() < 0) {
        delay = Microseconds{0};
    }
    auto state = std::make_shared<Detail::RoutineState>();
    RoutineHandle handle(state);
    const Microseconds due = (delay.count() > INT64_MAX - _time.count()) ? Microseconds{INT64_MAX} : _time + delay;
    std::uint32_t slot;
    if (!_freeDelaySlots.empty()) {
        slot = _freeDelaySlots.back();
        _freeDelaySlots.pop_back();
        _delaySlots[slot] = DelaySlot{std::move(state), std::move(action)};
    } else {
        slot = static_cast<std::uint32_t>(_delaySlots.size());
        _delaySlots.push_back(DelaySlot{std::move(state), std::move(action)});
    }
    _delays.push_back(DelayKey{due, _nextSeq++, slot});
    std::push_heap(_delays.begin(), _delays.end(), DelayLater{});
    return handle;
}

RoutineHandle Scheduler::NextFrame(std::function<void()> action) {
    auto state = std::make_shared<Detail::RoutineState>();
    RoutineHandle handle(state);
    _nextFrame.push_back(FrameItem{_nextSeq++, std::move(state), std::move(action)});
    return handle;
}

RoutineHandle Scheduler::AddFixed(std::function<bool()> action) {
    auto state = std::make_shared<Detail::RoutineState>();
    RoutineHandle handle(state);
    _fixed.push_back(FixedItem{_nextSeq++, std::move(state), std::move(action)});
    return handle;
}

RoutineHandle Scheduler::WaitUntil(std::function<bool()> condition, std::function<void()> action) {
    auto state = std::make_shared<Detail::RoutineState>();
    RoutineHandle handle(state);
    _waits.push_back(WaitItem{_nextSeq++, std::move(state), std::move(condition), std::move(action)});
    return handle;
}

void Scheduler::Step(Microseconds delta) {
    if (_inPass) {
        return;  // passes never nest
    }
    if (delta.count() < 0) {
        delta = Microseconds{0};
    }
    PassGuard guard(_inPass);
    ++_passes;
    // Everything with a sequence number from here on was scheduled during this pass.
    const std::uint64_t passSeq = _nextSeq;
    _time += delta;

    _fixedAccumulator += delta;
    while (_fixedAccumulator >= kFixedTick) {
        _fixedAccumulator -= kFixedTick;
        ++_fixedTicks;
        RunFixedTick(passSeq);
    }
    RunDelays(passSeq);
    RunNextFrame(passSeq);
    RunWaits(passSeq);
}

void Scheduler::RunFixedTick(std::uint64_t passSeq) {
    RunStaying(_fixed, _runningFixed, passSeq, [](FixedItem& item) {
        bool keepGoing = false;
        try {
            keepGoing = item.action();
        } catch (...) {
            item.state->finished = true;
            throw;
        }
        if (!keepGoing) {
            item.state->finished = true;
        }
    });
}

void Scheduler::RunDelays(std::uint64_t passSeq) {
    while (!_delays.empty()) {
        const DelayKey top = _delays.front();
        if (top.due > _time) {
            break;
        }
        // Items scheduled in this pass sort after every older item due at the same time, and none
        // of them is due earlier than now, so the first new one ends the run.
        if (top.seq >= passSeq && !Dead(_delaySlots[top.slot].state)) {
            break;
        }
        std::pop_heap(_delays.begin(), _delays.end(), DelayLater{});
        _delays.pop_back();
        DelaySlot item = std::move(_delaySlots[top.slot]);
        _delaySlots[top.slot] = DelaySlot{};
        _freeDelaySlots.push_back(top.slot);
        if (Dead(item.state)) {
            continue;
        }
        item.state->finished = true;
        if (item.action) {
            item.action();
        }
    }
}

void Scheduler::RunNextFrame(std::uint64_t passSeq) {
    if (_nextFrame.empty()) {
        return;
    }
    // Items are appended in sequence order: the old ones form a prefix.
    auto split = std::find_if(_nextFrame.begin(), _nextFrame.end(),
                              [passSeq](const FrameItem& item) { return item.seq >= passSeq; });
    std::vector<FrameItem> due(std::make_move_iterator(_nextFrame.begin()), std::make_move_iterator(split));
    _nextFrame.erase(_nextFrame.begin(), split);
    struct Marker {
        std::vector<FrameItem>*& marker;
        ~Marker() { marker = nullptr; }
    } marker{_runningFrame};
    _runningFrame = &due;
    for (auto& item : due) {
        if (Dead(item.state)) {
            continue;
        }
        item.state->finished = true;
        if (item.action) {
            item.action();
        }
    }
}

void Scheduler::RunWaits(std::uint64_t passSeq) {
    RunStaying(_waits, _runningWaits, passSeq, [](WaitItem& item) {
        bool holds = false;
        try {
            holds = !item.condition || item.condition();
        } catch (...) {
            item.state->finished = true;
            throw;
        }
        if (!holds) {
            return;
        }
        item.state->finished = true;
        if (item.action) {
            item.action();
        }
    });
}

void Scheduler::Clear() {
    auto stopAll = [](auto& items) {
        for (auto& item : items) {
            item.state->stopped = true;
        }
        items.clear();
    };
    // Lists a running pass is walking: stop their items but leave the vectors to the pass.
    auto stopRunning = [](auto* items) {
        if (items != nullptr) {
            for (auto& item : *items) {
                item.state->stopped = true;
            }
        }
    };
    stopRunning(_runningFrame);
    stopRunning(_runningFixed);
    stopRunning(_runningWaits);
    for (auto& slot : _delaySlots) {
        if (slot.state) slot.state->stopped = true;
    }
    _delays.clear();
    _delaySlots.clear();
    _freeDelaySlots.clear();
    stopAll(_nextFrame);
    stopAll(_fixed);
    stopAll(_waits);
}

std::size_t Scheduler::PendingCount() const {
    auto alive = [](const auto& items) {
        return static_cast<std::size_t>(
            std::count_if(items.begin(), items.end(), [](const auto& item) { return !Dead(item.state); }));
    };
    const auto delays = static_cast<std::size_t>(std::count_if(_delaySlots.begin(), _delaySlots.end(),
                                                               [](const DelaySlot& d) { return d.state && !Dead(d.state); }));
    return delays + alive(_nextFrame) + alive(_fixed) + alive(_waits);
}

}  // namespace Quillon::Platform
