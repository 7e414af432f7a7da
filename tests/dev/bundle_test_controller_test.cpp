// The bundle-loading test of the developer panel over a scripted bundle source: the progress line
// follows the loaded and requested counts, a finished batch says "Done" and lists (and logs) the
// cached bundles, and an error is logged as "BundlesLoadingError: ..." (a missing bundle list
// forcing an update of the list).

#include "dev/test_bundles_controller.h"

#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "platform/view_tree.h"

#include <gtest/gtest.h>

namespace Quillon::Dev {
namespace {

using BooksBundlesSystem::BundlesError;

// A bundle source that loads nothing by itself. Request only stores its callbacks, and the test
// calls them later to play progress, success or failure at a moment it picks. The counts and the
// cached list are plain fields that the getters return, so they must be set before the callback
// whose handling reads them.
class ScriptedBundles final : public IBundleTestSource {
public:
    void Request(const std::string& bookId, const std::string& chapterId, std::function<void()> loaded,
                 std::function<void(BundlesError)> failed, std::function<void(float)> progress) override {
        requests.push_back(bookId + "/" + chapterId);
        // A new request replaces the callbacks of the one before, so a test can only answer the
        // latest request.
        this->loaded = std::move(loaded);
        this->failed = std::move(failed);
        this->progress = std::move(progress);
    }
    int LoadedAssets() const override { return loadedCount; }
    int RequestedAssets() const override { return requestedCount; }
    std::vector<std::string> CachedBundles() const override { return cached; }
    void ForceUpdateBundlesList() override { ++forcedUpdates; }

    std::vector<std::string> requests, cached;
    std::function<void()> loaded;
    std::function<void(BundlesError)> failed;
    std::function<void(float)> progress;
    int loadedCount = 0, requestedCount = 0, forcedUpdates = 0;
};

// Hangs the real developer panel layout in a view tree and hands the tests its bundle_test part.
// The controllers are locals of the tests, so they are destroyed before the tree and the source
// they refer to.
class BundleTestControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts switched off so that the first test can tell that constructing the controller
        // switches the logs on.
        Core::GameLogger::EnabledLogs = false;
        // Sorts by level: error lines go to errors, while info and warning lines share lines.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view text) {
            (level == Core::LogLevel::Error ? errors : lines).emplace_back(text);
        });
        auto layout = Platform::LoadScreen(std::filesystem::path(QUILLON_SOURCE_DIR) / "resources", "developer_panel");
        ASSERT_TRUE(layout.Ok()) << layout.error;
        root = tree.Root().AddChild(std::move(layout.root));
        view = root->Find("panel/box/bundle_test");
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }
    std::string Text(const char* path) { return view->FindAs<Platform::TextView>(path)->Text(); }

    Platform::ViewTree tree{1080, 1920};
    Platform::View* root = nullptr;
    Platform::View* view = nullptr;
    ScriptedBundles source;
    std::vector<std::string> lines, errors;
};

TEST_F(BundleTestControllerTest, ABatchShowsItsCountsThenDoneAndTheCachedBundles) {
    TestBundlesController test(*view, source, [] { return std::string("demo"); }, [] { return std::string("chapter_2"); });
    EXPECT_TRUE(Core::GameLogger::EnabledLogs);  // switched on when made
    EXPECT_EQ(Text("info"), "demo / chapter_2");
    source.requestedCount = 4;
    view->FindAs<Platform::ButtonView>("request")->Click();
    EXPECT_EQ(source.requests, (std::vector<std::string>{"demo/chapter_2"}));
    EXPECT_EQ(Text("progress"), "0/4");
    source.loadedCount = 3;
    // The label is checked right after this call, so loadedCount is already 3 here: with 4
    // requested it reads "3/4".
    source.progress(0.75f);
    EXPECT_EQ(Text("progress"), "3/4");
    source.cached = {"stories/demo/chapter_2/scenario", "stories/demo/book_config"};
    source.loaded();
    EXPECT_EQ(test.Progress(), "Done");
    EXPECT_EQ(Text("assets"), "stories/demo/chapter_2/scenario\nstories/demo/book_config");
    // Only the presence of the bundle's name among the logged lines matters, not its position or
    // what else was logged.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "stories/demo/book_config"), lines.end());
}

TEST_F(BundleTestControllerTest, ErrorsAreLoggedAndAMissingListIsUpdated) {
    TestBundlesController test(*view, source, [] { return std::string("demo"); }, [] { return std::string("chapter_1"); });
    test.RequestBundles_GUIAction();
    // This error is shown and logged but leaves the bundle list alone. The list error further down
    // goes through the same steps and raises forcedUpdates from 0 to 1.
    source.failed(BundlesError::LoadBundles_ChapterBundleDataNullOrEmpty);
    EXPECT_EQ(errors.back(), "BundlesLoadingError: LoadBundles_ChapterBundleDataNullOrEmpty");
    EXPECT_EQ(test.Progress(), "LoadBundles_ChapterBundleDataNullOrEmpty");
    EXPECT_EQ(source.forcedUpdates, 0);
    // Requests again so that the second failure answers a request of its own.
    test.RequestBundles_GUIAction();
    source.failed(BundlesError::LoadBundles_BundleListJsonNullOrEmpty);
    EXPECT_EQ(errors.back(), "BundlesLoadingError: LoadBundles_BundleListJsonNullOrEmpty");
    EXPECT_EQ(source.forcedUpdates, 1);
}

}  // namespace
}  // namespace Quillon::Dev
