// The downloaded game configuration and its languages.

#include "core/config_parser.h"
#include "core/format_error.h"
#include "core/localization_parser.h"
#include "format_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::FormatTest;

using GameConfigTest = FormatTest;

TEST_F(GameConfigTest, ReadsServerLanguagesAndBookLists) {
    GameConfig config;
    ConfigParser::Parse(config, Json(R"({
        "server_url": "http://127.0.0.1:8080",
        "languages": {
            "ru": {"default_book": "b2", "available_books": ["b2", "b1"], "finished_books": ["b1"], "new_books": ["b2"]},
            "en": {"default_book": "b1", "available_books": ["b1", "b3"], "finished_books": ["b9"]}
        },
        "must_play_books": ["b1"], "promoted_books": ["b3", "b2"], "removed_books": []
    })"));
    EXPECT_EQ(config.ServerUrl, "http://127.0.0.1:8080");
    // The languages keep the order of the document, not the alphabet, which would put "en" first.
    EXPECT_THAT(config.AvailableLanguages.Keys(), ElementsAre("ru", "en"));
    const LocalizationConfig& ru = config.AvailableLanguages.At("ru");
    EXPECT_EQ(ru.StarterBook, "b2");
    EXPECT_THAT(ru.AvailableBooks.Keys(), ElementsAre("b2", "b1"));  // array order
    // The pair is finished, then new. "b2" stands only in new_books and "b1" only in
    // finished_books, so each has one flag set.
    EXPECT_EQ(ru.AvailableBooks.At("b2"), (BookLocalizationConfig{false, true}));
    EXPECT_EQ(ru.AvailableBooks.At("b1"), (BookLocalizationConfig{true, false}));
    const LocalizationConfig& en = config.AvailableLanguages.At("en");
    EXPECT_THAT(en.AvailableBooks.Keys(), ElementsAre("b1", "b3"));  // "b9" is finished but not available: no entry
    EXPECT_FALSE(en.AvailableBooks.At("b1").isFinished);
    EXPECT_THAT(config.MustPlayBook, ElementsAre("b1"));
    EXPECT_THAT(config.PromotedBooks, ElementsAre("b3", "b2"));
    EXPECT_THAT(config.RemovedBooks, IsEmpty());
    EXPECT_THAT(Errors(), IsEmpty());
}

// Languages are read one after another into the config. "ru" is an array and fails, so "en" from
// before it stays and "fr" after it is never reached, although its own entry is fine. The keys
// outside "languages" are still read.
TEST_F(GameConfigTest, FailingLanguageStopsTheWalkButNotTheRest) {
    GameConfig config;
    ConfigParser::Parse(config, Json(R"({
        "languages": {"en": {"default_book": "b1"}, "ru": ["not", "an", "object"], "fr": {"default_book": "b3"}},
        "must_play_books": ["b1"], "server_url": "s"
    })"));
    EXPECT_THAT(config.AvailableLanguages.Keys(), ElementsAre("en"));
    EXPECT_THAT(config.MustPlayBook, ElementsAre("b1"));
    EXPECT_EQ(config.ServerUrl, "s");
    // The failure ends the walk, so it is logged once and not once for each language left.
    ASSERT_EQ(Errors().size(), 1u);
    // The line break belongs to the prefix: it shows that the message ends there and the cause
    // follows.
    EXPECT_TRUE(HasErrorStartingWith("StoryConfigurationParser.Init: reading json chapters node error\n"));

    // Without this the error of the first half would satisfy the last check below, even if the
    // second parse logged nothing.
    ClearLogs();
    GameConfig other;
    // Here "languages" itself has the wrong type, so no language is read at all, yet the book list
    // after it is.
    ConfigParser::Parse(other, Json(R"({"languages": "en", "removed_books": ["x"]})"));
    EXPECT_TRUE(other.AvailableLanguages.empty());
    EXPECT_THAT(other.RemovedBooks, ElementsAre("x"));
    EXPECT_TRUE(HasErrorStartingWith("StoryConfigurationParser.Init: reading json chapters node error\n"));
}

TEST_F(GameConfigTest, MissingAndMistypedListsAreEmpty) {
    GameConfig config;
    // Shows that a mistyped list empties the member and doesn't leave its old content in place.
    config.MustPlayBook = {"stale"};
    ConfigParser::Parse(config, Json(R"({"must_play_books": "b1", "promoted_books": {"b": 1}, "removed_books": null})"));
    EXPECT_EQ(config.ServerUrl, "");
    EXPECT_TRUE(config.AvailableLanguages.empty());
    EXPECT_THAT(config.MustPlayBook, IsEmpty());
    EXPECT_THAT(config.PromotedBooks, IsEmpty());
    EXPECT_THAT(config.RemovedBooks, IsEmpty());
    // Unlike a broken "languages", a list of the wrong type or a missing key is no error and
    // leaves no line in the log.
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(GameConfigTest, LanguageParserEdgeCases) {
    LocalizationConfig language;
    // The second "b1" adds nothing and the first keeps its place. The text "b2" in new_books would
    // name a listed book, but a bare string is not taken as a list of one.
    LocalizationParser::Parse(language, Json(R"({"available_books": ["b1", "b2", "b1"], "new_books": "b2"})"));
    EXPECT_EQ(language.StarterBook, "");
    EXPECT_THAT(language.AvailableBooks.Keys(), ElementsAre("b1", "b2"));  // an id listed twice: one entry
    EXPECT_FALSE(language.AvailableBooks.At("b2").IsNew);                  // "new_books" is no array

    // The same object is parsed into again, so books or a starter left from the first read would
    // show.
    LocalizationParser::Parse(language, Json(R"({"default_book": "b5", "available_books": []})"));
    EXPECT_EQ(language.StarterBook, "b5");
    EXPECT_TRUE(language.AvailableBooks.empty());  // a second read starts afresh

    // Called directly, the parser throws when the root is no object. Through ConfigParser, a
    // language of the wrong type ends as an error line and the caller sees no exception.
    EXPECT_THROW(LocalizationParser::Parse(language, Json("7")), FormatError);
}

}  // namespace
}  // namespace Quillon::Core
