#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// Shared by the tests (and the benchmarks) that work on files.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace Quillon::Platform::Testing {

class TempFolder {
public:
    // Named `prefix`-XXXXXX, so that a folder left by a killed run tells whose it was.
    explicit TempFolder(std::string_view prefix = "quillon-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        _path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // Folders made read-only by a test must become writable again to be removed.
        std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace Quillon::Platform::Testing
