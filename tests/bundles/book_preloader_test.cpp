// BookPreloader over resources/ui/book_preloader.json on the headless world.

#include "bundles/book_preloader.h"

#include <gtest/gtest.h>

#include "platform/button_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/scene.h"
#include "platform/singleton_registry.h"
#include "platform/view_loader.h"

namespace Quillon::BooksBundlesSystem {
namespace {

class BookPreloaderTest : public ::testing::Test {
protected:
    BookPreloaderTest() : world(1080, 1920) {}
    void SetUp() override {
        // A button filling the whole screen, added before the preloader so that it lies beneath
        // it. Its click count shows whether a tap gets through.
        auto button = std::make_unique<Platform::ButtonView>("under");
        // Anchors in opposite corners with zero extra size stretch the button over its parent.
        button->SetAnchors(Platform::Vec2{0, 0}, Platform::Vec2{1, 1});
        button->SetSize(Platform::Vec2{0, 0});
        button->SetOnClick([this] { ++clicksUnder; });
        world.Tree().Root().AddChild(std::move(button));
        auto loaded = Platform::LoadScreen(std::filesystem::path(QUILLON_SOURCE_DIR) / "resources", "book_preloader");
        ASSERT_TRUE(loaded.Ok()) << loaded.error;
        // The tree takes ownership; view is a plain pointer that is valid only while the world
        // lives.
        view = world.Tree().Root().AddChild(std::move(loaded.root));
        preloader = Platform::Scene::Current().Create<BookPreloader>("BookPreloader", *view, world.GetScheduler());
        ASSERT_NE(preloader, nullptr);
    }
    // Runs before the fixture's members are destroyed, so singletons go while the world and its
    // scheduler still exist.
    void TearDown() override { Platform::TearDownAllSingletons(); }

    Platform::HeadlessPlatform world;
    Platform::View* view = nullptr;
    BookPreloader* preloader = nullptr;
    int clicksUnder = 0;
};

TEST_F(BookPreloaderTest, SetupShowsTheBooksPictureAndIconAndHideTakesBothAway) {
    // A new preloader starts disabled with its content hidden, until it is set up.
    EXPECT_FALSE(preloader->IsEnabled());
    EXPECT_FALSE(preloader->Inner()->IsVisible());
    preloader->SetupImage("stories/demo/icons/preloader", "stories/demo/icons/preloader_icon");
    EXPECT_EQ(preloader->BackgroundPicture(), "stories/demo/icons/preloader");
    EXPECT_EQ(preloader->IconPicture(), "stories/demo/icons/preloader_icon");
    // SetupImage already makes the inner view visible; Show is what enables the preloader.
    EXPECT_TRUE(preloader->Inner()->IsVisible());
    preloader->Show();
    EXPECT_TRUE(preloader->IsEnabled());
    // Asks about the icon together with its parents, so a hidden ancestor would fail this too.
    EXPECT_TRUE(view->Find("inner/icon")->IsShownInHierarchy());

    preloader->Hide();
    EXPECT_FALSE(preloader->IsEnabled());
    EXPECT_FALSE(preloader->Inner()->IsVisible());
}

TEST_F(BookPreloaderTest, WhileShownThePictureSwallowsTaps) {
    preloader->SetupImage("stories/demo/icons/preloader", "stories/demo/icons/preloader_icon");
    preloader->Show();
    // TapView succeeds although the button gets no click, so its result does not tell who received
    // the tap. Only the counter does.
    ASSERT_TRUE(world.TapView("under"));
    EXPECT_EQ(clicksUnder, 0);
    preloader->Hide();
    ASSERT_TRUE(world.TapView("under"));
    // Exactly one click: the tap swallowed earlier is not delivered late.
    EXPECT_EQ(clicksUnder, 1);
}

}  // namespace
}  // namespace Quillon::BooksBundlesSystem
