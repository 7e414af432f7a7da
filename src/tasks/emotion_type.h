#pragma once
// A character's emotion on a line; the figure shows the matching face. Given by member name in
// scenario JSON ("emotion": "happy").

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Game {

enum class EmotionType : std::int32_t {
    none = 0,
    neutral = 1,
    sad = 2,
    happy = 3,
    shocked = 4,
    angry = 5,
    horny = 6,
    suspicious = 7,
    flirty = 8,
    surprised = 9,
};

// The member's name as the data spells it; "" for a value that is no member.
std::string_view EmotionTypeName(EmotionType value) noexcept;
// The member of that exact (case-sensitive) name, or nothing.
std::optional<EmotionType> EmotionTypeFromName(std::string_view name) noexcept;

}  // namespace Quillon::Game
