// BundlesListManager: a chapter's bundles from a content server on 127.0.0.1 — the version check,
// the list refresh and its storage, the batch with its progress and timing, the shortcut for the
// chapter held, switching chapters, a restart of the client, a damaged cache file, and the
// developer refresh.

#include "bundles/bundles_manager_test_support.h"
#include "core/assets.h"
#include "platform/bundles/bundle_hash.h"

namespace Quillon::BooksBundlesSystem::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Contains;
using ::testing::Not;

class ChapterRequestTest : public BundlesManagerTest {
protected:
    void SetUp() override {
        BundlesManagerTest::SetUp();
        catalogue = DemoCatalogue();
        Publish(catalogue, 3);
    }
    std::vector<std::string> ChapterBundles(const std::string& chapter) {
        return catalogue.books[0].second[chapter == "chapter_1" ? 0 : 1].bundles;
    }
    TestCatalogue catalogue;
};

TEST_F(ChapterRequestTest, AFreshInstallChecksTheVersionStoresTheListAndDownloadsTheChapter) {
    EXPECT_EQ(Manager().CurrentBundlesListVersion(), -1);
    EXPECT_EQ(Manager().BundlesVersion(), 0);
    RequestOutcome outcome;
    RequestChapter(outcome);
    EXPECT_THAT(outcome.calls, IsEmpty());  // nothing answers before the network does
    Finish(outcome);

    EXPECT_EQ(outcome.successes, 1);
    EXPECT_THAT(outcome.failures, IsEmpty());
    EXPECT_THAT(outcome.progress, ElementsAre(0.0F, 0.2F, 0.4F, 0.6F, 0.8F, 1.0F));
    EXPECT_EQ(outcome.calls.back(), "success");

    // The list is stored verbatim and its version remembered.
    EXPECT_EQ(StoredListText(), catalogue.ListText());
    EXPECT_EQ(settings->GetInt("bundles_list_version", -1), 3);
    EXPECT_EQ(Manager().BundlesVersion(), 3);
    EXPECT_EQ(Manager().ServerSubfolder(), "v3");
    EXPECT_TRUE(LogHas("Received: {\"current_version_android\": 3, \"subfolder\": \"v3\"}"));

    // Requests in order: the version document, the list, then the chapter's bundles in list order.
    std::vector<std::string> expected = {"/info_version.json", "/android/bundles_list.json"};
    for (const std::string& name : ChapterBundles("chapter_1")) expected.push_back("/android/" + name);
    EXPECT_THAT(server.Requests(), ElementsAreArray(expected));

    // Everything is open and reachable the way the rest of the game asks for it.
    EXPECT_THAT(Manager().OpenBundleNames(), ElementsAre("stories/demo/book_config", "stories/demo/chapter_1/config",
                                                         "stories/demo/chapter_1/scenario",
                                                         "stories/demo/localization_en", "stories/demo/localization_ru"));
    auto scenario = Core::ObjectLoader::LoadResource<Core::TextAsset>("Stories/Demo/Chapter_1/Scenario");
    ASSERT_TRUE(scenario);
    EXPECT_EQ(scenario->text, "{\"name\": \"stories/demo/chapter_1/scenario\"}");
    EXPECT_TRUE(Manager().GetAssetFromCache<Core::TextAsset>("stories/demo/book_config"));
    EXPECT_FALSE(Manager().GetAssetFromCache<Core::PictureAsset>("stories/demo/book_config"));  // no picture in it
    EXPECT_FALSE(Manager().GetAssetFromCache<Core::TextAsset>("stories/demo/chapter_2/scenario"));
    EXPECT_TRUE(Manager().AssetExist("stories/demo/localization_ru"));
    EXPECT_FALSE(Manager().IsLoadActive());
    EXPECT_EQ(Manager().LoadedAssetsCounter(), 5);
    EXPECT_EQ(Manager().RequestedAssetsCounter(), 5);

    // Analytics: the start, then the end under the chapter id.
    EXPECT_THAT(analytics->Names(), ElementsAre("assetsStartDownloading", "assetsEndDownloading"));
    const auto* start = analytics->Find("assetsStartDownloading");
    EXPECT_EQ(std::get<std::string>(*start->parameters.Find("book_id")), "demo");
    EXPECT_EQ(std::get<std::string>(*start->parameters.Find("chapter_id")), "chapter_1");
    const auto* end = analytics->Find("assetsEndDownloading");
    EXPECT_EQ(std::get<std::string>(*end->parameters.Find("bundle")), "chapter_1");
    EXPECT_EQ(std::get<std::string>(*end->parameters.Find("url")), server.BaseUrl());
}

TEST_F(ChapterRequestTest, SuccessComesOnlyAfterTheBatchAndTwoTenthsOfASecondOfGameTime) {
    RequestOutcome outcome;
    RequestChapter(outcome);
    RunUntil([&] { return analytics->Find("assetsEndDownloading") != nullptr; }, "the end of the batch");
    EXPECT_TRUE(Manager().IsLoadActive());  // still active through the wait
    world.Frame(0.19);
    EXPECT_EQ(outcome.successes, 0);
    world.Frame(0.01);
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_FALSE(Manager().IsLoadActive());
}

TEST_F(ChapterRequestTest, TheChapterAlreadyHeldAnswersAtOnceWithoutAnyRequest) {
    RequestOutcome first;
    RequestChapter(first);
    Finish(first);
    server.ClearRequests();
    analytics->events.clear();

    RequestOutcome again;
    RequestChapter(again);
    // Before the call returned, and without a frame.
    EXPECT_THAT(again.calls, ElementsAre("success"));
    EXPECT_TRUE(LogHas("Already loaded for demo chapter_1"));
    world.RunFor(1.0);
    EXPECT_THAT(server.Requests(), IsEmpty());
    EXPECT_THAT(again.calls, ElementsAre("success"));
    EXPECT_THAT(analytics->events, IsEmpty());
    EXPECT_EQ(first.successes, 1);  // the first request's callbacks were replaced, not called
}

TEST_F(ChapterRequestTest, AnotherChapterUnloadsTheFirstChaptersStoriesBeforeAnythingIsFetched) {
    RequestOutcome first;
    RequestChapter(first);
    Finish(first);
    // A photo of the same book stays: only "stories" bundles go.
    RequestOutcome photo;
    Manager().BookPhotosRequest(std::vector<std::string>{"demo_photo_a"}, OnSuccess(photo), OnFailure(photo),
                                OnProgress(photo));
    Finish(photo);
    auto held = Core::ObjectLoader::LoadResource<Core::TextAsset>("stories/demo/chapter_1/scenario");
    ASSERT_TRUE(held);
    server.ClearRequests();

    RequestOutcome second;
    RequestChapter(second, "demo", "chapter_2");
    EXPECT_THAT(server.Requests(), IsEmpty());
    EXPECT_THAT(Manager().OpenBundleNames(), ElementsAre("demo/photos/demo_photo_a"));
    EXPECT_FALSE(Manager().AssetExist("stories/demo/chapter_1/scenario"));
    Finish(second);
    EXPECT_EQ(second.successes, 1);
    // The version is unchanged: no list refresh. The book's shared bundles come from the disk
    // cache, so only chapter 2's own cross the network.
    EXPECT_THAT(server.Requests(), Contains("/info_version.json"));
    EXPECT_THAT(server.Requests(), Not(Contains("/android/bundles_list.json")));
    EXPECT_THAT(server.BundleRequests(), ElementsAre("stories/demo/chapter_2/scenario", "stories/demo/chapter_2/config"));
    EXPECT_TRUE(Manager().AssetExist("stories/demo/book_config"));
    EXPECT_FALSE(Manager().AssetExist("stories/demo/chapter_1/config"));
}

TEST_F(ChapterRequestTest, ASecondStartAfterARestartOfTheClientDownloadsNothing) {
    RequestOutcome first;
    RequestChapter(first);
    Finish(first);
    const BundlesTraffic coldTraffic = Manager().Traffic();
    EXPECT_GT(coldTraffic.bundleBytes, 0u);

    BundlesListManager& restarted = Restart();
    EXPECT_EQ(restarted.CurrentBundlesListVersion(), 3);  // read back from the stored setting
    EXPECT_THAT(restarted.OpenBundleNames(), IsEmpty());
    server.ClearRequests();
    RequestOutcome second;
    RequestChapter(second);
    Finish(second);
    EXPECT_EQ(second.successes, 1);
    // Only the version check crosses the network; the list and the bundles come from disk.
    EXPECT_THAT(server.Requests(), ElementsAre("/info_version.json"));
    EXPECT_EQ(Manager().Traffic().bundleBytes, 0u);
    EXPECT_EQ(Manager().Traffic().bundlesListBytes, 0u);
    EXPECT_TRUE(Core::ObjectLoader::LoadResource<Core::TextAsset>("stories/demo/chapter_1/config"));
}

TEST_F(ChapterRequestTest, ADamagedCacheFileIsDetectedAndFetchedAgain) {
    RequestOutcome first;
    RequestChapter(first);
    Finish(first);
    const TestBundle& damaged = catalogue.bundles.at("stories/demo/chapter_1/scenario");
    const fs::path file = data.Path() / "bundles" / damaged.name / damaged.hash;
    ASSERT_TRUE(fs::exists(file));
    std::string bytes = Platform::Testing::ReadWholeFile(file);
    bytes[bytes.size() / 2] ^= 0x5A;
    Platform::Testing::WriteWholeFile(file, bytes);

    Restart();
    server.ClearRequests();
    RequestOutcome second;
    RequestChapter(second);
    Finish(second);
    EXPECT_EQ(second.successes, 1);
    EXPECT_THAT(server.BundleRequests(), ElementsAre("stories/demo/chapter_1/scenario"));
    EXPECT_EQ(Platform::Testing::ReadWholeFile(file), damaged.bytes);
    auto scenario = Core::ObjectLoader::LoadResource<Core::TextAsset>("stories/demo/chapter_1/scenario");
    ASSERT_TRUE(scenario);
    EXPECT_EQ(scenario->text, "{\"name\": \"stories/demo/chapter_1/scenario\"}");
}

TEST_F(ChapterRequestTest, ANewVersionOfTheListRefreshesItAndReplacesOnlyTheChangedBundle) {
    RequestOutcome first;
    RequestChapter(first);
    Finish(first);
    const TestBundle old = catalogue.bundles.at("stories/demo/chapter_1/scenario");
    catalogue.bundles["stories/demo/chapter_1/scenario"] =
        MakeTextBundle("stories/demo/chapter_1/scenario", "{\"name\": \"rewritten\"}");
    Publish(catalogue, 4);

    Restart();
    server.ClearRequests();
    RequestOutcome second;
    RequestChapter(second);
    Finish(second);
    EXPECT_EQ(second.successes, 1);
    EXPECT_THAT(server.Requests(), Contains("/android/bundles_list.json"));
    EXPECT_THAT(server.BundleRequests(), ElementsAre("stories/demo/chapter_1/scenario"));
    EXPECT_EQ(settings->GetInt("bundles_list_version", -1), 4);
    // The disk holds one version of the bundle: the old one went before the new one came.
    EXPECT_FALSE(fs::exists(data.Path() / "bundles" / old.name / old.hash));
    EXPECT_EQ(Core::ObjectLoader::LoadResource<Core::TextAsset>("stories/demo/chapter_1/scenario")->text,
              "{\"name\": \"rewritten\"}");
}

TEST_F(ChapterRequestTest, APauseInTheMiddleOfTheBatchIsNotCountedInItsTime) {
    RequestOutcome outcome;
    RequestChapter(outcome);
    RunUntil([&] { return outcome.progress.size() >= 2; }, "the first bundle");  // 0 and 1/5
    world.Frame(1.0);                              // a second in the foreground
    world.Loop().OnApplicationPause(true);
    world.Clock().AdvanceSeconds(60.0);            // a minute in the background
    world.Loop().OnApplicationPause(false);
    world.Frame(0.5);                              // half a second more in the foreground
    RunUntil([&] { return analytics->Find("assetsEndDownloading") != nullptr; }, "the end of the batch");
    Finish(outcome);
    const auto* end = analytics->Find("assetsEndDownloading");
    ASSERT_NE(end, nullptr);
    EXPECT_DOUBLE_EQ(std::get<double>(*end->parameters.Find("downloadingTime")), 1.5);
}

TEST_F(ChapterRequestTest, ARepeatedRequestWhileTheChapterLoadsJoinsTheRunningBatch) {
    RequestOutcome first;
    RequestChapter(first);
    RunUntil([&] { return first.progress.size() >= 2; }, "the first bundle");
    RequestOutcome second;
    RequestChapter(second);
    EXPECT_THAT(second.calls, IsEmpty());  // not "loaded": its bundles are still coming
    Finish(second);
    EXPECT_EQ(second.successes, 1);
    EXPECT_EQ(first.successes, 0);
    const std::vector<std::string> requests = server.Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/info_version.json"), 1);
    EXPECT_EQ(Manager().OpenBundleNames().size(), 5u);
}

TEST_F(ChapterRequestTest, ForceUpdateFetchesTheListAgainAndReloadsTheHeldChapter) {
    RequestOutcome outcome;
    RequestChapter(outcome);
    Finish(outcome);
    catalogue.bundles["stories/demo/chapter_1/config"] = MakeTextBundle("stories/demo/chapter_1/config", "{\"v\": 2}");
    Publish(catalogue, 3);  // same version number: only a forced refresh sees the change
    server.ClearRequests();

    Manager().ForceUpdateBundlesList();
    RunWithTime([&] { return outcome.successes == 2; }, "the reload");
    EXPECT_EQ(outcome.successes, 2);  // the last request's callbacks hear the reload
    EXPECT_EQ(server.Requests().front(), "/android/bundles_list.json");
    EXPECT_THAT(server.BundleRequests(), ElementsAre("stories/demo/chapter_1/config"));
    EXPECT_EQ(Core::ObjectLoader::LoadResource<Core::TextAsset>("stories/demo/chapter_1/config")->text, "{\"v\": 2}");
}

}  // namespace
}  // namespace Quillon::BooksBundlesSystem::Testing
