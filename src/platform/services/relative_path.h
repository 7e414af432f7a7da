#pragma once
// Checking names that come from data (resource names, file names inside the data folder) so that a
// name can never reach outside the folder it is meant for.

#include <filesystem>
#include <optional>
#include <string_view>

namespace Quillon::Platform {

// The name as a relative path, or nothing when it is unsafe or meaningless: empty, absolute, with a
// ".." component, a backslash, a NUL or another control character. "." components and repeated
// slashes are dropped ("a/./b//c" -> "a/b/c"); a name that is only "." is refused.
std::optional<std::filesystem::path> CheckedRelativePath(std::string_view name);

// `root` / `name` when the name passes CheckedRelativePath and the result, with symbolic links
// resolved as far as the path exists, is still inside `root` (resolved the same way).
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root, std::string_view name);

}  // namespace Quillon::Platform
