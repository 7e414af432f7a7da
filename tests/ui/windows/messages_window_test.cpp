// The message box, the input blocker and the consent host, on the real layout with taps routed
// through the view tree's hit testing.

#include <gtest/gtest.h>

#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "ui/windows/messages_window.h"
#include "windows_test_support.h"

namespace Quillon::Game {
namespace {

using Platform::ButtonView;
using Platform::ImageView;
using Platform::TextView;
using Platform::Vec2;

// Full paths from the root of the tree, as TapView and Find need them. The fixture's Text adds the
// panel's path itself, while its Shown takes a full path like these.
constexpr const char* kButton = "messages_window/info_message/inner/panel/button";
constexpr const char* kBackButton = "messages_window/info_message/inner/panel/back_button";

// Puts the window over a button that counts its clicks, so backgroundClicks tells whether a press
// got past the window. The button is added first, which leaves the window's screen on top of it.
class MessagesWindowTest : public Testing::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        AddBackgroundButton();
        window = std::make_unique<MessagesWindow>(AddScreen("messages_window"), world.GetScheduler());
        world.Frame(0.0);
    }

    // Gives "<missing>" for a path without a text view, so a wrong path fails as a readable
    // mismatch.
    std::string Text(std::string_view path) {
        auto* text = world.Tree().FindAs<TextView>(std::string("messages_window/info_message/inner/panel/") + std::string(path));
        return text != nullptr ? text->Text() : "<missing>";
    }
    bool Shown(std::string_view path) {
        auto* view = world.Tree().Find(path);
        return view != nullptr && view->IsShownInHierarchy();
    }
    // Relies on the layout having an icon, which the first test confirms through the empty
    // MissingViews list.
    ImageView& Icon() { return *window->InfoMessage()->Icon(); }

    std::unique_ptr<MessagesWindow> window;
};

TEST_F(MessagesWindowTest, StartsHiddenWithNothingBlocked) {
    EXPECT_TRUE(window->InfoMessage()->MissingViews().empty());
    EXPECT_FALSE(window->IsEnabled());
    EXPECT_FALSE(window->IsRaycastLocked());
    // A window that is off must let the press through to the button behind it.
    TapCentre();
    EXPECT_EQ(backgroundClicks, 1);
}

TEST_F(MessagesWindowTest, InfoMessageWithoutCloseActionShowsNoCloseButton) {
    int pressed = 0;
    // The last argument is the close action; passing null for it is what leaves the close button
    // out.
    window->InfoMessage_Setup("Saved", "Your progress is kept.", "Fine", [&] { ++pressed; }, E_UiMessageType::Info, nullptr);
    window->InfoMessage_Open();
    world.Frame(0.0);

    EXPECT_TRUE(window->IsEnabled());
    EXPECT_EQ(Text("title"), "Saved");
    EXPECT_EQ(Text("text"), "Your progress is kept.");
    EXPECT_EQ(Text("button/label"), "Fine");
    EXPECT_FALSE(Shown(kBackButton));
    EXPECT_FALSE(Icon().IsVisible()) << "an info message shows no icon";

    // Where the close button would be, a press finds no control (the panel takes it).
    const auto backRect = world.Tree().Find(kBackButton)->ScreenRect();
    // A hidden view still has its rectangle, so the point can be taken from it, 10 units in from
    // the corner on both axes.
    EXPECT_EQ(world.Loop().Input().ReceiverAt(Vec2{backRect.x + 10, backRect.y + 10}), nullptr);

    ASSERT_TRUE(world.TapView(kButton));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(backgroundClicks, 0) << "the open message covers the screen";
}

TEST_F(MessagesWindowTest, IconFollowsTheTypeAndIsSizedToItsPicture) {
    struct Case {
        E_UiMessageType type;
        const char* picture;  // nullptr: no icon
    };
    // One window goes through all the cases in turn, so each setup also has to clear away what the
    // previous type left behind.
    const Case cases[] = {
        {E_UiMessageType::Info, nullptr},
        {E_UiMessageType::Error, "sprites/message_icons/error"},
        {E_UiMessageType::BundleError, "sprites/message_icons/bundle_error"},
        {E_UiMessageType::BookError, "sprites/message_icons/book_error"},
        {E_UiMessageType::Info, nullptr},  // back to info after a picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.type)));
        window->InfoMessage_Setup("t", "x", "ok", [] {}, c.type, nullptr);
        window->InfoMessage_Open();
        if (c.picture == nullptr) {
            EXPECT_FALSE(Icon().IsVisible());
            continue;
        }
        EXPECT_TRUE(Icon().IsShownInHierarchy());
        EXPECT_EQ(Icon().Picture(), c.picture);
        // The layout's box is 128 x 128; the pictures are 160 x 160.
        const auto rect = Icon().ScreenRect();
        EXPECT_FLOAT_EQ(rect.width, 160.0f);
        EXPECT_FLOAT_EQ(rect.height, 160.0f);
    }
    // A picture that cannot be loaded is reported as an error line, so an empty list means every
    // icon was found.
    EXPECT_TRUE(errors.empty());
}

TEST_F(MessagesWindowTest, ErrorMessageShowsTheErrorIcon) {
    // Sets the type to Info first, so the Error seen below must come from ErrorMessage_Setup,
    // which takes no type.
    window->InfoMessage_Setup("t", "x", "ok", [] {}, E_UiMessageType::Info, nullptr);
    window->ErrorMessage_Setup("Connection lost", "Check the network.", "Retry", [] {}, nullptr);
    window->ErrorMessage_Open();
    // The error calls work on the same box as the info calls: its type, texts and open state are
    // all read through InfoMessage().
    EXPECT_EQ(window->InfoMessage()->MessageType(), E_UiMessageType::Error);
    EXPECT_TRUE(Icon().IsShownInHierarchy());
    EXPECT_EQ(Icon().Picture(), "sprites/message_icons/error");
    EXPECT_EQ(Text("title"), "Connection lost");
    window->ErrorMessage_Close();
    EXPECT_FALSE(window->IsEnabled());
    EXPECT_FALSE(window->InfoMessage()->IsOpen());
}

TEST_F(MessagesWindowTest, DownloadedIconWinsOverTheBuiltInOne) {
    // The downloaded content holds an error icon of 200 x 100.
    Core::ObjectLoader::SetDownloadedAssets(
        std::make_shared<Core::FolderAssetProvider>((Testing::TestDataDir() / "downloaded").string()));
    // The icon is chosen and sized during setup, so its rectangle can be read without opening the
    // message.
    window->ErrorMessage_Setup("t", "x", "ok", [] {}, nullptr);
    const auto rect = Icon().ScreenRect();
    EXPECT_FLOAT_EQ(rect.width, 200.0f);
    EXPECT_FLOAT_EQ(rect.height, 100.0f);
    // Another type still comes from the built-in resources.
    window->InfoMessage_Setup("t", "x", "ok", [] {}, E_UiMessageType::BookError, nullptr);
    // The choice is made picture by picture: the downloaded folder replaces the error icon only,
    // and book_error keeps its built-in width of 160.
    EXPECT_FLOAT_EQ(Icon().ScreenRect().width, 160.0f);
}

TEST_F(MessagesWindowTest, MissingIconPictureHidesTheIconAndSaysWhy) {
    Core::ObjectLoader::SetBuiltInResources(nullptr);  // and the headless picture source has no folder
    int pressed = 0;
    window->InfoMessage_Setup("t", "x", "ok", [&] { ++pressed; }, E_UiMessageType::BundleError, nullptr);
    window->InfoMessage_Open();
    EXPECT_FALSE(Icon().IsVisible());
    ASSERT_FALSE(errors.empty());
    // The report has to name the picture's path, so that a lost asset can be found from the log
    // alone.
    EXPECT_NE(errors.back().find("sprites/message_icons/bundle_error"), std::string::npos) << errors.back();
    ASSERT_TRUE(world.TapView(kButton));
    EXPECT_EQ(pressed, 1) << "the message still works without its icon";
}

TEST_F(MessagesWindowTest, SecondSetupReplacesTextsAndButtons) {
    std::vector<std::string> ran;
    window->InfoMessage_Setup("First", "one", "A", [&] { ran.push_back("first"); }, E_UiMessageType::Error,
                              [&] { ran.push_back("first close"); });
    window->InfoMessage_Open();
    EXPECT_TRUE(Shown(kBackButton));

    // Called while the box is still open: texts, icon and buttons change in place, with no second
    // InfoMessage_Open.
    window->InfoMessage_Setup("Second", "two", "B", [&] { ran.push_back("second"); }, E_UiMessageType::Info, nullptr);
    EXPECT_EQ(Text("title"), "Second");
    EXPECT_EQ(Text("text"), "two");
    EXPECT_EQ(Text("button/label"), "B");
    EXPECT_FALSE(Shown(kBackButton));
    EXPECT_FALSE(Icon().IsVisible());
    ASSERT_TRUE(world.TapView(kButton));
    // Replacing a message drops its actions without running them, so neither "first" nor "first
    // close" is in the list.
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));

    window->ErrorMessage_Setup("Third", "three", "C", [&] { ran.push_back("third"); }, [&] { ran.push_back("third close"); });
    ASSERT_TRUE(Shown(kBackButton));
    // Neither button closes the box by itself. After the back button has run its action, the main
    // button is still there to be tapped, which gives "third close" and then "third".
    ASSERT_TRUE(world.TapView(kBackButton));
    ASSERT_TRUE(world.TapView(kButton));
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "third close", "third"}));
}

TEST_F(MessagesWindowTest, ButtonActionMayCloseTheMessage) {
    // As the box stays open after a press, closing it is up to the action. Here that happens
    // inside the button's own click, so the click has to cope with the box closing under it.
    window->InfoMessage_Setup("t", "x", "ok", [&] { window->InfoMessage_Close(); }, E_UiMessageType::Info, nullptr);
    window->InfoMessage_Open();
    ASSERT_TRUE(world.TapView(kButton));
    EXPECT_FALSE(window->IsEnabled());
    TapCentre();
    EXPECT_EQ(backgroundClicks, 1);
}

TEST_F(MessagesWindowTest, LocksDoNotNest) {
    window->RaycastLock();
    // A lock turns the window on by itself, although no message has been opened.
    EXPECT_TRUE(window->IsEnabled());
    EXPECT_TRUE(window->IsRaycastLocked());
    TapCentre();
    EXPECT_EQ(backgroundClicks, 0);

    // The lock is a flag and not a count: lock, lock, unlock leaves it off. A counter would stand
    // at 2 - 1 = 1 here and still block the tap below.
    window->RaycastLock();
    window->RaycastUnlock();
    EXPECT_FALSE(window->IsRaycastLocked());
    EXPECT_FALSE(window->IsEnabled());
    TapCentre();
    EXPECT_EQ(backgroundClicks, 1);

    window->RaycastUnlock();  // already off: nothing happens
    EXPECT_FALSE(window->IsEnabled());
}

TEST_F(MessagesWindowTest, UnlockWhenNotLockedLeavesAnOpenMessageAlone) {
    window->InfoMessage_Setup("t", "x", "ok", [] {}, E_UiMessageType::Info, nullptr);
    window->InfoMessage_Open();
    // An unlock has to check that a lock is on before it hides anything; otherwise it would take
    // the open message away with the window.
    window->RaycastUnlock();
    EXPECT_TRUE(window->IsEnabled());
    EXPECT_TRUE(window->InfoMessage()->IsOpen());
}

TEST_F(MessagesWindowTest, MessageShownWhileBlockedCanStillBeAnswered) {
    int pressed = 0;
    window->RaycastLock();
    window->InfoMessage_Setup("t", "x", "ok", [&] { ++pressed; }, E_UiMessageType::Error, nullptr);
    window->InfoMessage_Open();
    // The press arrives only if the blocker leaves the box free, even though the lock was on
    // before the message opened.
    ASSERT_TRUE(world.TapView(kButton));
    EXPECT_EQ(pressed, 1);
}

TEST_F(MessagesWindowTest, InfoMessageCloseWhileBlockedHidesTheBlockerWithTheWindow) {
    window->RaycastLock();
    window->InfoMessage_Setup("t", "x", "ok", [] {}, E_UiMessageType::Info, nullptr);
    window->InfoMessage_Open();
    // Closing the message hides the window and ends the lock with it, without a RaycastUnlock. A
    // caller that still needs input blocked after this has to lock again.
    window->InfoMessage_Close();

    EXPECT_FALSE(window->IsEnabled());
    EXPECT_FALSE(window->IsRaycastLocked());
    TapCentre();
    EXPECT_EQ(backgroundClicks, 1) << "input is free once the window is hidden";

    // The next lock blocks again (a blocker left marked on would have made it do nothing).
    window->RaycastLock();
    TapCentre();
    EXPECT_EQ(backgroundClicks, 1);
    window->RaycastUnlock();
    TapCentre();
    EXPECT_EQ(backgroundClicks, 2);
}

class RecordingConsentMessage final : public IUserConsentMessage {
public:
    // The record lives in the test, outside the message, because the window takes the message
    // over.
    explicit RecordingConsentMessage(std::vector<std::string>& calls) : _calls(calls) {}
    void OpenFull(Action onAccept) override {
        _calls.push_back("full");
        accept = std::move(onAccept);
        open = true;
    }
    void OpenSmall(Action onAccept) override {
        _calls.push_back("small");
        accept = std::move(onAccept);
        open = true;
    }
    // Only the flag changes; `accept` keeps the last action, so a test could still call it after
    // closing.
    void Close() override {
        _calls.push_back("close");
        open = false;
    }
    bool IsOpen() const override { return open; }
    Action accept;
    bool open = false;

private:
    std::vector<std::string>& _calls;
};

TEST_F(MessagesWindowTest, ConsentHostShowsTheWindowAroundTheMessage) {
    ASSERT_NE(window->UserConsentMessageSlot(), nullptr);
    std::vector<std::string> calls;
    auto message = std::make_unique<RecordingConsentMessage>(calls);
    // Taken before the move, since the window owns the message afterwards. The pointer is good for
    // as long as the window keeps that message.
    auto* raw = message.get();
    window->SetUserConsentMessage(std::move(message));

    int accepted = 0;
    window->UserConsentMessage_OpenFull([&] { ++accepted; });
    EXPECT_TRUE(window->IsEnabled());
    ASSERT_TRUE(raw->accept);
    // Plays the user's consent: the action given to the window must have reached the message
    // unchanged.
    raw->accept();
    EXPECT_EQ(accepted, 1);
    window->UserConsentMessage_Close();
    EXPECT_FALSE(window->IsEnabled());
    window->UserConsentMessage_OpenSmall({});
    EXPECT_TRUE(window->IsEnabled());
    // The single "close" comes from the explicit call above, so accepting does not close the
    // message by itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"full", "close", "small"}));

    // A message box over the consent message: closing the box leaves the window and the consent
    // message up; closing the consent message while a box is still open keeps the window for it.
    window->ErrorMessage_Setup("No connection", "x", "OK", [] {}, nullptr);
    window->ErrorMessage_Open();
    window->ErrorMessage_Close();
    EXPECT_TRUE(window->IsEnabled());
    EXPECT_TRUE(raw->open);
    // Opened again without another setup; the box keeps the texts and actions it was last given.
    window->ErrorMessage_Open();
    window->UserConsentMessage_Close();
    EXPECT_TRUE(window->IsEnabled());
    window->ErrorMessage_Close();
    // The window goes off only now, when both the box and the consent message are closed.
    EXPECT_FALSE(window->IsEnabled());
}

TEST_F(MessagesWindowTest, ConsentHostWithoutAMessageSaysSoAndShowsNothing) {
    // No message has been set, so opening must leave the window off: turned on, it would cover the
    // screen with nothing to answer.
    window->UserConsentMessage_OpenFull([] {});
    EXPECT_FALSE(window->IsEnabled());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("no consent message"), std::string::npos);
    window->UserConsentMessage_Close();  // harmless
}

TEST_F(MessagesWindowTest, LayoutWithoutItsPartsIsReportedAndNeverCrashes) {
    // Drops the lines collected so far, so that the search below finds only what the broken layout
    // reports.
    errors.clear();
    MessagesWindow broken(AddTestLayout("broken_messages_window.json"), world.GetScheduler());
    ASSERT_NE(broken.InfoMessage(), nullptr);
    // The paths are relative to the message's own view, and their order is part of the check.
    EXPECT_EQ(broken.InfoMessage()->MissingViews(),
              (std::vector<std::string>{"inner/panel/icon", "inner/panel/back_button"}));
    bool lockerReported = false;
    // The blocker belongs to the window and not to the message, so it is absent from the list
    // above and is looked for among the error lines, in whatever place it was reported.
    for (const auto& line : errors) lockerReported |= line.find("\"raycast_locker\"") != std::string::npos;
    EXPECT_TRUE(lockerReported);

    int pressed = 0;
    // A close action is given on purpose although this layout has no button to run it; setup has
    // to accept that.
    broken.ErrorMessage_Setup("t", "x", "ok", [&] { ++pressed; }, [] {});
    broken.ErrorMessage_Open();
    broken.RaycastLock();
    EXPECT_FALSE(broken.IsRaycastLocked()) << "there is no blocker to turn on";
    ASSERT_TRUE(world.TapView("broken_messages_window/info_message/inner/panel/button"));
    EXPECT_EQ(pressed, 1);
    broken.ErrorMessage_Close();
    EXPECT_FALSE(broken.IsEnabled());
}

TEST_F(MessagesWindowTest, WindowWhoseViewIsGoneDoesNothing) {
    std::unique_ptr<Platform::View> removed = world.Tree().Root().RemoveChild(world.Tree().Find("messages_window"));
    // RemoveChild hands the view over, and the reset destroys it with everything under it while
    // the window object lives on.
    removed.reset();
    window->InfoMessage_Setup("t", "x", "ok", [] {}, E_UiMessageType::Error, [] {});
    window->InfoMessage_Open();
    window->RaycastLock();
    EXPECT_FALSE(window->IsEnabled());
    // Gives null and not a pointer to the destroyed view, which is how a caller can tell that the
    // view is gone.
    EXPECT_EQ(window->Window(), nullptr);
}

}  // namespace
}  // namespace Quillon::Game
