// The book catalogue over the small book list of tests/books/data/library: loading and its parse
// error, where the player stands and what comes next in the current language, missing books and
// chapters, titles and headers, photos, the unavailable-chapter notice on the real messages
// window, and starting a book.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "books/library_book_catalog.h"
#include "books/library_manager.h"
#include "core/assets.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "platform/headless/headless_platform.h"
#include "platform/scheduler.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "player/player_manager.h"
#include "ui/windows/messages_window.h"

namespace Quillon::Game::Testing {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened throws with its
// name, so a wrong data path is not mistaken for an empty book list.
std::string ReadLibraryFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(QUILLON_TEST_DATA_DIR) / "library" / name, std::ios::binary);
    if (!in) throw std::runtime_error("missing test data file " + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Texts by exact name.
class TextAssets final : public Core::IAssetProvider {
public:
    // Public so that a test can replace or erase one text between two loads of the catalogue.
    std::map<std::string, std::string> Texts;
    // Answers only for texts. A picture, or a name not in the map, gives nullopt, which leaves the
    // built-in resources to supply it.
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        const auto it = Texts.find(std::string(name));
        if (kind != Core::AssetKind::Text || it == Texts.end()) return std::nullopt;
        return Core::AssetData{it->first, kind, it->second};
    }
};

// The catalogue, the player manager, the logger, the language and the asset sources are shared by
// the whole process, so SetUp fills them and TearDown empties them around each test. Tests then
// change the save, the assets or the language and ask Library() again.
class LibraryCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        // Errors are kept apart from the other lines so that a test can compare the whole error
        // list. The sink holds this, so TearDown has to clear it before the fixture is destroyed.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view text) {
            if (level == Core::LogLevel::Error) errors.emplace_back(text);
            else lines.emplace_back(text);
        });
        // A store in memory gives each test empty settings of its own, so a lock stored by one
        // test cannot reach another.
        PlatformServices::SetSettings(std::make_shared<Platform::MemorySettingsStore>());
        // Set before LoadCatalogue runs below, because the texts are loaded for the language that
        // is current at that moment.
        Core::LanguageHelper::SetCurrentLanguage("en");
        assets = std::make_shared<TextAssets>();
        assets->Texts["stories_list"] = ReadLibraryFile("stories_list.json");
        // Only English and French have texts here. A test that needs another language can switch
        // to it but cannot reload the texts in it.
        for (const char* language : {"en", "fr"}) {
            assets->Texts[std::string("localization/library_localization_") + language] =
                ReadLibraryFile(std::string("library_localization_") + language + ".json");
            assets->Texts[std::string("localization/ui_localization_") + language] =
                ReadLibraryFile(std::string("ui_localization_") + language + ".json");
        }
        // The test's texts first, the project's resources (the messages window's pictures) after.
        Core::ObjectLoader::SetDownloadedAssets(assets);
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(
            (std::filesystem::path(QUILLON_SOURCE_DIR) / "resources").string()));
        // The player manager is set up first, then the catalogue it consults is installed, and the
        // book list is loaded last. Tests that rebuild the singletons themselves start again from
        // this player manager step.
        PlayerManager::Instance().Instantiate();
        InstallLibraryBookCatalog();
        LoadCatalogue();
    }

    void TearDown() override {
        // The singletons go first, while the settings and assets they were built on are still in
        // place.
        Platform::TearDownAllSingletons();
        PlatformServices::Reset();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
        Core::LanguageHelper::Reset();
    }

    // The interface and library texts of the current language, and the book list.
    void LoadCatalogue() {
        LibraryUILocalization::Instance().Initialize();
        // Loading can be repeated on the same instance: tests load again after SetUp and still
        // find two books. It throws LibraryError when the list cannot be read.
        Library().Initialize(LibraryManager::STORIES_LIST);
    }
    // The language changes before the reload, otherwise the titles would be loaded in the old one.
    void SwitchLanguage(const std::string& language) {
        Core::LanguageHelper::SetCurrentLanguage(language);
        LoadCatalogue();
    }

    // Asks for the instance on every call. Some tests tear down all singletons halfway, and a
    // reference kept from before that would dangle.
    static LibraryManager& Library() { return LibraryManager::Instance(); }
    // The player's save of a book stands on that chapter.
    static void SaveOn(const std::string& bookId, const std::string& chapterId, bool bookComplete = false) {
        // Starts from a fresh entity, so a second save for the same book carries nothing over from
        // the first. The player manager must already be instantiated.
        Core::StorySaveDataEntity data;
        data.LastChapterId = chapterId;
        data.BookComplete = bookComplete;
        PlayerManager::Instance().LocalSaveBookProgress(bookId, data);
    }

    std::shared_ptr<TextAssets> assets;
    std::vector<std::string> lines, errors;
};

TEST_F(LibraryCatalogueTest, LoadsEveryBookInListOrder) {
    EXPECT_EQ(Library().Books().Keys(), (std::vector<std::string>{"harbour", "orchard"}));
    const Core::BookEntity& harbour = Library().GetBook("harbour");
    EXPECT_EQ(harbour.Stars, 4);
    EXPECT_EQ(harbour.InfoIcon, "covers/harbour");
    EXPECT_TRUE(Library().BookIsActive("harbour"));
    // An inactive book is still in the catalogue: orchard answers the chapter questions below like
    // any other book.
    EXPECT_FALSE(Library().BookIsActive("orchard"));
    EXPECT_EQ(Library().GetInfoChaptersForBook("harbour").Keys(), (std::vector<std::string>{"h1", "h2", "h3", "h4"}));
    EXPECT_EQ(Library().GetFirstChapterIdForBook("harbour"), "h1");
    EXPECT_EQ(Library().GetCountChaptersForBook("harbour"), 4);
    EXPECT_TRUE(Library().GetNeedBuyChapter("harbour", "h2"));
    EXPECT_FALSE(Library().GetNeedBuyChapter("harbour", "h3"));
    // An unknown chapter of a known book gives null here, while GetNeedBuyChapter raises an error
    // for the same id.
    EXPECT_EQ(Library().GetInfoChapter("harbour", "h9"), nullptr);
    EXPECT_EQ(Library().GetPatternForOptions("harbour", "h3"), "_ch3_");
    EXPECT_EQ(Library().GetStoriesListLocaledText("harbour"), "Harbour Lights");
    // A key without a text gives an empty string, not an error.
    EXPECT_EQ(Library().GetStoriesListLocaledText("no_such_key"), "");

    struct Case { std::string language; std::string book; std::int32_t localized; };
    // Harbour has all four chapters in English and loses h3 in French, which leaves 3. Orchard has
    // one of its two chapters in English and both in German.
    for (const Case& c : {Case{"en", "harbour", 4}, Case{"fr", "harbour", 3}, Case{"en", "orchard", 1},
                          Case{"de", "orchard", 2}}) {
        // Only the current language changes, with no reload. The count is therefore worked out at
        // the time of the call, from the languages given in the book list and not from the loaded
        // texts.
        Core::LanguageHelper::SetCurrentLanguage(c.language);
        EXPECT_EQ(Library().GetCountChaptersForLocalizedBook(c.book), c.localized) << c.language << " " << c.book;
    }

    // The player's last book counts its chapters.
    PlayerManager::Instance().Player()->LastBookId = "orchard";
    EXPECT_EQ(Library().GetCountChaptersForLastBook(), 2);
    // This call takes no book id and follows LastBookId. Orchard has no save, so the answer is its
    // first chapter.
    EXPECT_EQ(Library().GetLastChapterId(), "o1");
}

TEST_F(LibraryCatalogueTest, ABookListThatCannotBeReadStopsWithNoCatalogueLeft) {
    Library().LockWardrobeInBook("harbour");
    struct Case { const char* name; std::optional<std::string> text; std::string message; };
    const Case cases[] = {
        {"broken json", std::string(R"({"harbour": {"chapters": )"), "Error parsing json. File=stories_list; message="},
        {"missing asset", std::nullopt, "Error parsing json. File=stories_list; message=the text asset is missing"},
    };
    for (const Case& c : cases) {
        LoadCatalogue();
        // A full catalogue is required before each failure, so the size of 0 checked later shows
        // that the old books were dropped, not that they were never loaded.
        ASSERT_EQ(Library().Books().size(), 2U) << c.name;
        if (c.text) assets->Texts["stories_list"] = *c.text;
        else assets->Texts.erase("stories_list");
        try {
            Library().Initialize(LibraryManager::STORIES_LIST);
            // Without this line a load that throws nothing would leave the try block quietly and
            // pass.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const LibraryError& e) {
            // rfind with position 0 tests for a prefix. The broken list can only be checked that
            // way, because the rest of its message is the JSON parser's own wording.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0U) << c.name << ": " << e.what();
            // The prefix alone would satisfy the check above for the broken list, so the length
            // shows that some text follows "message=".
            EXPECT_GT(std::string(e.what()).size(), std::string("Error parsing json. File=stories_list; message=").size())
                << c.name << ": the failure's message is kept";
        }
        EXPECT_EQ(Library().Books().size(), 0U) << c.name << ": no partial catalogue";
        // Puts the good list back, since the next round begins with a load that must succeed.
        assets->Texts["stories_list"] = ReadLibraryFile("stories_list.json");
    }
    // The stored lock outlives the reload that forgot the in-memory set.
    lines.clear();
    EXPECT_TRUE(Library().CheckWardrobeWasLockedInBook("harbour"));
    // The log was emptied just before the call, so this line can only come from that call, and it
    // shows that the answer was read from the settings.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "READ PREFS. WARDROBE IS LOCKED FOR harbour"), lines.end());
}

// The four questions treat a save differently. The last played chapter is the saved id as it
// stands, the last chapter for the book is moved to one that can be read, the next one is counted
// from there, and the last localized chapter does not depend on the save.
TEST_F(LibraryCatalogueTest, WhereThePlayerStandsAndWhatComesNext) {
    struct Case {
        const char* name;
        std::string language, book;
        std::optional<std::string> savedOn;  // no save when empty
        std::string lastForBook, next, lastLocalized;
    };
    // French harbour has h1, h2 and h4, so its unbroken run from the start ends at h2. A save on
    // h3 is moved back to h2, and the next chapter is h2 again because h3 cannot be read. A save
    // on h4 stays, being in French itself. English orchard lacks o1, so its run is empty and the
    // last localized chapter falls back to o1, while the next is o2.
    const Case cases[] = {
        {"no save starts at the first chapter", "en", "harbour", std::nullopt, "h1", "h2", "h4"},
        {"a chapter in the language", "en", "harbour", "h2", "h2", "h3", "h4"},
        {"the last chapter plays again", "en", "harbour", "h4", "h4", "h4", "h4"},
        {"the last chapter in another language too", "fr", "harbour", "h4", "h4", "h4", "h2"},
        {"only in another language: end of the leading run", "fr", "harbour", "h3", "h2", "h2", "h2"},
        {"the next chapter is not in the language", "fr", "harbour", "h2", "h2", "h2", "h2"},
        {"a chapter the book lost: the first", "en", "harbour", "gone", "h1", "h2", "h4"},
        {"not even the first chapter in the language", "en", "orchard", std::nullopt, "o1", "o2", "o1"},
    };
    for (const Case& c : cases) {
        // Each case gets new singletons, so no save is carried over from the case before. The
        // asset sources from SetUp remain, which is why SwitchLanguage can load the catalogue
        // again.
        Platform::TearDownAllSingletons();
        PlayerManager::Instance().Instantiate();
        InstallLibraryBookCatalog();
        SwitchLanguage(c.language);
        if (c.savedOn) SaveOn(c.book, *c.savedOn);
        // No check against the catalogue or the language happens here: "gone" comes back as
        // "gone", and h3 as h3 even in French. Only a missing save gives the first chapter.
        EXPECT_EQ(Library().GetLastPlayedChapterId(c.book), c.savedOn.value_or(c.book == "harbour" ? "h1" : "o1"))
            << c.name;
        EXPECT_EQ(Library().GetLastChapterIdForBook(c.book), c.lastForBook) << c.name;
        EXPECT_EQ(Library().GetNextChapterForBook(c.book), c.next) << c.name;
        EXPECT_EQ(Library().GetLastLocalizedChapterForBook(c.book), c.lastLocalized) << c.name;
    }
}

TEST_F(LibraryCatalogueTest, ALostOrFinalChapterOfTheSave) {
    // An empty answer covers two situations: there is no save, or the saved chapter is still in
    // the book. An id comes back only when the book no longer has it.
    EXPECT_EQ(Library().GetLastChapterIfUnavailable("harbour"), "") << "no save";
    EXPECT_FALSE(Library().IsBookUnfinishedAndComplete("harbour"));
    SaveOn("harbour", "gone");
    EXPECT_EQ(Library().GetLastChapterIfUnavailable("harbour"), "gone");
    EXPECT_FALSE(Library().IsBookUnfinishedAndComplete("harbour"));
    SaveOn("harbour", "h3");
    EXPECT_EQ(Library().GetLastChapterIfUnavailable("harbour"), "");
    EXPECT_FALSE(Library().IsBookUnfinishedAndComplete("harbour"));
    SaveOn("harbour", "h4");
    // True because h4 is the last chapter in the list. The save itself still has BookComplete
    // false.
    EXPECT_TRUE(Library().IsBookUnfinishedAndComplete("harbour"));

    // Through the catalogue it installed, the player manager sees a chapter missing from the
    // current language as the end of what can be read.
    SwitchLanguage("fr");
    SaveOn("harbour", "h3");
    // Chapter h4 exists in French, but the gap at h3 already ends the book for this reader. The
    // question is about the chapter passed in, so h2 gets a different answer under the same save.
    EXPECT_EQ(PlayerManager::Instance().GetBookState("harbour", "h3"), BookState::BookComplete_IsLastChapter);
    EXPECT_EQ(PlayerManager::Instance().GetBookState("harbour", "h2"), BookState::ChapterNotComplete);
}

TEST_F(LibraryCatalogueTest, MissingBooksAndChaptersRaiseTheirErrors) {
    const std::string missingBook = "Error in books list or bad request. Not exist data for book=nobook";
    const std::string missingChapter = "Error in books list or bad request. Not exist data for book=harbour chapter=h9";
    // Each call is wrapped in a function so that one try block can run them all. The returned
    // values are dropped, as only the error matters.
    struct Case { const char* name; std::function<void()> call; std::string message; };
    // GetInfoChapter appears only with a missing book, since a missing chapter gives null there.
    // The message of the last row stops after "book=" because a new player has no last book id to
    // put in it.
    const Case cases[] = {
        {"GetBook", [] { Library().GetBook("nobook"); }, missingBook},
        {"BookIsActive", [] { Library().BookIsActive("nobook"); }, missingBook},
        {"GetInfoChaptersForBook", [] { Library().GetInfoChaptersForBook("nobook"); }, missingBook},
        {"GetInfoChapter", [] { Library().GetInfoChapter("nobook", "h1"); }, missingBook},
        {"GetFirstChapterIdForBook", [] { Library().GetFirstChapterIdForBook("nobook"); }, missingBook},
        {"GetCountChaptersForBook", [] { Library().GetCountChaptersForBook("nobook"); }, missingBook},
        {"GetCountChaptersForLocalizedBook", [] { Library().GetCountChaptersForLocalizedBook("nobook"); }, missingBook},
        {"GetNeedBuyChapter book", [] { Library().GetNeedBuyChapter("nobook", "h1"); }, missingBook},
        {"GetNeedBuyChapter chapter", [] { Library().GetNeedBuyChapter("harbour", "h9"); }, missingChapter},
        {"GetPatternForOptions chapter", [] { Library().GetPatternForOptions("harbour", "h9"); }, missingChapter},
        {"GetLastLocalizedChapterForBook", [] { Library().GetLastLocalizedChapterForBook("nobook"); }, missingBook},
        {"GetNextChapterForBook", [] { Library().GetNextChapterForBook("nobook"); }, missingBook},
        {"GetCountChaptersForLastBook without a last book", [] { Library().GetCountChaptersForLastBook(); },
         "Error in books list or bad request. Not exist data for book="},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const LibraryError& e) {
            // The whole message is compared, so the wording and the order of book and chapter are
            // fixed by this test.
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
    }
    // The catalogue's lenient answers.
    EXPECT_EQ(Library().FindBook("nobook"), nullptr);
    // The cost of an unknown book's photo is 0, the same answer as for an unknown photo of a known
    // book.
    EXPECT_EQ(Library().GetPhotoCost("nobook", "p1"), 0);
    EXPECT_EQ(Library().GetBookPhotosStatus("nobook"), PhotoStatus::none);
    SaveOn("nobook", "x1");
    // For harbour a lost chapter falls back to h1. Here there is no chapter list to fall back on,
    // so x1 is returned as saved.
    EXPECT_EQ(Library().GetLastChapterIdForBook("nobook"), "x1") << "a book the catalogue lacks keeps the saved id";
}

TEST_F(LibraryCatalogueTest, PhotosStatusAndCost) {
    EXPECT_EQ(Library().GetPhotoCost("harbour", "p2"), 45);
    EXPECT_EQ(Library().GetPhotoCost("harbour", "p9"), 0);
    struct Case { const char* name; std::vector<std::string> discovered, open; PhotoStatus harbour; };
    // The status comes from matching the discovered photos with the book's own. A player who has
    // p1 and p2 open but none discovered still sees locked, and so does one whose only discovery
    // belongs to another book.
    const Case cases[] = {
        {"nothing found yet", {}, {}, PhotoStatus::locked},
        {"one discovered", {"p2"}, {}, PhotoStatus::discovered},
        {"bought photos are not discovered ones", {}, {"p1", "p2"}, PhotoStatus::locked},
        {"a discovered photo of another book", {"elsewhere"}, {}, PhotoStatus::locked},
    };
    for (const Case& c : cases) {
        // The live player is changed in place. Both lists are assigned in every round, so nothing
        // stays from the round before.
        Core::PlayerEntity& player = *PlayerManager::Instance().Player();
        player.DiscoveredPhotos = c.discovered;
        player.AvailablePhotos = c.open;
        EXPECT_EQ(Library().GetBookPhotosStatus("harbour"), c.harbour) << c.name;
        // A book without photos gives none whatever the player has found, which keeps it distinct
        // from locked.
        EXPECT_EQ(Library().GetBookPhotosStatus("orchard"), PhotoStatus::none) << c.name << ": a book without photos";
    }
}

TEST_F(LibraryCatalogueTest, TitlesAndHeadersInTheCurrentLanguage) {
    SaveOn("harbour", "h2");
    // The calls below that name no book work on this one, so it has to be set before them.
    Library().SetCurrentBookId("harbour");
    EXPECT_EQ(Library().GetCurrentChapterTitle("h3"), "The Lighthouse");
    EXPECT_EQ(Library().GetCurrentChapterTitle(""), "Second Tide") << "the chapter the player is on";
    EXPECT_EQ(Library().GetLastChapterTitle("harbour"), "Second Tide");
    // A header is the book's title, a comma and the chapter's title, both in the current language.
    EXPECT_EQ(Library().MakeHeaderForCurrentBook("h1"), "Harbour Lights, Arrival");
    EXPECT_EQ(Library().MakeHeaderForCurrentBook(""), "Harbour Lights, Second Tide");
    EXPECT_EQ(Library().MakeHeaderForBook("orchard", "o1"), "The Orchard, Blossom");

    SwitchLanguage("fr");
    SaveOn("harbour", "h3");
    // The save is on h3, which French lacks, so the header uses h2. The current book was set
    // before the language switch and is still harbour after the reload.
    EXPECT_EQ(Library().MakeHeaderForCurrentBook(""), "Lumières du port, Seconde marée")
        << "placed on the last chapter readable in French";
    // A chapter that is named outright is used as given: h4 is not moved back to h2 although it
    // lies beyond the gap.
    EXPECT_EQ(Library().MakeHeaderForBook("harbour", "h4"), "Lumières du port, Retour");
}

// Puts the real messages window into a headless view tree and hands it to the catalogue, so that a
// notice can be read from its text views and closed by a tap as a player would do it.
class LibraryNoticeTest : public LibraryCatalogueTest {
protected:
    LibraryNoticeTest() : world(1080, 1920) {}
    void SetUp() override {
        LibraryCatalogueTest::SetUp();
        auto screen = Platform::LoadScreen(std::filesystem::path(QUILLON_SOURCE_DIR) / "resources", "messages_window");
        // An assertion here leaves SetUp at once, so a screen that failed to load is never moved
        // into the tree.
        ASSERT_TRUE(screen.Ok()) << screen.error;
        // The tree takes ownership of the loaded views. The root pointer only refers to them, and
        // the window is built on that reference and on the world's scheduler.
        auto* root = world.Tree().Root().AddChild(std::move(screen.root));
        window = std::make_unique<MessagesWindow>(*root, world.GetScheduler());
        LibraryServices services;
        services.Messages = window.get();
        services.HideProgressBar = [this] { ++progressBarHidden; };
        Library().SetServices(services);
        world.Frame(0.0);
    }
    void TearDown() override {
        // The window goes before the singletons and before world, which owns the views and the
        // scheduler it was built on.
        window.reset();
        LibraryCatalogueTest::TearDown();
    }
    // Takes a path below the message's panel. A view that is not found gives "<missing>", so a
    // renamed view shows up as a readable mismatch instead of a crash.
    std::string Text(const std::string& path) {
        auto* text = world.Tree().FindAs<Platform::TextView>("messages_window/info_message/inner/panel/" + path);
        return text != nullptr ? text->Text() : "<missing>";
    }

    Platform::HeadlessPlatform world;
    std::unique_ptr<MessagesWindow> window;
    // A count and not a flag, so hiding the bar twice for one notice would fail too.
    int progressBarHidden = 0;
};

TEST_F(LibraryNoticeTest, TellsThePlayerWhenTheirChapterCannotBePlayed) {
    struct Case {
        const char* name;
        std::string language;
        std::optional<std::string> savedOn;
        std::optional<std::string> text;  // no message when empty
        int progressBarHidden;
    };
    // There are two reasons for a notice. Chapter h3 is in the book but not in French: the text
    // names the language and the progress bar is hidden. "gone" is no longer in the book: the text
    // gives its old title and the bar is left alone. With no save, or with h2 in French, nothing
    // is shown.
    const Case cases[] = {
        {"no save", "en", std::nullopt, std::nullopt, 0},
        {"a chapter of the language", "fr", "h2", std::nullopt, 0},
        {"a chapter missing from the language", "fr", "h3", "Lumières du port cannot go on in French yet.", 1},
        {"a chapter the book lost", "en", "gone", "Harbour Lights, Old Shore is no longer published.", 0},
    };
    for (const Case& c : cases) {
        // The new library manager knows no services, so they are set again below. The window and
        // the world belong to the fixture and serve all the cases.
        Platform::TearDownAllSingletons();
        PlayerManager::Instance().Instantiate();
        LibraryServices services;
        services.Messages = window.get();
        services.HideProgressBar = [this] { ++progressBarHidden; };
        Library().SetServices(services);
        // Reset for each case, because the expected number counts only the calls made by the check
        // below.
        progressBarHidden = 0;
        SwitchLanguage(c.language);
        if (c.savedOn) SaveOn("harbour", *c.savedOn);

        Library().CheckLastChapterForAvailability("harbour");
        // A frame of no length gives the views a pass before they are read and tapped, without
        // moving time on.
        world.Frame(0.0);
        EXPECT_EQ(window->IsEnabled(), c.text.has_value()) << c.name;
        EXPECT_EQ(progressBarHidden, c.progressBarHidden) << c.name;
        if (!c.text) continue;
        EXPECT_EQ(Text("title"), "Chapter unavailable") << c.name;
        EXPECT_EQ(Text("text"), *c.text) << c.name;
        EXPECT_EQ(Text("button/label"), "OK") << c.name;
        EXPECT_EQ(window->InfoMessage()->MessageType(), E_UiMessageType::BookError) << c.name;
        // An assertion, because the check below means nothing without the tap. The window is
        // shared, so it must also be closed again before the next case looks at it.
        ASSERT_TRUE(world.TapView("messages_window/info_message/inner/panel/button")) << c.name;
        EXPECT_FALSE(window->IsEnabled()) << c.name << ": the button closes the message";
    }
}

// Records the callbacks of a book start in one list, so that their order can be compared as a
// whole. Time moves only when a test steps the scheduler.
class LibraryRunTest : public LibraryCatalogueTest {
protected:
    void SetUp() override {
        LibraryCatalogueTest::SetUp();
        Library().SetServices(Services());
    }
    // Builds a new set on each call, so a test can replace single entries and hand the result to
    // the catalogue again.
    LibraryServices Services() {
        LibraryServices services;
        services.Scheduler = &scheduler;
        services.LockClickPanel = [this] { events.push_back("LockClickPanel"); };
        services.InitBook = [this](const std::string& bookId, const std::string& chapterId) {
            // Notes the current book at the moment of the call, which shows that it is set before
            // the runner is asked to start.
            events.push_back("InitBook " + bookId + " [" + chapterId + "] current=" + Library().CurrentBookId());
        };
        return services;
    }
    LibraryManager::Action PreRun(std::string name) {
        // The name is captured by copy, because the action runs on a later frame, when the
        // parameter no longer exists.
        return [this, name] { events.push_back("preRun " + name); };
    }

    Platform::Scheduler scheduler;
    std::vector<std::string> events;
};

TEST_F(LibraryRunTest, ASecondStartWhileTheFirstIsSetUpIsIgnored) {
    Library().RunBook("harbour", PreRun("first"), "h2");
    EXPECT_TRUE(Library().IsStartingBook());
    Library().RunBook("orchard", PreRun("second"), "");
    EXPECT_TRUE(events.empty()) << "the start runs on the next frame";
    scheduler.StepSeconds(0.02);
    // The request for orchard is dropped, not queued: nothing of it appears here, and "preRun
    // second" never runs.
    EXPECT_EQ(events, (std::vector<std::string>{"preRun first", "LockClickPanel", "InitBook harbour [h2] current=harbour"}));
    EXPECT_FALSE(Library().IsStartingBook());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RunHistory harbour"), lines.end());

    // Once set up, the next start goes through.
    events.clear();
    Library().RunBook("orchard", PreRun("third"), "");
    scheduler.StepSeconds(0.02);
    // An empty chapter id reaches the runner as it is, so choosing the chapter is left to the
    // runner.
    EXPECT_EQ(events, (std::vector<std::string>{"preRun third", "LockClickPanel", "InitBook orchard [] current=orchard"}));
}

TEST_F(LibraryRunTest, WithoutABookRunnerNothingIsStartedAndItIsLogged) {
    LibraryServices services = Services();
    // Only the runner is taken away; the scheduler and the click panel stay, so the start gets as
    // far as it can.
    services.InitBook = nullptr;
    Library().SetServices(services);
    Library().RunBook("harbour", PreRun("first"), "");
    scheduler.StepSeconds(0.02);
    // The first two steps still run, because the missing runner matters only when the book is
    // about to start.
    EXPECT_EQ(events, (std::vector<std::string>{"preRun first", "LockClickPanel"}));
    // The whole list is compared, so any other error logged since SetUp would fail the test as
    // well.
    EXPECT_EQ(errors, (std::vector<std::string>{"LibraryManager.RunBook: no book runner to start harbour"}));
    EXPECT_FALSE(Library().IsStartingBook()) << "a later start is not blocked";
}

TEST_F(LibraryRunTest, TheFirstBookOfANewPlayer) {
    struct Case { const char* name; std::string adsLink; std::string starter; };
    // The default book is chosen only when the link's c value is its campaign, and the x=1 behind
    // it does not disturb the match. An empty link or the summer_sale campaign leads to the remote
    // starter book, orchard.
    const Case cases[] = {
        {"no deep link: the remote starter book", "", "orchard"},
        {"a deep link of another campaign", "https://go.example/?c=summer_sale", "orchard"},
        {"the default book's campaign", "https://go.example/?c=quillon_default_book&x=1", "harbour"},
    };
    for (const Case& c : cases) {
        events.clear();
        // Empty until the callback runs, which tells "never called" apart from "called with
        // false".
        std::optional<bool> firstLaunch;
        std::string askedFor;
        LibraryServices services = Services();
        services.AdsLink = [&] { return c.adsLink; };
        services.RemoteStarterBook = [] { return std::string("orchard"); };
        services.DefaultBookId = [] { return std::string("harbour"); };
        // Returns the candidate unchanged and notes it, so askedFor shows which book was picked
        // before this callback had a say.
        services.GetStarterBook = [&](const std::string& candidate) {
            askedFor = candidate;
            return candidate;
        };
        services.SetIsFirstLaunch = [&](bool value) { firstLaunch = value; };
        // The callbacks refer to variables of this round, so they have to be set again in every
        // round before the start.
        Library().SetServices(services);
        Library().RunDefaultBook(PreRun("load"));
        scheduler.StepSeconds(0.02);
        EXPECT_EQ(askedFor, c.starter) << c.name;
        // The first book takes the same steps in the same order as RunBook, with an empty chapter
        // id.
        EXPECT_EQ(events, (std::vector<std::string>{"preRun load", "LockClickPanel",
                                                    "InitBook " + c.starter + " [] current=" + c.starter}))
            << c.name;
        EXPECT_EQ(firstLaunch, std::optional<bool>(false)) << c.name;
    }
}

}  // namespace
}  // namespace Quillon::Game::Testing
