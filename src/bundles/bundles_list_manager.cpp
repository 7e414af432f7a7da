// BundlesListManager, part one: making and destroying it, asset access, unloading, the routine
// bookkeeping and failure reporting. The requests and the batch download are in
// bundles_list_manager_requests.cpp.

#include "bundles/bundles_list_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "bundles/bundles_addresses.h"
#include "bundles/bundles_cache_lookup.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/localization_manager.h"
#include "core/object_loader.h"
#include "platform/bundles/http_bundle_downloader.h"
#include "platform/services/data_folder.h"
#include "platform/services/memory_settings_store.h"

namespace Quillon::BooksBundlesSystem {

namespace {

// A function static is built on first use, so the configuration can be set or read during start-up
// without depending on the order in which other globals are built.
BundlesListManagerContext& StoredConfiguration() {
    static BundlesListManagerContext context;
    return context;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// Reaches only managers that awake afterwards, since OnAwake takes its own copy of the context.
void BundlesListManager::Configure(BundlesListManagerContext context) {
    StoredConfiguration() = std::move(context);
    // The lookups this manager installs keep their state in function statics; touching them now,
    // before the first manager (and usually before the scene that will own it), makes them outlive
    // a manager that the scene destroys at process exit.
    (void)Core::ObjectLoader::DownloadedAssets();
    (void)Core::LocalizationManager::BundleLookup();
}

const BundlesListManagerContext& BundlesListManager::Configuration() { return StoredConfiguration(); }

BundlesListManager::BundlesListManager() = default;

BundlesListManager::~BundlesListManager() {
    // A manager torn down without OnDestroy (its scene went first) still lets go of everything.
    if (_awake) {
        // OnDestroy clears _awake, so this runs only when it was not called. The lookup may still
        // be installed elsewhere; detaching it makes it answer nothing instead of following a
        // dangling pointer.
        StopAllRoutines();
        if (_lookup) _lookup->Detach();
    }
}

// Fills each service the configuration left out, then builds the loader, which needs the HTTP
// client and the data folder. The lookup is installed last, so an asset request can't arrive
// through it before the loader exists.
void BundlesListManager::OnAwake() {
    _awake = true;
    _context = Configuration();
    if (!_context.settings) _context.settings = std::make_shared<Platform::MemorySettingsStore>();
    _http = _context.http;
    if (!_http) {
        _http = std::make_shared<Platform::HttpClient>();
        // A client made here has no other owner to drive it, so PollTransport must poll it.
        _context.pollsHttp = true;
    }
    if (_context.clock == nullptr) {
        _ownClock = std::make_unique<Platform::SteadyClock>();
        _context.clock = _ownClock.get();
    }
    if (_context.dataFolder.empty()) {
        std::string error;
        if (auto located = Platform::DataFolder::Locate(std::nullopt, Platform::ProcessEnvironment(), &error)) {
            _context.dataFolder = *located;
        } else {
            Core::GameLogger::LogError("BundlesListManager: no data folder", error);
        }
    }
    auto downloader = _context.downloader;
    if (!downloader) downloader = std::make_shared<Platform::HttpBundleDownloader>(_http, false);
    _loader = std::make_unique<Platform::BundleLoader>(_context.dataFolder / "bundles", downloader, _context.limits);

    _currentBundlesListVersion = _context.settings->GetInt(kBundlesListVersionKey, kNoBundlesListVersion);
    _bundlesListDevicePath = (_context.dataFolder / std::string(kBundlesListFileName)).string();

    if (_context.applicationEvents != nullptr)
        _pauseSubscription = _context.applicationEvents->SubscribePause([this](bool paused) { OnApplicationPause(paused); });

    // The lookup is shared with ObjectLoader and LocalizationManager, so it can outlive this
    // manager and has to be detached when the manager goes.
    _lookup = std::make_shared<BundlesCacheLookup>(*this);
    Core::ObjectLoader::SetDownloadedAssets(_lookup);
    Core::LocalizationManager::SetBundleLookup(_lookup);
}

void BundlesListManager::OnDestroy() {
    if (_awake) {
        StopAllRoutines();
        if (_pauseSubscription != 0 && _context.applicationEvents != nullptr)
            _context.applicationEvents->Unsubscribe(_pauseSubscription);
        _pauseSubscription = 0;
        if (_lookup) {
            _lookup->Detach();
            // Another manager may have installed its own lookup since; each slot is cleared only
            // while it still holds this one.
            if (Core::ObjectLoader::DownloadedAssets() == _lookup) Core::ObjectLoader::SetDownloadedAssets(nullptr);
            if (Core::LocalizationManager::BundleLookup() == _lookup) Core::LocalizationManager::SetBundleLookup(nullptr);
        }
        // The loader keeps its own record of open bundles, so each has to be unloaded there as
        // well as dropped from the map.
        for (auto& [name, bundle] : assetBundles) _loader->Unload(name);
        assetBundles.clear();
        _awake = false;
    }
    DontDestroyOnLoadSingleton::OnDestroy();
}

// ---- asset access

std::shared_ptr<const Platform::BundleAsset> BundlesListManager::GetAssetFromCache(std::string_view assetFullName,
                                                                                   Core::AssetKind kind) {
    auto it = assetBundles.find(assetFullName);
    if (it == assetBundles.end()) return nullptr;
    std::string error;
    auto asset = it->second->LoadFirstAsset(kind, &error);
    // A null asset without an error text is returned silently; only a reported error is logged.
    if (!asset && !error.empty()) Core::GameLogger::LogError("GetAssetFromCache: " + std::string(assetFullName), error);
    return asset;
}

std::optional<Core::AssetData> BundlesListManager::FindAsset(std::string_view name, Core::AssetKind kind) {
    // A bundle's own name takes precedence over a path inside a bundle. If the named bundle has no
    // asset of this kind, the answer is nothing, without trying the path lookup.
    if (assetBundles.contains(name)) {
        auto asset = GetAssetFromCache(name, kind);
        if (!asset) return std::nullopt;
        return Core::AssetData{std::string(name), kind, std::string(asset->Bytes())};
    }
    // A path inside an open bundle; the loader's open bundles are exactly assetBundles.
    return _loader ? _loader->FindAsset(name, kind) : std::nullopt;
}

// Collects the open bundles whose names contain both "localization" and the book's name, then
// picks by language, then English, then the first one. With only German and English tables open, a
// request for "fr" gets the English one; with only German open, it gets German. Matching is by
// substring and case-sensitive, while bundle names are lower case.
std::shared_ptr<const Platform::BundleAsset> BundlesListManager::FindLocalizationAssetFromCache(
    std::string_view bookName, std::string_view language, Core::AssetKind kind) {
    // These pointers refer to entries of assetBundles, so the map must not lose entries until the
    // choice has been made.
    std::vector<const std::pair<const std::string, std::shared_ptr<Platform::Bundle>>*> candidates;
    for (const auto& entry : assetBundles)
        if (Contains(entry.first, "localization") && Contains(entry.first, bookName)) candidates.push_back(&entry);
    if (candidates.empty()) {
        Core::CrashReporter::Log("Не удалось найти закешированную локализацию для книги " + std::string(bookName));
        return nullptr;
    }
    auto pick = [&](std::string_view part) -> const std::shared_ptr<Platform::Bundle>* {
        for (const auto* entry : candidates)
            if (Contains(entry->first, part)) return &entry->second;
        return nullptr;
    };
    const std::shared_ptr<Platform::Bundle>* chosen = pick(language);
    if (chosen == nullptr && language != "en") chosen = pick("en");
    if (chosen == nullptr) chosen = &candidates.front()->second;
    return (*chosen)->LoadFirstAsset(kind);
}

bool BundlesListManager::AssetExist(std::string_view assetName) const { return assetBundles.contains(assetName); }

std::vector<std::string> BundlesListManager::OpenBundleNames() const {
    std::vector<std::string> names;
    names.reserve(assetBundles.size());
    for (const auto& [name, bundle] : assetBundles) names.push_back(name);
    return names;
}

BundlesTraffic BundlesListManager::Traffic() const {
    BundlesTraffic traffic = _traffic;
    // The loader counts bundle bytes itself, so they are filled into the copy at the time of
    // asking and _traffic stays as it was.
    traffic.bundleBytes = _loader ? _loader->BytesDownloaded() : 0;
    return traffic;
}

std::string BundlesListManager::GetPlatformUrl(std::string_view target) const {
    return BooksBundlesSystem::GetPlatformUrl(_context.bundlesBaseUrl, target);
}

// ---- unloading

void BundlesListManager::UnloadWhere(const std::function<bool(const std::string&)>& pick) {
    for (auto it = assetBundles.begin(); it != assetBundles.end();) {
        if (pick(it->first)) {
            // Unload comes first because the name is the map's key and dies with the entry. erase
            // returns the next entry, which keeps the walk valid.
            _loader->Unload(it->first);
            it = assetBundles.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops the bundles whose names contain "stories" and leaves the others open, such as the
// interface tables. The ready flag is cleared and the callback run even when the cache was empty,
// so a caller waiting on it always continues.
void BundlesListManager::UnloadAllAssetBundles(const std::function<void()>& unloadingCallback) {
    if (assetBundles.empty()) {
        Core::GameLogger::Log("UnloadAllAssetBundles: cache already empty");
    } else {
        UnloadWhere([](const std::string& name) { return Contains(name, "stories"); });
    }
    _chapterReady = false;
    if (unloadingCallback) unloadingCallback();
}

void BundlesListManager::UnloadLocalization(const std::function<void()>& unloadingCallback) {
    auto isLocalization = [](const std::string& name) {
        return Contains(name, "library_localization") || Contains(name, "ui_localization");
    };
    if (std::none_of(assetBundles.begin(), assetBundles.end(), [&](const auto& entry) { return isLocalization(entry.first); })) {
        Core::GameLogger::Log("UnloadAllAssetBundles: ui localization cache already empty");
    } else {
        UnloadWhere(isLocalization);
    }
    // Cleared even if nothing was open, so the flag can't claim tables that are no longer there.
    _localizationReady = false;
    if (unloadingCallback) unloadingCallback();
}

void BundlesListManager::UnloadPhotos(const std::function<void()>& unloadingCallback) {
    // Depends on the current book, so it must run before _bookId is cleared or changed. For the
    // book "b1" it drops names containing "b1/photos".
    const std::string part = _bookId + "/photos";
    auto isPhoto = [&](const std::string& name) { return Contains(name, part); };
    if (std::none_of(assetBundles.begin(), assetBundles.end(), [&](const auto& entry) { return isPhoto(entry.first); })) {
        Core::GameLogger::Log("UnloadAllAssetBundles: " + _bookId + " photos cache already empty");
    } else {
        UnloadWhere(isPhoto);
    }
    if (unloadingCallback) unloadingCallback();
}

// ---- timing

Platform::Microseconds BundlesListManager::Now() const {
    // Reads as zero before OnAwake has supplied a clock.
    return _context.clock != nullptr ? _context.clock->Now() : Platform::Microseconds{0};
}

double BundlesListManager::SecondsSince(Platform::Microseconds start) const {
    return Platform::MicrosecondsToSeconds(Now() - start);
}

// Keeps time spent in the background out of the download time. Started at 10 s and paused at 14 s,
// it banks 4 s; resumed at 60 s, it counts on from 60, so the 46 s between are left out.
void BundlesListManager::OnApplicationPause(bool pause) {
    if (pause) {
        timeBeforePause += SecondsSince(downloadingStartTime);
    } else {
        downloadingStartTime = Now();
    }
}

// ---- routines

void BundlesListManager::Track(Platform::RoutineHandle handle) {
    // Finished handles are dropped on each call, which keeps the list from growing for as long as
    // the manager lives.
    std::erase_if(_routines, [](const Platform::RoutineHandle& h) { return !h.IsRunning(); });
    _routines.push_back(std::move(handle));
}

bool BundlesListManager::HasRunningRoutines() const {
    return std::any_of(_routines.begin(), _routines.end(), [](const Platform::RoutineHandle& h) { return h.IsRunning(); });
}

void BundlesListManager::PollTransport() {
    if (_loader) _loader->Poll();
    // A client that was handed in with pollsHttp off is left for its owner to poll.
    if (_context.pollsHttp && _http) _http->Poll();
}

// Cancels everything in flight: the routines first, so none is left running to react to the
// aborted transfers, then the HTTP requests and bundle fetches they had started. Open bundles, the
// callbacks and the ready flags are left alone.
void BundlesListManager::StopAllRoutines() {
    ++_generation;
    for (Platform::RoutineHandle& handle : _routines) handle.Stop();
    _routines.clear();
    if (_http)
        for (Platform::HttpRequestId id : _httpRequests) _http->Abort(id);
    _httpRequests.clear();
    if (_loader)
        for (Platform::BundleLoader::FetchId id : _fetches) _loader->CancelFetch(id);
    _fetches.clear();
    // The batch, if any, ended here.
    _isLoadActive = false;
    _chapterLoading = false;
    _localizationLoading = false;
}

// ---- callbacks

bool BundlesListManager::AcceptCallbacks(std::string_view request, const BundlesLoadingError& failure) const {
    // Only the failure callback is required; without it a request would have no way to report an
    // error, so it is refused at the start.
    if (failure) return true;
    Core::GameLogger::LogError(fmt::format("BundlesListManager.{}: no failure callback; the request is refused", request));
    return false;
}

void BundlesListManager::SetCallbacks(BundlesLoaded bundlesLoaded, BundlesLoadingError bundlesLoadingError,
                                      UpdateLoading updateLoading) {
    _bundlesLoaded = std::move(bundlesLoaded);
    _bundlesLoadingError = std::move(bundlesLoadingError);
    _updateLoading = std::move(updateLoading);
}

void BundlesListManager::InvokeProgress() {
    if (!_updateLoading) return;
    // With nothing requested yet, progress is 0 rather than a division by zero; 3 of 4 assets
    // loaded gives 0.75.
    const float progress = _requestedAssetsCounter > 0
                               ? static_cast<float>(_loadedAssetsCounter) / static_cast<float>(_requestedAssetsCounter)
                               : 0.0F;
    // A copy: the callback may replace the slot with a new request's.
    UpdateLoading progressCallback = _updateLoading;
    progressCallback(progress);
}

void BundlesListManager::InvokeSuccess() {
    // Copied for the same reason as in InvokeProgress: the callback may start a request that
    // overwrites the slot while it is still running.
    BundlesLoaded success = _bundlesLoaded;
    if (success) success();
}

void BundlesListManager::Fail(BundlesError error) {
    // Must come before the callback, so that a request started from inside it finds the loading
    // flags down and its own routines are not stopped afterwards.
    StopAllRoutines();
    InvokeFailCallback(error);
}

void BundlesListManager::InvokeFailCallback(BundlesError error) {
    Core::GameLogger::Log(fmt::format("InvokeFailCallback: {0}", BundlesErrorName(error)));
    // A missing stored list is the one failure that keeps the request's ids and callbacks in
    // place; after any other, both are forgotten.
    const bool keepRequest = error == BundlesError::LoadBundles_BundleListJsonNullOrEmpty;
    if (!keepRequest) {
        // The next request of any kind loads afresh.
        _bookId.clear();
        _chapterId.clear();
        _language.clear();
        _discoveredPhotos.clear();
        _chapterReady = false;
        _localizationReady = false;
    }
    // Also clears _chapterReady, so a chapter is never reported ready after a failure, even when
    // the request is kept.
    UnloadAllAssetBundles({});
    // The slots are emptied before the call, through a copy. Emptying them afterwards would wipe
    // the callbacks of a new request made from inside the failure callback.
    BundlesLoadingError failure = _bundlesLoadingError;
    if (!keepRequest) {
        _bundlesLoaded = nullptr;
        _bundlesLoadingError = nullptr;
        _updateLoading = nullptr;
    }
    if (failure) failure(error);
}

}  // namespace Quillon::BooksBundlesSystem
