#pragma once
// The persistent data folder: stored settings, the bundle cache, the bundle list, logs and the other
// files the game keeps between runs.
//
// Where it is: the folder given with --data-dir when there is one; otherwise $XDG_DATA_HOME/quillon
// when XDG_DATA_HOME is an absolute path (the XDG rule: a relative value is ignored); otherwise
// $HOME/.local/share/quillon; otherwise the same under the account's home folder from the user
// database. It is made (with its parents, private to the user) on first use.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/environment.h"

namespace Quillon::Platform {

class DataFolder {
public:
    static constexpr std::string_view kAppFolderName = "quillon";

    // Where the data folder is; nothing (and *error says why) when no home can be found at all.
    // An override that is relative is taken from the current folder.
    static std::optional<std::filesystem::path> Locate(const std::optional<std::filesystem::path>& overridePath,
                                                      const EnvironmentLookup& environment = ProcessEnvironment(),
                                                      std::string* error = nullptr);

    explicit DataFolder(std::filesystem::path root);

    const std::filesystem::path& Root() const noexcept { return _root; }

    // Makes the folder when missing (mode 0700 for the folders this call makes). False with *error
    // when it cannot be made or the path is taken by something that is not a folder.
    bool EnsureExists(std::string* error = nullptr) const;

    // The path of `name` ("bundles_list.json", "bundles/a/b") inside the folder, which is made first.
    // Nothing for a name that would leave the folder (see relative_path.h) or when the folder cannot
    // be made.
    std::optional<std::filesystem::path> PathOf(std::string_view name, std::string* error = nullptr) const;

private:
    std::filesystem::path _root;
};

}  // namespace Quillon::Platform
