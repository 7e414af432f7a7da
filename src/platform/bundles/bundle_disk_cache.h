#pragma once
// The disk cache of downloaded bundles: <root>/<bundle name>/<hash>, where root is the data folder's
// "bundles" and hash the 32 lower-case hexadecimal digits of the version. A name keeps one version
// once a new one is stored. Files are written to a temporary name beside their place and renamed,
// so a crash never leaves a half-written version under a hash name.

#include "platform/bundles/bundle_hash.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Platform {

class BundleDiskCache {
public:
    explicit BundleDiskCache(std::filesystem::path root);

    const std::filesystem::path& Root() const noexcept { return _root; }

    // Where a version is kept; nothing (and *error) for an unsafe name.
    std::optional<std::filesystem::path> PathOf(std::string_view name, const BundleHash& hash,
                                                std::string* error = nullptr) const;

    // Whether the version's file is there (its contents are not checked).
    bool Contains(std::string_view name, const BundleHash& hash) const;
    // Whether the version's file is there and its MD5 is its hash.
    bool ContainsIntact(std::string_view name, const BundleHash& hash) const;

    // The version's bytes when the file is there and its MD5 is its hash. A file whose MD5 differs
    // is deleted (*corrupted is set), so the next fetch downloads it again.
    std::optional<std::string> ReadIntact(std::string_view name, const BundleHash& hash, std::string* error = nullptr,
                                          bool* corrupted = nullptr) const;

    // Stores a version's bytes (write to a temporary file, then rename). False with *error.
    bool Store(std::string_view name, const BundleHash& hash, std::string_view bytes, std::string* error = nullptr) const;

    // Deletes every stored version of `name` whose hash is not `keep`, and any temporary file a
    // broken write left; sub-folders (the folders of longer names) are left alone. Returns how many
    // files went.
    std::size_t DeleteOtherVersions(std::string_view name, const BundleHash& keep) const;
    // Deletes every stored version of `name`.
    std::size_t DeleteAllVersions(std::string_view name) const;
    bool Remove(std::string_view name, const BundleHash& hash) const;

private:
    std::size_t DeleteVersions(std::string_view name, const std::optional<BundleHash>& keep) const;

    std::filesystem::path _root;
};

}  // namespace Quillon::Platform
