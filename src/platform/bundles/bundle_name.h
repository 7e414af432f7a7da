#pragma once
// Bundle names come from the network (the bundle list), and each becomes a folder of the disk cache,
// so a name is checked before it touches the file system.

#include <string_view>

namespace Quillon::Platform {

inline constexpr std::size_t kMaxBundleNameLength = 512;

// A safe bundle name: pieces joined by "/", none empty (no leading, trailing or doubled "/"), none "."
// or "..", none starting with "." (the cache keeps its temporary files under such names), none of
// 32 hexadecimal digits (the cache's version files have such names), no backslash, NUL or other
// control character, at most 255 bytes a piece and kMaxBundleNameLength in all.
bool IsSafeBundleName(std::string_view name);

// Why a name is refused, for error texts ("" for a safe name).
const char* BundleNameProblem(std::string_view name);

}  // namespace Quillon::Platform
