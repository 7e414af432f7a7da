// The start of a book by the book runner (InitBook): the save data of a first launch, the chapter
// and position chosen, the bundles, texts, configuration and scenario, the server's start and
// the player record, the reading screen and the first task 1 s after the book window opens; the
// failures of each step with their messages, retries and leaving; the restart after a change of
// the interface language.

#include "book_start_support.h"

namespace Quillon::Game::Testing {
namespace {

// A first launch goes through the download twice: once to read the first chapter's configuration,
// from which the default save is made, and once for the start itself, now that a save exists. That
// is why the preloader, bar and bundle events for c1 appear twice in the list.
TEST_F(BookStartTest, AFirstLaunchStoresTheFirstChaptersDefaultBeforeTheChapterIsChosen) {
    Runner().InitBook(kBook, "");

    const Events expected{
        "window.SetPreloader preloaders/harbour preloaders/harbour_icon",
        "bar.Show",
        "bundles.Request harbour c1",
        "bar.Progress",
        "bar.Hide",
        "start.MakeDefaultDataForBook c1:__default:0",
        "start.GetBookState c1",  // no chapter asked: the chapter of the save
        "window.SetPreloader preloaders/harbour preloaders/harbour_icon",
        "bar.Show",
        "bundles.Request harbour c1",
        "bar.Progress",
        "bar.Hide",
        "start.StartBook harbour c1",
        "start.UserGetInfo",
        "start.Initialize {\"crystals\":7}",
        "screen.LockWardrobe off",
        "screen.Init",
        "screen.SetBackground deck",
        "screen.clip sounds/waves",
        "window.RunBookRoutine preloaders/harbour preloaders/harbour_icon",
    };
    EXPECT_EQ(Plain(), expected);
    EXPECT_TRUE(Runner().BookIsActive());
    EXPECT_EQ(Runner().Tutorial(), "Guide");
    EXPECT_EQ(Runner().Narrator(), "Narrator");
    EXPECT_EQ(Runner().CurrentHeroName(), "Robin");
    EXPECT_EQ(Save().LastChapterId, "c1");
    // The save named the part __default; the runner has turned it into the chapter's first part.
    EXPECT_EQ(Position(), "harbour_1_1:0");
    // The record got the defaults before anything else was decided.
    ASSERT_TRUE(player.Books.contains(kBook));
    EXPECT_TRUE(Logged("InitBook call"));
    EXPECT_TRUE(Logged("Init harbour with 3 chapters"));
    EXPECT_TRUE(Logged("<b>InitializeSavedDataForBook: True </b>"));
    EXPECT_TRUE(Logged("<b>GetNextChapterForRun</b>: c1"));
    EXPECT_TRUE(Logged("LoadLastSave: complete"));

    // Nothing runs before the book window's second has passed.
    Wait(0.98);
    EXPECT_TRUE(screen.Lines.empty());
    Wait(0.02);
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine1}));
    EXPECT_EQ(Position(), "harbour_1_1:1");
}

// The asked chapter equals the saved one, so the position is kept. The saved step 3 is the task to
// run next; stepping back by one gives index 2, which is line_3 of harbour_2_2.
TEST_F(BookStartTest, AskingForTheChapterOfTheSaveResumesInsideIt) {
    GiveSave("c2", "harbour_2_2", 3);
    Runner().InitBook(kBook, "c2");
    EXPECT_TRUE(Logged("<b>InitializeSavedDataForBook: False </b>"));
    // No first-launch download: one bundle request, for the chapter of the save.
    EXPECT_EQ(Starting(Plain(), "bundles."), (Events{"bundles.Request harbour c2"}));
    EXPECT_FALSE(Has("start.MakeDefaultDataForBook c1:__default:0"));
    // The background and sound of the save stay; the line read last (index 2) is shown again.
    EXPECT_TRUE(Has("screen.SetBackground cabin"));
    EXPECT_EQ(Position(), "harbour_2_2:2");
    Open();
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{"Narrator|none|Narrator|The harbour lights go out one by one."}));
}

// Asking for c1 while the save stands in c2 drops the saved part, step and look: harbour_2_2:3
// with cabin turns into harbour_1_1:0 with deck and waves from the catalogue's entry for c1.
TEST_F(BookStartTest, AskingForAnotherChapterStartsItFromItsFirstPartWithItsDefaults) {
    GiveSave("c2", "harbour_2_2", 3);
    Runner().InitBook(kBook, "c1");
    EXPECT_EQ(Starting(Plain(), "bundles."), (Events{"bundles.Request harbour c1"}));
    EXPECT_TRUE(Has("start.StartBook harbour c1"));
    EXPECT_EQ(Save().LastChapterId, "c1");
    EXPECT_EQ(Position(), "harbour_1_1:0");
    EXPECT_EQ(Save().LastBgImageId, "deck");
    EXPECT_EQ(Save().LastSoundId, "waves");
    EXPECT_LT(At("screen.Init"), At("screen.SetBackground deck"));
    EXPECT_LT(At("screen.SetBackground deck"), At("screen.clip sounds/waves"));
    EXPECT_TRUE(Logged("<b>CheckChapterWasReseted: configurationInfoChapter != null</b>"));
    Open();
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine1}));
}

TEST_F(BookStartTest, TheWardrobeButtonIsLockedAsTheLibraryRemembersForTheBook) {
    // Locked before the start, because the runner passes the library's state on to the screen
    // during InitBook. Without a lock the event reads off, as in the first-launch test.
    LibraryManager::Instance().LockWardrobeInBook(kBook);
    GiveSave("c2", "harbour_2_2", 3);
    Runner().InitBook(kBook, "");
    EXPECT_TRUE(Has("screen.LockWardrobe on"));
    EXPECT_LT(At("screen.LockWardrobe on"), At("screen.Init"));
}

// c3 offers English alone, so with French set the request for it is replaced by the result of
// GetChapterForRunning, here the saved c2. The replacement counts as a newly chosen chapter: the
// saved harbour_2_2:3 is not resumed although the save is in c2.
TEST_F(BookStartTest, AChapterLackingTheLanguageGivesWayToTheChapterForRunning) {
    Core::LanguageHelper::SetCurrentLanguage("fr");
    GiveSave("c2", "harbour_2_2", 3);
    EXPECT_EQ(Runner().GetChapterForRunning(kBook), "c2");
    events.clear();
    // c3 has no French.
    Runner().InitBook(kBook, "c3");
    EXPECT_EQ(Starting(Plain(), "bundles."), (Events{"bundles.Request harbour c2"}));
    EXPECT_EQ(Save().LastChapterId, "c2");
    // Chosen anew: from the first part.
    EXPECT_EQ(Position(), "harbour_2_1:0");
    EXPECT_EQ(Save().LastBgImageId, "dusk");
}

// Asks the runner without starting the book. The next chapter comes from the catalogue's
// next_chapter, since the fake's NextChapter is left unset here and its record is not moved.
TEST_F(BookStartTest, TheChapterForRunningIsTheOneAfterACompletedChapter) {
    GiveSave("c1", "harbour_1_1", 0);
    start.States["c1"] = BookState::ChapterComplete;
    EXPECT_EQ(Runner().CheckChapterCompleted(kBook, "c1"), BookState::ChapterComplete);
    EXPECT_EQ(Runner().GetChapterForRunning(kBook), "c2");
    start.States["c1"] = BookState::ChapterNotComplete;
    EXPECT_EQ(Runner().GetChapterForRunning(kBook), "c1");
}

struct StepBackCase {
    const char* part;
    int savedStep;
    int resumedStep;
    std::string firstLine;
};

// The runner goes back one step when the saved step is above 1 and the task before it is a line.
// In harbour_2_2 step 5 becomes 4, while step 1 stays although index 0 is a line, so line_2 is
// shown first.
TEST_F(BookStartTest, AResumedChapterStepsBackOntoTheLastLineRead) {
    const std::vector<StepBackCase> cases{
        {"harbour_2_2", 5, 4, kLine5},  // the task at index 4 is a line: shown again
        {"harbour_2_2", 1, 1, kLine2},  // a step of 1 stays
        {"harbour_2_3", 5, 5, kLine5},  // the task at index 4 is a save: no step back
    };
    for (const StepBackCase& c : cases) {
        SCOPED_TRACE(std::string(c.part) + ":" + std::to_string(c.savedStep));
        // A run changes the save, so the next case needs a fresh one.
        GiveSave("c2", c.part, c.savedStep);
        screen.Lines.clear();
        Runner().InitBook(kBook, "");
        EXPECT_TRUE(Logged("lastStepId " + std::to_string(c.savedStep)));
        EXPECT_EQ(Position(), std::string(c.part) + ":" + std::to_string(c.resumedStep));
        Open();
        EXPECT_EQ(screen.Lines, (std::vector<std::string>{c.firstLine}));
        Runner().LeaveBook();
    }
}

// harbour_2_9 is not in the scenario of c2. The runner recovers instead of abandoning the start:
// it drops step 3 and the saved background, takes the chapter's first part and its default dusk,
// and leaves a warning naming the part.
TEST_F(BookStartTest, ASavedPartTheChapterNoLongerHasStartsTheChapterFromItsFirstPart) {
    GiveSave("c2", "harbour_2_9", 3);
    Runner().InitBook(kBook, "");
    EXPECT_TRUE(Logged("<b>_currentPart == null</b>"));
    EXPECT_TRUE(LoggedAt(Core::LogLevel::Warning,
                         "[ERROR] InitializeBookAndRun: chapter c2 has no part \"harbour_2_9\"; it starts at its first part"));
    EXPECT_EQ(Position(), "harbour_2_1:0");
    EXPECT_EQ(Save().LastBgImageId, "dusk");
    Open();
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine4}));
}

// The completed state of c1 makes the runner save the completion first; the fake then moves the
// record to c2. c2 has no entry in States, so it counts as not complete and is started, and no
// bundles are requested for c1.
TEST_F(BookStartTest, ACompletedChapterIsSavedAsCompletedThenTheNextChapterStarts) {
    GiveSave("c1", "harbour_1_1", 0);
    start.States["c1"] = BookState::ChapterComplete;
    start.NextChapter = "c2";
    Runner().InitBook(kBook, "c1");
    EXPECT_LT(At("start.SaveChapterIsComplete harbour"), At("bundles.Request harbour c2"));
    EXPECT_FALSE(Has("bundles.Request harbour c1"));
    EXPECT_EQ(Save().LastChapterId, "c2");
    EXPECT_EQ(Position(), "harbour_2_1:0");
    Open();
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine4}));
}

// With no chapter given, the state of the saved chapter is asked for, and the completed c1 takes
// the same way as if it had been named. The saved step 1 of c1 does not carry over to c2.
TEST_F(BookStartTest, ComingBackWithoutAChapterAfterCompletingOneGoesOnToTheNext) {
    GiveSave("c1", "harbour_1_1", 1);
    start.States["c1"] = BookState::ChapterComplete;
    start.NextChapter = "c2";
    Runner().InitBook(kBook, "");
    EXPECT_TRUE(Has("start.GetBookState c1"));
    EXPECT_LT(At("start.SaveChapterIsComplete harbour"), At("bundles.Request harbour c2"));
    EXPECT_FALSE(Has("bundles.Request harbour c1"));
    EXPECT_EQ(Position(), "harbour_2_1:0");
    Open();
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine4}));
}

// The next chapter depends on the completion being stored, so a failure ends the start before any
// download. The null save data shows that the runner has let the book go.
TEST_F(BookStartTest, ACompletedChapterThatCannotBeSavedLeavesTheBook) {
    GiveSave("c1", "harbour_1_1", 0);
    start.States["c1"] = BookState::ChapterComplete;
    start.SaveCompleteSucceeds = false;
    Runner().InitBook(kBook, "c1");
    EXPECT_TRUE(Has("screen.BackToStore"));
    EXPECT_TRUE(Starting(Plain(), "bundles.").empty());
    EXPECT_EQ(Runner().SavedDataForBook(), nullptr);
}

// This state for the asked chapter sends the runner to the saved one, so c3 is requested although
// c1 was named. Step 1 is not stepped back, hence harbour_3_1:1.
TEST_F(BookStartTest, TheLastChapterOfAFinishedBookResumesTheSave) {
    GiveSave("c3", "harbour_3_1", 1);
    start.States["c1"] = BookState::BookComplete_IsLastChapter;
    Runner().InitBook(kBook, "c1");
    EXPECT_EQ(Starting(Plain(), "bundles."), (Events{"bundles.Request harbour c3"}));
    EXPECT_EQ(Position(), "harbour_3_1:1");
}

TEST_F(BookStartTest, BundlesThatFailShowTheBundlesMessageWhoseButtonRetries) {
    GiveSave("c2", "harbour_2_2", 3);
    // Queued for one request, so the retry by the button finds an empty queue and succeeds.
    bundles.Failures.push_back(BundlesError::MakeBundlesList_BundleDownloadingError);
    Runner().InitBook(kBook, "");
    // The report names the error and the stage that asked for the bundles, here PreRunChecking; a
    // first launch reports InitializeSavedDataForBook instead.
    EXPECT_TRUE(Has("crash Ошибка загрузки бандлов. Обработано. Ошибка MakeBundlesList_BundleDownloadingError. "
                    "PreRunChecking -> BundlesRequest c2"));
    EXPECT_EQ(Plain().back(), "messages.Info Download failed|The chapter could not be downloaded|Retry|BundleError");
    EXPECT_LT(At("bar.Hide"), At("messages.Info Download failed|The chapter could not be downloaded|Retry|BundleError"));
    EXPECT_FALSE(Has("start.StartBook harbour c2"));

    messages.PressButton();
    EXPECT_LT(At("messages.CloseInfo"), At("start.StartBook harbour c2"));
    EXPECT_EQ(Starting(Plain(), "bundles."), (Events{"bundles.Request harbour c2", "bundles.Request harbour c2"}));
    EXPECT_TRUE(Runner().BookIsActive());
    Open();
    // The failed attempt had not touched the position, so step 3 is stepped back just once, to
    // line_3.
    EXPECT_EQ(screen.Lines, (std::vector<std::string>{"Narrator|none|Narrator|The harbour lights go out one by one."}));
}

// The failure hits the first of the two downloads, the one needed to make the default save. The
// record therefore stays without the book until the retry, which carries the start through to the
// end.
TEST_F(BookStartTest, FirstLaunchBundlesThatFailAreRetriedBeforeTheSaveIsMade) {
    bundles.Failures.push_back(BundlesError::GetInfoVersion_NetworkError);
    Runner().InitBook(kBook, "");
    EXPECT_TRUE(Has("crash Ошибка загрузки бандлов. Обработано. Ошибка GetInfoVersion_NetworkError. "
                    "InitializeSavedDataForBook -> BundlesRequest c1"));
    EXPECT_FALSE(player.Books.contains(kBook));
    messages.PressButton();
    EXPECT_TRUE(Has("start.MakeDefaultDataForBook c1:__default:0"));
    EXPECT_TRUE(Runner().BookIsActive());
}

struct BuildFailureCase {
    const char* name;
    const char* brokenAsset;  // removed from the content
    const char* step;         // the book error's step
    bool startGoesOn;         // a failed localization step does not end the start
};

// Each round removes one asset, starts the book, checks the report in analytics and in the crash
// list, then presses what the message offers. The message is the same for all three; the step's
// text tells them apart.
TEST_F(BookStartTest, AFailingBuildStepReportsAndOffersRetryAndLeaving) {
    const std::vector<BuildFailureCase> cases{
        {"configuration", "books/harbour/c2/config", "Создание конфига", false},
        {"scenario", "books/harbour/c2/scenario", "Создание сценария", false},
        {"localization", "books/harbour/texts/localization_en", "Инициализация локализации", true},
    };
    for (const BuildFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        GiveSave("c2", "harbour_2_2", 3);
        events.clear();
        analytics->Game.clear();
        const std::string kept = assets->Texts.at(c.brokenAsset);
        assets->Texts.erase(c.brokenAsset);
        Runner().InitBook(kBook, "");

        const std::string text = std::string("Неудалось запустить главу. ") + c.step;
        EXPECT_EQ(AnalyticsEvents("book_error"),
                  (std::vector<std::string>{"book_error{book_id=harbour,chapter_id=c2,language=en,error=" + text + "}"}));
        EXPECT_TRUE(Has("crash " + text + ". Книга: harbour, Глава: c2, Язык: en"));
        EXPECT_LT(At("messages.MainPreloader"), At("messages.Error Network error|Download failed|Retry|close"));
        EXPECT_EQ(Has("start.StartBook harbour c2"), c.startGoesOn);

        if (!c.startGoesOn) {
            // The button retries the step, which now succeeds.
            assets->Texts[c.brokenAsset] = kept;
            messages.PressButton();
            EXPECT_LT(At("messages.CloseError"), At("start.StartBook harbour c2"));
            // The retry begins again at the bundles and not at the failed step, so they are
            // requested twice.
            EXPECT_EQ(Starting(Plain(), "bundles."),
                      (Events{"bundles.Request harbour c2", "bundles.Request harbour c2"}));
            EXPECT_TRUE(Runner().BookIsActive());
            Runner().LeaveBook();

            // Once more, and the close control leaves the book.
            assets->Texts.erase(c.brokenAsset);
            GiveSave("c2", "harbour_2_2", 3);
            events.clear();
            Runner().InitBook(kBook, "");
            messages.PressClose();
            EXPECT_TRUE(Has("messages.CloseError"));
            EXPECT_TRUE(Has("screen.BackToStore"));
            EXPECT_FALSE(Has("start.StartBook harbour c2"));
            EXPECT_EQ(Runner().SavedDataForBook(), nullptr);
        } else {
            // The start went on; the button starts the chapter again instead, and only that start
            // opens the book: one first task, not two. (The position the first start had already
            // stepped back is stepped back once more: the line before it is shown.)
            EXPECT_TRUE(Runner().BookIsActive());
            assets->Texts[c.brokenAsset] = kept;
            messages.PressButton();
            EXPECT_EQ(Count(Plain(), "start.StartBook harbour c2"), 2);
            screen.Lines.clear();
            Open();
            // The save has step 3, the first start makes it 2, and the second finds a line at
            // index 1 and makes it 1, so line_2 comes first.
            EXPECT_EQ(screen.Lines, (std::vector<std::string>{kLine2}));
        }
        assets->Texts[c.brokenAsset] = kept;
        Runner().LeaveBook();
    }
}

// Without the configuration of c1 there is no default save to store, so the start stops before the
// record is written and before a chapter is chosen. The report carries an extra first-chapter text
// that sets it apart from a failure in the normal start.
TEST_F(BookStartTest, AFirstChapterWhoseConfigurationFailsEndsTheFirstLaunch) {
    const std::string kept = assets->Texts.at("books/harbour/c1/config");
    assets->Texts.erase("books/harbour/c1/config");
    Runner().InitBook(kBook, "");
    const std::string text = "Неудалось запустить главу. Запуск 1 главы. Создание конфига";
    EXPECT_EQ(AnalyticsEvents("book_error"),
              (std::vector<std::string>{"book_error{book_id=harbour,chapter_id=c1,language=en,error=" + text + "}"}));
    EXPECT_TRUE(Has("crash " + text + ". Книга: harbour, Глава: c1, Язык: en"));
    EXPECT_TRUE(Has("messages.Error Network error|Download failed|Retry|close"));
    EXPECT_FALSE(player.Books.contains(kBook));
    EXPECT_TRUE(Starting(Plain(), "start.GetBookState").empty());

    assets->Texts["books/harbour/c1/config"] = kept;
    messages.PressButton();
    EXPECT_TRUE(player.Books.contains(kBook));
    EXPECT_TRUE(Runner().BookIsActive());
}

// Here the configuration loads but the store throws. The runner reports it and still goes on,
// meets BookNotStarted from a record without the book, and gives up with a logged error. The
// button repeats the store and then the start.
TEST_F(BookStartTest, ASaveThePlayerRecordRefusesIsReportedAndItsButtonStoresItAgain) {
    start.StoreFails = true;
    Runner().InitBook(kBook, "");
    EXPECT_TRUE(Has("crash Неудалось загрузить сохранение главы. Запуск 1 главы. Книга: harbour, Глава: c1, Язык: en"));
    EXPECT_LT(At("messages.MainPreloader"), At("messages.Error Network error|Download failed|Retry|close"));
    // The start goes on, but a book without save data in the record cannot be started.
    EXPECT_TRUE(Has("start.GetBookState c1"));
    EXPECT_TRUE(Logged("BookManager.InitializeSavedDataForBook: the start of the book was abandoned\nUnexpected fatal "
                       "error. message=BookNotStarted after initialize data. LoadLastSave()"));
    EXPECT_FALSE(Has("start.StartBook harbour c1"));

    start.StoreFails = false;
    messages.PressButton();
    EXPECT_TRUE(player.Books.contains(kBook));
    EXPECT_TRUE(Has("start.StartBook harbour c1"));
    EXPECT_TRUE(Runner().BookIsActive());
}

// The server is asked before the player record is fetched and the screen is set up, so a refusal
// must leave both untouched.
TEST_F(BookStartTest, AStartTheServerRefusesLeavesTheBook) {
    GiveSave("c2", "harbour_2_2", 3);
    start.StartAccepted = false;
    Runner().InitBook(kBook, "");
    EXPECT_TRUE(LoggedAt(Core::LogLevel::Warning, "[ERROR] LoadLastSave: error"));
    EXPECT_TRUE(Has("screen.BackToStore"));
    EXPECT_FALSE(Has("start.UserGetInfo"));
    EXPECT_FALSE(Has("screen.Init"));
    EXPECT_FALSE(Runner().BookIsActive());
}

// Two different failed results take the same path. The button is labelled Retry but leaves the
// book, and no close control is offered.
TEST_F(BookStartTest, APlayerRecordThatDoesNotArriveShowsTheNetworkMessageWhoseButtonLeaves) {
    for (const ClientResult result : {ClientResult::Failed, ClientResult::Error_UserNotFound}) {
        SCOPED_TRACE(ToString(result));
        GiveSave("c2", "harbour_2_2", 3);
        events.clear();
        start.UserInfoAnswer = result;
        Runner().InitBook(kBook, "");
        EXPECT_LT(At("messages.MainPreloader"), At("messages.Error Network error|No connection|Retry|no close"));
        // The fake sends a record along with the failed result; it must not be taken over.
        EXPECT_FALSE(Has("start.Initialize {\"crystals\":7}"));
        EXPECT_FALSE(Has("screen.Init"));
        EXPECT_FALSE(Runner().BookIsActive());
        messages.PressButton();
        EXPECT_TRUE(Has("messages.CloseError"));
        EXPECT_TRUE(Has("screen.BackToStore"));
        EXPECT_EQ(Runner().SavedDataForBook(), nullptr);
    }
}

TEST_F(BookStartTest, AFailureRaisedMidStartAbandonsItAndIsLogged) {
    GiveSave("c2", "harbour_2_2", 3);
    // The record holds the book, so this entry is what makes the fake answer BookNotStarted, a
    // contradiction the runner treats as fatal. InitBook logs the failure and does not let it out
    // to the caller.
    start.States["c2"] = BookState::BookNotStarted;
    Runner().InitBook(kBook, "");
    EXPECT_TRUE(Logged("BookManager.InitBook: the start of the book was abandoned\nUnexpected fatal error. "
                       "message=BookNotStarted after initialize data. LoadLastSave()"));
    EXPECT_TRUE(Starting(Plain(), "bundles.").empty());

    // A book the catalogue lacks.
    logs.clear();
    Runner().InitBook("lighthouse", "");
    EXPECT_TRUE(Logged("BookManager.InitBook: the start of the book was abandoned\nError in books list or bad request. "
                       "Not exist data for book=lighthouse"));
    EXPECT_FALSE(Runner().BookIsActive());
}

// The rebuild is a start in the new language from the current save. After one tap the step is 2
// with line_2 on screen; stepping back gives 1, so the reader sees line_2 again, in French, and
// the next tap leads to line_3.
TEST_F(BookStartTest, ALanguageChangeWhileReadingRebuildsTheChapterAtTheSavedPosition) {
    GiveSave("c1", "harbour_1_1", 0);
    Runner().InitBook(kBook, "");
    Open();
    Tap();
    EXPECT_EQ(screen.Lines.back(), kLine2);
    EXPECT_EQ(Position(), "harbour_1_1:2");

    events.clear();
    Core::LanguageHelper::SetCurrentLanguage("fr");
    // The new interface texts must be stored and loaded before LoadLocalization, which takes the
    // tutorial title from them.
    assets->Texts["localization/ui_localization_fr"] = R"({"tutorial_key": "Guide FR"})";
    LibraryUILocalization::Instance().Initialize();
    Runner().LoadLocalization();
    EXPECT_EQ(Runner().Tutorial(), "Guide FR");
    EXPECT_EQ(Plain().front(), "screen.LockClickPanel");
    EXPECT_TRUE(Has("bundles.Request harbour c1"));
    EXPECT_TRUE(Has("start.StartBook harbour c1"));
    // Back onto the line on screen, now in French.
    EXPECT_EQ(Position(), "harbour_1_1:1");
    Open();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrateur|Les mouettes tournent autour du mât.");
    Tap();
    EXPECT_EQ(screen.Lines.back(), "Narrator|none|Narrateur|Les lumières du port s'éteignent une à une.");
}

// c3 is read in English and has no French. The exact list shows that the runner locks the panel,
// hides the library's book info and goes back to the store, with no download or server start
// tried.
TEST_F(BookStartTest, ALanguageTheChapterLacksLeavesTheBook) {
    GiveSave("c3", "harbour_3_1", 0);
    Runner().InitBook(kBook, "");
    Open();
    ASSERT_TRUE(Runner().BookIsActive());
    events.clear();
    Core::LanguageHelper::SetCurrentLanguage("fr");
    Runner().LoadLocalization();
    EXPECT_EQ(Plain(), (Events{"screen.LockClickPanel", "library.HideBookInfo", "screen.BackToStore"}));
    EXPECT_EQ(Runner().SavedDataForBook(), nullptr);
}

// With no book open there is nothing to rebuild, so not even the click panel is locked.
TEST_F(BookStartTest, ALanguageChangeWithoutABookDoesNothing) {
    Runner().LoadLocalization();
    EXPECT_TRUE(events.empty());
}

TEST_F(BookStartTest, TheLibraryStartsTheBookThroughTheInstalledRunner) {
    LibraryServices services;
    services.LockClickPanel = [this] { events.push_back("library.LockClickPanel"); };
    LibraryManager::Instance().SetServices(services);
    InstallBookRunner();
    ASSERT_TRUE(LibraryManager::Instance().Services().LockClickPanel);

    GiveSave("c2", "harbour_2_2", 3);
    // The requested c1 goes through the library to the runner and wins over the saved c2. The
    // panel is locked before the bundles are requested.
    LibraryManager::Instance().RunBook(kBook, nullptr, "c1");
    EXPECT_LT(At("library.LockClickPanel"), At("bundles.Request harbour c1"));
    EXPECT_EQ(LibraryManager::Instance().CurrentBookId(), kBook);
    EXPECT_TRUE(Runner().BookIsActive());
}

// A callback kept from an abandoned start may still arrive. The runner has to recognise that its
// start is over; otherwise the late answer would go on to open a book the reader has left.
TEST_F(BookStartTest, AnswersForAStartThatWasLeftChangeNothing) {
    // The bundles answer after the reader left: the start does not go on.
    struct HeldBundles final : IChapterBundles {
        void BundlesRequest(const std::string&, const std::string&, Loaded loaded, Failed, Progress) override {
            held = std::move(loaded);
        }
        Loaded held;
    } held;
    Runner().SetBookStartServices({&start, &held, &bar, &window, &messages});
    GiveSave("c2", "harbour_2_2", 3);
    Runner().InitBook(kBook, "");
    ASSERT_TRUE(held.held);
    Runner().LeaveBook();
    // Clears what the start and the leaving recorded, so that the check sees the late answer's
    // effects alone.
    events.clear();
    held.held();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Runner().BookIsActive());
}

}  // namespace
}  // namespace Quillon::Game::Testing
