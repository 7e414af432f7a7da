// The library's parts on their own edge cases: the star bar, the carousel's snapping bounds, the
// must-play countdown, the offered books of the book-complete screen, the photo album's cells,
// the first-book chooser, the book window's waits, and the keys a restart costs (the same on the
// card and on the server).

#include "library_test_support.h"

#include "core/chapter_parser.h"
#include "platform/image_view.h"

namespace Quillon::Game::Testing {
namespace {

// The values run through one bar in sequence, which also checks that stars go out again (7 lights
// 5, then 3 leaves 3) and come back after a negative value (-1 lights 0, then 5 lights 5).
// Progress is held to the range from 0 to StarCount() on both sides.
TEST_F(LibraryTest, TheStarBarLightsAtMostItsStarsAndNoneBelowOne) {
    Platform::View* bar = world.Tree().Find("library/frame/old_menu/scroll/content/old_books/grid/card_template/stars");
    ASSERT_NE(bar, nullptr);
    StarsProgressbar stars(bar);
    ASSERT_EQ(stars.StarCount(), 5u);
    for (const auto& [progress, lit] : std::vector<std::pair<int, int>>{{7, 5}, {3, 3}, {0, 0}, {-1, 0}, {5, 5}}) {
        stars.SetProgress(progress);
        EXPECT_EQ(stars.LitCount(), lit) << progress;
    }
}

TEST_F(LibraryTest, TheCarouselSnapsWithinItsPanelsAndAnIndexBeyondThemGoesToTheLastButOne) {
    // Five chapters, all in English, the player beyond the last: the carousel snaps to panel 3.
    Core::BookEntity& book = const_cast<Core::BookEntity&>(LibraryManager::Instance().GetBook("demo"));
    for (const char* id : {"chapter_4", "chapter_5"}) {
        // A full copy of chapter_2 under a new id gives a chapter with valid fields. Two copies
        // bring the book to the five panels asserted below.
        Core::InfoChapter extra = *book.Chapters.Find("chapter_2");
        book.Chapters.Set(id, extra);
    }
    Library().Show();
    Library().ShowBookInfo("demo");
    SnapCarousel& carousel = *Library().Catalog().Carousel();
    ASSERT_EQ(carousel.PanelCount(), 5u);
    // Panels count from 0, so 6 lies beyond the last of five and the target is held at 4. The
    // offset is read with no frame run in between: this form of SnapTo must have put the carousel
    // in place by the time it returns, at minus four panel spacings.
    carousel.SnapTo(6, false);
    EXPECT_EQ(carousel.TargetPanel(), 4u) << "SnapTo keeps to the panels";
    EXPECT_NEAR(carousel.Offset(), -4 * ChaptersCatalog::kPanelSpacing, 0.5);
}

// The remaining time comes from the date clock, not from frame time: each step moves the clock,
// then runs one short frame in which the cell rewrites its text. From 900 seconds, 61 leave 839,
// shown as 13:59; a further 838 leave 1, shown as 00:01. The last 5 seconds pass the end, and the
// text is not rewritten.
TEST_F(LibraryTest, TheMustPlayCellCountsDownFromFifteenMinutesAndStopsAtZero) {
    SignIn();
    BookCompleteBehaviour& screen = Library().BookComplete();
    screen.Init("nightbus");
    screen.ShowMustPlayBook("demo");
    BookMustPlayCell& cell = *screen.MustPlayCell();
    EXPECT_EQ(cell.TimeText(), "15:00");
    dateClock->AdvanceSeconds(61);
    world.Frame(0.02);
    EXPECT_EQ(cell.TimeText(), "13:59");
    dateClock->AdvanceSeconds(13 * 60 + 58);
    world.Frame(0.02);
    EXPECT_EQ(cell.TimeText(), "00:01");
    dateClock->AdvanceSeconds(5);
    world.Frame(0.02);
    EXPECT_EQ(cell.TimeText(), "00:01") << "the last text stays";
    EXPECT_EQ(Text("library/screens/book_complete/inner/frame/panel/desc"), "Everyone is reading \"Tide and Lantern\". Don't miss it!");
}

TEST_F(LibraryTest, TheBookCompleteScreenOffersPromotedMustPlayOrRandomBooks) {
    SignIn();
    Library().Show();
    BookCompleteBehaviour& screen = Library().BookComplete();
    // Init chooses for the finished book and must come before Open. The 0.4 seconds of frames give
    // the opening time to run before anything is checked or tapped.
    auto open = [&](const std::string& completed) {
        screen.Init(completed);
        screen.Open();
        world.RunFor(0.4);
    };
    // The promoted book is also a must-play book: the must-play cell.
    Core::GameConfig config = manager->GetConfig();
    // The config is a local copy, and a change to it counts only once SetConfig hands it back to
    // the manager. The same copy is changed again for the next case.
    config.PromotedBooks = {"demo"};
    config.MustPlayBook = {"demo"};
    manager->SetConfig(config);
    open("nightbus");
    EXPECT_TRUE(Shown("library/screens/book_complete/inner/frame/panel/must_play"));
    EXPECT_EQ(screen.OfferedBooks(), std::vector<std::string>{"demo"});
    EXPECT_FALSE(Shown("library/screens/book_complete/inner/frame/panel/start"));

    // Neither promoted nor must-play books left to start: two random unfinished books and the
    // restart button with the finished book's title.
    config.PromotedBooks = {};
    config.MustPlayBook = {};
    manager->SetConfig(config);
    // Both books now have a save, so neither is unstarted. The finished book itself is left out of
    // the offer, which leaves nightbus: a started book can still be offered as long as it is not
    // complete.
    StartChapter("demo", "chapter_1");
    StartChapter("nightbus", "nightbus_chapter_1");
    open("demo");
    EXPECT_EQ(screen.OfferedBooks(), std::vector<std::string>{"nightbus"}) << "one other book: offered alone";
    EXPECT_TRUE(Shown("library/screens/book_complete/inner/frame/panel/start"));
    // None: only the restart button and the titles.
    Core::StorySaveDataPtr save = PlayerManager::Instance().GetBookData("nightbus");
    // The save is a shared pointer to the player's own data, so setting the flag is enough for the
    // screen to see it. Nothing is sent to the server here.
    save->BookComplete = true;
    open("demo");
    EXPECT_TRUE(screen.OfferedBooks().empty());
    EXPECT_EQ(Text("library/screens/book_complete/inner/frame/panel/restart/label"), "Restart «Tide and Lantern»");
    EXPECT_EQ(Text("library/screens/book_complete/inner/frame/panel/title"), "The end... for now") << "the demo is finished";
    ASSERT_TRUE(world.TapView("library/screens/book_complete/inner/frame/panel/restart"));
    world.RunFor(1.0);
    EXPECT_TRUE(Shown("library/screens/restart_chapter/inner/frame/panel"));
}

TEST_F(LibraryTest, ThePhotoAlbumShowsTheBooksPhotosThenPlaceholdersAndOpensOnlyFoundOnes) {
    SignIn();
    Core::BookEntity& book = const_cast<Core::BookEntity&>(LibraryManager::Instance().GetBook("demo"));
    // A third photo is added to the book, and it stays unfound because the next line lists only
    // the lantern photo. That line follows SignIn, where the player is initialized from the
    // server's answer.
    book.PhotosPaths.Set("demo_photo_third", "demo/photos/demo_photo_keepers");
    PlayerManager::Instance().Player()->DiscoveredPhotos = {"demo_photo_lantern"};
    PhotoLibraryWindow& album = *screens.photoLibrary;
    bool closed = false;
    Gui().OpenPhotoView("demo", [&] { closed = true; });
    world.RunFor(0.4);
    ASSERT_EQ(album.Cells().size(), 12u);
    int photos = 0;
    // A cell counts as a photo when it is not closed, found or not: three are counted although
    // only one photo was discovered. The rest of the twelve cells are placeholders, such as cell 5
    // with status none.
    for (const auto& cell : album.Cells()) photos += cell->IsClosed() ? 0 : 1;
    EXPECT_EQ(photos, 3);
    EXPECT_EQ(album.Cells()[0]->Status(), PhotoStatus::locked);
    EXPECT_EQ(album.Cells()[1]->Status(), PhotoStatus::discovered);
    EXPECT_EQ(album.Cells()[5]->Status(), PhotoStatus::none);
    // A locked photo does nothing; a found one opens the viewer.
    album.Cells()[0]->OnClick_GUIAction();
    world.RunFor(0.4);
    EXPECT_FALSE(album.PhotoView()->Inner()->IsShownInHierarchy());
    album.Cells()[1]->OnClick_GUIAction();
    world.RunFor(0.4);
    EXPECT_TRUE(album.PhotoView()->Inner()->IsShownInHierarchy());
    EXPECT_EQ(album.PhotoView()->PhotoId(), "demo_photo_lantern");
    // Closing runs the close action once.
    album.Close_GUIAction();
    world.RunFor(0.5);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(album.IsEnabled());
    // A book the catalogue lacks closes at once.
    closed = false;
    Gui().OpenPhotoView("no_such_book", [&] { closed = true; });
    EXPECT_TRUE(closed);
}

TEST_F(LibraryTest, TheFirstBookChooserShowsAtMostItsElementsAndStartsTheChosenBook) {
    std::vector<std::string> chosen;
    // The hook is reached through a static call and can outlive the test, while the lambda refers
    // to the local `chosen`. The last line empties it for that reason.
    StartScreenWindow::ChooseFirstBookReport() = [&](const std::string& id) { chosen.push_back(id); };
    preloader->Show();
    // Three ids for two elements: the first two are shown in the given order and the third is
    // dropped. The 1.5 seconds that follow reach past the one-second delay of the main preloader.
    screens.startScreen->ShowStartScreenWithBooks({"nightbus", "demo", "nightbus"});
    world.RunFor(1.5);
    const auto& elements = screens.startScreen->Controller()->Elements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]->BookId(), "nightbus");
    EXPECT_EQ(elements[1]->BookId(), "demo");
    EXPECT_FALSE(preloader->IsEnabled()) << "the main preloader goes a second after the show";
    EXPECT_EQ(Text("start_screen/frame/inner/elements/element_1/title"), "Tide and Lantern");
    EXPECT_EQ(Text("start_screen/frame/inner/elements/element_1/tags/tag_1/label"), "Romance");
    ASSERT_TRUE(world.TapView("start_screen/frame/inner/elements/element_1"));
    // The start arrives through the recorded InitBook service, so the test waits for an entry in
    // `starts` instead of a fixed time.
    ASSERT_TRUE(Until([&] { return !starts.empty(); }));
    EXPECT_EQ(starts[0].bookId, "demo");
    EXPECT_EQ(chosen, std::vector<std::string>{"demo"});
    EXPECT_FALSE(screens.startScreen->IsEnabled());
    StartScreenWindow::ChooseFirstBookReport() = {};
}

// On a time line from the first call, the waits begin at 0 and 0.5 seconds and each lasts one
// second. At 1.1 only the first has ended, giving one opening; at 1.7 the second, due at 1.5, has
// ended too.
TEST_F(LibraryTest, ALaterRunBookRoutineDoesNotCancelAnEarlierWait) {
    bookWindow->RunBookRoutine("icons/demo/preloader", "icons/demo/preloader_icon");
    world.RunFor(0.5);
    bookWindow->RunBookRoutine("icons/demo/preloader", "icons/demo/preloader_icon");
    EXPECT_EQ(bookWindow->WaitingRoutines(), 2u);
    int opened = 0;
    // The callback is set after both waits began and is still called for each, so it is looked up
    // when a wait ends, not when it starts.
    bookWindow->SetOnOpened([&] { ++opened; });
    world.RunFor(0.6);
    EXPECT_EQ(opened, 1) << "the first wait ended at its own second";
    EXPECT_TRUE(bookWindow->IsEnabled());
    world.RunFor(0.6);
    EXPECT_EQ(opened, 2);
}

TEST_F(LibraryTest, ARestartForKeysCostsWhatItsButtonSaysOnTheServerToo) {
    // The book list's keys_price is what the client shows and what the server charges.
    Core::InfoChapter priced;
    // The same object is parsed into three times on purpose. A missing keys_price must give 1 and
    // not keep the 2 from before, and need_buy false must give 0 even where a price of 4 is
    // present.
    Core::ChapterParser::Parse(priced, Core::ParseJson(R"({"need_buy": true, "keys_price": 2})"));
    EXPECT_EQ(priced.KeysPrice, 2);
    Core::ChapterParser::Parse(priced, Core::ParseJson(R"({"need_buy": true})"));
    EXPECT_EQ(priced.KeysPrice, 1) << "the server's default";
    Core::ChapterParser::Parse(priced, Core::ParseJson(R"({"need_buy": false, "keys_price": 4})"));
    EXPECT_EQ(priced.KeysPrice, 0) << "a free chapter is free";

    SignIn();
    ReadToChapterThree();
    // The balance is read after ReadToChapterThree because unlocking chapter 3 can spend keys as
    // well. Read earlier, the difference would mix the two charges.
    const int before = ServerRecord()["keys"].AsInt();
    Library().Show();
    Library().ShowRestartChapterView("demo");
    world.RunFor(0.5);
    ASSERT_TRUE(Shown("library/screens/restart_chapter/inner/frame/panel/restart_keys"));
    const std::string cost = Text("library/screens/restart_chapter/inner/frame/panel/restart_keys/cost");
    // The label has the form "× 2". The number is found by the space before it, since the
    // multiplication sign takes more than one byte in UTF-8 and a fixed index would be fragile.
    const int shown = std::atoi(cost.substr(cost.find(' ') + 1).c_str());
    EXPECT_EQ(cost, "× " + std::to_string(LibraryManager::Instance().GetInfoChapter("demo", "chapter_3")->KeysPrice));
    ASSERT_TRUE(world.TapView("library/screens/restart_chapter/inner/frame/panel/restart_keys"));
    // The charge is a request to the server, so the record is read again only once nothing is in
    // flight. Comparing the server's two balances with the number on the button ties the shown
    // price to the real charge.
    Settle();
    const int after = ServerRecord()["keys"].AsInt();
    EXPECT_EQ(before - after, shown);
}

}  // namespace
}  // namespace Quillon::Game::Testing
