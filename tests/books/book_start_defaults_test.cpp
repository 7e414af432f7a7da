// The start's default services over the real objects: the player manager's record, the message
// boxes of the library's messages window (a real window over its layout) and, without a window,
// a logged message.

#include "book_start_support.h"

#include <filesystem>

#include "platform/button_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "ui/windows/messages_window.h"

namespace Quillon::Game::Testing {
namespace {

// The record lives in the player manager, so the same default player is tried before and after the
// manager has one. The refused store must leave the book a first launch; after Instantiate the
// same call ends it.
TEST_F(BookStartTest, TheDefaultPlayerStoresTheSaveOnlyInARecord) {
    // The services struct holds plain pointers, so the reference stays good after the temporary it
    // came from is gone.
    IBookStartPlayer& defaults = *MakeDefaultBookStartServices().player;
    Core::StorySaveDataEntity save;
    save.LastChapterId = "c1";
    // Without a record the save would be lost: refused.
    EXPECT_THROW(defaults.MakeDefaultDataForBook(kBook, save), std::exception);
    EXPECT_TRUE(defaults.IsFirstLaunchHistoryById(kBook));

    PlayerManager::Instance().Instantiate();
    defaults.MakeDefaultDataForBook(kBook, save);
    EXPECT_FALSE(defaults.IsFirstLaunchHistoryById(kBook));
    ASSERT_NE(PlayerManager::Instance().GetBookData(kBook), nullptr);
    EXPECT_EQ(PlayerManager::Instance().GetBookData(kBook)->LastChapterId, "c1");
}

TEST_F(BookStartTest, WithoutAMessagesWindowTheDefaultMessagesAreLogged) {
    IStartMessages& defaults = *MakeDefaultBookStartServices().messages;
    defaults.ShowMainPreloader();
    defaults.ErrorMessage("Network error", "No connection", "Retry", [] {}, nullptr);
    defaults.InfoMessage("Download failed", "Try again", "Retry", [] {}, E_UiMessageType::BundleError);
    defaults.CloseErrorMessage();
    EXPECT_TRUE(Logged("[ERROR] BookManager: no messages window for \"Network error\": No connection"));
    EXPECT_TRUE(Logged("[ERROR] BookManager: no messages window for \"Download failed\": Try again"));
}

// Puts a real MessagesWindow behind the runner while the player, bundles and bar stay fakes. The
// null in the messages slot of SetBookStartServices makes the runner use the default messages,
// which find the window through the library's services.
class DefaultMessagesTest : public BookStartTest {
protected:
    DefaultMessagesTest() : world(1080, 1920) {}
    void SetUp() override {
        BookStartTest::SetUp();
        auto layout = Platform::LoadScreen(std::filesystem::path(QUILLON_SOURCE_DIR) / "resources", "messages_window");
        ASSERT_TRUE(layout.Ok()) << layout.error;
        auto* root = world.Tree().Root().AddChild(std::move(layout.root));
        window = std::make_unique<MessagesWindow>(*root, world.GetScheduler());
        LibraryServices services;
        services.Messages = window.get();
        LibraryManager::Instance().SetServices(services);
        // The runner's own message boxes: the defaults over that window.
        Runner().SetBookStartServices({&start, &bundles, &bar, &window_, nullptr});
        world.Frame(0.0);
    }
    void TearDown() override {
        // The window goes before the fixture's own teardown and before world, whose view tree and
        // scheduler it was given.
        window.reset();
        BookStartTest::TearDown();
    }
    // A path with no text view yields "<missing>", so a changed layout fails the comparison with a
    // readable value and not a null dereference.
    std::string Text(const std::string& path) {
        auto* text = world.Tree().FindAs<Platform::TextView>("messages_window/info_message/inner/panel/" + path);
        return text != nullptr ? text->Text() : "<missing>";
    }

    Platform::HeadlessPlatform world;
    std::unique_ptr<MessagesWindow> window;
    // Needed because window in this class hides the base fixture's recording window of the same
    // name.
    RecordingBookWindow window_{events};
};

TEST_F(DefaultMessagesTest, TheBundlesMessageOpensInTheWindowAndItsButtonRetries) {
    GiveSave("c2", "harbour_2_2", 3);
    bundles.Failures.push_back(BundlesError::LoadBundles_UnexpectedError);
    Runner().InitBook(kBook, "");

    SimpleMessage* box = window->InfoMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(box->MessageType(), E_UiMessageType::BundleError);
    EXPECT_EQ(Text("title"), "Download failed");
    EXPECT_EQ(Text("text"), "The chapter could not be downloaded");
    EXPECT_EQ(Text("button/label"), "Retry");
    EXPECT_FALSE(Runner().BookIsActive());

    ASSERT_NE(box->Button(), nullptr);
    // The one queued failure was used up by the first request, and the fake bundles answer inside
    // the call, so the whole second start has run when Click returns.
    box->Button()->Click();
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(Starting(Plain(), "bundles."), (Events{"bundles.Request harbour c2", "bundles.Request harbour c2"}));
    EXPECT_TRUE(Runner().BookIsActive());
}

TEST_F(DefaultMessagesTest, TheNetworkMessageHasNoCloseControlAndItsButtonLeavesTheBook) {
    GiveSave("c2", "harbour_2_2", 3);
    start.UserInfoAnswer = ClientResult::Failed;
    Runner().InitBook(kBook, "");

    // Error messages open in the same box as info messages; the message type tells them apart.
    SimpleMessage* box = window->InfoMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_EQ(box->MessageType(), E_UiMessageType::Error);
    EXPECT_EQ(Text("title"), "Network error");
    EXPECT_EQ(Text("text"), "No connection");
    ASSERT_NE(box->BackButton(), nullptr);
    // The runner passes no close action for this message, so the control exists in the layout but
    // stays hidden, leaving the button as the way out.
    EXPECT_FALSE(box->BackButton()->IsVisible());

    box->Button()->Click();
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(Has("screen.BackToStore"));
    EXPECT_EQ(Runner().SavedDataForBook(), nullptr);
}

}  // namespace
}  // namespace Quillon::Game::Testing
