// The start of a book by the book runner: InitBook and the steps after it, up to the first task
// on screen, and the restart after a change of the interface language.
//
// Contents: the start's services; starting a book; the save data; choosing how to go on; the
// pre-run checks; initializing and running; the language change; message boxes and failures.
//
// Every step that runs later (a bundle answer, a server answer, a message box's button) is
// bound to the start it belongs to: once the book is left or another start begins it does
// nothing. A failure raised inside a step abandons the start there and is logged.

#include <exception>
#include <fmt/format.h>

#include "app/library_ui_localization.h"
#include "books/book_manager.h"
#include "books/books_exceptions_helper.h"
#include "books/library_manager.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "core/part_id.h"
#include "core/story_builder.h"
#include "services/analytics_task_events.h"
#include "tasks/task_builder.h"

namespace Quillon::Game {

using Core::GameLogger;

namespace {

// These texts go to the log, the crash reporter and the analytics; the message boxes take their
// words from UiText instead. The step names are appended to kStartFailed, whose trailing space
// separates them, as in "Неудалось запустить главу. Создание сценария".
constexpr std::string_view kFirstChapterConfigFailed = "Неудалось запустить главу. Запуск 1 главы. Создание конфига";
constexpr std::string_view kStartFailed = "Неудалось запустить главу. ";
constexpr std::string_view kLocalizationStep = "Инициализация локализации";
constexpr std::string_view kConfigStep = "Создание конфига";
constexpr std::string_view kScenarioStep = "Создание сценария";

std::string TrueFalse(bool value) { return value ? "True" : "False"; }

// An interface text; its key when the table lacks it (a box with the key beats an empty box).
std::string UiText(std::string_view key) {
    return LibraryUILocalization::Instance().GetUiLocaledText(key).value_or(std::string(key));
}

// ". Книга: <book>, Глава: <chapter>, Язык: <language>"
std::string WhereText(const std::string& bookId, const std::string& chapterId) {
    // Opens with its own full stop because ReportStartFailure appends it straight to a failure
    // text. The language is read at the moment of the report.
    return ". Книга: " + bookId + ", Глава: " + chapterId + ", Язык: " + Core::LanguageHelper::CurrentLanguage();
}

}  // namespace

// ---------------------------------------------------------------- the start's services

IBookStartPlayer& BookManager::StartPlayer() const {
    // This accessor and the four after it choose service by service, so _startServices may be
    // filled in part: with only `player` set, Bundles() still answers from the default set. The
    // choice is made anew at each call, so callbacks that run later use whatever is set by then.
    return _startServices.player != nullptr ? *_startServices.player : *MakeDefaultBookStartServices().player;
}
IChapterBundles& BookManager::Bundles() const {
    return _startServices.bundles != nullptr ? *_startServices.bundles : *MakeDefaultBookStartServices().bundles;
}
IDownloadProgress& BookManager::DownloadProgress() const {
    return _startServices.progress != nullptr ? *_startServices.progress : *MakeDefaultBookStartServices().progress;
}
IBookWindow& BookManager::BookWindow() const {
    return _startServices.bookWindow != nullptr ? *_startServices.bookWindow
                                                : *MakeDefaultBookStartServices().bookWindow;
}
IStartMessages& BookManager::StartMessages() const {
    return _startServices.messages != nullptr ? *_startServices.messages : *MakeDefaultBookStartServices().messages;
}

// Runs the step at once and returns after it, which is why callers may pass lambdas that capture
// locals by reference. A failure ends only the step: it is logged under `where` and nothing done
// before it is undone here. Being noexcept, it must let nothing out of the step, hence the second
// handler for whatever is not a std::exception.
void BookManager::StartStep(std::string_view where, const std::function<void()>& step) noexcept {
    try {
        step();
    } catch (const std::exception& e) {
        GameLogger::LogError(fmt::format("BookManager.{}: the start of the book was abandoned", where), e);
    } catch (...) {
        GameLogger::LogError(fmt::format("BookManager.{}: the start of the book was abandoned", where),
                             "unknown failure");
    }
}

// Joins two guards: the outer one from ForThisChapter drops a call that comes too late, the inner
// StartStep keeps a failure from reaching the service that calls back. `where` is copied into a
// string because the callback can outlive the text the view points to.
std::function<void()> BookManager::ForThisStart(std::string_view where, std::function<void()> step) {
    return ForThisChapter([this, where = std::string(where), step = std::move(step)] { StartStep(where, step); });
}

// ---------------------------------------------------------------- starting a book

void BookManager::InitBook(const std::string& bookId, const std::string& chapterId) {
    StartStep("InitBook", [&] {
        GameLogger::Log("InitBook call");
        // Save data still held is the sign that an earlier chapter was not left. It is dropped
        // before the new start begins, so that the two do not mix.
        if (_savedDataForBook != nullptr) {
            GameLogger::Log("InitBook: leaving the chapter being read first");
            DropChapter();
        }
        BeginStart();
        _customization.ResetStylesCache();
        // From LoadLastSave on, the steps work from _bookId and not from this parameter, so the
        // book is bound before any of them runs.
        BindBook(bookId);

        LibraryManager& library = LibraryManager::Instance();
        // This list serves the first launch, which takes the first chapter from it. PreRunChecking
        // looks chapters up in the book entity instead, which it fetches again.
        _chapters = library.GetInfoChaptersForBook(bookId);
        _currentBookEntity = library.GetBook(bookId);
        GameLogger::Log(fmt::format("Init {0} with {1} chapters", bookId, _chapters.size()));
        LoadLastSave(chapterId);
    });
}

void BookManager::LoadLastSave(const std::string& chapterId) {
    const bool isFirstLaunch = StartPlayer().IsFirstLaunchHistoryById(_bookId);
    _debugString = "isFirstLaunch = " + TrueFalse(isFirstLaunch);
    // One builder serves the whole start: the callbacks and retries share it by pointer, so it
    // lives as long as one of them may still run.
    auto storyBuilder = std::make_shared<Core::StoryBuilder>(std::make_shared<TaskBuilder>(_context));
    // The continuation may run before this call returns, when the record already has save data, or
    // much later, once the first chapter's bundles have arrived. It therefore captures everything
    // by value.
    InitializeSavedDataForBook(isFirstLaunch, storyBuilder, [this, storyBuilder, chapterId] {
        ChooseHowToGoOn(storyBuilder, chapterId);
    });
}

// ---------------------------------------------------------------- the save data

void BookManager::InitializeSavedDataForBook(bool isFirstLaunch, StoryBuilderPtr storyBuilder,
                                             std::function<void()> actionAfterInit) {
    GameLogger::Log(fmt::format("<b>InitializeSavedDataForBook: {0} </b>", TrueFalse(isFirstLaunch)));
    // A returning reader needs no download here, as the save comes from the player record. If the
    // record has none, the continuation still runs, and ChooseHowToGoOn raises the error when it
    // finds no save data.
    if (!isFirstLaunch) {
        if (const auto recorded = Progress().GetBookData(_bookId)) {
            // The runner works on its own clone, so the changes PreRunChecking makes to the
            // chapter, part and step stay out of the record's copy.
            _savedDataForBook = recorded->Clone();
            SetHeroName(_savedDataForBook->HeroName);
        }
        actionAfterInit();
        return;
    }

    BooksExceptionsHelper::FatalErrorIfNull(_currentBookEntity, "InitializeSavedDataForBook: obj=_currentBookEntity");
    // Has to come before front(), which is undefined on an empty list.
    if (_chapters.empty()) throw BooksExceptionsHelper::ErrorInBooksList(_bookId);
    // A first launch always builds its save data from the book's first chapter, even when the
    // reader asked for another one; the asked chapter is only looked at afterwards, in
    // ChooseHowToGoOn. The id is copied because the callbacks below outlive this call.
    const std::string firstChapterId = _chapters.front().first;
    const Core::BookEntity& book = *_currentBookEntity;
    BookWindow().SetPreloader(book.Preloader, book.PreloaderIcon);
    // Hidden again by whichever answer arrives while this start is still the current one, success
    // or failure.
    DownloadProgress().Show();

    // Repeats the whole step with the same arguments. It holds them by value because it is called
    // from a message box button, long after this function has returned.
    auto retry = [this, isFirstLaunch, storyBuilder, actionAfterInit] {
        InitializeSavedDataForBook(isFirstLaunch, storyBuilder, actionAfterInit);
    };
    Bundles().BundlesRequest(
        _bookId, firstChapterId,
        ForThisStart("InitializeSavedDataForBook",
                     [this, isFirstLaunch, storyBuilder, actionAfterInit, firstChapterId] {
                         OnFirstChapterBundlesLoaded(isFirstLaunch, storyBuilder, actionAfterInit, firstChapterId);
                     }),
        [this, alive = std::weak_ptr<bool>(_alive), session = _session, firstChapterId,
         retry](BooksBundlesSystem::BundlesError error) {
            // ForThisStart wraps functions without arguments, so this answer, which carries an
            // error code, makes the checks by hand. `alive` is tested first: if the manager is
            // gone, IsCurrentChapter must not be called on it.
            if (alive.expired() || !IsCurrentChapter(session)) return;
            StartStep("InitializeSavedDataForBook", [&] {
                Core::CrashReporter::Log("Ошибка загрузки бандлов. Обработано. Ошибка " +
                                         std::string(BooksBundlesSystem::BundlesErrorName(error)) +
                                         ". InitializeSavedDataForBook -> BundlesRequest " + firstChapterId);
                DownloadProgress().Hide();
                ShowBundlesError(retry);
            });
        },
        [this](float) { DownloadProgress().SetCurrentProgress(); });
}

// Turns the first chapter's configuration into the reader's initial save data: the chapter is
// looked up again by id, its configuration is built, and a clone of the configuration's Default
// becomes _savedDataForBook.
void BookManager::OnFirstChapterBundlesLoaded(bool isFirstLaunch, const StoryBuilderPtr& storyBuilder,
                                              const std::function<void()>& actionAfterInit,
                                              const std::string& chapterId) {
    DownloadProgress().Hide();
    auto retry = [this, isFirstLaunch, storyBuilder, actionAfterInit] {
        InitializeSavedDataForBook(isFirstLaunch, storyBuilder, actionAfterInit);
    };
    const Core::InfoChapter* firstChapter = _chapters.Find(chapterId);
    // A chapter missing from the list abandons the start with a log entry and no message box,
    // unlike a configuration that fails to build, which offers a retry below.
    if (firstChapter == nullptr) throw BooksExceptionsHelper::ErrorInBooksList(_bookId, chapterId);

    // Filled inside the try and handed to _savedDataForBook only after it, so a configuration that
    // fails leaves the member as it was.
    Core::StorySaveDataPtr defaults;
    try {
        const Core::ChapterConfig config = storyBuilder->CreateConfiguration(*firstChapter);
        BooksExceptionsHelper::FatalErrorIfNull(config.Default, "InitializeSavedDataForBook: obj=Default");
        defaults = config.Default->Clone();
    } catch (const std::exception& e) {
        GameLogger::LogError(std::string(kFirstChapterConfigFailed), e);
        ReportStartFailure(std::string(kFirstChapterConfigFailed), chapterId);
        ShowStartError(retry);
        // The continuation is not called on this path; going on is left to the retry button, which
        // requests the bundles again.
        return;
    }
    _savedDataForBook = defaults;
    try {
        StartPlayer().MakeDefaultDataForBook(_bookId, *_savedDataForBook);
    } catch (const std::exception& e) {
        GameLogger::LogError("InitializeSavedDataForBook: the save data could not be stored in the player record", e);
        Core::CrashReporter::Log("Неудалось загрузить сохранение главы. Запуск 1 главы. Книга: " + _bookId +
                                 ", Глава: " + chapterId + ", Язык: " + Core::LanguageHelper::CurrentLanguage());
        ShowStartError(retry);
    }
    actionAfterInit();
}

// ---------------------------------------------------------------- choosing how to go on

void BookManager::ChooseHowToGoOn(const StoryBuilderPtr& storyBuilder, const std::string& chapterId) {
    // Null here means that the reader was not on a first launch and yet the player record had no
    // data for the book.
    BooksExceptionsHelper::FatalErrorIfNull(_savedDataForBook, "LoadLastSave: obj=_savedDataForBook");
    // No chapter asked for means the chapter of the save: its state decides, so that a reader who
    // comes back after completing a chapter goes on to the next one instead of replaying the end
    // of the one completed (no chapter id is ever among the completed ones).
    const std::string askedChapter = chapterId.empty() ? _savedDataForBook->LastChapterId : chapterId;
    // The state is asked for askedChapter, but the branches pass on chapterId itself or an empty
    // id, because empty tells PreRunChecking to follow the save. With chapterId "" and a save on
    // "c2", the state of "c2" is asked for and "" is passed on.
    const BookState state = StartPlayer().GetBookState(_bookId, askedChapter);
    switch (state) {
        case BookState::ChapterNotComplete: PreRunChecking(storyBuilder, chapterId); return;
        case BookState::ChapterComplete:
            // The completion has to be stored before the next chapter can be chosen, so the start
            // waits for the answer; if storing fails, the book is left.
            StartPlayer().SaveChapterIsComplete(
                _bookId, ForThisStart("LoadLastSave", [this, storyBuilder] {
                    // The record's save data has moved on to the next chapter; the runner's copy
                    // still points at the one completed.
                    if (const auto recorded = Progress().GetBookData(_bookId)) _savedDataForBook = recorded->Clone();
                    // Passing the asked id here would lead back to the chapter just completed.
                    // With the empty id and the refreshed copy, a save that moved from "c1" to
                    // "c2" runs "c2".
                    PreRunChecking(storyBuilder, "");
                }),
                ForThisStart("LoadLastSave", [this] { LeaveBook(); }));
            return;
        // With the whole book complete, the asked chapter is set aside and the save decides.
        case BookState::BookComplete_IsLastChapter: PreRunChecking(storyBuilder, ""); return;
        case BookState::BookNotStarted:
            throw BooksExceptionsHelper::UnexpectedFatalError("BookNotStarted after initialize data. LoadLastSave()");
    }
    // Each case above returns or throws, so this is reached only by a value that none of them
    // names.
    throw BooksExceptionsHelper::UnexpectedFatalError("unknown book state " + Game::ToString(state) + ". LoadLastSave()");
}

// Gives the chapter to fall back on: the library's last chapter for the book, or the one after it
// if the last is complete. Only ChapterComplete moves on; a finished book answers with
// BookComplete_IsLastChapter and keeps its last chapter.
std::string BookManager::GetChapterForRunning(const std::string& bookId) {
    const LibraryManager& library = LibraryManager::Instance();
    const std::string last = library.GetLastChapterIdForBook(bookId);
    if (CheckChapterCompleted(bookId, last) == BookState::ChapterComplete) return library.GetNextChapterForBook(bookId);
    return last;
}

BookState BookManager::CheckChapterCompleted(const std::string& bookId, const std::string& lastChapterId) {
    return StartPlayer().GetBookState(bookId, lastChapterId);
}

// ---------------------------------------------------------------- the pre-run checks

void BookManager::PreRunChecking(StoryBuilderPtr storyBuilder, const std::string& chapterId) {
    // Emptied first so that no entry from an earlier chapter survives: if the lookups below find
    // nothing, it stays empty and OnChapterBundlesLoaded raises the error.
    _infoChapter.reset();
    _currentBookEntity = LibraryManager::Instance().GetBook(_bookId);
    Core::StorySaveDataEntity& save = *_savedDataForBook;

    std::string id = chapterId.empty() ? save.LastChapterId : chapterId;
    const Core::InfoChapter* entry = _currentBookEntity->Chapters.Find(id);
    // The chapter is replaced when the book does not have it or when it lacks the current
    // language. The null test must stay in front, since the second test dereferences the entry.
    if (entry == nullptr || !entry->HasLocalization(Core::LanguageHelper::CurrentLanguage())) {
        // The position belongs to the chapter being given up, so part and step start over with the
        // new id. If "c5" lacks the language and the last chapter "c2" is complete, the save
        // becomes "c3", default part, step 0.
        id = GetChapterForRunning(_bookId);
        save.LastChapterId = id;
        save.LastPartId = std::string(Core::kDefaultPartId);
        save.LastStepId = 0;
        // May be null again, in which case the request still goes out and the missing entry is
        // reported when the bundles arrive.
        entry = _currentBookEntity->Chapters.Find(id);
    } else if (id != save.LastChapterId) {
        // Asking for the chapter the save already points to keeps the position in it.
        save.LastChapterId = id;
        save.LastPartId = std::string(Core::kDefaultPartId);
        save.LastStepId = 0;
    }
    // Kept as a copy, so it stays valid until the bundles arrive even if _currentBookEntity is
    // replaced meanwhile.
    if (entry != nullptr) _infoChapter = *entry;

    const Core::BookEntity& book = *_currentBookEntity;
    BookWindow().SetPreloader(book.Preloader, book.PreloaderIcon);
    DownloadProgress().Show();
    // Holds the id that was asked for, not the one chosen above, so a retry makes the whole choice
    // again.
    auto retry = [this, storyBuilder, chapterId] { PreRunChecking(storyBuilder, chapterId); };
    // The bundles are requested for the chosen chapter. The success callback carries both ids: the
    // asked one for building a retry, the chosen one for reports.
    Bundles().BundlesRequest(
        _bookId, id,
        ForThisStart("PreRunChecking",
                     [this, storyBuilder, chapterId, id] { OnChapterBundlesLoaded(storyBuilder, chapterId, id); }),
        [this, alive = std::weak_ptr<bool>(_alive), session = _session, id,
         retry](BooksBundlesSystem::BundlesError error) {
            // The same checks by hand as for the first chapter's bundles, in the same order and
            // for the same reason.
            if (alive.expired() || !IsCurrentChapter(session)) return;
            StartStep("PreRunChecking", [&] {
                Core::CrashReporter::Log("Ошибка загрузки бандлов. Обработано. Ошибка " +
                                         std::string(BooksBundlesSystem::BundlesErrorName(error)) +
                                         ". PreRunChecking -> BundlesRequest " + id);
                DownloadProgress().Hide();
                ShowBundlesError(retry);
            });
        },
        [this](float) { DownloadProgress().SetCurrentProgress(); });
}

void BookManager::OnChapterBundlesLoaded(const StoryBuilderPtr& storyBuilder, const std::string& requestedChapterId,
                                         const std::string& chapterId) {
    DownloadProgress().Hide();
    // Empty when neither the asked chapter nor the fallback was found in the book. No message box
    // is shown; the throw abandons the start.
    if (!_infoChapter) throw BooksExceptionsHelper::ErrorInBooksList(_bookId, chapterId);
    const Core::InfoChapter& entry = *_infoChapter;
    auto retry = [this, storyBuilder, requestedChapterId] { PreRunChecking(storyBuilder, requestedChapterId); };
    // Each step is tried; a failed one is reported and shows the message, and the next is still
    // attempted. Without a configuration or a scenario the start ends here.
    auto attempt = [&](std::string_view step, const std::function<void()>& action) {
        try {
            action();
            return true;
        } catch (const std::exception& e) {
            // For the configuration step this gives "Неудалось запустить главу. Создание конфига",
            // so a report tells which of the three steps failed.
            const std::string text = std::string(kStartFailed) + std::string(step);
            GameLogger::LogError(text, e);
            ReportStartFailure(text, chapterId);
            ShowStartError(retry);
            return false;
        }
    };

    attempt(kLocalizationStep, [&] {
        // Starts from a new manager, so that texts loaded for an earlier chapter or language do
        // not linger among the new ones.
        _localizationManager = Core::LocalizationManager();
        _localizationManager.InitBookLocalizationWithBundle(_currentBookEntity->LocalizationPath + "/localization",
                                                            _bookId);
    });
    // Declared outside the attempt because it is needed again below, when the chapter is applied.
    std::shared_ptr<Core::ChapterConfig> config;
    const bool configured = attempt(kConfigStep, [&] {
        config = std::make_shared<Core::ChapterConfig>(storyBuilder->CreateConfiguration(entry));
        BooksExceptionsHelper::FatalErrorIfNull(config->Default, "PreRunChecking: obj=Default");
        // The tasks the scenario builds may ask for the configuration.
        _storyConfiguration = config;
    });
    std::shared_ptr<Core::ChapterScenario> scenario;
    const bool built = attempt(kScenarioStep, [&] {
        scenario = std::make_shared<Core::ChapterScenario>(storyBuilder->CreateScenario(entry.ScenarioPath));
    });
    // The failed step has already put up its message with the retry button, so there is nothing
    // left to do. The previous scenario stays in place, since _currentChapterScenario is assigned
    // only past this point.
    if (!configured || !built) return;

    // Must be set before InitializeBookAndRun, which raises an error without a scenario.
    _currentChapterScenario = scenario;
    ApplyChapter(config);
    InitializeBookAndRun();
}

// ---------------------------------------------------------------- initializing and running

void BookManager::InitializeBookAndRun() {
    GameLogger::Log("<b>InitializeBookAndRun call</b>");
    BooksExceptionsHelper::FatalErrorIfNull(_currentChapterScenario, "InitializeBookAndRun: obj=_currentChapterScenario");
    BooksExceptionsHelper::FatalErrorIfNull(_savedDataForBook, "InitializeBookAndRun: obj=_savedDataForBook");
    // Runs before the part is looked up, and once more below after LastPartId has been put back to
    // the default, so that both lookups work on a checked save.
    CheckChapterWasReseted();
    Core::StorySaveDataEntity& save = *_savedDataForBook;
    GameLogger::Log("RUN _savedDataForBook.LastPartId=" + save.LastPartId + " " + save.ToString());
    if (!FindCurrentPart()) {
        // Without parts there is no beginning to fall back to, so the start ends without a
        // message.
        if (_currentChapterScenario->Parts.empty()) return;
        // Not stranded on the library: the chapter starts again from its beginning.
        GameLogger::LogWarning(fmt::format("InitializeBookAndRun: chapter {0} has no part \"{1}\"; it starts at its "
                                           "first part",
                                           save.LastChapterId, save.LastPartId));
        save.LastPartId = std::string(Core::kDefaultPartId);
        CheckChapterWasReseted();
        // The second lookup is the last try; if it finds no part either, the start ends here.
        if (!FindCurrentPart()) return;
    }
    CheckLastStep();

    GameLogger::Log("<b>GetNextChapterForRun</b>: " + save.LastChapterId);
    // Two answers must arrive before anything is shown: StartBook has to accept the chapter, then
    // UserGetInfo delivers the player record, and OnUserInfo opens the book with it. A refusal by
    // StartBook leaves the book.
    StartPlayer().StartBook(
        _bookId, save.LastChapterId,
        ForThisStart("InitializeBookAndRun",
                     [this] {
                         // `session` is captured when the first answer runs, and ForThisStart has
                         // by then confirmed that this is still the same start. The inner callback
                         // takes arguments, so it repeats the checks by hand.
                         StartPlayer().UserGetInfo([this, alive = std::weak_ptr<bool>(_alive), session = _session](
                                                       ClientResult result, const Core::JsonNode& player) {
                             if (alive.expired() || !IsCurrentChapter(session)) return;
                             StartStep("InitializeBookAndRun", [&] { OnUserInfo(result, player); });
                         });
                     }),
        ForThisStart("InitializeBookAndRun", [this] {
            GameLogger::LogWarning("LoadLastSave: error");
            LeaveBook();
        }));
}

// Only the two success results open the book. Everything else ends in the network error box, and a
// result other than Failed is logged as well, since it is not an expected answer.
void BookManager::OnUserInfo(ClientResult result, const Core::JsonNode& player) {
    switch (result) {
        case ClientResult::Failed: ShowNetworkError(); return;
        case ClientResult::Success:
        case ClientResult::Success_RegistrationComplete: break;
        default:
            GameLogger::LogWarning("InitializeBookAndRun: the player record answered " + Game::ToString(result) +
                                   "; the book is left");
            ShowNetworkError();
            return;
    }
    // The fresh record is taken over before the reading screen is prepared, so that the screen is
    // not built on older player data.
    StartPlayer().Initialize(player);
    PrepareReadingScreen();
    const Core::BookEntity* book = CurrentBookEntity();
    BookWindow().RunBookRoutine(book != nullptr ? book->Preloader : std::string(),
                                book != nullptr ? book->PreloaderIcon : std::string());
}

// ---------------------------------------------------------------- the language change

void BookManager::LoadLocalization() {
    StartStep("LoadLocalization", [this] {
        if (!_currentBookEntity || _savedDataForBook == nullptr) return;
        // Remembered up front because the code below branches on it twice. For a book that is not
        // on screen only the texts are exchanged; an active one is rebuilt through a new start.
        const bool active = _bookIsActive;
        // Keeps taps from moving the story on while its texts are being replaced.
        if (active && _readingScreen != nullptr) _readingScreen->LockClickPanel();
        const std::string language = Core::LanguageHelper::CurrentLanguage();
        // A chapter that lacks the new language cannot go on. An active book is left; for an
        // inactive one nothing changes and the texts already loaded stay.
        if (_infoChapter && !_infoChapter->HasLocalization(language)) {
            if (active) {
                GameLogger::Log("LoadLocalization: chapter " + _savedDataForBook->LastChapterId + " has no " +
                                language + "; the book is left");
                if (_libraryWindow != nullptr) _libraryWindow->HideBookInfo();
                LeaveBook();
            }
            return;
        }
        _localizationManager = Core::LocalizationManager();
        _localizationManager.InitBookLocalizationWithBundle(_currentBookEntity->LocalizationPath + "/localization",
                                                            _bookId);
        // The interface texts are in the new language already: the tutorial's name follows them
        // (only a new book start would set it otherwise, and the rebuilt chapter is no new start).
        _tutorial = LibraryUILocalization::Instance().GetUiLocaledText("tutorial_key").value_or("");
        if (!active) return;
        // The chapter is rebuilt from the record: it gets the position on screen first.
        LocalSave();
        // Begins a new start, so callbacks still pending from the old one do nothing. LoadLastSave
        // is called directly because the book stays the same, and the empty id makes it follow the
        // position just saved.
        BeginStart();
        LoadLastSave("");
    });
}

// ---------------------------------------------------------------- message boxes and failures

void BookManager::ReportStartFailure(const std::string& text, const std::string& chapterId) const {
    // The analytics event takes the book and chapter as separate fields, so only the crash
    // reporter's line gets them appended as text.
    AnalyticsTaskEvents::SendBookError(_bookId, chapterId, text);
    Core::CrashReporter::Log(text + WhereText(_bookId, chapterId));
}

// Makes callbacks of the attempt that failed stale: one that captured session 4 no longer passes
// IsCurrentChapter once the counter is at 5. The book, the save data and the chapter entry are
// kept, because the retry goes on from them.
void BookManager::RestartSession() {
    ++_session;
    _currentPart = nullptr;
    _bookIsActive = false;
}

void BookManager::ShowStartError(std::function<void()> retry) {
    IStartMessages& messages = StartMessages();
    messages.ShowMainPreloader();
    messages.ErrorMessage(
        UiText("network_error"), UiText("bundles_error"), UiText("retry"),
        [this, retry = ForThisStart("retry", [this, retry = std::move(retry)] {
             // The session has to change before the retry runs. The retry binds its new callbacks
             // to the current session, and a change afterwards would make them stale at once.
             RestartSession();
             retry();
         })] {
            // Closed before the retry, which may itself put up a new message; closing afterwards
            // could take that one away.
            StartMessages().CloseErrorMessage();
            retry();
        },
        [this, leave = ForThisStart("leave", [this] { LeaveBook(); })] {
            // Closed even when the start it belongs to is over.
            StartMessages().CloseErrorMessage();
            leave();
        });
}

// Shown when a download fails, and milder than ShowStartError: an info box whose one action is to
// try again. As there, the session is restarted before the retry binds its callbacks.
void BookManager::ShowBundlesError(std::function<void()> retry) {
    StartMessages().InfoMessage(UiText("bundles_error"), UiText("bundles_error_desc"), UiText("retry"),
                                [this, retry = ForThisStart("retry", [this, retry = std::move(retry)] {
                                     RestartSession();
                                     retry();
                                 })] {
                                    StartMessages().CloseInfoMessage();
                                    retry();
                                },
                                E_UiMessageType::BundleError);
}

void BookManager::ShowNetworkError() {
    IStartMessages& messages = StartMessages();
    messages.ShowMainPreloader();
    messages.ErrorMessage(UiText("network_error"), UiText("network_error_text"), UiText("retry"),
                          [this, leave = ForThisStart("leave", [this] { LeaveBook(); })] {
                              StartMessages().CloseErrorMessage();
                              leave();
                          },
                          nullptr);
}

// Both actions of the box share one handler, so whichever is used, the message is closed and the
// book is left; there is no retry.
void BookManager::ShowChapterError() {
    auto leave = ForThisChapter([this] {
        StartMessages().CloseErrorMessage();
        LeaveBook();
    });
    StartMessages().ErrorMessage(UiText("chapter_error"), UiText("chapter_error_text"), UiText("ok_text"), leave,
                                 leave);
}

}  // namespace Quillon::Game
