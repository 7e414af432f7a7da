/*
 * Lets a test run a whole book start in memory and check what happened in which order.
 * BookStartTest fills the asset map, hands the runner the five fakes and, through GiveSave, a
 * saved position; InitBook then calls the fakes, and each writes into one shared event list, so
 * the order across services can be compared. The player and bundle fakes answer before their call
 * returns, so InitBook can run on to the book window; the first task still needs scheduler time to
 * pass. The start player and the base fixture share one fake record, so a store made by either is
 * seen by both.
 */
#pragma once
// Shared by the tests of the book runner's start of a book: recording fakes for the start's five
// services (the player record and server, the chapter bundles, the progress bar, the book window
// over the default one, the message boxes), a small three-chapter book served through
// ObjectLoader, crash-reporter lines in the event list, and saves put in the player record.

#include "book_test_support.h"

#include <cctype>
#include <stdexcept>

#include "books/book_start_services.h"
#include "core/crash_reporter.h"
#include "player/player_manager.h"

namespace Quillon::Game::Testing {

using BooksBundlesSystem::BundlesError;

// The player record's side of a start over the fake player's "record" (its Books), and the
// game server's answers: at once, or held until the test releases them.
class FakeStartPlayer final : public IBookStartPlayer {
public:
    FakeStartPlayer(Events& events, FakePlayer& record) : _events(events), _record(record) {}

    bool IsFirstLaunchHistoryById(const std::string& bookId) const override {
        // A book is a first launch as long as the record has no entry for it, so a successful
        // MakeDefaultDataForBook ends that state.
        return !_record.Books.contains(bookId);
    }
    void MakeDefaultDataForBook(const std::string& bookId, const Core::StorySaveDataEntity& data) override {
        // Recorded before the possible throw, so a refused store still shows in the list; a fresh
        // save of the first chapter reads "c1:__default:0".
        _events.push_back("start.MakeDefaultDataForBook " + data.LastChapterId + ":" + FakePlayer::Snapshot(data));
        if (StoreFails) throw std::runtime_error("no player record");
        _record.Books[bookId] = data.Clone();
    }
    BookState GetBookState(const std::string& bookId, const std::string& chapterId) const override {
        _events.push_back("start.GetBookState " + chapterId);
        // A missing book wins over States; with the book present, a chapter not listed in States
        // counts as not complete.
        if (!_record.Books.contains(bookId)) return BookState::BookNotStarted;
        const auto it = States.find(chapterId);
        return it == States.end() ? BookState::ChapterNotComplete : it->second;
    }
    // On failure the record is left as it was. On success it must already hold the book, since
    // at() throws otherwise, and NextChapter must have been set by the test.
    void SaveChapterIsComplete(const std::string& bookId, Action onSuccess, Action onFailure) override {
        _events.push_back("start.SaveChapterIsComplete " + bookId);
        if (!SaveCompleteSucceeds) return onFailure();
        // The record moves on to the next chapter.
        auto moved = _record.Books.at(bookId)->Clone();
        moved->LastChapterId = NextChapter;
        // This part name with step 0 leads the runner to the chapter's first part: for c2 the
        // position becomes harbour_2_1:0.
        moved->LastPartId = "__default";
        moved->LastStepId = 0;
        // Stored before the callback, because the runner goes on with the start from inside
        // onSuccess, and the record has to show the next chapter by then.
        _record.Books[bookId] = moved;
        onSuccess();
    }
    void StartBook(const std::string& bookId, const std::string& chapterId, Action onSuccess,
                   Action onFailure) override {
        _events.push_back("start.StartBook " + bookId + " " + chapterId);
        if (StartAccepted) onSuccess();
        else onFailure();
    }
    void UserGetInfo(UserInfoCallback callback) override {
        _events.push_back("start.UserGetInfo");
        // The record is handed over even with a failed result, so a test can prove the runner
        // ignores it then.
        callback(UserInfoAnswer, Core::ParseJson(R"({"crystals": 7})"));
    }
    void Initialize(const Core::JsonNode& player) override {
        _events.push_back("start.Initialize " + player.ToString());
    }

    std::map<std::string, BookState> States;
    bool StoreFails = false;
    bool SaveCompleteSucceeds = true;
    std::string NextChapter;
    bool StartAccepted = true;
    ClientResult UserInfoAnswer = ClientResult::Success;

private:
    Events& _events;
    FakePlayer& _record;
};

// The chapter bundles: each request succeeds at once after one progress report, unless a
// failure is queued for it.
class FakeBundles final : public IChapterBundles {
public:
    explicit FakeBundles(Events& events) : _events(events) {}
    void BundlesRequest(const std::string& bookId, const std::string& chapterId, Loaded loaded, Failed failed,
                        Progress progress) override {
        _events.push_back("bundles.Request " + bookId + " " + chapterId);
        // Progress comes before the outcome on both paths, so a failed download has reported
        // progress too.
        progress(0.5F);
        if (!Failures.empty()) {
            // Copied and removed before the callback: the callback may lead to a retry that asks
            // for bundles again, and that request must not meet the same failure.
            const BundlesError error = Failures.front();
            Failures.pop_front();
            return failed(error);
        }
        loaded();
    }
    std::deque<BundlesError> Failures;

private:
    Events& _events;
};

class RecordingProgressBar final : public IDownloadProgress {
public:
    explicit RecordingProgressBar(Events& events) : _events(events) {}
    void Show() override { _events.push_back("bar.Show"); }
    void Hide() override { _events.push_back("bar.Hide"); }
    void SetCurrentProgress() override { _events.push_back("bar.Progress"); }

private:
    Events& _events;
};

// Records, then hands over to the default book window (1 s on the runner's scheduler, then the
// first task).
class RecordingBookWindow final : public IBookWindow {
public:
    explicit RecordingBookWindow(Events& events) : _events(events) {}
    void SetPreloader(const std::string& image, const std::string& icon) override {
        _events.push_back("window.SetPreloader " + image + " " + icon);
    }
    void RunBookRoutine(const std::string& image, const std::string& icon) override {
        _events.push_back("window.RunBookRoutine " + image + " " + icon);
        // Without this call the delay would not be scheduled and no first task would follow, so
        // tests waiting for a line would see none.
        MakeDefaultBookStartServices().bookWindow->RunBookRoutine(image, icon);
    }

private:
    Events& _events;
};

// The message boxes: what each shows, and its button and close control for the test to press.
class RecordingMessages final : public IStartMessages {
public:
    explicit RecordingMessages(Events& events) : _events(events) {}
    void ShowMainPreloader() override { _events.push_back("messages.MainPreloader"); }
    void ErrorMessage(const std::string& title, const std::string& text, const std::string& btnText, Action action,
                      Action closeButtonAction) override {
        _events.push_back("messages.Error " + title + "|" + text + "|" + btnText + "|" +
                          (closeButtonAction ? "close" : "no close"));
        // Just the latest box is kept, and closing a box does not clear these; PressButton and
        // PressClose take them out.
        Button = std::move(action);
        Close = std::move(closeButtonAction);
    }
    void CloseErrorMessage() override { _events.push_back("messages.CloseError"); }
    void InfoMessage(const std::string& title, const std::string& text, const std::string& btnText, Action action,
                     E_UiMessageType messageType) override {
        _events.push_back("messages.Info " + title + "|" + text + "|" + btnText + "|" +
                          std::string(ToString(messageType)));
        Button = std::move(action);
        // Info messages carry no close action; a leftover from an earlier error box must not be
        // pressable.
        Close = nullptr;
    }
    void CloseInfoMessage() override { _events.push_back("messages.CloseInfo"); }

    void PressButton() {
        ASSERT_TRUE(Button) << "no message box is open";
        // Taken out and cleared before the call, because the action may fail again and open a new
        // box that sets Button; clearing afterwards would lose it. The explicit null is needed
        // since a moved-from function need not be empty.
        auto action = std::move(Button);
        Button = nullptr;
        action();
    }
    void PressClose() {
        ASSERT_TRUE(Close) << "the message box has no close control";
        auto action = std::move(Close);
        Close = nullptr;
        action();
    }
    Action Button, Close;

private:
    Events& _events;
};

// c1 leads to c2 and c2 to c3, while c3 names itself as next. c3 also lacks French and a default
// sound, and each chapter has its own default background, which tells the tests whose defaults
// were applied.
inline constexpr const char* kStoriesList = R"({
  "harbour": {
    "is_active": true,
    "preloader": "preloaders/harbour",
    "preloader_icon": "preloaders/harbour_icon",
    "localization": "books/harbour/texts",
    "chapters": {
      "c1": {"index": 1, "config": "books/harbour/c1/config", "scenario": "books/harbour/c1/scenario",
             "book_config": "books/harbour/config", "default_bg_image": "deck", "default_sound": "waves",
             "available_localizations": ["en", "fr"], "next_chapter": "c2"},
      "c2": {"index": 2, "config": "books/harbour/c2/config", "scenario": "books/harbour/c2/scenario",
             "book_config": "books/harbour/config", "default_bg_image": "dusk", "default_sound": "bell",
             "available_localizations": ["en", "fr"], "next_chapter": "c3"},
      "c3": {"index": 3, "config": "books/harbour/c3/config", "scenario": "books/harbour/c3/scenario",
             "book_config": "books/harbour/config", "default_bg_image": "cabin",
             "available_localizations": ["en"], "next_chapter": "c3"}
    }
  }
})";

inline constexpr const char* kScenarioC1 = R"({
  "harbour_1_1": [
    {"task": "narrator_dialog", "text": "line_1"},
    {"task": "narrator_dialog", "text": "line_2"},
    {"task": "narrator_dialog", "text": "line_3"},
    {"task": "complete_chapter"}
  ]})";

// Each part serves a case. harbour_2_1 opens with line_4 and so differs on screen from the other
// two; harbour_2_2 has a line at index 4, harbour_2_3 a save there, which decides whether a resume
// at step 5 steps back.
inline constexpr const char* kScenarioC2 = R"({
  "harbour_2_1": [
    {"task": "narrator_dialog", "text": "line_4"},
    {"task": "complete_chapter"}
  ],
  "harbour_2_2": [
    {"task": "narrator_dialog", "text": "line_1"},
    {"task": "narrator_dialog", "text": "line_2"},
    {"task": "narrator_dialog", "text": "line_3"},
    {"task": "narrator_dialog", "text": "line_4"},
    {"task": "narrator_dialog", "text": "line_5"},
    {"task": "complete_chapter"}
  ],
  "harbour_2_3": [
    {"task": "narrator_dialog", "text": "line_1"},
    {"task": "narrator_dialog", "text": "line_2"},
    {"task": "narrator_dialog", "text": "line_3"},
    {"task": "narrator_dialog", "text": "line_4"},
    {"task": "save"},
    {"task": "narrator_dialog", "text": "line_5"},
    {"task": "complete_chapter"}
  ]})";

inline constexpr const char* kScenarioC3 = R"({
  "harbour_3_1": [
    {"task": "narrator_dialog", "text": "line_3"},
    {"task": "complete_chapter"}
  ]})";

inline constexpr const char* kTextsFr = R"({
  "narrator_name": "Narrateur",
  "hero_default_name": "Robin",
  "line_1": "Le ferry part à l'aube.",
  "line_2": "Les mouettes tournent autour du mât.",
  "line_3": "Les lumières du port s'éteignent une à une."
})";

// The third field is the narrator's name as shown and follows the language (Narrateur in French);
// the first stays the same. The texts must match texts_en.json.
inline const std::string kLine1 = "Narrator|none|Narrator|The ferry leaves at dawn.";
inline const std::string kLine2 = "Narrator|none|Narrator|Gulls circle the mast.";
inline const std::string kLine4 = "Narrator|none|Narrator|A bell rings somewhere below deck.";
inline const std::string kLine5 = "Narrator|none|Narrator|The wind turns cold.";

class BookStartTest : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        assets->Texts["localization/ui_localization_en"] = R"({
            "tutorial_key": "Guide", "network_error": "Network error", "bundles_error": "Download failed",
            "bundles_error_desc": "The chapter could not be downloaded", "retry": "Retry",
            "network_error_text": "No connection"})";
        LibraryUILocalization::Instance().Initialize();
        assets->Texts["stories_list"] = kStoriesList;
        assets->Texts["books/harbour/config"] = ReadDataFile("book_config.json");
        std::string config = ReadDataFile("chapter_config.json");
        // The 11 characters are chapter_1 with its two quotes. The first match alone is replaced,
        // and if the data file lost it, find would give npos and replace would throw. The same
        // text then serves all three chapters.
        config.replace(config.find("\"chapter_1\""), 11, "\"c1\"");
        for (const char* chapter : {"c1", "c2", "c3"})
            assets->Texts[std::string("books/harbour/") + chapter + "/config"] = config;
        assets->Texts["books/harbour/c1/scenario"] = kScenarioC1;
        assets->Texts["books/harbour/c2/scenario"] = kScenarioC2;
        assets->Texts["books/harbour/c3/scenario"] = kScenarioC3;
        assets->Texts["books/harbour/texts/localization_en"] = ReadDataFile("texts_en.json");
        assets->Texts["books/harbour/texts/localization_fr"] = kTextsFr;
        LibraryManager::Instance().Initialize("stories_list");

        // Captures this, so TearDown has to remove it before the fixture dies.
        Core::CrashReporter::SetObserver([this](std::string_view, std::string_view text) {
            events.push_back("crash " + std::string(text));
        });
        Runner().SetBookStartServices({&start, &bundles, &bar, &window, &messages});
        screen.SetTimeSource(&scheduler);
    }
    void TearDown() override {
        Core::CrashReporter::SetObserver({});
        BookTest::TearDown();
    }

    // A save of the book in the player record (the fake's and the player manager's, which the
    // library reads).
    void GiveSave(const std::string& chapterId, const std::string& partId, int stepId) {
        auto save = std::make_shared<Core::StorySaveDataEntity>();
        Core::StorySaveDataParser::Parse(*save, Core::ParseJson(ReadDataFile("chapter_config.json"))["default"]);
        save->LastChapterId = chapterId;
        save->LastPartId = partId;
        save->LastStepId = stepId;
        // Differs from the defaults of c1 (deck) and c2 (dusk), so a test can see whether the
        // save's background survived.
        save->LastBgImageId = "cabin";
        save->LastSoundId = "";
        player.Books[kBook] = save;
        PlayerManager& manager = PlayerManager::Instance();
        if (manager.Player() == nullptr) manager.Instantiate();
        manager.LocalSaveBookProgress(kBook, *save);
    }

    // The book window's 1 s passes.
    void Open() { Wait(1.0); }
    // Events without the reading screen's time stamps.
    Events Plain() const {
        Events out;
        for (const std::string& e : events) {
            const auto space = e.find(' ');
            // A stamp is a first word that begins with a digit: "2 screen.Init" becomes
            // "screen.Init", while "bar.Show" has no space and stays whole. The cast matters
            // because isdigit is undefined for negative char values, which UTF-8 bytes can be.
            const bool stamped = space != std::string::npos && space > 0 && std::isdigit(static_cast<unsigned char>(e[0]));
            out.push_back(stamped ? e.substr(space + 1) : e);
        }
        return out;
    }
    long At(std::string_view event) const { return IndexOf(Plain(), event); }
    bool Has(std::string_view event) const { return Contains(Plain(), event); }
    bool LoggedAt(Core::LogLevel level, std::string_view text) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const BookLogLine& l) { return l.level == level && l.text == text; });
    }

    // The fakes keep references to events and player, which belong to the base fixture and so
    // exist before them and outlive them.
    FakeStartPlayer start{events, player};
    FakeBundles bundles{events};
    RecordingProgressBar bar{events};
    RecordingBookWindow window{events};
    RecordingMessages messages{events};
};

}  // namespace Quillon::Game::Testing
