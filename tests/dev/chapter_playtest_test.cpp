// Playtests of a small branching chapter through the book runner: three options lead to an item
// and a reward, to a jump to a part that does not exist, and (for 50 crystals) to a photo and a
// stop_sounds before the part that completes; a last part with a reward nothing reaches.

#include "dev/chapter_playtest.h"

#include "core/whole_file.h"

#include <gtest/gtest.h>

namespace Quillon::Dev {
namespace {

// A file that cannot be read gives an empty optional, and value() then throws, so the test fails
// at once instead of playing an empty chapter.
std::string Data(const char* name) {
    return Core::ReadWholeFile(std::string(QUILLON_TEST_DATA_DIR) + "/" + name).value();
}

// Builds a new chapter on each call, so a test can change its copy, as the loop test does with the
// scenario, without touching the others.
PlaytestChapter Branching() {
    PlaytestChapter chapter;
    chapter.bookId = "t";
    chapter.chapterId = "t_1";
    chapter.scenarioText = Data("branching_scenario.json");
    chapter.bookConfigText = Data("branching_book_config.json");
    chapter.chapterConfigText = Data("branching_chapter_config.json");
    chapter.textsText = Data("branching_texts_en.json");
    return chapter;
}

TEST(ChapterPlaytestTest, EveryOptionIsTakenAndWhatNoRunReachesIsNamed) {
    const PlaytestReport report = PlaytestChapterRuns(Branching(), PlaytestSettings{});
    // A chapter that was not played has its reason here and no runs, so the checks below, runs[0]
    // among them, need this to hold first.
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.runs.size(), 3u);
    EXPECT_TRUE(report.exhausted);
    EXPECT_EQ(report.StuckRuns(), 0);
    EXPECT_EQ(report.PartsNeverReached(), (std::vector<std::string>{"p_1_6"}));
    EXPECT_TRUE(report.OptionsNeverTaken().empty());
    EXPECT_EQ(report.optionsTaken, (std::map<std::string, int>{{"opt_gold", 1}, {"opt_left", 1}, {"opt_right", 1}}));
    // The three runs add up here: opt_right ends at the missing part, which still counts as
    // completed, and the other two reach complete_chapter.
    EXPECT_EQ(report.endings, (std::map<std::string, int>{{"completed: a jump to the missing part p_1_9", 1},
                                                          {"completed: complete_chapter", 2}}));
    EXPECT_EQ(report.rewards, (std::map<std::string, std::int32_t>{{"r_key", 7}}));
    EXPECT_EQ(report.RewardsNeverGranted(), (std::vector<std::string>{"r_never"}));
    EXPECT_EQ(report.items, (std::map<std::string, int>{{"key", 1}}));
    EXPECT_EQ(report.photos, (std::map<std::string, int>{{"photo_1", 1}}));
    EXPECT_EQ(report.prices, (std::map<std::string, std::int32_t>{{"opt_gold", 50}}));
    EXPECT_EQ(report.MostCrystalsSpent(), 50);
    // The first run takes the first option; the others each take one more.
    EXPECT_EQ(report.runs[0].choices, (std::vector<std::string>{"opt_left"}));
    // The 7 crystals are the r_key reward, which lies behind opt_left.
    EXPECT_EQ(report.runs[0].crystalsEarned, 7);
}

TEST(ChapterPlaytestTest, AReaderWithoutCrystalsIsStuckAtThePricedOption) {
    PlaytestSettings settings;
    // opt_gold costs 50, so with 0 crystals the run that chooses it cannot go on. It still lists
    // the choice, but no price is recorded, and p_1_4 and p_1_5 join p_1_6 among the parts never
    // reached.
    settings.crystals = 0;
    const PlaytestReport report = PlaytestChapterRuns(Branching(), settings);
    ASSERT_EQ(report.runs.size(), 3u);
    EXPECT_EQ(report.StuckRuns(), 1);
    const auto stuck = std::find_if(report.runs.begin(), report.runs.end(), [](const PlaytestRun& r) { return !r.completed; });
    ASSERT_NE(stuck, report.runs.end());
    EXPECT_EQ(stuck->choices, (std::vector<std::string>{"opt_gold"}));
    // rfind with position 0 tests for a prefix, so the ending may carry more text after the quoted
    // choice.
    EXPECT_EQ(stuck->ending.rfind("stuck in part p_1_1: nothing to read or choose for 30 s after the choice \"Which way?\"", 0),
              0u)
        << stuck->ending;
    EXPECT_TRUE(report.prices.empty());
    EXPECT_EQ(report.PartsNeverReached(), (std::vector<std::string>{"p_1_4", "p_1_5", "p_1_6"}));
}

TEST(ChapterPlaytestTest, TheRunLimitLeavesWaysUnplayedAndSaysSo) {
    PlaytestSettings settings;
    // One run takes only opt_left. The other two options stay untaken, and exhausted is false
    // because ways are left.
    settings.runs = 1;
    const PlaytestReport report = PlaytestChapterRuns(Branching(), settings);
    ASSERT_EQ(report.runs.size(), 1u);
    EXPECT_FALSE(report.exhausted);
    EXPECT_EQ(report.OptionsNeverTaken(), (std::vector<std::string>{"opt_right", "opt_gold"}));
}

TEST(ChapterPlaytestTest, AChapterWhosePartsJumpInALoopIsNotPlayed) {
    PlaytestChapter chapter = Branching();
    // The save task between the jumps gives the reader nothing to read or choose, so it does not
    // break the loop. The message names the parts in jump order, back to the first one.
    chapter.scenarioText = R"({"p_1_1": [{"task": "goto_part", "goto": "p_1_2"}], "p_1_2": [{"task": "save"},
                               {"task": "goto_part", "goto": "p_1_1"}]})";
    const PlaytestReport report = PlaytestChapterRuns(chapter, PlaytestSettings{});
    EXPECT_EQ(report.failure,
              "not played: the parts p_1_1 -> p_1_2 -> p_1_1 jump in a loop with nothing for the reader (see lint)");
    EXPECT_TRUE(report.runs.empty());
}

}  // namespace
}  // namespace Quillon::Dev
