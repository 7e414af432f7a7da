#include "platform/bundles/bundle_name.h"

#include "platform/bundles/bundle_hash.h"

namespace Quillon::Platform {

const char* BundleNameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.size() > kMaxBundleNameLength) return "the name is too long";
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "the name holds a control character";
        if (c == '\\') return "the name holds a backslash";
    }
    if (name.front() == '/') return "the name is an absolute path";
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        const std::string_view piece = name.substr(start, end - start);
        if (piece.empty()) return "the name has an empty piece";
        if (piece == "." || piece == "..") return "the name has a \".\" or \"..\" piece";
        if (piece.front() == '.') return "a piece of the name starts with \".\"";
        if (piece.size() > 255) return "a piece of the name is too long";
        if (IsHashFileName(piece)) return "a piece of the name looks like a version hash";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return "";
}

bool IsSafeBundleName(std::string_view name) { return *BundleNameProblem(name) == '\0'; }

}  // namespace Quillon::Platform
