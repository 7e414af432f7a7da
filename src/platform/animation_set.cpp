/*
 * Looks up animation states by name and computes track values for a given time. A set is filled
 * through AddState, can then be checked with Validate, and is read through FindState. FindState
 * returns pointers into the set's own vector, so adding must be finished before anyone keeps one.
 * Evaluate depends only on the track and the time.
 */
#include "platform/animation_set.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

namespace Quillon::Platform {

std::string_view ToString(TrackProperty property) noexcept {
    switch (property) {
        case TrackProperty::Opacity:
            return "opacity";
        case TrackProperty::Position:
            return "position";
        case TrackProperty::Scale:
            return "scale";
        case TrackProperty::Visible:
            return "visible";
    }
    return "unknown";
}

Vec2 AnimationTrack::Evaluate(Microseconds t) const noexcept {
    if (keys.empty()) {
        return {};
    }
    // Visibility steps instead of blending: with keys at 0 (value 1) and 300 (value 0), time 299
    // still gives 1 and time 300 gives 0.
    if (property == TrackProperty::Visible) {
        Vec2 value = keys.front().value;
        for (const Keyframe& key : keys) {
            if (key.time > t) break;
            value = key.value;
        }
        return value;
    }
    if (t <= keys.front().time) {
        return keys.front().value;
    }
    if (t >= keys.back().time) {
        return keys.back().value;
    }
    // The first key after t; keys are few, a linear walk is fine.
    std::size_t i = 1;
    while (i < keys.size() && keys[i].time <= t) ++i;
    // With keys in time order, the early returns leave t strictly between the first and last key,
    // so i stays inside the vector and a.time <= t < b.time. Keys at 0 and 200 holding 0 and 1
    // give k = 0.25 at t = 50.
    const Keyframe& a = keys[i - 1];
    const Keyframe& b = keys[i];
    const auto span = static_cast<double>((b.time - a.time).count());
    const double k = span > 0.0 ? static_cast<double>((t - a.time).count()) / span : 1.0;
    return Vec2{static_cast<float>(a.value.x + (b.value.x - a.value.x) * k),
                static_cast<float>(a.value.y + (b.value.y - a.value.y) * k)};
}

void AnimationSet::AddState(AnimationState state) {
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Replacing in place keeps the state's position in States().
    for (auto& existing : _states) {
        if (existing.name == state.name) {
            existing = std::move(state);
            return;
        }
    }
    _states.push_back(std::move(state));
}

const AnimationState* AnimationSet::FindState(std::string_view name) const noexcept {
    for (const auto& state : _states) {
        if (state.name == name) return &state;
    }
    return nullptr;
}

std::string AnimationSet::Validate() const {
    for (const auto& state : _states) {
        if (!state.next.empty() && FindState(state.next) == nullptr) {
            return fmt::format("state \"{}\" is followed by \"{}\", which is not a state of this set", state.name,
                               state.next);
        }
    }
    // A chain of zero-length states that comes back to itself would spin for ever.
    for (const auto& start : _states) {
        std::set<std::string_view> seen;
        const AnimationState* state = &start;
        // Each step either records a new name or returns, so the walk ends. A zero-length state
        // that names itself is caught on its second visit, while any state with a duration ends
        // the chain.
        while (state != nullptr && state->duration.count() == 0 && !state->next.empty()) {
            if (!seen.insert(state->name).second) {
                return fmt::format("states from \"{}\" follow each other in a cycle that takes no time", start.name);
            }
            state = FindState(state->next);
        }
    }
    return {};
}

}  // namespace Quillon::Platform
