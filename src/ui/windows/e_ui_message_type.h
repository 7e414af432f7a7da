#pragma once
// The kinds of the message box, and the picture each shows as its icon.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Quillon::Game {

enum class E_UiMessageType : std::uint8_t { Info = 0, Error = 1, BundleError = 2, BookError = 3 };

// "Info", "Error", "BundleError", "BookError".
std::string_view ToString(E_UiMessageType type) noexcept;
std::optional<E_UiMessageType> ParseUiMessageType(std::string_view name) noexcept;

// The icon's resource path ("sprites/message_icons/error"); "" for Info, which shows no icon.
std::string_view MessageIconPath(E_UiMessageType type) noexcept;

}  // namespace Quillon::Game
