// BundlesListManager: the localization, photo and start-up requests, callbacks replaced by a later
// request, the lookups the rest of the game uses (ObjectLoader's assets, a book's cached
// localization table) and the three unloading operations.

#include "bundles/bundles_manager_test_support.h"
#include "core/language_helper.h"

namespace Quillon::BooksBundlesSystem::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The catalogue stays a member so that a test can edit it and publish it again under another
// number, as the start-up and ObjectLoader tests do. Changes to it reach the manager's side only
// through such a Publish.
class OtherRequestsTest : public BundlesManagerTest {
protected:
    void SetUp() override {
        // The base fixture is set up before anything here and torn down after it, so the steps
        // added by this class run while the base is in place.
        BundlesManagerTest::SetUp();
        catalogue = DemoCatalogue();
        // The demo book's two tables hold different greetings, so a test can tell from the
        // returned text which of them was chosen.
        catalogue.bundles["stories/demo/localization_en"] =
            MakeTextBundle("stories/demo/localization_en", R"({"HELLO": "Hello"})");
        catalogue.bundles["stories/demo/localization_ru"] =
            MakeTextBundle("stories/demo/localization_ru", R"({"HELLO": "Привет"})");
        // A second book whose only table is Russian.
        catalogue.books.push_back({"night", {{"night_1", {"stories/night/localization_ru", "stories/night/night_1/scenario"}}}});
        Publish(catalogue, 2);
    }
    void TearDown() override {
        // The current language is held outside the fixture, so without this reset the "ru" set by
        // one test would carry over into the next.
        Core::LanguageHelper::Reset();
        BundlesManagerTest::TearDown();
    }
    // The callbacks write into outcome while later frames run, so it has to outlive the request.
    // An empty list and unknown ids are both allowed.
    void RequestPhotos(RequestOutcome& outcome, std::vector<std::string> ids) {
        Manager().BookPhotosRequest(std::move(ids), OnSuccess(outcome), OnFailure(outcome), OnProgress(outcome));
    }
    TestCatalogue catalogue;
};

TEST_F(OtherRequestsTest, ALanguageLoadsItsBundlesAndAChangeUnloadsTheOldOnesFirst) {
    RequestOutcome ru;
    Manager().LocalizationRequest("ru", OnSuccess(ru), OnFailure(ru), OnProgress(ru));
    Finish(ru);
    // Two bundles make the steps 0/2, 1/2 and 2/2, and success comes only after the last of them.
    EXPECT_THAT(ru.calls, ElementsAre("progress 0", "progress 0.5", "progress 1", "success"));
    EXPECT_THAT(Manager().OpenBundleNames(),
                ElementsAre("localization/library_localization_ru", "localization/ui_localization_ru"));
    const auto* end = analytics->Find("assetsEndDownloading");
    ASSERT_NE(end, nullptr);
    // The event carries one name for the whole batch, not the name of either bundle.
    EXPECT_EQ(std::get<std::string>(*end->parameters.Find("bundle")), "localizations");

    // Clearing here makes the empty check below speak for the second request alone.
    server.ClearRequests();
    RequestOutcome again;
    Manager().LocalizationRequest("ru", OnSuccess(again), OnFailure(again), OnProgress(again));
    // There is no Finish before this check: a language that is already loaded is answered inside
    // the call, with success and no progress.
    EXPECT_THAT(again.calls, ElementsAre("success"));
    EXPECT_TRUE(LogHas("Already loaded for ru"));
    EXPECT_THAT(server.Requests(), IsEmpty());

    // A book's own table (it has "localization" but neither "ui_" nor "library_") is not the
    // interface's and stays.
    RequestOutcome chapter;
    // The chapter opens stories/demo/localization_ru, which also ends in "_ru" and so could be
    // mistaken for an interface table when the language changes.
    RequestChapter(chapter);
    Finish(chapter);
    RequestOutcome en;
    Manager().LocalizationRequest("en", OnSuccess(en), OnFailure(en), OnProgress(en));
    // Checked before Finish(en): the old interface tables go during the call itself, so until the
    // new ones arrive neither language's interface bundles are open.
    EXPECT_FALSE(Manager().AssetExist("localization/ui_localization_ru"));
    EXPECT_TRUE(Manager().AssetExist("stories/demo/localization_ru"));
    Finish(en);
    EXPECT_EQ(en.calls.back(), "success");
    EXPECT_TRUE(Manager().AssetExist("localization/ui_localization_en"));
    EXPECT_TRUE(Manager().AssetExist("localization/library_localization_en"));
    EXPECT_EQ(Manager().Language(), "en");
}

TEST_F(OtherRequestsTest, AnEmptyPhotoListSucceedsAfterTwoTenthsOfASecondWithoutProgress) {
    RequestOutcome outcome;
    RequestPhotos(outcome, {});
    // The version check and the list refresh; the frame after the list arrives starts the batch.
    RunUntil([&] { return server.Requests().size() == 2 && http->PendingCount() == 0; }, "the list");
    // A frame of no length starts the batch without using up any of the wait. The next two frames
    // add 0.1 s each, so success is due on the second, at 0.2 s, and not on the first.
    world.Frame(0.0);
    EXPECT_THAT(outcome.calls, IsEmpty());
    world.Frame(0.1);
    EXPECT_THAT(outcome.calls, IsEmpty());
    world.Frame(0.1);
    EXPECT_THAT(outcome.calls, ElementsAre("success"));
    EXPECT_THAT(server.BundleRequests(), IsEmpty());
    EXPECT_EQ(analytics->Find("assetsEndDownloading"), nullptr);  // a photo batch is not reported
}

TEST_F(OtherRequestsTest, ProgressCountsABundleAlreadyOpenAsDoneWithoutFetchingIt) {
    RequestOutcome first;
    RequestPhotos(first, {"demo_photo_b"});
    Finish(first);
    server.ClearRequests();

    RequestOutcome outcome;
    RequestPhotos(outcome, {"demo_photo_a", "demo_photo_b", "demo_photo_c"});
    Finish(outcome);
    // Three listed bundles give steps of one third. demo_photo_b takes its third like the others,
    // although the request list below shows that it was not fetched again.
    EXPECT_THAT(outcome.progress, ElementsAre(0.0F, 1.0F / 3.0F, 2.0F / 3.0F, 1.0F));
    EXPECT_EQ(outcome.calls.back(), "success");
    EXPECT_THAT(server.BundleRequests(), ElementsAre("demo/photos/demo_photo_a", "demo/photos/demo_photo_c"));
    EXPECT_EQ(Manager().DiscoveredPhotos().size(), 3u);
}

TEST_F(OtherRequestsTest, PhotoIdsPickTheFirstMatchingPhotoEachAndUnknownIdsNothing) {
    RequestOutcome outcome;
    // Four ids shrink to a list of two: the unknown id and the empty one add no entry and raise no
    // failure, so each step is 1/2 and not 1/4.
    RequestPhotos(outcome, {"demo_photo_c", "no_such_photo", "demo_photo_c", ""});
    Finish(outcome);
    // The id given twice is listed twice; the second time it is already open.
    EXPECT_THAT(outcome.progress, ElementsAre(0.0F, 0.5F, 1.0F));
    EXPECT_THAT(server.BundleRequests(), ElementsAre("demo/photos/demo_photo_c"));
}

TEST_F(OtherRequestsTest, TheStartUpBatchIsTheBookListTheConfigurationAndTheIconsInOrder) {
    RequestOutcome outcome;
    Manager().ConfigRequest(OnSuccess(outcome), OnFailure(outcome), OnProgress(outcome));
    Finish(outcome);
    EXPECT_EQ(outcome.calls.back(), "success");
    EXPECT_THAT(server.BundleRequests(), ElementsAre("stories_list", "config", "icons/demo/icon", "icons/demo/banner"));
    // Four bundles give five values: the starting 0 and one after each bundle.
    EXPECT_EQ(outcome.progress.size(), 5u);
    const auto* end = analytics->Find("assetsEndDownloading");
    ASSERT_NE(end, nullptr);
    // The batch is reported as "icons" although it also holds the book list and the configuration.
    EXPECT_EQ(std::get<std::string>(*end->parameters.Find("bundle")), "icons");
    // The configuration is found under its bare bundle name, with no path inside the bundle.
    auto config = Core::ObjectLoader::LoadResource<Core::TextAsset>("config");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->text, "{\"name\": \"config\"}");
}

TEST_F(OtherRequestsTest, AStartUpListWithoutConfigurationLoadsTheRestAndOneWithNothingFails) {
    catalogue.config.clear();
    Publish(catalogue, 5);
    RequestOutcome partial;
    // The progress callback may be null; the batch runs to its end all the same, and only success
    // is recorded.
    Manager().ConfigRequest(OnSuccess(partial), OnFailure(partial), nullptr);
    Finish(partial);
    EXPECT_EQ(partial.calls, std::vector<std::string>{"success"});
    EXPECT_THAT(server.BundleRequests(), ElementsAre("stories_list", "icons/demo/icon", "icons/demo/banner"));

    // The configuration is still cleared from the first half, so emptying these two leaves the
    // start-up list with no bundles at all.
    catalogue.storiesList.clear();
    catalogue.booksIcons.clear();
    Publish(catalogue, 6);
    RequestOutcome empty;
    Manager().ConfigRequest(OnSuccess(empty), OnFailure(empty), nullptr);
    Finish(empty);
    // An empty start-up list is a failure, whereas an empty photo list succeeds.
    EXPECT_EQ(empty.calls, std::vector<std::string>{"failure LoadBundles_BookBundleDataNullOrEmpty"});
}

TEST_F(OtherRequestsTest, ALaterRequestTakesOverTheCallbacksOfOneStillRunning) {
    RequestOutcome chapter;
    RequestChapter(chapter);
    // Two progress values mean that one bundle is done and the rest of the chapter is still to
    // come, which is the state the takeover needs.
    RunUntil([&] { return chapter.progress.size() >= 2; }, "the first bundle");
    RequestOutcome startUp;
    Manager().ConfigRequest(OnSuccess(startUp), OnFailure(startUp), OnProgress(startUp));
    // Waiting for two successes shows that the chapter batch was not dropped: one comes from it
    // and one from the start-up batch.
    RunWithTime([&] { return startUp.successes == 2; }, "both batches");
    // Both batches finish, and both report to the start-up request's callbacks.
    EXPECT_EQ(chapter.successes, 0);
    // The values stop at 0 and 1/5, those received before the takeover. A caller whose callbacks
    // were replaced hears neither success nor failure.
    EXPECT_THAT(chapter.progress, ElementsAre(0.0F, 0.2F));
    EXPECT_THAT(startUp.failures, IsEmpty());
    EXPECT_TRUE(Manager().AssetExist("stories/demo/chapter_1/scenario"));
    EXPECT_TRUE(Manager().AssetExist("icons/demo/banner"));
}

TEST_F(OtherRequestsTest, ObjectLoaderFindsDownloadedAssetsAndPathsInsideABundle) {
    catalogue.bundles["stories/demo/characters/hero"] = [] {
        TestBundle preset{"stories/demo/characters/hero",
                          Platform::Testing::MakeZip({{"preset.json", "{\"canvas\": [10, 10]}"},
                                                      {"face_happy.png", "PNG-BYTES", false}}),
                          {}};
        // The hash is taken from the finished zip, which is why the bundle is built in a lambda
        // instead of a single initializer.
        preset.hash = Platform::BundleHash::Md5Of(preset.bytes).ToString();
        return preset;
    }();
    // Adding the bundle to the chapter's list is what makes the chapter request open it.
    catalogue.books[0].second[0].bundles.push_back("stories/demo/characters/hero");
    Publish(catalogue, 7);
    RequestOutcome outcome;
    RequestChapter(outcome);
    Finish(outcome);

    // The path is the bundle's name followed by the entry's name without its extension, so
    // face_happy.png is asked for as face_happy.
    auto face = Core::ObjectLoader::LoadResource<Core::PictureAsset>("stories/demo/characters/hero/face_happy");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->bytes, "PNG-BYTES");
    // The bundle's own asset is released when the bundle is unloaded.
    auto picture = Manager().GetAssetFromCache("stories/demo/characters/hero", Core::AssetKind::Picture);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Bytes(), "PNG-BYTES");
    // An empty callback is accepted here.
    Manager().UnloadAllAssetBundles({});
    // The pointer held by the test stays usable after the unload, but its contents are gone: code
    // that keeps such an asset has to check IsLoaded, because Bytes just turns empty.
    EXPECT_FALSE(picture->IsLoaded());
    EXPECT_EQ(picture->Bytes(), "");
    EXPECT_FALSE(Core::ObjectLoader::LoadResource<Core::PictureAsset>("stories/demo/characters/hero/face_happy"));

    // The manager's lookups go with it.
    EXPECT_TRUE(Core::ObjectLoader::DownloadedAssets());
    // Both hooks are empty afterwards, so later lookups do not reach a manager that no longer
    // exists.
    Platform::TearDownAllSingletons();
    EXPECT_FALSE(Core::ObjectLoader::DownloadedAssets());
    EXPECT_FALSE(Core::LocalizationManager::BundleLookup());
}

TEST_F(OtherRequestsTest, ABooksCachedTableIsChosenByLanguageThenEnglishThenTheFirst) {
    RequestOutcome demo;
    RequestChapter(demo);
    Finish(demo);
    // "(none)" keeps a table that was not found apart from one whose text is empty.
    auto text = [&](std::string_view book, std::string_view language) {
        auto asset = Manager().FindLocalizationAssetFromCache<Core::TextAsset>(book, language);
        return asset ? asset->text : std::string("(none)");
    };
    EXPECT_EQ(text("demo", "ru"), R"({"HELLO": "Привет"})");
    EXPECT_EQ(text("demo", "de"), R"({"HELLO": "Hello"})");  // English stands in
    // Falling back to English is a normal result and leaves no crash line; only the complete miss
    // below writes one.
    EXPECT_TRUE(crashLines.empty());
    EXPECT_EQ(text("night", "de"), "(none)");               // not open: the other chapter is held
    EXPECT_THAT(crashLines, ElementsAre("log: Не удалось найти закешированную локализацию для книги night"));

    RequestOutcome night;
    RequestChapter(night, "night", "night_1");
    Finish(night);
    // "de" is missing and so is English, which leaves the first open table of this book, the
    // Russian one.
    EXPECT_EQ(text("night", "de"), "{\"name\": \"stories/night/localization_ru\"}");  // the only one
    EXPECT_TRUE(Manager().AssetExist("stories/night/localization_ru"));
    EXPECT_FALSE(Manager().AssetExist("stories/night/localization_en"));
}

TEST_F(OtherRequestsTest, TheLocalizationTablesFindABooksTableAmongTheOpenBundles) {
    RequestOutcome demo;
    RequestChapter(demo);
    Finish(demo);
    // The call below names a book but no language, so the current language decides between "Hello"
    // and "Привет".
    Core::LanguageHelper::SetCurrentLanguage("ru");
    Core::LocalizationManager table;
    // No resource at this path: the table comes from the bundle manager's cache.
    table.InitBookLocalizationWithBundle("books/demo/localization", "demo");
    EXPECT_EQ(table.GetLocaledText("HELLO"), "Привет");
}

TEST_F(OtherRequestsTest, UnloadingSaysWhenThereIsNothingToUnloadAndAlwaysCallsBack) {
    int callbacks = 0;
    const auto count = [&] { ++callbacks; };
    Manager().UnloadAllAssetBundles(count);
    Manager().UnloadLocalization(count);
    EXPECT_TRUE(LogHas("UnloadAllAssetBundles: cache already empty"));
    // The messages of all three operations begin with UnloadAllAssetBundles; only the words after
    // it tell which cache was empty.
    EXPECT_TRUE(LogHas("UnloadAllAssetBundles: ui localization cache already empty"));

    RequestOutcome chapter;
    RequestChapter(chapter);
    Finish(chapter);
    // The chapter's bundles are open at this point, so the message depends on photos alone and not
    // on the whole cache being empty.
    Manager().UnloadPhotos(count);
    EXPECT_TRUE(LogHas("UnloadAllAssetBundles: demo photos cache already empty"));
    RequestOutcome photos;
    RequestPhotos(photos, {"demo_photo_a", "demo_photo_b"});
    Finish(photos);
    Manager().UnloadPhotos(count);
    EXPECT_FALSE(Manager().AssetExist("demo/photos/demo_photo_a"));
    EXPECT_FALSE(Manager().AssetExist("demo/photos/demo_photo_b"));
    EXPECT_TRUE(Manager().AssetExist("stories/demo/chapter_1/scenario"));
    // Four calls were given the counter, three of them with nothing to unload, and each ran it
    // once.
    EXPECT_EQ(callbacks, 4);
}

}  // namespace
}  // namespace Quillon::BooksBundlesSystem::Testing
