// PlayerManager: the player's way through books (unlocking chapters, starting a book, saving,
// completing, moving on, restarting), where a player stands in a book, the local snapshot, and
// book suggestions.

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "app/game_manager.h"
#include "app/platform_services.h"
#include "core/date_time.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "core/list_helper.h"
#include "core/player_parser.h"
#include "core/story_save_data_parser.h"
#include "network/game_server_data_provider.h"
#include "player/player_manager.h"

namespace Quillon::Game {

using Core::GameLogger;
using Core::JsonNode;

namespace {

GameServerDataProvider& Provider() { return GameServerDataProvider::Instance(); }

// An empty Action means the caller wants no answer; calling an empty std::function would throw
// std::bad_function_call.
void Run(const PlayerManager::Action& action) {
    if (action) action();
}

bool Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Falls back to the system language while no language is set, so the localization check in
// GetBookState is asked about the system language instead of an empty one.
std::string CurrentLanguage() {
    std::string language = Core::LanguageHelper::CurrentLanguage();
    return language.empty() ? Core::LanguageHelper::GetSystemLanguage() : language;
}

}  // namespace

// Answers nullptr both without a record and without an entry for the book. The pointer is the
// record's own entry, not a copy: MakeChose and the progress steps change the record by writing
// through it. SetBookEntry puts a new object in its place, so a pointer kept across a server call
// may no longer be the current entry.
Core::StorySaveDataPtr PlayerManager::GetBookData(std::string_view bookId) const {
    if (!_player) return nullptr;
    const Core::StorySaveDataPtr* data = _player->Books.Find(bookId);
    return data != nullptr ? *data : nullptr;
}

// Also true while there is no record, since GetBookData answers nullptr then too.
bool PlayerManager::IsFirstLaunchHistoryById(const std::string& bookId) const { return GetBookData(bookId) == nullptr; }

// A wardrobe error is logged and goes no further, so the unlock, move or reset that called this
// carries on with its own save and callbacks.
void PlayerManager::SafeUnlockWardrobeInBook(const std::string& bookId) {
    try {
        Catalog().UnlockWardrobeInBook(bookId);
    } catch (const std::exception& e) {
        GameLogger::LogError("UnlockWardrobeInBook error", e);
    }
}

void PlayerManager::SetBookEntry(const std::string& bookId, const Core::StorySaveDataEntity& data) {
    if (!_player) return;
    // Must be read before Set, which would make the book present in any case. Only a book new to
    // the record becomes the last book; saving an older book leaves LastBookId alone.
    const bool isNew = !_player->Books.Contains(bookId);
    // The clone keeps the record apart from the caller's object. It is made before the old entry
    // is replaced, so `data` may be that very entry, as it is when a progress step saves.
    _player->Books.Set(bookId, data.Clone());
    if (isNew) _player->LastBookId = bookId;
}

// Three outcomes: an empty id without a record, the saved LastChapterId when the last book has an
// entry, and otherwise the catalogue's first chapter. It looks at the record's LastBookId and
// takes no book id from the caller.
std::string PlayerManager::LastChapterIdOfLastBook() const {
    if (!_player) return {};
    if (const auto data = GetBookData(_player->LastBookId)) return data->LastChapterId;
    return Catalog().GetFirstChapterIdForBook(_player->LastBookId);
}

// ---- unlocking and starting

void PlayerManager::UnlockChapter(const std::string& bookId, const std::string& chapterId, UnlockHandler action) {
    ShowLoader(true);
    // The answer arrives later, so ids and callback are captured by value. Each branch hides the
    // loader before it calls `action`, so callers such as StartBook need not hide it when the
    // unlock fails.
    auto answer = Guarded([this, bookId, chapterId, action](ClientResult result, const JsonNode&) {
        auto respond = [&action](UnlockStatus status) {
            if (action) action(status);
        };
        // EraseSocial can drop the record while the request is under way, and the branches below
        // read and write it.
        if (!_player) {
            HideLoader();
            return respond(UnlockStatus::Failure);
        }
        switch (result) {
            case ClientResult::Success: {
                // Added before the analytics call, so the level counts the new chapter: with four
                // chapters owned before, LevelUp reports 5.
                _player->AvailableChapters.push_back(chapterId);
                if (IPlayerAnalytics* analytics = Analytics()) {
                    analytics->LevelUp(static_cast<std::int32_t>(_player->AvailableChapters.size()), _player->Keys,
                                       _player->Crystals);
                    analytics->InAppPurchases(chapterId, InAppPurchasesType::chapter, 1);
                }
                SafeUnlockWardrobeInBook(bookId);
                // The entry is moved to the start of the new chapter before SaveForProgressStep
                // below, because the save sends the entry as it stands at that moment. A book
                // without an entry is left without one.
                if (const auto data = GetBookData(bookId)) {
                    data->LastChapterId = chapterId;
                    data->LastStepId = 0;
                    data->LastPartId = std::string(PART_DEFAULT);
                }
                HideLoader();
                // Serves as both success and failure callback of the save: the server has already
                // granted the chapter, so a save that fails or is not sent must not turn the
                // answer into a failure. The caller's action runs before the books' change is
                // announced, so listeners see what it did at once.
                auto done = [this, action] {
                    if (action) action(UnlockStatus::Success);
                    PlayerBooksDataWasChanged.Invoke();
                };
                // When there is nothing to save or another save is pending, `done` runs inside
                // this call, before the currency check below starts. Otherwise it runs with the
                // save's answer.
                SaveForProgressStep(bookId, "UnlockChapter", done, done);
                // The server lowered the key balance: read it back, without waiting.
                CheckCurrency([] { GameLogger::Log("Silent check currency after by chapter OK"); },
                              [] { GameLogger::Log("Silent check currency after by chapter FAIL"); });
                return;
            }
            case ClientResult::Error_AlreadyOwned:
            case ClientResult::Success_ChapterIsFree:
                // A free or already owned chapter is added to the owned list, but the entry's
                // LastChapterId stays as it was and nothing is saved. A caller that wants to move
                // on does it itself, as SaveChapterIsComplete does through GoToNextChapter.
                SafeUnlockWardrobeInBook(bookId);
                _player->AvailableChapters.push_back(chapterId);
                HideLoader();
                respond(UnlockStatus::SuccessFree);
                PlayerBooksDataWasChanged.Invoke();
                return;
            case ClientResult::Error_NotEnoughKeys:
                HideLoader();
                return respond(UnlockStatus::NotEnoughCurrency);
            default:
                HideLoader();
                return respond(UnlockStatus::Failure);
        }
    });
    // Without a game manager the chapter is bought through BuyChapter, as when keys are switched
    // off. Just one of the two calls runs, so `answer` is moved once.
    const GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->EnabledKeys()) Provider().BuyChapterForKeys(std::move(answer), chapterId);
    else Provider().BuyChapter(std::move(answer), chapterId);
}

void PlayerManager::StartBook(const std::string& bookId, const std::string& chapterId, Action onSuccess,
                              Action onFailure) {
    ShowLoader(true);
    GameLogger::Log("StartBook " + bookId + " chapter " + chapterId);
    // Holds copies of all it needs, because it runs either at once, for an owned chapter, or later
    // from the unlock's answer, when StartBook has long returned.
    auto start = [this, bookId, chapterId, onSuccess, onFailure] {
        Provider().UserStartBook(Guarded([this, bookId, onSuccess, onFailure](ClientResult result) {
                                     // Two results count as started: Success, and
                                     // Success_StartNewBook, which also reports a chapter start to
                                     // analytics. With any other result, or with the record gone,
                                     // LastBookId stays unchanged.
                                     if (!_player || (result != ClientResult::Success &&
                                                      result != ClientResult::Success_StartNewBook)) {
                                         HideLoader();
                                         return Run(onFailure);
                                     }
                                     // Set only after the server's answer. LastChapterIdOfLastBook
                                     // depends on it, and with it the chapter that CompleteChapter
                                     // sends.
                                     _player->LastBookId = bookId;
                                     if (result == ClientResult::Success_StartNewBook) {
                                         if (IPlayerAnalytics* analytics = Analytics())
                                             analytics->ChapterStartEvent(bookId, Catalog().GetFirstChapterIdForBook(bookId));
                                     }
                                     SendBookAnalytics(bookId);
                                     HideLoader();
                                     Run(onSuccess);
                                 }),
                                 bookId, chapterId);
    };
    if (ChapterIsAvailable(chapterId)) return start();
    // UnlockChapter moves the book's entry and refreshes the balances on its own; here only the
    // status matters. The start request goes out after the unlock has answered, so the server
    // already knows the player owns the chapter.
    UnlockChapter(bookId, chapterId, Guarded([start, onFailure](UnlockStatus status) {
                      if (status == UnlockStatus::Already || status == UnlockStatus::Success ||
                          status == UnlockStatus::SuccessFree) {
                          start();
                      } else {
                          Run(onFailure);
                      }
                  }));
}

// ---- saving

void PlayerManager::SaveBookProgress(const std::string& bookId, const Core::StorySaveDataPtr& data, Action onSuccess,
                                     Action onFailure) {
    // Tested before the data, so during a pending save even a call with null data returns without
    // a callback. A caller that must have an answer goes through SaveForProgressStep.
    if (_progressSavingProccessActive) return;
    if (!data) {
        GameLogger::LogWarning("SaveBookProgress " + bookId + ": no save data to send");
        return Run(onFailure);
    }
    // Raised before the request and lowered in its answer, which keeps saves one at a time.
    _progressSavingProccessActive = true;
    JsonNode json = Core::StorySaveDataParser::MakeJson(*data);
    json.Set("id", bookId);
    // The text is fixed here, while the answer clones `data` as it is by then. An option added by
    // MakeChose in between is therefore in the local entry but not in this request; a later save
    // carries it.
    const std::string text = json.ToString(2);
    GameLogger::Log("SaveBookProgress: " + text);
    Provider().UserSaveBookProgress(Guarded([this, bookId, data, onSuccess, onFailure](ClientResult result) {
                                        // Lowered before any callback runs, because a callback may
                                        // start the next save. SaveChapterIsComplete relies on
                                        // this: the save made by UnlockChapter answers, and its
                                        // action goes straight into GoToNextChapter, which saves
                                        // again.
                                        _progressSavingProccessActive = false;
                                        if (result != ClientResult::Success || !_player) return Run(onFailure);
                                        // The captured pointer keeps `data` alive even when it is
                                        // the entry being replaced here. A failed save leaves the
                                        // record's entry as it is.
                                        SetBookEntry(bookId, *data);
                                        SendBookAnalytics(bookId);
                                        Run(onSuccess);
                                    }),
                                    text);
}

// The save of a progress step: it needs its answer, so it neither saves a book that has no save
// data nor starts behind a save in flight (which would drop it without an answer).
void PlayerManager::SaveForProgressStep(const std::string& bookId, const char* step, Action onSuccess,
                                        Action onFailure) {
    // Both refusals below run onFailure before this function returns, so a caller must have its
    // own state in order before calling.
    const auto data = GetBookData(bookId);
    if (!data) {
        GameLogger::LogWarning(fmt::format("{} {}: the book has no save data, nothing to save", step, bookId));
        return Run(onFailure);
    }
    if (_progressSavingProccessActive) {
        GameLogger::LogWarning(fmt::format("{} {}: another progress save is in flight, not saved", step, bookId));
        return Run(onFailure);
    }
    // Passes the record's own entry, so changes a step made through GetBookData are part of what
    // is sent.
    SaveBookProgress(bookId, data, std::move(onSuccess), std::move(onFailure));
}

// Changes the record in memory only, with no request and no regard to a save in flight. When that
// save answers with Success, its data replaces this entry.
void PlayerManager::MakeDefaultDataForBook(const std::string& bookId, const Core::StorySaveDataEntity& data) {
    SetBookEntry(bookId, data);
    GameLogger::Log("MakeDefaultDataForBook: " + Core::StorySaveDataParser::MakeJson(data).ToString(2));
}

void PlayerManager::LocalSaveBookProgress(const std::string& bookId, const Core::StorySaveDataEntity& data) {
    SetBookEntry(bookId, data);
}

// Notes the option in the record's entry and sends nothing; it reaches the server with the next
// save of the book.
void PlayerManager::MakeChose(const std::string& bookId, const std::string& optionId) {
    const auto data = GetBookData(bookId);
    if (!data) {
        GameLogger::LogWarning("MakeChose " + bookId + " " + optionId + ": the book has no save data");
        return;
    }
    // Keeps an option from being listed twice when the player makes the same choice again, for
    // instance on replaying a step.
    if (Contains(*data->UsedOptions, optionId)) {
        GameLogger::LogWarning("MakeChose " + bookId + " " + optionId + " already used");
        return;
    }
    data->UsedOptions->push_back(optionId);
}

// ---- completing and moving on

void PlayerManager::SaveChapterIsComplete(const std::string& bookId, Action onSuccess, Action onFailure) {
    ShowLoader(true);
    // The next chapter decides between three ways: already owned, move on; marked NeedBuy, save
    // without moving so that nothing is bought unasked; otherwise try to unlock it and choose by
    // the answer. A chapter the catalogue has no information on takes the third way.
    const std::string next = Catalog().GetNextChapterForBook(bookId);
    if (ChapterIsAvailable(next)) return GoToNextChapter(bookId, next, std::move(onSuccess), std::move(onFailure));
    const Core::InfoChapter* info = Catalog().GetInfoChapter(bookId, next);
    if (info != nullptr && info->NeedBuy) return SaveAsCompletedOnly(bookId, next, std::move(onSuccess), std::move(onFailure));
    UnlockChapter(bookId, next, Guarded([this, bookId, next, onSuccess, onFailure](UnlockStatus status) {
                      if (status == UnlockStatus::SuccessFree || status == UnlockStatus::Success) {
                          // GoToNextChapter sets the position again after a Success, which does no
                          // harm, and is what moves the book after a SuccessFree, where
                          // UnlockChapter leaves the entry where it was.
                          GoToNextChapter(bookId, next, onSuccess, onFailure);
                      } else {
                          SaveAsCompletedOnly(bookId, next, onSuccess, onFailure);
                      }
                  }));
}

void PlayerManager::GoToNextChapter(const std::string& bookId, const std::string& next, Action onSuccess,
                                    Action onFailure) {
    // Has to come before the save, which sends the entry as it stands. The new position remains in
    // the record even when the save then fails.
    if (const auto data = GetBookData(bookId)) {
        data->LastChapterId = next;
        data->LastStepId = 0;
        data->LastPartId = std::string(PART_DEFAULT);
    }
    SafeUnlockWardrobeInBook(bookId);
    SaveStepStartingChapter(bookId, "GoToNextChapter", next, std::move(onSuccess), std::move(onFailure));
}

void PlayerManager::SaveAsCompletedOnly(const std::string& bookId, const std::string& next, Action onSuccess,
                                        Action onFailure) {
    SaveStepStartingChapter(bookId, "SaveChapterIsComplete", next, std::move(onSuccess), std::move(onFailure));
}

void PlayerManager::SaveStepStartingChapter(const std::string& bookId, const char* step, const std::string& next,
                                            Action onSuccess, Action onFailure) {
    // SaveForProgressStep calls one of the two callbacks even when it sends nothing, so the loader
    // raised by SaveChapterIsComplete comes down in each case.
    SaveForProgressStep(
        bookId, step,
        Guarded([this, bookId, next, onSuccess] {
            // The loader goes first, so one that the caller's action raises for its next request
            // is not taken down again.
            HideLoader();
            if (IPlayerAnalytics* analytics = Analytics()) analytics->ChapterStartEvent(bookId, next);
            Run(onSuccess);
            PlayerBooksDataWasChanged.Invoke();
        }),
        Guarded([this, onFailure] {
            HideLoader();
            Run(onFailure);
            PlayerBooksDataWasChanged.Invoke();
        }));
}

void PlayerManager::CompleteChapter(const std::string& bookId, Action onSuccess, Action onFailure) {
    ShowLoader(false);
    // Without an entry there is nowhere to note the completed chapter, so the server is not asked.
    if (!GetBookData(bookId)) {
        HideLoader();
        return Run(onFailure);
    }
    Provider().UserCompleteLastChapter(Guarded([this, bookId, onSuccess, onFailure](ClientResult result) {
                                           // Only these two results mean completion; a plain
                                           // Success counts as failure here.
                                           if (result != ClientResult::Success_BookComplete &&
                                               result != ClientResult::Success_ChapterComplete) {
                                               HideLoader();
                                               return Run(onFailure);
                                           }
                                           // The chapter joins the completed list before
                                           // SendBookAnalytics, so the reported count and
                                           // percentage include it.
                                           AddLastChapterToCompleted(bookId, result == ClientResult::Success_BookComplete);
                                           SendBookAnalytics(bookId);
                                           HideLoader();
                                           Run(onSuccess);
                                           PlayerBooksDataWasChanged.Invoke();
                                       }),
                                       bookId, LastChapterIdOfLastBook());
}

bool PlayerManager::AddLastChapterToCompleted(const std::string& bookId, bool completeBook) {
    const std::string chapterId = LastChapterIdOfLastBook();
    if (IPlayerAnalytics* analytics = Analytics()) analytics->ChapterEndEvent(bookId, chapterId);
    const auto data = GetBookData(bookId);
    if (!data) return false;
    // Only raises the flag: completing a single chapter leaves an earlier BookComplete in place.
    // ResetLastChapter is where it is lowered.
    if (completeBook) data->BookComplete = true;
    // An entry may come without a completed list, so it is made on first need; readers such as
    // GetBookState allow for a missing one.
    if (!data->CompletedChapters) data->CompletedChapters = std::make_shared<Core::OrderedSet>();
    data->CompletedChapters->Add(chapterId);
    return true;
}

// ---- restarting

void PlayerManager::ResetBook(const std::string& bookId, Action onSuccess, Action onFailure) {
    ShowLoader(true);
    SafeUnlockWardrobeInBook(bookId);
    if (!GetBookData(bookId)) {
        HideLoader();
        return Run(onFailure);
    }
    Provider().UserResetBook(Guarded([this, bookId, onSuccess, onFailure](ClientResult result) {
                                 HideLoader();
                                 if (result != ClientResult::Success) return Run(onFailure);
                                 // Taken before Erase, so the shared pointer keeps the chapter and
                                 // part readable for the restart event once the entry is gone.
                                 const auto data = GetBookData(bookId);
                                 const bool removed = _player && _player->Books.Erase(bookId);
                                 if (data) {
                                     if (IPlayerAnalytics* analytics = Analytics())
                                         analytics->RestartBook(bookId, data->LastChapterId, data->LastPartId);
                                 }
                                 // The server has reset the book, but with no entry left to
                                 // remove, or no record, the caller still gets a failure and no
                                 // change is announced.
                                 if (!removed) return Run(onFailure);
                                 Run(onSuccess);
                                 PlayerBooksDataWasChanged.Invoke();
                             }),
                             bookId);
}

void PlayerManager::ResetLastChapter(const std::string& bookId, Action onSuccess, Action onFailure,
                                     Action onClearBook) {
    ShowLoader(true);
    SafeUnlockWardrobeInBook(bookId);
    // Held through the request so that the answer can name the chapter and part even if the entry
    // has been replaced or removed by then.
    const auto taken = GetBookData(bookId);
    if (!taken) {
        HideLoader();
        return Run(onFailure);
    }
    Provider().UserResetLastChapter(
        Guarded([this, bookId, taken, onSuccess, onFailure, onClearBook](ClientResult result, const JsonNode& node) {
            // The server cleared the whole book, not just a chapter. The entry is removed, and the
            // caller hears through onClearBook instead of onSuccess.
            if (result == ClientResult::Success_ProgressWasClearedForBook) {
                const bool removed = _player && _player->Books.Erase(bookId);
                if (IPlayerAnalytics* analytics = Analytics())
                    analytics->RestartChapter(bookId, taken->LastChapterId, taken->LastPartId);
                HideLoader();
                if (!removed) return Run(onFailure);
                Run(onClearBook);
                PlayerBooksDataWasChanged.Invoke();
                return;
            }
            if (result != ClientResult::Success_ProgressWasClearedForChapter || !_player) {
                HideLoader();
                return Run(onFailure);
            }
            // The chapter is the one the book stood at when the reset was asked for, copied before
            // the entry is changed below.
            const std::string chapterId = taken->LastChapterId;
            if (IPlayerAnalytics* analytics = Analytics()) {
                analytics->RestartChapter(bookId, chapterId, taken->LastPartId);
                analytics->InAppPurchases(chapterId, InAppPurchasesType::restart_chapter, 1);
            }
            // A missing or non-text time becomes DateTime::Min, so no earlier key time stays
            // behind.
            const JsonNode& nextKeys = node["next_keys_update"];
            _player->NextKeysUpdate =
                nextKeys.IsString() ? Core::DateTime::ParseIso8601OrMin(nextKeys.StringView()) : Core::DateTime::Min();
            // The record's entry now (a save may have replaced the object taken at the start).
            const auto data = GetBookData(bookId);
            // If the entry vanished in the meantime, the changes go to the object held since the
            // start, which keeps the code below working without putting the book back into the
            // record.
            Core::StorySaveDataEntity& target = data ? *data : *taken;
            target.LastStepId = 0;
            target.LastPartId = std::string(PART_DEFAULT);
            if (target.CompletedChapters) target.CompletedChapters->Remove(chapterId);
            // A book with its last chapter to play again is no longer complete; GetBookState would
            // otherwise go on answering that it is.
            target.BookComplete = false;
            RemoveOptionsForChapter(bookId, chapterId);
            HideLoader();
            // Key listeners are called after the entry has been reset, so they find the new state
            // if they look at the book.
            CallEventsNeedUpdateKeys(node["keys"].AsInt());
            Run(onSuccess);
            PlayerBooksDataWasChanged.Invoke();
        }),
        bookId);
}

void PlayerManager::RemoveOptionsForChapter(const std::string& bookId, const std::string& chapterId) {
    const std::string pattern = Catalog().GetPatternForOptions(bookId, chapterId);
    const auto data = GetBookData(bookId);
    std::size_t removed = 0;
    // An empty pattern is found in any string and would wipe the choices of the entire book, so it
    // removes nothing.
    if (data && data->UsedOptions && !pattern.empty()) {
        auto& options = *data->UsedOptions;
        // An id goes when the pattern occurs anywhere in it. With pattern "b1_c2", the list
        // "b1_c2_o1", "b1_c3_o1" keeps the second and `removed` is 1. The count is taken before
        // erase, which invalidates `end`.
        const auto end = std::remove_if(options.begin(), options.end(), [&](const std::string& id) {
            return id.find(pattern) != std::string::npos;
        });
        removed = static_cast<std::size_t>(options.end() - end);
        options.erase(end, options.end());
    }
    GameLogger::LogWarning(fmt::format("RemoveOptionsForChapter {0} {1}", pattern, removed));
}

// ---- where the player stands

BookState PlayerManager::GetBookState(const std::string& bookId, const std::string& chapterId) const {
    const auto data = GetBookData(bookId);
    if (!data) return BookState::BookNotStarted;
    const Core::InfoChapter* info = Catalog().GetInfoChapter(bookId, chapterId);
    // Comes before the completion checks: a started book whose chapter lacks the current language
    // counts as at its end, even if that chapter was not played. A chapter unknown to the
    // catalogue skips this test.
    if (info != nullptr && !info->HasLocalization(CurrentLanguage())) return BookState::BookComplete_IsLastChapter;
    if (data->BookComplete) return BookState::BookComplete_IsLastChapter;
    if (!data->CompletedChapters || !data->CompletedChapters->Contains(chapterId)) return BookState::ChapterNotComplete;
    const GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->IsBookFinished(bookId)) return BookState::ChapterComplete;
    // A completed chapter the catalogue no longer lists: nothing says it is the last one.
    if (info == nullptr) return BookState::ChapterComplete;
    // The catalogue marks a last chapter by naming it as its own next one: "c5" with NextChapter
    // "c5" is the end, "c4" with NextChapter "c5" is not.
    return info->NextChapter == chapterId ? BookState::BookComplete_IsLastChapter : BookState::ChapterComplete;
}

void PlayerManager::SendBookAnalytics(const std::string& bookId) {
    // Reporting must not break the game step that called it, so errors stop here and the caller
    // goes on to its own callback.
    try {
        const auto data = GetBookData(bookId);
        if (!data || !_player) return;
        const auto completed = static_cast<std::int32_t>(data->CompletedChapters ? data->CompletedChapters->size() : 0);
        // Three completed chapters of eight give 37.5, reported as 37. A total of 0 must not reach
        // the division.
        const std::int32_t total = Catalog().GetCountChaptersForBook(bookId);
        // Single precision, truncated; a book the catalogue counts no chapters of is at 0 %.
        const std::int32_t percent =
            total > 0 ? static_cast<std::int32_t>(static_cast<float>(completed) / static_cast<float>(total) * 100.0F) : 0;
        GameLogger::Log(fmt::format("<b>BOOK STATE: book: {0} percent: {1} completed_chapters: {2} of {3}</b>", bookId,
                                    percent, completed, total));
        if (IPlayerAnalytics* analytics = Analytics())
            analytics->SaveExtendedEvent(bookId, data->LastChapterId, completed, percent, _player->Keys, _player->Crystals);
    } catch (const std::exception& e) {
        GameLogger::LogError("SendBookAnalytics error", e);
    }
}

// ---- local snapshot

void PlayerManager::WriteLocalSave() {
    if (!_player) return;
    // Stores only the history part of the record, the same part TryLoadLocalSave reads back under
    // this key; each write replaces the one before.
    PlatformServices::Settings().SetString(LOCAL_SAVE_KEY, Core::PlayerParser::MakeJsonHistoryPart(*_player).ToString());
}

void PlayerManager::TryLoadLocalSave() {
    try {
        const std::string text = PlatformServices::Settings().GetString(LOCAL_SAVE_KEY);
        // No stored text is the normal case before the first write, so it is not logged as an
        // error.
        if (text.empty() || !_player) return;
        auto books = Core::PlayerParser::GetHistoryPart(Core::ParseJsonOrThrow(text));
        // The snapshot replaces the books only when it holds as many as the record: three stored
        // books against two in the record leave the record as it is. Parsing is finished before
        // the assignment, so a broken snapshot changes nothing.
        if (!books || books->empty() || books->size() != _player->Books.size()) return;
        _player->Books = std::move(*books);
    } catch (const std::exception& e) {
        GameLogger::LogError("Error try load local save", e);
    }
}

// ---- book suggestions

std::vector<std::string> PlayerManager::AvailableBooksWithout(const std::vector<std::string>& excluded) const {
    std::vector<std::string> books = Catalog().GetAvailableBooks();
    // Keeps the catalogue's order; a change of order is left to the caller, as in
    // GetBooksRandomOrder.
    books.erase(std::remove_if(books.begin(), books.end(), [&](const std::string& id) { return Contains(excluded, id); }),
                books.end());
    return books;
}

std::optional<std::string> PlayerManager::GetMustPlayBook(const std::vector<std::string>& excludedBooks) const {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return std::nullopt;
    const std::vector<std::string> available = AvailableBooksWithout(excludedBooks);
    // The manager's list order is the priority: the first book not yet started, offered by the
    // catalogue and not excluded wins.
    for (const std::string& id : manager->MustPlayBooks())
        if (!GetBookData(id) && Contains(available, id)) return id;
    return std::nullopt;
}

std::optional<std::string> PlayerManager::GetPromotedBook() const {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return std::nullopt;
    // Takes no exclusions, so GetRandomNotCompletedBook may answer with a promoted book that its
    // caller excluded.
    const std::vector<std::string> available = AvailableBooksWithout({});
    for (const std::string& id : manager->PromotedBooks())
        if (!GetBookData(id) && Contains(available, id)) return id;
    return std::nullopt;
}

void PlayerManager::GetRandomNotCompletedBook(BookCallback onSuccess, BookCallback onFailed,
                                              const std::vector<std::string>& excludedBooks) const {
    // Despite its name, onFailed also carries suggestions: a must-play or promoted book, or a
    // random available one. onSuccess is kept for a book the player has started and not completed.
    // The callbacks run before this function returns, which is why capturing by reference holds.
    auto fail = [&onFailed](const std::string& book) {
        if (onFailed) onFailed(book);
    };
    // These two come before the player's own unfinished books, so a waiting must-play or promoted
    // book is answered even when there are some.
    if (auto book = GetMustPlayBook(excludedBooks)) return fail(*book);
    if (auto book = GetPromotedBook()) return fail(*book);
    const std::vector<std::string> available = AvailableBooksWithout(excludedBooks);
    std::vector<std::string> candidates;
    if (_player) {
        for (const auto& [id, data] : _player->Books)
            if (data && !data->BookComplete && Contains(available, id)) candidates.push_back(id);
    }
    // An index from 0 to count - 2: the last candidate is picked only when it is the only one.
    auto pick = [](const std::vector<std::string>& list) {
        // The list must not be empty, since size() - 1 would wrap around to a huge number; both
        // calls below check that first.
        return list[Core::ListHelper::NextIndex(list.size() - 1)];
    };
    if (!candidates.empty()) {
        if (onSuccess) onSuccess(pick(candidates));
        return;
    }
    // No book at all: the failure callback learns of no book (an empty id).
    fail(available.empty() ? std::string() : pick(available));
}

std::vector<std::string> PlayerManager::GetBooksRandomOrder(std::int32_t count,
                                                            const std::vector<std::string>& excludeBooks) const {
    std::vector<std::string> books = AvailableBooksWithout(excludeBooks);
    books.erase(std::remove_if(books.begin(), books.end(),
                               [&](const std::string& id) {
                                   // Books never started have no entry and stay in the list; only
                                   // completed ones are taken out.
                                   const auto data = GetBookData(id);
                                   return data && data->BookComplete;
                               }),
                books.end());
    Core::ListHelper::Shuffle(books);
    // Cutting after the shuffle gives a random selection. With five books, a count of 2 returns
    // two, while 9, 0 or a negative count returns all five.
    if (count > 0 && static_cast<std::size_t>(count) < books.size()) books.resize(static_cast<std::size_t>(count));
    return books;
}

}  // namespace Quillon::Game
