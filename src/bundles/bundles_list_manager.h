#pragma once
// BundlesListManager: brings content bundles from the content server into memory and hands out
// the assets they hold. A process-wide screen object that survives screen changes, made on first
// use (Instance()).
//
// Contents: the context it runs in, the requests, asset access, unloading, state.
//
// Four requests, each answered through its callbacks (success, failure with a BundlesError,
// progress with loaded / requested): the bundles of one chapter, the localization bundles of one
// interface language, the photo bundles of a list of photo ids, and the start-up batch (book
// list, game configuration, book icons). Every request that is not answered at once
//   1. asks the content server for "info_version.json" (the version check),
//   2. fetches "android/bundles_list.json" again when its version is not the stored one, and
//      keeps it verbatim as "bundles_list.json" in the data folder, its version in the setting
//      "bundles_list_version",
//   3. reads the stored list, picks the request's bundles, and downloads them one after another
//      through the disk cache (one frame between two bundles; bundles already open count as done
//      at once), reporting progress after each,
//   4. reports the batch's foreground time, waits 0.2 s of game time and calls success.
// There is one slot for each callback: a new request replaces the callbacks of one still
// running, and the running batch then reports to the new ones. A failure stops every routine of
// the manager (also another request's), unloads the chapter content ("stories" bundles) and
// forgets which chapter, language and photos are held, so the next request loads afresh; the
// bundles opened so far stay open. The manager never retries.
//
// Everything runs on the main thread: HTTP answers come from the client's Poll (the frame
// loop's poller), and the manager's routines are the scheduler's, resumed on later frames.
//
// Where this build is more careful than the plain rules (each marked "mended" below):
// - the "already loaded" shortcut answers only for content whose batch finished; a request for
//   the chapter or language still loading takes over the running batch's callbacks, and one for
//   content whose loading failed loads it again (the plain shortcut would report success for
//   bundles that never arrived);
// - a bundle list answered with an HTTP error status, or that is no JSON object, is not stored
//   (it would be kept as current until the server's version changed): the refresh fails with
//   UpdateBundlesList_NetworkError or UpdateBundlesList_UnexpectedError, and the old list stays;
// - every routine is stopped and the callbacks are cleared before the failure callback runs, so
//   a requester that retries from inside its failure callback keeps its new request;
// - a bundle whose hash is not 32 hexadecimal digits, or whose name could leave the cache
//   folder, is a download error (MakeBundlesList_BundleDownloadingError) and touches no file.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundles/bundle_data.h"
#include "bundles/bundles_error.h"
#include "bundles/e_bundles_type.h"
#include "core/assets.h"
#include "platform/application_events.h"
#include "platform/bundles/bundle.h"
#include "platform/bundles/bundle_downloader.h"
#include "platform/bundles/bundle_format.h"
#include "platform/bundles/bundle_hash.h"
#include "platform/bundles/bundle_loader.h"
#include "platform/clock.h"
#include "platform/net/http_client.h"
#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/services/settings_store.h"
#include "platform/singleton.h"

namespace Quillon::BooksBundlesSystem {

class BundlesCacheLookup;

// What the manager runs on. Start-up fills it (Configure) before the first Instance(); an
// instance reads it when it is made, so a new configuration serves the next instance.
struct BundlesListManagerContext {
    // The base address of the content server's bundle area (LiveCdnBundlesUrl), no trailing "/".
    std::string bundlesBaseUrl;
    // The persistent data folder: "bundles_list.json" and the disk cache "bundles/" live there.
    // Empty: the platform's data folder of this user.
    std::filesystem::path dataFolder;
    // Stored settings ("bundles_list_version"); an in-memory store when null.
    std::shared_ptr<Platform::ISettingsStore> settings;
    // The game's HTTP client. Someone must poll it each frame (the frame loop's poller); with
    // pollsHttp the manager polls it itself while it waits. Null: a client of its own, which the
    // manager polls.
    std::shared_ptr<Platform::HttpClient> http;
    bool pollsHttp = false;
    // The frame loop's scheduler; the manager's routines run on it. Without one every request
    // fails with GetInfoVersion_NetworkError.
    Platform::Scheduler* scheduler = nullptr;
    // The clock a batch's download time is read from; the steady clock when null.
    const Platform::Clock* clock = nullptr;
    // Pause and resume notifications (OnApplicationPause is also public); none when null.
    Platform::ApplicationEvents* applicationEvents = nullptr;
    // How bundles are downloaded; over `http` when null.
    std::shared_ptr<Platform::IBundleDownloader> downloader;
    Platform::BundleLimits limits;
};

// Bytes received from the content server since the manager was made.
struct BundlesTraffic {
    std::uint64_t infoVersionBytes = 0;  // version documents
    std::uint64_t bundlesListBytes = 0;  // bundle lists
    std::uint64_t bundleBytes = 0;       // bundle files (cache hits add nothing)
    std::uint64_t Total() const noexcept { return infoVersionBytes + bundlesListBytes + bundleBytes; }
};

class BundlesListManager final : public Platform::DontDestroyOnLoadSingleton<BundlesListManager> {
public:
    using BundlesLoaded = std::function<void()>;
    using BundlesLoadingError = std::function<void(BundlesError)>;
    using UpdateLoading = std::function<void(float)>;

    static void Configure(BundlesListManagerContext context);
    static const BundlesListManagerContext& Configuration();

    BundlesListManager();
    ~BundlesListManager() override;

    // A start-up hook; there is nothing to do.
    void Init() {}

    // ---- requests (all return at once; the failure callback is required: a request without
    // one is refused and logged as an error)

    // The bundles of one chapter. A missing book id, chapter id or success callback fails with
    // BundlesRequest_ArgumentsError. The chapter held already (its batch finished): "Already
    // loaded for <book> <chapter>" and success before the call returns, without any request.
    // Another chapter held: its "stories" bundles are unloaded before anything is fetched.
    void BundlesRequest(const std::string& bookId, const std::string& chapterId, BundlesLoaded bundlesLoaded,
                        BundlesLoadingError bundlesLoadingError, UpdateLoading updateLoading);
    // The interface and library localization bundles of one language (those whose names contain
    // it). The language held already: "Already loaded for <language>" and success at once;
    // otherwise the localization bundles held are unloaded first.
    void LocalizationRequest(const std::string& language, BundlesLoaded bundlesLoaded,
                             BundlesLoadingError bundlesLoadingError, UpdateLoading updateLoading);
    // The photo bundles of a list of photo ids (nothing: BundlesRequest_ArgumentsError). No
    // shortcut, nothing unloaded; photos already open count as done.
    void BookPhotosRequest(std::optional<std::vector<std::string>> discoveredPhotos, BundlesLoaded bundlesLoaded,
                           BundlesLoadingError bundlesLoadingError, UpdateLoading updateLoading);
    // The start-up batch: book list, game configuration, book icons.
    void ConfigRequest(BundlesLoaded bundlesLoaded, BundlesLoadingError bundlesLoadingError,
                       UpdateLoading updateLoading);
    // Fetches the bundle list again and reloads the held chapter's bundles (developer tools);
    // reports to the callbacks of the last request.
    void ForceUpdateBundlesList();

    // ---- asset access (names in lower case, as the bundles are named)

    // The first asset of that kind in the open bundle of exactly that name; nothing when no such
    // bundle is open or it holds no asset of the kind. The asset is the bundle's own: unloading
    // the bundle releases it.
    std::shared_ptr<const Platform::BundleAsset> GetAssetFromCache(std::string_view assetFullName,
                                                                   Core::AssetKind kind);
    // The same as a core asset (TextAsset, PictureAsset, SoundAsset): a copy of the bytes.
    template <class T>
    std::shared_ptr<const T> GetAssetFromCache(std::string_view assetFullName) {
        return ToCoreAsset<T>(GetAssetFromCache(assetFullName, T::Kind), assetFullName);
    }
    // What ObjectLoader asks: the bundle of that name as above, or else a path inside an open
    // bundle ("<bundle>/<entry without its ending>", how a character preset's pictures are found).
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind);

    // A book's localization table among the open bundles whose names contain "localization" and
    // `bookName`: the first whose name contains `language`, else (language not "en") the first
    // containing "en", else the first. With none, "Не удалось найти закешированную локализацию
    // для книги <book>" goes to the crash reporter's log and the answer is nothing.
    std::shared_ptr<const Platform::BundleAsset> FindLocalizationAssetFromCache(std::string_view bookName,
                                                                                std::string_view language,
                                                                                Core::AssetKind kind);
    template <class T>
    std::shared_ptr<const T> FindLocalizationAssetFromCache(std::string_view bookName, std::string_view language) {
        auto asset = FindLocalizationAssetFromCache(bookName, language, T::Kind);
        return ToCoreAsset<T>(asset, asset ? std::string_view(asset->BundleName()) : std::string_view());
    }
    // Whether a bundle of that name is open.
    bool AssetExist(std::string_view assetName) const;

    // ---- unloading (each calls its callback at the end, also when there was nothing to unload;
    // unloading a bundle releases every asset taken from it)

    // Every open bundle whose name contains "stories" ("UnloadAllAssetBundles: cache already
    // empty" when no bundle at all is open).
    void UnloadAllAssetBundles(const std::function<void()>& unloadingCallback);
    // Every open bundle whose name contains "library_localization" or "ui_localization".
    void UnloadLocalization(const std::function<void()>& unloadingCallback);
    // Every open bundle whose name contains the held book id + "/photos".
    void UnloadPhotos(const std::function<void()>& unloadingCallback);

    // The bundle base address + "/android/" + target.
    std::string GetPlatformUrl(std::string_view target) const;

    // Paused: the batch time so far is put aside; resumed: timing starts again from now, so the
    // reported download time counts only foreground time.
    void OnApplicationPause(bool pause);

    // ---- state
    // The stored list's version, or 0 when it is negative.
    int BundlesVersion() const noexcept { return _currentBundlesListVersion < 0 ? 0 : _currentBundlesListVersion; }
    // True while a batch with at least one bundle downloads (other parts skip resume-time work).
    bool IsLoadActive() const noexcept { return _isLoadActive; }
    int LoadedAssetsCounter() const noexcept { return _loadedAssetsCounter; }
    int RequestedAssetsCounter() const noexcept { return _requestedAssetsCounter; }

    int CurrentBundlesListVersion() const noexcept { return _currentBundlesListVersion; }
    int ActualVersion() const noexcept { return _actualVersion; }
    const std::string& ServerSubfolder() const noexcept { return _serverSubfolder; }
    const std::string& BookId() const noexcept { return _bookId; }
    const std::string& ChapterId() const noexcept { return _chapterId; }
    const std::string& Language() const noexcept { return _language; }
    const std::vector<std::string>& DiscoveredPhotos() const noexcept { return _discoveredPhotos; }
    const std::string& BundlesListDevicePath() const noexcept { return _bundlesListDevicePath; }
    const BundlesList& GetBundlesList() const noexcept { return _bundlesList; }
    // Names of the open bundles, sorted.
    std::vector<std::string> OpenBundleNames() const;
    BundlesTraffic Traffic() const;
    // Whether any routine of the manager (a version check, a list refresh, a batch) is running.
    bool HasRunningRoutines() const;

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    enum class RequestKind { Chapter, Localization, Photos, StartUp };
    struct HttpWait;
    struct FetchWait;
    struct Batch;

    template <class T>
    static std::shared_ptr<const T> ToCoreAsset(const std::shared_ptr<const Platform::BundleAsset>& asset,
                                                std::string_view name) {
        if (!asset) return nullptr;
        return T::FromData(Core::AssetData{std::string(name), T::Kind, std::string(asset->Bytes())});
    }

    bool AcceptCallbacks(std::string_view request, const BundlesLoadingError& failure) const;
    void SetCallbacks(BundlesLoaded bundlesLoaded, BundlesLoadingError bundlesLoadingError,
                      UpdateLoading updateLoading);

    // The steps of a request.
    void RunVersionCheck(RequestKind kind);
    void OnInfoVersion(RequestKind kind, Platform::HttpResponse response);
    void RunListRefresh(RequestKind kind);
    void OnBundlesList(RequestKind kind, Platform::HttpResponse response);
    void ListIsCurrent(RequestKind kind);
    void ListWasUpdated(RequestKind kind);
    void LoadBatch(RequestKind kind);
    void PickAndStart(RequestKind kind);
    void StartBatch(std::vector<BundleData> bundles, E_BundlesType type, std::string reportName);
    void MakeBundlesList(const std::shared_ptr<Batch>& batch);
    void NextEntry(const std::shared_ptr<Batch>& batch);
    void OnFetched(const std::shared_ptr<Batch>& batch, const Platform::BundleHash& hash,
                   const Platform::BundleFetchResult& result);
    void FinishBatch(const std::shared_ptr<Batch>& batch);

    // Routines: every continuation carries the generation it was started in, and stopping every
    // routine moves the generation on, aborts the requests in flight and cancels the fetches.
    void SendGet(const std::string& url, std::function<void(Platform::HttpResponse)> next);
    void Track(Platform::RoutineHandle handle);
    bool Alive(std::uint64_t generation) const noexcept { return generation == _generation; }
    void PollTransport();
    void StopAllRoutines();

    // Failures: "fail with" a code stops every routine, then reports it.
    void Fail(BundlesError error);
    void InvokeFailCallback(BundlesError error);
    void InvokeProgress();
    void InvokeSuccess();
    void UnloadWhere(const std::function<bool(const std::string&)>& pick);
    double SecondsSince(Platform::Microseconds start) const;
    Platform::Microseconds Now() const;

    BundlesListManagerContext _context;
    std::unique_ptr<Platform::SteadyClock> _ownClock;
    std::shared_ptr<Platform::HttpClient> _http;
    std::unique_ptr<Platform::BundleLoader> _loader;
    std::shared_ptr<BundlesCacheLookup> _lookup;
    Platform::SubscriptionId _pauseSubscription = 0;
    bool _awake = false;

    int _currentBundlesListVersion = -1;
    int _actualVersion = -100;
    std::string _serverSubfolder;
    BundlesLoaded _bundlesLoaded;
    BundlesLoadingError _bundlesLoadingError;
    UpdateLoading _updateLoading;
    std::string _bundlesListDevicePath;
    BundlesList _bundlesList;
    std::string _bookId;
    std::string _chapterId;
    std::string _language;
    std::vector<std::string> _discoveredPhotos;
    Platform::Microseconds downloadingStartTime{0};
    double timeBeforePause = 0.0;  // seconds
    std::map<std::string, std::shared_ptr<Platform::Bundle>, std::less<>> assetBundles;
    bool _isLoadActive = false;
    int _loadedAssetsCounter = 0;
    int _requestedAssetsCounter = 0;

    // Whether the held chapter's and language's batches finished (the shortcut answers only
    // then), or are on their way (mended: a repeated request joins them).
    bool _chapterReady = false;
    bool _chapterLoading = false;
    bool _localizationReady = false;
    bool _localizationLoading = false;

    std::uint64_t _generation = 0;
    std::vector<Platform::RoutineHandle> _routines;
    std::vector<Platform::HttpRequestId> _httpRequests;
    std::vector<Platform::BundleLoader::FetchId> _fetches;
    BundlesTraffic _traffic;
};

}  // namespace Quillon::BooksBundlesSystem
