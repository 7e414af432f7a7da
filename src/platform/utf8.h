#pragma once
// UTF-8 walking for text layout: characters are counted as code points, so "Привет" is six
// characters, not twelve bytes. A byte that does not start a well-formed sequence counts as one
// character (U+FFFD) on its own, so broken text never stops a count.

#include <cstddef>
#include <string>
#include <string_view>

namespace Quillon::Platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at `pos` and moves `pos` past it. `pos` must be < text.size().
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) noexcept;
// Appends the UTF-8 form of `cp` (surrogates and values beyond U+10FFFF become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);
std::size_t CountCodePoints(std::string_view text) noexcept;

}  // namespace Quillon::Platform
