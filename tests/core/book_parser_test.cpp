// Books of the book list.

#include "core/book_parser.h"
#include "format_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::FormatTest;

using BookParserTest = FormatTest;

// ch2 stands before ch1 and p2 before p1 on purpose: a map that sorted its keys would pass with
// sorted input but fails with this.
constexpr const char* kBook = R"({
    "stars": 4,
    "chapters": {
        "ch2": {"index": 2, "need_buy": true, "next_chapter": "ch2", "available_localizations": ["en"]},
        "ch1": {"index": 1, "next_chapter": "ch2", "available_localizations": ["en", "ru"]}
    },
    "is_active": true, "banner": "banners/summer", "info_icon": "icons/summer", "preloader": "pre/summer",
    "preloader_icon": "pre/summer_icon", "localization": "books/summer",
    "tags": ["romance", "new"], "locked_countries": ["xx", "yy"],
    "photos": {"p2": {"price": 30, "path": "photos/p2"}, "p1": {"path": "photos/p1"}}
})";

TEST_F(BookParserTest, ReadsEveryKeyInDocumentOrder) {
    BookEntity book;
    BookParser::Parse(book, Json(kBook));
    EXPECT_EQ(book.Stars, 4);
    EXPECT_THAT(book.Chapters.Keys(), ElementsAre("ch2", "ch1"));  // the first key is the first chapter
    EXPECT_TRUE(book.Chapters.At("ch2").NeedBuy);
    // ch2 names itself as its next_chapter, and asked with its own id it reports that it is the
    // last one.
    EXPECT_TRUE(book.Chapters.At("ch2").IsLastChapter("ch2"));
    EXPECT_THAT(book.Chapters.At("ch1").Localizations, ElementsAre("en", "ru"));
    EXPECT_TRUE(book.IsActive);
    EXPECT_EQ(book.Banner, "banners/summer");
    EXPECT_EQ(book.InfoIcon, "icons/summer");
    EXPECT_EQ(book.Preloader, "pre/summer");
    EXPECT_EQ(book.PreloaderIcon, "pre/summer_icon");
    EXPECT_EQ(book.LocalizationPath, "books/summer");
    EXPECT_THAT(book.Tags, ElementsAre("romance", "new"));
    EXPECT_THAT(book.LockedCountries, ElementsAre("xx", "yy"));
    EXPECT_THAT(book.Photos.Keys(), ElementsAre("p2", "p1"));
    // A photo is split over two maps with the same keys: Photos holds the price and PhotosPaths
    // the path.
    EXPECT_EQ(book.Photos.At("p2"), 30);
    EXPECT_EQ(book.Photos.At("p1"), 0);  // a photo without a price costs 0
    EXPECT_EQ(book.PhotosPaths.At("p1"), "photos/p1");
    EXPECT_FALSE(book.IsFinished);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(BookParserTest, MissingKeysReadAsDefaults) {
    BookEntity book;
    // The old tag shows that Parse replaces what the book held: a missing key resets its field and
    // does not leave it alone.
    book.Tags = {"stale"};
    BookParser::Parse(book, Json("{}"));
    EXPECT_EQ(book.Stars, 0);
    EXPECT_TRUE(book.Chapters.empty());
    EXPECT_FALSE(book.IsActive);
    EXPECT_EQ(book.Banner, "");
    EXPECT_THAT(book.Tags, IsEmpty());
    EXPECT_THAT(book.LockedCountries, IsEmpty());
    EXPECT_TRUE(book.Photos.empty());
    EXPECT_TRUE(book.PhotosPaths.empty());
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(BookParserTest, FailingChaptersOrPhotosAreLoggedAndTheRestIsRead) {
    // The expected keys are those read before the first bad entry. In the first case c1 is kept,
    // c2 is a number and ends the section, and c3 is lost although it is well formed.
    struct Case {
        const char* json;
        std::vector<std::string> chapters;
        std::vector<std::string> photos;
        std::vector<std::string> errors;
    };
    const std::string chaptersError = "StoryConfigurationParser.Init: reading json chapters node error";
    const std::string photosError = "StoryConfigurationParser.Init: reading json photos node error";
    // A section that is itself of the wrong kind keeps nothing. The last case fails in both
    // sections and so expects two errors, chapters before photos.
    const Case cases[] = {
        {R"({"chapters": {"c1": {}, "c2": 7, "c3": {}}, "is_active": true, "photos": {"p": {}}})", {"c1"}, {"p"}, {chaptersError}},
        {R"({"chapters": ["c1"], "is_active": true})", {}, {}, {chaptersError}},
        {R"({"chapters": {"c1": {}}, "is_active": true, "photos": {"p1": {"price": 5}, "p2": "x", "p3": {}}})", {"c1"}, {"p1"}, {photosError}},
        {R"({"chapters": "c1", "is_active": true, "photos": 3})", {}, {}, {chaptersError, photosError}},
    };
    for (const Case& c : cases) {
        // Errors gather across parses, so without this each case would also see those of the cases
        // before it.
        ClearLogs();
        BookEntity book;
        BookParser::Parse(book, Json(c.json));
        EXPECT_EQ(book.Chapters.Keys(), c.chapters) << c.json;
        EXPECT_EQ(book.Photos.Keys(), c.photos) << c.json;
        // The price and path maps stay in step even when the section fails: p2 enters neither of
        // them.
        EXPECT_EQ(book.PhotosPaths.Keys(), c.photos) << c.json;
        EXPECT_TRUE(book.IsActive) << c.json;  // reading goes on after a failing section
        std::vector<std::string> errors;
        // Only the first line is fixed text, so whatever follows the line break is cut off. A
        // message without a break is kept whole, since substr accepts npos as its length.
        for (const std::string& line : Errors()) errors.push_back(line.substr(0, line.find('\n')));
        EXPECT_EQ(errors, c.errors) << c.json;
    }
}

TEST_F(BookParserTest, BooksListKeepsTheLibraryOrder) {
    // The names are not in alphabetical order, so sorting would show. The junk entry keeps its
    // place in the list and does not end the reading, unlike a bad chapter within a book.
    const auto books = BookParser::ParseBooksList(Json(R"({"summer": {"stars": 5}, "autumn": {"stars": 3}, "junk": 1})"));
    EXPECT_THAT(books.Keys(), ElementsAre("summer", "autumn", "junk"));
    EXPECT_EQ(books.At("summer").Stars, 5);
    EXPECT_FALSE(books.At("junk").IsActive);  // an entry that is no object reads as an inactive, empty book
    // A list in place of an object gives an empty result and does not throw.
    EXPECT_TRUE(BookParser::ParseBooksList(Json("[1, 2]")).empty());
}

}  // namespace
}  // namespace Quillon::Core
