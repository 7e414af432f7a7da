// Contents: the reader's side (screen, player, library window); one run; the plans of the runs;
// the report.

#include "dev/chapter_playtest.h"

#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "books/book_manager.h"
#include "books/book_runner_services.h"
#include "books/currency_counter.h"
#include "books/currency_popups.h"
#include "books/prepared_chapter.h"
#include "books/rate_app_controller.h"
#include "core/assets.h"
#include "core/date_time_helper.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "pack/scenario_flow.h"
#include "platform/scheduler.h"
#include "platform/services/memory_settings_store.h"
#include "platform/services/url_opener.h"
#include "platform/singleton_registry.h"
#include "tasks/chose_option.h"
#include "tasks/i_player_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace Quillon::Dev {

using Game::BookManager;
using Game::ChoseOptionList;
using Game::CustomizeType;
using Game::UnlockStatus;

namespace {

// Plays a chapter repeatedly through the real BookManager, with a screen, player and library
// window that draw nothing, and merges what the runs met into a report. PlaytestChapterRuns reads
// the scenario, turns down one with instant loops, then works through a queue of plans, each a
// list of option indexes. For each plan PlayOnce builds a RunWorld and alternates between stepping
// game time and answering what the screen waits for; the screen itself only records the wait.
// Parts, jumps and errors are learned from the game's log lines. The runner and its services are
// global, so one RunWorld has to be gone before the next is built.
constexpr double kFrameSeconds = 0.05;

// What the screen waits for the reader to do.
enum class Waiting { Nothing, Tap, Choice, Name, Close, Wardrobe };

// The reading screen of a run: shows nothing, remembers what waits for the reader and what was
// shown.
class PlaytestScreen final : public Game::IReadingScreen {
public:
    explicit PlaytestScreen(std::string heroName) : _heroName(std::move(heroName)) {}

    // A non-null list makes this a choice, even when the list is empty; PlayOnce then ends the run
    // as stuck. Only the pointer is kept, so the list has to live until PlayOnce answers the
    // choice.
    void ShowDialogText(Game::ActorType actorType, Game::EmotionType, std::string_view, std::string_view text,
                        const ChoseOptionList* options) override {
        waiting = options != nullptr ? Waiting::Choice : Waiting::Tap;
        this->options = options;
        lastShown = fmt::format("{} \"{}\"", options != nullptr ? "the choice" : "the line", Shortened(text));
        _heroText = actorType == Game::ActorType::Hero || actorType == Game::ActorType::OtherHero;
        lineOnScreen = options == nullptr;
    }
    // The action is stored, not called, so the runner finishes its own call first; PlayOnce runs
    // it later as the reader's answer.
    void ShowNarratorInputDialog(std::string_view, std::string_view, std::function<void()> action) override {
        waiting = Waiting::Name;
        this->action = std::move(action);
        lastShown = "the name prompt";
        lineOnScreen = false;
        _heroText = false;
    }
    std::string GetInputFieldData() const override { return _heroName; }
    void ShowItemDialog(std::string_view text, std::string_view spriteAsset, std::function<void()> action) override {
        waiting = Waiting::Close;
        this->action = std::move(action);
        // A set, so an item shown twice in a run is held once and the report's figure counts runs,
        // not showings.
        items.insert(std::string(spriteAsset));
        lastShown = fmt::format("the item {} \"{}\"", spriteAsset, Shortened(text));
        lineOnScreen = false;
        _heroText = false;
    }
    void ShowPhotoDialog(std::string_view photoId, std::function<void()> action) override {
        waiting = Waiting::Close;
        this->action = std::move(action);
        photos.insert(std::string(photoId));
        lastShown = fmt::format("the photo {}", photoId);
        lineOnScreen = false;
        _heroText = false;
    }
    // The ids and the shown one are copied because PlayOnce answers the step after this call has
    // returned.
    void ShowCustomize(const std::vector<std::string>& ids, std::string_view shown, CustomizeType type) override {
        waiting = Waiting::Wardrobe;
        wardrobeIds = ids;
        wardrobeShown = std::string(shown);
        wardrobeType = type;
        lastShown = fmt::format("the wardrobe step ({})", Game::CustomizeTypeName(type));
        lineOnScreen = false;
    }
    bool IsLastDialogHeroText() const override { return _heroText; }
    void HideLastDialog() override {
        _heroText = false;
        lineOnScreen = false;
    }
    // Backgrounds, sounds and the hero's figure are drawn by a real screen only; what the runner
    // asks of them is counted so a report can tell a chapter that shows nothing.
    void ChangeBackground(std::string_view, Game::ColorRgba, Game::BgAnimType) override { ++sceneChanges; }
    void SetBackground(std::string_view) override { ++sceneChanges; }
    void PlayBgAnimation(std::string_view) override { ++sceneChanges; }
    void ApplyHeroState() override { ++sceneChanges; }
    void InitCharacterPresetForced() override { ++sceneChanges; }
    void LockClickPanel() override { locked = true; }
    void UnlockClickPanel() override { locked = false; }
    void LockWardrobe(bool lockOn) override { wardrobeLocked = lockOn; }
    void Init() override { ++sceneChanges; }
    void PlayBackgroundClip(std::string_view) override { ++sceneChanges; }
    void StopHistorySounds() override { ++sceneChanges; }
    // Closes the book itself and sets left, which makes PlayOnce's loop stop although the library
    // window never showed the chapter's end.
    void BackToStore_GUIAction() override {
        left = true;
        BookManager::Instance().CloseBook();
        BookManager::Instance().Reset();
    }

    // Set by the Show methods and put back to Nothing by PlayOnce just before it answers, so a
    // value other than Nothing means a step not answered yet.
    Waiting waiting = Waiting::Nothing;
    const ChoseOptionList* options = nullptr;
    std::function<void()> action;
    std::vector<std::string> wardrobeIds;
    std::string wardrobeShown;
    CustomizeType wardrobeType = CustomizeType::none;
    std::string lastShown = "the chapter's start";
    std::set<std::string> items, photos;
    int sceneChanges = 0;
    bool lineOnScreen = false;  // a line (not a choice) is shown and not hidden since
    bool locked = false;
    bool wardrobeLocked = false;
    bool left = false;

private:
    // Sizes are in bytes, not characters. A text of up to 48 bytes stays whole; a longer one keeps
    // at most 45 bytes plus the dots, so the result is again at most 48.
    static std::string Shortened(std::string_view text) {
        if (text.size() <= 48) return std::string(text);
        // The loop below steps back over UTF-8 continuation bytes (10xxxxxx). If a two-byte
        // character starts at byte 44, byte 45 is its second half, so cut becomes 44 and the whole
        // character is dropped.
        std::size_t cut = 45;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        return std::string(text.substr(0, cut)) + "...";
    }
    std::string _heroName;
    bool _heroText = false;
};

// The player: the run's crystals, options bought, and the game server's answers, all at once.
class PlaytestPlayer final : public Game::IPlayerManager, public Game::IBookProgress {
public:
    // The configuration may be null at first: RunWorld is built before the chapter is loaded, and
    // PlayOnce hands it over with SetConfig once the runner has it.
    PlaytestPlayer(std::int32_t crystals, const Core::ChapterConfig* config) : crystals(crystals), _config(config) {}

    bool OptionIsAvailable(std::string_view id) const override { return owned.contains(std::string(id)); }
    bool OutfitIsAvailable(std::string_view) const override { return false; }
    bool HeadIsAvailable(std::string_view) const override { return false; }
    std::int32_t Crystals() const override { return crystals; }
    // Answers within the call. An id without a price costs 0, and a price equal to the balance is
    // accepted: with 10 crystals an option at 10 is bought and one at 11 refused. The balance is
    // left alone here, since RunWorld's counter callback changes it; taking the cost off here too
    // would charge twice.
    void UnlockOption(std::string_view id, std::function<void(UnlockStatus)> handler) override {
        const std::int32_t* price = _config != nullptr ? _config->Options.Find(id) : nullptr;
        const std::int32_t cost = price != nullptr ? *price : 0;
        if (cost > crystals) return handler(UnlockStatus::NotEnoughCurrency);
        owned.insert(std::string(id));
        // Free options are recorded as well, with cost 0; PlaytestChapterRuns leaves them out of
        // the report's prices.
        bought[std::string(id)] = cost;
        handler(UnlockStatus::Success);  // the currency counter takes the crystals off
    }
    // Writes into the player's own saved progress, adding an option once however often it is
    // chosen. Before the first save, or when the save has no list, the call does nothing.
    void MakeChose(std::string_view, std::string_view optionId) override {
        const auto used = _save != nullptr ? _save->UsedOptions : nullptr;
        if (used && std::find(used->begin(), used->end(), optionId) == used->end()) used->emplace_back(optionId);
    }

    // Stores a clone instead of the pointer handed in and succeeds at once; the failure callback
    // is not used.
    void SaveBookProgress(std::string_view, const Core::StorySaveDataPtr& data, Action onSuccess, Action) override {
        _save = data->Clone();
        if (onSuccess) onSuccess();
    }
    bool IsProgressSavingActive() const override { return false; }
    void LocalSaveBookProgress(std::string_view, const Core::StorySaveDataEntity& data) override { _save = data.Clone(); }
    // Null until something has been saved, which is how a run begins without earlier progress.
    Core::StorySaveDataPtr GetBookData(std::string_view) const override { return _save; }
    void CompleteChapter(std::string_view, Action onSuccess, Action) override {
        completed = true;
        onSuccess();
    }
    // insert() reports whether the id was new, so a second grant of the same reward in a run gets
    // Already instead of Success.
    void RewardPlayer(std::string_view id, std::function<void(UnlockStatus)> handler) override {
        if (!rewards.insert(std::string(id)).second) return handler(UnlockStatus::Already);
        handler(UnlockStatus::Success);
    }

    void SetConfig(const Core::ChapterConfig* config) { _config = config; }

    std::int32_t crystals = 0;
    // Both totals are positive amounts, changed only by the counter callback in RunWorld; PlayOnce
    // copies them into the run at its end.
    std::int32_t spent = 0;
    std::int32_t earned = 0;
    std::set<std::string> owned, rewards;
    std::map<std::string, std::int32_t> bought;
    bool completed = false;

private:
    const Core::ChapterConfig* _config;
    Core::StorySaveDataPtr _save;
};

// Its shownEnd flag is what PlayOnce takes as the chapter's completion, both to stop the loop and
// to mark the run completed.
class PlaytestLibraryWindow final : public Game::ILibraryWindow {
public:
    void CompleteChapter(std::string_view) override { shownEnd = true; }
    void HideBookInfo() override { hidden = true; }
    bool shownEnd = false;
    bool hidden = false;
};

// Counts Show against Hide, so shown is above 0 while a request is still open.
class PlaytestSpinner final : public Game::IRequestSpinner {
public:
    void Show() override { ++shown; }
    void Hide() override { --shown; }
    int shown = 0;
};

// The interface texts by their asset path, for the runner's tutorial name and messages.
class InterfaceTexts final : public Core::IAssetProvider {
public:
    // An empty text leaves _text unset, so lookups find nothing rather than an empty asset.
    InterfaceTexts(std::string language, std::string text) : _name("localization/ui_localization_" + language) {
        if (!text.empty()) _text = std::move(text);
    }
    // The one text is served under two names, its own language's and the English one. With
    // language "de", a request for either gets the same "de" text; other names and kinds get
    // nullopt.
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        if (kind != Core::AssetKind::Text || !_text) return std::nullopt;
        if (name != _name && name != "localization/ui_localization_en") return std::nullopt;
        return Core::AssetData{std::string(name), kind, *_text};
    }

private:
    std::string _name;
    std::optional<std::string> _text;
};

// One choice met in a run: the options it offered and the one taken.
struct ChoiceMet {
    // Kept in the order offered, because a plan names an option by its index here.
    std::vector<std::string> options;
    std::size_t taken = 0;
};

// What one run hands back for merging. The sets hold a thing once per run, so adding 1 for each
// entry gives the number of runs that met it.
struct RunOutcome {
    PlaytestRun run;
    std::vector<ChoiceMet> choices;
    std::set<std::string> parts, items, photos, errors;
    std::map<std::string, std::int32_t> bought;
    std::set<std::string> rewards;
};

// The game's global services for one run, set up as the game does and torn down after it.
class RunWorld {
public:
    // Hands the global BookManager raw pointers to this object's members, which is why a RunWorld
    // can't be copied and has to outlive the play. Language and interface texts are put in place
    // before the localization is initialized.
    RunWorld(const PlaytestChapter& chapter, const PlaytestSettings& settings)
        : screen(settings.heroName), player(settings.crystals, nullptr) {
        _wasEnabled = Core::GameLogger::EnabledLogs;
        // PlayOnce learns the parts reached and the jumps from log lines, so logging is on for the
        // run whatever it was before; the destructor puts the old value back.
        Core::GameLogger::EnabledLogs = true;
        Core::LanguageHelper::SetCurrentLanguage(settings.language);
        settingsStore = std::make_shared<Platform::MemorySettingsStore>();
        Game::PlatformServices::SetSettings(settingsStore);
        Core::ObjectLoader::SetBuiltInResources(
            std::make_shared<InterfaceTexts>(settings.language, chapter.interfaceTextsText));
        Game::LibraryUILocalization::Instance().Initialize();
        // The one place where the balance moves. A purchase arrives as a negative delta: -15
        // lowers crystals by 15 and raises spent by 15. Other gains go to earned, while other
        // losses only change the balance.
        counter = std::make_unique<Game::CurrencyCounter>(scheduler, [this](std::int32_t delta, Game::CurrencyAccrualType type) {
            player.crystals += delta;
            if (type == Game::CurrencyAccrualType::BuyOption) player.spent -= delta;
            else if (delta > 0) player.earned += delta;
        });
        popups = std::make_unique<Game::CurrencyPopups>(scheduler, [this] { return player.crystals; }, [] { return 0; });
        rateApp = std::make_unique<Game::RateAppController>(*settingsStore, opener, Game::RateAppController::Settings{},
                                                            std::make_shared<Core::ManualDateTimeClock>());
        BookManager& runner = BookManager::Instance();
        runner.SetScheduler(&scheduler);
        runner.SetReadingScreen(&screen);
        runner.SetLibraryWindow(&library);
        // The same object is passed twice because it is both the player manager and the store of
        // book progress.
        runner.SetPlayerServices(&player, &player);
        runner.SetCurrencyWindow(counter.get());
        runner.SetCurrencyPopups(popups.get());
        runner.SetRateAppController(rateApp.get());
        runner.SetRequestSpinner(&spinner);
    }
    // The sink goes first: it refers to locals of PlayOnce, and those declared after the world are
    // already destroyed when this runs, so nothing may log before it is cleared. The singletons
    // are torn down in the body, while the members the runner points to still exist.
    ~RunWorld() {
        Core::GameLogger::SetSink({});
        Platform::TearDownAllSingletons();
        Game::PlatformServices::Reset();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::GameLogger::EnabledLogs = _wasEnabled;
        Core::LanguageHelper::Reset();
    }
    RunWorld(const RunWorld&) = delete;
    RunWorld& operator=(const RunWorld&) = delete;

    // Members are destroyed in reverse order, so the scheduler, settings store, opener and player
    // outlive the counter, popups and rating controller built on them. Keep those three last.
    Platform::Scheduler scheduler;
    std::shared_ptr<Platform::MemorySettingsStore> settingsStore;
    Platform::RecordingUrlOpener opener;
    PlaytestScreen screen;
    PlaytestPlayer player;
    PlaytestLibraryWindow library;
    PlaytestSpinner spinner;
    std::unique_ptr<Game::CurrencyCounter> counter;
    std::unique_ptr<Game::CurrencyPopups> popups;
    std::unique_ptr<Game::RateAppController> rateApp;

private:
    bool _wasEnabled = false;
};

// Empty when the runner holds no saved data, so callers have to cope with an empty id.
std::string CurrentPart() {
    const auto save = BookManager::Instance().SavedDataForBook();
    return save != nullptr ? save->LastPartId : std::string();
}

// Plays the chapter once, taking option plan[i] at the i-th choice and the first option after
// the plan's end.
RunOutcome PlayOnce(const PlaytestChapter& chapter, const PlaytestSettings& settings, const std::vector<std::size_t>& plan,
                    const std::set<std::string>& partIds) {
    // Declared before the world because the log sink writes into it until the world's destructor
    // clears that sink.
    RunOutcome outcome;
    RunWorld world(chapter, settings);
    bool completeTask = false;
    std::string lastGoto;
    // Turns the runner's log lines into facts about the run. The compared texts have to match the
    // logged ones exactly; if a message is reworded, parts go unrecorded or the ending is named
    // wrongly.
    Core::GameLogger::SetSink([&](Core::LogLevel level, std::string_view text) {
        if (text == "RunTask call") {
            if (const std::string part = CurrentPart(); !part.empty()) outcome.parts.insert(part);
        } else if (text == "Execute CompleteChapterTask") {
            completeTask = true;
        } else if (text.rfind("Auto Execute GoToPartTask goto=", 0) == 0) {
            // Each jump overwrites the one before, so only the latest target is left at the end. A
            // line ending in "goto=part_3" gives "part_3".
            lastGoto = std::string(text.substr(std::string_view("Auto Execute GoToPartTask goto=").size()));
        }
        // Only an error's first line is kept, so the same error with differing details below it
        // counts as one entry.
        if (level == Core::LogLevel::Error) outcome.errors.insert(std::string(text.substr(0, text.find('\n'))));
    });

    std::string error;
    auto prepared = Game::MakePreparedChapter(chapter.bookId, chapter.chapterId, chapter.chapterConfigText,
                                              chapter.bookConfigText, chapter.scenarioText, chapter.textsText, &error);
    if (!prepared) {
        // A run that can't start has met no choices, so it adds no further plans; it still counts
        // among the runs not completed.
        outcome.run.ending = "not started: " + error;
        return outcome;
    }
    prepared->InfoChapter = chapter.info;
    prepared->FirstTaskDelaySeconds = 0;
    BookManager& runner = BookManager::Instance();
    if (!runner.RunPreparedChapter(std::move(*prepared), &error)) {
        outcome.run.ending = "not started: " + error;
        return outcome;
    }
    // Prices are known to the player only from here on; with a null configuration UnlockOption
    // would find none and treat an option as free.
    world.player.SetConfig(runner.StoryConfiguration());

    PlaytestScreen& screen = world.screen;
    // Two ways out: the library shows the chapter's end, or the runner sends the reader back to
    // the store.
    auto finished = [&] { return world.library.shownEnd || screen.left; };
    // Game time passes until the screen waits for the reader or the chapter is over.
    auto settle = [&] {
        // Returns at once if something already waits. Otherwise it gives up after idleSeconds of
        // game time: 30 s at 0.05 s a frame is about 600 steps.
        for (double waited = 0; screen.waiting == Waiting::Nothing && !finished() && waited < settings.idleSeconds;
             waited += kFrameSeconds)
            world.scheduler.StepSeconds(kFrameSeconds);
    };
    settle();
    PlaytestRun& run = outcome.run;
    bool tappedWhileIdle = false;
    while (!finished()) {
        // Reached only after settle() gave up with a line still showing. This branch continues
        // before the step limit is checked, so the flag is what bounds it: one idle tap, then no
        // other until the screen has waited for something again.
        if (screen.waiting == Waiting::Nothing && !tappedWhileIdle && screen.lineOnScreen) {
            // A task that leaves the last line on screen (stop_sounds, say) goes on at the next tap.
            tappedWhileIdle = true;
            ++run.actions;
            runner.RunNextTaskAuto();
            settle();
            continue;
        }
        // Either the idle tap brought nothing new or there was no line to tap, so more game time
        // would not help.
        if (screen.waiting == Waiting::Nothing) {
            run.ending = fmt::format("stuck in part {}: nothing to read or choose for {:.0f} s after {}", CurrentPart(),
                                     settings.idleSeconds, screen.lastShown);
            break;
        }
        // Past its plan a run keeps taking first options, which can lead round a circle of parts
        // for good; this limit ends it. Idle taps count as actions too.
        if (run.actions >= settings.steps) {
            run.ending = fmt::format("stopped after {} reader actions in part {} (a loop the reader cannot leave?)",
                                     run.actions, CurrentPart());
            break;
        }
        const Waiting waiting = screen.waiting;
        // Cleared before the answer, not after: the runner may show the next step within the call,
        // and clearing later would wipe out that new wait and leave the run looking stuck.
        screen.waiting = Waiting::Nothing;
        tappedWhileIdle = false;
        ++run.actions;
        switch (waiting) {
            case Waiting::Tap: runner.RunNextTaskAuto(); break;
            case Waiting::Choice: {
                const ChoseOptionList& options = *screen.options;
                if (options.empty()) {
                    run.ending = fmt::format("stuck in part {}: {} has no options", CurrentPart(), screen.lastShown);
                    return outcome;
                }
                // The number of choices met so far is this one's place in the plan.
                const std::size_t index = outcome.choices.size();
                ChoiceMet met;
                // The ids are copied before the action runs, since the list belongs to the runner
                // and may change once the choice is made.
                for (const auto& option : options) met.options.push_back(option->ChoseId);
                // Past the plan's end the index is 0, and one too large falls back to the last
                // option. With plan {0, 2}, a second choice of two options takes index 1 and a
                // third choice takes index 0.
                met.taken = std::min(index < plan.size() ? plan[index] : 0, options.size() - 1);
                outcome.choices.push_back(met);
                run.choices.push_back(met.options[met.taken]);
                options[met.taken]->Action();
                break;
            }
            case Waiting::Name:
            case Waiting::Close: {
                // Moved out before the call because the action may open another dialog, which
                // assigns screen.action; the function being run must not be replaced under itself.
                auto action = std::move(screen.action);
                screen.action = nullptr;
                if (action) action();
                break;
            }
            case Waiting::Wardrobe:
                // The reader keeps what the step shows first.
                if (screen.wardrobeType == CustomizeType::character && !screen.wardrobeShown.empty())
                    runner.SetCurrentCharacterId(screen.wardrobeShown);
                else if (screen.wardrobeType == CustomizeType::outfit && !screen.wardrobeShown.empty())
                    runner.SetClothId(screen.wardrobeShown);
                else if (screen.wardrobeType == CustomizeType::head && !screen.wardrobeShown.empty())
                    runner.SetHeadId(screen.wardrobeShown);
                // When the step shows no item, or its type is none of these three, nothing is set
                // and the reader just moves on.
                runner.RunNextTaskAuto();
                break;
            case Waiting::Nothing: break;
        }
        settle();
    }
    // The end shown by the library decides completion; the log only names its cause. The chapter's
    // own completing task comes first, then a last jump to an id the scenario doesn't have, and
    // anything else counts as running off the last part.
    if (world.library.shownEnd) {
        run.completed = true;
        const std::string part = CurrentPart();
        if (completeTask) run.ending = "completed: complete_chapter";
        else if (!lastGoto.empty() && !partIds.contains(lastGoto))
            run.ending = fmt::format("completed: a jump to the missing part {}", lastGoto);
        else run.ending = "completed: the end of the last part";
    } else if (screen.left && run.ending.empty()) {
        // An ending already set is kept, so a reason found inside the loop is not overwritten.
        run.ending = fmt::format("left the book in part {} (the game showed an error message)", CurrentPart());
    }
    run.crystalsSpent = world.player.spent;
    run.crystalsEarned = world.player.earned;
    outcome.items = screen.items;
    outcome.photos = screen.photos;
    outcome.bought = world.player.bought;
    outcome.rewards = world.player.rewards;
    return outcome;
}

}  // namespace

// Walks the parts list rather than the set, so the result keeps file order.
std::vector<std::string> PlaytestReport::PartsNeverReached() const {
    std::vector<std::string> out;
    for (const std::string& part : parts)
        if (!partsReached.contains(part)) out.push_back(part);
    return out;
}

// Relies on optionsTaken having keys only for options some run took; reading it with [] for
// another option would add a key and hide that option here.
std::vector<std::string> PlaytestReport::OptionsNeverTaken() const {
    std::vector<std::string> out;
    for (const std::string& option : options)
        if (!optionsTaken.contains(option)) out.push_back(option);
    return out;
}

// Comes out sorted by id, because rewardsAll is a set.
std::vector<std::string> PlaytestReport::RewardsNeverGranted() const {
    std::vector<std::string> out;
    for (const std::string& reward : rewardsAll)
        if (!rewards.contains(reward)) out.push_back(reward);
    return out;
}

// 0 when there were no runs.
std::int32_t PlaytestReport::MostCrystalsSpent() const {
    std::int32_t most = 0;
    for (const PlaytestRun& run : runs) most = std::max(most, run.crystalsSpent);
    return most;
}

// Counts each run that did not complete, so also those that never started, hit the step limit or
// left the book, not just the ones whose ending says stuck.
int PlaytestReport::StuckRuns() const {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const PlaytestRun& r) { return !r.completed; }));
}

// When failure is set the report comes back without runs: the scenario is no object, or its parts
// loop instantly. Trouble inside a single run is told by that run's ending instead.
PlaytestReport PlaytestChapterRuns(const PlaytestChapter& chapter, const PlaytestSettings& settings) {
    PlaytestReport report;
    Core::JsonParseError parseError;
    const Core::JsonNode scenario = Core::ParseJson(chapter.scenarioText, &parseError);
    if (!scenario.IsObject()) {
        report.failure = scenario.IsEmpty() ? "the scenario is malformed JSON: " + parseError.ToString()
                                            : std::string("the scenario is no object of parts");
        return report;
    }
    const Pack::ScenarioFlow flow = Pack::ReadScenarioFlow(scenario);
    std::set<std::string> partIds;
    for (const Pack::PartFlow& part : flow.parts) {
        report.parts.push_back(part.id);
        partIds.insert(part.id);
    }
    // Searched linearly instead of using a set, to keep the order of first appearance while
    // dropping ids that several choices share.
    for (const Pack::ChoiceUse& choice : flow.choices)
        for (const std::string& id : choice.optionIds)
            if (std::find(report.options.begin(), report.options.end(), id) == report.options.end())
                report.options.push_back(id);
    // Visits the whole tree, so a reward task nested at any depth is found. It is a std::function
    // because the lambda has to call itself by name.
    std::function<void(const Core::JsonNode&)> rewardsIn = [&](const Core::JsonNode& node) {
        if (node.IsObject()) {
            if (node["task"].AsString() == "reward_player") report.rewardsAll.insert(node["reward_id"].AsString());
            for (const auto& [key, value] : node.Members()) rewardsIn(value);
        } else if (node.IsArray()) {
            for (const Core::JsonNode& element : node.Elements()) rewardsIn(element);
        }
    };
    rewardsIn(scenario);
    // Checked before any run because the reader-action limit could not end such a loop: the screen
    // would never be given anything to wait for.
    const auto loops = flow.InstantLoops(flow.Reachable());
    if (!loops.empty()) {
        report.failure = fmt::format("not played: the parts {} jump in a loop with nothing for the reader (see lint)",
                                     loops.front().Chain());
        return report;
    }
    const Core::JsonNode bookConfig = Core::ParseJson(chapter.bookConfigText);
    const Core::JsonNode& rewardCrystals = bookConfig["rewards"];
    // An item is named by its id in the book configuration's "images" (the screen gets its path).
    const auto ItemName = [&bookConfig](const std::string& path) {
        // The first id with this path wins if several share it; a path not listed is reported as
        // it is.
        for (const auto& [id, value] : bookConfig["images"].Members())
            if (value.AsString() == path) return id;
        return path;
    };

    // Plans not tried yet: those whose last choice takes an option no run took come first.
    std::deque<std::vector<std::size_t>> plans = {{}};
    // Plans put off because their last option was taken by some run after they were queued. They
    // are played once the first queue is empty.
    std::deque<std::vector<std::size_t>> later;
    std::map<std::vector<std::size_t>, std::string> lastOption;  // the option a plan's last step takes
    while (static_cast<int>(report.runs.size()) < settings.runs) {
        std::vector<std::size_t> plan;
        if (!plans.empty()) {
            plan = std::move(plans.front());
            plans.pop_front();
            // The empty first plan has no entry in lastOption, so it is played straight away. A
            // plan is put off at most once and that uses up no run, so the loop still ends.
            if (const auto it = lastOption.find(plan); it != lastOption.end() && report.optionsTaken.contains(it->second)) {
                later.push_back(std::move(plan));
                continue;
            }
        } else if (!later.empty()) {
            plan = std::move(later.front());
            later.pop_front();
        } else {
            break;
        }
        RunOutcome outcome = PlayOnce(chapter, settings, plan, partIds);
        // Starts at plan.size() because the choices before it were branched from by earlier runs;
        // starting at 0 would queue the same plans again. With two choices of two options, the
        // first run queues {1} and {0, 1}, and the run of {1} queues {1, 1}: four runs, one for
        // each way.
        for (std::size_t i = plan.size(); i < outcome.choices.size(); ++i) {
            const ChoiceMet& met = outcome.choices[i];
            for (std::size_t other = 0; other < met.options.size(); ++other) {
                if (other == met.taken) continue;
                std::vector<std::size_t> next;
                for (std::size_t j = 0; j < i; ++j) next.push_back(outcome.choices[j].taken);
                next.push_back(other);
                // Has to come before the push below, which moves next away.
                lastOption[next] = met.options[other];
                plans.push_back(std::move(next));
            }
        }
        report.partsReached.insert(outcome.parts.begin(), outcome.parts.end());
        // Only whether an option is present matters while plans are picked; an option met twice in
        // a run adds 2 here, and the recount after the loop puts that right.
        for (const std::string& option : outcome.run.choices) ++report.optionsTaken[option];
        for (const auto& [id, price] : outcome.bought)
            if (price > 0) report.prices[id] = price;
        // The amount comes from the book configuration's "rewards", not from what the run earned.
        for (const std::string& id : outcome.rewards) report.rewards[id] = rewardCrystals[id].AsInt();
        for (const std::string& item : outcome.items) ++report.items[ItemName(item)];
        for (const std::string& photo : outcome.photos) ++report.photos[photo];
        for (const std::string& error : outcome.errors) ++report.errors[error];
        ++report.endings[outcome.run.ending];
        // Moves the run away, so it stays last: the lines above still read its choices and ending.
        report.runs.push_back(std::move(outcome.run));
    }
    // Stays false when the run limit stopped the loop with plans left in either queue.
    report.exhausted = plans.empty() && later.empty();
    // Options counted once per run that took them.
    for (auto& [option, count] : report.optionsTaken) {
        count = static_cast<int>(std::count_if(report.runs.begin(), report.runs.end(), [&](const PlaytestRun& run) {
            return std::find(run.choices.begin(), run.choices.end(), option) != run.choices.end();
        }));
    }
    return report;
}

}  // namespace Quillon::Dev
