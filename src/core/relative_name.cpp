/*
 * Splits names at slashes and tests them before they are joined to a folder; the pieces are views
 * into the caller's text, which must outlive them.
 */
#include "core/relative_name.h"

#include <algorithm>

namespace Quillon::Core {

std::vector<std::string_view> NamePieces(std::string_view name) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Equality lets a trailing slash yield its empty last piece: "a/" gives "a", then "" at start
    // 2.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        pieces.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool IsControlCharacter(char c) {
    // Where char is signed, bytes from 0x80 up would compare as negative, below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

bool IsSafeRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    const std::vector<std::string_view> pieces = NamePieces(name);
    return std::find(pieces.begin(), pieces.end(), "..") == pieces.end();
}

}  // namespace Quillon::Core
