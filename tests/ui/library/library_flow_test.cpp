// The library over the real quillon-server (the demo content, packed, on 127.0.0.1): what the
// library lists and how, where the carousel opens, chapter 3 opened for keys from its card, a
// restarted chapter and a restarted book, the completion screens, the first launch, and the
// reminder rotation.

#include <limits>

#include "library_test_support.h"

#include "platform/animator.h"
#include "platform/image_view.h"

namespace Quillon::Game::Testing {
namespace {

// Keeps the order in which the library shows its cards, so a comparison with a list checks both
// which books are shown and their sequence.
std::vector<std::string> CardBooks(const LibraryWindow& library) {
    std::vector<std::string> books;
    for (const HistoryStoreItemBehaviour* card : library.ShownCards()) books.push_back(card->BookId());
    return books;
}

// Flattens each panel to "chapter:state:button", for example "chapter_2:PlayAvailable:resume", so
// one comparison covers the carousel's length, order, states and visible buttons, and a failure
// prints readable text.
std::vector<std::string> PanelStates(ChaptersCatalog& catalog) {
    std::vector<std::string> states;
    for (const auto& panel : catalog.Panels())
        states.push_back(panel->ChapterId() + ":" + std::string(ToString(panel->State())) + ":" + panel->ShownButton());
    return states;
}

// Both prefixes end in a slash so that a child's path can be appended. They are plain character
// pointers, which is why the tests wrap them in std::string before using +.
constexpr const char* kGrid = "library/frame/old_menu/scroll/content/old_books/grid/";
constexpr const char* kPanels = "library/screens/chapters_catalog/frame/carousel/content/";

// Covers a signed-in player with nothing read yet, then the same cards after a chapter is
// finished. The first half depends on there being no save: the demo's title line still names its
// first chapter.
TEST_F(LibraryTest, LibraryListsTheDemoBooksWithTheirStates) {
    SignIn();
    // Zero marks the first launch as over. Without it ShowStore would go into the starter book, as
    // the first-launch test below shows, and the library would not be enabled.
    settings->SetInt("is_fisrt_launch", 0);
    Gui().ShowStore();
    world.Frame(0.0);
    ASSERT_TRUE(Library().IsEnabled());
    EXPECT_FALSE(preloader->IsEnabled());
    EXPECT_TRUE(counters.shown);
    // The configuration's new book in its row, the other in the grid; a new book hides the banner.
    ASSERT_EQ(Library().NewBooks().size(), 1u);
    EXPECT_EQ(Library().NewBooks()[0]->BookId(), "nightbus");
    ASSERT_EQ(Library().OldBooks().size(), 1u);
    EXPECT_EQ(Library().OldBooks()[0]->BookId(), "demo");
    EXPECT_FALSE(Shown("library/frame/old_menu/scroll/content/continue"));
    EXPECT_EQ(Library().OldBooks()[0]->TitleLine(), "Tide and Lantern, A Light Gone Out");
    EXPECT_EQ(Library().NewBooks()[0]->TitleLine(), "The Last Night Bus, 3:33");
    // The demo is the must-play book: its card carries the badge; the stars are the books'.
    EXPECT_TRUE(Library().OldBooks()[0]->Card()->Find("must_play")->IsVisible());
    EXPECT_FALSE(Library().NewBooks()[0]->Card()->Find("must_play")->IsVisible());
    // A StarsProgressbar is built over the card's existing view just to read how many stars are
    // lit. The two cards expect different counts, 5 and 4, so a fixed number of stars would fail.
    EXPECT_EQ(StarsProgressbar(Library().OldBooks()[0]->Card()->Find("stars")).LitCount(), 5);
    EXPECT_EQ(StarsProgressbar(Library().NewBooks()[0]->Card()->Find("stars")).LitCount(), 4);
    EXPECT_EQ(Text(std::string(kGrid) + "card_0/tags/tag_0/label"), "Mystery");
    EXPECT_EQ(Text(std::string(kGrid) + "card_0/tags/tag_1/label"), "Romance");
    EXPECT_EQ(world.Tree().FindAs<Platform::ImageView>(std::string(kGrid) + "card_0/picture")->Picture(), "icons/demo/info_icon_small");

    // Reading moves the card on: chapter 1 completed shows chapter 2's title, rebuilt on the change.
    const int builds = Library().RebuildCount();
    StartChapter("demo", "chapter_1");
    FinishChapterAndMoveOn("demo");
    Settle();
    // The part after the comma moved from "A Light Gone Out" to "Where the Tide Forgets", the
    // chapter the save now points at.
    EXPECT_EQ(Library().OldBooks()[0]->TitleLine(), "Tide and Lantern, Where the Tide Forgets");
    // Asks for more rebuilds than before, not exactly one, because finishing a chapter and moving
    // on may change the player's data more than once.
    EXPECT_GT(Library().RebuildCount(), builds);
}

// Checks two separate filters on the list: removal from the configuration, which spares a book the
// player has started, and a lock by the player's country.
TEST_F(LibraryTest, ARemovedBookStaysForThePlayerWhoStartedItAndCountryLocksApply) {
    SignIn();
    // This is a copy, so editing it changes nothing until SetConfig hands it back. The flag and
    // the configuration are both in place before ShowStore builds the list.
    Core::GameConfig config = manager->GetConfig();
    config.RemovedBooks = {"nightbus"};
    manager->SetConfig(config);
    settings->SetInt("is_fisrt_launch", 0);
    Gui().ShowStore();
    EXPECT_EQ(CardBooks(Library()), std::vector<std::string>{"demo"}) << "removed and never started";
    StartChapter("nightbus", "nightbus_chapter_1");
    Settle();
    // No rebuild is requested here, so the list has to follow the new save by itself. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments; the
    // one-element lists do without them.
    EXPECT_EQ(CardBooks(Library()), (std::vector<std::string>{"nightbus", "demo"})) << "the player's own book stays";

    PlayerManager::Instance().Player()->Country = "xx";
    // GetBook gives a const book, so the cast edits the library's own entry in place. Nothing
    // announces that edit, hence the explicit rebuild on the next line.
    const_cast<Core::BookEntity&>(LibraryManager::Instance().GetBook("demo")).LockedCountries = {"xx"};
    Library().SilentRebuildLibraryView();
    // The demo goes because its locked countries now include the player's "xx"; nightbus stays
    // through its save. The demo was never started here, so this says nothing about a locked book
    // that the player has begun.
    EXPECT_EQ(CardBooks(Library()), std::vector<std::string>{"nightbus"});
}

TEST_F(LibraryTest, TheContinueBannerShowsTheLastBookWhenThereIsNoNewBook) {
    SignIn();
    Core::GameConfig config = manager->GetConfig();
    // Clears the flag in every language's entry, so the result does not depend on which language
    // is active. The bindings are references; by value, the loop would change temporary copies and
    // the new-books row would remain.
    for (auto& [language, entry] : config.AvailableLanguages)
        for (auto& [bookId, book] : entry.AvailableBooks) book.IsNew = false;
    manager->SetConfig(config);
    StartChapter("demo", "chapter_1");
    FinishChapterAndMoveOn("demo");
    settings->SetInt("is_fisrt_launch", 0);
    Gui().ShowStore();
    ASSERT_TRUE(Shown("library/frame/old_menu/scroll/content/continue"));
    EXPECT_FALSE(Shown("library/frame/old_menu/scroll/content/new_books"));
    // Finishing chapter 1 of the demo makes it the last book read. The banner offers "resume" even
    // though chapter 2 has only just been reached, since the book already has a save.
    EXPECT_EQ(Library().ContinueBanner().BookId(), "demo");
    EXPECT_EQ(Library().ContinueBanner().ShownButton(), "resume");
    EXPECT_EQ(Text("library/frame/old_menu/scroll/content/continue/header"), "Tide and Lantern, Where the Tide Forgets");
    // With the new-books row hidden, the grid's section must stand exactly at the height of the
    // old_books_top view, so no gap is left where the row would be.
    EXPECT_EQ(world.Tree().Find("library/frame/old_menu/scroll/content/old_books")->Position().y,
              world.Tree().Find("library/frame/old_menu/scroll/content/old_books_top")->Position().y);
    ASSERT_TRUE(world.TapView("library/frame/old_menu/scroll/content/continue/resume"));
    // The book start does not have to happen within the tap itself, so frames run until one is
    // recorded. The assertion also protects the access to starts[0] below.
    ASSERT_TRUE(Until([&] { return !starts.empty(); }));
    EXPECT_EQ(starts[0].bookId, "demo");
    EXPECT_FALSE(Library().IsEnabled()) << "LoadStory leaves the library";
    EXPECT_TRUE(bookWindow->IsEnabled());
}

TEST_F(LibraryTest, TheCarouselOpensOnTheChapterThePlayerIsOn) {
    SignIn();
    StartChapter("demo", "chapter_1");
    FinishChapterAndMoveOn("demo");
    Library().Show();
    Library().ShowBookInfo("demo");
    ChaptersCatalog& catalog = Library().Catalog();
    EXPECT_EQ(catalog.CurrentChapterForPlay(), "chapter_2");
    // Indexes count from zero while the label counts from one: chapter_2 is index 1, is found
    // under panel_1 and reads "Chapter 2 of 3".
    EXPECT_EQ(catalog.IndexCurrentChapterForPlay(), 1u);
    EXPECT_EQ(catalog.Carousel()->TargetPanel(), 1u);
    // Earlier chapters completed, later ones locked; a finished book has no coming-soon card.
    EXPECT_EQ(PanelStates(catalog), (std::vector<std::string>{"chapter_1:Completed:completed", "chapter_2:PlayAvailable:resume",
                                                              "chapter_3:Locked:locked"}));
    EXPECT_EQ(Text(std::string(kPanels) + "panel_1/count"), "Chapter 2 of 3");
    EXPECT_EQ(Text(std::string(kPanels) + "panel_1/chapter"), "Where the Tide Forgets");
    EXPECT_EQ(world.Tree().FindAs<Platform::ImageView>(std::string(kPanels) + "panel_0/picture")->Picture(),
              "icons/demo/info_icon_gray");

    // An unfinished book ends on a coming-soon card; a new reader starts on its first chapter.
    Library().ShowBookInfo("nightbus");
    // The coming-soon card repeats the id of the book's last chapter, so a chapter id alone does
    // not identify a panel. Here both panels carry nightbus_chapter_1 and differ in state and
    // button.
    EXPECT_EQ(PanelStates(catalog), (std::vector<std::string>{"nightbus_chapter_1:PlayAvailable:start",
                                                              "nightbus_chapter_1:ComingSoon:coming_soon"}));
    EXPECT_EQ(Text(std::string(kPanels) + "panel_1/count"), "The next stop is coming soon.");
    EXPECT_EQ(catalog.Carousel()->TargetPanel(), 0u);
    world.RunFor(0.5);
    ASSERT_TRUE(world.TapView(std::string(kPanels) + "panel_0/buttons/start"));
    ASSERT_TRUE(Until([&] { return !starts.empty(); }));
    EXPECT_EQ(starts[0].bookId, "nightbus");
    // A new reader's start names the chapter. A book with a save is started with an empty chapter
    // id instead, as the test for chapter 3 expects.
    EXPECT_EQ(starts[0].chapterId, "nightbus_chapter_1");
}

// Starts on panel 1, the player's current chapter, and visits both neighbours, so each arrow state
// is seen: 0 on the current chapter, 1 to the right of it and 2 to the left.
TEST_F(LibraryTest, TheCarouselFollowsADragAndASwipeAndItsArrowsPointBack) {
    SignIn();
    StartChapter("demo", "chapter_1");
    FinishChapterAndMoveOn("demo");
    Library().Show();
    Library().ShowBookInfo("demo");
    world.RunFor(0.5);
    ChaptersCatalog& catalog = Library().Catalog();
    SnapCarousel& carousel = *catalog.Carousel();
    ASSERT_EQ(carousel.TargetPanel(), 1u);
    // Presses, moves in ten equal steps of 0.02 seconds and releases, then runs one second for the
    // snap to finish. The even steps give the gesture a definite speed: from 700 to 520 it moves
    // 18 units a frame.
    auto drag = [&](float fromX, float toX) {
        world.Input().Push(Platform::InputEvent::Down({fromX, 700}));
        world.Frame(0.02);
        for (int step = 1; step <= 10; ++step) {
            world.Input().Push(Platform::InputEvent::Move({fromX + (toX - fromX) * static_cast<float>(step) / 10.0f, 700}));
            world.Frame(0.02);
        }
        world.Input().Push(Platform::InputEvent::Up({toX, 700}));
        world.Frame(0.02);
        world.RunFor(1.0);
    };
    // A short swipe to the left goes one panel on, though it moved less than half a panel.
    drag(700, 520);
    EXPECT_EQ(carousel.TargetPanel(), 2u);
    EXPECT_EQ(catalog.ArrowState(), 1);
    // Offsets grow more negative towards later panels, so panel 2 rests at minus two spacings. The
    // tolerance of one unit allows for the end of the snap movement.
    EXPECT_NEAR(carousel.Offset(), -2 * ChaptersCatalog::kPanelSpacing, 1.0);
    // A drag of two panels to the right: the arrow back to the current chapter changes sides.
    drag(60, 60 + 2 * ChaptersCatalog::kPanelSpacing * 0.55f);
    // The drag covers 2 x 0.55 = 1.1 spacings. From -2 spacings the content reaches -0.9, which is
    // nearest to panel 1 at -1.
    EXPECT_EQ(carousel.TargetPanel(), 1u) << "a long drag snaps to the panel nearest the middle";
    EXPECT_EQ(catalog.ArrowState(), 0);
    // From panel 1 a drag of 0.6 spacing takes the content from -1 to -0.4, past the halfway
    // point, so panel 0 at 0 is the nearest.
    drag(60, 60 + ChaptersCatalog::kPanelSpacing * 0.6f);
    EXPECT_EQ(carousel.TargetPanel(), 0u);
    EXPECT_EQ(catalog.ArrowState(), 2);
    EXPECT_TRUE(Shown("library/screens/chapters_catalog/frame/arrows/right"));
    ASSERT_TRUE(world.TapView("library/screens/chapters_catalog/frame/arrows/right"));
    world.RunFor(1.0);
    EXPECT_EQ(carousel.TargetPanel(), 1u);
    EXPECT_EQ(catalog.ArrowState(), 0);
    EXPECT_EQ(world.Tree().Find("library/screens/chapters_catalog/frame/arrows")->GetAnimator()->CurrentState(), "current")
        << "\"hide_right\" played and ended";
}

// Follows one purchase from the card to the server. The price on the button, the server's balance,
// the player's balance and the unlocked chapter must all tell the same story.
TEST_F(LibraryTest, ChapterThreeOpensForKeysFromItsCardAndTheKeysAgreeWithTheServer) {
    SignIn();
    StartChapter("demo", "chapter_1");
    FinishChapterAndMoveOn("demo");
    FinishChapterAndMoveOn("demo");  // chapter 2: chapter 3 must be unlocked, so the save stays
    // The balance is read from the server and later compared by difference, so the test does not
    // depend on how many keys a new player is given. It must be above zero or the purchase could
    // not be paid for.
    const int keysBefore = ServerRecord()["keys"].AsInt();
    ASSERT_GT(keysBefore, 0);
    Library().Show();
    Library().ShowBookInfo("demo");
    ChaptersCatalog& catalog = Library().Catalog();
    EXPECT_EQ(catalog.CurrentChapterForPlay(), "chapter_3");
    EXPECT_EQ(PanelStates(catalog).back(), "chapter_3:PlayNeedBuy:resume_keys");
    EXPECT_EQ(Text(std::string(kPanels) + "panel_2/buttons/resume_keys/cost"), "× 1");
    world.RunFor(0.5);
    ASSERT_TRUE(world.TapView(std::string(kPanels) + "panel_2/buttons/resume_keys"));
    ASSERT_TRUE(Until([&] { return !starts.empty(); }));
    EXPECT_EQ(starts[0].bookId, "demo");
    EXPECT_EQ(starts[0].chapterId, "") << "the book opens where the save points";
    EXPECT_EQ(PlayerManager::Instance().GetBookData("demo")->LastChapterId, "chapter_3");
    // The book may start while requests are still open. They have to finish before the server's
    // record is read, or the balances could be compared too early.
    Settle();
    const Core::JsonNode record = ServerRecord();
    // One key less, matching the "× 1" on the button.
    EXPECT_EQ(record["keys"].AsInt(), keysBefore - 1);
    EXPECT_EQ(PlayerManager::Instance().Player()->Keys, record["keys"].AsInt()) << "Player.Keys is the server's balance";
    EXPECT_TRUE(PlayerManager::Instance().ChapterIsAvailable("chapter_3"));
    EXPECT_EQ(notEnoughKeys.shows, 0);
}

// Restarts at two depths. A chapter restart keeps the save and the choices of earlier chapters,
// while a book restart removes the save altogether.
TEST_F(LibraryTest, ARestartedChapterForgetsItsChoicesAndARestartedBookStartsAtChapterOne) {
    SignIn();
    StartChapter("demo", "chapter_1");
    PlayerManager& player = PlayerManager::Instance();
    // Choices belong to the chapter being read when they are made, so the order matters: this one
    // falls in chapter 1 and the two after the move fall in chapter 2. Restarting chapter 2 must
    // drop just those two.
    player.MakeChose("demo", "demo_ch1_option_thank_teo");
    FinishChapterAndMoveOn("demo");
    player.MakeChose("demo", "demo_ch2_option_lantern");
    player.MakeChose("demo", "demo_ch2_option_boat");
    bool saved = false;
    // The choices have to reach the server before the restart; otherwise finding them absent
    // afterwards would prove nothing. The empty failure callback leaves the flag false, so a
    // failed save shows up in the assertion below.
    player.SaveBookProgress("demo", player.GetBookData("demo"), [&] { saved = true; }, [] {});
    ASSERT_TRUE(Until([&] { return saved; }));

    Library().Show();
    Library().ShowBookInfo("demo");
    world.RunFor(0.5);
    ASSERT_TRUE(world.TapView("library/screens/chapters_catalog/frame/restart"));
    world.RunFor(0.5);
    ASSERT_TRUE(Shown("library/screens/restart_chapter/inner/frame/panel/restart_free")) << "chapter 2 restarts free";
    EXPECT_FALSE(Shown("library/screens/restart_chapter/inner/frame/panel/restart_keys"));
    EXPECT_EQ(Text("library/screens/restart_chapter/inner/frame/panel/restart_free/label"), "Restart Where the Tide Forgets");
    ASSERT_TRUE(world.TapView("library/screens/restart_chapter/inner/frame/panel/restart_free"));
    Settle();
    const auto save = player.GetBookData("demo");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->LastChapterId, "chapter_2");
    EXPECT_EQ(save->LastPartId, "__default");
    EXPECT_EQ(*save->UsedOptions, (std::vector<std::string>{"demo_ch1_option_thank_teo"}));
    const Core::JsonNode record = ServerRecord();
    // The record is searched as text, so the check does not depend on where choices are stored in
    // it. Finding the chapter 1 choice first shows that choices do appear there, which gives
    // meaning to the absence checked next.
    EXPECT_NE(record.ToString().find("demo_ch1_option_thank_teo"), std::string::npos);
    EXPECT_EQ(record.ToString().find("demo_ch2_option_lantern"), std::string::npos) << "the server forgot them too";
    EXPECT_FALSE(Shown("library/screens/restart_chapter/inner")) << "the view closed";

    // The whole book, after the confirmation.
    Library().ShowRestartChapterView("demo");
    world.RunFor(0.5);
    ASSERT_TRUE(world.TapView("library/screens/restart_chapter/inner/frame/panel/restart_book"));
    world.RunFor(0.4);
    EXPECT_EQ(Text("library/screens/restart_chapter/inner/frame/confirm/inner/box/text"),
              "All your progress and choices in \"Tide and Lantern\" will be lost. Your purchases stay yours.");
    ASSERT_TRUE(world.TapView("library/screens/restart_chapter/inner/frame/confirm/inner/box/yes"));
    Settle();
    // The save is gone, not reset to chapter 1. That is why the carousel falls back to the first
    // chapter and its button says "start" where a saved book would say "resume".
    EXPECT_EQ(player.GetBookData("demo"), nullptr);
    EXPECT_TRUE(Library().Catalog().IsShown());
    EXPECT_EQ(Library().Catalog().CurrentChapterForPlay(), "chapter_1");
    EXPECT_EQ(PanelStates(Library().Catalog()).front(), "chapter_1:PlayAvailable:start");
}

TEST_F(LibraryTest, AChaptersEndOffersTheNextChapterAndContinueOpensTheCarouselAtOnce) {
    SignIn();
    StartChapter("demo", "chapter_1");
    // Completes the chapter without moving the save on. The move to chapter_2 is left to the
    // continue button and is checked after the requests have finished.
    CompleteCurrentChapter("demo");
    Library().Show();
    Library().CompleteChapter("demo");
    world.RunFor(0.5);
    ASSERT_TRUE(Library().ChapterComplete().IsOpen());
    EXPECT_FALSE(Library().BookComplete().IsOpen());
    EXPECT_EQ(Text("library/screens/chapter_complete/inner/frame/panel/title"), "Chapter complete!");
    EXPECT_EQ(Text("library/screens/chapter_complete/inner/frame/panel/chapter"), "A Light Gone Out");
    EXPECT_EQ(Text("library/screens/chapter_complete/inner/frame/panel/restart_free/label"), "Restart A Light Gone Out");
    ASSERT_TRUE(world.TapView("library/screens/chapter_complete/inner/frame/panel/continue"));
    // This check and the next must stay ahead of Settle. Together they show that the carousel
    // opened while a request was still waiting, so the player is not held up by the server.
    EXPECT_TRUE(Library().Catalog().IsShown()) << "before the server answered";
    EXPECT_GT(PlatformServices::Http().PendingCount(), 0u);
    Settle();
    EXPECT_FALSE(Library().ChapterComplete().IsOpen());
    EXPECT_EQ(PlayerManager::Instance().GetBookData("demo")->LastChapterId, "chapter_2");
    // The extra reward for a video is offered once the screen closed, and the video is asked for.
    ASSERT_EQ(anotherReward.opens, 1);
    EXPECT_EQ(anotherReward.content.crystals, 7);
    // Calls the action handed over with the offer, as accepting it would. The video request must
    // carry the "another_gems" placement, and the offer must then close.
    anotherReward.action();
    EXPECT_EQ(ads.placements, std::vector<std::string>{"another_gems"});
    EXPECT_FALSE(anotherReward.open);
    // Without the ad service nothing is offered.
    ads.enabled = false;
    // Asks for the offer directly, with no chapter end before it. The count staying at 1, from the
    // earlier offer, shows that the disabled ad service suppressed it.
    Library().AnotherRewardOpen("demo");
    EXPECT_EQ(anotherReward.opens, 1);
}

// Uses the same CompleteChapter call as the previous test, but after the demo's third and last
// chapter, so the book's screen must open in place of the chapter's.
TEST_F(LibraryTest, AfterTheLastChapterTheBookCompleteScreenOffersTheOtherBook) {
    SignIn();
    ReadToChapterThree();
    CompleteCurrentChapter("demo");
    Library().Show();
    Library().CompleteChapter("demo");
    world.RunFor(0.5);
    BookCompleteBehaviour& screen = Library().BookComplete();
    ASSERT_TRUE(screen.IsOpen());
    EXPECT_FALSE(Library().ChapterComplete().IsOpen());
    // The promoted book the player has not started comes first, with the start button.
    EXPECT_EQ(screen.OfferedBooks(), std::vector<std::string>{"nightbus"});
    EXPECT_EQ(screen.OfferedBookId(), "nightbus");
    EXPECT_EQ(Text("library/screens/book_complete/inner/frame/panel/title"), "The end... for now");
    EXPECT_EQ(Text("library/screens/book_complete/inner/frame/panel/desc"), "One more story is waiting for you: \"The Last Night Bus\".");
    ASSERT_TRUE(world.TapView("library/screens/book_complete/inner/frame/panel/start"));
    world.Frame(0.02);
    ASSERT_TRUE(world.TapView("library/screens/book_complete/inner/frame/panel/start")) << "a second quick tap";
    int opens = 0;
    // Counts changes from hidden to shown over 60 frames, or 1.2 seconds. Since the second tap was
    // asserted to land, a count of 1 means it did not reopen the carousel. An opening before this
    // loop would not be counted, and the check would fail.
    for (int frame = 0; frame < 60; ++frame) {
        const bool before = Library().Catalog().IsShown();
        world.Frame(0.02);
        if (!before && Library().Catalog().IsShown()) ++opens;
    }
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(Library().Catalog().BookId(), "nightbus");
}

// Leaves the first-launch setting untouched, unlike the tests that write 0 to it. The first
// ShowStore must use it up, so that the same call made again leads to the library.
TEST_F(LibraryTest, AFirstLaunchGoesIntoTheStarterBookAndTheSecondIntoTheLibrary) {
    SignIn();
    ASSERT_TRUE(IsFirstLaunch());
    Gui().ShowStore();
    ASSERT_TRUE(Until([&] { return !starts.empty(); }));
    EXPECT_EQ(starts[0].bookId, "demo");
    EXPECT_FALSE(Library().IsEnabled());
    EXPECT_TRUE(bookWindow->IsEnabled());
    EXPECT_TRUE(settings->HasKey(GUIController::LAUNCH_DATE_KEY));
    EXPECT_FALSE(IsFirstLaunch());

    Gui().ShowStore();
    world.RunFor(0.2);
    // Still one entry, the one from the first launch, so the second ShowStore started nothing.
    EXPECT_EQ(starts.size(), 1u) << "no book this time";
    EXPECT_TRUE(Library().IsEnabled());
    EXPECT_FALSE(bookWindow->IsEnabled());

    // Leaving a book comes back to the library and its carousel (what the reading screen asks).
    Gui().LoadStory();
    GUIReadingShell shell;
    shell.ShowStoreFromBook();
    shell.ShowChaptersCatalog("demo");
    EXPECT_TRUE(Library().IsEnabled());
    EXPECT_TRUE(Library().Catalog().IsShown());
}

// Records which calls raise the popup's counter, so the pattern itself is checked and not just the
// total: 1, 3 and 5 out of six.
TEST_F(LibraryTest, TheReminderRotationShowsTheLinkAccountPopupEveryOtherCall) {
    SignIn();
    std::vector<int> shownOn;
    for (int call = 1; call <= 6; ++call) {
        const int before = linkPopup.shows;
        Gui().ShowPopupWindow();
        if (linkPopup.shows > before) shownOn.push_back(call);
    }
    EXPECT_EQ(shownOn, (std::vector<int>{1, 3, 5}));
    linkPopup.signIn(SocialType::google);
    EXPECT_EQ(addedSocial, std::vector<SocialType>{SocialType::google});

    // Never for a player with a linked account.
    PlayerManager::Instance().Player()->GoogleId = "g-1";
    // Four calls cover both turns of the rotation twice, wherever it stood after the loop. The
    // counter must stay at the 3 reached there.
    for (int call = 0; call < 4; ++call) Gui().ShowPopupWindow();
    EXPECT_EQ(linkPopup.shows, 3);
}

TEST_F(LibraryTest, FirstShowRemindsOnlyAfterEightHours) {
    SignIn();
    Gui().StoreLaunchDate();
    const float stored = settings->GetFloat(GUIController::LAUNCH_DATE_KEY);
    // Seven hours stays under the limit and the later three make ten, which is over it. A float
    // with steps of about two hours is off by about one at most, so rounding does not carry either
    // value across eight.
    dateClock->AdvanceHours(7);
    Library().FirstShow();
    EXPECT_EQ(linkPopup.shows, 0);
    EXPECT_EQ(settings->GetFloat(GUIController::LAUNCH_DATE_KEY), stored);
    dateClock->AdvanceHours(3);
    Library().FirstShow();
    EXPECT_EQ(linkPopup.shows, 1);
    // A reminder also moves the stored date on, so the wait starts again. The ten hours passed
    // span several float steps, so the new value is sure to differ; after the refused call it had
    // to stay exactly equal.
    EXPECT_NE(settings->GetFloat(GUIController::LAUNCH_DATE_KEY), stored);
    // The stored float keeps about two hours; an infinite value reads as the earliest time.
    EXPECT_NEAR(static_cast<double>(GUIController::FromStoredTicks(stored).ToUnixMilliseconds()), 1740823200000.0,
                2.5 * 3600e3);
    EXPECT_TRUE(GUIController::FromStoredTicks(std::numeric_limits<float>::infinity()).IsMin());
}

TEST_F(LibraryTest, OfferwallCrystalsOpenTheBonusPopupInsteadOfTheReminder) {
    SignIn();
    PlayerManager::Instance().Player()->OfferwallCrystals = 25;
    // Thirty hours is well past the eight-hour wait, so too little elapsed time cannot be what
    // keeps the reminder away. The crystals have to be the reason.
    dateClock->AdvanceHours(30);
    Library().FirstShow();
    // Stops the test if the popup did not open, because its content and action, used below, would
    // not have been filled in.
    ASSERT_EQ(offerwallPopup.opens, 1);
    EXPECT_EQ(offerwallPopup.content.crystals, 25);
    EXPECT_EQ(offerwallPopup.content.title, "Bonus!");
    EXPECT_EQ(linkPopup.shows, 0);
    offerwallPopup.action();
    // Lets the collecting request finish first, so the checks below see the final state: the popup
    // closed and the loader no longer covering the library.
    Settle();
    EXPECT_FALSE(offerwallPopup.open) << "collected: the popup closes whatever the server said";
    EXPECT_FALSE(loader->IsEnabled());
}

}  // namespace
}  // namespace Quillon::Game::Testing
