// Chains of tasks that complete at once: they run one after another on a constant stack, in
// the order of the hand-overs, and the after-run steps (the record of the last task started, its
// report and its save) happen once per chain. A chain that comes back to a part it already ran
// without anything to read in between is a content error: the reader gets the chapter's error
// message instead of a crash or a hang.

#include "book_start_support.h"

namespace Quillon::Game::Testing {
namespace {

using Core::TaskType;

// `count` empty tasks, then a line and the end of the chapter, in one part.
std::string InstantTasksThenALine(const std::string& part, int count) {
    std::string scenario = R"({")" + part + R"(": [)";
    scenario.reserve(scenario.size() + static_cast<std::size_t>(count) * 24 + 128);
    for (int i = 0; i < count; ++i) scenario += R"({"task": "empty_task"},)";
    return scenario + R"({"task": "narrator_dialog", "text": "line_1"}, {"task": "complete_chapter"}]})";
}

class ChainTest : public BookStartTest {
protected:
    void SetUp() override {
        BookStartTest::SetUp();
        assets->Texts["localization/ui_localization_en"] = R"({
            "tutorial_key": "Guide", "chapter_error": "Story error",
            "chapter_error_text": "This chapter cannot go on", "ok_text": "OK"})";
        LibraryUILocalization::Instance().Initialize();
    }
};

TEST_F(ChainTest, InstantTasksBeforeALineReportAndSaveTheLineOnce) {
    Start(InstantTasksThenALine("a_1_1", 20));
    EXPECT_EQ(Position(), "a_1_1:21");
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine1}));
    EXPECT_EQ(AnalyticsEvents("task_info"),
              (std::vector<std::string>{"task_info{book_id=harbour,chapter_id=chapter_1,language=en,part_id=a_1_1,"
                                        "step_index=20,task_type=narrator_dialog}"}));
    EXPECT_EQ(CountStarting(events, "progress.LocalSave a_1_1:"), 1);
    EXPECT_EQ(Count(events, "progress.LocalSave a_1_1:21"), 1);
    EXPECT_EQ(Runner().PreviousTaskType(), TaskType::narrator_dialog);
    // Every task of the chain ran, in order.
    EXPECT_EQ(LoggedCount("RunTask call"), 21);
}

TEST_F(ChainTest, AChainAcrossPartsRunsInHandOverOrderAndSavesOnTheServerOnceAtItsEnd) {
    Start(R"({
        "a_1_1": [{"task": "play_sound", "sound": "waves"}, {"task": "goto_part", "goto": "b_1_4"}],
        "b_1_4": [{"task": "empty_task"}, {"task": "goto_part", "goto": "c_1_5"}],
        "c_1_5": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "complete_chapter"}]
    })");
    EXPECT_EQ(Position(), "c_1_5:1");
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine1}));
    EXPECT_EQ(Runner().ToString(), "call Save complete");
    // One report and one local save of the line the chain ended on, then the server save of the
    // parts numbered 4 or more that the chain entered.
    EXPECT_EQ(AnalyticsEvents("task_info").size(), 1u);
    EXPECT_EQ(Starting(events, "progress."), (Events{"progress.LocalSave __default:0", "progress.LocalSave c_1_5:1",
                                                     "progress.SaveBookProgress c_1_5:1"}));
    EXPECT_TRUE(AnalyticsEvents("book_error").empty());
}

TEST_F(ChainTest, TwoHundredThousandInstantTasksRunOnAConstantStack) {
    constexpr int kCount = 200'000;
    Start(InstantTasksThenALine("a_1_1", kCount));
    EXPECT_EQ(Position(), "a_1_1:" + std::to_string(kCount + 1));
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine1}));
    EXPECT_EQ(AnalyticsEvents("task_info").size(), 1u);
    EXPECT_EQ(CountStarting(events, "progress.LocalSave a_1_1:"), 1);
    Tap();
    EXPECT_TRUE(Has("progress.CompleteChapter harbour"));
}

// A ring of `length` parts, each only a jump to the next, entered from a line.
std::string JumpRing(int length) {
    std::string scenario = R"({"start_1_1": [{"task": "narrator_dialog", "text": "line_1"},
                                             {"task": "goto_part", "goto": "ring_0"}])";
    for (int i = 0; i < length; ++i) {
        scenario += R"(, "ring_)" + std::to_string(i) + R"(": [{"task": "empty_task"}, {"task": "goto_part", "goto": "ring_)" +
                    std::to_string((i + 1) % length) + R"("}])";
    }
    return scenario + "}";
}

class JumpLoopTest : public ChainTest, public ::testing::WithParamInterface<int> {};

TEST_P(JumpLoopTest, ALoopOfJumpsWithNothingToReadShowsTheChaptersErrorMessage) {
    const int length = GetParam();
    Start(JumpRing(length));
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine1}));
    events.clear();
    logs.clear();
    Tap();

    // Stopped where the ring closed: reported as a book error and to the crash reporter, logged.
    const std::string error = "Зацикливание частей без ожидания читателя";
    ASSERT_EQ(AnalyticsEvents("book_error").size(), 1u);
    EXPECT_EQ(AnalyticsEvents("book_error")[0],
              "book_error{book_id=harbour,chapter_id=chapter_1,language=en,part_id=ring_0,step_index=0,"
              "task_type=goto_part,error=" +
                  error + "}");
    EXPECT_TRUE(Has("crash " + error + ". Книга: harbour, Глава: chapter_1, Часть: ring_0"));
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const BookLogLine& l) {
        return l.level == Core::LogLevel::Error && l.text.find("ring_0") != std::string::npos;
    }));
    // The chapter's error message: its button and its close control both leave the book.
    EXPECT_TRUE(Has("messages.Error Story error|This chapter cannot go on|OK|close"));
    EXPECT_FALSE(Has("screen.BackToStore"));
    // Each part of the ring ran once, then the runner stopped.
    EXPECT_EQ(LoggedCount("RunTask call"), 1 + 2 * length);
    messages.PressButton();
    EXPECT_TRUE(Has("messages.CloseError"));
    EXPECT_TRUE(Has("screen.BackToStore"));
    EXPECT_EQ(Runner().SavedDataForBook(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lengths, JumpLoopTest, ::testing::Values(1, 2, 50));

TEST_F(ChainTest, AJumpBackWithALineInBetweenIsNoLoop) {
    // The part is entered again and again, but each time a line waits for the reader.
    Start(R"({"a_1_1": [{"task": "empty_task"}, {"task": "narrator_dialog", "text": "line_1"},
                        {"task": "goto_part", "goto": "a_1_1"}]})");
    for (int i = 0; i < 5; ++i) Tap();
    EXPECT_EQ(screen.Lines, std::vector<std::string>(6, kLine1));
    EXPECT_TRUE(AnalyticsEvents("book_error").empty());
    EXPECT_FALSE(Has("messages.Error Story error|This chapter cannot go on|OK|close"));
}

TEST_F(ChainTest, AJumpToTheStartOfThePartTheChainBeganInsideRunsItsOpeningTasks) {
    // The tap runs the part's tail and jumps to its head: the head has not run in this chain yet.
    Start(R"({"a_1_1": [{"task": "narrator_dialog", "text": "line_1"}, {"task": "empty_task"},
                        {"task": "goto_part", "goto": "a_1_1"}]})");
    Tap();
    EXPECT_EQ(screen.Lines, std::vector<std::string>(2, kLine1));
    EXPECT_EQ(Position(), "a_1_1:1");
    EXPECT_TRUE(AnalyticsEvents("book_error").empty());
}

}  // namespace
}  // namespace Quillon::Game::Testing
