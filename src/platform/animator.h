#pragma once
// The playback of an animated container: which state of its AnimationSet plays and how far in.
// The set is shared; the animator holds only the current state, its time and which of its
// events have been reported.
//
// Rules:
// - Play(name) restarts the state from 0 (also the state already playing) and applies the
//   state's start at once; its events at time 0 are reported on the next Advance.
// - Advance(delta) moves the time on; every event whose time is passed is reported once, in
//   time order, even when one frame passes several; at the end of the state the following
//   state starts with the rest of the frame's time (a loop reports its events on every pass).
// - A state with no following state holds its last frame; its end values are applied once, so
//   a controller may change those properties afterwards.
// - An event handler that plays a state (on this animator) is honoured: the new state begins
//   at once and the rest of the old state's events are not reported; the rest of the frame's
//   time is not applied to the new state.
// - Properties no track of the current state moves keep the values they have.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation_set.h"
#include "platform/clock.h"

namespace Quillon::Platform {

class View;

class Animator : public std::enable_shared_from_this<Animator> {
public:
    using EventHandler = std::function<void(std::string_view eventName)>;

    // `owner` is the animated container; tracks' targets are found under it.
    Animator(View& owner, std::shared_ptr<const AnimationSet> set);

    const AnimationSet& Set() const noexcept { return *_set; }
    std::shared_ptr<const AnimationSet> SharedSet() const noexcept { return _set; }
    View* Owner() const noexcept { return _owner; }

    // Plays a state from its start. False (and nothing changes) when the set has no such state.
    bool Play(std::string_view stateName);
    // The state playing now; "" before the first Play.
    const std::string& CurrentState() const noexcept { return _current; }
    bool IsPlaying(std::string_view stateName) const noexcept { return _current == stateName; }
    bool HasState(std::string_view stateName) const noexcept { return _set->FindState(stateName) != nullptr; }
    // Time into the current state.
    Microseconds StateTime() const noexcept { return _time; }
    // The current state has no following state and has reached its end.
    bool IsHoldingAtEnd() const noexcept { return _holding; }

    // The owning controller's handler of reported events (replaces the previous one).
    void SetEventHandler(EventHandler handler) { _handler = std::move(handler); }

    // The state a fresh copy of this container starts in (the layout's "state"); "" for none.
    void SetInitialState(std::string stateName) { _initialState = std::move(stateName); }
    const std::string& InitialState() const noexcept { return _initialState; }

    void Advance(Microseconds delta);

    // Called by the owning view when it is destroyed: the animator stops touching it.
    void DetachOwner() noexcept;

private:
    struct BoundTrack {
        const AnimationTrack* track;
        View* view;  // nullptr when the target is not there
    };

    void Apply();
    void BindTargets();
    bool FireEventsUpTo(Microseconds t, std::uint64_t generation);

    View* _owner;
    std::shared_ptr<const AnimationSet> _set;
    const AnimationState* _state = nullptr;
    std::string _current;
    std::string _initialState;
    Microseconds _time{0};
    std::size_t _nextEvent = 0;
    std::uint64_t _generation = 0;
    bool _holding = false;
    EventHandler _handler;

    // The tracks of each state played so far bound to their views, kept while the view
    // structure stays as it was (a dialog's states take turns at every line).
    struct StateBinding {
        const AnimationState* state = nullptr;
        std::uint64_t version = 0;
        std::vector<BoundTrack> tracks;
    };
    std::vector<StateBinding> _bindings;
    const StateBinding* _bound = nullptr;  // the current state's, once bound
};

}  // namespace Quillon::Platform
