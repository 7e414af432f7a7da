/*
 * Chooses the path of the persistent folder, creates it and resolves names inside it. Locate only
 * works out a path, taking the first usable source, and makes nothing on disk. Creation happens in
 * EnsureExists, which PathOf runs on each call, so a folder deleted during a run is made again at
 * the next request.
 */
#include "platform/services/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/services/relative_path.h"

namespace Quillon::Platform {
namespace {

// Gives nothing when the user has no entry or its home is not an absolute path. The strings in
// entry point into buffer, so the home is copied out before buffer is destroyed.
std::optional<std::string> AccountHome() {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no size to suggest, and 16384 bytes are used then.
    std::vector<char> buffer(static_cast<std::size_t>(suggested > 0 ? suggested : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> DataFolder::Locate(const std::optional<std::filesystem::path>& overridePath,
                                                        const EnvironmentLookup& environment, std::string* error) {
    // An empty override counts as none given.
    if (overridePath && !overridePath->empty()) {
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(*overridePath, ec);
        if (ec) {
            if (error != nullptr) {
                *error = "the data folder " + overridePath->string() + " cannot be resolved: " + ec.message();
            }
            return std::nullopt;
        }
        absolute = absolute.lexically_normal();
        // A path ending in a slash has an empty filename. The root "/" has one too, but no
        // relative part, so it is left as it is.
        if (!absolute.has_filename() && absolute.has_relative_path()) {
            absolute = absolute.parent_path();  // "/srv/data/" -> "/srv/data"
        }
        return absolute;
    }
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/') {
        return (std::filesystem::path(*xdg) / kAppFolderName).lexically_normal();
    }
    std::optional<std::string> home = environment("HOME");
    // A HOME that is empty or relative is treated like one that is not set.
    if (!home || home->empty() || home->front() != '/') {
        home = AccountHome();
    }
    if (!home) {
        if (error != nullptr) {
            *error = "no data folder: XDG_DATA_HOME and HOME are not set and the account has no home folder";
        }
        return std::nullopt;
    }
    return (std::filesystem::path(*home) / ".local" / "share" / kAppFolderName).lexically_normal();
}

DataFolder::DataFolder(std::filesystem::path root) : _root(std::move(root)) {}

bool DataFolder::EnsureExists(std::string* error) const {
    std::error_code ec;
    if (_root.empty()) {
        if (error != nullptr) {
            *error = "the data folder has no path";
        }
        return false;
    }
    if (std::filesystem::is_directory(_root, ec)) {
        return true;
    }
    // Make each missing level with mode 0700: the folder holds the device id and sign-in settings.
    std::vector<std::filesystem::path> missing;
    // Collects the levels from the deepest up: for "/srv/a/b" with only "/srv" present, the list
    // is "/srv/a/b", "/srv/a". A relative path ends the walk when its parent becomes empty.
    for (std::filesystem::path level = _root; !level.empty() && !std::filesystem::exists(level, ec);
         level = level.parent_path()) {
        missing.push_back(level);
        // The filesystem root is its own parent, so without this stop the loop could run forever.
        if (level == level.parent_path()) {
            break;
        }
    }
    // Goes backwards through the list because mkdir needs the parent to exist.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is accepted because another process may have made the level since the walk. If
        // something other than a folder took the final name, the check after the loop catches it.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            if (error != nullptr) {
                *error = "cannot make the data folder " + it->string() + ": " + std::generic_category().message(errno);
            }
            return false;
        }
    }
    if (!std::filesystem::is_directory(_root, ec)) {
        if (error != nullptr) {
            *error = "the data folder " + _root.string() + " is not a folder";
        }
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> DataFolder::PathOf(std::string_view name, std::string* error) const {
    if (!EnsureExists(error)) {
        return std::nullopt;
    }
    auto path = ResolveInside(_root, name);
    if (!path && error != nullptr) {
        *error = "the name \"" + std::string(name) + "\" is not a plain name inside the data folder";
    }
    return path;
}

}  // namespace Quillon::Platform
