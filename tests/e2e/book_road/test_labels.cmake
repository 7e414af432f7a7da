# Read by ctest after the discovered tests of test_e2e_book_road are defined.
set_tests_properties(BookRoadTest.ReadsChapterOneBuyingAnOptionAndResumesChapterTwoInANewProcess
                     BookRoadTest.ReadsChaptersOneAndTwoInOneRunAndTheNextRunOpensTheFoundPhotoBeforeTheBook
                     BookRoadTest.ALanguageSwitchMidChapterRebuildsItInRussianAtTheSamePlace
                     BookRoadTest.BadAutoplayCommandLinesAreRefused
                     BookRoadTest.TwoNewReadersReadTheFirstChapterActionForActionAndFrameForFrame
                     RewardsRoadTest.APricedChoiceOutOfReachIsBoughtAfterTheDailyGiftAndAVideo
                     LibraryRoadTest.TheDemoIsReadThroughTheLibraryToItsEndAndItsLastChapterRestarted
                     PROPERTIES LABELS "e2e")
set_tests_properties(CrashTrialsTest.TwentySigkillsAcrossTheChapterNeverLoseTheSaveOrTheBalance
                     PROPERTIES LABELS "e2e;crash_trials" TIMEOUT 240)
