/*
 * Fetches bundles into a disk cache, opens them from it and finds assets in those that are open. A
 * fetch is answered later, from Poll, either out of a queue filled when the result was known at
 * once or when its download has finished and been checked. Bytes a fetch has just verified are
 * kept in memory for the next Open of that name, which uses them in place of a second read from
 * disk. One bundle is open per name; unloading it empties its assets for whoever still holds them,
 * but leaves the disk cache alone.
 */
#include "platform/bundles/bundle_loader.h"

#include "core/game_logger.h"
#include "platform/bundles/bundle_name.h"

#include <fmt/format.h>

namespace Quillon::Platform {

BundleLoader::BundleLoader(std::filesystem::path cacheRoot, std::shared_ptr<IBundleDownloader> downloader,
                           BundleLimits limits)
    : _cache(std::move(cacheRoot)), _downloader(std::move(downloader)), _limits(limits) {}

// The flag goes down first, so a download callback that still arrives does nothing. Fetches not
// yet answered are dropped without their callbacks running.
BundleLoader::~BundleLoader() {
    *_alive = false;
    if (_downloader)
        for (auto& [id, state] : _fetches)
            if (state.downloading) _downloader->Cancel(state.download);
    UnloadAll();
}

BundleLoader::FetchId BundleLoader::Fetch(const std::string& url, const std::string& name, const BundleHash& hash,
                                          FetchCallback done) {
    const FetchId id = _nextFetchId++;
    FetchState& state = _fetches[id];
    state.name = name;
    state.hash = hash;
    state.done = std::move(done);

    // An answer known at once still comes from the next Poll.
    auto answerLater = [this, id](BundleFetchResult result) {
        _due.emplace_back(id, std::move(result));
        return id;
    };
    BundleFetchResult result;
    if (const char* problem = BundleNameProblem(name); *problem) {
        result.error = fmt::format("bundle name \"{}\" refused: {}", name, problem);
        return answerLater(std::move(result));
    }
    if (_cache.Contains(name, hash)) {
        // The bytes checked here are the bytes the next Open of this version opens: one read and
        // one MD5 pass a cached bundle.
        if (auto bytes = _cache.ReadIntact(name, hash)) {
            _checked.insert_or_assign(name, CheckedCopy{hash, std::move(*bytes)});
            result.ok = true;
            result.fromCache = true;
            return answerLater(std::move(result));
        }
        Core::GameLogger::LogWarning(
            fmt::format("Bundle cache: {} {} is damaged, downloading it again", name, hash.ToString()));
        // ReadIntact deletes a file with the wrong MD5 itself; this also covers one that is there
        // but could not be read.
        _cache.Remove(name, hash);
        state.replacedDamagedCopy = true;
    }
    if (!_downloader) {
        result.error = fmt::format("bundle {} {} is not cached and there is no downloader", name, hash.ToString());
        return answerLater(std::move(result));
    }
    state.downloading = true;
    // The downloader is shared and may outlive the loader. An expired pointer means the loader is
    // gone, a false flag that its destructor is running.
    std::weak_ptr<bool> alive = _alive;
    // state is written after Start returns, which relies on Start not running the callback itself:
    // that would erase the fetch and leave the reference dangling.
    state.download = _downloader->Start(url, _limits.maxArchiveBytes, [this, alive, id](BundleDownloadAnswer answer) {
        if (auto flag = alive.lock(); flag && *flag) Downloaded(id, std::move(answer));
    });
    return id;
}

// A step runs only if those before it passed: status, size, MD5, store. Older versions are deleted
// only after the new one is stored, so a failed download leaves them in place.
void BundleLoader::Downloaded(FetchId id, BundleDownloadAnswer answer) {
    auto it = _fetches.find(id);
    if (it == _fetches.end()) return;
    FetchState& state = it->second;
    state.downloading = false;
    BundleFetchResult result;
    result.replacedDamagedCopy = state.replacedDamagedCopy;
    result.bytesDownloaded = answer.body.size();
    _bytesDownloaded += answer.body.size();
    if (!answer.ok) {
        result.error = answer.error.empty() ? fmt::format("HTTP {}", answer.status) : answer.error;
    } else if (answer.body.size() > _limits.maxArchiveBytes) {
        result.error = fmt::format("bundle {} is {} bytes, more than the limit of {}", state.name, answer.body.size(),
                                   _limits.maxArchiveBytes);
    } else if (const BundleHash actual = BundleHash::Md5Of(answer.body); actual != state.hash) {
        // A truncated or altered download must never be cached: it would be served for ever.
        result.error = fmt::format("downloaded bundle {} has MD5 {}, not the version {} it was fetched as; not cached",
                                   state.name, actual.ToString(), state.hash.ToString());
    } else if (std::string storeError; !_cache.Store(state.name, state.hash, answer.body, &storeError)) {
        result.error = storeError;
    } else {
        _cache.DeleteOtherVersions(state.name, state.hash);
        _checked.insert_or_assign(state.name, CheckedCopy{state.hash, std::move(answer.body)});
        result.ok = true;
    }
    Answer(id, std::move(result));
}

// The entry is erased before the callback runs, so the callback may fetch or cancel freely and no
// fetch is answered twice. An id cancelled while its answer was queued is not found here, and the
// answer is dropped.
void BundleLoader::Answer(FetchId id, BundleFetchResult result) {
    auto it = _fetches.find(id);
    if (it == _fetches.end()) return;
    FetchCallback done = std::move(it->second.done);
    _fetches.erase(it);
    if (done) done(result);
}

// A queued answer stays in _due and is ignored when Poll reaches it. An unknown or already
// answered id does nothing.
void BundleLoader::CancelFetch(FetchId id) {
    auto it = _fetches.find(id);
    if (it == _fetches.end()) return;
    if (it->second.downloading && _downloader) _downloader->Cancel(it->second.download);
    _fetches.erase(it);
}

void BundleLoader::Poll() {
    // Answers queued while these run (a callback that fetches again) wait for the next Poll.
    std::deque<std::pair<FetchId, BundleFetchResult>> due;
    due.swap(_due);
    for (auto& [id, result] : due) Answer(id, std::move(result));
    if (_downloader) _downloader->Poll();
}

bool BundleLoader::IsCached(std::string_view name, const BundleHash& hash) const {
    return _cache.ContainsIntact(name, hash);
}

std::size_t BundleLoader::DeleteOtherVersions(std::string_view name, const BundleHash& hash) const {
    return _cache.DeleteOtherVersions(name, hash);
}

// Replaces an open bundle of the same name only once the new one has opened; if the read or the
// opening fails, the earlier bundle stays in use.
std::shared_ptr<Bundle> BundleLoader::Open(const std::string& name, const BundleHash& hash, std::string* error) {
    std::string readError;
    bool corrupted = false;
    std::optional<std::string> bytes;
    // The kept copy is good for one Open: it is taken when the version matches and dropped either
    // way, which frees the memory. A second Open of the same version reads the cache again.
    if (auto checked = _checked.find(name); checked != _checked.end()) {
        if (checked->second.hash == hash) bytes = std::move(checked->second.bytes);
        _checked.erase(checked);
    }
    if (!bytes) bytes = _cache.ReadIntact(name, hash, &readError, &corrupted);
    if (!bytes) {
        if (corrupted) Core::GameLogger::LogWarning("Bundle cache: " + readError);
        if (error) *error = readError;
        return nullptr;
    }
    std::string openError;
    auto bundle = Bundle::Open(name, std::move(*bytes), _limits, &openError);
    if (!bundle) {
        // Bytes that match their version yet do not open would fail every retry from the cache:
        // they go, so that the next fetch downloads the bundle again.
        Core::GameLogger::LogWarning(fmt::format("Bundle cache: {} {} does not open ({}); dropped from the cache", name,
                                                 hash.ToString(), openError));
        _cache.Remove(name, hash);
        if (error) *error = openError;
        return nullptr;
    }
    if (auto it = _open.find(name); it != _open.end()) {
        it->second->Unload();
        it->second = bundle;
    } else {
        _open.emplace(name, bundle);
    }
    return bundle;
}

std::shared_ptr<Bundle> BundleLoader::FindOpen(std::string_view name) const {
    auto it = _open.find(name);
    return it == _open.end() ? nullptr : it->second;
}

std::vector<std::string> BundleLoader::OpenBundleNames() const {
    std::vector<std::string> names;
    names.reserve(_open.size());
    for (const auto& [name, bundle] : _open) names.push_back(name);
    return names;
}

// The copy kept by a fetch is dropped even when no bundle is open; the result speaks only of the
// open bundle.
bool BundleLoader::Unload(std::string_view name) {
    if (auto checked = _checked.find(name); checked != _checked.end()) _checked.erase(checked);
    auto it = _open.find(name);
    if (it == _open.end()) return false;
    it->second->Unload();
    _open.erase(it);
    return true;
}

// The predicate sees the names of kept copies first and then of open bundles, so a name in both is
// asked about twice but counted once. It must not open or unload bundles itself, as that would
// change the map being walked.
std::size_t BundleLoader::UnloadWhere(const std::function<bool(const std::string&)>& predicate) {
    std::size_t count = 0;
    std::erase_if(_checked, [&predicate](const auto& checked) { return predicate(checked.first); });
    for (auto it = _open.begin(); it != _open.end();) {
        if (predicate(it->first)) {
            it->second->Unload();
            it = _open.erase(it);
            ++count;
        } else {
            ++it;
        }
    }
    return count;
}

void BundleLoader::UnloadAll() {
    _checked.clear();
    for (auto& [name, bundle] : _open) bundle->Unload();
    _open.clear();
}

namespace {

// The asset `name` of `kind` from one entry of an open bundle; nothing (and a logged error) when
// the entry cannot be read.
std::optional<Core::AssetData> ReadAsset(Bundle& bundle, const BundleEntry& entry, std::string_view name,
                                         Core::AssetKind kind) {
    std::string error;
    // ReadEntry leaves no copy in the bundle, so repeated lookups do not add to the memory it
    // holds.
    auto bytes = bundle.ReadEntry(entry.name, &error);
    if (!bytes) {
        Core::GameLogger::LogError("BundleLoader.FindAsset: " + std::string(name), error);
        return std::nullopt;
    }
    return Core::AssetData{std::string(name), kind, std::move(*bytes)};
}

}  // namespace

// An open bundle with exactly this name decides the outcome: its first entry of the kind is read,
// and without one the search ends. Otherwise folders are tried from the longest: "book/heads/long"
// looks for "long" in "book/heads", then for "heads/long" in "book", where "heads/long.png"
// matches.
std::optional<Core::AssetData> BundleLoader::FindAsset(std::string_view name, Core::AssetKind kind) {
    if (auto bundle = FindOpen(name)) {
        for (const BundleEntry& entry : bundle->Entries())
            if (entry.kind == kind) return ReadAsset(*bundle, entry, name, kind);
        return std::nullopt;
    }
    // A path inside an open bundle: the longest open bundle name that is a folder of the path.
    for (std::size_t slash = name.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = name.rfind('/', slash - 1)) {
        // An open bundle without a matching entry does not end the search; shorter folders are
        // still tried.
        auto bundle = FindOpen(name.substr(0, slash));
        if (!bundle) continue;
        const std::string_view rest = name.substr(slash + 1);
        for (const BundleEntry& entry : bundle->Entries())
            if (entry.kind == kind && EntryStem(entry.name) == rest) return ReadAsset(*bundle, entry, name, kind);
    }
    return std::nullopt;
}

}  // namespace Quillon::Platform
