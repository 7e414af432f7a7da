#pragma once
// What the packer found wrong: each problem names the source file and, inside a JSON file, the JSON
// path of the value ("$.demo.chapters.chapter_1.config"). Errors refuse the run; warnings are told
// and the run goes on.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Pack {

// A JSON path in the usual "$" notation: members as .name (or ["name"] when the name is not made
// of letters, digits and "_"), elements as [index].
class JsonPath {
public:
    JsonPath() = default;
    JsonPath Key(std::string_view key) const;
    JsonPath Index(std::size_t index) const;
    const std::string& ToString() const noexcept { return _text; }

private:
    std::string _text = "$";
};

struct PackProblem {
    bool isError = true;
    std::string file;      // as the author knows it: SRC joined with the file's relative path
    std::string jsonPath;  // "" when the problem is not inside a JSON document
    std::string message;
    // What kind of problem it is, for tools that sort or count them ("missing-part",
    // "missing-text", ...; "" for the packer's structural checks), and how to mend it in one line
    // ("" when the message says it already).
    std::string kind;
    std::string fix;
    // "error: FILE: PATH: MESSAGE" (PATH left out when empty).
    std::string ToString() const;
};

// The kind and the fix of a problem, given together.
struct Finding {
    std::string kind;
    std::string fix;
};

class PackDiagnostics {
public:
    void Error(std::string file, std::string jsonPath, std::string message, Finding finding = {});
    void Error(std::string file, const JsonPath& path, std::string message, Finding finding = {}) {
        Error(std::move(file), path.ToString(), std::move(message), std::move(finding));
    }
    void Warning(std::string file, std::string jsonPath, std::string message, Finding finding = {});
    void Warning(std::string file, const JsonPath& path, std::string message, Finding finding = {}) {
        Warning(std::move(file), path.ToString(), std::move(message), std::move(finding));
    }
    std::size_t WarningCount() const noexcept { return _problems.size() - _errorCount; }

    bool HasErrors() const noexcept { return _errorCount > 0; }
    std::size_t ErrorCount() const noexcept { return _errorCount; }
    const std::vector<PackProblem>& Problems() const noexcept { return _problems; }

private:
    void Add(PackProblem problem);

    std::vector<PackProblem> _problems;
    std::set<std::string> _seen;
    std::size_t _errorCount = 0;
};

}  // namespace Quillon::Pack
