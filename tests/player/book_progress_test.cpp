// The player's way through books: unlocking chapters, starting a book, the single progress save
// in flight, moving on after a chapter, completing, restarting a chapter or a book, where a
// player stands (GetBookState), the local snapshot and book suggestions.

#include <gtest/gtest.h>

#include <set>

#include "core/list_helper.h"
#include "core/story_save_data_parser.h"
#include "player_test_support.h"

namespace Quillon::Game {
namespace {

using Core::JsonNode;
using Testing::Json;
using Testing::PlayerScriptedTest;
using Testing::PlayerServerTest;
using Testing::PlayerTestBase;

// These tests run against a test server that keeps its own player record, so a result can be
// compared on both sides: Players() holds the client's copy, ServerRecord() what the server
// stored. Calls answer through callbacks while the test pumps, so the helpers wait for the answer
// before they return.
class BookProgressTest : public PlayerServerTest {
protected:
    // Runs one unlock to its end: it pumps until the callback has set the status, then drains the
    // work still queued, so counters, logs and balances are settled when a test looks at them.
    // None stands in for an answer that did not arrive.
    UnlockStatus Unlock(const std::string& book, const std::string& chapter) {
        std::optional<UnlockStatus> status;
        Players().UnlockChapter(book, chapter, [&](UnlockStatus s) { status = s; });
        EXPECT_TRUE(Pump([&] { return status.has_value(); }));
        Drain();
        return status.value_or(UnlockStatus::None);
    }
    // Opens a book the way the book runner does the first time, and saves it on the server.
    void OpenBook(const std::string& book, const std::string& chapter, std::vector<std::string> options = {}) {
        // This makes the entry on the client alone; the save below is what puts it in the server's
        // histories.
        Players().MakeDefaultDataForBook(book, NewSave(chapter, std::move(options)));
        // Outcome names the callback that was called. A failed assertion leaves just this helper,
        // not the test that called it.
        ASSERT_EQ(Outcome([&](auto ok, auto fail) { Players().SaveBookProgress(book, Players().GetBookData(book), ok, fail); }),
                  "success");
    }
    // The book's entry as the server holds it, for checks that a change really left the client.
    JsonNode ServerSave(const std::string& book) { return ServerRecord()["histories"][book]; }
};

// ---------------------------------------------------------------- unlocking and starting

TEST_F(BookProgressTest, UnlockingAChapterForKeysMovesTheSaveThereAndReloadsTheKeys) {
    SignIn();  // 2 keys
    // A save for the book has to exist before the second chapter is bought, or there would be
    // nothing to move. The three resets that follow keep the effects of this preparation out of
    // the checks.
    Unlock("lighthouse", "lighthouse_ch1");
    OpenBook("lighthouse", "lighthouse_ch1");
    counts = {};
    analytics->events.clear();
    catalog->wardrobeUnlocks.clear();

    EXPECT_EQ(Unlock("lighthouse", "lighthouse_ch2"), UnlockStatus::Success);
    EXPECT_TRUE(Players().ChapterIsAvailable("lighthouse_ch2"));
    EXPECT_EQ(analytics->events[0], "LevelUp(2, 2, 20)") << "the chapters now available, the balances before";
    EXPECT_EQ(analytics->events[1], "InAppPurchases(lighthouse_ch2, chapter, 1)");
    EXPECT_EQ(catalog->wardrobeUnlocks, std::vector<std::string>{"lighthouse"});
    // The save now points to the start of the bought chapter, with step and part reset.
    const auto save = Players().GetBookData("lighthouse");
    EXPECT_EQ(save->LastChapterId, "lighthouse_ch2");
    EXPECT_EQ(save->LastStepId, 0);
    EXPECT_EQ(save->LastPartId, "__default");
    EXPECT_EQ(ServerSave("lighthouse")["last_chapter_id"].AsString(), "lighthouse_ch2") << "saved on the server";
    // The chapter list, the save and the balance all change, yet the books are announced as
    // changed a single time.
    EXPECT_EQ(counts.booksChanged, 1);
    EXPECT_EQ(Player().Keys, 1) << "the silent currency check read the lowered balance back";
    EXPECT_TRUE(Logged("Silent check currency after by chapter OK"));
    EXPECT_FALSE(loader->IsEnabled());
}

// One balance runs through the test, so the order counts: 2 keys pay for the second chapter, which
// costs 1, and the 1 left is too little for the third, which costs 2. Refusals are answers as
// well: the callback comes for them too, and the loader is off at the end.
TEST_F(BookProgressTest, UnlockAnswersForEveryServerResult) {
    SignIn();
    EXPECT_EQ(Unlock("lighthouse", "lighthouse_ch1"), UnlockStatus::SuccessFree) << "a free chapter";
    EXPECT_EQ(counts.booksChanged, 1);
    // Owned already, and already in the list: it goes in a second time.
    EXPECT_EQ(Unlock("lighthouse", "lighthouse_ch1"), UnlockStatus::SuccessFree);
    EXPECT_EQ(std::count(Player().AvailableChapters.begin(), Player().AvailableChapters.end(), "lighthouse_ch1"), 2);
    EXPECT_EQ(Unlock("lighthouse", "lighthouse_ch2"), UnlockStatus::Success) << "one key of two";
    EXPECT_EQ(Unlock("lighthouse", "lighthouse_ch3"), UnlockStatus::NotEnoughCurrency) << "two keys needed, one left";
    EXPECT_EQ(Unlock("lighthouse", "no_such_chapter"), UnlockStatus::Failure) << "the server refuses an unknown chapter";
    EXPECT_FALSE(loader->IsEnabled());
}

// OpenBook is not called, so the client has no entry for the book. The purchase stands all the
// same: the key is spent, 2 - 1 = 1, and the save is skipped with a log line in place of a
// failure.
TEST_F(BookProgressTest, UnlockingForABookWithoutSaveDataSucceedsWithoutASave) {
    SignIn();
    EXPECT_EQ(Unlock("lighthouse", "lighthouse_ch2"), UnlockStatus::Success);
    EXPECT_TRUE(ServerRecord()["histories"].Count() == 0) << "nothing was saved";
    EXPECT_TRUE(LoggedContaining("UnlockChapter lighthouse: the book has no save data, nothing to save"));
    EXPECT_EQ(Player().Keys, 1);
}

TEST_F(BookProgressTest, StartingABook) {
    SignIn();
    // The entry is on the client only, and the chapter is not unlocked. The first start therefore
    // has no progress save behind it, while the second start below does, and only the first
    // reports ChapterStartEvent.
    Players().MakeDefaultDataForBook("lighthouse", NewSave("lighthouse_ch1"));
    analytics->events.clear();
    // Not unlocked yet: the free chapter is unlocked first, then the book starts.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().StartBook("lighthouse", "lighthouse_ch1", ok, fail); }),
              "success");
    EXPECT_TRUE(Logged("StartBook lighthouse chapter lighthouse_ch1"));
    EXPECT_EQ(Player().LastBookId, "lighthouse");
    EXPECT_TRUE(analytics->Has("ChapterStartEvent(lighthouse, lighthouse_ch1)")) << "a new book";
    // The numbers are the completed chapters (0), the percentage (0) and the two balances, 2 and
    // 20; the free unlock has taken no key.
    EXPECT_TRUE(analytics->Has("SaveExtendedEvent(lighthouse, lighthouse_ch1, 0, 0, 2, 20)"));
    EXPECT_FALSE(loader->IsEnabled());

    Outcome([](auto ok, auto fail) {
        Players().SaveBookProgress("lighthouse", Players().GetBookData("lighthouse"), ok, fail);
    });
    // The event from the first start is still recorded and has to go before its absence can be
    // checked.
    analytics->events.clear();
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().StartBook("lighthouse", "lighthouse_ch1", ok, fail); }),
              "success");
    EXPECT_FALSE(analytics->Has("ChapterStartEvent(lighthouse, lighthouse_ch1)")) << "started (and saved) before";

    // The third chapter costs two keys; after the second is bought one is left.
    EXPECT_EQ(Unlock("lighthouse", "lighthouse_ch2"), UnlockStatus::Success);
    // StartBook tries to buy the chapter it is given, so a start can fail for want of a key, and
    // the chapter then stays locked.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().StartBook("lighthouse", "lighthouse_ch3", ok, fail); }),
              "failure");
    EXPECT_FALSE(Players().ChapterIsAvailable("lighthouse_ch3"));
    EXPECT_FALSE(loader->IsEnabled());
}

// ---------------------------------------------------------------- saving

TEST_F(BookProgressTest, OnlyOneProgressSaveIsInFlight) {
    SignIn();
    Unlock("lighthouse", "lighthouse_ch1");
    // Both saves are for the same chapter and differ in the step: NewSave gives 3 and the second
    // is set to 9, so the step on the server tells which one arrived.
    auto first = std::make_shared<Core::StorySaveDataEntity>(NewSave("lighthouse_ch1"));
    auto second = std::make_shared<Core::StorySaveDataEntity>(NewSave("lighthouse_ch1"));
    second->LastStepId = 9;
    int firstAnswers = 0;
    int secondAnswers = 0;
    // Success and failure raise the same counter, so it counts answers of either kind. Nothing is
    // pumped before the second call, which keeps the first save in flight when it comes.
    Players().SaveBookProgress("lighthouse", first, [&] { ++firstAnswers; }, [&] { ++firstAnswers; });
    EXPECT_TRUE(Players().IsProgressSavingActive());
    Players().SaveBookProgress("lighthouse", second, [&] { ++secondAnswers; }, [&] { ++secondAnswers; });
    Drain();
    EXPECT_EQ(firstAnswers, 1);
    // The caller of a dropped save hears nothing at all, so code that waits for an answer has to
    // ask IsProgressSavingActive first.
    EXPECT_EQ(secondAnswers, 0) << "dropped without a callback";
    EXPECT_FALSE(Players().IsProgressSavingActive());
    EXPECT_EQ(ServerSave("lighthouse")["last_step_id"].AsInt(), 3);

    EXPECT_EQ(Outcome([&](auto ok, auto fail) { Players().SaveBookProgress("lighthouse", second, ok, fail); }), "success")
        << "after the answer, saving works again";
    EXPECT_EQ(ServerSave("lighthouse")["last_step_id"].AsInt(), 9);
}

TEST_F(BookProgressTest, ASavedBookEntryIsACloneSharingTheChoices) {
    SignIn();
    Unlock("lighthouse", "lighthouse_ch1");
    // This object plays the part of the book runner's working copy. It is handed over by pointer,
    // and the checks below ask what stays shared between it and the stored entry.
    auto working = std::make_shared<Core::StorySaveDataEntity>(NewSave("lighthouse_ch1", {"lighthouse_opt_ch1_lantern"}));
    ASSERT_EQ(Outcome([&](auto ok, auto fail) { Players().SaveBookProgress("lighthouse", working, ok, fail); }), "success");
    // The log shows the save as indented JSON with the book's id added, so the expected text is
    // built by the same parser instead of being written out.
    EXPECT_TRUE(Logged("SaveBookProgress: " + [&] {
        JsonNode json = Core::StorySaveDataParser::MakeJson(*working);
        json.Set("id", "lighthouse");
        return json.ToString(2);
    }()));
    const auto entry = Players().GetBookData("lighthouse");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry.get(), working.get()) << "a clone";
    // Pointers are compared here, so two separate lists with equal contents would not pass.
    EXPECT_EQ(entry->UsedOptions, working->UsedOptions) << "sharing the used-options list";
    EXPECT_EQ(Player().LastBookId, "lighthouse") << "a new entry makes it the last book";
    // MakeChose adds to the stored entry's list. As the list is shared, the working copy has two
    // options now, and saving it later will include the new choice.
    Players().MakeChose("lighthouse", "lighthouse_opt_ch1_dock");
    EXPECT_EQ(working->UsedOptions->back(), "lighthouse_opt_ch1_dock") << "the runner's copy sees the choice at once";
    ClearLogs();
    Players().MakeChose("lighthouse", "lighthouse_opt_ch1_dock");
    // A choice is kept once: the repeat is logged and the list stays at lantern and dock.
    EXPECT_EQ(working->UsedOptions->size(), 2U);
    EXPECT_TRUE(Logged("[ERROR] MakeChose lighthouse lighthouse_opt_ch1_dock already used"));
    working->LastStepId = 11;
    EXPECT_EQ(entry->LastStepId, 3) << "scalars are copied";
}

// The server refuses the unknown book. No entry is left behind, and the in-flight flag is cleared
// on failure too; otherwise no later save could start.
TEST_F(BookProgressTest, AFailedSaveLeavesTheRecordAlone) {
    SignIn();
    auto data = std::make_shared<Core::StorySaveDataEntity>(NewSave("lighthouse_ch1"));
    EXPECT_EQ(Outcome([&](auto ok, auto fail) { Players().SaveBookProgress("no_such_book", data, ok, fail); }), "failure");
    EXPECT_EQ(Players().GetBookData("no_such_book"), nullptr);
    EXPECT_FALSE(Players().IsProgressSavingActive());
}

// ---------------------------------------------------------------- moving on after a chapter

TEST_F(BookProgressTest, MovingOnToAChapterAlreadyUnlocked) {
    SignIn();
    Unlock("lighthouse", "lighthouse_ch1");
    OpenBook("lighthouse", "lighthouse_ch1");
    Unlock("lighthouse", "lighthouse_ch2");  // moves the save to ch2 as well
    // Put back by hand, so that the second chapter is both already unlocked and still ahead of the
    // save.
    Players().GetBookData("lighthouse")->LastChapterId = "lighthouse_ch1";
    analytics->events.clear();
    counts = {};
    // SaveChapterIsComplete moves the save to the chapter after LastChapterId, sets its step to 0
    // and stores it on the server.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().SaveChapterIsComplete("lighthouse", ok, fail); }), "success");
    const auto save = Players().GetBookData("lighthouse");
    EXPECT_EQ(save->LastChapterId, "lighthouse_ch2");
    EXPECT_EQ(save->LastStepId, 0);
    EXPECT_EQ(ServerSave("lighthouse")["last_chapter_id"].AsString(), "lighthouse_ch2");
    EXPECT_TRUE(analytics->Has("ChapterStartEvent(lighthouse, lighthouse_ch2)"));
    EXPECT_EQ(counts.booksChanged, 1);
    EXPECT_FALSE(loader->IsEnabled());
}

// The next chapter costs a key, so moving on stops short of buying it. The answer is still
// success: callers cannot take success to mean that the save has moved.
TEST_F(BookProgressTest, AChapterThatMustBeBoughtIsOnlySavedAsCompleted) {
    SignIn();
    Unlock("lighthouse", "lighthouse_ch1");
    OpenBook("lighthouse", "lighthouse_ch1");
    analytics->events.clear();
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().SaveChapterIsComplete("lighthouse", ok, fail); }), "success");
    EXPECT_EQ(Players().GetBookData("lighthouse")->LastChapterId, "lighthouse_ch1") << "the save stays";
    EXPECT_FALSE(Players().ChapterIsAvailable("lighthouse_ch2")) << "nothing was bought";
    EXPECT_TRUE(analytics->Has("ChapterStartEvent(lighthouse, lighthouse_ch2)")) << "reported for the next one all the same";
}

// The orchard's second chapter is free, so the one call unlocks it, moves the save there and
// stores it, where the paid chapter above stays locked.
TEST_F(BookProgressTest, AFreeNextChapterIsUnlockedOnTheWay) {
    SignIn();
    Unlock("orchard", "orchard_ch1");
    OpenBook("orchard", "orchard_ch1");
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().SaveChapterIsComplete("orchard", ok, fail); }), "success");
    EXPECT_TRUE(Players().ChapterIsAvailable("orchard_ch2"));
    EXPECT_EQ(Players().GetBookData("orchard")->LastChapterId, "orchard_ch2");
    EXPECT_EQ(ServerSave("orchard")["last_chapter_id"].AsString(), "orchard_ch2");
}

// The first chapter is unlocked but the book was never opened, so there is no position to move on
// from. The histories on the server stay empty.
TEST_F(BookProgressTest, MovingOnWithoutSaveDataFailsWithoutARequest) {
    SignIn();
    Unlock("orchard", "orchard_ch1");
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().SaveChapterIsComplete("orchard", ok, fail); }), "failure");
    EXPECT_TRUE(ServerRecord()["histories"].Count() == 0);
    EXPECT_FALSE(loader->IsEnabled()) << "no loader left up";
}

// ---------------------------------------------------------------- completing

TEST_F(BookProgressTest, CompletingChaptersAndTheBook) {
    SignIn();
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().CompleteChapter("lighthouse", ok, fail); }), "failure")
        << "no save data";
    Unlock("lighthouse", "lighthouse_ch1");
    OpenBook("lighthouse", "lighthouse_ch1");
    analytics->events.clear();
    counts = {};
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().CompleteChapter("lighthouse", ok, fail); }), "success");
    // The entry is changed in place: this pointer is kept over the next call and shows its results
    // as well.
    const auto save = Players().GetBookData("lighthouse");
    EXPECT_TRUE(save->CompletedChapters->Contains("lighthouse_ch1"));
    EXPECT_FALSE(save->BookComplete);
    EXPECT_TRUE(analytics->Has("ChapterEndEvent(lighthouse, lighthouse_ch1)"));
    EXPECT_TRUE(analytics->Has("SaveExtendedEvent(lighthouse, lighthouse_ch1, 1, 33, 2, 20)")) << "1 of 3 is 33 %";
    EXPECT_TRUE(Logged("<b>BOOK STATE: book: lighthouse percent: 33 completed_chapters: 1 of 3</b>"));
    EXPECT_EQ(counts.booksChanged, 1);

    // Moves straight to the third chapter. The book ends up complete with only the first and third
    // chapters done, so the flag follows the server's answer and not a count of chapters.
    save->LastChapterId = "lighthouse_ch3";
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().CompleteChapter("lighthouse", ok, fail); }), "success");
    EXPECT_TRUE(save->BookComplete) << "the server says it was the last chapter";
    EXPECT_TRUE(save->CompletedChapters->Contains("lighthouse_ch3"));
}

// ---------------------------------------------------------------- restarting

TEST_F(BookProgressTest, RestartingABook) {
    SignIn();
    // Without an entry there is nothing to reset, and the answer is failure.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().ResetBook("lighthouse", ok, fail); }), "failure");
    Unlock("lighthouse", "lighthouse_ch1");
    OpenBook("lighthouse", "lighthouse_ch1");
    // Marks a place other than the default part, so the analytics check proves that the reported
    // position is the one the entry held before it was removed.
    Players().GetBookData("lighthouse")->LastPartId = "part_1_2";
    // Unlocking the chapter has asked for the wardrobe already; with the list cleared, the check
    // shows that the reset asks again.
    catalog->wardrobeUnlocks.clear();
    counts = {};
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().ResetBook("lighthouse", ok, fail); }), "success");
    EXPECT_EQ(Players().GetBookData("lighthouse"), nullptr);
    EXPECT_TRUE(analytics->Has("RestartBook(lighthouse, lighthouse_ch1, part_1_2)")) << "where the book was";
    EXPECT_EQ(catalog->wardrobeUnlocks, std::vector<std::string>{"lighthouse"});
    EXPECT_EQ(counts.booksChanged, 1);
    EXPECT_FALSE(ServerRecord()["histories"].HasKey("lighthouse"));
}

TEST_F(BookProgressTest, RestartingAChapterForAKeyForgetsExactlyItsChoices) {
    SignIn();
    Unlock("lighthouse", "lighthouse_ch1");
    // The ids carry their chapter between underscores. Restarting the second chapter removes the
    // two with "_ch2_"; "_ch12_" does not contain that marker, so its option stays along with the
    // first chapter's.
    OpenBook("lighthouse", "lighthouse_ch1",
             {"lighthouse_opt_ch1_lantern", "lighthouse_opt_ch2_boat", "lighthouse_opt_ch2_oar", "lighthouse_opt_ch12_x"});
    Unlock("lighthouse", "lighthouse_ch2");  // one key left; the save moves to ch2 and is saved
    // Completes the second chapter, where the unlock has put the save, so the restart has a
    // completion to take back.
    Outcome([](auto ok, auto fail) { Players().CompleteChapter("lighthouse", ok, fail); });
    const auto save = Players().GetBookData("lighthouse");
    ASSERT_TRUE(save->CompletedChapters->Contains("lighthouse_ch2"));
    Outcome([&](auto ok, auto fail) { Players().SaveBookProgress("lighthouse", save, ok, fail); });
    analytics->events.clear();
    counts = {};
    ClearLogs();

    // A restart costs one key: of the 2 at sign-in one went on the unlock, and this takes the
    // last. The fourth argument is the callback for a cleared book, which is not due for a later
    // chapter.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().ResetLastChapter("lighthouse", ok, fail, [] {}); }), "success");
    // Fetched again, because saving stores a clone and the earlier pointer may no longer be the
    // current entry.
    const auto now = Players().GetBookData("lighthouse");
    EXPECT_EQ(*now->UsedOptions, (std::vector<std::string>{"lighthouse_opt_ch1_lantern", "lighthouse_opt_ch12_x"}));
    EXPECT_TRUE(Logged("[ERROR] RemoveOptionsForChapter _ch2_ 2"));
    EXPECT_FALSE(now->CompletedChapters->Contains("lighthouse_ch2"));
    EXPECT_EQ(now->LastStepId, 0);
    EXPECT_EQ(now->LastPartId, "__default");
    EXPECT_FALSE(now->BookComplete);
    EXPECT_FALSE(Player().NextKeysUpdate.IsMin()) << "a key is on its way";
    // The balance is announced before it is applied: after the event, Player().Keys still reads 1
    // until the counter takes the new value over.
    EXPECT_EQ(counts.keys, std::vector<bool>{false}) << "the new balance (0) is announced";
    EXPECT_EQ(Player().Keys, 1) << "but the counter applies it";
    EXPECT_TRUE(analytics->Has("RestartChapter(lighthouse, lighthouse_ch2, __default)"));
    EXPECT_TRUE(analytics->Has("InAppPurchases(lighthouse_ch2, restart_chapter, 1)"));
    EXPECT_EQ(counts.booksChanged, 1);

    // Player().Keys still reads 1 here, yet the restart fails, so the refusal does not rest on
    // that figure.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().ResetLastChapter("lighthouse", ok, fail, [] {}); }), "failure")
        << "no key left for another restart";
}

// Restarting the first chapter leaves nothing of the book, so the entry goes as a whole and the
// answer comes through the third callback, neither success nor failure.
TEST_F(BookProgressTest, RestartingTheFirstChapterClearsTheBook) {
    SignIn();
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().ResetLastChapter("lighthouse", ok, fail, [] {}); }), "failure");
    Unlock("lighthouse", "lighthouse_ch1");
    OpenBook("lighthouse", "lighthouse_ch1");
    // Outcome passes on two callbacks, so the three are told apart by hand; the pump waits for
    // whichever comes.
    std::string outcome;
    Players().ResetLastChapter("lighthouse", [&] { outcome = "success"; }, [&] { outcome = "failure"; },
                               [&] { outcome = "book cleared"; });
    ASSERT_TRUE(Pump([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "book cleared");
    EXPECT_EQ(Players().GetBookData("lighthouse"), nullptr);
    EXPECT_TRUE(analytics->Has("RestartChapter(lighthouse, lighthouse_ch1, __default)"));
}

// ---------------------------------------------------------------- progress steps behind a save in flight

TEST_F(PlayerScriptedTest, ProgressStepsDoNotWaitBehindASaveInFlight) {
    // The server only plays back scripted replies here, so the state is set by hand: an entry for
    // the book and a second chapter that is already available, which means that moving on would
    // have to save.
    Players().MakeDefaultDataForBook("lighthouse", NewSave("lighthouse_ch1"));
    Player().AvailableChapters = {"lighthouse_ch1", "lighthouse_ch2"};
    // The reply is prepared and then held back, which keeps the save in flight until Release
    // further down.
    server.ScriptResult("/api/user/save-book-progress", 1);
    server.Hold("/api/user/save-book-progress");
    int saved = 0;
    Players().SaveBookProgress("lighthouse", Players().GetBookData("lighthouse"), [&] { ++saved; }, [&] { ++saved; });

    // Moving on needs its own save: it answers failure at once rather than hang behind the loader.
    std::string outcome;
    Players().SaveChapterIsComplete("lighthouse", [&] { outcome = "success"; }, [&] { outcome = "failure"; });
    // Nothing is pumped in between, so the failure callback has to run inside the call itself.
    EXPECT_EQ(outcome, "failure");
    EXPECT_FALSE(loader->IsEnabled());
    EXPECT_TRUE(LoggedContaining("GoToNextChapter lighthouse: another progress save is in flight, not saved"));

    // An unlock the server granted is still a success.
    server.ScriptOk("/api/buy/chapter", Json(R"({"result": 1, "keys": 0})"));
    std::optional<UnlockStatus> status;
    Players().UnlockChapter("lighthouse", "lighthouse_ch3", [&](UnlockStatus s) { status = s; });
    ASSERT_TRUE(Pump([&] { return status.has_value(); }));
    EXPECT_EQ(*status, UnlockStatus::Success);

    server.Release("/api/user/save-book-progress");
    Drain();
    EXPECT_EQ(saved, 1);
    // Counts the save requests sent: a total of 1 shows that neither step sent a save of its own
    // or left one waiting for the release.
    std::size_t saves = 0;
    for (const auto& request : server.Requests()) saves += request.path == "/api/user/save-book-progress" ? 1 : 0;
    EXPECT_EQ(saves, 1U);
}

TEST_F(PlayerScriptedTest, TheChapterPurchaseFollowsTheKeysSetting) {
    // Both endpoints have a reply ready, so a call to the wrong one shows up in the path check and
    // not as a network failure. The status is only waited for; its value is not checked.
    server.ScriptOk("/api/buy/chapter", Json(R"({"result": 2})"));
    server.ScriptOk("/api/buy/chapter-for-keys", Json(R"({"result": 2})"));
    for (const bool keys : {false, true}) {
        // The configuration is read out, changed in one field and set again, so the other settings
        // stay as they were.
        GameConfiguration configuration = manager->GetGameConfiguration();
        configuration.EnabledKeys = keys;
        manager->SetGameConfiguration(configuration);
        std::optional<UnlockStatus> status;
        Players().UnlockChapter("orchard", "orchard_ch2", [&](UnlockStatus s) { status = s; });
        ASSERT_TRUE(Pump([&] { return status.has_value(); }));
        EXPECT_EQ(server.Requests().back().path, keys ? "/api/buy/chapter-for-keys" : "/api/buy/chapter");
    }
}

// Unlocking the wardrobe is a side step of the purchase: its error goes to the log, and the status
// is still the one the reply stands for, here 3 for a free chapter.
TEST_F(PlayerScriptedTest, AWardrobeThatCannotUnlockDoesNotStopTheUnlock) {
    catalog->wardrobeFails = true;
    server.ScriptOk("/api/buy/chapter", Json(R"({"result": 3})"));
    std::optional<UnlockStatus> status;
    Players().UnlockChapter("orchard", "orchard_ch2", [&](UnlockStatus s) { status = s; });
    ASSERT_TRUE(Pump([&] { return status.has_value(); }));
    EXPECT_EQ(*status, UnlockStatus::SuccessFree);
    EXPECT_TRUE(LoggedContaining("UnlockWardrobeInBook error"));
}

// A server error reaches the caller as a plain Failure, the same status as a refused chapter. What
// sets it apart is the message shown to the player.
TEST_F(PlayerScriptedTest, ANetworkFailureFailsTheUnlock) {
    server.Script("/api/buy/chapter", {500, "{}"});
    std::optional<UnlockStatus> status;
    Players().UnlockChapter("orchard", "orchard_ch2", [&](UnlockStatus s) { status = s; });
    ASSERT_TRUE(Pump([&] { return status.has_value(); }));
    EXPECT_EQ(*status, UnlockStatus::Failure);
    EXPECT_FALSE(loader->IsEnabled());
    EXPECT_TRUE(MessageOpen());
    EXPECT_EQ(MessageText("title"), "No connection");
}

// ---------------------------------------------------------------- where the player stands

class BookStateTest : public PlayerTestBase {};

TEST_F(BookStateTest, GetBookState) {
    // In lighthouse the second chapter is the current one and is not completed, while "gone_ch" is
    // completed but not in the catalogue. Orchard is flagged complete although its second chapter
    // is not on the list.
    Players().Initialize(Json(R"({"histories": {
        "lighthouse": {"last_chapter_id": "lighthouse_ch2", "completed_chapters": ["lighthouse_ch1", "lighthouse_ch3", "gone_ch"]},
        "orchard": {"completed_chapters": ["orchard_ch1"], "book_complete": true}}})"));
    catalog->books["lighthouse"].Chapters.Find("lighthouse_ch2")->Localizations = {"ru"};
    Core::GameConfig config;
    Core::LocalizationConfig english;
    english.AvailableBooks.Set("lighthouse", Core::BookLocalizationConfig{false, false});
    config.AvailableLanguages.Set("en", english);
    manager->SetConfig(config);
    struct Case {
        const char* book;
        const char* chapter;
        BookState state;
        const char* why;
    };
    // The second and third rows show which checks come first: neither chapter is completed, yet
    // the language and the book's own flag decide, and ChapterNotComplete is not reached.
    const Case cases[] = {
        {"meadow", "meadow_ch1", BookState::BookNotStarted, "no save data"},
        {"lighthouse", "lighthouse_ch2", BookState::BookComplete_IsLastChapter, "not in the current language"},
        {"orchard", "orchard_ch2", BookState::BookComplete_IsLastChapter, "the book is complete"},
        {"lighthouse", "lighthouse_ch1", BookState::ChapterComplete, "completed, a chapter follows"},
        {"lighthouse", "lighthouse_ch3", BookState::BookComplete_IsLastChapter,
         "completed, the last chapter of an unfinished book"},
        {"lighthouse", "gone_ch", BookState::ChapterComplete, "completed, but the catalogue no longer lists it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Players().GetBookState(c.book, c.chapter), c.state);
    }
    // With all else unchanged, taking the chapter off the list turns the answer of the fourth row
    // into ChapterNotComplete.
    Players().GetBookData("lighthouse")->CompletedChapters->Remove("lighthouse_ch1");
    EXPECT_EQ(Players().GetBookState("lighthouse", "lighthouse_ch1"), BookState::ChapterNotComplete);

    // Only the book's first flag changes, and the completed third chapter goes from
    // BookComplete_IsLastChapter to ChapterComplete.
    english.AvailableBooks.Set("lighthouse", Core::BookLocalizationConfig{true, false});
    config.AvailableLanguages.Set("en", english);
    manager->SetConfig(config);
    EXPECT_EQ(Players().GetBookState("lighthouse", "lighthouse_ch3"), BookState::ChapterComplete)
        << "the last chapter of a finished book";
    EXPECT_TRUE(Players().IsFirstLaunchHistoryById("meadow"));
    EXPECT_FALSE(Players().IsFirstLaunchHistoryById("orchard"));
}

// ---------------------------------------------------------------- the local snapshot

TEST_F(BookStateTest, TheLocalSnapshot) {
    // There are two books because a snapshot is applied only when it holds as many books as the
    // player does.
    Players().Initialize(Json(R"({"histories": {"lighthouse": {"last_step_id": 4}, "orchard": {"last_step_id": 1}}})"));
    Players().WriteLocalSave();
    const JsonNode stored = Core::ParseJson(settings->GetString("LOCAL_SAVE"));
    EXPECT_EQ(stored["histories"]["lighthouse"]["last_step_id"].AsInt(), 4);
    EXPECT_EQ(settings->GetString("LOCAL_SAVE").find('\n'), std::string::npos) << "compact";

    // Changed after the snapshot was written, so reading 4 again shows that the load really put it
    // back.
    Players().GetBookData("lighthouse")->LastStepId = 9;
    Players().TryLoadLocalSave();
    EXPECT_EQ(Players().GetBookData("lighthouse")->LastStepId, 4) << "the snapshot replaces the books";

    struct Case {
        const char* name;
        const char* stored;
        bool logsError;
    };
    // Three of the rows are ignored silently: no text, one book against two held, and no books at
    // all. Only text that cannot be parsed logs an error. If the second row were applied by
    // mistake, the step would read 1.
    const Case cases[] = {
        {"nothing stored", "", false},
        {"another number of books", R"({"histories": {"lighthouse": {"last_step_id": 1}}})", false},
        {"no books", R"({"histories": {}})", false},
        {"not JSON", "{histories", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Players().GetBookData("lighthouse")->LastStepId = 9;
        settings->SetString("LOCAL_SAVE", c.stored);
        // Keeps an error logged for one row from counting for the next.
        ClearLogs();
        Players().TryLoadLocalSave();
        EXPECT_EQ(Players().GetBookData("lighthouse")->LastStepId, 9) << "the books stay";
        EXPECT_EQ(LoggedContaining("Error try load local save"), c.logsError);
    }
}

// ---------------------------------------------------------------- suggestions

class SuggestionsTest : public PlayerTestBase {
protected:
    void SetUp() override {
        // The base prepares the catalogue and the manager used below, so it has to run first.
        PlayerTestBase::SetUp();
        catalog->available = {"a", "b", "c", "d", "e"};
        Core::GameConfig config;
        config.MustPlayBook = {"x", "b", "c"};
        config.PromotedBooks = {"d", "e"};
        manager->SetConfig(config);
        // Four books are started, in the order b, e, a, d, which is also the order of the
        // candidates later; e is complete and c has no entry.
        Players().Initialize(Json(R"({"histories": {"b": {}, "e": {"book_complete": true}, "a": {}, "d": {}}})"));
        // A fixed seed makes the random picks the same on every run.
        Core::ListHelper::Seed(7);
    }
};

TEST_F(SuggestionsTest, MustPlayAndPromotedBooks) {
    EXPECT_EQ(Players().GetMustPlayBook({}), "c") << "x is not available, b is started";
    // With c excluded as well, none of the three must-play names is left.
    EXPECT_EQ(Players().GetMustPlayBook({"c"}), std::nullopt);
    EXPECT_EQ(Players().GetPromotedBook(), std::nullopt) << "d and e are started";
    // Taking the entry away makes the book count as not started, so it can be promoted again.
    Player().Books.Erase("d");
    EXPECT_EQ(Players().GetPromotedBook(), "d");
}

TEST_F(SuggestionsTest, ARandomBookNotCompleted) {
    std::string succeeded;
    std::string failed;
    // Both names are cleared first, so an empty string after the call means that the callback was
    // not used or was given an empty name. The answer comes within the call, without pumping.
    auto ask = [&](const std::vector<std::string>& excluded) {
        succeeded.clear();
        failed.clear();
        Players().GetRandomNotCompletedBook([&](const std::string& b) { succeeded = b; },
                                            [&](const std::string& b) { failed = b; }, excluded);
    };
    ask({});
    EXPECT_EQ(failed, "c") << "a must-play book comes first, through the failure callback";
    // The candidates are b, a, d (started, not complete, in the order of the books); the pick is
    // drawn from all but the last.
    std::set<std::string> picked;
    // Forty draws make it practically certain that both a and b turn up, while d, the last of the
    // three candidates, must not.
    for (int i = 0; i < 40; ++i) {
        ask({"c"});
        picked.insert(succeeded);
    }
    EXPECT_EQ(picked, (std::set<std::string>{"a", "b"}));
    // Takes d and the must-play list away, which leaves b and a as candidates, because e is
    // complete.
    catalog->available = {"a", "b", "e"};
    manager->SetConfig(Core::GameConfig{});
    for (int i = 0; i < 10; ++i) {
        ask({});
        EXPECT_EQ(succeeded, "b") << "two candidates (b, a): always the first";
    }
    // With a single candidate the rule of leaving out the last cannot apply, or there would be
    // nothing to draw.
    ask({"b"});
    EXPECT_EQ(succeeded, "a") << "one candidate";
    // The fallback does not ask whether a book is complete, so e is offered once a and b are
    // excluded.
    ask({"a", "b"});
    EXPECT_EQ(succeeded, "");
    EXPECT_EQ(failed, "e") << "no candidate: an available book through the failure callback";
    catalog->available = {};
    ask({});
    EXPECT_EQ(failed, "") << "no book at all";
    EXPECT_EQ(succeeded, "");
}

TEST_F(SuggestionsTest, BooksInRandomOrder) {
    // A count of 0 sets no limit, and neither does -1 below. The result is compared as a set
    // because its order is random.
    const auto all = Players().GetBooksRandomOrder(0, {});
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), (std::set<std::string>{"a", "b", "c", "d"}))
        << "every available book but the completed one";
    EXPECT_EQ(Players().GetBooksRandomOrder(10, {}).size(), 4U) << "more asked than there are";
    // The exclusion does not use up the count: two books still come back, taken from b, c and d.
    const auto two = Players().GetBooksRandomOrder(2, {"a"});
    ASSERT_EQ(two.size(), 2U);
    EXPECT_EQ(std::count(two.begin(), two.end(), "a"), 0);
    // The order is the shuffle's: the same seed gives the same order.
    Core::ListHelper::Seed(99);
    const auto first = Players().GetBooksRandomOrder(-1, {});
    // Without seeding again, the second call would go on from where the first left the generator.
    Core::ListHelper::Seed(99);
    EXPECT_EQ(Players().GetBooksRandomOrder(-1, {}), first);
}

}  // namespace
}  // namespace Quillon::Game
