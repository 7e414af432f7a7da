#pragma once
// The named states of an animated container, as shared data: one AnimationSet is loaded once
// and used by every animator that plays it (animator.h holds only the playback).
//
// A state has a duration, tracks that move properties of the container or of a view under it
// over the state's time, events reported at given times, and the state that follows it when it
// ends (none: it holds its last frame; itself: it loops).
//
// Track values: opacity is absolute (0..1); position is an offset added to the view's own
// position; scale is absolute; visibility switches at its keys (the last key at or before the
// time wins). Between keys values move linearly; before the first key a track holds the first
// value, after the last the last value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/geometry.h"

namespace Quillon::Platform {

enum class TrackProperty : std::uint8_t { Opacity, Position, Scale, Visible };

// "opacity", "position", "scale", "visible".
std::string_view ToString(TrackProperty property) noexcept;

struct Keyframe {
    Microseconds time{0};
    Vec2 value;  // opacity and visibility use x (visible: x > 0.5)
};

struct AnimationTrack {
    std::string target;  // path from the animated container; "" is the container itself
    TrackProperty property = TrackProperty::Opacity;
    std::vector<Keyframe> keys;  // in time order

    // The track's value at time `t`.
    Vec2 Evaluate(Microseconds t) const noexcept;
};

struct AnimationEvent {
    Microseconds time{0};
    std::string name;
};

struct AnimationState {
    std::string name;
    Microseconds duration{0};
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // in time order; equal times keep their written order
    std::string next;                    // "" holds at the end; the state's own name loops
};

class AnimationSet {
public:
    AnimationSet() = default;
    explicit AnimationSet(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const noexcept { return _name; }
    // Adds a state (events are sorted by time, keeping the order of equal times). A second
    // state of the same name replaces the first.
    void AddState(AnimationState state);
    const AnimationState* FindState(std::string_view name) const noexcept;
    const std::vector<AnimationState>& States() const noexcept { return _states; }

    // Empty when the set is sound; otherwise what is wrong: a following state that does not
    // exist, or a cycle of following states that all last zero seconds (it would never end).
    std::string Validate() const;

private:
    std::string _name;
    std::vector<AnimationState> _states;
};

}  // namespace Quillon::Platform
