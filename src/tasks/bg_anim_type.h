#pragma once
// The transition of a background change: none (a fade through the task's colour) or a
// cross-dissolve. "disolve" is spelled with one s, as the data spells it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Game {

enum class BgAnimType : std::int32_t {
    none = 0,
    disolve = 1,
};

// The member's name as the data spells it; "" for a value that is no member.
std::string_view BgAnimTypeName(BgAnimType value) noexcept;
// The member of that exact (case-sensitive) name, or nothing.
std::optional<BgAnimType> BgAnimTypeFromName(std::string_view name) noexcept;

}  // namespace Quillon::Game
