// Chapter entries of the book list.

#include "core/chapter_parser.h"
#include "format_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::FormatTest;

using ChapterParserTest = FormatTest;

// The values differ from key to key, so a value stored in the wrong member fails the test even
// among the three similar paths.
TEST_F(ChapterParserTest, ReadsEveryKey) {
    InfoChapter chapter;
    ChapterParser::Parse(chapter, Json(R"({"index": 2, "need_buy": true, "default_bg_image": "street",
        "default_sound": "rain", "config": "books/demo/config_ch2", "scenario": "books/demo/scenario_ch2",
        "available_localizations": ["en", "ru"], "next_chapter": "ch3", "book_config": "books/demo/book_config"})"));
    EXPECT_EQ(chapter.Index, 2);
    EXPECT_TRUE(chapter.NeedBuy);
    EXPECT_EQ(chapter.DefaultBgImageId, "street");
    EXPECT_EQ(chapter.DefaultSoundId, "rain");
    EXPECT_EQ(chapter.ConfigPath, "books/demo/config_ch2");
    EXPECT_EQ(chapter.ScenarioPath, "books/demo/scenario_ch2");
    EXPECT_THAT(chapter.Localizations, ElementsAre("en", "ru"));
    EXPECT_EQ(chapter.NextChapter, "ch3");
    EXPECT_EQ(chapter.BookConfigPath, "books/demo/book_config");
    EXPECT_TRUE(chapter.HasLocalization("ru"));
    EXPECT_FALSE(chapter.HasLocalization("fr"));
    // next_chapter is "ch3", so a caller asking with "ch2" is told that more follows.
    EXPECT_FALSE(chapter.IsLastChapter("ch2"));
}

TEST_F(ChapterParserTest, MissingAndMistypedKeysLeaveDefaults) {
    // Covers an empty object, wrong types for several keys at once, an empty list, and two roots
    // that are no object.
    for (const char* text : {"{}", R"({"index": "two", "need_buy": [], "config": {}, "available_localizations": "en"})",
                             R"({"available_localizations": []})", "[]", "null"}) {
        InfoChapter chapter;
        // An entry put in beforehand shows that Parse replaces the list; if it only appended or
        // skipped the bad key, "stale" would remain.
        chapter.Localizations = {"stale"};
        ChapterParser::Parse(chapter, Json(text));
        EXPECT_EQ(chapter.Index, 0) << text;
        EXPECT_FALSE(chapter.NeedBuy) << text;
        EXPECT_EQ(chapter.ConfigPath, "") << text;
        EXPECT_THAT(chapter.Localizations, IsEmpty()) << text;  // playable in no language
        EXPECT_FALSE(chapter.HasLocalization("en")) << text;
    }
    // The log is not cleared between the texts, so this one check covers all five: bad keys fall
    // back silently.
    EXPECT_THAT(Errors(), IsEmpty());
}

// The end of a book is marked by a next_chapter equal to the chapter's own id. The caller passes
// that id in, so the same chapter gives a different answer for "ch8".
TEST_F(ChapterParserTest, TheLastChapterNamesItself) {
    InfoChapter chapter;
    ChapterParser::Parse(chapter, Json(R"({"next_chapter": "ch9"})"));
    EXPECT_TRUE(chapter.IsLastChapter("ch9"));
    EXPECT_FALSE(chapter.IsLastChapter("ch8"));
}

}  // namespace
}  // namespace Quillon::Core
