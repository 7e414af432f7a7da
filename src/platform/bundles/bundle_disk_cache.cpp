/*
 * Keeps downloaded bundles on disk as one file per version, at a path built from the bundle name
 * and the hex form of its hash. Each lookup, read and store goes through PathOf, which refuses a
 * bad name before it can become part of a path. Storing writes a temporary file in the version's
 * own folder, flushes it and then renames it into place. Reading hashes the bytes again and
 * returns them only if the MD5 matches. The object holds nothing but the root path, so what is
 * cached is always decided by the files themselves.
 */
#include "platform/bundles/bundle_disk_cache.h"

#include "core/whole_file.h"
#include "platform/bundles/bundle_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace Quillon::Platform {

namespace fs = std::filesystem;

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Matches the names Store builds, such as a dot, the hash and then ".tmp-4711-0". The leading dot
// keeps these names apart from version files, which consist of hex digits alone.
bool IsTemporaryName(const std::string& fileName) {
    return fileName.size() > 1 && fileName.front() == '.' && fileName.find(".tmp-") != std::string::npos;
}

// Writes all bytes to a descriptor, then flushes them to the disk.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // write may take fewer bytes than asked, so the loop moves on by what was accepted: of 10
    // bytes with 4 taken, the next call offers the last 6. A call interrupted by a signal is
    // simply repeated.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The flush comes before the rename in Store; otherwise a crash could leave the final name on
    // a file whose contents never reached the disk.
    return ::fsync(fd) == 0;
}

}  // namespace

BundleDiskCache::BundleDiskCache(fs::path root) : _root(std::move(root)) {}

std::optional<fs::path> BundleDiskCache::PathOf(std::string_view name, const BundleHash& hash,
                                                std::string* error) const {
    // An empty problem text means the name is acceptable, hence the test of its first character.
    if (const char* problem = BundleNameProblem(name); *problem) {
        SetError(error, fmt::format("bundle name \"{}\" refused: {}", name, problem));
        return std::nullopt;
    }
    return _root / fs::path(std::string(name)) / hash.ToString();
}

bool BundleDiskCache::Contains(std::string_view name, const BundleHash& hash) const {
    auto path = PathOf(name, hash);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

bool BundleDiskCache::ContainsIntact(std::string_view name, const BundleHash& hash) const {
    auto path = PathOf(name, hash);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return false;
    // The file is hashed in chunks here, so checking a large bundle does not load it whole;
    // ReadIntact needs the bytes anyway and hashes them in memory.
    auto md5 = BundleHash::Md5OfFile(*path);
    return md5 && *md5 == hash;
}

std::optional<std::string> BundleDiskCache::ReadIntact(std::string_view name, const BundleHash& hash,
                                                       std::string* error, bool* corrupted) const {
    // Cleared first, so a bad name, a missing file or a failed read is not mistaken for damage.
    if (corrupted) *corrupted = false;
    auto path = PathOf(name, hash, error);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) {
        SetError(error, fmt::format("bundle {} version {} is not in the cache", name, hash.ToString()));
        return std::nullopt;
    }
    auto read = Core::ReadWholeFile(*path);
    if (!read) {
        SetError(error, fmt::format("cannot read {}", path->string()));
        return std::nullopt;
    }
    std::string bytes = std::move(*read);
    const BundleHash actual = BundleHash::Md5Of(bytes);
    if (actual != hash) {
        SetError(error, fmt::format("cached bundle {} is damaged: its MD5 is {}, not {}; deleted", name,
                                    actual.ToString(), hash.ToString()));
        fs::remove(*path, ec);
        if (corrupted) *corrupted = true;
        return std::nullopt;
    }
    return bytes;
}

bool BundleDiskCache::Store(std::string_view name, const BundleHash& hash, std::string_view bytes,
                            std::string* error) const {
    auto path = PathOf(name, hash, error);
    if (!path) return false;
    std::error_code ec;
    const fs::path folder = path->parent_path();
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        SetError(error, fmt::format("cannot make the cache folder {}: {}", folder.string(),
                                    ec ? ec.message() : "a file is in the way"));
        return false;
    }
    // A folder can stand here when a longer bundle name has a piece equal to this hash. A file
    // cannot be renamed over a folder, so this is refused before anything is written.
    if (fs::is_directory(*path, ec)) {
        SetError(error, fmt::format("cannot store bundle {}: {} is a folder", name, path->string()));
        return false;
    }
    // The process id separates processes and the atomic counter separates calls within one, while
    // O_EXCL refuses a name that already exists. Sharing the folder with the final file keeps the
    // rename on one file system.
    static std::atomic<unsigned> counter{0};
    const fs::path temporary =
        folder / fmt::format(".{}.tmp-{}-{}", hash.ToString(), static_cast<long>(::getpid()), counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, fmt::format("cannot write {}: {}", temporary.string(), std::strerror(errno)));
        return false;
    }
    const bool written = WriteAll(fd, bytes);
    // Saved before close, which may overwrite errno.
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        fs::remove(temporary, ec);
        SetError(error, fmt::format("cannot write {}: {}", temporary.string(), std::strerror(writeErrno)));
        return false;
    }
    // On POSIX the rename replaces an existing file of that name in one step, so a reader finds
    // either the old file or the complete new one.
    fs::rename(temporary, *path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        SetError(error, fmt::format("cannot store {}: {}", path->string(), ec.message()));
        return false;
    }
    return true;
}

std::size_t BundleDiskCache::DeleteVersions(std::string_view name, const std::optional<BundleHash>& keep) const {
    if (!IsSafeBundleName(name)) return 0;
    const fs::path folder = _root / fs::path(std::string(name));
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    const std::string kept = keep ? keep->ToString() : std::string();
    std::size_t removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // is_regular_file follows symbolic links, so links need their own test to be left alone.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        const std::string fileName = it->path().filename().string();
        // With no version to keep, every hash-named file qualifies. Files that are neither
        // versions nor temporaries stay.
        const bool version = IsHashFileName(fileName) && fileName != kept;
        if (version || IsTemporaryName(fileName)) {
            std::error_code removeError;
            if (fs::remove(it->path(), removeError)) ++removed;
        }
    }
    return removed;
}

std::size_t BundleDiskCache::DeleteOtherVersions(std::string_view name, const BundleHash& keep) const {
    return DeleteVersions(name, keep);
}

std::size_t BundleDiskCache::DeleteAllVersions(std::string_view name) const { return DeleteVersions(name, std::nullopt); }

bool BundleDiskCache::Remove(std::string_view name, const BundleHash& hash) const {
    auto path = PathOf(name, hash);
    std::error_code ec;
    return path && fs::remove(*path, ec);
}

}  // namespace Quillon::Platform
