#pragma once
// What one wardrobe step customizes. Given by member name in scenario JSON ("type": "outfit").

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Game {

enum class CustomizeType : std::int32_t {
    none = 0,
    character = 1,
    head = 2,
    outfit = 3,
};

// The member's name as the data spells it; "" for a value that is no member.
std::string_view CustomizeTypeName(CustomizeType value) noexcept;
// The member of that exact (case-sensitive) name, or nothing.
std::optional<CustomizeType> CustomizeTypeFromName(std::string_view name) noexcept;

}  // namespace Quillon::Game
