// The reading screen's header over the real book catalogue and book runner: the book's title and
// the title of the chapter being read.

#include "book_start_support.h"

#include "ui/reading/reading_screen_book.h"

namespace Quillon::Game::Testing {
namespace {

using ReadingHeaderTest = BookStartTest;

TEST_F(ReadingHeaderTest, TheReadingScreensHeaderNamesTheChapterBeingReadNotTheRecordsLastOne) {
    assets->Texts["localization/library_localization_en"] =
        R"({"harbour": "The Harbour", "c1_title": "Arrival", "c2_title": "The Storm"})";
    LibraryManager::Instance().InitLocalization();
    // The player record still stands on chapter 1 while chapter 2 is read (its first save has not
    // come back from the server yet).
    GiveSave("c1", "__default", 0);
    std::string error;
    auto chapter = MakePreparedChapter(kBook, "c2", ReadDataFile("chapter_config.json"), ReadDataFile("book_config.json"),
                                       R"({"a_2_1": [{"task": "narrator_dialog", "text": "line_1"}]})",
                                       ReadDataFile("texts_en.json"), &error);
    ASSERT_TRUE(chapter) << error;
    chapter->FirstTaskDelaySeconds = 0;
    Start(std::move(*chapter));
    EXPECT_EQ(PlayerManager::Instance().GetBookData(kBook)->LastChapterId, "c1");
    EXPECT_EQ(LibraryReadingServices().MakeHeaderForCurrentBook(), "The Harbour, The Storm");
}

}  // namespace
}  // namespace Quillon::Game::Testing
