#include "platform/services/relative_path.h"

#include <algorithm>
#include <iterator>
#include <system_error>

#include "core/relative_name.h"

namespace Quillon::Platform {

std::optional<std::filesystem::path> CheckedRelativePath(std::string_view name) {
    // The shared check, and no control character at all: these names become file names.
    if (!Core::IsSafeRelativeName(name) || std::any_of(name.begin(), name.end(), Core::IsControlCharacter)) {
        return std::nullopt;
    }
    std::filesystem::path result;
    for (const std::string_view piece : Core::NamePieces(name)) {
        if (!piece.empty() && piece != ".") {
            result /= std::filesystem::path(std::string(piece));
        }
    }
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view name) {
    auto relative = CheckedRelativePath(name);
    if (!relative || root.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, ec);
    if (ec) {
        return std::nullopt;
    }
    std::filesystem::path full = root / *relative;
    const std::filesystem::path realFull = std::filesystem::weakly_canonical(full, ec);
    if (ec) {
        return std::nullopt;
    }
    // Inside means: the resolved root's components are a prefix of the resolved path's, and the path
    // is not the root itself.
    auto rootIt = realRoot.begin();
    auto fullIt = realFull.begin();
    for (; rootIt != realRoot.end(); ++rootIt, ++fullIt) {
        if (rootIt->empty() && std::next(rootIt) == realRoot.end()) {
            break;  // a trailing separator of the root
        }
        if (fullIt == realFull.end() || *rootIt != *fullIt) {
            return std::nullopt;
        }
    }
    if (fullIt == realFull.end()) {
        return std::nullopt;
    }
    return full;
}

}  // namespace Quillon::Platform
