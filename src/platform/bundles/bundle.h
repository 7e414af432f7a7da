#pragma once
// One open bundle: a zip archive held in memory, its entries listed by kind in a stable order (by
// entry name, byte order), and the assets taken from it. Unloading the bundle releases the archive
// and every asset taken from it: a released asset reads as empty and says it is no longer loaded,
// whoever still holds it.

#include "core/assets.h"
#include "platform/bundles/bundle_format.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace Quillon::Platform {

struct BundleEntry {
    std::string name;                     // entry name inside the archive ("asset.png", "heads/long.png")
    std::optional<Core::AssetKind> kind;  // nothing for an entry of no known kind
    std::uint64_t size = 0;               // uncompressed bytes
    std::uint64_t compressedSize = 0;
    std::uint64_t index = 0;              // position in the archive
};

// An asset taken from a bundle. Its bytes live until the bundle is unloaded.
class BundleAsset {
public:
    BundleAsset(std::string bundleName, std::string entryName, std::optional<Core::AssetKind> kind, std::string bytes)
        : _bundleName(std::move(bundleName)), _entryName(std::move(entryName)), _kind(kind), _bytes(std::move(bytes)) {}

    const std::string& BundleName() const noexcept { return _bundleName; }
    const std::string& EntryName() const noexcept { return _entryName; }
    std::optional<Core::AssetKind> Kind() const noexcept { return _kind; }
    // The asset's bytes; empty once the bundle it came from is unloaded.
    std::string_view Bytes() const noexcept { return _bytes; }
    bool IsLoaded() const noexcept { return _loaded; }

private:
    friend class Bundle;
    void Release() noexcept;

    std::string _bundleName;
    std::string _entryName;
    std::optional<Core::AssetKind> _kind;
    std::string _bytes;
    bool _loaded = true;
};

class Bundle {
public:
    // Opens an archive from its bytes. Nothing (and *error says why) when the bytes are no zip
    // archive, or the archive breaks a limit, holds an encrypted entry, an entry compressed other
    // than stored or deflated, an unsafe or repeated entry name.
    static std::shared_ptr<Bundle> Open(std::string name, std::string archiveBytes, const BundleLimits& limits,
                                        std::string* error = nullptr);

    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& Name() const noexcept { return _name; }
    bool IsLoaded() const noexcept { return _archive != nullptr; }

    // Every entry, by name; empty once unloaded.
    const std::vector<BundleEntry>& Entries() const noexcept { return _entries; }
    // The entries of one kind, by name.
    std::vector<BundleEntry> ListAssets(Core::AssetKind kind) const;
    const BundleEntry* FindEntry(std::string_view entryName) const;

    // The asset of an entry, read once and kept until the bundle is unloaded; the same object on
    // every call. nullptr (and *error) for no such entry, a damaged entry or an unloaded bundle.
    std::shared_ptr<const BundleAsset> LoadAsset(std::string_view entryName, std::string* error = nullptr);
    // The first asset of a kind in listing order, or nullptr.
    std::shared_ptr<const BundleAsset> LoadFirstAsset(Core::AssetKind kind, std::string* error = nullptr);
    // An entry's bytes, read afresh and not kept by the bundle.
    std::optional<std::string> ReadEntry(std::string_view entryName, std::string* error = nullptr);

    // Releases every asset taken from the bundle and the archive itself. Idempotent.
    void Unload();

    std::size_t TakenAssetCount() const noexcept { return _taken.size(); }
    // Bytes held in memory: the archive plus the assets taken.
    std::uint64_t HeldBytes() const noexcept;

private:
    Bundle(std::string name, std::string archiveBytes, const BundleLimits& limits);
    std::optional<std::string> Read(const BundleEntry& entry, std::string* error);

    std::string _name;
    std::string _archiveBytes;
    BundleLimits _limits;
    zip* _archive = nullptr;
    std::vector<BundleEntry> _entries;
    std::map<std::string, std::shared_ptr<BundleAsset>, std::less<>> _taken;
};

}  // namespace Quillon::Platform
