/*
 * Drives story tasks against fakes that append a line of text for the calls they record, so a test
 * compares plain strings. TaskTest owns the event list, the fakes and the task context, and
 * registers the fakes in that context, through which built tasks reach them. A test builds a task
 * from JSON, executes it with `Run` and compares the returned events; callbacks that would wait
 * for a player or a server are stored for the test to call. Log sink and asset sources are global,
 * so `SetUp` installs them and `TearDown` removes them again.
 */
#pragma once
// Shared by the story-task tests: recording fakes of every service the tasks call (all writing
// into one event list, so a test sees the order across them), a fake book runner that can also
// play a part the way the runner does (nested hand-overs, a failing task skipped), the book
// configuration of tests/tasks/data, captured log lines, and a scheduler the test steps by hand.

#include "tasks/customization_state.h"
#include "tasks/task_builder.h"
#include "tasks/task_context.h"

#include "core/assets.h"
#include "core/chapter_config.h"
#include "core/chapter_scenario.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/localization_manager.h"
#include "core/object_loader.h"
#include "core/story_builder.h"
#include "core/story_configuration_parser.h"
#include "core/task_type.h"

#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Quillon::Game::Testing {

using Events = std::vector<std::string>;

// Reads the whole file in binary mode, so line ends reach the parser unchanged. A missing file
// throws with its name, which gtest reports as a failure of the running test, and does not pass an
// empty text on to a parser.
inline std::string ReadDataFile(const std::string& name) {
    std::ifstream in(std::string(QUILLON_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing test data file " + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pictures by exact name; counts the requests.
class PictureProvider final : public Core::IAssetProvider {
public:
    // Starts empty, so each picture request is a miss until the test adds the name.
    std::set<std::string> Names;
    std::vector<std::string> Requests;
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        // Recorded before the name and kind are examined, so misses and requests for other kinds
        // are counted too.
        Requests.emplace_back(name);
        if (kind != Core::AssetKind::Picture || !Names.contains(std::string(name))) return std::nullopt;
        // The content carries the name, which lets a test tell which picture it was given without
        // real image data.
        return Core::AssetData{std::string(name), kind, "png:" + std::string(name)};
    }
};

class FakeDialogSystem final : public IDialogSystem {
public:
    explicit FakeDialogSystem(Events& events) : _events(events) {}

    // Writes the call as one line. Brackets around name and text make an empty string visible. A
    // null `options` adds nothing, while an empty list adds " options=0", so the two can be told
    // apart.
    void ShowDialogText(ActorType actorType, EmotionType emotionType, std::string_view actorName, std::string_view text,
                        const ChoseOptionList* options) override {
        std::string line = "dialog.ShowDialogText " + std::string(ActorTypeName(actorType)) + " " +
                           std::string(EmotionTypeName(emotionType)) + " [" + std::string(actorName) + "] [" +
                           std::string(text) + "]";
        if (options != nullptr) line += " options=" + std::to_string(options->size());
        _events.push_back(line);
        // Only the pointer is kept, so it is usable while the owner of the list, usually the
        // choice task, is alive. A later line without options resets it to null.
        LastOptions = options;
        // Set for the two hero actors and cleared for any other, because tasks ask for it through
        // `IsLastDialogHeroText`. The input, item and photo dialogs clear it as well.
        lastIsHeroText = actorType == ActorType::Hero || actorType == ActorType::OtherHero;
    }
    void ShowNarratorInputDialog(std::string_view placeholder, std::string_view text,
                                 std::function<void()> action) override {
        _events.push_back("dialog.ShowNarratorInputDialog [" + std::string(placeholder) + "] [" + std::string(text) + "]");
        // Held and not called: the test sets `InputText` and then calls `InputAction` to play the
        // player confirming the field.
        InputAction = std::move(action);
        lastIsHeroText = false;
    }
    std::string GetInputFieldData() const override { return InputText; }
    void ShowItemDialog(std::string_view text, std::string_view spriteAsset, std::function<void()> action) override {
        _events.push_back("dialog.ShowItemDialog [" + std::string(text) + "] [" + std::string(spriteAsset) + "]");
        ItemAction = std::move(action);
        lastIsHeroText = false;
    }
    void ShowPhotoDialog(std::string_view photoId, std::function<void()> action) override {
        _events.push_back("dialog.ShowPhotoDialog [" + std::string(photoId) + "]");
        PhotoAction = std::move(action);
        lastIsHeroText = false;
    }
    void ShowCustomize(const std::vector<std::string>& customizeIds, std::string_view customizeId,
                       CustomizeType customizeType) override {
        std::string ids;
        // The comma is added only once `ids` has content, so "jeans" and "coat" give "jeans,coat"
        // and an empty list gives "[]" in the event. Unlike the other dialogs, this one leaves the
        // hero-text flag as it was.
        for (const std::string& id : customizeIds) ids += (ids.empty() ? "" : ",") + id;
        _events.push_back("dialog.ShowCustomize [" + ids + "] [" + std::string(customizeId) + "] " +
                          std::string(CustomizeTypeName(customizeType)));
    }
    bool IsLastDialogHeroText() const override { return lastIsHeroText; }
    void HideLastDialog() override {
        _events.push_back("dialog.HideLastDialog");
        // After hiding, no hero line is on display, so asking again gives false until another one
        // is shown.
        lastIsHeroText = false;
    }
    void ChangeBackground(std::string_view id, ColorRgba color, BgAnimType animType) override {
        _events.push_back("dialog.ChangeBackground [" + std::string(id) + "] " + std::string(BgAnimTypeName(animType)));
        // The colour is not part of the event line, so a test that cares about it has to read
        // `LastColor` as well.
        LastColor = color;
    }
    void SetBackground(std::string_view id) override { _events.push_back("dialog.SetBackground [" + std::string(id) + "]"); }
    void PlayBgAnimation(std::string_view anim) override {
        _events.push_back("dialog.PlayBgAnimation [" + std::string(anim) + "]");
    }
    void ApplyHeroState() override { _events.push_back("dialog.ApplyHeroState"); }
    void InitCharacterPresetForced() override { _events.push_back("dialog.InitCharacterPresetForced"); }
    void LockClickPanel() override { _events.push_back("dialog.LockClickPanel"); }
    void UnlockClickPanel() override { _events.push_back("dialog.UnlockClickPanel"); }
    void LockWardrobe(bool lockOn) override { _events.push_back(std::string("dialog.LockWardrobe ") + (lockOn ? "true" : "false")); }

    bool lastIsHeroText = false;
    std::string InputText;
    // Each dialog type has its own slot, overwritten by the next dialog of that type. Calling a
    // slot before its dialog was shown throws `std::bad_function_call`.
    std::function<void()> InputAction, ItemAction, PhotoAction;
    const ChoseOptionList* LastOptions = nullptr;
    ColorRgba LastColor;

private:
    Events& _events;
};

// Answers availability from plain sets that the test fills, and plays the sale of an option either
// at once or delayed.
class FakePlayerManager final : public IPlayerManager {
public:
    explicit FakePlayerManager(Events& events) : _events(events) {}

    bool OptionIsAvailable(std::string_view id) const override { return Options.contains(std::string(id)); }
    bool OutfitIsAvailable(std::string_view id) const override { return Outfits.contains(std::string(id)); }
    bool HeadIsAvailable(std::string_view id) const override { return Heads.contains(std::string(id)); }
    std::int32_t Crystals() const override { return CrystalsBalance; }
    void UnlockOption(std::string_view id, std::function<void(UnlockStatus)> rewardHandler) override {
        _events.push_back("player.UnlockOption " + std::string(id));
        if (Answer) {
            // The option is added before the handler runs, so a handler that asks
            // `OptionIsAvailable` already gets true.
            if (*Answer == UnlockStatus::Success) Options.insert(std::string(id));
            rewardHandler(*Answer);
        } else {
            // Keeps one handler, the latest. A test that answers through it with success has to
            // insert the option itself, since only the immediate path above does so.
            PendingHandler = std::move(rewardHandler);
        }
    }
    // Like the player manager: records the option once in the book's used options (the list the
    // runner's save data shares) and warns on a repeat.
    void MakeChose(std::string_view bookId, std::string_view optionId) override {
        // Recorded before the repeat check, so choosing the same option twice gives two events but
        // one entry in the used options.
        _events.push_back("player.MakeChose " + std::string(bookId) + " " + std::string(optionId));
        // Without a shared list the call is only recorded.
        if (UsedOptions == nullptr) return;
        if (std::find(UsedOptions->begin(), UsedOptions->end(), optionId) != UsedOptions->end()) {
            Core::GameLogger::LogWarning("MakeChose " + std::string(bookId) + " " + std::string(optionId) + " already used");
            return;
        }
        UsedOptions->emplace_back(optionId);
    }

    std::set<std::string> Options, Outfits, Heads;
    std::int32_t CrystalsBalance = 0;
    // The server's answer to an option sale, given at once; nothing: held until the test answers.
    std::optional<UnlockStatus> Answer = UnlockStatus::Success;
    std::function<void(UnlockStatus)> PendingHandler;
    // `SetUp` points this at the list in the save data, so a choice made here shows up in `save`
    // without copying.
    std::shared_ptr<std::vector<std::string>> UsedOptions;

private:
    Events& _events;
};

class FakeLibraryManager final : public ILibraryManager {
public:
    explicit FakeLibraryManager(Events& events) : _events(events) {}
    // Reading the id leaves no event, so tasks may ask for it without disturbing an expected
    // order.
    std::string CurrentBookId() const override { return "book_one"; }
    void LockWardrobeInBook(std::string_view bookId) override { _events.push_back("library.LockWardrobeInBook " + std::string(bookId)); }
    void UnlockWardrobeInBook(std::string_view bookId) override {
        _events.push_back("library.UnlockWardrobeInBook " + std::string(bookId));
    }

private:
    Events& _events;
};

// One object plays both currency interfaces, so it is registered twice in the context and its
// balance and popup events land in the same order as they happen.
class FakeCurrency final : public ICurrencyWindow, public ICurrencyPopups {
public:
    explicit FakeCurrency(Events& events) : _events(events) {}
    void CrystalCurrencyShow(bool show) override {
        _events.push_back(std::string("currency.CrystalCurrencyShow ") + (show ? "true" : "false"));
    }
    void UpdateGemsTask(int delta, std::function<void()> actionAfterComplete, CurrencyAccrualType type) override {
        _events.push_back("currency.UpdateGemsTask " + std::to_string(delta) + " " + AccrualName(type));
        // A change of 0 has nothing to animate and completes inside the call. Any other amount
        // waits for `FinishGems`, which lets a test look at the state in between. A second
        // non-zero change before that replaces the waiting callback.
        if (delta == 0) actionAfterComplete();
        else AfterGems = std::move(actionAfterComplete);
    }
    void PopupNotEnoughGems(bool show) override {
        _events.push_back(std::string("currency.PopupNotEnoughGems ") + (show ? "true" : "false"));
    }
    // Ends the running crystal animation.
    void FinishGems() {
        // The callback is taken out before it is called, because it may start another change that
        // stores a new `AfterGems`; clearing the slot afterwards would lose that one.
        auto after = std::move(AfterGems);
        // A moved-from `std::function` has no guaranteed state, so it is emptied explicitly.
        // Calling `FinishGems` again then does nothing.
        AfterGems = nullptr;
        if (after) after();
    }
    std::function<void()> AfterGems;

private:
    static std::string AccrualName(CurrencyAccrualType type) {
        switch (type) {
            case CurrencyAccrualType::BuyOption: return "BuyOption";
            case CurrencyAccrualType::Award: return "Award";
            // Other values are written as their number, so an unexpected type is still readable in
            // a failed comparison.
            default: return std::to_string(static_cast<int>(type));
        }
    }
    Events& _events;
};

class FakeRateApp final : public IRateAppController {
public:
    explicit FakeRateApp(Events& events) : _events(events) {}
    void Open() override { _events.push_back("rateApp.Open"); }

private:
    Events& _events;
};

// The book runner's side of the tasks. Without a scenario it only records; with one
// (Play) it runs the current part's tasks on RunNextTaskAuto, nested as the runner does, skipping
// a task that fails (recorded as "runner.failed <kind>").
class FakeBookRunner final : public IBookRunner {
public:
    FakeBookRunner(Events& events, TaskContextPtr context) : Look(std::move(context)), _events(events) {}

    void RunNextTaskAuto() override {
        _events.push_back("runner.RunNextTaskAuto");
        if (Scenario == nullptr) return;
        // The part is looked up again on each call, since the task run before may have switched
        // `PartId`.
        Core::Part* part = Scenario->Parts.Find(PartId);
        // An unknown part name and a part whose tasks have run out end the same way, with a
        // `partEnded` event.
        if (part == nullptr || Step >= part->Tasks.size()) {
            _events.push_back("runner.partEnded " + PartId);
            return;
        }
        // `Step` moves on before the task runs, because a task may call back into
        // `RunNextTaskAuto` from its own `Execute`; otherwise it would start itself again without
        // end. With `Step` at 1, task 1 runs while `Step` is already 2, so a nested call takes
        // task 2.
        Core::TaskPtr task = part->Tasks[Step++];
        try {
            task->Execute();
        } catch (const std::exception& e) {
            _events.push_back("runner.failed " + std::string(Core::TaskTypeName(task->GetTaskType())));
            LastFailure = e.what();
            // Goes on with the next task. With nested calls the innermost one catches the failure,
            // so the tasks that handed over to it return normally and are not recorded as failed.
            RunNextTaskAuto();
        }
    }
    void ChangeCurrentPart(std::string_view part) override {
        _events.push_back("runner.ChangeCurrentPart " + std::string(part));
        // Without a scenario the position stays as it was and the call is only recorded.
        if (Scenario == nullptr) return;
        PartId = std::string(part);
        Step = 0;
        // The new part starts inside the call, so its events come before anything the calling task
        // does after the jump.
        RunNextTaskAuto();
    }
    void CompleteChapter() override { _events.push_back("runner.CompleteChapter"); }
    void Save() override { _events.push_back("runner.Save"); }
    void RewardPlayer(std::string_view id) override {
        _events.push_back("runner.RewardPlayer " + std::string(id));
        // The event is recorded before the throw, so a test sees both that the reward was asked
        // for and how the caller copes with the failure.
        if (RewardThrows) throw std::runtime_error("the reward flow is not available");
    }
    void PlaySound(std::string_view id) override {
        _events.push_back("runner.PlaySound " + std::string(id));
        // The playing sound is also stored in the customization state, and stopping the sounds
        // stores an empty id there.
        Look.SetSoundId(id);
    }
    void StopHistorySounds() override {
        _events.push_back("runner.StopHistorySounds");
        Look.SetSoundId("");
    }
    std::optional<std::string> GetLocaledText(std::string_view key) const override { return Texts.GetLocaledText(key); }
    std::string CurrentHeroName() const override { return HeroName; }
    std::string DefaultHeroName() const override { return "Robin"; }
    std::string Narrator() const override { return "Narrator"; }
    std::string Tutorial() const override { return "Guide"; }
    void SetHeroName(std::string_view heroName) override {
        _events.push_back("runner.SetHeroName [" + std::string(heroName) + "]");
        // An empty name becomes "Robin", while the event above shows the name as it was passed,
        // here "[]".
        HeroName = heroName.empty() ? DefaultHeroName() : std::string(heroName);
    }
    const Core::ChapterConfig* StoryConfiguration() const override { return Config.get(); }
    CustomizationState& Customization() override { return Look; }

    // Plays `partId` of `scenario` from its first task.
    void Play(Core::ChapterScenario& scenario, const std::string& partId) {
        // Only the address is kept, so the scenario has to outlive the play and any later steps
        // that continue it. It has to be set before `RunNextTaskAuto`, which stops after recording
        // when there is none.
        Scenario = &scenario;
        PartId = partId;
        Step = 0;
        RunNextTaskAuto();
    }

    Core::LocalizationManager Texts;
    std::shared_ptr<Core::ChapterConfig> Config;
    CustomizationState Look;
    // Differs from the default "Robin", so a test can tell a kept name from a reset one.
    std::string HeroName = "Alex";
    bool RewardThrows = false;
    Core::ChapterScenario* Scenario = nullptr;
    std::string PartId;
    // Index of the next task to run, not of the one running.
    std::size_t Step = 0;
    std::string LastFailure;

private:
    Events& _events;
};

// Holds its own copy of the text, because the sink is given only a view.
struct LogLine {
    Core::LogLevel level;
    std::string text;
};

// Base of the task tests: a fresh context, builder, book and set of fakes for each test, since
// gtest creates a new fixture object every time.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        // The sink captures this fixture, so it must be removed in `TearDown` before the object
        // goes away.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view text) {
            logs.push_back({level, std::string(text)});
        });
        pictures = std::make_shared<PictureProvider>();
        // With no downloaded assets set, `pictures` is the one source this fixture gives the
        // loader.
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::ObjectLoader::SetBuiltInResources(pictures);

        // The context is given addresses of members of this fixture, so tasks built with it must
        // not run after the test has ended.
        context->SetBookRunner(&runner);
        context->SetDialogSystem(&dialog);
        context->SetPlayerManager(&player);
        context->SetLibraryManager(&library);
        context->SetCurrencyWindow(&currency);
        context->SetCurrencyPopups(&currency);
        context->SetRateAppController(&rateApp);
        context->SetScheduler(&scheduler);

        // Has to be loaded before a test builds its tasks, since the builder looks texts up at
        // once and an absent key gives no text and no report.
        runner.Texts.LoadFromText(ReadDataFile("texts_en.json"), "texts_en");
        runner.Config = std::make_shared<Core::ChapterConfig>();
        Core::StoryConfigurationParser::Parse(*runner.Config, Core::ParseJsonOrThrow(ReadDataFile("chapter_config.json")));
        Core::StoryConfigurationParser::ParseBook(*runner.Config, Core::ParseJsonOrThrow(ReadDataFile("book_config.json")));
        // Works on a clone of the default save, so that setting the last part below does not
        // change the configuration's own default.
        save = runner.Config->Default->Clone();
        save->LastPartId = "walk_1_3";
        // Shares the list itself, so `MakeChose` on the fake changes what the save data holds.
        player.UsedOptions = save->UsedOptions;
        player.Outfits = {"jeans", "coat"};
        player.Heads = {"short"};
        runner.Look.SetBook(save, runner.Config);
        // Drops whatever loading the data logged, so tests can expect an empty log before their
        // first action.
        logs.clear();
    }

    void TearDown() override {
        // Drops the work still waiting in the scheduler, which may refer to fakes about to be
        // destroyed.
        scheduler.Clear();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::GameLogger::SetSink(nullptr);
        Core::GameLogger::EnabledLogs = false;
    }

    // Malformed JSON throws from the parser here and does not become an empty task; the fallback
    // covers only well-formed input that the builder rejects.
    Core::TaskPtr Build(std::string_view json) { return builder.MakeTask(Core::ParseJsonOrThrow(json)); }

    // On a wrong kind it adds a test failure naming the kind that was built and returns null. The
    // test keeps running, so callers should assert the result before using it.
    template <class T>
    std::shared_ptr<T> BuildAs(std::string_view json) {
        Core::TaskPtr task = Build(json);
        auto typed = std::dynamic_pointer_cast<T>(task);
        if (typed == nullptr) ADD_FAILURE() << "built " << Core::TaskTypeName(task->GetTaskType()) << " from " << json;
        return typed;
    }

    Core::ChapterScenario LoadScenario(const std::string& file = "scenario_every_kind.json") {
        // A separate builder, but with the same context as `builder`, so tasks of a loaded
        // scenario reach the same fakes and write into the same events.
        Core::StoryBuilder story(std::make_shared<TaskBuilder>(context));
        return story.CreateScenario(Core::TextAsset{file, ReadDataFile(file)});
    }

    // Runs the task and answers the events it caused (then forgets them).
    Events Run(const Core::TaskPtr& task) {
        // Events left from earlier steps are dropped first, so the result belongs to this task
        // alone. If the task throws, the exception reaches the test and the events recorded so far
        // stay in `events`.
        events.clear();
        task->Execute();
        return TakeEvents();
    }
    Events TakeEvents() {
        Events taken = std::move(events);
        // A moved-from vector has no guaranteed content, so it is cleared explicitly. It is
        // emptied in place because the fakes hold references to this very vector.
        events.clear();
        return taken;
    }
    // Moves the scheduler on by hand, so delays take no real time and a test can stop just before
    // or after one ends.
    void StepSeconds(double seconds) { scheduler.StepSeconds(seconds); }

    std::vector<std::string> Lines(Core::LogLevel level) const {
        std::vector<std::string> out;
        for (const LogLine& line : logs)
            if (line.level == level) out.push_back(line.text);
        return out;
    }
    std::vector<std::string> InfoLines() const { return Lines(Core::LogLevel::Info); }
    bool Logged(std::string_view text) const {
        // Compares the whole text and ignores the level; part of a message does not match.
        return std::any_of(logs.begin(), logs.end(), [&](const LogLine& line) { return line.text == text; });
    }

    // Declared before the fakes because they bind a reference to it: members are created in this
    // order and destroyed in reverse, so the list outlives them all.
    Events events;
    std::vector<LogLine> logs;
    Platform::Scheduler scheduler;
    // Comes before `runner` and `builder`, whose initializers below take it; moved after them, it
    // would be read before it exists.
    TaskContextPtr context = std::make_shared<TaskContext>();
    FakeBookRunner runner{events, context};
    FakeDialogSystem dialog{events};
    FakePlayerManager player{events};
    FakeLibraryManager library{events};
    FakeCurrency currency{events};
    FakeRateApp rateApp{events};
    TaskBuilder builder{context};
    // Null until `SetUp` fills it, as is `pictures`, so initializers of derived fixtures cannot
    // use either.
    Core::StorySaveDataPtr save;
    std::shared_ptr<PictureProvider> pictures;
};

}  // namespace Quillon::Game::Testing
