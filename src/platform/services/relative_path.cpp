#include "platform/services/relative_path.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace Quillon::Platform {

std::optional<std::filesystem::path> CheckedRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/') {
        return std::nullopt;
    }
    const bool badCharacter = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f || c == '\\';
    });
    if (badCharacter) {
        return std::nullopt;
    }
    std::filesystem::path result;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            result /= std::filesystem::path(std::string(part));
        }
        start = slash + 1;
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
