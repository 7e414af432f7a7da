#pragma once
// Copies of a few bytes without a call: most keys and texts of a document or an event are short.

#include <cstddef>
#include <cstring>

namespace Quillon::Core {

// Copies up to 32 bytes with a few fixed-size moves (two overlapping ones per size class).
inline void CopyShort(void* to, const void* from, std::size_t size) noexcept {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (size >= 16) {
        std::memcpy(d, s, 16);
        std::memcpy(d + size - 16, s + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + size - 8, s + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(d, s, 4);
        std::memcpy(d + size - 4, s + size - 4, 4);
    } else if (size > 0) {
        d[0] = s[0];
        d[size / 2] = s[size / 2];
        d[size - 1] = s[size - 1];
    }
}

// Any size: CopyShort up to 32 bytes, memcpy beyond.
inline void CopyBytes(void* to, const void* from, std::size_t size) noexcept {
    if (size > 32) std::memcpy(to, from, size);
    else CopyShort(to, from, size);
}

}  // namespace Quillon::Core
