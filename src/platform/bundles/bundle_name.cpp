/*
 * Checks the whole name first, then each piece, and returns the first problem found as a string
 * literal. The yes-or-no check only asks whether that text is empty, so the two answers cannot
 * disagree.
 */
#include "platform/bundles/bundle_name.h"

#include "core/relative_name.h"
#include "platform/bundles/bundle_hash.h"

namespace Quillon::Platform {

const char* BundleNameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > kMaxBundleNameLength) return "the name is too long";
    for (char c : name) {
        if (Core::IsControlCharacter(c)) return "the name holds a control character";
        if (c == '\\') return "the name holds a backslash";
    }
    if (name.front() == '/') return "the name is an absolute path";
    for (const std::string_view piece : Core::NamePieces(name)) {
        if (piece.empty()) return "the name has an empty piece";
        if (piece == "." || piece == "..") return "the name has a \".\" or \"..\" piece";
        // Has to stay below the empty-piece check, because front() on an empty view is undefined.
        // This also refuses names such as "a/.tmp".
        if (piece.front() == '.') return "a piece of the name starts with \".\"";
        if (piece.size() > 255) return "a piece of the name is too long";
        if (IsHashFileName(piece)) return "a piece of the name looks like a version hash";
    }
    return "";
}

bool IsSafeBundleName(std::string_view name) { return *BundleNameProblem(name) == '\0'; }

}  // namespace Quillon::Platform
