// BundlesListManager, part two: the four requests and ForceUpdateBundlesList, the version check,
// the list refresh, reading the stored list, picking a batch and downloading it.
//
// Each step that waits is a scheduler routine: an HTTP answer or a bundle fetch is waited for by
// a WaitUntil that resumes on the first pass after the answer came; between two downloaded
// bundles the batch waits one frame (NextFrame); after the batch it waits 0.2 s (Delay).

#include "bundles/bundles_list_manager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "bundles/bundles_addresses.h"
#include "bundles/bundles_exception.h"
#include "bundles/bundles_json_workers.h"
#include "bundles/info_version.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/storage_helper.h"
#include "platform/bundles/bundle_name.h"
#include "services/analytics_helper.h"

namespace Quillon::BooksBundlesSystem {

namespace {

// Seconds of game time between the end of a batch and its success callback.
constexpr double kAfterBatchDelay = 0.2;

// An empty part is found in every text at position 0, so callers must rule out empty search words
// themselves, as the photo branch does with empty ids.
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// Shared by the HTTP completion callback and the routine that waits for it. Both hold it through a
// shared_ptr, so an answer that comes after the routine was cancelled still writes into live
// memory and does not touch the manager.
struct BundlesListManager::HttpWait {
    bool done = false;
    Platform::HttpResponse response;
};

struct BundlesListManager::FetchWait {
    bool done = false;
    Platform::BundleFetchResult result;
};

// One running download, kept alive by the routines that capture it. It holds its own copies of the
// entries and ids, so a newer request that changes the manager's fields does not change what this
// batch downloads.
struct BundlesListManager::Batch {
    std::vector<BundleData> bundles;
    E_BundlesType type = E_BundlesType::Chapter;
    std::string reportName;  // the name its time is reported under
    std::string bookId;      // the content it loads, to mark it held at the end
    std::string chapterId;
    std::string language;
    // Index of the entry being worked on. It moves on only after that entry's bundle is open, and
    // reaching bundles.size() ends the batch.
    std::size_t next = 0;
    // The manager's generation when the batch began. Once StopAllRoutines has moved that number
    // on, the batch's remaining steps return without doing anything.
    std::uint64_t generation = 0;
};

// ---- requests

void BundlesListManager::BundlesRequest(const std::string& bookId, const std::string& chapterId,
                                        BundlesLoaded bundlesLoaded, BundlesLoadingError bundlesLoadingError,
                                        UpdateLoading updateLoading) {
    if (!AcceptCallbacks("BundlesRequest", bundlesLoadingError)) return;
    // Argument errors go straight to the caller's own callback before SetCallbacks runs, so a bad
    // call leaves a running request and its callbacks as they were.
    if (bookId.empty() || chapterId.empty() || !bundlesLoaded) {
        bundlesLoadingError(BundlesError::BundlesRequest_ArgumentsError);
        return;
    }
    // The same chapter has three outcomes: finished answers at once, loading joins the running
    // batch, and neither falls through to a fresh load below.
    if (_bookId == bookId && _chapterId == chapterId) {
        if (_chapterReady) {
            Core::GameLogger::Log("Already loaded for " + bookId + " " + chapterId);
            // The callbacks are stored first because InvokeSuccess takes no arguments and works
            // from the stored ones.
            SetCallbacks(std::move(bundlesLoaded), std::move(bundlesLoadingError), std::move(updateLoading));
            InvokeSuccess();
            return;
        }
        if (_chapterLoading) {
            // Mended: the running batch reports to these callbacks.
            Core::GameLogger::Log("Already loading for " + bookId + " " + chapterId);
            SetCallbacks(std::move(bundlesLoaded), std::move(bundlesLoadingError), std::move(updateLoading));
            return;
        }
    }
    // Unloads only when a different chapter is held. Going from book "b1" chapter "c1" to "c2"
    // unloads; the first request, with both ids still empty, does not.
    if ((!_bookId.empty() || !_chapterId.empty()) && (_bookId != bookId || _chapterId != chapterId))
        UnloadAllAssetBundles({});
    // The ids are stored before the version check because PickAndStart, which runs on a later
    // frame, looks the book and chapter up through these fields and gets only the request kind
    // passed along.
    _bookId = bookId;
    _chapterId = chapterId;
    _chapterReady = false;
    // From here until FinishBatch's delayed step, a repeated request for this chapter joins this
    // one instead of starting a second download.
    _chapterLoading = true;
    SetCallbacks(std::move(bundlesLoaded), std::move(bundlesLoadingError), std::move(updateLoading));
    RunVersionCheck(RequestKind::Chapter);
}

void BundlesListManager::LocalizationRequest(const std::string& language, BundlesLoaded bundlesLoaded,
                                             BundlesLoadingError bundlesLoadingError, UpdateLoading updateLoading) {
    if (!AcceptCallbacks("LocalizationRequest", bundlesLoadingError)) return;
    if (language.empty() || !bundlesLoaded) {
        bundlesLoadingError(BundlesError::BundlesRequest_ArgumentsError);
        return;
    }
    if (_language == language) {
        if (_localizationReady) {
            Core::GameLogger::Log("Already loaded for " + language);
            SetCallbacks(std::move(bundlesLoaded), std::move(bundlesLoadingError), std::move(updateLoading));
            InvokeSuccess();
            return;
        }
        if (_localizationLoading) {
            Core::GameLogger::Log("Already loading for " + language);
            SetCallbacks(std::move(bundlesLoaded), std::move(bundlesLoadingError), std::move(updateLoading));
            return;
        }
    }
    UnloadLocalization({});
    // Set after the old language's bundles are unloaded. PickAndStart later filters the
    // localization entries by this field.
    _language = language;
    _localizationLoading = true;
    SetCallbacks(std::move(bundlesLoaded), std::move(bundlesLoadingError), std::move(updateLoading));
    RunVersionCheck(RequestKind::Localization);
}

void BundlesListManager::BookPhotosRequest(std::optional<std::vector<std::string>> discoveredPhotos,
                                           BundlesLoaded bundlesLoaded, BundlesLoadingError bundlesLoadingError,
                                           UpdateLoading updateLoading) {
    if (!AcceptCallbacks("BookPhotosRequest", bundlesLoadingError)) return;
    // Only an absent list is an argument error. A present but empty list goes on through the
    // version check and ends as an empty batch, which reports success.
    if (!discoveredPhotos || !bundlesLoaded) {
        bundlesLoadingError(BundlesError::BundlesRequest_ArgumentsError);
        return;
    }
    _discoveredPhotos = std::move(*discoveredPhotos);
    SetCallbacks(std::move(bundlesLoaded), std::move(bundlesLoadingError), std::move(updateLoading));
    RunVersionCheck(RequestKind::Photos);
}

void BundlesListManager::ConfigRequest(BundlesLoaded bundlesLoaded, BundlesLoadingError bundlesLoadingError,
                                       UpdateLoading updateLoading) {
    if (!AcceptCallbacks("ConfigRequest", bundlesLoadingError)) return;
    if (!bundlesLoaded) {
        bundlesLoadingError(BundlesError::BundlesRequest_ArgumentsError);
        return;
    }
    SetCallbacks(std::move(bundlesLoaded), std::move(bundlesLoadingError), std::move(updateLoading));
    RunVersionCheck(RequestKind::StartUp);
}

// Skips the version check, so the new list is stored under the version number that the last check
// left in _actualVersion. The held book and chapter ids decide what is reloaded.
void BundlesListManager::ForceUpdateBundlesList() {
    // Clearing the ready flag makes a BundlesRequest for the held chapter wait for this reload
    // instead of being answered from the bundles about to be unloaded.
    _chapterReady = false;
    _chapterLoading = true;
    RunListRefresh(RequestKind::Chapter);
}

// ---- waiting for the network

void BundlesListManager::SendGet(const std::string& url, std::function<void(Platform::HttpResponse)> next) {
    // Without a scheduler nothing could resume later, so next runs before SendGet returns, with a
    // response made here. The caller's usual handling of a failed answer then covers this case
    // too.
    if (_context.scheduler == nullptr) {
        Core::GameLogger::LogError("BundlesListManager: no scheduler to run on; " + url + " is not fetched");
        Platform::HttpResponse failed;
        failed.url = url;
        failed.error = "the bundle manager has no scheduler";
        next(std::move(failed));
        return;
    }
    auto wait = std::make_shared<HttpWait>();
    Platform::HttpRequest request = Platform::HttpRequest::Get(url);
    // Captures only the wait block, not the manager. The answer is merely put down here; it is
    // handled later, when the scheduler runs the routine's continuation.
    request.onComplete = [wait](Platform::HttpResponse response) {
        wait->response = std::move(response);
        wait->done = true;
    };
    const Platform::HttpRequestId id = _http->Send(std::move(request));
    _httpRequests.push_back(id);
    // Taken at sending time, so the continuation can tell whether StopAllRoutines ran while the
    // request was under way.
    const std::uint64_t generation = _generation;
    Track(_context.scheduler->WaitUntil(
        [this, wait] {
            // The flag is read again after polling, so an answer that arrives during this very
            // poll ends the wait on the same pass.
            if (!wait->done) PollTransport();
            return wait->done;
        },
        [this, wait, id, generation, next = std::move(next)] {
            // The id is dropped before the generation check, so a finished request leaves the list
            // of requests in flight even when its answer is ignored.
            std::erase(_httpRequests, id);
            if (!Alive(generation)) return;
            next(std::move(wait->response));
        }));
}

// ---- the version check

void BundlesListManager::RunVersionCheck(RequestKind kind) {
    SendGet(InfoVersionUrl(_context.bundlesBaseUrl),
            [this, kind](Platform::HttpResponse response) { OnInfoVersion(kind, std::move(response)); });
}

void BundlesListManager::OnInfoVersion(RequestKind kind, Platform::HttpResponse response) {
    if (response.TransportFailed()) {
        Core::GameLogger::LogWarning("Error: " + response.error);
        Fail(BundlesError::GetInfoVersion_NetworkError);
        return;
    }
    _traffic.infoVersionBytes += response.body.size();
    // Any body, whatever its status, is read: only a transport failure is a network error.
    Core::GameLogger::Log("Received: " + response.body);
    Core::JsonParseError parseError;
    const Core::JsonNode document = Core::ParseJson(response.body, &parseError);
    if (document.IsEmpty()) {
        Core::GameLogger::LogError("Critical error: ", parseError.ToString());
        Fail(BundlesError::GetInfoVersion_UnexpectedError);
        return;
    }
    InfoVersionData info;
    InfoVersionJsonWorker::Deserialize(info, document);
    // Must be set before RunListRefresh, because OnBundlesList stamps the list it stores with this
    // number.
    _actualVersion = info.CurrentVersion;
    _serverSubfolder = info.Subfolder;
    // Tests for equality, not for newer, so a server that goes back to an older list is followed
    // as well. With 12 stored, an answer of 12 uses the stored list, while 13 and 11 both fetch it
    // again.
    if (_currentBundlesListVersion == _actualVersion) {
        ListIsCurrent(kind);
    } else {
        RunListRefresh(kind);
    }
}

// ---- the list refresh

void BundlesListManager::RunListRefresh(RequestKind kind) {
    SendGet(BundlesListUrl(_context.bundlesBaseUrl),
            [this, kind](Platform::HttpResponse response) { OnBundlesList(kind, std::move(response)); });
}

void BundlesListManager::OnBundlesList(RequestKind kind, Platform::HttpResponse response) {
    if (response.TransportFailed()) {
        Core::GameLogger::LogWarning("Error: " + response.error);
        Fail(BundlesError::UpdateBundlesList_NetworkError);
        return;
    }
    // Counted before the status check, so the bytes of an error page are part of the traffic
    // figure too.
    _traffic.bundlesListBytes += response.body.size();
    if (response.IsHttpError()) {
        // Mended: an error page is not a bundle list; storing it would keep it as current.
        Core::GameLogger::LogWarning("Error: " + response.ErrorText());
        Fail(BundlesError::UpdateBundlesList_NetworkError);
        return;
    }
    try {
        Core::JsonParseError parseError;
        const Core::JsonNode document = Core::ParseJson(response.body, &parseError);
        if (!document.IsObject()) {
            // Mended: a list that cannot be read is not stored over the one that can.
            throw std::runtime_error(document.IsEmpty() ? "the bundle list does not parse: " + parseError.ToString()
                                                        : std::string("the bundle list is not a JSON object"));
        }
        // The file is written before the version changes. If writing fails, the old version number
        // stays, and the next version check still sees a difference and fetches the list again.
        if (!Core::StorageHelper::WriteTextFile(_bundlesListDevicePath, response.body)) {
            Fail(BundlesError::UpdateBundlesList_WriteBundlesListError);
            return;
        }
        _currentBundlesListVersion = _actualVersion;
        // A setting that cannot be saved is only a warning, since the list is on disk and the
        // number in memory serves this instance.
        if (!_context.settings->SetInt(kBundlesListVersionKey, _actualVersion))
            Core::GameLogger::LogWarning("BundlesListManager: the bundle list's version could not be stored");
    } catch (const std::exception& e) {
        Core::GameLogger::LogError("Critical error: ", e);
        Fail(BundlesError::UpdateBundlesList_UnexpectedError);
        return;
    }
    // Stands outside the try block, so an exception while loading the batch is not reported as a
    // failed list update.
    ListWasUpdated(kind);
}

void BundlesListManager::ListIsCurrent(RequestKind kind) { LoadBatch(kind); }

void BundlesListManager::ListWasUpdated(RequestKind kind) {
    // A new list may give an open bundle a new hash, but NextEntry recognises open bundles by name
    // alone and would keep the old content. Unloading the chapter content first makes those
    // bundles open afresh.
    if (kind == RequestKind::Chapter) UnloadAllAssetBundles({});
    LoadBatch(kind);
}

// ---- reading the stored list and picking the batch

void BundlesListManager::LoadBatch(RequestKind kind) {
    // Both paths read the list from disk, whether it was just written or was already current, so
    // the batch is picked from the stored file in either case.
    const std::optional<std::string> text = Core::StorageHelper::ReadTextFile(_bundlesListDevicePath);
    if (!text || text->empty()) {
        // Routines stop before the failure callback runs, so a new request made inside that
        // callback is not stopped along with the old ones.
        StopAllRoutines();
        // So that the next request fetches the list again.
        _currentBundlesListVersion = 0;
        _context.settings->SetInt(kBundlesListVersionKey, 0);
        if (kind == RequestKind::StartUp) {
            // The callback is copied because it may start a new request, which replaces
            // _bundlesLoadingError while the function is still running. Start-up reports the error
            // alone, without going through InvokeFailCallback.
            BundlesLoadingError failure = _bundlesLoadingError;
            if (failure) failure(BundlesError::LoadBundles_BundleListJsonNullOrEmpty);
        } else {
            InvokeFailCallback(BundlesError::LoadBundles_BundleListJsonNullOrEmpty);
        }
        return;
    }
    try {
        Core::JsonParseError parseError;
        const Core::JsonNode document = Core::ParseJson(*text, &parseError);
        if (document.IsEmpty()) throw std::runtime_error("the stored bundle list does not parse: " + parseError.ToString());
        // Filled as a local and moved in only when complete, so an exception during reading leaves
        // the previous _bundlesList whole.
        BundlesList list;
        BundlesListJsonWorker::Deserialize(list, document);
        _bundlesList = std::move(list);
        // Inside the try block, so an exception thrown while picking or starting the batch also
        // ends as LoadBundles_UnexpectedError.
        PickAndStart(kind);
    } catch (const std::exception& e) {
        Core::GameLogger::LogError("Critical error: ", e);
        Fail(BundlesError::LoadBundles_UnexpectedError);
    }
}

// Turns the request kind and the stored ids into a batch. Entries are copied out of _bundlesList,
// so a list read later for another request cannot change a batch already running.
void BundlesListManager::PickAndStart(RequestKind kind) {
    switch (kind) {
        case RequestKind::Chapter: {
            const BookBundleData* book = _bundlesList.Books.Find(_bookId);
            if (book == nullptr) {
                Fail(BundlesError::LoadBundles_BookBundleDataNullOrEmpty);
                return;
            }
            const ChapterBundleData* chapter = nullptr;
            for (const ChapterBundleData& candidate : book->Chapters) {
                if (candidate.ChapterId == _chapterId) {
                    chapter = &candidate;
                    break;
                }
            }
            if (chapter == nullptr) {
                BundlesException("Chapter bundle data is null. Chapter " + _chapterId).Report();
                Fail(BundlesError::LoadBundles_ChapterBundleDataNullOrEmpty);
                return;
            }
            Game::AnalyticsHelper::AssetsStartLoading(_bookId, _chapterId);
            StartBatch(chapter->Bundles, E_BundlesType::Chapter, _chapterId);
            return;
        }
        case RequestKind::Localization: {
            std::vector<BundleData> bundles;
            // One language usually picks several bundles, since the test is for a part of the
            // name: "en" takes both "ui_localization_en" and "library_localization_en".
            for (const BundleData& entry : _bundlesList.Localization)
                if (Contains(entry.Bundle, _language)) bundles.push_back(entry);
            if (bundles.empty()) {
                Fail(BundlesError::LoadBundles_BookBundleDataNullOrEmpty);
                return;
            }
            StartBatch(std::move(bundles), E_BundlesType::Localization, "localizations");
            return;
        }
        case RequestKind::Photos: {
            std::vector<BundleData> bundles;
            // Each id takes the first entry whose name contains it, and an id without a match is
            // passed over silently. When two ids match the same entry it is listed twice: the
            // batch counts 2 requested, and the second is already open when its turn comes.
            for (const std::string& photoId : _discoveredPhotos) {
                if (photoId.empty()) continue;  // an empty id names no photo
                for (const BundleData& entry : _bundlesList.Photos) {
                    if (Contains(entry.Bundle, photoId)) {
                        bundles.push_back(entry);
                        break;
                    }
                }
            }
            // An empty batch is allowed here, unlike for the other kinds. The report name stays
            // empty because FinishBatch sends no time for photos.
            StartBatch(std::move(bundles), E_BundlesType::Photo, "");
            return;
        }
        case RequestKind::StartUp: {
            std::vector<BundleData> bundles;
            // A list without "stories_list" or "config" names them ""; such entries are left out
            // (the built-in resources may still hold them), and a batch with nothing left fails.
            if (!_bundlesList.BooksList.Bundle.empty()) bundles.push_back(_bundlesList.BooksList);
            if (!_bundlesList.GameConfig.Bundle.empty()) bundles.push_back(_bundlesList.GameConfig);
            for (const BundleData& entry : _bundlesList.BooksIcons) bundles.push_back(entry);
            if (bundles.empty()) {
                Fail(BundlesError::LoadBundles_BookBundleDataNullOrEmpty);
                return;
            }
            // The order of the batch is book list, game configuration, then icons, and the bundles
            // are downloaded in that order.
            StartBatch(std::move(bundles), E_BundlesType::Icons, "icons");
            return;
        }
    }
}

// ---- the batch

void BundlesListManager::StartBatch(std::vector<BundleData> bundles, E_BundlesType type, std::string reportName) {
    // Timing starts when the batch does, so the version check and the list refresh are not part of
    // the reported download time.
    downloadingStartTime = Now();
    timeBeforePause = 0.0;
    auto batch = std::make_shared<Batch>();
    batch->bundles = std::move(bundles);
    batch->type = type;
    batch->reportName = std::move(reportName);
    // Remembered so that FinishBatch can compare them with the ids held at the end, which another
    // request may have changed meanwhile.
    batch->bookId = _bookId;
    batch->chapterId = _chapterId;
    batch->language = _language;
    batch->generation = _generation;
    MakeBundlesList(batch);
}

void BundlesListManager::MakeBundlesList(const std::shared_ptr<Batch>& batch) {
    _isLoadActive = false;
    // Nothing to download: no progress is reported, the counters keep the previous batch's values,
    // and success still follows after the usual delay.
    if (batch->bundles.empty()) {
        FinishBatch(batch);
        return;
    }
    _loadedAssetsCounter = 0;
    _requestedAssetsCounter = static_cast<int>(batch->bundles.size());
    _isLoadActive = true;
    // A first report before any work, for example 0 of 4, so the requester's display starts from
    // zero.
    InvokeProgress();
    if (!Alive(batch->generation)) return;  // the progress callback made a request that stopped this one
    NextEntry(batch);
}

// Counts open bundles in a loop until one needs fetching, starts that fetch and returns. OnFetched
// then brings control back here on a later frame. With A open and B and C not, the first call
// counts A and fetches B, and the next call begins at C.
void BundlesListManager::NextEntry(const std::shared_ptr<Batch>& batch) {
    while (batch->next < batch->bundles.size()) {
        const BundleData& entry = batch->bundles[batch->next];
        const std::string& name = entry.Bundle;
        const std::optional<Platform::BundleHash> hash = Platform::BundleHash::Parse(entry.Hash);
        std::string refusal;
        if (const char* problem = Platform::BundleNameProblem(name); *problem)
            refusal = fmt::format("the name is refused: {}", problem);
        else if (!hash)
            refusal = fmt::format("the hash \"{}\" is not 32 hexadecimal digits", entry.Hash);
        // Both checks must come before the loader is used, because the name and hash are what it
        // works on in the disk cache.
        if (!refusal.empty()) {
            BundlesException("Bundle " + name + ". Error " + refusal).Report();
            Fail(BundlesError::MakeBundlesList_BundleDownloadingError);
            return;
        }
        // Stands ahead of the test for open bundles, so it runs for those entries as well.
        _loader->DeleteOtherVersions(name, *hash);
        if (assetBundles.contains(name)) {
            // Already open: done, and on to the next in the same frame.
            ++_loadedAssetsCounter;
            ++batch->next;
            InvokeProgress();
            // The progress callback is the requester's code and may have led to every routine
            // being stopped. Going on would then work for a batch that was given up.
            if (!Alive(batch->generation)) return;
            continue;
        }
        if (_context.scheduler == nullptr) {
            Fail(BundlesError::MakeBundlesList_BundleDownloadingError);
            return;
        }
        auto wait = std::make_shared<FetchWait>();
        const Platform::BundleLoader::FetchId id =
            _loader->Fetch(GetPlatformUrl(name), name, *hash, [wait](const Platform::BundleFetchResult& result) {
                // The result arrives by reference and is used on a later pass, so it is copied
                // into the wait block.
                wait->result = result;
                wait->done = true;
            });
        _fetches.push_back(id);
        // The parsed hash is local to this pass of the loop, so the continuation carries its own
        // copy to open exactly the version that was fetched.
        const Platform::BundleHash version = *hash;
        Track(_context.scheduler->WaitUntil(
            [this, wait] {
                if (!wait->done) PollTransport();
                return wait->done;
            },
            [this, batch, wait, id, version] {
                std::erase(_fetches, id);
                if (!Alive(batch->generation)) return;
                OnFetched(batch, version, wait->result);
            }));
        // One fetch at a time: the call ends here, and the next entry is not looked at until this
        // bundle has been opened.
        return;
    }
    FinishBatch(batch);
}

void BundlesListManager::OnFetched(const std::shared_ptr<Batch>& batch, const Platform::BundleHash& hash,
                                   const Platform::BundleFetchResult& result) {
    // batch->next still points at the entry just fetched, because it moves on only after the
    // bundle is open.
    const std::string name = batch->bundles[batch->next].Bundle;
    if (!result.ok) {
        BundlesException("Bundle " + name + ". Error " + result.error).Report();
        Fail(BundlesError::MakeBundlesList_BundleDownloadingError);
        return;
    }
    std::string error;
    // Fetching and opening are separate steps with separate error codes: a failed fetch is
    // BundleDownloadingError, while a fetched bundle that does not open is BundleIsNull.
    auto bundle = _loader->Open(name, hash, &error);
    if (!bundle) {
        Fail(BundlesError::MakeBundlesList_BundleIsNull);
        BundlesException("Bundle " + name + ". Error " + error).Report();
        Game::AnalyticsHelper::AssetsLoadingError(name);
        return;
    }
    // Entered into the map before progress is reported, so a progress callback can already use the
    // bundle's assets.
    assetBundles[name] = std::move(bundle);
    ++_loadedAssetsCounter;
    ++batch->next;
    InvokeProgress();
    if (!Alive(batch->generation)) return;
    Track(_context.scheduler->NextFrame([this, batch] {
        // Checked again because the routines may have been stopped in the frame between the two
        // bundles.
        if (Alive(batch->generation)) NextEntry(batch);
    }));
}

void BundlesListManager::FinishBatch(const std::shared_ptr<Batch>& batch) {
    // Adds the time since the last start or resume to the time put aside at a pause. With 3 s
    // before a pause and 2 s after it, 5 s are reported. The 0.2 s delay comes later and is not
    // counted.
    if (batch->type != E_BundlesType::Photo)
        Game::AnalyticsHelper::AssetsEndLoading(batch->reportName, SecondsSince(downloadingStartTime) + timeBeforePause);
    timeBeforePause = 0.0;
    if (_context.scheduler == nullptr) return;
    // During this delay IsLoadActive stays true for a batch that had bundles, and stopping the
    // routines still prevents the success callback.
    Track(_context.scheduler->Delay(kAfterBatchDelay, [this, batch] {
        if (!Alive(batch->generation)) return;
        _isLoadActive = false;
        // Only a batch for the chapter still held may mark it ready. If another chapter was
        // requested meanwhile, the older batch must not make the shortcut answer for bundles that
        // are still missing.
        if (batch->type == E_BundlesType::Chapter && batch->bookId == _bookId && batch->chapterId == _chapterId) {
            _chapterReady = true;
            _chapterLoading = false;
        }
        if (batch->type == E_BundlesType::Localization && batch->language == _language) {
            _localizationReady = true;
            _localizationLoading = false;
        }
        // Comes last, so a request for the same content made inside the success callback finds the
        // ready flag set and is answered at once.
        InvokeSuccess();
    }));
}

}  // namespace Quillon::BooksBundlesSystem
