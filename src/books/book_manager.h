#pragma once
// The book runner (`BookManager`): runs the chapter being read one task at a time, remembers after
// each run of tasks where the reader is, switches parts, saves progress locally and on the game
// server at fixed points, completes the chapter and is reset when the reader leaves the book. It
// is also the hub the tasks, the reading screen and the wardrobe ask: the hero's, narrator's and
// tutorial's names, the book's texts, sounds, backgrounds, rewards, and the hero's look, costs and
// styles (through its CustomizationState). A process-wide singleton made on first use.
//
// Contents: services; starting a book (book_manager_start.cpp); handing over a chapter; running
// (IBookRunner); saves; sounds and backgrounds; names and texts; the look; leaving the book; state
// for the tools.
//
// Starting a book (InitBook, from the library's RunBook): the book's save data comes from the
// player record, or on the book's first launch from the first chapter's configuration default
// (stored in the record before anything else); the chapter is chosen (the one asked for, else the
// save's; one lacking the interface language gives way to GetChapterForRunning), its bundles
// requested, the book's texts, the configuration and the scenario built, the position restored,
// the game server asked to start the chapter and the player record fetched again; then the
// reading screen is prepared and the book window runs the first task after 1 s. Every failure on
// the way shows a message whose button retries that step or leaves the book; a failure raised
// mid-start (BooksExceptionsHelper, or any other) abandons that start and is logged.
//
// Running loops: a task that completes at once calls RunNextTaskAuto() from inside its Execute();
// that call only marks the next task as due, and the runner's loop runs it once Execute() has
// returned. A chain of such tasks (of any length, across jumps between parts) thus runs one task
// after another on a constant stack, in the order of its hand-overs. When the chain stops at a
// task that waits (for a tap, a choice, a timer, a server answer), the runner reads the last task
// started and records its kind, reports it and saves by its kind, once for the whole chain: a
// dialog line, an item, a photo or an interrupt saves locally, a set_bg or change_bg on the
// server; a chain that entered a part numbered 4 or more then saves on the server.
//
// A chain that comes back to a part it has already run from its first task, without any task
// that waited for the reader in between, would never stop: it is a content error. The runner stops
// the chapter there, logs it, reports it (the book error and the crash reporter's line) and shows
// the chapter's error message, whose button and close control leave the book.
//
// Positions: the save data's LastPartId is the part being played ("__default" before the first),
// LastStepId counts the part's tasks already started (the running task is at LastStepId - 1).
// Part ids end in "_" + part number: in a part numbered 1 or less a change_bg is played as a
// set_bg (the opening shows its backgrounds at once); entering a part numbered 4 or more saves on
// the server once the part's first run of tasks returns.
//
// Choices made here where the behaviour had a gap, each logged when it happens:
// - A started book whose saved part the chapter no longer has resumes at the chapter's first
//   part from step 0, with the entry's default background and sound (not stranded on the
//   library).
// - A player record answer other than Failed, Success or Success_RegistrationComplete shows the
//   "network_error" / "network_error_text" / "retry" message whose button leaves the book.
// - A language change while reading stores the position in the player record before the
//   chapter is rebuilt from it, so the reader resumes at the line on screen.
// - A message box's retry supersedes the start it came from: a start that went on past the
//   failure (a text table that failed, a save the record refused) is not run twice.
// - After a completed chapter is saved as such (the save data moves on to the next chapter),
//   the runner's copy of the save data is taken from the player record again.
// - A reward the server refuses unlocks the tap panel, so the reader's next tap goes on without
//   it (the reward locked the panel, and nothing else would ever unlock it).
// - Save(onSuccess) while another save still waits for the server runs onSuccess at once (the
//   player manager drops that save and would never answer it).
// - A second CompleteChapter() while one waits for the server is ignored; answers that arrive
//   after the reader left the book (or another chapter started) change nothing.
// - A part without any task reports "Нет завершения part" with the kind empty_task.
// - A chapter rebuilt just after a choice (a language switch, a new start) shows the taken
//   option's answer again before it goes on: that answer is no step of the part, and resuming
//   after the choice would skip it.
// - Each chapter's tasks get their own context, unbound when the chapter is left: a delay still
//   running then (a background change's 2.1 s, say) fails and is logged instead of moving the
//   next chapter on.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "books/book_runner_services.h"
#include "books/book_start_services.h"
#include "books/player_manager_adapter.h"
#include "books/prepared_chapter.h"
#include "core/assets.h"
#include "core/book_entity.h"
#include "core/chapter_config.h"
#include "core/chapter_scenario.h"
#include "core/info_chapter.h"
#include "core/localization_manager.h"
#include "core/ordered_map.h"
#include "core/story_save_data_entity.h"
#include "core/task_type.h"
#include "platform/scheduler.h"
#include "platform/singleton.h"
#include "player/book_state.h"
#include "tasks/chose_option.h"
#include "tasks/customization_state.h"
#include "tasks/i_book_runner.h"
#include "tasks/task_context.h"

namespace Quillon::Core {
class StoryBuilder;
}

namespace Quillon::Game {

class CharacterPreset;  // the reading screen's type (ui/reading); the runner only holds presets

class BookManager final : public Platform::SimpleSingletone<BookManager>, public IBookRunner {
public:
    using Picture = std::shared_ptr<const Core::PictureAsset>;
    using PresetPtr = std::shared_ptr<const CharacterPreset>;
    // Loads a character preset by its asset path; nullptr when it cannot be loaded. The reading
    // screen installs it (it knows the preset format).
    using CharacterPresetLoader = std::function<PresetPtr(std::string_view path)>;

    ~BookManager() override;

    // ---- services (nullptr unbinds; nothing is owned)
    // The scheduler the tasks' delays and the first task's start run on.
    void SetScheduler(Platform::Scheduler* scheduler);
    // The reading screen; also the tasks' dialog system.
    void SetReadingScreen(IReadingScreen* screen);
    IReadingScreen* ReadingScreen() const noexcept { return _readingScreen; }
    void SetLibraryWindow(ILibraryWindow* libraryWindow) noexcept { _libraryWindow = libraryWindow; }
    // The player manager the tasks and the runner use; by default (nullptr) the adapter over
    // PlayerManager.
    void SetPlayerServices(IPlayerManager* playerManager, IBookProgress* progress);
    void SetCurrencyWindow(ICurrencyWindow* currencyWindow);
    void SetCurrencyPopups(ICurrencyPopups* currencyPopups);
    void SetRateAppController(IRateAppController* rateApp);
    // By default (nullptr) the current scene's WebRequestLoader.
    void SetRequestSpinner(IRequestSpinner* spinner) noexcept { _spinner = spinner; }
    void SetCharacterPresetLoader(CharacterPresetLoader loader) { _presetLoader = std::move(loader); }
    // What every task of the running chapter reaches. Each chapter gets a context of its own: when
    // the chapter is left its context is unbound, so a routine or callback of its tasks that
    // fires later fails (and is logged) instead of moving another chapter on.
    const TaskContextPtr& Context() const noexcept { return _context; }
    Platform::Scheduler* GetScheduler() const noexcept { return _scheduler; }
    // Wraps something to run later for the chapter being started or read (a server answer, a
    // routine such as the book window's opening) so that it does nothing once that chapter has
    // been left, another start has begun or this runner is gone.
    std::function<void()> ForThisChapter(std::function<void()> action);

    // ---- starting a book (book_manager_start.cpp)
    // The start's services; an unset member uses its default over the real singleton.
    void SetBookStartServices(BookStartServices services) noexcept { _startServices = services; }
    using StoryBuilderPtr = std::shared_ptr<Core::StoryBuilder>;
    // Starts reading `bookId` (the library has made it its current book); an empty `chapterId`
    // means the chapter where the player left off. A book being read is left first.
    void InitBook(const std::string& bookId, const std::string& chapterId);
    // Brings the save data into being, then chooses how to go on with `chapterId`.
    void LoadLastSave(const std::string& chapterId);
    // The save data from the player record, or on a first launch from the first chapter's
    // configuration default (its bundles requested first); then `actionAfterInit`.
    void InitializeSavedDataForBook(bool isFirstLaunch, StoryBuilderPtr storyBuilder,
                                    std::function<void()> actionAfterInit);
    // Chooses the chapter and position, loads the chapter's bundles, texts, configuration and
    // scenario, and goes on to InitializeBookAndRun.
    void PreRunChecking(StoryBuilderPtr storyBuilder, const std::string& chapterId);
    // Restores the position, asks the server to start the chapter, fetches the player record and
    // opens the reading screen.
    void InitializeBookAndRun();
    // A position of "__default": the scenario's first part, with the entry's default background
    // and sound.
    void CheckChapterWasReseted();
    // One step back onto the last line read, so that a resumed chapter shows it again; just after
    // a choice that was taken, the taken option's answer is shown again first.
    void CheckLastStep();
    // After the interface language changed: a new text table, and the chapter rebuilt at the
    // saved position (or the book left when the chapter lacks the language).
    void LoadLocalization();
    // The save's chapter, or the one after it when that one is complete.
    std::string GetChapterForRunning(const std::string& bookId);
    BookState CheckChapterCompleted(const std::string& bookId, const std::string& lastChapterId);

    // ---- handing over a chapter
    // Starts a chapter that is ready (configuration, scenario, texts, optional save data): a
    // chapter being read is left first; the save data is chosen, stored in the player record
    // (which then shares its used options and completed chapters with the runner's copy), the
    // scenario built, the position restored (the first part for "__default", with the entry's
    // default background and sound; one step back onto the last line read), the reading screen
    // prepared (wardrobe lock, Init, background, sound), and the first task run after
    // FirstTaskDelaySeconds. False, with the reason in *error, when the chapter cannot start (no
    // reading screen, a scenario that cannot be built, a saved part the scenario lacks); the
    // runner is then idle again.
    bool RunPreparedChapter(PreparedChapter chapter, std::string* error = nullptr);

    // ---- running (IBookRunner)
    // Runs the next task. RunNextTaskAuto() is RunTask() and nothing else.
    void RunNextTaskAuto() override { RunTask(); }
    void RunTask();
    // Jumps to a part of the scenario; a missing part completes the chapter.
    void ChangeCurrentPart(std::string_view part) override;
    // Moves to the part after the current one in file order, or completes the chapter.
    void ChangeToNextPart();
    // Completes the chapter on the server, then leaves the book for the library's end screen.
    void CompleteChapter() override;
    void RewardPlayer(std::string_view id) override;

    // ---- saves
    void Save() override;
    // Calls onSuccess once the server answered, whether the save succeeded or not.
    void Save(std::function<void()> onSuccess);
    // Copies the save data into the player record in memory.
    void LocalSave();

    // ---- sounds and backgrounds
    void PlaySound(std::string_view id) override;
    void StopHistorySounds() override;
    // Records the background and answers its picture (nullptr for an id without a path, or a
    // picture that cannot be loaded). Asked by the reading screen whenever it shows a background.
    Picture ChangeBgImage(std::string_view id);

    // ---- names and texts
    std::optional<std::string> GetLocaledText(std::string_view key) const override;
    // The text's index in the book's table, which the task then shares.
    BookText LookUpBookText(std::string_view key) const override;
    std::string CurrentHeroName() const override { return _currentHeroName; }
    std::string DefaultHeroName() const override { return _defaultHeroName; }
    std::string Narrator() const override { return _narrator; }
    std::string Tutorial() const override { return _tutorial; }
    void SetHeroName(std::string_view heroName) override;

    // ---- the running chapter and the hero's look
    const Core::ChapterConfig* StoryConfiguration() const override { return _storyConfiguration.get(); }
    CustomizationState& Customization() override { return _customization; }
    const CustomizationState& Customization() const { return _customization; }
    // The customization state's answers under the runner's own names (see CustomizationState).
    const std::string& CurrentCharacterId() const { return _customization.CurrentCharacterId(); }
    void SetCurrentCharacterId(std::string_view id) { _customization.SetCurrentCharacterId(id); }
    const std::string& ClothId() const { return _customization.ClothId(); }
    void SetClothId(std::string_view id) { _customization.SetClothId(id); }
    const std::string& HeadId() const { return _customization.HeadId(); }
    void SetHeadId(std::string_view id) { _customization.SetHeadId(id); }
    const std::string& OutfitIdBeforeForce() const { return _customization.OutfitIdBeforeForce(); }
    const std::string& HeadIdBeforeForce() const { return _customization.HeadIdBeforeForce(); }
    const std::string& SoundId() const { return _customization.SoundId(); }
    std::int32_t GetHeadCost(std::string_view id) const { return _customization.GetHeadCost(id); }
    std::int32_t GetClothCost(std::string_view id) const { return _customization.GetClothCost(id); }
    std::int32_t GetOptionCost(std::string_view id) const { return _customization.GetOptionCost(id); }
    std::int32_t GetCost(std::string_view id, CustomizeType type) const { return _customization.GetCost(id, type); }
    bool HeadIsPremium(std::string_view id) const { return _customization.HeadIsPremium(id); }
    bool ClothIsPremium(std::string_view id) const { return _customization.ClothIsPremium(id); }
    bool IsPremium(std::string_view id, CustomizeType type) const { return _customization.IsPremium(id, type); }
    bool IsPremiumSetup() const { return _customization.IsPremiumSetup(); }
    bool OptionIsAvailable(std::string_view id) const { return _customization.OptionIsAvailable(id); }
    bool CustomizeIsAvailable(CustomizeType type, std::string_view id) const {
        return _customization.CustomizeIsAvailable(type, id);
    }
    bool OptionsCheck(const std::vector<std::string>& requaredOptions) const {
        return _customization.OptionsCheck(requaredOptions);
    }
    const Core::IdSetMap& FilteredOutfitsStyles() { return _customization.FilteredOutfitsStyles(); }
    const Core::IdSetMap& FilteredHairsStyles() { return _customization.FilteredHairsStyles(); }
    const Core::IdSetMap& GetAvailableOutfitsStyles() { return _customization.GetAvailableOutfitsStyles(); }
    const Core::IdSetMap& GetAvailableHairsStyles() { return _customization.GetAvailableHairsStyles(); }
    Picture WardrobeBackground() { return _customization.WardrobeBackground(); }
    // The preset of a character of the configuration's "characters"; nullptr when it has no path,
    // no loader is installed or the preset cannot be loaded.
    PresetPtr GetCharacterPreset(std::string_view id) const;
    void SetCharacterPreset(PresetPtr preset) { _currentCharacterPreset = std::move(preset); }
    const PresetPtr& CurrentCharacterPreset() const noexcept { return _currentCharacterPreset; }

    // ---- leaving the book
    // Leaves the reading screen (which calls CloseBook and Reset); without a screen, calls them.
    void LeaveBook();
    // Opens the rate-the-app controller and marks the book inactive.
    void CloseBook();
    // Back to idle: save data, configuration, part and scenario dropped.
    void Reset();

    // ---- state for the reading screen, the wardrobe and the developer tools
    const std::string& CurrentBookId() const noexcept { return _bookId; }
    const Core::StorySaveDataPtr& SavedDataForBook() const noexcept { return _savedDataForBook; }
    const Core::Part* CurrentPart() const noexcept { return _currentPart; }
    const std::optional<Core::InfoChapter>& InfoChapter() const noexcept { return _infoChapter; }
    // The catalogue entry of the book being started or read; nullptr for a chapter handed over.
    const Core::BookEntity* CurrentBookEntity() const noexcept {
        return _currentBookEntity ? &*_currentBookEntity : nullptr;
    }
    Core::TaskType PreviousTaskType() const noexcept { return _previousTaskType; }
    bool BookIsActive() const noexcept { return _bookIsActive; }
    std::int32_t LastBookRewardGemsCount() const noexcept { return _lastBookRewardGemsCount; }
    // The current scenario's part ids in file order; none without a scenario.
    std::vector<std::string> GetParts() const;
    // The last notable event ("not loaded" while idle).
    std::string ToString() const { return _debugString; }

private:
    friend class Platform::SimpleSingletone<BookManager>;
    BookManager();

    // The loop that runs a chain of hand-overs, and one task of it.
    void RunChain();
    void RunOneTask();
    // The after-run steps for the last task started; true when they saved on the server.
    bool AfterRun();
    // True when the chain being run has already run `partId` from its first task.
    bool EntersPartAgain(const std::string& partId);
    // Starts the chain's parts afresh with the save's part.
    void BeginChainParts();
    // The content error of a chain that came back to `partId`: stopped, logged, reported, shown.
    void StopOnPartLoop(const std::string& partId);
    // The chapter's error message for a content error; button and close control leave the book.
    void ShowChapterError();
    void ReportBookError(std::string_view error, int stepIndex, Core::TaskType taskType) const;
    Core::TaskType KindAt(int index) const;
    IBookProgress& Progress() const;
    IRequestSpinner& Spinner();
    IReadingScreen& Screen() const;
    void StartFirstTask(double delaySeconds);
    void DropChapter();

    // ---- steps shared by a start and a chapter handed over
    // A new session with its own task context; the previous chapter's context is unbound.
    void BeginStart();
    // The runner reads `bookId`: the library's current book, the player manager's prices, the
    // tutorial's name.
    void BindBook(const std::string& bookId);
    // The configuration's names in the book's texts and the hero's look over the save data.
    void ApplyChapter(std::shared_ptr<const Core::ChapterConfig> config);
    // _currentPart from LastPartId; false (logged) when the scenario has no such part.
    bool FindCurrentPart();
    // The book becomes active and the reading screen is made ready: wardrobe lock, Init, the
    // background and the sound of the save.
    void PrepareReadingScreen();

    // ---- the start's own steps (book_manager_start.cpp)
    void ChooseHowToGoOn(const StoryBuilderPtr& storyBuilder, const std::string& chapterId);
    void OnFirstChapterBundlesLoaded(bool isFirstLaunch, const StoryBuilderPtr& storyBuilder,
                                     const std::function<void()>& actionAfterInit, const std::string& chapterId);
    void OnChapterBundlesLoaded(const StoryBuilderPtr& storyBuilder, const std::string& requestedChapterId,
                                const std::string& chapterId);
    void OnUserInfo(ClientResult result, const Core::JsonNode& player);
    // Reports a failed step of a chapter's start: the book error, the crash reporter's line.
    void ReportStartFailure(const std::string& text, const std::string& chapterId) const;
    // A message box's retry supersedes whatever its start still has pending (a start goes on past
    // some failures): that start's later answers and its opening routine then do nothing.
    void RestartSession();
    // The error message: its button closes it and runs `retry`, its close control closes it and
    // leaves the book.
    void ShowStartError(std::function<void()> retry);
    // The "bundles_error" info message whose button closes it and runs `retry`.
    void ShowBundlesError(std::function<void()> retry);
    // The "network_error_text" message whose button leaves the book.
    void ShowNetworkError();
    // Runs a step of a start; a failure abandons the start and is logged.
    void StartStep(std::string_view where, const std::function<void()>& step) noexcept;
    // ForThisChapter around StartStep.
    std::function<void()> ForThisStart(std::string_view where, std::function<void()> step);
    IBookStartPlayer& StartPlayer() const;
    IChapterBundles& Bundles() const;
    IDownloadProgress& DownloadProgress() const;
    IBookWindow& BookWindow() const;
    IStartMessages& StartMessages() const;

    bool IsCurrentChapter(std::uint64_t session) const noexcept { return _session == session; }

    // A new context bound to every service set so far.
    TaskContextPtr MakeContext() const;
    static void Unbind(TaskContext& context);

    PlayerManagerAdapter _playerAdapter;
    IPlayerManager* _playerManager = &_playerAdapter;
    IBookProgress* _progress = nullptr;
    IReadingScreen* _readingScreen = nullptr;
    ICurrencyWindow* _currencyWindow = nullptr;
    ICurrencyPopups* _currencyPopups = nullptr;
    IRateAppController* _rateApp = nullptr;
    ILibraryWindow* _libraryWindow = nullptr;
    IRequestSpinner* _spinner = nullptr;
    SceneRequestSpinner _sceneSpinner;
    Platform::Scheduler* _scheduler = nullptr;
    CharacterPresetLoader _presetLoader;
    BookStartServices _startServices;

    TaskContextPtr _context = MakeContext();
    // The hero's look asks only the player manager; its context lives as long as the runner.
    TaskContextPtr _lookContext = MakeContext();
    CustomizationState _customization{_lookContext};

    std::string _bookId;
    std::shared_ptr<const Core::ChapterConfig> _storyConfiguration;
    // The backgrounds read lately, by path, for the configuration they were read under: a chapter
    // that goes back and forth between its backgrounds reads each picture's bytes once. A chapter
    // has a handful; their encoded bytes are small beside the textures the screen keeps of them.
    struct RecentBackground {
        std::string path;
        Picture picture;
    };
    static constexpr std::size_t kRecentBackgrounds = 16;
    std::vector<RecentBackground> _recentBackgrounds;  // most recent last
    std::weak_ptr<const Core::ChapterConfig> _recentBackgroundsOf;
    Core::LocalizationManager _localizationManager;
    Core::StorySaveDataPtr _savedDataForBook;
    // Shared so that a run of tasks keeps its scenario (and so its tasks) alive even when the
    // book is left from inside it.
    std::shared_ptr<Core::ChapterScenario> _currentChapterScenario;
    Core::Part* _currentPart = nullptr;  // a part of _currentChapterScenario
    std::optional<Core::InfoChapter> _infoChapter;
    Core::OrderedMap<Core::InfoChapter> _chapters;  // the book's chapter entries, catalogue order
    std::optional<Core::BookEntity> _currentBookEntity;
    PresetPtr _currentCharacterPreset;

    std::string _currentHeroName;
    std::string _defaultHeroName;
    std::string _narrator;
    std::string _tutorial;
    Core::TaskType _previousTaskType = Core::TaskType::empty_task;
    bool _bookIsActive = false;
    bool _completing = false;
    // The run loop: a chain is being run; a hand-over is due; the parts this chain has run, each
    // with the first step it ran them from (the first _chainPartCount entries; the others are
    // kept so that a chain of parts seen before allocates nothing); the chain entered a part that
    // saves on the server.
    struct ChainPart {
        std::string id;
        int step = 0;
    };
    bool _chainRunning = false;
    bool _nextTaskPending = false;
    std::uint64_t _chainSession = 0;
    std::vector<ChainPart> _chainParts;
    std::size_t _chainPartCount = 0;
    bool _serverSaveAfterChain = false;
    bool _stoppedByContentError = false;
    // The option whose answer a chapter rebuilt just after its choice shows first (CheckLastStep).
    std::shared_ptr<ChoseOption> _resumeOption;
    std::int32_t _lastBookRewardGemsCount = 0;
    std::string _debugString = "not loaded";

    // Counts chapter starts and resets: a late callback compares it with the value it was made with.
    std::uint64_t _session = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
