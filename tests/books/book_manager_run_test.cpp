// The book runner on small scenarios: a chain of hand-overs recorded and saved once,
// the opening parts' backgrounds, the server save on entering a part numbered 4 or more, parts
// without an end, missing parts, jumps, failing tasks, completion, resuming, and leaving the book.

#include "book_test_support.h"

#include "tasks/background_tasks.h"

namespace Quillon::Game::Testing {
namespace {

using Core::TaskType;

// Builds the full text of one task_info event, so a test compares every field at once. The index
// is the task's place in its part counted from 0, one less than the step in Position(): the line
// at "story_1_1:4" is reported with step_index=3. Book, chapter and language are fixed, so it fits
// events of harbour, chapter_1 in English.
std::string TaskInfo(const std::string& part, int index, const char* kind) {
    return "task_info{book_id=harbour,chapter_id=chapter_1,language=en,part_id=" + part +
           ",step_index=" + std::to_string(index) + ",task_type=" + kind + "}";
}

// Same scheme as TaskInfo with the error text at the end. That text is compared as a whole, so a
// changed wording in the runner breaks these tests. It fits errors raised inside a part; errors
// without a current part carry fewer fields and are spelled out in the tests that expect them.
std::string BookError(const std::string& part, int index, const char* kind, const char* error) {
    return "book_error{book_id=harbour,chapter_id=chapter_1,language=en,part_id=" + part +
           ",step_index=" + std::to_string(index) + ",task_type=" + kind + ",error=" + error + "}";
}

using RunnerTest = BookTest;

TEST_F(RunnerTest, AChainOfHandOversRecordsAndSavesTheLastTaskStartedOnce) {
    Start(R"({"story_1_1": [
        {"task": "play_sound", "sound": "waves"},
        {"task": "empty_task"},
        {"task": "save"},
        {"task": "narrator_dialog", "text": "line_1"},
        {"task": "narrator_dialog", "text": "line_2"},
        {"task": "complete_chapter"}
    ]})");

    // Three tasks that hand over at once, then a line: the story stops at the line.
    EXPECT_EQ(Position(), "story_1_1:4");
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{"Narrator|none|Narrator|The ferry leaves at dawn."}));
    EXPECT_TRUE(Contains(events, "screen.clip sounds/waves"));
    // The line is reported and saved locally once for the whole chain.
    const auto infos = AnalyticsEvents("task_info");
    // The whole list is compared, so a report for index 0, 1 or 2 would fail here as well as a
    // missing or doubled one for the line.
    EXPECT_EQ(infos, std::vector<std::string>(1, TaskInfo("story_1_1", 3, "narrator_dialog")));
    EXPECT_EQ(Count(events, "progress.LocalSave story_1_1:4"), 1);
    // The save task's own server save, sent while it ran (its step counted).
    EXPECT_EQ(player.ServerSaves, (std::vector<std::string>{"story_1_1:3"}));
    // This is the task started last, the line now on screen, not the save task that ran before it.
    EXPECT_EQ(Runner().PreviousTaskType(), TaskType::narrator_dialog);
    // t is the index of the task that ran, counted from 0, so it reads 3 while Position() already
    // reads 4.
    EXPECT_EQ(Runner().ToString(), "chapter_1 story_1_1 t=3");
    // Three instant tasks and the line make 4 calls; line_2 at index 4 has to wait for the tap.
    EXPECT_EQ(LoggedCount("RunTask call"), 4);

    // A tap runs one task: one report, one local save.
    Tap();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Gulls circle the mast.");
    EXPECT_EQ(Position(), "story_1_1:5");
    // The count covers the whole test: one report from the opening chain and one from the tap.
    EXPECT_EQ(AnalyticsEvents("task_info").size(), 2u);
    EXPECT_EQ(AnalyticsEvents("task_info").back(), TaskInfo("story_1_1", 4, "narrator_dialog"));
    EXPECT_EQ(Count(events, "progress.LocalSave story_1_1:5"), 1);
}

// One part name and whether its change_bg becomes a set_bg. The stream operator makes GoogleTest
// name the part in a failure message instead of dumping the bytes of the struct.
struct OpeningCase {
    const char* partId;
    bool playedAsSetBg;
    friend std::ostream& operator<<(std::ostream& out, const OpeningCase& c) { return out << c.partId; }
};

class OpeningPartTest : public BookTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningPartTest, ChangeBgOfAPartNumberedOneOrLessIsPlayedAsSetBg) {
    const OpeningCase& c = GetParam();
    Start(std::string(R"({")") + c.partId + R"(": [
        {"task": "change_bg", "image": "dusk", "anim_type": "disolve"},
        {"task": "narrator_dialog", "text": "line_1"}
    ]})");
    // Read after the start and from the runner's own part, so that a replacement made while the
    // task ran is visible here.
    const Core::TaskType kindNow = Runner().CurrentPart()->Tasks[0]->GetTaskType();
    if (c.playedAsSetBg) {
        // At once, without transition, and replaced for good in the part.
        EXPECT_TRUE(Contains(events, "screen.SetBackground dusk"));
        EXPECT_FALSE(Contains(events, "screen.ChangeBackground dusk disolve"));
        EXPECT_TRUE(Logged("Task 0 - Change to set_bg"));
        EXPECT_EQ(kindNow, TaskType::set_bg);
        // The kind alone could be changed on the old object; the cast proves that the task in the
        // list really is a SetBgTask.
        EXPECT_NE(dynamic_cast<const SetBgTask*>(Runner().CurrentPart()->Tasks[0].get()), nullptr);
        EXPECT_EQ(screen.Lines.size(), 1u);
        // The set_bg handed over, so the line is the last task started: a local save, no server save.
        EXPECT_TRUE(player.ServerSaves.empty());
        EXPECT_EQ(Save().LastBgImageId, "dusk");
    } else {
        EXPECT_TRUE(Contains(events, "screen.ChangeBackground dusk disolve"));
        EXPECT_TRUE(Contains(events, "screen.LockClickPanel"));
        EXPECT_FALSE(Logged("Task 0 - Change to set_bg"));
        EXPECT_EQ(kindNow, TaskType::change_bg);
        EXPECT_TRUE(screen.Lines.empty());
        // The change is the last task started: its image recorded, then a server save.
        EXPECT_EQ(player.ServerSaves, (std::vector<std::string>{std::string(c.partId) + ":1"}));
        EXPECT_EQ(player.Books.at(kBook)->LastBgImageId, "dusk");
        // The hand-over comes 2.1 s after the change. At 2.08 s the line must still be missing,
        // and 0.04 s more makes 2.12 s, just past it. A changed delay needs both numbers moved.
        Wait(2.08);
        EXPECT_TRUE(screen.Lines.empty());
        Wait(0.04);
        EXPECT_EQ(screen.Lines.size(), 1u);
    }
}

// The number that counts is the one after the last underscore: harbour_1_1 and harbour_1_2 differ
// in nothing else and get different results. A name without such a number, like intro or
// harbour_1_x, is treated as an opening part. In harbour_3_10 the ending is read as ten, not as a
// 1 followed by a 0.
INSTANTIATE_TEST_SUITE_P(Parts, OpeningPartTest,
                         ::testing::Values(OpeningCase{"harbour_1_1", true}, OpeningCase{"harbour_1_0", true},
                                           OpeningCase{"intro", true}, OpeningCase{"harbour_1_x", true},
                                           OpeningCase{"harbour_1_2", false}, OpeningCase{"harbour_3_10", false}),
                         [](const auto& info) {
                             // GoogleTest does not want underscores in test names, so harbour_1_2
                             // becomes harbourU1U2. The names must stay different from one another
                             // after the replacement, or the suite cannot be registered.
                             std::string name = info.param.partId;
                             std::replace(name.begin(), name.end(), '_', 'U');
                             return name;
                         });

// One part to jump to and whether entering it must cause a save on the server.
struct PartSaveCase {
    const char* target;
    bool savesOnServer;
    friend std::ostream& operator<<(std::ostream& out, const PartSaveCase& c) { return out << c.target; }
};

class PartNumberSaveTest : public BookTest, public ::testing::WithParamInterface<PartSaveCase> {};

// The opening part holds nothing but the jump, so the target is entered within the first chain and
// its line is where that chain stops. Any server save seen here therefore comes from entering the
// target, as no task in the scenario asks for one.
TEST_P(PartNumberSaveTest, EnteringAPartNumberedFourOrMoreSavesOnTheServerAfterItsFirstRun) {
    const PartSaveCase& c = GetParam();
    // The target's name goes in twice, as the destination of the jump and as the key of the second
    // part; the two must match, or the jump would count as one to a missing part.
    Start(std::string(R"({"start_1_1": [{"task": "goto_part", "goto": ")") + c.target + R"("}], ")" + c.target +
          R"(": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "complete_chapter"}]})");
    EXPECT_EQ(Position(), std::string(c.target) + ":1");
    // The server save follows the run's record, and its answer is the last event.
    EXPECT_EQ(Runner().ToString(), c.savesOnServer ? "call Save complete" : std::string("chapter_1 ") + c.target + " t=0");
    if (c.savesOnServer) {
        EXPECT_EQ(player.ServerSaves, (std::vector<std::string>{std::string(c.target) + ":1"}));
    } else {
        EXPECT_TRUE(player.ServerSaves.empty());
    }
}

// 3 and 4 sit on both sides of the limit. harbour_2_12 shows that the number is compared as a
// number, since as text "12" would sort before "4". An ending that is no number, or a name without
// an underscore, does not reach the limit.
INSTANTIATE_TEST_SUITE_P(Parts, PartNumberSaveTest,
                         ::testing::Values(PartSaveCase{"harbour_1_3", false}, PartSaveCase{"harbour_1_4", true},
                                           PartSaveCase{"harbour_2_12", true}, PartSaveCase{"harbour_x", false},
                                           PartSaveCase{"harbour", false}),
                         [](const auto& info) {
                             std::string name = info.param.target;
                             std::replace(name.begin(), name.end(), '_', 'U');
                             return name;
                         });

// The names run against the alphabet on purpose: a parser that sorted the keys would open a_1_3
// first.
TEST_F(RunnerTest, APartWithoutAnEndGoesOnWithTheNextPartInFileOrderAndTheLastCompletesTheChapter) {
    // File order, not alphabetical order.
    Start(R"({
        "c_1_1": [{"task": "narrator_dialog", "text": "line_1"}],
        "b_1_2": [{"task": "narrator_dialog", "text": "line_2"}, {"task": "continue_part"}],
        "a_1_3": [{"task": "narrator_dialog", "text": "line_3"}]
    })");
    EXPECT_EQ(Runner().GetParts(), (std::vector<std::string>{"c_1_1", "b_1_2", "a_1_3"}));
    EXPECT_EQ(Position(), "c_1_1:1");

    // c_1_1 has no task left after its line, so this tap reports the missing end and runs the
    // first task of b_1_2 in the same go.
    Tap();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Gulls circle the mast.");
    EXPECT_EQ(Position(), "b_1_2:1");
    // A continue_part as the last task hands over, so that part has no end either.
    Tap();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|The harbour lights go out one by one.");
    // The report names the last task started in the part that ran out: index 0 for the single line
    // of c_1_1, index 1 for the continue_part of b_1_2.
    EXPECT_EQ(AnalyticsEvents("book_error"),
              (std::vector<std::string>{BookError("c_1_1", 0, "narrator_dialog", "Нет завершения part"),
                                        BookError("b_1_2", 1, "continue_part", "Нет завершения part")}));
    // a_1_3 still has its line on screen, so the chapter is not complete yet although two parts
    // have already run out.
    EXPECT_FALSE(Contains(events, "progress.CompleteChapter harbour"));

    // There is no part after a_1_3, so running out completes the chapter. The missing end is
    // reported here too, so completing this way still leaves a trace for the content authors.
    Tap();
    EXPECT_EQ(AnalyticsEvents("book_error").back(), BookError("a_1_3", 0, "narrator_dialog", "Нет завершения part"));
    EXPECT_TRUE(Contains(events, "progress.CompleteChapter harbour"));
}

// b_1_2 follows in file order and could be played, yet the runner must not fall through to it as
// it does for a part without an end. The empty list of lines below checks this.
TEST_F(RunnerTest, AJumpToAMissingPartIsReportedAndCompletesTheChapter) {
    Start(R"({"a_1_1": [{"task": "goto_part", "goto": "nowhere_1_9"}], "b_1_2": [{"task": "narrator_dialog", "text": "line_1"}]})");
    EXPECT_EQ(AnalyticsEvents("book_error"),
              (std::vector<std::string>{
                  BookError("a_1_1", 0, "goto_part", "Попытка перехода в несуществующий part")}));
    // Completion on the server; saved with step 0 before the reader is taken back to the library.
    EXPECT_EQ(Starting(events, "spinner."), (Events{"spinner.Show", "spinner.Hide"}));
    // The order of the indexes is the point of the test. The first must be 0 or more and the
    // others must rise from it, so the one ASSERT also proves that the later events were found.
    const long completed = IndexOf(events, "progress.CompleteChapter harbour");
    const long saved = IndexOf(events, "progress.SaveBookProgress a_1_1:0");
    const long left = IndexOf(events, "screen.BackToStore");
    const long shown = IndexOf(events, "library.CompleteChapter harbour");
    ASSERT_GE(completed, 0);
    EXPECT_LT(completed, saved);
    EXPECT_LT(saved, left);
    EXPECT_LT(left, shown);
    EXPECT_TRUE(screen.Lines.empty());
    // After completion the runner holds no save data, so what must be kept has to be written
    // before the book is left.
    EXPECT_EQ(Runner().SavedDataForBook(), nullptr);
    EXPECT_EQ(Runner().ToString(), "not loaded");
    EXPECT_FALSE(Runner().BookIsActive());
}

TEST_F(RunnerTest, JumpsRestartTheCurrentPartOrGoBackToAnEarlierOne) {
    Start(R"({
        "a_1_1": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "goto_part", "goto": "b_1_2"}],
        "b_1_2": [{"task": "narrator_dialog", "text": "line_2"}, {"task": "goto_part", "goto": "b_1_2"},
                  {"task": "complete_chapter"}]
    })");
    // The tap runs the jump at index 1, and the line of b_1_2 follows in the same chain without a
    // second tap.
    Tap();
    EXPECT_EQ(Position(), "b_1_2:1");
    // A jump to the part already current starts it again from its first task.
    Tap();
    // The position is the same as before the tap, so the second copy of the line in the list below
    // is what proves the restart. The complete_chapter at index 2 is not reached, because the jump
    // before it leads away.
    EXPECT_EQ(Position(), "b_1_2:1");
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{"Narrator|none|Narrator|The ferry leaves at dawn.",
                                                      "Narrator|none|Narrator|Gulls circle the mast.",
                                                      "Narrator|none|Narrator|Gulls circle the mast."}));
    EXPECT_EQ(Runner().ToString(), "chapter_1 b_1_2 t=0");
    // Developer tools jump anywhere, also backwards.
    Runner().ChangeCurrentPart("a_1_1");
    // The jump runs the first task of the part itself; no tap comes between the call and this
    // check.
    EXPECT_EQ(Position(), "a_1_1:1");
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|The ferry leaves at dawn.");
}

TEST_F(RunnerTest, CompletionWaitsForTheServerAndASecondRequestMeanwhileIsIgnored) {
    // Without a ready answer the fake player holds the completion request open until Release,
    // which lets the test look at the runner while it waits.
    player.CompleteAnswer.reset();
    Start(R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "complete_chapter"}]})");
    Tap();
    EXPECT_EQ(Count(events, "progress.CompleteChapter harbour"), 1);
    EXPECT_TRUE(Contains(events, "spinner.Show"));
    EXPECT_FALSE(Contains(events, "screen.BackToStore"));
    // Called directly, since the request is still open: a second one would complete the chapter
    // twice on the server.
    Runner().CompleteChapter();
    EXPECT_EQ(Count(events, "progress.CompleteChapter harbour"), 1);

    player.Release(UnlockStatus::Success);
    // The step goes back to 0 whatever the reader had reached, so the finished chapter is not
    // saved at its last task.
    EXPECT_EQ(player.ServerSaves.back(), "a_1_1:0");
    EXPECT_TRUE(Contains(events, "screen.BackToStore"));
    EXPECT_TRUE(Contains(events, "library.CompleteChapter harbour"));
    // Leaving the book opened the rate-the-app controller: it had never opened the store page.
    EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://store.example/quillon"}));
}

// The save with step 0 belongs to a successful completion. After a refusal the spinner must still
// be hidden and the reader let out, but nothing is sent to the server and the library is not told
// of a completed chapter.
TEST_F(RunnerTest, ACompletionTheServerRefusesLeavesTheBookWithoutTheEndScreen) {
    player.CompleteAnswer.reset();
    Start(R"({"a_1_1": [{"task": "complete_chapter"}]})");
    player.Release(UnlockStatus::Failure);
    EXPECT_EQ(Starting(events, "spinner."), (Events{"spinner.Show", "spinner.Hide"}));
    EXPECT_TRUE(Contains(events, "screen.BackToStore"));
    EXPECT_FALSE(Contains(events, "library.CompleteChapter harbour"));
    EXPECT_TRUE(player.ServerSaves.empty());
}

// The tasks fail because their text key does not exist. One failure stands at the start of a part
// and one at its end, since going on means the next task in the first case and the next part in
// the second.
TEST_F(RunnerTest, AFailingTaskIsReportedAndSkipped) {
    Start(R"({
        "a_1_1": [{"task": "hero_dialog", "text": "no_such_key", "emotion": "neutral"},
                  {"task": "narrator_dialog", "text": "line_1"},
                  {"task": "other_hero_dialog", "hero_id": "teo", "text": "no_such_key", "emotion": "happy"}],
        "b_1_2": [{"task": "narrator_dialog", "text": "line_2"}]
    })");
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{"Narrator|none|Narrator|The ferry leaves at dawn."}));
    // The failed task counts as a step: index 0 failed, index 1 shows the line, so the step is 2.
    EXPECT_EQ(Position(), "a_1_1:2");
    // A failing last task moves on to the next part, without a second report for the part's end.
    Tap();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|Gulls circle the mast.");
    // Exactly two entries: a_1_1 also lacks an end, but its failing last task has already been
    // reported at that place.
    EXPECT_EQ(AnalyticsEvents("book_error"),
              (std::vector<std::string>{BookError("a_1_1", 0, "hero_dialog", "Не удалось выполнить таск"),
                                        BookError("a_1_1", 2, "other_hero_dialog", "Не удалось выполнить таск")}));
}

// The part has a second line left, so the book is left in the middle of a part and not through
// completion.
TEST_F(RunnerTest, LeavingTheBookClosesItAndResetsTheRunner) {
    Start(R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "narrator_dialog", "text": "line_2"}]})");
    EXPECT_TRUE(Runner().BookIsActive());
    screen.BackToStore_GUIAction();
    EXPECT_FALSE(Runner().BookIsActive());
    EXPECT_EQ(Runner().ToString(), "not loaded");
    EXPECT_TRUE(Logged("<b>Reset</b>"));
    EXPECT_TRUE(Runner().GetParts().empty());
    EXPECT_EQ(Runner().StoryConfiguration(), nullptr);
    EXPECT_EQ(opener.Opened().size(), 1u);
    // The player record keeps what the last save put there.
    EXPECT_EQ(FakePlayer::Snapshot(*player.Books.at(kBook)), "a_1_1:1");

    // A stray tap afterwards runs nothing and is reported.
    Tap();
    EXPECT_EQ(screen.Lines.size(), 1u);
    // The runner has been reset, so the event has no chapter, part or step to name and BookError
    // cannot build it.
    EXPECT_EQ(AnalyticsEvents("book_error"),
              (std::vector<std::string>{
                  "book_error{book_id=harbour,language=en,error=Не удалось загрузить сохрание прогрессаю Книга не "
                  "инициализирована}"}));
}

// No save data is given, which makes this a start from the beginning; the background and sound
// come from the chapter's entry in InfoChapter.
TEST_F(RunnerTest, AChapterStartedFromItsBeginningShowsTheEntrysBackgroundAndSound) {
    PreparedChapter chapter = Chapter(R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"}]})");
    Core::InfoChapter info;
    info.DefaultBgImageId = "deck";
    info.DefaultSoundId = "waves";
    chapter.InfoChapter = info;
    Start(std::move(chapter));
    const long wardrobe = IndexOf(events, "screen.LockWardrobe off");
    const long init = IndexOf(events, "screen.Init");
    const long background = IndexOf(events, "screen.SetBackground deck");
    const long sound = IndexOf(events, "screen.clip sounds/waves");
    // As the later indexes must each be greater than the one before, this check covers a missing
    // event anywhere in the row.
    ASSERT_GE(wardrobe, 0);
    EXPECT_LT(wardrobe, init);
    EXPECT_LT(init, background);
    EXPECT_LT(background, sound);
    // Both defaults also go into the running save, just as if a task of the chapter had set them.
    EXPECT_EQ(Save().LastBgImageId, "deck");
    EXPECT_EQ(Save().LastSoundId, "waves");
    // The book's save data is in the player record from the start, sharing the used options.
    EXPECT_EQ(player.Books.at(kBook)->UsedOptions, Save().UsedOptions);
    EXPECT_EQ(Runner().CurrentHeroName(), "Robin");
    EXPECT_EQ(Runner().Narrator(), "Narrator");
}

// A saved place and where the story must stand after the start. savedStep counts the tasks already
// started, so the last one read has the index savedStep - 1; expectedPosition is given after the
// first task has run again.
struct ResumeCase {
    const char* name;
    const char* savedChapter;
    const char* savedPart;
    int savedStep;
    std::string expectedPosition;
    std::string expectedLine;
    friend std::ostream& operator<<(std::ostream& out, const ResumeCase& c) { return out << c.name; }
};

class ResumeTest : public BookTest, public ::testing::WithParamInterface<ResumeCase> {};

// From step 5 the runner goes back to index 4, and running it brings the step to 5 again. From
// step 3 it finds a sound at index 2, runs index 3 instead and ends at 4. From step 1 it does not
// go back, although index 0 is a line, and ends at 2.
TEST_P(ResumeTest, AResumedSaveStepsBackOntoTheLastLineRead) {
    const ResumeCase& c = GetParam();
    // line_1 opens both parts, so for the save of another chapter the text alone would not tell
    // them apart; the position does.
    PreparedChapter chapter = Chapter(R"({
        "a_1_1": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "goto_part", "goto": "b_1_2"}],
        "b_1_2": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "narrator_dialog", "text": "line_2"},
                  {"task": "play_sound", "sound": "bell"}, {"task": "narrator_dialog", "text": "line_3"},
                  {"task": "narrator_dialog", "text": "line_4"}, {"task": "narrator_dialog", "text": "line_5"}]
    })");
    // A copy, so that the chapter's default data stays as it was while the fields under test are
    // changed.
    auto save = chapter.Configuration.Default->Clone();
    save->LastChapterId = c.savedChapter;
    save->LastPartId = c.savedPart;
    save->LastStepId = c.savedStep;
    save->HeroName = "Mara";
    chapter.SaveData = save;
    Start(std::move(chapter));
    EXPECT_EQ(Position(), c.expectedPosition);
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrator|" + c.expectedLine);
    EXPECT_EQ(Runner().CurrentHeroName(), "Mara");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, ResumeTest,
    ::testing::Values(
        // The task at index 4 is a line: it runs again.
        ResumeCase{"StepFiveOnALine", "chapter_1", "b_1_2", 5, "b_1_2:5", "A bell rings somewhere below deck."},
        // Index 2 is a sound, not a line: the story goes on after it.
        ResumeCase{"StepThreeOnASound", "chapter_1", "b_1_2", 3, "b_1_2:4", "The harbour lights go out one by one."},
        // Step 1 stays: index 1 runs.
        ResumeCase{"StepOne", "chapter_1", "b_1_2", 1, "b_1_2:2", "Gulls circle the mast."},
        // A save of another chapter starts this one from its first part.
        ResumeCase{"AnotherChapter", "chapter_0", "b_1_2", 5, "a_1_1:1", "The ferry leaves at dawn."}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case must fail by its return value and message and leave nothing half started: no save
// data, no active book. The loop uses one runner throughout, so a leftover from one case would
// show in the next.
TEST_F(RunnerTest, AChapterThatCannotStartLeavesTheRunnerIdle) {
    struct Case {
        const char* what;
        std::string scenario;
        const char* savedPart;
        const char* error;
    };
    // The first scenario fails while its parts are built, the second is well formed but empty, and
    // the third is valid by itself and fails on the saved part. An empty array is accepted as a
    // part, so it does not cause the third error.
    const std::vector<Case> cases = {
        {"a part that is no array", R"({"a_1_1": {"task": "save"}})", "__default", "Создание сценария"},
        {"no parts", R"({})", "__default", "the scenario has no parts"},
        {"a saved part the scenario lacks", R"({"a_1_1": []})", "gone_1_7", "the scenario has no part \"gone_1_7\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreparedChapter chapter = Chapter(c.scenario);
        chapter.SaveData = chapter.Configuration.Default->Clone();
        chapter.SaveData->LastPartId = c.savedPart;
        std::string error;
        EXPECT_FALSE(Runner().RunPreparedChapter(std::move(chapter), &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(Runner().SavedDataForBook(), nullptr);
        EXPECT_EQ(Runner().ToString(), "not loaded");
        EXPECT_FALSE(Runner().BookIsActive());
    }
    // This is the event of the first case. It has a chapter but no part or step, because no part
    // was entered.
    EXPECT_EQ(AnalyticsEvents("book_error").front(),
              "book_error{book_id=harbour,chapter_id=chapter_1,language=en,error=Неудалось запустить главу. Создание "
              "сценария}");

    // Kept for last: once the screen is unbound, a chapter cannot start, and the cases above would
    // fail for this reason instead of their own.
    Runner().SetReadingScreen(nullptr);
    std::string error;
    EXPECT_FALSE(Runner().RunPreparedChapter(Chapter(R"({"a_1_1": []})"), &error));
    EXPECT_EQ(error, "no reading screen is bound");
}

// The delay is 1 s: nothing at 0.98 s, the line at 1.02 s.
TEST_F(RunnerTest, TheFirstTaskWaitsForTheBookWindowToOpen) {
    PreparedChapter chapter = Chapter(R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"}]})");
    chapter.FirstTaskDelaySeconds = 1.0;
    Start(std::move(chapter));
    Wait(0.98);
    EXPECT_TRUE(screen.Lines.empty());
    Wait(0.04);
    EXPECT_EQ(screen.Lines.size(), 1u);

    // Left before it ran, the waiting start runs nothing in the next chapter.
    chapter = Chapter(R"({"b_1_1": [{"task": "narrator_dialog", "text": "line_2"}]})");
    chapter.SaveData = chapter.Configuration.Default->Clone();
    chapter.FirstTaskDelaySeconds = 1.0;
    Start(std::move(chapter));
    // Left at once, with the whole delay still to run; the 2 s that follow are well past it, and
    // the one line counted is from the first chapter.
    screen.BackToStore_GUIAction();
    Wait(2.0);
    EXPECT_EQ(screen.Lines.size(), 1u);
}

}  // namespace
}  // namespace Quillon::Game::Testing

namespace Quillon::Game::Testing {
namespace {

// The part must be numbered 2 or more: in a_1_1 the change_bg would be played as set_bg and hand
// over at once, leaving no delay that could outlive the chapter.
TEST_F(RunnerTest, ADelayOfALeftChapterDoesNotMoveTheNextChapterOn) {
    Start(R"({"a_1_2": [{"task": "change_bg", "image": "dusk", "anim_type": "disolve"},
                        {"task": "narrator_dialog", "text": "line_1"}]})");
    screen.BackToStore_GUIAction();
    // Two lines, so that a hand-over reaching the wrong chapter would show: it would bring up
    // line_3 and move the step to 2.
    PreparedChapter next = Chapter(R"({"b_1_1": [{"task": "narrator_dialog", "text": "line_2"},
                                                 {"task": "narrator_dialog", "text": "line_3"}]})");
    next.SaveData = next.Configuration.Default->Clone();
    Start(std::move(next));
    EXPECT_EQ(Position(), "b_1_1:1");
    // The left chapter's hand-over 2.1 s after its background change finds nothing bound.
    Wait(2.2);
    EXPECT_EQ(Position(), "b_1_1:1");
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{"Narrator|none|Narrator|Gulls circle the mast."}));
    // Proves that the old delay did run out and was turned away. Without this check the test would
    // also pass if the wait had been too short.
    EXPECT_TRUE(Logged("[ERROR] delayed hand-over: failed"));
}

}  // namespace
}  // namespace Quillon::Game::Testing
