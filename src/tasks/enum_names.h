#pragma once
// Name <-> value tables of the small enumerations a scenario gives by member name ("happy",
// "outfit", "disolve"). The match is exact and case-sensitive, as the data spells it.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace Quillon::Game::Detail {

template <class E, std::size_t N>
using EnumNameTable = std::array<std::pair<E, std::string_view>, N>;

template <class E, std::size_t N>
constexpr std::string_view NameIn(const EnumNameTable<E, N>& table, E value) noexcept {
    for (const auto& [member, name] : table)
        if (member == value) return name;
    return {};
}

template <class E, std::size_t N>
constexpr std::optional<E> ValueIn(const EnumNameTable<E, N>& table, std::string_view name) noexcept {
    for (const auto& [member, memberName] : table)
        if (memberName == name) return member;
    return std::nullopt;
}

}  // namespace Quillon::Game::Detail
