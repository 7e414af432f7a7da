// Localization tables: the interface table and a book's table, their fallbacks to English, the
// bundle manager's cached tables, and lookups.

#include "core/format_error.h"
#include "core/json_processor.h"
#include "core/localization_manager.h"
#include "format_test_support.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::FormatTest;

// The bundle manager as the tables see it: cached tables by (book, language), and open bundles.
class FakeBundleLookup final : public ILocalizationBundleLookup {
public:
    // Notes the request before searching, so misses show up in Lookups as well. The key is book
    // and language joined, such as "demo/ru", and a miss gives a null pointer.
    std::shared_ptr<const TextAsset> FindLocalizationAssetFromCache(std::string_view bookName,
                                                                    std::string_view language) override {
        Lookups.push_back(std::string(bookName) + "/" + std::string(language));
        const auto it = Cached.find(std::string(bookName) + "/" + std::string(language));
        if (it == Cached.end()) return nullptr;
        return std::make_shared<const TextAsset>(TextAsset{it->first, it->second});
    }
    // Compares names exactly, upper and lower case included, so a test can see in which spelling
    // the question was asked.
    bool AssetExist(std::string_view assetName) override {
        Asked.emplace_back(assetName);
        for (const std::string& open : Open)
            if (open == assetName) return true;
        return false;
    }
    std::map<std::string, std::string> Cached;  // "book/lang" -> table text
    // Names of the bundles that AssetExist reports as open.
    std::vector<std::string> Open;
    std::vector<std::string> Lookups;
    std::vector<std::string> Asked;
};

class LocalizationTest : public FormatTest {
protected:
    // The base SetUp clears the bundle lookup, so the fake must be installed after it. No TearDown
    // is needed here, as the base one clears the lookup again.
    void SetUp() override {
        FormatTest::SetUp();
        lookup = std::make_shared<FakeBundleLookup>();
        LocalizationManager::SetBundleLookup(lookup);
    }
    // Puts a marker in place of a missing key, so that it differs from a key whose text is empty.
    static std::string Text(const LocalizationManager& manager, std::string_view key) {
        return manager.GetLocaledText(key).value_or("<absent>");
    }
    std::shared_ptr<FakeBundleLookup> lookup;
};

// Base names without a language; the tables are stored under these plus "_ru" or "_en".
constexpr const char* kUi = "localization/ui_localization";
constexpr const char* kBook = "books/demo/localization/localization";

TEST_F(LocalizationTest, TableKeepsFileOrderAndMissingKeysAreAbsent) {
    LocalizationManager manager;
    manager.LoadFromTextAsset(TextAsset{"t", R"({"z": "Зима", "a": "Лето", "m": "Осень — «ёлка»", "n": 12, "b": true, "x": null})"});
    EXPECT_THAT(manager.Localization().Keys(), ElementsAre("z", "a", "m", "n", "b", "x"));
    EXPECT_EQ(Text(manager, "m"), "Осень — «ёлка»");
    EXPECT_EQ(Text(manager, "n"), "12");
    EXPECT_EQ(Text(manager, "b"), "true");
    // A null value keeps its key in the table and reads as an empty text, unlike a key that is not
    // there.
    EXPECT_EQ(Text(manager, "x"), "");
    EXPECT_FALSE(manager.GetLocaledText("missing").has_value());  // absent, not the key
    EXPECT_FALSE(manager.FindLocaledText("missing").has_value());
    EXPECT_THAT(Errors(), IsEmpty());  // nothing is logged for a missing key
}

TEST_F(LocalizationTest, SameKeyTwiceKeepsOneEntry) {
    // All-text tables and tables with other values are read by different roads; both keep the
    // last text at the first key's place.
    for (const char* text : {R"({"a": "first", "b": "bee", "a": "second"})", R"({"a": "first", "b": 7, "a": "second"})"}) {
        LocalizationManager manager;
        manager.LoadFromText(text);
        EXPECT_THAT(manager.Localization().Keys(), ElementsAre("a", "b")) << text;
        EXPECT_EQ(Text(manager, "a"), "second") << text;
    }
}

// InitData takes the document by reference or by move. Both forms must build equal tables, and
// only the first may leave the document readable afterwards.
TEST_F(LocalizationTest, InitDataCopyAndMoveGiveTheSameTable) {
    JsonNode json = Json(R"({"k1": "один", "k2": "два"})");
    LocalizationManager copied;
    copied.InitData(json);
    EXPECT_EQ(json["k1"].AsString(), "один");  // the copying form leaves the document alone
    LocalizationManager moved;
    moved.InitData(std::move(json));
    EXPECT_EQ(copied.Localization(), moved.Localization());
    moved.InitData(Json("{}"));
    EXPECT_TRUE(moved.Localization().empty());  // replaced, not merged
}

TEST_F(LocalizationTest, ATextLongerThanAViewCanShowIsCutAtLoadWithAWarningNamingItsKey) {
    constexpr std::size_t kLimit = LocalizationManager::kMaxTextBytes;
    // "ж" is two bytes: the limit falls inside a letter, which is left out whole.
    std::string longText = "a";
    // The single "a" in front puts each two-byte letter at an odd offset, so an even limit splits
    // one. The result is 1 + 2 * kLimit bytes, well past the limit.
    for (std::size_t i = 0; i < kLimit; ++i) longText += "ж";
    // Exactly at the limit: must be neither cut nor warned about, which the count of one warning
    // below also proves.
    const std::string exact(kLimit, 'e');
    const std::string table = R"({"short": "fine", "exact": ")" + exact + R"(", "long_line": ")" + longText + R"("})";
    for (const bool asJson : {false, true}) {
        // Each round counts its own warnings, so those of the round before must go.
        ClearLogs();
        LocalizationManager manager;
        // Both ways in must cut alike: a tree that is already parsed, and raw text with the
        // table's name.
        if (asJson) manager.InitData(Json(table));
        else manager.LoadFromText(table, "books/demo/localization_en");
        EXPECT_EQ(Text(manager, "short"), "fine");
        EXPECT_EQ(Text(manager, "exact"), exact);
        const std::string cut = Text(manager, "long_line");
        EXPECT_LE(cut.size(), kLimit);
        // At most one byte may be lost below the limit, since a letter here has two.
        EXPECT_GE(cut.size(), kLimit - 1);
        EXPECT_EQ(cut, longText.substr(0, cut.size()));
        // Looks at the first byte left out. In UTF-8 a byte of the form 10xxxxxx continues a
        // letter, so finding one here would mean the cut had split it.
        EXPECT_NE(static_cast<unsigned char>(longText[cut.size()]) & 0xC0, 0x80) << "cut inside a letter";
        const auto warnings = Lines(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("\"long_line\""), std::string::npos) << warnings[0];
        // InitData gets no table name, so only the text form can name the table in its warning.
        if (!asJson) {
            EXPECT_NE(warnings[0].find("books/demo/localization_en"), std::string::npos) << warnings[0];
        }
    }
}

TEST_F(LocalizationTest, ATenMegabyteTextIsCutToTheLimit) {
    // 10u << 20 is 10,485,760 bytes. With one-byte letters no cut can split a letter, so the size
    // must match the limit exactly.
    const std::string table = R"({"k": ")" + std::string(10u << 20, 'w') + R"("})";
    LocalizationManager manager;
    manager.LoadFromText(table, "big");
    EXPECT_EQ(Text(manager, "k").size(), LocalizationManager::kMaxTextBytes);
}

// A load either replaces the whole table or throws and changes nothing. Valid JSON that is not an
// object fails with FormatError just like broken text, while an absent resource has its own error,
// MissingResourceError.
TEST_F(LocalizationTest, BadTablesFailAndLeaveTheTableAsItWas) {
    LocalizationManager manager;
    manager.LoadFromText(R"({"keep": "me"})");
    for (const char* text : {"", "[1, 2]", "\"text\"", "{broken", "null"})
        EXPECT_THROW(manager.LoadFromText(text), FormatError) << text;
    EXPECT_THROW(manager.InitData(Json("[]")), FormatError);
    EXPECT_THROW(manager.LoadFromResource("nowhere"), MissingResourceError);
    EXPECT_EQ(Text(manager, "keep"), "me");
}

// ---- the interface table

TEST_F(LocalizationTest, InitLoadsTheCurrentLanguage) {
    LanguageHelper::SetCurrentLanguage("ru");
    builtIn->Put(std::string(kUi) + "_ru", R"({"hello": "Привет"})");
    builtIn->Put(std::string(kUi) + "_en", R"({"hello": "Hello"})");
    LocalizationManager manager;
    manager.Init(kUi, false);
    EXPECT_EQ(Text(manager, "hello"), "Привет");
    EXPECT_THAT(CrashLines(), IsEmpty());
}

TEST_F(LocalizationTest, InitPrefersDownloadedTablesByLowerCaseName) {
    LanguageHelper::SetCurrentLanguage("en");
    // The providers match names exactly. The downloaded table is therefore found only if the
    // loader asks for it in lower case, though Init is given a mixed-case name. The built-in table
    // is there to lose.
    downloaded->Put("localization/ui_localization_en", R"({"hello": "Hello from a bundle"})");
    builtIn->Put("Localization/UI_localization_en", R"({"hello": "Hello built in"})");
    LocalizationManager manager;
    manager.Init("Localization/UI_localization", false);
    EXPECT_EQ(Text(manager, "hello"), "Hello from a bundle");
}

TEST_F(LocalizationTest, InitFallsBackToEnglishForAMissingLanguage) {
    builtIn->Put(std::string(kUi) + "_en", R"({"hello": "Hello"})");
    // With the table merely missing, the flag makes no difference: English is loaded either way
    // and nothing goes to the crash reporter.
    for (const bool loadEnIfFail : {true, false}) {
        LanguageHelper::SetCurrentLanguage("fr");
        LocalizationManager manager;
        manager.Init(kUi, loadEnIfFail);
        EXPECT_EQ(Text(manager, "hello"), "Hello") << loadEnIfFail;
        EXPECT_THAT(CrashLines(), IsEmpty()) << loadEnIfFail;
        EXPECT_EQ(LanguageHelper::CurrentLanguage(), "fr");  // the language itself is not changed
    }
}

// Unlike a missing table, a broken one leaves two traces: a line for the crash reporter and an
// error in the log. The English table is still loaded afterwards.
TEST_F(LocalizationTest, InitWithABrokenTableReportsAndUsesEnglish) {
    LanguageHelper::SetCurrentLanguage("ru");
    builtIn->Put(std::string(kUi) + "_ru", "{not json");
    builtIn->Put(std::string(kUi) + "_en", R"({"hello": "Hello"})");
    LocalizationManager manager;
    manager.Init(kUi, true);
    EXPECT_EQ(Text(manager, "hello"), "Hello");
    EXPECT_THAT(CrashLines(), ElementsAre("log: Файл локализации не найден"));
    // The parser's own message follows the line break, so only the fixed start is compared.
    EXPECT_TRUE(HasErrorStartingWith("Error read localization\n"));
}

TEST_F(LocalizationTest, InitWithoutAnEnglishTableFailsToTheCaller) {
    LanguageHelper::SetCurrentLanguage("ru");
    LocalizationManager manager;
    // With English missing as well there is nothing left to fall back to. The report is written
    // first, then the exception reaches the caller.
    EXPECT_THROW(manager.Init(kUi, true), MissingResourceError);
    EXPECT_THAT(CrashLines(), ElementsAre("log: Файл локализации не найден"));
}

TEST_F(LocalizationTest, EmptyCurrentLanguageBecomesTheDeviceLanguage) {
    // SetUp has reset the language, so Init finds it empty and asks this source.
    LanguageHelper::SetSystemLanguageSource([] { return std::string("ru"); });
    builtIn->Put(std::string(kUi) + "_ru", R"({"hello": "Привет"})");
    LocalizationManager manager;
    manager.Init(kUi, false);
    // Init stores the language it found, so later readers of CurrentLanguage see "ru" too.
    EXPECT_EQ(LanguageHelper::CurrentLanguage(), "ru");
    EXPECT_EQ(Text(manager, "hello"), "Привет");

    LanguageHelper::Reset();  // no source: the device language reads "en"
    builtIn->Put(std::string(kBook) + "_en", R"({"line": "Line"})");
    LocalizationManager book;
    // A book's table settles an empty language in the same way as the interface table.
    book.InitBookLocalizationWithBundle(kBook, "demo");
    EXPECT_EQ(LanguageHelper::CurrentLanguage(), "en");
    EXPECT_EQ(Text(book, "line"), "Line");
}

// ---- a book's table

TEST_F(LocalizationTest, BookTableSearchOrder) {
    // The four flags say which places hold a table. Each row empties the place that won the row
    // before, so the expected text moves one step down the search order.
    struct Case {
        const char* name;
        bool resourceLanguage, cachedLanguage, resourceEnglish, cachedEnglish;
        const char* expected;
        bool reported;  // the current language's table was found nowhere
    };
    const Case cases[] = {
        {"resource of the language first", true, true, true, true, "ru resource", false},
        {"then the cached table of the language", false, true, true, true, "ru cached", false},
        {"then the English resource", false, false, true, true, "en resource", true},
        {"then the cached English table", false, false, false, true, "en cached", true},
    };
    for (const Case& c : cases) {
        // Every row needs new providers, a new fake and empty logs, so the fixture's own steps are
        // run by hand. The framework also runs SetUp before the test and TearDown after it, so
        // both must bear being called repeatedly.
        SetUp();
        LanguageHelper::SetCurrentLanguage("ru");
        if (c.resourceLanguage) builtIn->Put(std::string(kBook) + "_ru", R"({"line": "ru resource"})");
        if (c.resourceEnglish) builtIn->Put(std::string(kBook) + "_en", R"({"line": "en resource"})");
        if (c.cachedLanguage) lookup->Cached["demo/ru"] = R"({"line": "ru cached"})";
        if (c.cachedEnglish) lookup->Cached["demo/en"] = R"({"line": "en cached"})";
        LocalizationManager manager;
        manager.InitBookLocalizationWithBundle(kBook, "demo");
        EXPECT_EQ(Text(manager, "line"), c.expected) << c.name;
        if (c.reported) {
            // Two lines are written: the path that was not found, then whether its bundle is open.
            // The second ends in "не загружен" (not loaded) because Open is empty here.
            EXPECT_THAT(CrashLines(), ElementsAre("log: Файл локализации не найден. Путь: books/demo/localization/localization_ru",
                                                  "log: Файл books/demo/localization/localization_ru не загружен"))
                << c.name;
        } else {
            EXPECT_THAT(CrashLines(), IsEmpty()) << c.name;
        }
        // Falling back over a missing table is reported to the crash reporter only, never as a
        // logged error.
        EXPECT_THAT(Errors(), IsEmpty()) << c.name;
        TearDown();
    }
}

TEST_F(LocalizationTest, BookTableReportsWhetherTheLanguageBundleIsOpen) {
    LanguageHelper::SetCurrentLanguage("ru");
    builtIn->Put("Books/Demo/localization_en", R"({"line": "en"})");
    // Open holds the lower-case name while the caller uses capitals. The bundle is asked about in
    // lower case, but the reported lines keep the caller's spelling, and the second now says
    // "загружен" (loaded).
    lookup->Open = {"books/demo/localization_ru"};
    LocalizationManager manager;
    manager.InitBookLocalizationWithBundle("Books/Demo/localization", "demo");
    EXPECT_EQ(Text(manager, "line"), "en");
    EXPECT_THAT(CrashLines(), ElementsAre("log: Файл локализации не найден. Путь: Books/Demo/localization_ru",
                                          "log: Файл Books/Demo/localization_ru загружен"));
    EXPECT_THAT(lookup->Asked, ElementsAre("books/demo/localization_ru"));
}

TEST_F(LocalizationTest, BrokenBookTableFallsBackToTheEnglishResource) {
    LanguageHelper::SetCurrentLanguage("ru");
    // This parses as JSON but is an array, so it is the table check that fails and not the parser.
    builtIn->Put(std::string(kBook) + "_ru", R"(["not", "a", "table"])");
    builtIn->Put(std::string(kBook) + "_en", R"({"line": "en"})");
    LocalizationManager manager;
    manager.InitBookLocalizationWithBundle(kBook, "demo");
    EXPECT_EQ(Text(manager, "line"), "en");
    // The same number of crash lines as for a missing table; the logged error below is what tells
    // the two apart.
    EXPECT_EQ(CrashLines().size(), 2u);
    EXPECT_TRUE(HasErrorStartingWith("Error read localization\n"));
}

TEST_F(LocalizationTest, BookTableFoundNowhereFailsToTheCaller) {
    LanguageHelper::SetCurrentLanguage("ru");
    LocalizationManager manager;
    EXPECT_THROW(manager.InitBookLocalizationWithBundle(kBook, "demo"), MissingResourceError);
    EXPECT_EQ(CrashLines().size(), 2u);  // written once, not again by the failure
    // The cache is asked once for each language, the current one first. This list also shows that
    // the English cache was tried before giving up.
    EXPECT_THAT(lookup->Lookups, ElementsAre("demo/ru", "demo/en"));
}

TEST_F(LocalizationTest, BookTableWithoutABundleManager) {
    // Without a lookup the cached tables cannot be searched, and the language's bundle is reported
    // as not loaded. The English resource must still be found.
    LocalizationManager::SetBundleLookup(nullptr);
    LanguageHelper::SetCurrentLanguage("ru");
    builtIn->Put(std::string(kBook) + "_en", R"({"line": "en"})");
    LocalizationManager manager;
    manager.InitBookLocalizationWithBundle(kBook, "demo");
    EXPECT_EQ(Text(manager, "line"), "en");
    EXPECT_THAT(CrashLines(), ElementsAre("log: Файл локализации не найден. Путь: books/demo/localization/localization_ru",
                                          "log: Файл books/demo/localization/localization_ru не загружен"));
}

TEST_F(LocalizationTest, WideTableLooksEveryKeyUp) {
    std::string text = "{";
    // Keys run from key_0 to key_19999 in file order, so a key's number is also its position in
    // the table.
    for (int i = 0; i < 20000; ++i) text += (i ? "," : "") + fmt::format("\"key_{}\": \"Текст номер {}\"", i, i);
    text += "}";
    LocalizationManager manager;
    manager.LoadFromText(text);
    ASSERT_EQ(manager.Localization().size(), 20000u);
    // A step of 997 samples 21 keys spread from 0 to 19940.
    for (int i = 0; i < 20000; i += 997) EXPECT_EQ(Text(manager, fmt::format("key_{}", i)), fmt::format("Текст номер {}", i));
    // KeyAt counts from zero in file order, so position 12345 holds key_12345.
    EXPECT_EQ(manager.Localization().KeyAt(12345), "key_12345");
    // One past the last key: a miss in a large table must be as clean as in a small one.
    EXPECT_FALSE(manager.GetLocaledText("key_20000").has_value());
}

}  // namespace
}  // namespace Quillon::Core
