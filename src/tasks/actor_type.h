#pragma once
// Who speaks a line, and so which text view of the reading screen shows it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Game {

enum class ActorType : std::int32_t {
    None = 0,
    Hero = 1,
    OtherHero = 2,
    Narrator = 3,
    Tutorial = 4,
    Wardrobe = 5,
};

// The member's name as the data spells it; "" for a value that is no member.
std::string_view ActorTypeName(ActorType value) noexcept;
// The member of that exact (case-sensitive) name, or nothing.
std::optional<ActorType> ActorTypeFromName(std::string_view name) noexcept;

}  // namespace Quillon::Game
