/*
 * Runs one chapter of a book as a sequence of tasks. RunPreparedChapter picks the save data,
 * builds the scenario, prepares the reading screen and starts the first task; after that, RunChain
 * executes tasks until one waits, and AfterRun records where the reader stands. The save's
 * LastPartId and LastStepId are the shared position, LastStepId being the index of the next task
 * to run. Tasks reach the services through a context that is unbound when the chapter is left, and
 * late callbacks compare a session number, so an old chapter does not move a new one.
 */
#include "books/book_manager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <iterator>
#include <utility>
#include <fmt/format.h>

#include "app/library_ui_localization.h"
#include "books/library_manager.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/object_loader.h"
#include "core/part_id.h"
#include "core/story_builder.h"
#include "player/player_manager.h"
#include "services/analytics_task_events.h"
#include "tasks/background_tasks.h"
#include "tasks/dialog_chose_task.h"
#include "tasks/task_builder.h"
#include "tasks/task_failure.h"

namespace Quillon::Game {

using Core::GameLogger;
using Core::TaskType;

namespace {

constexpr std::string_view kNoSaveData = "Не удалось загрузить сохрание прогрессаю Книга не инициализирована";
constexpr std::string_view kPartWithoutEnd = "Нет завершения part";
constexpr std::string_view kTaskFailed = "Не удалось выполнить таск";
constexpr std::string_view kMissingPart = "Попытка перехода в несуществующий part";
constexpr std::string_view kPartLoop = "Зацикливание частей без ожидания читателя";
constexpr std::string_view kScenarioFailed = "Неудалось запустить главу. Создание сценария";

// The task kinds after which AfterRun keeps the position locally. `interrupt` is in this list but
// not in IsReadLine: the position is saved there, yet a resumed chapter does not step back onto
// it.
bool SavesLocally(TaskType type) {
    switch (type) {
        case TaskType::hero_dialog:
        case TaskType::narrator_dialog:
        case TaskType::tutorial_dialog:
        case TaskType::other_hero_dialog:
        case TaskType::show_item:
        case TaskType::show_photo:
        case TaskType::interrupt: return true;
        default: return false;
    }
}

// The kinds a resumed chapter steps back onto, so that the reader sees the last line again.
bool IsReadLine(TaskType type) {
    switch (type) {
        case TaskType::hero_dialog:
        case TaskType::narrator_dialog:
        case TaskType::tutorial_dialog:
        case TaskType::other_hero_dialog:
        case TaskType::show_item:
        case TaskType::show_photo: return true;
        default: return false;
    }
}

int TaskCount(const Core::Part* part) { return part == nullptr ? 0 : static_cast<int>(part->Tasks.size()); }

// Runs a step whose failure has nobody to be reported to (a late callback); logs it.
void Logged(std::string_view where, const std::function<void()>& step) noexcept {
    try {
        step();
    } catch (const std::exception& e) {
        GameLogger::LogError(fmt::format("BookManager.{}: failed", where), e);
    } catch (...) {
        GameLogger::LogError(fmt::format("BookManager.{}: failed", where), "unknown failure");
    }
}

}  // namespace

// ---------------------------------------------------------------- services

BookManager::BookManager() = default;

BookManager::~BookManager() {
    *_alive = false;
    // Routines of the chapter's tasks may still hold the context: unbound, they fail and log.
    Unbind(*_context);
    Unbind(*_lookContext);
}

// Binds whatever services are set at this moment; the setters below also pass a later change to
// the current context, so a service replaced while a chapter is read reaches its tasks. The
// const_cast is needed because the tasks drive the runner through the context although this method
// is const.
TaskContextPtr BookManager::MakeContext() const {
    auto context = std::make_shared<TaskContext>();
    context->SetBookRunner(const_cast<BookManager*>(this));
    context->SetDialogSystem(_readingScreen);
    context->SetPlayerManager(_playerManager);
    context->SetLibraryManager(&LibraryManager::Instance());
    context->SetCurrencyWindow(_currencyWindow);
    context->SetCurrencyPopups(_currencyPopups);
    context->SetRateAppController(_rateApp);
    context->SetScheduler(_scheduler);
    return context;
}

// Must clear every service that MakeContext sets. A setter added there and forgotten here would
// let tasks of a left chapter go on using that service.
void BookManager::Unbind(TaskContext& context) {
    context.SetBookRunner(nullptr);
    context.SetDialogSystem(nullptr);
    context.SetPlayerManager(nullptr);
    context.SetLibraryManager(nullptr);
    context.SetCurrencyWindow(nullptr);
    context.SetCurrencyPopups(nullptr);
    context.SetRateAppController(nullptr);
    context.SetScheduler(nullptr);
}

// Like the other service setters, this writes twice: the field supplies contexts made later, and
// the call updates the one in use. Without the second, tasks already built would keep the old
// service.
void BookManager::SetScheduler(Platform::Scheduler* scheduler) {
    _scheduler = scheduler;
    _context->SetScheduler(scheduler);
}

void BookManager::SetReadingScreen(IReadingScreen* screen) {
    _readingScreen = screen;
    _context->SetDialogSystem(screen);
}

void BookManager::SetPlayerServices(IPlayerManager* playerManager, IBookProgress* progress) {
    _playerManager = playerManager != nullptr ? playerManager : &_playerAdapter;
    _progress = progress;
    _context->SetPlayerManager(_playerManager);
    _lookContext->SetPlayerManager(_playerManager);
}

void BookManager::SetCurrencyWindow(ICurrencyWindow* currencyWindow) {
    _currencyWindow = currencyWindow;
    _context->SetCurrencyWindow(currencyWindow);
}

void BookManager::SetCurrencyPopups(ICurrencyPopups* currencyPopups) {
    _currencyPopups = currencyPopups;
    _context->SetCurrencyPopups(currencyPopups);
}

void BookManager::SetRateAppController(IRateAppController* rateApp) {
    _rateApp = rateApp;
    _context->SetRateAppController(rateApp);
}

IBookProgress& BookManager::Progress() const {
    return _progress != nullptr ? *_progress : const_cast<PlayerManagerAdapter&>(_playerAdapter);
}

IRequestSpinner& BookManager::Spinner() { return _spinner != nullptr ? *_spinner : _sceneSpinner; }

IReadingScreen& BookManager::Screen() const {
    if (_readingScreen == nullptr) throw TaskFailure("no reading screen is bound to the book runner");
    return *_readingScreen;
}

// Wraps a callback so that it does nothing once the manager is gone or another chapter has begun.
// The session number is taken now, when the wrapper is made. The weak token is tested first, so
// that `this` is not touched after it has expired.
std::function<void()> BookManager::ForThisChapter(std::function<void()> action) {
    return [this, alive = std::weak_ptr<bool>(_alive), session = _session, action = std::move(action)] {
        if (alive.expired() || !IsCurrentChapter(session)) return;
        action();
    };
}

// ---------------------------------------------------------------- handing over a chapter

bool BookManager::RunPreparedChapter(PreparedChapter chapter, std::string* error) {
    // Every refusal below goes through here, so a failed start leaves no half-built chapter
    // behind. The text comes by value and is complete before DropChapter runs, which lets go of
    // the save and scenario it may have been made from.
    auto fail = [&](std::string text) {
        GameLogger::LogError("RunPreparedChapter: " + text);
        if (error != nullptr) *error = text;
        DropChapter();
        return false;
    };
    GameLogger::Log(fmt::format("RunPreparedChapter {0} {1}", chapter.BookId, chapter.ChapterId));
    if (_savedDataForBook != nullptr) {
        GameLogger::Log("RunPreparedChapter: leaving the chapter being read first");
        DropChapter();
    }
    if (_readingScreen == nullptr) return fail("no reading screen is bound");
    // Checked up front, because StartFirstTask uses _scheduler without a test when there is a
    // delay.
    if (chapter.FirstTaskDelaySeconds > 0 && _scheduler == nullptr)
        return fail("no scheduler is bound to wait before the first task");

    // Order matters: BeginStart makes the context that the TaskBuilder below gives to the tasks,
    // and BindBook sets the _bookId under which the recorded progress is looked up.
    BeginStart();
    BindBook(chapter.BookId);

    // The save data: the one handed over, else the record's, else the configuration's default.
    auto config = std::make_shared<Core::ChapterConfig>(std::move(chapter.Configuration));
    // A save handed over is used as the same object, so whoever else holds that pointer sees the
    // position move. The recorded and the default one are cloned, because the runner writes into
    // the object it holds.
    Core::StorySaveDataPtr save = chapter.SaveData;
    if (save == nullptr) {
        if (const auto recorded = Progress().GetBookData(_bookId)) save = recorded->Clone();
        else save = config->Default->Clone();
    }
    // A save that stands in another chapter starts this one afresh: with the save at chapter "2",
    // part "7", step 12 and chapter "3" handed over, it becomes chapter "3", the default part,
    // step 0. The default part id is a placeholder that CheckChapterWasReseted turns into the
    // first part once the scenario exists. The rest of the save, such as the hero's name, is kept.
    if (save->LastChapterId != chapter.ChapterId) {
        save->LastChapterId = chapter.ChapterId;
        save->LastPartId = std::string(Core::kDefaultPartId);
        save->LastStepId = 0;
    }
    _savedDataForBook = save;
    // The record's copy and the runner's share their used options from here on.
    Progress().LocalSaveBookProgress(_bookId, *save);

    _localizationManager = std::move(chapter.Texts);
    _storyConfiguration = config;
    _infoChapter = std::move(chapter.InfoChapter);

    try {
        Core::StoryBuilder builder(std::make_shared<TaskBuilder>(_context));
        // A chapter put together without a scenario reads as an empty scenario file.
        _currentChapterScenario = std::make_shared<Core::ChapterScenario>(
            chapter.Scenario ? builder.CreateScenario(*chapter.Scenario) : builder.CreateScenario(Core::TextAsset{"scenario", ""}));
        chapter.Scenario.reset();  // the tasks hold what they need
    } catch (const std::exception& e) {
        AnalyticsTaskEvents::SendBookError(_bookId, chapter.ChapterId, kScenarioFailed);
        return fail(fmt::format("{0}: {1}", kScenarioFailed, e.what()));
    }
    ApplyChapter(config);

    if (save->LastPartId == Core::kDefaultPartId && _currentChapterScenario->Parts.empty())
        return fail("the scenario has no parts");
    // The three calls depend on each other: this one may replace LastPartId, FindCurrentPart turns
    // that id into _currentPart, and CheckLastStep looks at that part's tasks.
    CheckChapterWasReseted();
    GameLogger::Log("RUN _savedDataForBook.LastPartId=" + save->LastPartId + " " + save->ToString());
    if (!FindCurrentPart()) return fail(fmt::format("the scenario has no part \"{}\"", save->LastPartId));
    CheckLastStep();
    try {
        PrepareReadingScreen();
    } catch (const std::exception& e) {
        return fail(fmt::format("the reading screen could not be prepared: {}", e.what()));
    }
    StartFirstTask(chapter.FirstTaskDelaySeconds);
    return true;
}

// ---------------------------------------------------------------- steps shared with a start

void BookManager::BeginStart() {
    // A new number makes the callbacks wrapped by ForThisChapter for the previous chapter stale.
    // _chainRunning is not reset here: a chapter may be started from inside RunChain, which is
    // then still on the stack and clears the flag itself.
    ++_session;
    Unbind(*_context);
    _context = MakeContext();
    _currentPart = nullptr;
    _bookIsActive = false;
    _completing = false;
    _stoppedByContentError = false;
    _serverSaveAfterChain = false;
}

void BookManager::BindBook(const std::string& bookId) {
    _bookId = bookId;
    LibraryManager::Instance().SetCurrentBookId(_bookId);
    if (_progress == nullptr) {
        // The player manager prices options, outfits and heads from the open book's configuration.
        PlayerManager::Instance().SetStoryConfigurationSource([] {
            // Goes through the singleton at each call instead of capturing `this`, so the source
            // can outlive the manager and then gives null.
            return BookManager::InstanceExist() ? BookManager::Instance().StoryConfiguration() : nullptr;
        });
    }
    _tutorial = LibraryUILocalization::Instance().GetUiLocaledText("tutorial_key").value_or("");
}

// Needs the save data and the texts to be in place. For the hero's name, an empty entry or the
// configuration's key gives the translated default, while any other text, say "Ann", is kept as it
// is. `config` is moved away in the last step, so nothing may read it after that.
void BookManager::ApplyChapter(std::shared_ptr<const Core::ChapterConfig> config) {
    _storyConfiguration = config;
    _defaultHeroName = GetLocaledText(config->Default->HeroName).value_or("");
    _narrator = GetLocaledText(config->NarratorName).value_or("");
    // A hero not named yet carries the key of the default name.
    const std::string& heroName = _savedDataForBook->HeroName;
    _currentHeroName = heroName.empty() || heroName == config->Default->HeroName ? _defaultHeroName : heroName;
    _customization.SetBook(_savedDataForBook, std::move(config));
}

void BookManager::CheckChapterWasReseted() {
    GameLogger::Log("<b>CheckChapterWasReseted call</b>");
    Core::StorySaveDataEntity& save = *_savedDataForBook;
    // A save that already names a real part is being resumed and keeps its step, background and
    // sound. Only the placeholder id starts the chapter from the first part, with the chapter's
    // default picture and sound when there is an _infoChapter.
    if (save.LastPartId != Core::kDefaultPartId) return;
    if (_currentChapterScenario != nullptr && !_currentChapterScenario->Parts.empty())
        save.LastPartId = _currentChapterScenario->Parts.front().first;
    save.LastStepId = 0;
    if (_infoChapter) {
        save.LastBgImageId = _infoChapter->DefaultBgImageId;
        save.LastSoundId = _infoChapter->DefaultSoundId;
        GameLogger::Log("<b>CheckChapterWasReseted: configurationInfoChapter != null</b>");
    } else {
        _debugString = "LoadLastSave: config not exist for current chapter";
    }
}

bool BookManager::FindCurrentPart() {
    // A plain pointer into the scenario, so it is valid only while that scenario is held;
    // DropChapter clears both.
    _currentPart = _currentChapterScenario != nullptr ? _currentChapterScenario->Parts.Find(_savedDataForBook->LastPartId)
                                                      : nullptr;
    if (_currentPart != nullptr) return true;
    GameLogger::Log("<b>_currentPart == null</b>");
    return false;
}

void BookManager::CheckLastStep() {
    Core::StorySaveDataEntity& save = *_savedDataForBook;
    GameLogger::Log(fmt::format("lastStepId {0}", save.LastStepId));
    _resumeOption = nullptr;
    // LastStepId is the next index, so the last task run stands one before it. With 5 saved and a
    // narrator line at index 4, it becomes 4 and that line runs again. At 1 nothing is stepped
    // back, so the first line of a part is not repeated.
    if (save.LastStepId >= 2 && IsReadLine(KindAt(save.LastStepId - 1))) --save.LastStepId;
    // Just after a choice that was taken, the line on screen was the option's answer, which is no
    // step of the part: it is shown again before the story goes on.
    const int index = save.LastStepId - 1;
    if (index < 0 || index >= TaskCount(_currentPart)) return;
    const auto* choice = dynamic_cast<const DialogChoseTask*>(_currentPart->Tasks[static_cast<std::size_t>(index)].get());
    if (choice == nullptr || save.UsedOptions == nullptr) return;
    // Searched from the end of UsedOptions, so when several options of this choice were used, the
    // one latest in the list is taken. An option without an InnerTask has no answer to show and is
    // passed over.
    for (auto used = save.UsedOptions->rbegin(); used != save.UsedOptions->rend() && !_resumeOption; ++used) {
        for (const auto& option : choice->Options) {
            if (option != nullptr && option->ChoseId == *used && option->InnerTask != nullptr) {
                _resumeOption = option;
                GameLogger::Log("CheckLastStep: the answer of the option " + option->ChoseId + " is shown again");
                break;
            }
        }
    }
}

void BookManager::PrepareReadingScreen() {
    const Core::StorySaveDataPtr save = _savedDataForBook;
    _bookIsActive = true;
    GameLogger::Log("LoadLastSave: complete");
    _currentCharacterPreset = GetCharacterPreset(save->LastHeroId);

    bool wardrobeLocked = false;
    try {
        wardrobeLocked = LibraryManager::Instance().CheckWardrobeWasLockedInBook(_bookId);
    } catch (const std::exception& e) {
        GameLogger::LogError("Error check lock wardrobe on start", e);
    }
    IReadingScreen& screen = Screen();
    screen.LockWardrobe(wardrobeLocked);
    screen.Init();
    screen.SetBackground(save->LastBgImageId);
    PlaySound(save->LastSoundId);
}

void BookManager::StartFirstTask(double delaySeconds) {
    if (delaySeconds <= 0) {
        RunNextTaskAuto();
        return;
    }
    // The wrapper drops the call if the chapter is left during the delay. Logged is needed as
    // well, since by then RunPreparedChapter has returned and cannot report a failure.
    _scheduler->Delay(delaySeconds, ForThisChapter([this] { Logged("first task", [this] { RunNextTaskAuto(); }); }));
}

// ---------------------------------------------------------------- running

TaskType BookManager::KindAt(int index) const {
    // Any index is accepted, including -1, which callers get from LastStepId - 1 at the start of a
    // part; what names no task gives empty_task.
    if (_currentPart == nullptr || index < 0 || index >= TaskCount(_currentPart)) return TaskType::empty_task;
    const Core::TaskPtr& task = _currentPart->Tasks[static_cast<std::size_t>(index)];
    return task != nullptr ? task->GetTaskType() : TaskType::empty_task;
}

void BookManager::ReportBookError(std::string_view error, int stepIndex, TaskType taskType) const {
    const std::string chapterId = _savedDataForBook ? _savedDataForBook->LastChapterId : std::string();
    const std::string partId = _savedDataForBook ? _savedDataForBook->LastPartId : std::string();
    GameLogger::LogWarning(fmt::format("{0}: chapter {1}, part {2}, step {3}, {4}", error, chapterId, partId, stepIndex,
                                       Core::TaskTypeName(taskType)));
    AnalyticsTaskEvents::SendBookError(_bookId, chapterId, partId, stepIndex, taskType, error);
}

void BookManager::RunTask() {
    if (_chainRunning) {
        // A hand-over from inside a task of the chain being run: the loop below runs it once this
        // task has returned, so that a chain of any length keeps a constant stack.
        _nextTaskPending = true;
        return;
    }
    RunChain();
}

void BookManager::RunChain() {
    // Runs tasks in a loop until one returns without asking for the next. RunTask, called from
    // inside a task, raises _nextTaskPending and the loop goes round: three tasks that each hand
    // over, followed by one that waits, make four passes, and AfterRun sees only the fourth.
    _chainRunning = true;
    _chainSession = _session;
    BeginChainParts();
    // Clears the flag even when something throws out of the loop. Were it left on, each later
    // RunTask would only raise _nextTaskPending and no task would run again.
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{_chainRunning};
    _nextTaskPending = true;
    while (_nextTaskPending) {
        _nextTaskPending = false;
        RunOneTask();
        if (_nextTaskPending) continue;
        // The chain has stopped at a task that waits (or at its end): its after-run steps, once.
        const bool savedOnServer = AfterRun();
        // A chain that entered a part numbered 4 or more saves on the server (once, with the
        // record of the run, unless that record already saved there).
        if (std::exchange(_serverSaveAfterChain, false) && !savedOnServer && _savedDataForBook != nullptr) Save();
    }
}

void BookManager::RunOneTask() {
    GameLogger::Log("RunTask call");
    if (_savedDataForBook == nullptr) {
        GameLogger::LogWarning(kNoSaveData);
        AnalyticsTaskEvents::SendBookError(_bookId, kNoSaveData);
        return;
    }
    if (_currentPart == nullptr) {
        GameLogger::LogWarning("RunTask: no part is being played");
        return;
    }
    if (_stoppedByContentError) {
        GameLogger::LogWarning("RunTask: the chapter stopped on a content error; nothing more runs");
        return;
    }
    // Taken out of the field at once, so the answer is shown a single time. LastStepId is left as
    // it is: the next run goes on with the step that was saved. If the answer fails, the flag is
    // raised so that the story moves on to that step.
    if (const std::shared_ptr<ChoseOption> option = std::exchange(_resumeOption, nullptr)) {
        // A chapter rebuilt just after a choice: its answer first (CheckLastStep).
        try {
            option->InnerTask->Execute();
        } catch (const std::exception& e) {
            GameLogger::LogError("RunTask: the answer of the option " + option->ChoseId + " failed", e);
            _nextTaskPending = true;
        }
        return;
    }
    if (_chainSession != _session) {
        // Another chapter began inside the chain: its parts are a chain of their own.
        _chainSession = _session;
        BeginChainParts();
    }
    // Held for the whole run: the book may be left (and the runner reset) from inside a task.
    const std::shared_ptr<Core::ChapterScenario> scenario = _currentChapterScenario;
    const Core::StorySaveDataPtr save = _savedDataForBook;
    Core::Part& part = *_currentPart;

    const int count = TaskCount(&part);
    const int i = save->LastStepId < 0 ? 0 : save->LastStepId;
    // The part ran out without a goto or an end. With 5 tasks and LastStepId 5, step 4 is reported
    // as the last one and the story moves to the next part.
    if (i >= count) {
        ReportBookError(kPartWithoutEnd, i - 1, KindAt(i - 1));
        _debugString = "part complete.required task goto_part or end_chapter";
        ChangeToNextPart();
        return;
    }
    // Advanced before Execute, not after: the task may change the part, which sets LastStepId to
    // 0, or hand over to the next task, and a later increment would spoil the new position.
    save->LastStepId = i + 1;
    try {
        // A reference into the part, so a replacement made here stays in the scenario: it runs now
        // and on later visits, and AfterRun decides by the new task's kind.
        Core::TaskPtr& slot = part.Tasks[static_cast<std::size_t>(i)];
        if (slot != nullptr && slot->GetTaskType() == TaskType::change_bg && Core::PartNumberOf(save->LastPartId) <= 1) {
            if (const auto* change = dynamic_cast<const ChangeBgTask*>(slot.get())) {
                slot = change->MakeSetBgTask();
                GameLogger::Log(fmt::format("Task {0} - Change to {1}", i, Core::TaskTypeName(slot->GetTaskType())));
            }
        }
        const Core::TaskPtr task = part.Tasks[static_cast<std::size_t>(save->LastStepId - 1)];
        if (task == nullptr) throw TaskFailure(fmt::format("no task stands at index {}", save->LastStepId - 1));
        task->Execute();
    } catch (const std::exception& e) {
        GameLogger::LogError(std::string(kTaskFailed), e);
        if (_savedDataForBook == nullptr || _currentPart == nullptr) return;  // the book was left meanwhile
        const int index = _savedDataForBook->LastStepId - 1;
        ReportBookError(kTaskFailed, index, KindAt(index));
        _nextTaskPending = false;  // whatever the failed task handed over to, the next task follows it
        Logged("RunTask", [this] {
            // The step was already counted, so the failed task is skipped. With 4 tasks and a
            // failure at index 3, LastStepId is 4 and the next part begins directly, without a
            // kPartWithoutEnd report. Otherwise RunTask just raises the flag for the loop in
            // RunChain.
            if (_savedDataForBook->LastStepId >= TaskCount(_currentPart)) ChangeToNextPart();
            else RunTask();
        });
    }
}

void BookManager::BeginChainParts() {
    // Notes where the chain starts. Only the first _chainPartCount entries of _chainParts count;
    // the vector is not shrunk, and what lies beyond is left over from earlier chains.
    _chainPartCount = 0;
    if (_savedDataForBook == nullptr) return;
    if (_chainParts.empty()) _chainParts.emplace_back();
    _chainParts[0].id = _savedDataForBook->LastPartId;
    _chainParts[0].step = std::max(0, _savedDataForBook->LastStepId);
    _chainPartCount = 1;
}

bool BookManager::EntersPartAgain(const std::string& partId) {
    // Outside a chain there is no loop to look for. The list is also of no use while it still
    // belongs to another session; RunOneTask then starts it anew.
    if (!_chainRunning || _chainSession != _session) return false;
    for (std::size_t i = 0; i < _chainPartCount; ++i) {
        ChainPart& entry = _chainParts[i];
        if (entry.id != partId) continue;
        // `step` is the index from which the part was played in this chain. If the chain began in
        // part "2" at step 5, one return to "2" is allowed, since steps 0 to 4 have not run in it;
        // the entry becomes 0, and a second return is a loop.
        if (entry.step == 0) return true;
        entry.step = 0;
        return false;
    }
    if (_chainPartCount == _chainParts.size()) _chainParts.emplace_back();
    _chainParts[_chainPartCount].id = partId;
    _chainParts[_chainPartCount].step = 0;
    ++_chainPartCount;
    return false;
}

void BookManager::StopOnPartLoop(const std::string& partId) {
    const std::string chapterId = _savedDataForBook->LastChapterId;
    // RunOneTask refuses to run anything while this is set; a new start or DropChapter clears it.
    // ChangeCurrentPart has already set LastStepId to 0, so AfterRun finds index -1 and records
    // nothing.
    _stoppedByContentError = true;
    _nextTaskPending = false;
    _serverSaveAfterChain = false;
    _debugString = "part loop " + partId;
    GameLogger::LogError(fmt::format("ChangeCurrentPart {0}: the tasks came back to part {0} of chapter {1} without "
                                     "any task that waits for the reader in between; the chapter stops here",
                                     partId, chapterId));
    AnalyticsTaskEvents::SendBookError(_bookId, chapterId, partId, 0, TaskType::goto_part, kPartLoop);
    Core::CrashReporter::Log(fmt::format("{0}. Книга: {1}, Глава: {2}, Часть: {3}", kPartLoop, _bookId, chapterId, partId));
    Logged("StopOnPartLoop", [this] { Screen().LockClickPanel(); });
    Logged("StopOnPartLoop", [this] { ShowChapterError(); });
}

// Looks at the task the chain stopped on and answers whether it saved on the server, so that
// RunChain does not send the same progress twice. Tasks passed through on the way are not recorded
// here.
bool BookManager::AfterRun() {
    if (_savedDataForBook == nullptr || _currentPart == nullptr) return false;
    Core::StorySaveDataEntity& save = *_savedDataForBook;
    const int index = save.LastStepId - 1;
    if (index < 0 || index >= TaskCount(_currentPart)) return false;
    const Core::TaskPtr& task = _currentPart->Tasks[static_cast<std::size_t>(index)];
    if (task == nullptr) return false;
    const TaskType kind = task->GetTaskType();
    _previousTaskType = kind;
    // "<chapter> <part> t=<step>", written in place: this runs at every tap.
    std::array<char, 16> step{};
    const std::to_chars_result digits = std::to_chars(step.data(), step.data() + step.size(), index);
    _debugString.assign(save.LastChapterId).append(1, ' ').append(save.LastPartId).append(" t=");
    _debugString.append(step.data(), digits.ptr);
    AnalyticsTaskEvents::SendTaskInfo(_bookId, save.LastChapterId, save.LastPartId, index, kind);
    if (SavesLocally(kind)) {
        LocalSave();
    } else if (kind == TaskType::set_bg) {
        Save();
        return true;
    } else if (kind == TaskType::change_bg) {
        // Written before Save(), since the save sent must already carry the new picture; a resumed
        // chapter sets its background from this field.
        if (const auto* change = dynamic_cast<const ChangeBgTask*>(task.get())) save.LastBgImageId = change->Image;
        Save();
        return true;
    }
    return false;
}

void BookManager::ChangeToNextPart() {
    if (_currentChapterScenario == nullptr || _savedDataForBook == nullptr) {
        GameLogger::LogWarning("ChangeToNextPart: no chapter is being read");
        return;
    }
    const auto& parts = _currentChapterScenario->Parts;
    // With parts 1, 2 and 3, a reader in part 2 has index 1 and goes on to entry 2, which is part
    // 3; from part 3 `next` equals the size and the chapter is completed.
    const std::ptrdiff_t index = parts.IndexOf(_savedDataForBook->LastPartId);  // -1: before the first
    const std::size_t next = static_cast<std::size_t>(index + 1);
    if (next < parts.size()) {
        const std::string nextId = parts.Entries()[next].first;
        ChangeCurrentPart(nextId);
    } else {
        CompleteChapter();
    }
}

void BookManager::ChangeCurrentPart(std::string_view part) {
    if (_currentChapterScenario == nullptr || _savedDataForBook == nullptr) {
        GameLogger::LogWarning(fmt::format("ChangeCurrentPart {}: no chapter is being read", part));
        return;
    }
    const std::string partId(part);  // `part` may point into what changes below
    Core::Part* found = _currentChapterScenario->Parts.Find(partId);
    _savedDataForBook->LastStepId = 0;
    // LastPartId still names the old part at this point, so the report shows where the jump came
    // from. _currentPart is cleared so that no further task of that part runs while the completion
    // waits for its answer.
    if (found == nullptr) {
        ReportBookError(kMissingPart, 0, TaskType::goto_part);
        _currentPart = nullptr;
        CompleteChapter();
        return;
    }
    if (EntersPartAgain(partId)) {
        StopOnPartLoop(partId);
        return;
    }
    _debugString = "ChangeCurrentPart to " + partId;
    _savedDataForBook->LastPartId = partId;
    _currentPart = found;
    // Saved on the server once the run of tasks that entered the part has stopped.
    if (Core::PartNumberOf(partId) > 3) _serverSaveAfterChain = true;
    // Inside a chain this only raises the flag; called from outside one, it starts a new chain.
    // The id, the step and _currentPart must already agree, because RunOneTask indexes this part's
    // tasks with LastStepId.
    RunTask();
}

void BookManager::CompleteChapter() {
    if (_savedDataForBook == nullptr) {
        GameLogger::LogWarning("CompleteChapter: no chapter is being read");
        return;
    }
    if (_completing) {
        GameLogger::LogWarning("CompleteChapter: the chapter is already being completed");
        return;
    }
    _completing = true;
    Spinner().Show();
    const std::string bookId = _bookId;
    Progress().CompleteChapter(
        bookId,
        ForThisChapter([this, bookId] {
            Logged("CompleteChapter", [this, bookId] {
                _completing = false;
                Spinner().Hide();
                // The order counts: LeaveBook may drop the chapter and its save data, so the step
                // is reset and saved first. The library window is told last, by the copied bookId.
                _savedDataForBook->LastStepId = 0;
                Save();
                LeaveBook();
                if (_libraryWindow != nullptr) _libraryWindow->CompleteChapter(bookId);
                else GameLogger::LogWarning("CompleteChapter: no library window shows the end of " + bookId);
            });
        }),
        ForThisChapter([this] {
            Logged("CompleteChapter", [this] {
                _completing = false;
                Spinner().Hide();
                _debugString = "error complete chapter";
                LeaveBook();
            });
        }));
}

void BookManager::RewardPlayer(std::string_view id) {
    if (_storyConfiguration == nullptr) throw TaskFailure("RewardPlayer: no chapter is being read");
    // Keeps taps from moving the story while the reward is asked for, which is why each outcome in
    // the handler below has to go on or unlock.
    _context->Dialog().LockClickPanel();
    const std::string rewardId(id);
    const std::int32_t* gems = _storyConfiguration->Rewards.Find(rewardId);
    _lastBookRewardGemsCount = gems != nullptr ? *gems : 0;
    const std::int32_t amount = _lastBookRewardGemsCount;
    // Makes the same two tests as ForThisChapter, by hand, because that wrapper takes only actions
    // without arguments and this one receives a status.
    auto handler = [this, alive = std::weak_ptr<bool>(_alive), session = _session, rewardId,
                    amount](UnlockStatus status) {
        if (alive.expired() || !IsCurrentChapter(session)) return;
        _debugString = "RewardHandler status=" + Game::ToString(status);
        switch (status) {
            case UnlockStatus::Success:
                try {
                    _context->CurrencyWindow().UpdateGemsTask(
                        amount, ForThisChapter([this] { Logged("RewardPlayer", [this] { RunNextTaskAuto(); }); }),
                        CurrencyAccrualType::Award);
                } catch (const std::exception& e) {
                    // Granted on the server: the story goes on even without the counter's animation.
                    GameLogger::LogError("RewardPlayer: the crystals of " + rewardId + " cannot be shown", e);
                    RunNextTaskAuto();
                }
                return;
            case UnlockStatus::Already: RunNextTaskAuto(); return;
            default:
                // Nothing else would ever lift the lock taken above: the next tap goes on without it.
                GameLogger::LogWarning("RewardPlayer: the reward " + rewardId + " was refused (" + Game::ToString(status) +
                                       "); the story goes on at the next tap");
                Logged("RewardPlayer", [this] { _context->Dialog().UnlockClickPanel(); });
                return;
        }
    };
    Progress().RewardPlayer(rewardId, std::move(handler));
}

// ---------------------------------------------------------------- saves

void BookManager::Save() {
    if (_savedDataForBook == nullptr) {
        GameLogger::LogWarning("Save: no chapter is being read");
        return;
    }
    const std::weak_ptr<bool> alive = _alive;
    Progress().SaveBookProgress(
        _bookId, _savedDataForBook,
        [this, alive] {
            if (!alive.expired()) _debugString = "call Save complete";
        },
        [this, alive] {
            if (!alive.expired()) _debugString = "call Save fail";
        });
}

void BookManager::Save(std::function<void()> onSuccess) {
    // Runs in every case, in spite of the parameter's name: with no chapter, with another save
    // under way, after success and after failure. A caller can wait for it, but cannot take the
    // call as proof that anything was saved. It is also called when the manager is gone, so the
    // callback must not rely on the manager.
    auto done = [onSuccess] {
        if (onSuccess) onSuccess();
    };
    if (_savedDataForBook == nullptr) {
        GameLogger::LogWarning("Save: no chapter is being read");
        return done();
    }
    if (Progress().IsProgressSavingActive()) {
        GameLogger::LogWarning("Save: another save still waits for the server; this one is not sent");
        return done();
    }
    const std::weak_ptr<bool> alive = _alive;
    Progress().SaveBookProgress(
        _bookId, _savedDataForBook,
        [this, alive, done] {
            if (!alive.expired()) _debugString = "call Save complete";
            done();
        },
        [this, alive, done] {
            if (!alive.expired()) _debugString = "call Save fail";
            done();
        });
}

void BookManager::LocalSave() {
    if (_savedDataForBook == nullptr) {
        GameLogger::LogWarning("LocalSave: no chapter is being read");
        return;
    }
    Progress().LocalSaveBookProgress(_bookId, *_savedDataForBook);
}

// ---------------------------------------------------------------- sounds and backgrounds

void BookManager::PlaySound(std::string_view id) {
    GameLogger::Log("Play sound " + std::string(id));
    // An empty id leaves both the save and the music alone; PrepareReadingScreen gets here with
    // one when no sound was recorded.
    if (id.empty()) return;
    if (_savedDataForBook == nullptr) throw TaskFailure("PlaySound: no chapter is being read");
    _savedDataForBook->LastSoundId = std::string(id);
    const std::string* clip = _storyConfiguration ? _storyConfiguration->Sounds.Find(id) : nullptr;
    if (clip != nullptr && !clip->empty()) Screen().PlayBackgroundClip(*clip);
}

void BookManager::StopHistorySounds() {
    // Cleared so that a resumed chapter does not start the stopped sound again.
    if (_savedDataForBook != nullptr) _savedDataForBook->LastSoundId.clear();
    Screen().StopHistorySounds();
}

BookManager::Picture BookManager::ChangeBgImage(std::string_view id) {
    if (_savedDataForBook != nullptr) _savedDataForBook->LastBgImageId = std::string(id);
    const std::string* found = _storyConfiguration ? _storyConfiguration->Backgrounds.Find(id) : nullptr;
    const std::string path = found != nullptr ? *found : std::string();
    GameLogger::Log("ChangeBgImage " + std::string(id) + " " + path);
    if (path.empty()) {
        GameLogger::LogWarning("ChangeBgImage pathToAsset is null or empty");
        return nullptr;
    }
    // The pictures kept belong to one configuration, remembered weakly so that this list does not
    // keep a left chapter's configuration alive. When that one is gone or another is in use, the
    // list starts empty.
    if (_recentBackgroundsOf.lock() != _storyConfiguration) {
        _recentBackgrounds.clear();
        _recentBackgroundsOf = _storyConfiguration;
    }
    const auto recent = std::find_if(_recentBackgrounds.begin(), _recentBackgrounds.end(),
                                     [&](const RecentBackground& entry) { return entry.path == path; });
    if (recent != _recentBackgrounds.end()) {
        // The list runs from the least to the most recently used. A hit moves to the back: [a, b,
        // c, d] with b asked for becomes [a, c, d, b], so the entry erased at the front below is
        // the one unused for longest.
        std::rotate(recent, recent + 1, _recentBackgrounds.end());
        return _recentBackgrounds.back().picture;
    }
    Picture picture = Core::ObjectLoader::LoadResource<Core::PictureAsset>(path);
    if (picture == nullptr) return nullptr;
    if (_recentBackgrounds.size() == kRecentBackgrounds) _recentBackgrounds.erase(_recentBackgrounds.begin());
    _recentBackgrounds.push_back({path, picture});
    return picture;
}

// ---------------------------------------------------------------- names and texts

std::optional<std::string> BookManager::GetLocaledText(std::string_view key) const {
    return _localizationManager.GetLocaledText(key);
}

BookText BookManager::LookUpBookText(std::string_view key) const {
    const std::shared_ptr<const Core::TextTable>& table = _localizationManager.Table();
    const std::size_t index = table->IndexOf(key);
    if (index == Core::TextTable::npos) return {};
    return BookText(table, index);
}

void BookManager::SetHeroName(std::string_view heroName) {
    _currentHeroName = heroName.empty() ? _defaultHeroName : std::string(heroName);
    if (_savedDataForBook != nullptr) _savedDataForBook->HeroName = _currentHeroName;
}

// ---------------------------------------------------------------- the look

BookManager::PresetPtr BookManager::GetCharacterPreset(std::string_view id) const {
    if (_storyConfiguration == nullptr) return nullptr;
    const std::string* path = _storyConfiguration->Characters.Find(id);
    if (path == nullptr || path->empty()) return nullptr;
    if (!_presetLoader) {
        GameLogger::LogWarning("GetCharacterPreset: no preset loader is installed for " + *path);
        return nullptr;
    }
    return _presetLoader(*path);
}

// ---------------------------------------------------------------- leaving the book

void BookManager::LeaveBook() {
    // With a screen bound, leaving is handed to it and nothing is closed here; without one, the
    // runner closes and resets itself.
    if (_readingScreen != nullptr) {
        _readingScreen->BackToStore_GUIAction();
        return;
    }
    CloseBook();
    Reset();
}

void BookManager::CloseBook() {
    try {
        _context->RateApp().Open();
    } catch (const std::exception& e) {
        GameLogger::LogError("CloseBook: the rate-the-app controller failed", e);
    }
    _bookIsActive = false;
}

void BookManager::Reset() {
    DropChapter();
    GameLogger::Log("<b>Reset</b>");
}

void BookManager::DropChapter() {
    ++_session;
    // The left chapter's tasks keep their context; unbound, nothing they do later reaches on.
    Unbind(*_context);
    _context = MakeContext();
    _debugString = "not loaded";
    _savedDataForBook = nullptr;
    _storyConfiguration = nullptr;
    _currentPart = nullptr;
    _currentChapterScenario = nullptr;
    _infoChapter.reset();
    _chapters = {};
    _currentBookEntity.reset();
    _currentCharacterPreset = nullptr;
    _customization.Clear();
    _bookIsActive = false;
    _completing = false;
    _stoppedByContentError = false;
    _serverSaveAfterChain = false;
    // Lets a chain that is still on the stack end: once the task that left the book returns,
    // RunChain sees no further task and AfterRun stops at the empty save data.
    _nextTaskPending = false;
    _resumeOption = nullptr;
}

std::vector<std::string> BookManager::GetParts() const {
    if (_currentChapterScenario == nullptr) return {};
    return _currentChapterScenario->Parts.Keys();
}

}  // namespace Quillon::Game
