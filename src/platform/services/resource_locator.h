#pragma once
// The built-in resources (UI layouts, the font, the English interface texts, icons): the resources/
// folder installed beside the binary.
//
// Search order: an override (--resources or a test's folder); <exe dir>/../resources;
// <exe dir>/resources; the source tree's resources/ (so a program run from the build tree finds the
// files it was built with). The first that is a folder wins.
//
// Resource names are relative paths with '/' ("ui/showcase.json"); a name that would leave the folder
// ("..", absolute, a symbolic link pointing out) reads as missing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Platform {

class ResourceLocator {
public:
    // Finds the folder by the search order. With an override that is not a folder the answer is a
    // locator that finds nothing (no fallback: the caller asked for that folder), and *error says so.
    static ResourceLocator Find(const std::optional<std::filesystem::path>& overridePath = std::nullopt,
                                std::string* error = nullptr);

    // The places searched after the override, in order, for a binary in `exeFolder`.
    static std::vector<std::filesystem::path> Candidates(const std::filesystem::path& exeFolder);

    // The folder of the running binary (from /proc/self/exe); nothing when it cannot be read.
    static std::optional<std::filesystem::path> ExecutableFolder();

    // A locator over `root`; an empty root finds nothing.
    explicit ResourceLocator(std::filesystem::path root = {});

    bool Found() const noexcept { return !_root.empty(); }
    const std::filesystem::path& Root() const noexcept { return _root; }

    // The file of a resource when the name is safe and the file exists.
    std::optional<std::filesystem::path> PathOf(std::string_view name) const;
    bool Exists(std::string_view name) const { return PathOf(name).has_value(); }

    std::optional<std::string> ReadText(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name) const;

private:
    std::filesystem::path _root;
};

}  // namespace Quillon::Platform
