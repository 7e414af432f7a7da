#pragma once
// The engine layer's content-bundle loader: fetches bundles by address and version hash through the
// disk cache, opens them, keeps the open ones by name, hands out their assets, and unloads them.
//
//   Fetch(url, name, hash)  answers from the cache, without any network, when the (name, hash) file
//                           is there and its MD5 is the hash; a damaged cached file is deleted and
//                           downloaded again. A download whose MD5 is not the hash it was fetched
//                           with is an error and is not cached. Storing a version deletes the others.
//   Open(name, hash)        opens the bytes the last successful Fetch of that version checked (or,
//                           without one, reads the cached file and checks its MD5), opens the archive
//                           within the limits, and keeps it as the open bundle of that name (an open
//                           bundle of the same name is unloaded first). A version that does not
//                           open is dropped from the cache, so the next Fetch downloads it again.
//   FindAsset(path, kind)   Core::IAssetProvider over the open bundles: the bundle named `path` gives
//                           its first asset of the kind; a path inside an open bundle
//                           ("<bundle>/<entry without ending>") gives that entry, which is how a
//                           character preset's pictures are found.
//
// Answers of Fetch always come from Poll() on the main thread, never from inside Fetch, so a caller
// can start the next fetch from its callback.

#include "core/assets.h"
#include "platform/bundles/bundle.h"
#include "platform/bundles/bundle_disk_cache.h"
#include "platform/bundles/bundle_downloader.h"
#include "platform/bundles/bundle_format.h"
#include "platform/bundles/bundle_hash.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Platform {

struct BundleFetchResult {
    bool ok = false;
    bool fromCache = false;            // served from the disk cache, nothing crossed the network
    bool replacedDamagedCopy = false;  // the cached copy was damaged and was downloaded again
    std::uint64_t bytesDownloaded = 0;
    std::string error;                 // what went wrong, when not ok
};

class BundleLoader final : public Core::IAssetProvider {
public:
    using FetchId = std::uint64_t;
    using FetchCallback = std::function<void(const BundleFetchResult&)>;

    // cacheRoot is the data folder's "bundles"; the downloader may be null for a loader that only
    // serves what the cache holds.
    BundleLoader(std::filesystem::path cacheRoot, std::shared_ptr<IBundleDownloader> downloader,
                 BundleLimits limits = {});
    ~BundleLoader() override;

    // ---- fetching
    FetchId Fetch(const std::string& url, const std::string& name, const BundleHash& hash, FetchCallback done);
    // The callback of a cancelled fetch never runs.
    void CancelFetch(FetchId id);
    // Runs the answers that are due and polls the downloader; call once a frame.
    void Poll();
    bool HasPendingFetches() const noexcept { return !_fetches.empty(); }

    // Whether the version is in the cache with an intact file.
    bool IsCached(std::string_view name, const BundleHash& hash) const;
    // Deletes every cached version of `name` but `hash`; how many files went.
    std::size_t DeleteOtherVersions(std::string_view name, const BundleHash& hash) const;

    // ---- open bundles
    std::shared_ptr<Bundle> Open(const std::string& name, const BundleHash& hash, std::string* error = nullptr);
    std::shared_ptr<Bundle> FindOpen(std::string_view name) const;
    bool IsOpen(std::string_view name) const { return FindOpen(name) != nullptr; }
    // Names of the open bundles, sorted.
    std::vector<std::string> OpenBundleNames() const;
    // Unloads one bundle and every asset taken from it. False when none of that name is open.
    bool Unload(std::string_view name);
    // Unloads every open bundle whose name passes; how many went.
    std::size_t UnloadWhere(const std::function<bool(const std::string&)>& predicate);
    void UnloadAll();

    // ---- Core::IAssetProvider
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override;

    const BundleDiskCache& Cache() const noexcept { return _cache; }
    const BundleLimits& Limits() const noexcept { return _limits; }
    // Bundle bytes downloaded by this loader (cache hits add nothing).
    std::uint64_t BytesDownloaded() const noexcept { return _bytesDownloaded; }

private:
    struct FetchState {
        std::string name;
        BundleHash hash;
        FetchCallback done;
        IBundleDownloader::RequestId download = 0;
        bool downloading = false;
        bool replacedDamagedCopy = false;
    };
    void Answer(FetchId id, BundleFetchResult result);
    void Downloaded(FetchId id, BundleDownloadAnswer answer);

    BundleDiskCache _cache;
    std::shared_ptr<IBundleDownloader> _downloader;
    BundleLimits _limits;
    std::map<FetchId, FetchState> _fetches;
    std::deque<std::pair<FetchId, BundleFetchResult>> _due;
    FetchId _nextFetchId = 1;
    std::uint64_t _bytesDownloaded = 0;
    std::map<std::string, std::shared_ptr<Bundle>, std::less<>> _open;
    // The bytes of a version a fetch has just checked (MD5 equal to its hash), by bundle name,
    // until the Open that follows takes them; unloading drops them too.
    struct CheckedCopy {
        BundleHash hash;
        std::string bytes;
    };
    std::map<std::string, CheckedCopy, std::less<>> _checked;
    // Set while the loader lives; downloader callbacks that outlive it check it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Platform
