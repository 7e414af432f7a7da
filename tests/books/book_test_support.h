/*
 * Builds a test bench around the one BookManager: the runner's calls go out to fakes, and the test
 * answers back by tapping, confirming, closing views and releasing held requests. The screen,
 * player, library window and spinner append to one shared event vector, while analytics and log
 * lines go to lists of their own. Requests to the player's server either answer inside the call or
 * wait in a queue. Game time moves when the test steps the scheduler. Ownership, answers and a
 * time source belong before Start, because by default the first task already runs inside it.
 */
#pragma once
// Shared by the book runner's tests: a recording reading screen, a fake player manager (ownership,
// crystals, option sales, progress saves, completion and rewards, answering at once or when the
// test says), a recording library window and spinner, the real currency counter, popups and
// rate-the-app controller on a scheduler the test steps by hand, analytics recorded from both
// services, captured log lines, and the book of tests/books/data.
//
// Every fake writes into one event list, so a test sees the order across them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "books/book_manager.h"
#include "books/currency_counter.h"
#include "books/currency_popups.h"
#include "books/library_manager.h"
#include "books/prepared_chapter.h"
#include "books/rate_app_controller.h"
#include "core/assets.h"
#include "core/date_time_helper.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "core/story_save_data_parser.h"
#include "platform/scheduler.h"
#include "platform/services/memory_settings_store.h"
#include "platform/services/url_opener.h"
#include "platform/singleton_registry.h"
#include "services/analytics_helper.h"
#include "tasks/chose_option.h"

namespace Quillon::Game::Testing {

using Events = std::vector<std::string>;

// Throws on a missing file, so a wrong name shows as such and not as a later parse error. Binary
// mode keeps the bytes as they are on disk.
inline std::string ReadDataFile(const std::string& name) {
    std::ifstream in(std::string(QUILLON_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing test data file " + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares whole strings. Once the screen has a time source its events carry a stamp, so
// "screen.Init" no longer equals "1.100 screen.Init".
inline bool Contains(const Events& events, std::string_view event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}
inline long Count(const Events& events, std::string_view event) {
    return std::count(events.begin(), events.end(), event);
}
// A prefix match: rfind with position 0 can only match at the start of the string, so it never
// searches further in. An empty prefix counts every event.
inline long CountStarting(const Events& events, std::string_view prefix) {
    return std::count_if(events.begin(), events.end(),
                         [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}
// The events that start with `prefix`, in order.
inline Events Starting(const Events& events, std::string_view prefix) {
    Events out;
    for (const std::string& e : events)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}
// Position of the first event equal to `event`, or -1.
inline long IndexOf(const Events& events, std::string_view event) {
    // A missing event gives -1, which is less than every real position. A test that checks order
    // with "less than" must also check that the earlier event is there.
    const auto it = std::find(events.begin(), events.end(), event);
    return it == events.end() ? -1 : static_cast<long>(it - events.begin());
}

// Pictures and texts by exact name.
class AssetProvider final : public Core::IAssetProvider {
public:
    // A picture exists for the runner only when its name is in this set; its bytes are made up on
    // demand.
    std::set<std::string> Pictures;
    std::map<std::string, std::string> Texts;
    std::map<std::string, int> PictureReads;  // by name, each picture found
    // Texts return their stored content and pictures a made-up "png:" plus name; any other kind is
    // not found.
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        if (kind == Core::AssetKind::Text) {
            const auto it = Texts.find(std::string(name));
            if (it == Texts.end()) return std::nullopt;
            return Core::AssetData{it->first, kind, it->second};
        }
        if (kind != Core::AssetKind::Picture || !Pictures.contains(std::string(name))) return std::nullopt;
        // Reached only for a known picture, so failed lookups leave no entry here.
        ++PictureReads[std::string(name)];
        return Core::AssetData{std::string(name), kind, "png:" + std::string(name)};
    }
};

// The reading screen: records every call, keeps the callbacks of the views it "opens" so the test
// can close them, and, like the real one, resolves backgrounds through the runner and leaves the
// book by closing and resetting it.
class RecordingReadingScreen final : public IReadingScreen {
public:
    explicit RecordingReadingScreen(Events& events) : _events(events) {}

    void ShowDialogText(ActorType actorType, EmotionType emotionType, std::string_view actorName, std::string_view text,
                        const ChoseOptionList* options) override {
        std::string line = std::string(ActorTypeName(actorType)) + "|" + std::string(EmotionTypeName(emotionType)) + "|" +
                           std::string(actorName) + "|" + std::string(text);
        if (options != nullptr) {
            for (const auto& option : *options) line += "|" + option->ChoseId + "=" + option->Text.value_or("<none>");
        }
        // Lines gets the text without a time stamp, so comparisons against it hold whether or not
        // a time source is set.
        Lines.push_back(line);
        Push("screen.line " + line);
        // Replaced on every line, and null for a line without a choice, so a tap on an option
        // fails once the story has moved on.
        Options = options;
        LastIsHeroText = actorType == ActorType::Hero || actorType == ActorType::OtherHero;
    }
    void ShowNarratorInputDialog(std::string_view placeholder, std::string_view text,
                                 std::function<void()> action) override {
        Push("screen.input [" + std::string(placeholder) + "] [" + std::string(text) + "]");
        // Kept until ConfirmName runs it; a second prompt before that replaces the first one's
        // callback.
        InputAction = std::move(action);
        LastIsHeroText = false;
    }
    std::string GetInputFieldData() const override { return InputText; }
    void ShowItemDialog(std::string_view text, std::string_view spriteAsset, std::function<void()> action) override {
        Push("screen.item [" + std::string(text) + "] [" + std::string(spriteAsset) + "]");
        // Item and photo views share this one slot, so CloseView closes whichever was shown last.
        CloseAction = std::move(action);
        LastIsHeroText = false;
    }
    void ShowPhotoDialog(std::string_view photoId, std::function<void()> action) override {
        Push("screen.photo [" + std::string(photoId) + "]");
        CloseAction = std::move(action);
        LastIsHeroText = false;
    }
    void ShowCustomize(const std::vector<std::string>& customizeIds, std::string_view customizeId,
                       CustomizeType customizeType) override {
        std::string ids;
        for (const std::string& id : customizeIds) ids += (ids.empty() ? "" : ",") + id;
        Push("screen.customize [" + ids + "] [" + std::string(customizeId) + "] " +
                          std::string(CustomizeTypeName(customizeType)));
    }
    bool IsLastDialogHeroText() const override { return LastIsHeroText; }
    void HideLastDialog() override {
        Push("screen.HideLastDialog");
        // With the last dialog hidden, IsLastDialogHeroText answers false until another hero line
        // is shown.
        LastIsHeroText = false;
    }
    void ChangeBackground(std::string_view id, ColorRgba, BgAnimType animType) override {
        // Records the id and animation but not the colour. It is recorded before the runner
        // resolves the image, so events caused by that come after it.
        Push("screen.ChangeBackground " + std::string(id) + " " + std::string(BgAnimTypeName(animType)));
        BookManager::Instance().ChangeBgImage(id);
    }
    void SetBackground(std::string_view id) override {
        Push("screen.SetBackground " + std::string(id));
        BookManager::Instance().ChangeBgImage(id);
    }
    void PlayBgAnimation(std::string_view anim) override { Push("screen.PlayBgAnimation " + std::string(anim)); }
    void ApplyHeroState() override {
        // Reads the ids from the runner at the moment of the call, so the event shows which outfit
        // and head were in force then.
        Push("screen.ApplyHeroState " + BookManager::Instance().ClothId() + " " +
                          BookManager::Instance().HeadId());
    }
    void InitCharacterPresetForced() override {
        Push("screen.InitCharacterPresetForced " + BookManager::Instance().CurrentCharacterId());
    }
    void LockClickPanel() override { Push("screen.LockClickPanel"); }
    void UnlockClickPanel() override { Push("screen.UnlockClickPanel"); }
    void LockWardrobe(bool lockOn) override { Push(std::string("screen.LockWardrobe ") + (lockOn ? "on" : "off")); }

    void Init() override { Push("screen.Init"); }
    void PlayBackgroundClip(std::string_view clipName) override { Push("screen.clip " + std::string(clipName)); }
    void StopHistorySounds() override { Push("screen.StopHistorySounds"); }
    void BackToStore_GUIAction() override {
        // Recorded before the runner is touched, so whatever closing the book causes appears after
        // this event.
        Push("screen.BackToStore");
        BookManager::Instance().CloseBook();
        BookManager::Instance().Reset();
    }

    // The player taps an option of the choice on screen.
    void TapOption(std::string_view choseId) {
        // A failed ASSERT returns from this helper only; the test body carries on after it.
        ASSERT_NE(Options, nullptr) << "no choice is on screen";
        for (const auto& option : *Options) {
            if (option->ChoseId == choseId) {
                option->Action();
                // Leaves at once, because the action may show the next line and the option list
                // being walked may be gone by then.
                return;
            }
        }
        ADD_FAILURE() << "no option " << choseId;
    }
    // The player closes the item or photo view.
    void CloseView() {
        // The callback is taken out and the slot cleared before it runs, since the action may open
        // another view that stores its own callback. Clearing afterwards would wipe that new one.
        auto action = std::move(CloseAction);
        CloseAction = nullptr;
        ASSERT_TRUE(action) << "no item or photo view is open";
        action();
    }
    // The player types a name and confirms.
    void ConfirmName(std::string name) {
        // The name must be in place before the action runs, so that GetInputFieldData returns it
        // to whoever handles the confirmation.
        InputText = std::move(name);
        auto action = std::move(InputAction);
        InputAction = nullptr;
        ASSERT_TRUE(action) << "no name prompt is open";
        action();
    }

    // With a time source, every event is written with the game time it happened at ("1.100 ...").
    void SetTimeSource(const Platform::Scheduler* scheduler) { _time = scheduler; }

    std::vector<std::string> Lines;
    // Not owned: it points at the list passed with the last line, and is valid only as long as its
    // owner keeps that list.
    const ChoseOptionList* Options = nullptr;
    bool LastIsHeroText = false;
    std::string InputText;
    std::function<void()> InputAction, CloseAction;

private:
    // All screen events pass through here, and they alone are stamped: at 1.1 s "screen.Init"
    // becomes "1.100 screen.Init". Player, library and spinner events stay bare, so a search for "
    // screen." with its leading space finds just the stamped ones.
    void Push(std::string event) {
        if (_time != nullptr) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%.3f ", _time->TimeSeconds());
            event = stamp + event;
        }
        _events.push_back(std::move(event));
    }
    Events& _events;
    // Null means no stamps. Not owned, so the scheduler must outlive the recording.
    const Platform::Scheduler* _time = nullptr;
};

// The player manager: ownership and crystals, option sales, the book's save data in the "record",
// server saves, completion and rewards. Each server answer comes at once (Answer set) or waits
// until the test releases it (Answer empty).
class FakePlayer final : public IPlayerManager, public IBookProgress {
public:
    explicit FakePlayer(Events& events) : _events(events) {}

    // ---- IPlayerManager
    bool OptionIsAvailable(std::string_view id) const override { return OwnedOptions.contains(std::string(id)); }
    bool OutfitIsAvailable(std::string_view id) const override { return Outfits.contains(std::string(id)); }
    bool HeadIsAvailable(std::string_view id) const override { return Heads.contains(std::string(id)); }
    std::int32_t Crystals() const override { return CrystalBalance; }
    // Grants the option but takes no crystals; the balance changes through the currency counter's
    // callback in the fixture.
    void UnlockOption(std::string_view id, std::function<void(UnlockStatus)> handler) override {
        _events.push_back("player.UnlockOption " + std::string(id));
        // Copied because a held answer may run long after the caller's string view has expired.
        const std::string option(id);
        Answer(OptionAnswer, [this, option, handler](UnlockStatus status) {
            // Ownership is added before the handler runs, so a handler that asks OptionIsAvailable
            // already gets true. Any other status leaves it unchanged.
            if (status == UnlockStatus::Success) OwnedOptions.insert(option);
            handler(status);
        });
    }
    void MakeChose(std::string_view bookId, std::string_view optionId) override {
        _events.push_back("player.MakeChose " + std::string(bookId) + " " + std::string(optionId));
        const auto it = Books.find(std::string(bookId));
        // A choice for a book without a record leaves only its event behind.
        if (it == Books.end()) return;
        auto& used = *it->second->UsedOptions;
        // Edits the stored record in place and keeps each option once, so making the same choice
        // twice does not lengthen the list.
        if (std::find(used.begin(), used.end(), optionId) == used.end()) used.emplace_back(optionId);
    }

    // ---- IBookProgress
    void SaveBookProgress(std::string_view bookId, const Core::StorySaveDataPtr& data, Action onSuccess,
                          Action onFailure) override {
        // One save at a time: a save asked for while another waits is dropped, and neither of its
        // callbacks ever runs.
        if (_saving) {
            _events.push_back("progress.SaveBookProgress dropped");
            return;
        }
        _events.push_back("progress.SaveBookProgress " + Snapshot(*data));
        // Taken when the save is accepted, so a save that later fails is listed too.
        ServerSaves.push_back(Snapshot(*data));
        // Must be set before Answer, which may respond within the call and clear it. Set
        // afterwards, it would stay true and every later save would be dropped.
        _saving = true;
        const std::string book(bookId);
        Answer(SaveAnswer, [this, book, data, onSuccess, onFailure](UnlockStatus status) {
            // Cleared before the callbacks, so a callback may start the next save without it being
            // dropped.
            _saving = false;
            if (status == UnlockStatus::Success) {
                // The clone is made when the answer arrives, not when the save was asked for.
                // Changes made to the data while the request was held therefore reach the record,
                // though ServerSaves shows the earlier position.
                Books[book] = data->Clone();
                if (onSuccess) onSuccess();
            } else if (onFailure) {
                onFailure();
            }
        });
    }
    bool IsProgressSavingActive() const override { return _saving; }
    // Writes the record at once, whatever SaveAnswer says and even while a server save is pending.
    // It adds nothing to ServerSaves.
    void LocalSaveBookProgress(std::string_view bookId, const Core::StorySaveDataEntity& data) override {
        _events.push_back("progress.LocalSave " + Snapshot(data));
        Books[std::string(bookId)] = data.Clone();
    }
    // Hands out the stored pointer and not a clone, so edits through it change the record. Null
    // when the book has none.
    Core::StorySaveDataPtr GetBookData(std::string_view bookId) const override {
        const auto it = Books.find(std::string(bookId));
        return it == Books.end() ? nullptr : it->second;
    }
    // Unlike in SaveBookProgress the callbacks are not checked, so both must be set. Every status
    // but Success counts as failure.
    void CompleteChapter(std::string_view bookId, Action onSuccess, Action onFailure) override {
        _events.push_back("progress.CompleteChapter " + std::string(bookId));
        Answer(CompleteAnswer, [onSuccess, onFailure](UnlockStatus status) {
            if (status == UnlockStatus::Success) onSuccess();
            else onFailure();
        });
    }
    void RewardPlayer(std::string_view id, std::function<void(UnlockStatus)> handler) override {
        _events.push_back("progress.RewardPlayer " + std::string(id));
        const std::string reward(id);
        // A reward already granted is answered here at once, even when RewardAnswer is empty, and
        // no "server.reward" event follows. Comparing the counts of the two events shows how many
        // requests went past this check.
        if (Rewards.contains(reward)) return handler(UnlockStatus::Already);
        _events.push_back("server.reward " + reward);
        Answer(RewardAnswer, [this, reward, handler](UnlockStatus status) {
            if (status == UnlockStatus::Success) Rewards.insert(reward);
            handler(status);
        });
    }

    // Answers the oldest held request.
    void Release(UnlockStatus status) {
        // The queue is shared by option, save, completion and reward requests, so with several
        // held the order in which they were made decides which one gets this status.
        ASSERT_FALSE(_held.empty()) << "no request waits for an answer";
        auto answer = std::move(_held.front());
        // Removed before it runs, so a request made from inside the callback joins a queue that no
        // longer holds this one.
        _held.pop_front();
        answer(status);
    }
    std::size_t Held() const { return _held.size(); }

    // "part:step" of a save data; plus the background and sound when they are set.
    static std::string Snapshot(const Core::StorySaveDataEntity& data) {
        // Step 9 of part harbour_1_1 gives "harbour_1_1:9".
        return data.LastPartId + ":" + std::to_string(data.LastStepId);
    }

    std::set<std::string> OwnedOptions, Outfits, Heads, Rewards;
    std::int32_t CrystalBalance = 0;
    // Each of these four is read when its request is made; changing one later does not affect a
    // request already held.
    std::optional<UnlockStatus> OptionAnswer = UnlockStatus::Success;
    std::optional<UnlockStatus> SaveAnswer = UnlockStatus::Success;
    std::optional<UnlockStatus> CompleteAnswer = UnlockStatus::Success;
    std::optional<UnlockStatus> RewardAnswer = UnlockStatus::Success;
    std::map<std::string, Core::StorySaveDataPtr> Books;
    std::vector<std::string> ServerSaves;

private:
    // With a status set, the response runs before this returns, so callers must finish their own
    // state changes first.
    void Answer(const std::optional<UnlockStatus>& answer, std::function<void(UnlockStatus)> respond) {
        if (answer) respond(*answer);
        else _held.push_back(std::move(respond));
    }
    Events& _events;
    bool _saving = false;
    std::deque<std::function<void(UnlockStatus)>> _held;
};

// Only leaves events, so a test can check that the library heard of a completed chapter and when.
class RecordingLibraryWindow final : public ILibraryWindow {
public:
    explicit RecordingLibraryWindow(Events& events) : _events(events) {}
    void CompleteChapter(std::string_view bookId) override {
        _events.push_back("library.CompleteChapter " + std::string(bookId));
    }
    void HideBookInfo() override { _events.push_back("library.HideBookInfo"); }

private:
    Events& _events;
};

// Show and Hide are separate events, so a test can check that each request's spinner was also
// taken down.
class RecordingSpinner final : public IRequestSpinner {
public:
    explicit RecordingSpinner(Events& events) : _events(events) {}
    void Show() override { _events.push_back("spinner.Show"); }
    void Hide() override { _events.push_back("spinner.Hide"); }

private:
    Events& _events;
};

// Both analytics services, as "event{name=value,...}" lines (the game-analytics service's).
class RecordingAnalytics final : public IGameAnalyticsService, public IAppAnalyticsService {
public:
    void SendCustomEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        Game.push_back(Describe(name, parameters));
    }
    // Stored as the bare name without braces, so AnalyticsEvents, which looks for the name
    // followed by "{", does not return it.
    void SendCustomEvent(std::string_view name) override { Game.emplace_back(name); }
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        App.push_back(Describe(name, parameters));
    }
    void LogEvent(std::string_view name) override { App.emplace_back(name); }

    // Keeps the order in which Entries lists the parameters: a text "x" under a and the integer 3
    // under b give "name{a=x,b=3}". Doubles get six decimals, so 0.5 becomes "0.500000".
    static std::string Describe(std::string_view name, const AnalyticsParameters& parameters) {
        std::string text = std::string(name) + "{";
        bool first = true;
        for (const auto& [key, value] : parameters.Entries()) {
            text += (first ? "" : ",") + key + "=";
            first = false;
            if (const auto* s = std::get_if<std::string>(&value)) text += *s;
            else if (const auto* i = std::get_if<std::int64_t>(&value)) text += std::to_string(*i);
            else text += std::to_string(std::get<double>(value));
        }
        return text + "}";
    }
    std::vector<std::string> Game, App;
};

struct BookLogLine {
    Core::LogLevel level;
    std::string text;
};

// Owns every collaborator the runner is given. The runner gets plain pointers to them, so it must
// be torn down before the members are destroyed.
class BookTest : public ::testing::Test {
protected:
    static constexpr const char* kBook = "harbour";
    static constexpr const char* kChapter = "chapter_1";

    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        // The sink captures the fixture, so TearDown has to replace it before the fixture goes
        // away.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view text) {
            logs.push_back({level, std::string(text)});
        });
        Core::LanguageHelper::SetCurrentLanguage("en");
        settings = std::make_shared<Platform::MemorySettingsStore>();
        PlatformServices::SetSettings(settings);
        assets = std::make_shared<AssetProvider>();
        // The asset name ends in the language code set above, and the text is in place before the
        // localization is initialized below.
        assets->Texts["localization/ui_localization_en"] = R"({"tutorial_key": "Guide"})";
        Core::ObjectLoader::SetBuiltInResources(assets);
        LibraryUILocalization::Instance().Initialize();
        analytics = std::make_shared<RecordingAnalytics>();
        // One object plays both services; the method called decides whether an event lands in Game
        // or App.
        AnalyticsHelper::SetServices(analytics, analytics);
        AnalyticsHelper::IsEnabled = true;
        // This clock is separate from the scheduler: Wait does not move the date.
        dateClock = std::make_shared<Core::ManualDateTimeClock>(Core::DateTime{2025, 3, 1});

        // The balance moves when the counter calls back, by a signed amount: a negative delta
        // takes crystals away.
        counter = std::make_unique<CurrencyCounter>(scheduler, [this](std::int32_t delta, CurrencyAccrualType type) {
            player.CrystalBalance += delta;
            events.push_back("crystals " + std::to_string(delta) + " " + ToString(type));
        });
        // Reads the balance on each call, so the popups see changes made after SetUp.
        popups = std::make_unique<CurrencyPopups>(scheduler, [this] { return player.CrystalBalance; },
                                                  [] { return 0; });
        RateAppController::Settings rateSettings;
        rateSettings.DaysCountForRateLater = 3;
        rateSettings.StorePageUrl = "https://store.example/quillon";
        // Uses the same settings store as PlatformServices, so values written through either are
        // seen by both.
        rateApp = std::make_unique<RateAppController>(*settings, opener, rateSettings, dateClock);

        BookManager& runner = Runner();
        runner.SetScheduler(&scheduler);
        runner.SetReadingScreen(&screen);
        runner.SetLibraryWindow(&libraryWindow);
        // The same object is passed twice, once for each interface it implements.
        runner.SetPlayerServices(&player, &player);
        runner.SetCurrencyWindow(counter.get());
        runner.SetCurrencyPopups(popups.get());
        runner.SetRateAppController(rateApp.get());
        runner.SetRequestSpinner(&spinner);
    }

    void TearDown() override {
        // Comes first, while the fakes the runner points to are still alive. The calls after it
        // clear static state that would otherwise leak into the next test.
        Platform::TearDownAllSingletons();
        AnalyticsHelper::Reset();
        PlatformServices::Reset();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
        Core::LanguageHelper::Reset();
    }

    // Looked up on each use and not cached, because TearDown destroys the instance and the next
    // test gets a new one.
    static BookManager& Runner() { return BookManager::Instance(); }

    // The book of tests/books/data with this scenario; the first task runs at once.
    PreparedChapter Chapter(std::string scenario) {
        std::string error;
        auto chapter = MakePreparedChapter(kBook, kChapter, ReadDataFile("chapter_config.json"),
                                           ReadDataFile("book_config.json"), std::move(scenario),
                                           ReadDataFile("texts_en.json"), &error);
        // Throws because ASSERT macros work only in functions that return void.
        if (!chapter) throw std::runtime_error(error);
        // A test that wants the opening delay sets it again on the returned chapter before Start.
        chapter->FirstTaskDelaySeconds = 0;
        return std::move(*chapter);
    }
    // Starts the scenario and fails the test when it does not start.
    void Start(std::string scenario) { Start(Chapter(std::move(scenario))); }
    void Start(PreparedChapter chapter) {
        std::string error;
        ASSERT_TRUE(Runner().RunPreparedChapter(std::move(chapter), &error)) << error;
    }
    // The player taps the screen.
    void Tap() { Runner().RunNextTaskAuto(); }
    // Game time passes in frames of 0.02 s.
    void Wait(double seconds) {
        // Runs whole frames: 0.5 s makes 25 steps, and 0.03 s makes two, passing 0.04 s. The small
        // tolerance stops rounding in the summed time from adding one frame too many.
        for (double t = 0; t < seconds - 1e-9; t += 0.02) scheduler.StepSeconds(0.02);
    }

    // Dereferences the runner's save, so a book must be running.
    const Core::StorySaveDataEntity& Save() const { return *Runner().SavedDataForBook(); }
    std::string Position() const { return FakePlayer::Snapshot(Save()); }

    // Matches the whole text and ignores the level.
    bool Logged(std::string_view text) const {
        return std::any_of(logs.begin(), logs.end(), [&](const BookLogLine& l) { return l.text == text; });
    }
    long LoggedCount(std::string_view text) const {
        return std::count_if(logs.begin(), logs.end(), [&](const BookLogLine& l) { return l.text == text; });
    }
    // The "task_info" and "book_error" events the game-analytics service heard.
    std::vector<std::string> AnalyticsEvents(std::string_view name) const {
        std::vector<std::string> out;
        for (const std::string& e : analytics->Game)
            if (e.rfind(std::string(name) + "{", 0) == 0) out.push_back(e);
        return out;
    }

    // Declared before the fakes, whose initializers below take a reference to it; members are
    // destroyed in reverse order, so it also outlives them.
    Events events;
    std::vector<BookLogLine> logs;
    Platform::Scheduler scheduler;
    std::shared_ptr<Platform::MemorySettingsStore> settings;
    std::shared_ptr<AssetProvider> assets;
    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<Core::ManualDateTimeClock> dateClock;
    Platform::RecordingUrlOpener opener;
    RecordingReadingScreen screen{events};
    FakePlayer player{events};
    RecordingLibraryWindow libraryWindow{events};
    RecordingSpinner spinner{events};
    // Built in SetUp and declared last, so these three are destroyed before the scheduler,
    // settings and player they use.
    std::unique_ptr<CurrencyCounter> counter;
    std::unique_ptr<CurrencyPopups> popups;
    std::unique_ptr<RateAppController> rateApp;
};

}  // namespace Quillon::Game::Testing
