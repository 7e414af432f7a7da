/*
 * Builds JSON paths step by step and gathers the problems found while packing. Each JsonPath step
 * returns a longer copy, so a caller can branch from one path to many children. Error and Warning
 * both end in Add, which drops a problem whose printed text was seen before, keeps the rest in the
 * order found and counts errors apart.
 */
#include "pack/pack_diagnostics.h"

#include <fmt/format.h>

namespace Quillon::Pack {

namespace {

// An empty key is not plain, so Key writes it as [""] and not as a bare dot.
bool IsPlainKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::string Quoted(std::string_view key) {
    std::string out = "\"";
    for (char c : key) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

}  // namespace

JsonPath JsonPath::Key(std::string_view key) const {
    JsonPath next = *this;
    if (IsPlainKey(key)) {
        next._text += ".";
        next._text += key;
    } else {
        next._text += "[" + Quoted(key) + "]";
    }
    return next;
}

JsonPath JsonPath::Index(std::size_t index) const {
    JsonPath next = *this;
    next._text += fmt::format("[{}]", index);
    return next;
}

std::string PackProblem::ToString() const {
    const char* level = isError ? "error" : "warning";
    if (jsonPath.empty()) return fmt::format("{}: {}: {}", level, file, message);
    return fmt::format("{}: {}: {}: {}", level, file, jsonPath, message);
}

// The printed text leaves out kind and fix, so of two problems that differ only there the first is
// kept.
void PackDiagnostics::Add(PackProblem problem) {
    // A file checked for several chapters would otherwise tell the same problem once per chapter.
    if (!_seen.insert(problem.ToString()).second) return;
    if (problem.isError) ++_errorCount;
    _problems.push_back(std::move(problem));
}

void PackDiagnostics::Error(std::string file, std::string jsonPath, std::string message, Finding finding) {
    Add(PackProblem{true, std::move(file), std::move(jsonPath), std::move(message), std::move(finding.kind),
                    std::move(finding.fix)});
}

void PackDiagnostics::Warning(std::string file, std::string jsonPath, std::string message, Finding finding) {
    Add(PackProblem{false, std::move(file), std::move(jsonPath), std::move(message), std::move(finding.kind),
                    std::move(finding.fix)});
}

}  // namespace Quillon::Pack
