#include "books/library_manager.h"

#include <exception>
#include <vector>

#include <fmt/format.h>

#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "core/book_parser.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "player/player_manager.h"
#include "ui/windows/messages_window.h"

namespace Quillon::Game {

using Core::GameLogger;

namespace {

// A text with "{0}", "{1}", ... put in; a placeholder without an argument stays as it is (a
// translated text must not be able to crash the game).
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
    // Scans once from left to right and never rescans inserted text, so an argument that itself
    // contains "{0}" is copied literally. With the arguments "A" and "B", "{1}-{0}-{2}" becomes
    // "B-A-{2}".
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            // An empty pair "{}" fails this test because the closing brace sits at i + 1, so both
            // braces are copied as ordinary characters.
            if (close != std::string_view::npos && close > i + 1) {
                std::size_t index = 0;
                bool digits = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9') { digits = false; break; }
                    index = index * 10 + static_cast<std::size_t>(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    // Moves to the closing brace; the loop's own increment then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace

std::string LibraryManager::WardrobeLockKey(std::string_view bookId) {
    return std::string(bookId) + std::string(WARDROBE_LOCK_SUFFIX);
}

// The set is asked first and the stored setting only on a miss. A lock found in the settings is
// added to the set, so later checks skip the read. An unlocked answer is not remembered, so the
// next check reads the setting again.
bool LibraryManager::CheckWardrobeWasLockedInBook(std::string_view bookId) {
    const std::string id(bookId);
    try {
        GameLogger::Log("CHECK LOCK WARDROBE FOR " + id);
        if (_lockedWardrobes.contains(id)) {
            GameLogger::Log("HASH SET EXIST. WARDROBE IS LOCKED FOR " + id);
            return true;
        }
        // Only a stored value of exactly 1 means locked; the default of 0 makes a book without a
        // setting count as unlocked.
        if (PlatformServices::Settings().GetInt(WardrobeLockKey(id), 0) != 1) {
            GameLogger::Log("WARDROBE IS UNLOCKED FOR " + id);
            return false;
        }
        _lockedWardrobes.insert(id);
        GameLogger::Log("READ PREFS. WARDROBE IS LOCKED FOR " + id);
        return true;
    } catch (const std::exception& e) {
        GameLogger::LogError("Error check wardrobe lock for book " + id, e);
        GameLogger::LogWarning("ERROR WARDROBE FORCED UNLOCK FOR " + id);
        return false;
    }
}

void LibraryManager::LockWardrobeInBook(std::string_view bookId) {
    const std::string id(bookId);
    // A book already in the set returns before the settings are touched, so repeated calls cause
    // one write at most while the lock holds.
    if (_lockedWardrobes.contains(id)) {
        GameLogger::Log("ALREADY LOCK WARDROBE FOR " + id);
        return;
    }
    _lockedWardrobes.insert(id);
    // The lock holds for this run even when the store refuses it; only the next launch forgets it.
    if (!PlatformServices::Settings().SetInt(WardrobeLockKey(id), 1))
        GameLogger::LogWarning("LockWardrobeInBook: the lock of " + id + " could not be stored");
    GameLogger::Log("LOCK WARDROBE FOR " + id);
}

void LibraryManager::UnlockWardrobeInBook(std::string_view bookId) {
    const std::string id(bookId);
    // There is no early return for a book absent from the set, unlike in LockWardrobeInBook: a
    // lock stored by an earlier launch may not have been read yet, and its 1 still has to be
    // overwritten with 0.
    if (!PlatformServices::Settings().SetInt(WardrobeLockKey(id), 0))
        GameLogger::LogWarning("UnlockWardrobeInBook: the unlock of " + id + " could not be stored");
    _lockedWardrobes.erase(id);
    GameLogger::Log("UNLOCK WARDROBE FOR " + id);
}

// ---- loading

void LibraryManager::Initialize(std::string_view pathToJson) {
    // This runs outside the try block, so an exception from the window refresh callback reaches
    // the caller as it is, not wrapped in the parsing message.
    InitLocalization();
    // Replacing the catalogue destroys the old entries, so references and pointers obtained from
    // GetBook, FindBook or GetInfoChapter must not be kept across a call to Initialize.
    _books = {};
    _lockedWardrobes.clear();
    const std::string path(pathToJson);
    try {
        const auto asset = Core::ObjectLoader::LoadResource<Core::TextAsset>(path);
        // Caught by the handler below, which wraps it, so a missing asset and a malformed one
        // reach the caller in the same format with the path included.
        if (!asset) throw LibraryError("the text asset is missing");
        _books = Core::BookParser::ParseBooksList(Core::ParseJsonOrThrow(asset->text));
    } catch (const std::exception& e) {
        // No partial catalogue: start-up stops here.
        _books = {};
        throw LibraryError(fmt::format("Error parsing json. File={0}; message={1}", path, e.what()));
    }
}

void LibraryManager::InitLocalization() {
    // The new table must be in place before the callback runs, or windows that ask for texts
    // during the refresh would still get the old ones.
    LoadLocalizaiton();
    if (_services.SetUILocalizations) _services.SetUILocalizations();
}

void LibraryManager::LoadLocalizaiton() {
    auto table = std::make_unique<Core::LocalizationManager>();
    try {
        table->Init(STORIES_LIST_LOCALIZATION, false);
    } catch (const std::exception& e) {
        GameLogger::LogError("LibraryManager.LoadLocalizaiton: no library texts", e);
    }
    // The new table replaces the old one even after a failed Init, so texts of a previously loaded
    // language do not linger.
    _storiesListLocalizationManager = std::move(table);
}

std::string LibraryManager::GetStoriesListLocaledText(std::string_view key) const {
    if (!_storiesListLocalizationManager) return {};
    return std::string(_storiesListLocalizationManager->FindLocaledText(key).value_or(std::string_view()));
}

// ---- books and chapters

const Core::BookEntity& LibraryManager::GetBook(std::string_view bookId) const {
    const Core::BookEntity* book = _books.Find(bookId);
    if (book == nullptr)
        throw LibraryError(fmt::format("Error in books list or bad request. Not exist data for book={0}", bookId));
    return *book;
}

bool LibraryManager::BookIsActive(std::string_view bookId) const { return GetBook(bookId).IsActive; }

const Core::OrderedMap<Core::InfoChapter>& LibraryManager::GetInfoChaptersForBook(std::string_view bookId) const {
    return GetBook(bookId).Chapters;
}

const Core::InfoChapter* LibraryManager::GetInfoChapter(std::string_view bookId, std::string_view chapterId) const {
    // Two kinds of absence behave differently here: an unknown book throws from GetBook, while an
    // unknown chapter gives nullptr that callers have to test.
    return GetBook(bookId).Chapters.Find(chapterId);
}

std::string LibraryManager::GetFirstChapterIdForBook(std::string_view bookId) const {
    const Core::BookEntity& book = GetBook(bookId);
    // The first chapter is the first in the map's own order. A book without chapters gives an
    // empty id, which callers such as CheckLastChapterForAvailability test for.
    return book.Chapters.size() == 0 ? std::string() : book.Chapters.begin()->first;
}

std::int32_t LibraryManager::GetCountChaptersForBook(std::string_view bookId) const {
    return static_cast<std::int32_t>(GetBook(bookId).Chapters.size());
}

// Without a player record the book id is empty, and GetBook then throws unless the catalogue has
// an entry under that id.
std::int32_t LibraryManager::GetCountChaptersForLastBook() const { return GetCountChaptersForBook(LastBookId()); }

std::int32_t LibraryManager::GetCountChaptersForLocalizedBook(std::string_view bookId) const {
    const std::string language = Core::LanguageHelper::CurrentLanguage();
    std::int32_t count = 0;
    // Counts every localized chapter, including those after a gap. If c1 and c3 are localized but
    // c2 is not, this gives 2, while GetLastLocalizedChapterForBook stops at c1.
    for (const auto& [id, chapter] : GetBook(bookId).Chapters)
        if (chapter.HasLocalization(language)) ++count;
    return count;
}

bool LibraryManager::GetNeedBuyChapter(std::string_view bookId, std::string_view chapterId) const {
    const Core::InfoChapter* chapter = GetInfoChapter(bookId, chapterId);
    if (chapter == nullptr)
        throw LibraryError(fmt::format("Error in books list or bad request. Not exist data for book={0} chapter={1}",
                                       bookId, chapterId));
    return chapter->NeedBuy;
}

std::string LibraryManager::GetLastPlayedChapterId(std::string_view bookId) const {
    // The saved id is returned without checking it against the catalogue, so it may name a chapter
    // the book no longer has. Only the path without a save can throw for an unknown book.
    if (const auto data = PlayerManager::Instance().GetBookData(bookId)) return data->LastChapterId;
    return GetFirstChapterIdForBook(bookId);
}

std::string LibraryManager::GetLastChapterId() const { return GetLastPlayedChapterId(LastBookId()); }

// Starts from the saved chapter and corrects it in steps: a chapter gone from the book gives the
// first chapter, one without the current language gives the end of the leading localized run, and
// otherwise the saved id stands. For a book missing from the catalogue the saved id comes back
// unchanged, but without a save the first call has already thrown.
std::string LibraryManager::GetLastChapterIdForBook(std::string_view bookId) const {
    std::string last = GetLastPlayedChapterId(bookId);
    const Core::BookEntity* book = _books.Find(bookId);
    if (book == nullptr) return last;
    const Core::InfoChapter* chapter = book->Chapters.Find(last);
    if (chapter == nullptr) return GetFirstChapterIdForBook(bookId);
    if (chapter->HasLocalization(Core::LanguageHelper::CurrentLanguage())) return last;
    return GetLastLocalizedChapterForBook(bookId);
}

std::string LibraryManager::GetLastLocalizedChapterForBook(std::string_view bookId) const {
    std::string last;
    if (const Core::BookEntity* book = _books.Find(bookId)) {
        const std::string language = Core::LanguageHelper::CurrentLanguage();
        for (const auto& [id, chapter] : book->Chapters) {
            // Stops at the first gap, so the player is not sent past a chapter that cannot be read
            // in this language.
            if (!chapter.HasLocalization(language)) break;
            last = id;
        }
    }
    return last.empty() ? GetFirstChapterIdForBook(bookId) : last;
}

std::string LibraryManager::GetNextChapterForBook(std::string_view bookId) const {
    const std::string last = GetLastChapterIdForBook(bookId);
    const Core::BookEntity& book = GetBook(bookId);
    const Core::InfoChapter* chapter = book.Chapters.Find(last);
    // Reached for a book without chapters, where the result is an empty id.
    if (chapter == nullptr) return GetFirstChapterIdForBook(bookId);
    // An empty or unknown NextChapter finds nothing, so the end of the book and a next chapter not
    // yet localized both return the current chapter. A caller can recognise either case by the id
    // not changing.
    const Core::InfoChapter* next = book.Chapters.Find(chapter->NextChapter);
    if (next != nullptr && next->HasLocalization(Core::LanguageHelper::CurrentLanguage())) return chapter->NextChapter;
    return last;
}

std::string LibraryManager::GetLastChapterIfUnavailable(std::string_view bookId) const {
    const auto data = PlayerManager::Instance().GetBookData(bookId);
    if (!data) return {};
    // An empty result means either that there is no save or that the saved chapter still exists.
    // With a save for a book the catalogue lacks, GetBook throws.
    return GetBook(bookId).Chapters.Contains(data->LastChapterId) ? std::string() : data->LastChapterId;
}

// True when the save stands on the book's last chapter but the game manager does not report the
// book as finished. Without a game manager the finished check is skipped and the chapter alone
// decides.
bool LibraryManager::IsBookUnfinishedAndComplete(std::string_view bookId) const {
    const auto data = PlayerManager::Instance().GetBookData(bookId);
    if (!data) return false;
    const GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->IsBookFinished(bookId)) return false;
    const Core::InfoChapter* chapter = GetInfoChapter(bookId, data->LastChapterId);
    return chapter != nullptr && chapter->IsLastChapter(data->LastChapterId);
}

std::string LibraryManager::GetPatternForOptions(std::string_view bookId, std::string_view chapterId) const {
    const Core::InfoChapter* chapter = GetInfoChapter(bookId, chapterId);
    if (chapter == nullptr)
        throw LibraryError(fmt::format("Error in books list or bad request. Not exist data for book={0} chapter={1}",
                                       bookId, chapterId));
    // A chapter whose Index is 3 gives "_ch3_".
    return fmt::format("_ch{0}_", chapter->Index);
}

// ---- titles and headers

std::string LibraryManager::GetCurrentChapterTitle(std::string_view chapterId) const {
    // An empty id stands for the chapter the player is on in the current book. Otherwise the text
    // key is the chapter id plus "_title", so "c1" looks up "c1_title".
    if (chapterId.empty()) return GetLastChapterTitle(_currentBookId);
    return GetStoriesListLocaledText(std::string(chapterId) + "_title");
}

std::string LibraryManager::GetLastChapterTitle(std::string_view bookId) const {
    return GetStoriesListLocaledText(GetLastChapterIdForBook(bookId) + "_title");
}

std::string LibraryManager::MakeHeaderForCurrentBook(std::string_view chapterId) const {
    return fmt::format("{0}, {1}", GetStoriesListLocaledText(_currentBookId), GetCurrentChapterTitle(chapterId));
}

std::string LibraryManager::MakeHeaderForBook(std::string_view bookId, std::string_view chapterId) const {
    // A chapter id that is given is not looked up in the catalogue, which lets
    // CheckLastChapterForAvailability name a chapter the book no longer has. A missing title
    // leaves its side of the comma empty.
    const std::string chapterTitle = chapterId.empty() ? GetLastChapterTitle(bookId)
                                                       : GetStoriesListLocaledText(std::string(chapterId) + "_title");
    return fmt::format("{0}, {1}", GetStoriesListLocaledText(bookId), chapterTitle);
}

std::string LibraryManager::InterfaceText(std::string_view key) {
    // A missing interface text shows its key, unlike the library texts, which come back empty.
    return LibraryUILocalization::Instance().GetUiLocaledText(key).value_or(std::string(key));
}

void LibraryManager::CheckLastChapterForAvailability(std::string_view bookId) {
    const std::string missing = GetLastChapterIfUnavailable(bookId);
    // No chapter is missing from the catalogue, so what remains to check is whether the chapter
    // has the current language. The two problems get different messages.
    if (missing.empty()) {
        const std::string last = GetLastPlayedChapterId(bookId);
        if (last.empty()) return;
        const Core::InfoChapter* chapter = GetInfoChapter(bookId, last);
        const std::string language = Core::LanguageHelper::CurrentLanguage();
        if (chapter == nullptr || chapter->HasLocalization(language)) return;
        if (_services.HideProgressBar) _services.HideProgressBar();
        // The language name is itself an interface text: a current language of "de" looks up
        // "language_name_de".
        ShowBookError(FormatText(InterfaceText("book_error_unavailable_language"),
                                 {GetStoriesListLocaledText(bookId), InterfaceText("language_name_" + language)}));
        return;
    }
    ShowBookError(FormatText(InterfaceText("book_error_unavailable_desc"), {MakeHeaderForBook(bookId, missing)}));
}

void LibraryManager::ShowBookError(const std::string& text) {
    const std::string title = InterfaceText("book_error_unavailable");
    if (_services.Messages == nullptr) {
        GameLogger::LogError("LibraryManager: no messages window for \"" + title + "\": " + text);
        return;
    }
    MessagesWindow* messages = _services.Messages;
    // Captures the window pointer by value instead of going through _services, so the callback
    // keeps addressing the window that showed the message. That window must outlive the callback.
    auto close = [messages] { messages->InfoMessage_Close(); };
    messages->InfoMessage_Setup(title, text, InterfaceText("ok_text"), close, E_UiMessageType::BookError, close);
    messages->InfoMessage_Open();
}

// ---- photos

PhotoStatus LibraryManager::GetBookPhotosStatus(std::string_view bookId) const {
    const Core::BookEntity* book = _books.Find(bookId);
    if (book == nullptr || book->Photos.size() == 0) return PhotoStatus::none;
    // One discovered photo decides for the whole book; any other mix of states gives locked.
    for (const auto& [photoId, price] : book->Photos)
        if (PlayerManager::Instance().GetPhotoStatus(photoId) == PhotoStatus::discovered) return PhotoStatus::discovered;
    return PhotoStatus::locked;
}

std::int32_t LibraryManager::GetPhotoCost(std::string_view bookId, std::string_view photoId) const {
    const Core::BookEntity* book = _books.Find(bookId);
    if (book == nullptr) return 0;
    const std::int32_t* price = book->Photos.Find(photoId);
    // A result of 0 covers an unknown book, an unknown photo and a stored price of 0 alike.
    return price != nullptr ? *price : 0;
}

// ---- starting a book

void LibraryManager::RunBook(const std::string& bookId, Action preRunActions, const std::string& chapterId) {
    if (_isAction) return;
    _isAction = true;
    if (_services.Scheduler == nullptr) {
        StartBook(bookId, preRunActions, chapterId);
        return;
    }
    // The ids are captured by copy because the caller's references may be gone by the next frame.
    _services.Scheduler->NextFrame([this, bookId, preRunActions = std::move(preRunActions), chapterId] {
        StartBook(bookId, preRunActions, chapterId);
    });
}

void LibraryManager::StartBook(const std::string& bookId, const Action& preRunActions, const std::string& chapterId) {
    // Cleared before any callback runs, so an exception from one of them cannot leave later
    // RunBook calls ignored.
    _isAction = false;
    if (preRunActions) preRunActions();
    if (_services.LockClickPanel) _services.LockClickPanel();
    GameLogger::Log("RunHistory " + bookId);
    // Set before InitBook, so CurrentBookId and the header methods already refer to the new book
    // while the runner sets up.
    _currentBookId = bookId;
    if (!_services.InitBook) {
        GameLogger::LogError("LibraryManager.RunBook: no book runner to start " + bookId);
        return;
    }
    _services.InitBook(bookId, chapterId);
}

void LibraryManager::RunDefaultBook(Action preRunActions) {
    const std::string link = _services.AdsLink ? _services.AdsLink() : std::string();
    std::string candidate;
    if (!link.empty() && link.find(DEFAULT_BOOK_CAMPAIGN_MARKER) != std::string::npos)
        candidate = _services.DefaultBookId ? _services.DefaultBookId()
                    : GameManager::Instance() != nullptr ? GameManager::Instance()->DefaultStarterBook()
                                                          : std::string();
    else
        candidate = _services.RemoteStarterBook ? _services.RemoteStarterBook() : std::string();
    const GameManager* manager = GameManager::Instance();
    // This fallback applies only when no RemoteStarterBook callback is installed; an installed one
    // that returns an empty id is taken at its word.
    if (candidate.empty() && manager != nullptr && !_services.RemoteStarterBook) candidate = manager->DefaultStarterBook();
    std::string book = candidate;
    // The candidate is only a proposal. The installed callback has the final say, then the game
    // manager, and without either the candidate is used unchanged.
    if (_services.GetStarterBook)
        book = _services.GetStarterBook(candidate);
    else if (manager != nullptr)
        book = manager->GetStarterBook(candidate);
    RunBook(book, std::move(preRunActions), "");
    // With a scheduler the start is still waiting for the next frame here, so the flag changes
    // before StartBook runs; without one StartBook has already returned.
    if (_services.SetIsFirstLaunch) _services.SetIsFirstLaunch(false);
}

std::string LibraryManager::LastBookId() {
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    return player != nullptr ? player->LastBookId : std::string();
}

}  // namespace Quillon::Game
