#include "platform/animator.h"

#include "platform/view.h"

namespace Quillon::Platform {

namespace {
// Transitions one Advance may make; a layout with a zero-time cycle is refused when loaded,
// this only keeps a hand-built set from spinning.
constexpr int kMaxTransitionsPerAdvance = 64;
}  // namespace

Animator::Animator(View& owner, std::shared_ptr<const AnimationSet> set)
    : _owner(&owner), _set(set ? std::move(set) : std::make_shared<const AnimationSet>()) {}

bool Animator::Play(std::string_view stateName) {
    const AnimationState* state = _set->FindState(stateName);
    if (state == nullptr) {
        return false;
    }
    ++_generation;
    _state = state;
    _current = state->name;
    _time = Microseconds{0};
    _nextEvent = 0;
    _holding = false;
    Apply();
    return true;
}

void Animator::DetachOwner() noexcept {
    _owner = nullptr;
    ++_generation;  // an Advance in progress stops at its next check
    _bindings.clear();
    _bound = nullptr;
}

bool Animator::FireEventsUpTo(Microseconds t, std::uint64_t generation) {
    while (_state != nullptr && _nextEvent < _state->events.size() && _state->events[_nextEvent].time <= t) {
        const std::string& name = _state->events[_nextEvent].name;
        ++_nextEvent;
        if (_handler) {
            // Copy: the handler may replace itself or the name's state may be replaced.
            EventHandler handler = _handler;
            const std::string eventName = name;
            handler(eventName);
            if (_generation != generation) {
                return false;  // a new state (or a detach) took over
            }
        }
    }
    return true;
}

void Animator::Advance(Microseconds delta) {
    if (_state == nullptr || _owner == nullptr || delta.count() < 0) {
        return;
    }
    // A handler may drop the last owner of this animator (by destroying its view).
    const auto keepAlive = shared_from_this();
    const std::uint64_t generation = _generation;
    Microseconds remaining = delta;
    for (int transitions = 0; transitions <= kMaxTransitionsPerAdvance; ++transitions) {
        const Microseconds end = _state->duration;
        const Microseconds target = _time + remaining;
        if (target < end) {
            _time = target;
            if (!FireEventsUpTo(_time, generation)) return;
            Apply();
            return;
        }
        // The state ends within this frame.
        if (_holding) {
            return;  // already held at its end: nothing moves
        }
        if (!FireEventsUpTo(end, generation)) return;
        _time = end;
        if (_state->next.empty()) {
            Apply();
            _holding = true;
            return;
        }
        const AnimationState* next = _set->FindState(_state->next);
        if (next == nullptr) {
            Apply();
            _holding = true;
            return;
        }
        Apply();  // the end of this pass, before the next state's start
        remaining = target - end;
        _state = next;
        _current = next->name;
        _time = Microseconds{0};
        _nextEvent = 0;
    }
    Apply();
}

void Animator::BindTargets() {
    _bound = nullptr;
    if (_state == nullptr || _owner == nullptr) {
        return;
    }
    const std::uint64_t version = ViewStructureVersion();
    StateBinding* binding = nullptr;
    for (StateBinding& entry : _bindings) {
        if (entry.state == _state) binding = &entry;
    }
    if (binding == nullptr) binding = &_bindings.emplace_back();
    if (binding->state != _state || binding->version != version) {
        binding->state = _state;
        binding->version = version;
        binding->tracks.clear();
        binding->tracks.reserve(_state->tracks.size());
        for (const AnimationTrack& track : _state->tracks) {
            binding->tracks.push_back(BoundTrack{&track, _owner->Find(track.target)});
        }
    }
    _bound = binding;
}

void Animator::Apply() {
    if (_state == nullptr || _owner == nullptr) {
        return;
    }
    if (_bound == nullptr || _bound->state != _state || _bound->version != ViewStructureVersion()) {
        BindTargets();
    }
    for (const BoundTrack& bound : _bound->tracks) {
        if (bound.view == nullptr || bound.track->keys.empty()) {
            continue;
        }
        const Vec2 value = bound.track->Evaluate(_time);
        switch (bound.track->property) {
            case TrackProperty::Opacity:
                bound.view->SetOpacity(value.x);
                break;
            case TrackProperty::Position:
                bound.view->SetAnimationOffset(value);
                break;
            case TrackProperty::Scale:
                bound.view->SetScale(value);
                break;
            case TrackProperty::Visible:
                bound.view->SetVisible(value.x > 0.5f);
                break;
        }
    }
}

}  // namespace Quillon::Platform
