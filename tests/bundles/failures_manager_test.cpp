// BundlesListManager: how requests fail — the version check, the list refresh, the stored list,
// picking the batch, downloading and opening bundles, bad arguments — and what a failure leaves
// behind (codes, logs, crash-reporter lines, what stays open, what the next request does).

#include "bundles/bundles_manager_test_support.h"

namespace Quillon::BooksBundlesSystem::Testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Each test starts from a working server with version 3 published and nothing requested yet, then
// spoils one thing (a server answer, a stored file, a setting or an argument) and checks both the
// reported code and the state left for the next request.
class FailuresTest : public BundlesManagerTest {
protected:
    void SetUp() override {
        BundlesManagerTest::SetUp();
        catalogue = DemoCatalogue();
        Publish(catalogue, 3);
    }
    bool WarningHas(std::string_view part) const {
        for (const std::string& line : warningLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Kept as a member so that a test can change a bundle and publish again, or put the original
    // bytes back on the server.
    TestCatalogue catalogue;
};

TEST_F(FailuresTest, AVersionCheckThatCannotReachTheServerIsANetworkError) {
    // Nothing listens on this port, so the connection itself fails and no HTTP status ever
    // arrives. The address has to be set before the request is made.
    ConfigureManager("http://127.0.0.1:" + std::to_string(Platform::Testing::ClosedPort()));
    RequestOutcome outcome;
    RequestChapter(outcome);
    Finish(outcome);
    EXPECT_THAT(outcome.calls, ElementsAre("failure GetInfoVersion_NetworkError"));
    EXPECT_TRUE(WarningHas("[ERROR] Error: "));
    EXPECT_TRUE(LogHas("InvokeFailCallback: GetInfoVersion_NetworkError"));
    EXPECT_EQ(Manager().BookId(), "");  // forgotten: the next request loads afresh
    EXPECT_EQ(Manager().ChapterId(), "");
    EXPECT_FALSE(Manager().HasRunningRoutines());
}

TEST_F(FailuresTest, TheVersionDocumentIsReadWhateverItsStatusAndMustParse) {
    struct Case {
        int status;
        std::string body;
        std::vector<std::string> calls;
        int actualVersion;
    };
    // Each row gives the status and body served, the calls expected and the ActualVersion
    // afterwards. The value -100 is what ActualVersion holds when the document could not be
    // parsed, which keeps it apart from the 0 of a document that parses but lacks the key.
    const std::vector<Case> cases = {
        // Only a transport failure is a network error: an error status with a readable body is read.
        {500, "{\"current_version_android\": 3}", {"success"}, 3},
        {200, "<html>maintenance</html>", {"failure GetInfoVersion_UnexpectedError"}, -100},
        {200, "", {"failure GetInfoVersion_UnexpectedError"}, -100},
        // Without the key the version reads 0, which differs from the stored -1: the list is fetched.
        {200, "{\"subfolder\": \"x\"}", {"success"}, 0},
    };
    for (const Case& c : cases) {
        // The next Manager() call has to start without the previous row's state. Removing the
        // stored list and the version setting as well brings the stored version back to -1, so a
        // row that succeeds has to fetch the list itself.
        Platform::TearDownAllSingletons();
        std::filesystem::remove(data.Path() / "bundles_list.json");
        settings->DeleteKey("bundles_list_version");
        server.Put("/info_version.json", c.body, c.status);
        RequestOutcome outcome;
        // With no progress callback, outcome.calls holds just the final answer and can be compared
        // with the row as a whole.
        Manager().ConfigRequest(OnSuccess(outcome), OnFailure(outcome), nullptr);
        Finish(outcome);
        EXPECT_EQ(outcome.calls, c.calls) << c.body;
        EXPECT_EQ(Manager().ActualVersion(), c.actualVersion) << c.body;
    }
    // The last row's version was stored as 0. The default of -1 would mean that the list had not
    // been fetched and saved.
    EXPECT_EQ(settings->GetInt("bundles_list_version", -1), 0);
}

TEST_F(FailuresTest, AListAnsweredWithAnErrorStatusIsNotStored) {
    // Unlike the version document, the list is judged by its status: a 404 counts as a network
    // error even though a body came with it.
    server.Put("/android/bundles_list.json", "<html>not here</html>", 404);
    RequestOutcome outcome;
    RequestChapter(outcome);
    Finish(outcome);
    EXPECT_THAT(outcome.calls, ElementsAre("failure UpdateBundlesList_NetworkError"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "bundles_list.json"));
    // The version is written only along with a stored list. With the setting still absent, the
    // next check sees -1 against 3 and tries the list again.
    EXPECT_FALSE(settings->HasKey("bundles_list_version"));
    EXPECT_EQ(Manager().CurrentBundlesListVersion(), -1);
}

TEST_F(FailuresTest, AListThatDoesNotReadKeepsTheOldOneAndItsVersion) {
    RequestOutcome first;
    RequestChapter(first);
    Finish(first);
    const std::string goodList = StoredListText();
    // Version 4 against the stored 3 forces a refresh, and the body that then arrives is cut off
    // in the middle of its JSON.
    server.Put("/info_version.json", "{\"current_version_android\": 4}");
    server.Put("/android/bundles_list.json", "{\"books\": [truncated");

    RequestOutcome second;
    // Asks for the other chapter because chapter_1 is already held and would be answered at once,
    // without a version check.
    RequestChapter(second, "demo", "chapter_2");
    Finish(second);
    EXPECT_THAT(second.calls, ElementsAre("failure UpdateBundlesList_UnexpectedError"));
    EXPECT_TRUE(WarningHas("Critical error: "));
    EXPECT_EQ(StoredListText(), goodList);
    // The version must stay at 3 together with the old list. If 4 were stored here, the next check
    // would find equal versions and the old list would never be replaced.
    EXPECT_EQ(settings->GetInt("bundles_list_version", -1), 3);
}

TEST_F(FailuresTest, AListThatCannotBeWrittenIsAWriteError) {
    // A directory with something in it takes the place of the list file, so the download succeeds
    // and parses but the write cannot.
    std::filesystem::create_directories(data.Path() / "bundles_list.json" / "in_the_way");
    RequestOutcome outcome;
    RequestChapter(outcome);
    Finish(outcome);
    EXPECT_THAT(outcome.calls, ElementsAre("failure UpdateBundlesList_WriteBundlesListError"));
    EXPECT_FALSE(settings->HasKey("bundles_list_version"));
}

TEST_F(FailuresTest, AMissingStoredListResetsTheVersionAndTheNextRequestFetchesItAgain) {
    RequestOutcome first;
    RequestChapter(first);
    Finish(first);
    // The setting still says 3 and so does the server, so the version check sees no reason to
    // refresh. The missing file is noticed only when the batch is picked from the list.
    std::filesystem::remove(data.Path() / "bundles_list.json");
    server.ClearRequests();

    RequestOutcome second;
    RequestChapter(second, "demo", "chapter_2");
    Finish(second);
    EXPECT_THAT(second.calls, ElementsAre("failure LoadBundles_BundleListJsonNullOrEmpty"));
    EXPECT_TRUE(LogHas("InvokeFailCallback: LoadBundles_BundleListJsonNullOrEmpty"));
    // Resetting to 0 is what makes recovery possible: the next check compares 0 with the server's
    // 3 and fetches the list, where a remembered 3 would fail the same way each time.
    EXPECT_EQ(settings->GetInt("bundles_list_version", -1), 0);
    EXPECT_EQ(Manager().BundlesVersion(), 0);
    // With this code the request keeps its identity.
    EXPECT_EQ(Manager().ChapterId(), "chapter_2");
    EXPECT_THAT(server.Requests(), ElementsAre("/info_version.json"));

    // The retry of the same chapter fetches the list again and loads it.
    server.ClearRequests();
    // The failed request kept its chapter id, yet the same chapter asked for again must not be
    // taken as already loaded, since none of its bundles were opened.
    RequestOutcome retry;
    RequestChapter(retry, "demo", "chapter_2");
    Finish(retry);
    EXPECT_THAT(retry.calls.back(), "success");
    EXPECT_THAT(server.Requests(), Contains("/android/bundles_list.json"));
    EXPECT_EQ(settings->GetInt("bundles_list_version", -1), 3);
    EXPECT_TRUE(Manager().AssetExist("stories/demo/chapter_2/scenario"));
}

// Same missing list as in the test above, but met by ConfigRequest. The code and the version reset
// are the same; the log line is absent and the chapter held stays open.
TEST_F(FailuresTest, AMissingStoredListFailsTheStartUpBatchWithoutUnloadingTheChapter) {
    RequestOutcome first;
    RequestChapter(first);
    Finish(first);
    std::filesystem::remove(data.Path() / "bundles_list.json");
    // Cleared so that the log check below covers the start-up request alone.
    infoLines.clear();
    RequestOutcome startUp;
    Manager().ConfigRequest(OnSuccess(startUp), OnFailure(startUp), OnProgress(startUp));
    Finish(startUp);
    EXPECT_THAT(startUp.calls, ElementsAre("failure LoadBundles_BundleListJsonNullOrEmpty"));
    EXPECT_FALSE(LogHas("InvokeFailCallback: LoadBundles_BundleListJsonNullOrEmpty"));
    EXPECT_TRUE(Manager().AssetExist("stories/demo/chapter_1/scenario"));
    EXPECT_EQ(settings->GetInt("bundles_list_version", -1), 0);
}

TEST_F(FailuresTest, AnUnknownBookOrChapterFailsBeforeAnyBundleIsFetched) {
    RequestOutcome noBook;
    RequestChapter(noBook, "nobook", "chapter_1");
    Finish(noBook);
    EXPECT_THAT(noBook.calls, ElementsAre("failure LoadBundles_BookBundleDataNullOrEmpty"));

    RequestOutcome noChapter;
    RequestChapter(noChapter, "demo", "chapter_9");
    Finish(noChapter);
    EXPECT_THAT(noChapter.calls, ElementsAre("failure LoadBundles_ChapterBundleDataNullOrEmpty"));
    // The crash lines are not cleared between the two requests, so this single entry also shows
    // that the unknown book reported nothing to the crash reporter.
    EXPECT_THAT(crashLines, ElementsAre("BundlesException: Chapter bundle data is null. Chapter chapter_9"));
    EXPECT_THAT(server.BundleRequests(), IsEmpty());
    EXPECT_EQ(analytics->Find("assetsStartDownloading"), nullptr);
}

TEST_F(FailuresTest, ADownloadErrorOnTheSecondOfThreeStopsTheBatchThere) {
    server.Remove("/android/demo/photos/demo_photo_b");
    RequestOutcome outcome;
    Manager().BookPhotosRequest(std::vector<std::string>{"demo_photo_a", "demo_photo_b", "demo_photo_c"},
                                OnSuccess(outcome), OnFailure(outcome), OnProgress(outcome));
    Finish(outcome);
    world.RunFor(1.0);  // nothing more happens afterwards
    // Progress is reported at 0 and after each finished bundle: one of three gives 0.333333, and
    // the bundle that fails adds no step.
    EXPECT_THAT(outcome.calls, ElementsAre("progress 0", "progress 0.333333", "failure MakeBundlesList_BundleDownloadingError"));
    EXPECT_THAT(Manager().OpenBundleNames(), ElementsAre("demo/photos/demo_photo_a"));
    // The failed bundle was asked for, but demo_photo_c after it was not.
    EXPECT_THAT(server.BundleRequests(), ElementsAre("demo/photos/demo_photo_a", "demo/photos/demo_photo_b"));
    ASSERT_EQ(crashLines.size(), 1u);
    EXPECT_THAT(crashLines[0], HasSubstr("BundlesException: Bundle demo/photos/demo_photo_b. Error "));
    EXPECT_FALSE(Manager().IsLoadActive());
    EXPECT_FALSE(Manager().HasRunningRoutines());
}

TEST_F(FailuresTest, AFailedChapterUnloadsItsStoriesButKeepsOtherBundlesOpen) {
    RequestOutcome photo;
    // This bundle's name does not begin with "stories", which is why it outlives both the chapter
    // request and its failure.
    Manager().BookPhotosRequest(std::vector<std::string>{"demo_photo_c"}, OnSuccess(photo), OnFailure(photo), nullptr);
    Finish(photo);
    server.Remove("/android/stories/demo/chapter_1/scenario");
    RequestOutcome outcome;
    RequestChapter(outcome);
    Finish(outcome);
    EXPECT_EQ(outcome.calls.back(), "failure MakeBundlesList_BundleDownloadingError");
    EXPECT_THAT(Manager().OpenBundleNames(), ElementsAre("demo/photos/demo_photo_c"));
    // The config comes after the scenario in the chapter's list, so the batch stops before
    // reaching it.
    EXPECT_THAT(server.BundleRequests(), Not(Contains("stories/demo/chapter_1/config")));
}

TEST_F(FailuresTest, ABundleThatDownloadsButDoesNotOpenIsNull) {
    // Bytes whose MD5 is the listed hash, but no zip archive.
    catalogue.bundles["icons/demo/banner"] = TestBundle{"icons/demo/banner", "not a zip", ""};
    // The matching hash lets the bytes pass the download check, which moves the failure to the
    // opening step: BundleIsNull instead of BundleDownloadingError.
    catalogue.bundles["icons/demo/banner"].hash = Platform::BundleHash::Md5Of("not a zip").ToString();
    // The version number can stay at 3 because nothing has been requested yet: the stored version
    // is -1, so the changed list is fetched anyway.
    Publish(catalogue, 3);
    RequestOutcome outcome;
    Manager().ConfigRequest(OnSuccess(outcome), OnFailure(outcome), OnProgress(outcome));
    Finish(outcome);
    EXPECT_EQ(outcome.calls.back(), "failure MakeBundlesList_BundleIsNull");
    ASSERT_EQ(crashLines.size(), 1u);
    EXPECT_THAT(crashLines[0], HasSubstr("BundlesException: Bundle icons/demo/banner. Error "));
    const auto* event = analytics->Find("assetsLoadingError");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(std::get<std::string>(*event->parameters.Find("assetName")), "icons/demo/banner");
    // The start-up bundles before it stay open, but "stories_list" is a "stories" bundle.
    EXPECT_THAT(Manager().OpenBundleNames(), ElementsAre("config", "icons/demo/icon"));
}

TEST_F(FailuresTest, HostileNamesAndBadHashesInTheListAreRefusedWithoutTouchingTheDisk) {
    struct Case {
        std::string name;
        std::string hash;
    };
    // The first three rows have a well-formed hash and a name that leads out of the bundle folder.
    // The last has an ordinary name and a malformed hash, so each check is exercised by itself.
    const std::vector<Case> cases = {
        {"../../escaped", "0123456789abcdef0123456789abcdef"},
        {"stories/demo/../../../escaped", "0123456789abcdef0123456789abcdef"},
        {"/etc/passwd", "0123456789abcdef0123456789abcdef"},
        {"stories/demo/fine", "not-a-hash"},
    };
    for (const Case& c : cases) {
        Platform::TearDownAllSingletons();
        crashLines.clear();
        server.ClearRequests();
        // The list is written by hand, with the row's name and hash placed in it unchanged as the
        // only bundle of the chapter.
        const std::string list = "{\"books\": {\"demo\": {\"chapters\": [{\"chapter_id\": \"chapter_1\", \"bundles\": "
                                 "[{\"bundle\": \"" + c.name + "\", \"hash\": \"" + c.hash + "\"}]}]}}}";
        server.Put("/info_version.json", "{\"current_version_android\": 9}");
        server.Put("/android/bundles_list.json", list);
        // Without the setting the stored version is -1, which differs from 9, so every row fetches
        // its own list.
        settings->DeleteKey("bundles_list_version");
        RequestOutcome outcome;
        RequestChapter(outcome);
        Finish(outcome);
        // The list itself is accepted and the batch starts, hence the progress of 0. The refusal
        // comes at the bundle and carries the same code as a failed download.
        EXPECT_THAT(outcome.calls, ElementsAre("progress 0", "failure MakeBundlesList_BundleDownloadingError")) << c.name;
        ASSERT_EQ(crashLines.size(), 1u) << c.name;
        EXPECT_THAT(crashLines[0], HasSubstr("Bundle " + c.name + ". Error ")) << c.name;
        EXPECT_THAT(server.BundleRequests(), IsEmpty()) << c.name;
    }
    // Counted from the "bundles" folder under the data path, "../../escaped" would land beside the
    // data folder and "stories/demo/../../../escaped" directly inside it, which is where these two
    // checks look.
    EXPECT_FALSE(std::filesystem::exists(data.Path().parent_path() / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "escaped"));
}

TEST_F(FailuresTest, RequestsWithMissingArgumentsFailAtOnceWithoutAnyRequest) {
    std::vector<std::string> calls;
    auto failure = [&](BundlesError error) { calls.push_back(std::string(BundlesErrorName(error))); };
    auto success = [&] { calls.push_back("success"); };
    // Each of these six calls lacks one needed argument: an empty id or language, no photo list,
    // or no success callback. A missing progress callback is allowed and is not what fails them.
    Manager().BundlesRequest("", "chapter_1", success, failure, nullptr);
    Manager().BundlesRequest("demo", "", success, failure, nullptr);
    Manager().BundlesRequest("demo", "chapter_1", nullptr, failure, nullptr);
    Manager().LocalizationRequest("", success, failure, nullptr);
    Manager().BookPhotosRequest(std::nullopt, success, failure, nullptr);
    Manager().ConfigRequest(nullptr, failure, nullptr);
    // Compared before a frame has run, so the failures were reported inside the calls themselves.
    // The code is the same whichever request method was used.
    EXPECT_EQ(calls, std::vector<std::string>(6, "BundlesRequest_ArgumentsError"));

    // Without a failure callback nothing can be reported: the request is refused and logged.
    Manager().BundlesRequest("demo", "chapter_1", success, nullptr, nullptr);
    EXPECT_TRUE(WarningHas("BundlesListManager.BundlesRequest: no failure callback"));
    // Gives a request that had been queued by mistake time to reach the server before the checks.
    world.RunFor(0.5);
    EXPECT_THAT(server.Requests(), IsEmpty());
    EXPECT_EQ(Manager().BookId(), "");
}

TEST_F(FailuresTest, AFailureOfOneRequestStopsTheBatchOfAnother) {
    RequestOutcome chapter;
    RequestChapter(chapter);
    // Stops as soon as the first of five bundles is in, at progress 0 and 0.2, so the chapter's
    // batch is still running when the second request arrives.
    RunUntil([&] { return chapter.progress.size() >= 2; }, "the first bundle");
    RequestOutcome localization;
    Manager().LocalizationRequest("xx", OnSuccess(localization), OnFailure(localization), OnProgress(localization));
    Finish(localization);
    // Taken right after the failure and compared again after the extra frames: an equal count
    // means that no further bundle was asked for.
    const std::size_t fetchedAtTheFailure = server.BundleRequests().size();
    // More frames, with time and network waits: the chapter's batch does not go on.
    for (int i = 0; i < 20; ++i) {
        http->WaitForActivity(5);
        world.Frame(0.05);
    }
    // The language has no bundles; its failure stops the chapter's batch too (whose callbacks it
    // had replaced, so the chapter's requester hears nothing more).
    EXPECT_EQ(localization.failures, std::vector<BundlesError>{BundlesError::LoadBundles_BookBundleDataNullOrEmpty});
    EXPECT_EQ(localization.successes, 0);
    EXPECT_THAT(chapter.calls, ElementsAre("progress 0", "progress 0.2"));
    EXPECT_EQ(server.BundleRequests().size(), fetchedAtTheFailure);
    // Fewer than the chapter's five bundles had been requested, so the batch was really cut short.
    // Had it already finished, the equal count above would prove nothing.
    EXPECT_LT(fetchedAtTheFailure, 5u);
    EXPECT_FALSE(Manager().IsLoadActive());
    EXPECT_FALSE(Manager().HasRunningRoutines());
    EXPECT_THAT(Manager().OpenBundleNames(), IsEmpty());
}

TEST_F(FailuresTest, ARetryFromInsideTheFailureCallbackIsKept) {
    server.Remove("/android/stories/demo/chapter_1/scenario");
    RequestOutcome retry;
    int failures = 0;
    // The callback starts a new request while the failed one is still being reported. The manager
    // therefore has to be done with resetting its state before it calls out; a reset made
    // afterwards would wipe the retry's chapter and callbacks.
    Manager().BundlesRequest(
        "demo", "chapter_1", [] {},
        [&](BundlesError) {
            ++failures;
            // The requester retries at once, after the missing bundle came back.
            server.Put("/android/stories/demo/chapter_1/scenario", catalogue.bundles.at("stories/demo/chapter_1/scenario").bytes);
            RequestChapter(retry);
        },
        nullptr);
    // Waits on the retry's outcome, which starts to fill only once the failure callback has run,
    // so this wait covers both requests.
    RunWithTime([&] { return retry.Done(); }, "the retry");
    // The retry brought its own callbacks, so the first failure callback is heard once and not
    // again.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(retry.calls.back(), "success");
    EXPECT_TRUE(Manager().AssetExist("stories/demo/chapter_1/scenario"));
}

}  // namespace
}  // namespace Quillon::BooksBundlesSystem::Testing
