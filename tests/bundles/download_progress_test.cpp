// DownloadProgressController over resources/ui/download_progress.json on the headless world: its
// settings, the prefix from the interface texts, the bar and text as a request's progress
// callback drives them, and a layout that lacks its views.

#include "bundles/bundles_manager_test_support.h"
#include "bundles/download_progress_controller.h"
#include "platform/scene.h"
#include "platform/view_loader.h"

namespace Quillon::BooksBundlesSystem::Testing {
namespace {

using ::testing::ElementsAre;

// Tests build the controller through Make, which also sets root, so Find and FillWidth may be
// called only after it. The text lookup is a stub that leaves a trace in lookedUp, which lets a
// test tell a fresh lookup from a prefix that was kept or supplied.
class DownloadProgressTest : public BundlesManagerTest {
protected:
    DownloadProgressController& Make(DownloadProgressSettings settings) {
        // The layout is read from the source tree, so the view paths and the full bar width of 840
        // asserted below depend on that resource file and change with it.
        auto loaded = Platform::LoadScreen(fs::path(QUILLON_SOURCE_DIR) / "resources", "download_progress");
        EXPECT_TRUE(loaded.Ok()) << loaded.error;
        root = world.Tree().Root().AddChild(std::move(loaded.root));
        auto* controller = Platform::Scene::Current().Create<DownloadProgressController>(
            "DownloadProgressController", *root, std::move(settings), [this](std::string_view key) -> std::optional<std::string> {
                // The key is recorded before it is matched, so a lookup for an unknown text would
                // show up in lookedUp as well.
                lookedUp.emplace_back(key);
                if (key == "PROGRESS_BAR_ADDITIVE_TEXT") return std::string("Loading ");
                return std::nullopt;
            });
        EXPECT_EQ(controller, DownloadProgressController::Instance());
        return *controller;
    }
    Platform::View& Find(std::string_view path) { return *root->Find(path); }
    // Runs a frame of zero seconds before measuring, so the tree gets a frame after the last
    // SetProgress while game time stands still.
    float FillWidth() {
        world.Frame(0.0);
        return Find("container/bar/fill").ScreenRect().width;
    }

    Platform::View* root = nullptr;
    std::vector<std::string> lookedUp;
};

TEST_F(DownloadProgressTest, ShowTakesThePrefixFromTheInterfaceTextsAndTheBarFollowsTheCounts) {
    DownloadProgressController& bar = Make({});
    EXPECT_TRUE(Find("container/text_area").IsVisible());
    EXPECT_FALSE(bar.IsShown());  // the layout starts hidden
    bar.Show();
    EXPECT_TRUE(bar.IsShown());
    EXPECT_THAT(lookedUp, ElementsAre("PROGRESS_BAR_ADDITIVE_TEXT"));
    EXPECT_EQ(bar.AdditiveText(), "Loading ");
    EXPECT_EQ(bar.Text(), "");
    EXPECT_FALSE(Find("container/bar/fill").IsVisible());

    bar.SetProgress(2, 5);
    EXPECT_EQ(bar.Text(), "Loading 2/5");
    EXPECT_FLOAT_EQ(bar.BarValue(), 2.0F);
    EXPECT_FLOAT_EQ(bar.BarMaxValue(), 5.0F);
    EXPECT_TRUE(Find("container/bar/fill").IsVisible());
    // 2 of 5 is 0.4 of the full width: 840 * 0.4 = 336.
    EXPECT_FLOAT_EQ(FillWidth(), 840.0F * 0.4F);
    bar.SetProgress(7, 5);  // the value stays within the maximum; the text says what it was told
    EXPECT_EQ(bar.Text(), "Loading 7/5");
    EXPECT_FLOAT_EQ(FillWidth(), 840.0F);

    bar.SetDone("Ready");
    EXPECT_EQ(bar.Text(), "Ready");
    bar.Show();  // again: the prefix is kept, the progress reset
    // Still one entry after the second Show, so the prefix was not looked up again.
    EXPECT_EQ(lookedUp.size(), 1u);
    EXPECT_EQ(bar.Text(), "");
    EXPECT_FLOAT_EQ(bar.BarValue(), 0.0F);
    bar.Hide();
    EXPECT_FALSE(bar.IsShown());
}

TEST_F(DownloadProgressTest, WithoutTheTextLineOnlyTheBarMoves) {
    // The first setting turns the text line off and the second gives the prefix, so both differ
    // from the defaults used by Make({}).
    DownloadProgressController& bar = Make({false, "Own prefix "});
    EXPECT_FALSE(Find("container/text_area").IsVisible());
    bar.Show();
    EXPECT_TRUE(lookedUp.empty());  // a prefix of its own: no lookup
    bar.SetProgress(1, 2);
    bar.SetDone("Ready");
    EXPECT_EQ(bar.Text(), "");
    // 1 of 2 fills half of 840. SetDone comes after SetProgress and leaves the bar where it was.
    EXPECT_FLOAT_EQ(FillWidth(), 420.0F);
}

TEST_F(DownloadProgressTest, TheProgressCallbackOfARequestShowsTheManagersCounters) {
    TestCatalogue catalogue = DemoCatalogue();
    Publish(catalogue, 1);
    DownloadProgressController& bar = Make({});
    bar.Show();
    std::vector<std::string> texts;
    RequestOutcome outcome;
    // The callback ignores the fraction it is given and lets SetCurrentProgress read the counts
    // instead. Two photos give three calls: one at 0 before anything has arrived, then one after
    // each bundle.
    Manager().BookPhotosRequest(std::vector<std::string>{"demo_photo_a", "demo_photo_b"}, OnSuccess(outcome),
                                OnFailure(outcome), [&](float) {
                                    DownloadProgressController::Instance()->SetCurrentProgress();
                                    texts.push_back(bar.Text());
                                });
    Finish(outcome);
    EXPECT_THAT(texts, ElementsAre("Loading 0/2", "Loading 1/2", "Loading 2/2"));
    EXPECT_FLOAT_EQ(FillWidth(), 840.0F);
}

TEST_F(DownloadProgressTest, ALayoutWithoutItsViewsIsLoggedAndNothingBreaks) {
    auto loaded = Platform::ParseViewLayout(R"({"root": {"children": [{"name": "container"}]}})", "broken.json", "broken");
    ASSERT_TRUE(loaded.Ok()) << loaded.error;
    Platform::View* broken = world.Tree().Root().AddChild(std::move(loaded.root));
    // The text lookup is null here too, so Show has to manage without both the views and a source
    // for the prefix.
    auto* bar = Platform::Scene::Current().Create<DownloadProgressController>("DownloadProgressController", *broken,
                                                                             DownloadProgressSettings{}, nullptr);
    ASSERT_NE(bar, nullptr);
    bar->Show();
    bar->SetProgress(1, 3);
    bar->SetDone("x");
    EXPECT_EQ(bar->Text(), "");
    EXPECT_TRUE(bar->IsShown());
    int missing = 0;
    for (const std::string& line : warningLines)
        if (line.find("DownloadProgressController: the layout") != std::string::npos) ++missing;
    // A lower bound, so further warnings about the same layout do not fail the test.
    EXPECT_GE(missing, 3);
}

}  // namespace
}  // namespace Quillon::BooksBundlesSystem::Testing
