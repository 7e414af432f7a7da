#pragma once
// Checks for the texts that arrive from outside (headers, form fields, JSON strings) before any
// rule looks at them.

#include <cstddef>
#include <string_view>

namespace Quillon::Server {

// Longest id the server accepts (device, user, book, chapter, item, social ids).
inline constexpr std::size_t kMaxIdBytes = 200;
// Longest free text (an e-mail, the hero's name).
inline constexpr std::size_t kMaxTextBytes = 512;

// Valid UTF-8 without control characters, at most maxBytes long.
bool IsCleanText(std::string_view text, std::size_t maxBytes);
// A clean, non-empty id.
bool IsCleanId(std::string_view text);

}  // namespace Quillon::Server
