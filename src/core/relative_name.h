#pragma once
// Names that come from data (asset names, bundle names, file names inside a folder) and end up as
// paths: the check that keeps such a name inside the folder it is joined to, and the pieces the
// stricter checks of the platform layer look at (CheckedRelativePath, BundleNameProblem).

#include <string_view>
#include <vector>

namespace Quillon::Core {

// The "/"-separated pieces of a name in order, empty ones included: "a//b/" gives "a", "", "b", "".
std::vector<std::string_view> NamePieces(std::string_view name);

// Below 0x20, or DEL.
bool IsControlCharacter(char c);

// Whether a relative asset name is safe to join to a folder: not empty, not absolute, no ".."
// piece, no backslash, no NUL. Other control characters, "." pieces and empty pieces pass; the
// callers that make file names of a name refuse those on top.
bool IsSafeRelativeName(std::string_view name);

}  // namespace Quillon::Core
