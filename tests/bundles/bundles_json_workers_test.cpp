// The bundle catalogue: reading and writing its records, the version document, addresses and
// the result codes.

#include "bundles/bundles_addresses.h"
#include "bundles/bundles_error.h"
#include "bundles/bundles_exception.h"
#include "bundles/bundles_json_workers.h"
#include "bundles/e_bundles_type.h"
#include "bundles/info_version.h"
#include "core/crash_reporter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::BooksBundlesSystem {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Core::JsonNode;
using Core::ParseJsonOrThrow;

// Covers the ordinary shapes and the odd ones: names and hashes in mixed case, a chapter with no
// bundles and a book with no chapters. The reading and the writing test both use it, so a change
// here affects both.
constexpr const char* kList = R"({
    "books": {
        "summer": {"chapters": [
            {"chapter_id": "ch1", "bundles": [{"bundle": "Stories/Summer/CH1", "hash": "0123456789ABCDEF0123456789abcdef"},
                                              {"bundle": "stories/summer/ch1_sounds", "hash": "ffffffffffffffffffffffffffffffff"}]},
            {"chapter_id": "ch2", "bundles": []}
        ]},
        "autumn": {}
    },
    "localization": [{"bundle": "localization/ui_localization_en", "hash": "a"}, {"bundle": "localization/library_localization_en", "hash": "b"}],
    "photos": [{"bundle": "summer/photos/p1", "hash": "c"}],
    "stories_list": {"bundle": "stories_list", "hash": "d"},
    "books_icons": [{"bundle": "icons/summer", "hash": "e"}],
    "config": {"bundle": "Config", "hash": "f"}
})";

TEST(BundlesList, ReadsEverySectionInDocumentOrder) {
    BundlesList list;
    BundlesListJsonWorker::Deserialize(list, ParseJsonOrThrow(kList));
    // Document order, not sorted order, which would put autumn first.
    EXPECT_THAT(list.Books.Keys(), ElementsAre("summer", "autumn"));
    const BookBundleData& summer = list.Books.At("summer");
    // The count is asserted before indexing, so a short list fails cleanly instead of reading past
    // the end.
    ASSERT_EQ(summer.Chapters.size(), 2u);
    EXPECT_EQ(summer.Chapters[0].ChapterId, "ch1");
    // Only the bundle name is lowered. The hash keeps its case, so comparing it with a hash from
    // elsewhere has to allow for that.
    EXPECT_THAT(summer.Chapters[0].Bundles,
                ElementsAre(BundleData{"stories/summer/ch1", "0123456789ABCDEF0123456789abcdef"},  // name lowered, hash as written
                            BundleData{"stories/summer/ch1_sounds", "ffffffffffffffffffffffffffffffff"}));
    EXPECT_THAT(summer.Chapters[1].Bundles, IsEmpty());
    EXPECT_THAT(list.Books.At("autumn").Chapters, IsEmpty());  // a book without "chapters": no chapters
    EXPECT_EQ(list.Localization.size(), 2u);
    EXPECT_EQ(list.Localization[1].Bundle, "localization/library_localization_en");
    EXPECT_THAT(list.Photos, ElementsAre(BundleData{"summer/photos/p1", "c"}));
    EXPECT_EQ(list.BooksList, (BundleData{"stories_list", "d"}));
    EXPECT_THAT(list.BooksIcons, ElementsAre(BundleData{"icons/summer", "e"}));
    EXPECT_EQ(list.GameConfig, (BundleData{"config", "f"}));
}

TEST(BundlesList, MissingSectionsGiveEmptyRecords) {
    BundlesList list;
    // A leftover record shows that Deserialize replaces the contents of the list and does not add
    // to them.
    list.Photos.push_back({"stale", "x"});
    // The book is kept even though its chapters are a string; only the chapters are dropped.
    BundlesListJsonWorker::Deserialize(list, ParseJsonOrThrow(R"({"books": {"b": {"chapters": "none"}}})"));
    EXPECT_THAT(list.Photos, IsEmpty());
    EXPECT_THAT(list.Localization, IsEmpty());
    EXPECT_THAT(list.BooksIcons, IsEmpty());
    // A missing single record becomes one with two empty strings, so callers recognise absence by
    // an empty name.
    EXPECT_EQ(list.GameConfig, (BundleData{"", ""}));
    EXPECT_EQ(list.BooksList, (BundleData{"", ""}));
    EXPECT_THAT(list.Books.At("b").Chapters, IsEmpty());
}

TEST(BundlesList, GarbageReadsWhatItCan) {
    BundlesList list;
    // Each section is wrong in its own way: an array where an object belongs, stray items in a
    // list, an object where a list belongs, a string where a record belongs, and nested values
    // where strings belong. One bad section must not stop the others from being read.
    BundlesListJsonWorker::Deserialize(list, ParseJsonOrThrow(R"({
        "books": ["not", "an", "object"],
        "localization": [5, null, {"bundle": "Localization/UI_Localization_RU", "hash": 7}, "x", [1]],
        "photos": {"bundle": "p"},
        "stories_list": "stories_list",
        "config": {"bundle": {"deep": 1}, "hash": ["h"]}
    })"));
    EXPECT_TRUE(list.Books.empty());
    // A number is accepted as a string, so hash 7 reads as "7", while the object and the array in
    // config below give empty strings.
    EXPECT_THAT(list.Localization, ElementsAre(BundleData{"localization/ui_localization_ru", "7"}));  // non-objects skipped
    EXPECT_THAT(list.Photos, IsEmpty());
    EXPECT_EQ(list.BooksList, (BundleData{"", ""}));
    EXPECT_EQ(list.GameConfig, (BundleData{"", ""}));

    // A root that is no object reads as an empty catalogue without throwing. Text that is not JSON
    // at all is a different matter, left to ParseJsonOrThrow.
    for (const char* text : {"null", "[]", "12", "\"text\"", "{}"}) {
        BundlesList any;
        BundlesListJsonWorker::Deserialize(any, ParseJsonOrThrow(text));
        EXPECT_TRUE(any.Books.empty()) << text;
        EXPECT_THAT(any.Photos, IsEmpty()) << text;
    }
}

TEST(BundlesList, WritesInTheFixedOrderWithoutPhotos) {
    BundlesList list;
    BundlesListJsonWorker::Deserialize(list, ParseJsonOrThrow(kList));
    const JsonNode written = BundlesListJsonWorker::Serialize(list);
    std::vector<std::string> keys;
    for (const auto& member : written.Members()) keys.push_back(member.first);
    // The key order is part of the expected output, hence an ordered comparison.
    EXPECT_THAT(keys, ElementsAre("books", "localization", "stories_list", "books_icons", "config"));
    // The list read above does hold a photo, so its absence is the writer's choice and not an
    // empty section.
    EXPECT_FALSE(written.HasKey("photos"));

    const JsonNode chapter = written["books"]["summer"]["chapters"][0];
    // Compared as text, which pins the key order and the compact form as well as the values.
    EXPECT_EQ(chapter.ToString(),
              R"({"chapter_id":"ch1","bundles":[{"bundle":"stories/summer/ch1","hash":"0123456789ABCDEF0123456789abcdef"},)"
              R"({"bundle":"stories/summer/ch1_sounds","hash":"ffffffffffffffffffffffffffffffff"}]})");
    // The source had no "chapters" for this book; the writer still puts out an empty array.
    EXPECT_EQ(written["books"]["autumn"].ToString(), R"({"chapters":[]})");

    // Reading the written document gives the same records, photos aside.
    BundlesList back;
    // Goes through text instead of handing over the node, so printing and parsing are part of the
    // round trip.
    BundlesListJsonWorker::Deserialize(back, ParseJsonOrThrow(written.ToString()));
    EXPECT_EQ(back.Books, list.Books);
    EXPECT_EQ(back.Localization, list.Localization);
    EXPECT_EQ(back.BooksIcons, list.BooksIcons);
    EXPECT_EQ(back.GameConfig, list.GameConfig);
    EXPECT_EQ(back.BooksList, list.BooksList);
    // Writing is lossy: whoever saves a catalogue and reads it back has to get the photos from
    // somewhere else.
    EXPECT_THAT(back.Photos, IsEmpty());
}

TEST(BundlesList, RecordWorkersOnTheirOwn) {
    BundleData bundle;
    // The keys come in reverse to show that reading ignores their order, while writing puts bundle
    // first.
    BundleDataJsonWorker::Deserialize(bundle, ParseJsonOrThrow(R"({"hash": "AB", "bundle": "A/B"})"));
    EXPECT_EQ(bundle, (BundleData{"a/b", "AB"}));
    EXPECT_EQ(BundleDataJsonWorker::Serialize(bundle).ToString(), R"({"bundle":"a/b","hash":"AB"})");

    ChapterBundleData chapter;
    // Neither chapter_id nor the hash is given; both become empty strings and the records are
    // kept.
    ChapterBundleDataJsonWorker::Deserialize(chapter, ParseJsonOrThrow(R"({"bundles": [{"bundle": "X"}]})"));
    EXPECT_EQ(chapter.ChapterId, "");
    EXPECT_THAT(chapter.Bundles, ElementsAre(BundleData{"x", ""}));

    BookBundleData book;
    // The chapter added beforehand must be gone after reading, leaving one chapter and not two.
    book.Chapters.push_back(chapter);
    // The bare 4 is skipped, and the chapter without bundles gets an empty list, which is written
    // out as [].
    BookBundleDataJsonWorker::Deserialize(book, ParseJsonOrThrow(R"({"chapters": [{"chapter_id": "c"}, 4]})"));
    ASSERT_EQ(book.Chapters.size(), 1u);
    EXPECT_EQ(book.Chapters[0].ChapterId, "c");
    EXPECT_EQ(BookBundleDataJsonWorker::Serialize(book).ToString(), R"({"chapters":[{"chapter_id":"c","bundles":[]}]})");
}

TEST(InfoVersion, ReadsTheVersionAndSubfolder) {
    InfoVersionData version;
    // The version is read from the Android key and written back under the same one.
    InfoVersionJsonWorker::Deserialize(version, ParseJsonOrThrow(R"({"current_version_android": 17, "subfolder": "v17"})"));
    EXPECT_EQ(version.CurrentVersion, 17);
    EXPECT_EQ(version.Subfolder, "v17");
    EXPECT_EQ(InfoVersionJsonWorker::Serialize(version).ToString(), R"({"current_version_android":17,"subfolder":"v17"})");
    InfoVersionData empty;
    // A document for the other platform alone counts as having no version, which gives 0 and no
    // error.
    InfoVersionJsonWorker::Deserialize(empty, ParseJsonOrThrow(R"({"current_version_ios": 3})"));
    EXPECT_EQ(empty.CurrentVersion, 0);
    EXPECT_EQ(empty.Subfolder, "");
}

TEST(BundlesAddresses, BuildsTheContentServerLayout) {
    const std::string base = "http://127.0.0.1:9000/bundles";
    // The version document sits at the root, while the list and the bundles sit under the android
    // folder.
    EXPECT_EQ(InfoVersionUrl(base), "http://127.0.0.1:9000/bundles/info_version.json");
    EXPECT_EQ(BundlesListUrl(base), "http://127.0.0.1:9000/bundles/android/bundles_list.json");
    // The name is lowered here as it is when the catalogue is read, so both lead to the same path:
    // Stories/Summer/CH1 becomes stories/summer/ch1.
    EXPECT_EQ(BundleUrl(base, "Stories/Summer/CH1"), "http://127.0.0.1:9000/bundles/android/stories/summer/ch1");
    EXPECT_EQ(GetPlatformUrl(base, "x/y"), "http://127.0.0.1:9000/bundles/android/x/y");
    EXPECT_EQ(kBundlesListFileName, "bundles_list.json");
    EXPECT_EQ(kBundlesListVersionKey, "bundles_list_version");
    // Below zero, so that "no list stored" stays distinct from the 0 read out of a document
    // without a version.
    EXPECT_EQ(kNoBundlesListVersion, -1);
}

TEST(BundlesErrors, NamesAndValuesAreFixed) {
    // The numbers do not follow the name groups: MakeBundlesList_LoadError is 13, away from its
    // relatives at 4 to 6. A new member therefore belongs at the end, since inserting one would
    // shift the values after it.
    const std::pair<const char*, int> members[] = {
        {"LoadBundles_BundleListJsonNullOrEmpty", 0}, {"LoadBundles_BookBundleDataNullOrEmpty", 1},
        {"LoadBundles_ChapterBundleDataNullOrEmpty", 2}, {"LoadBundles_UnexpectedError", 3},
        {"MakeBundlesList_BundleDownloadingError", 4}, {"MakeBundlesList_BundleIsNull", 5},
        {"MakeBundlesList_UnexpectedError", 6}, {"UpdateBundlesList_NetworkError", 7},
        {"UpdateBundlesList_WriteBundlesListError", 8}, {"UpdateBundlesList_UnexpectedError", 9},
        {"GetInfoVersion_NetworkError", 10}, {"GetInfoVersion_UnexpectedError", 11},
        {"BundlesRequest_ArgumentsError", 12}, {"MakeBundlesList_LoadError", 13},
    };
    // Checks both directions, name to value and value to name, so a slip in either lookup shows up
    // with the name it concerns.
    for (const auto& [name, value] : members) {
        const auto error = BundlesErrorFromName(name);
        ASSERT_TRUE(error.has_value()) << name;
        EXPECT_EQ(static_cast<int>(*error), value);
        EXPECT_EQ(BundlesErrorName(*error), name);
    }
    // One past the last value, 13: an unknown code gives an empty name. Adding a member with value
    // 14 means moving this check along.
    EXPECT_EQ(BundlesErrorName(static_cast<BundlesError>(14)), "");
    // Lookup by name is case-sensitive.
    EXPECT_FALSE(BundlesErrorFromName("loadbundles_unexpectederror").has_value());

    EXPECT_EQ(static_cast<int>(E_BundlesType::Chapter), 0);
    EXPECT_EQ(static_cast<int>(E_BundlesType::Photo), 3);
    EXPECT_EQ(E_BundlesTypeName(E_BundlesType::Localization), "Localization");
    EXPECT_EQ(E_BundlesTypeName(E_BundlesType::Icons), "Icons");
}

TEST(BundlesErrors, ExceptionCarriesItsMessageToTheCrashReporter) {
    std::vector<std::string> reports;
    // The observer holds a reference to the local vector, so it has to be removed before the test
    // returns.
    Core::CrashReporter::SetObserver([&](std::string_view kind, std::string_view text) {
        reports.push_back(std::string(kind) + ": " + std::string(text));
    });
    // Building the exception reports nothing by itself; the single line expected at the end comes
    // from Report.
    const BundlesException error("chapter ch9 of book summer is not in the bundle list");
    EXPECT_EQ(error.Message(), "chapter ch9 of book summer is not in the bundle list");
    error.Report();
    // Removed ahead of the check, so a failing expectation cannot leave the reporter with a
    // dangling reference.
    Core::CrashReporter::SetObserver(nullptr);
    EXPECT_THAT(reports, ElementsAre("BundlesException: chapter ch9 of book summer is not in the bundle list"));
}

}  // namespace
}  // namespace Quillon::BooksBundlesSystem
