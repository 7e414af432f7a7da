// The name prompt, the item and the photo on their real layouts, with taps routed through hit
// testing and the sale of a photo answered by a recording shop.

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/input_event.h"
#include "platform/input_field_view.h"
#include "platform/text_view.h"
#include "reading_test_support.h"
#include "ui/reading/input_text_ui_dialog_behaviour.h"
#include "platform/utf8.h"
#include "support/layout_check.h"
#include "ui/reading/item_ui_dialog_behaviour.h"
#include "ui/reading/photo_ui_dialog_behaviour.h"

namespace Quillon::Game {
namespace {

// Puts each problem on a line of its own. No problems give "", so comparing the result with ""
// passes just then, and a failure prints the whole list.
std::string Lines(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems) out += "\n  " + p;
    return out;
}

// Places the prompt's real layout on the screen and leaves it closed; a test opens it with
// ShowInputDialog.
class NameInputTest : public Testing::ReadingTest {
protected:
    void SetUp() override {
        // The base fixture has to be ready first, since the world and AddScreen come from it.
        ReadingTest::SetUp();
        view = std::make_unique<InputTextUiDialogBehaviour>(AddScreen("reading_input_dialog"));
        world.Frame(0.0);
    }
    std::unique_ptr<InputTextUiDialogBehaviour> view;
};

// Follows one prompt from hidden to confirmed to closed, then opens it again to see that the
// once-only rule starts afresh.
TEST_F(NameInputTest, ThePromptTakesATypedNameAndConfirmsOnce) {
    ASSERT_TRUE(view->MissingViews().empty());
    EXPECT_EQ(StateOf(view->Root()), "hidden_idle");
    EXPECT_FALSE(view->Root()->IsVisible());

    int confirmed = 0;
    std::string nameSeen;
    view->ShowInputDialog("Wren", "What is your name?", [&] {
        ++confirmed;
        // Read inside the action, because that is when the story takes the name: the field must
        // still hold the typed text at that moment.
        nameSeen = view->GetInputFieldData();
    });
    EXPECT_EQ(StateOf(view->Root()), "appear");
    EXPECT_EQ(view->Prompt()->Text(), "What is your name?");
    // The present name is offered as a placeholder only. It doesn't count as input, so the field's
    // data stays empty until something is typed.
    EXPECT_EQ(view->InputField()->Placeholder(), "Wren");
    EXPECT_EQ(view->GetInputFieldData(), "") << "nothing typed yet";
    // Twenty ticks of 0.02 s are 0.4 s, which gives the appear animation time to end before the
    // taps.
    Tick(20);

    // The tap puts the focus in the field, and the text event goes where the focus is. The
    // zero-length frame then handles the queued event without moving time.
    ASSERT_TRUE(world.TapView("reading_input_dialog/inner/input"));
    world.Input().Push(Platform::InputEvent::Text("Morwen"));
    world.Frame(0.0);
    EXPECT_EQ(view->GetInputFieldData(), "Morwen");

    ASSERT_TRUE(world.TapView("reading_input_dialog/inner/button"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(nameSeen, "Morwen");
    // Confirming doesn't close the prompt, so the button is still there and the tap still hits it.
    // What must be missing is a second run of the action.
    ASSERT_TRUE(world.TapView("reading_input_dialog/inner/button"));
    EXPECT_EQ(confirmed, 1) << "a second press must not run the next task again";

    // Close starts the hide animation, and the view turns invisible only when that has ended.
    view->Close();
    EXPECT_EQ(StateOf(view->Root()), "hide");
    Tick(20);
    EXPECT_FALSE(view->Root()->IsVisible());

    // A new prompt replaces the action.
    int second = 0;
    // Showing the prompt again arms the button with the new action. The old counter staying at 1
    // proves that the first action was replaced and not added to.
    view->ShowInputDialog("Wren", "And your ship?", [&] { ++second; });
    Tick(20);
    ASSERT_TRUE(world.TapView("reading_input_dialog/inner/button"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(NameInputTest, TheNamesLengthShowsAgainstItsLimitAndSaysWhenItIsReached) {
    view->ShowInputDialog("Wren", "What is your name?", [] {});
    Tick(20);
    // The limit is read from the field, so the layout can change it without breaking the expected
    // texts.
    const std::size_t limit = view->InputField()->MaxLength();
    ASSERT_GT(limit, 0u);
    ASSERT_NE(view->LengthText(), nullptr);
    EXPECT_TRUE(view->LengthText()->IsShownInHierarchy());
    EXPECT_EQ(view->LengthText()->Text(), "0 / " + std::to_string(limit));
    // Kept to compare with later: the test asks that the colour changes at the limit, not which
    // colour it becomes.
    const Platform::Color normal = view->LengthText()->GetColor();

    ASSERT_TRUE(world.TapView("reading_input_dialog/inner/input"));
    world.Input().Push(Platform::InputEvent::Text("Морвен"));
    world.Frame(0.0);
    // The six Cyrillic letters take 12 bytes in UTF-8, so a count of bytes would show 12 here.
    EXPECT_EQ(view->LengthText()->Text(), "6 / " + std::to_string(limit)) << "letters, not bytes";
    // A name longer than the limit stops at it, and the count says so in another colour.
    world.Input().Push(Platform::InputEvent::Text(" из Северной Гавани"));
    world.Frame(0.0);
    // The second text has 19 characters, which makes 25 with the first six. The field therefore
    // has to cut it whenever the limit is below 25; a limit above 25 would fail this test.
    EXPECT_EQ(Platform::CountCodePoints(view->GetInputFieldData()), limit);
    EXPECT_EQ(view->LengthText()->Text(), std::to_string(limit) + " / " + std::to_string(limit));
    EXPECT_FALSE(view->LengthText()->GetColor() == normal);
    // Checked with the field full, when the name and its count take the most room.
    EXPECT_EQ(Lines(Quillon::Testing::CheckLayout(world.Tree())), "");
}

// Puts the item view on its real layout with one known picture. The view also takes the scheduler,
// because its action runs some time after the tap.
class ItemViewTest : public Testing::ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        assets->AddPicture("stories/test/items/letter", 400, 300);
        view = std::make_unique<ItemUIDialogBehaviour>(AddScreen("reading_item_dialog"), world.GetScheduler());
        world.Frame(0.0);
    }
    std::unique_ptr<ItemUIDialogBehaviour> view;
};

// Follows an item from setup to its delayed action and counts the runs, so an action that comes
// early, twice or not at all is caught.
TEST_F(ItemViewTest, SetUpOpenedAndPutAwayWithTheActionHalfASecondLater) {
    ASSERT_TRUE(view->MissingViews().empty());
    EXPECT_FALSE(view->Inner()->IsVisible());
    int actions = 0;
    // LoadPicture gives back the name when the picture can be loaded and "" when it can't; Setup
    // takes that result as it is.
    const std::string picture = view->LoadPicture("stories/test/items/letter");
    EXPECT_EQ(picture, "stories/test/items/letter");
    // The last argument is the header, empty here. Setup only fills the view, and Open makes it
    // visible.
    view->Setup(picture, [&] { ++actions; }, "A letter in a hurried hand.", "");
    view->Open();
    EXPECT_TRUE(view->Inner()->IsVisible());
    EXPECT_EQ(StateOf(view->Root()), "appear");
    EXPECT_EQ(view->Image()->Picture(), "stories/test/items/letter");
    EXPECT_TRUE(view->Image()->IsVisible());
    EXPECT_EQ(view->Caption()->Text(), "A letter in a hurried hand.");
    EXPECT_EQ(view->Header()->Text(), "");
    Tick(20);

    // The tap starts the hide animation right away, but the action waits for its delay.
    ASSERT_TRUE(world.TapView("reading_item_dialog/inner/button"));
    EXPECT_EQ(StateOf(view->Root()), "hide");
    ASSERT_TRUE(world.TapView("reading_item_dialog/inner/button"));  // a second press while it goes
    // 24 ticks are 0.48 s, just short of the half second, and two more make 0.52 s. The bounds lie
    // on both sides of 0.5 s so that rounding can't decide the test.
    Tick(24);
    EXPECT_EQ(actions, 0) << "0.48 s";
    Tick(2);
    EXPECT_EQ(actions, 1);
    // Another 0.6 s is longer than the delay, so an action queued by the second press would have
    // run by now.
    Tick(30);
    EXPECT_EQ(actions, 1);

    view->Close();
    EXPECT_FALSE(view->Inner()->IsVisible());
}

// An unknown name and an empty one end the same way: the view opens with its texts and hides the
// image.
TEST_F(ItemViewTest, AMissingPictureShowsNoPicture) {
    EXPECT_EQ(view->LoadPicture("stories/test/items/nothing"), "");
    EXPECT_EQ(view->LoadPicture(""), "");
    view->Setup("", [] {}, "Nothing here.", "Header");
    view->Open();
    EXPECT_FALSE(view->Image()->IsVisible());
    EXPECT_EQ(view->Header()->Text(), "Header");
}

// Sets the photo view on its layout with the base fixture's recording services: the shop, the
// currency counter, the popup and the input blocker.
class PhotoViewTest : public Testing::ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        assets->AddPicture("stories/test/photos/keepers", 720, 960);
        view = std::make_unique<PhotoUIDialogBehaviour>(AddScreen("reading_photo_dialog"), Services());
        world.Frame(0.0);
        ASSERT_TRUE(view->MissingViews().empty());
    }
    // The status is set before Setup and Open so that the view finds it when it chooses its
    // buttons. The closed counter isn't reset, so it adds up over several calls in one test.
    void Show(PhotoStatus status) {
        photos.status = status;
        view->Setup("demo", "demo_photo_keepers", "stories/test/photos/keepers", [this] { ++closed; });
        view->Open();
        Tick(20);
    }
    // Buy, continue and close buttons, then cover, mask and photo.
    std::vector<bool> Visible() const {
        return {view->BuyButton()->IsVisible(), view->ContinueButton()->IsVisible(), view->CloseButton()->IsVisible(),
                view->ClosedImage()->IsVisible(), view->PhotoMask()->IsVisible(), view->PhotoImage()->IsVisible()};
    }
    std::unique_ptr<PhotoUIDialogBehaviour> view;
    int closed = 0;
};

// A discovered photo looks just like a locked one: both offer the sale and keep the cover on. Only
// an open photo drops the buy and continue buttons and shows the picture.
TEST_F(PhotoViewTest, StatusDecidesButtonsAndPicture) {
    struct Case {
        PhotoStatus status;
        std::vector<bool> visible;
    };
    const Case cases[] = {
        {PhotoStatus::locked, {true, true, false, true, false, false}},
        {PhotoStatus::discovered, {true, true, false, true, false, false}},
        {PhotoStatus::open, {false, false, true, false, true, true}},
    };
    photos.cost = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        Show(c.status);
        EXPECT_EQ(Visible(), c.visible);
        // Price and picture are filled in for each status, even where they are hidden, so a sale
        // can uncover the photo without a new setup.
        EXPECT_EQ(view->PhotoCost()->Text(), "15");
        EXPECT_EQ(view->PhotoImage()->Picture(), "stories/test/photos/keepers");
    }
}

TEST_F(PhotoViewTest, ItsLabelsSpeakTheInterfaceLanguageEachTimeItOpens) {
    // The transparent comparison lets find take the string_view key directly.
    std::map<std::string, std::string, std::less<>> texts = {{"photo_dialog_closed", "Фотография"},
                                                             {"photo_dialog_open", "Открыть"},
                                                             {"photo_dialog_later", "Позже"}};
    ReadingViewServices services = Services();
    // The map is captured by reference, so the change to it further down reaches the view without
    // building a new one.
    services.text = [&](std::string_view key) -> std::optional<std::string> {
        const auto it = texts.find(key);
        return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    view = std::make_unique<PhotoUIDialogBehaviour>(AddScreen("reading_photo_dialog"), services);
    Show(PhotoStatus::locked);
    EXPECT_EQ(view->BuyButton()->FindAs<Platform::TextView>("label")->Text(), "Открыть");
    EXPECT_EQ(view->ContinueButton()->FindAs<Platform::TextView>("label")->Text(), "Позже");
    EXPECT_EQ(view->ClosedImage()->FindAs<Platform::TextView>("label")->Text(), "Фотография");
    // A key the texts lack keeps the layout's words.
    EXPECT_EQ(view->CloseButton()->FindAs<Platform::TextView>("label")->Text(), "Continue");
    // Changed after the view has opened once; the new word can appear only if the labels are asked
    // for again on the next opening.
    texts["photo_dialog_open"] = "Open";
    Show(PhotoStatus::locked);
    EXPECT_EQ(view->BuyButton()->FindAs<Platform::TextView>("label")->Text(), "Open") << "the language switched since";
}

// One crystal short of the price. The view must see this before it asks the shop, so there is
// neither a request nor an input lock that would need lifting.
TEST_F(PhotoViewTest, TooFewCrystalsOpenThePopupAndSendNothing) {
    photos.cost = 10;
    photos.crystals = 9;
    Show(PhotoStatus::discovered);
    ASSERT_TRUE(world.TapView("reading_photo_dialog/inner/buy_button"));
    EXPECT_EQ(popups.opened, std::vector<bool>{true});
    EXPECT_TRUE(photos.requests.empty());
    EXPECT_EQ(blocker.locks, 0);
}

TEST_F(PhotoViewTest, ABoughtPhotoChargesThenSwapsToThePhoto) {
    photos.cost = 10;
    // Exactly the price: a balance equal to the cost is enough.
    photos.crystals = 10;
    Show(PhotoStatus::locked);
    ASSERT_TRUE(world.TapView("reading_photo_dialog/inner/buy_button"));
    EXPECT_EQ(photos.requests, std::vector<std::string>{"demo/demo_photo_keepers"});
    EXPECT_TRUE(blocker.locked) << "all input is blocked while the sale is on the server";

    // The shop holds its answer until the test gives it, which makes the time between request and
    // answer visible.
    photos.Answer(UnlockStatus::Success);
    ASSERT_EQ(currency.updates.size(), 1u);
    // The charge reaches the counter as a negative change: a cost of 10 gives -10.
    EXPECT_EQ(currency.updates[0].delta, -10);
    EXPECT_EQ(currency.updates[0].type, CurrencyAccrualType::BuyPhoto);
    EXPECT_TRUE(blocker.locked) << "until the counter has finished";
    // The stored action is taken out before it runs, so it can't be run a second time by mistake.
    std::exchange(currency.pendingAfter, nullptr)();
    EXPECT_FALSE(blocker.locked);
    EXPECT_EQ(StateOf(view->Root()), "swap");
    EXPECT_TRUE(view->ClosedImage()->IsVisible()) << "the cover stays until the middle of the swap";
    // 0.32 s brings the swap past its middle, where the cover gives way to the photo and the close
    // button replaces the other two.
    Tick(16);
    EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true, false, true, true}));
    // Buying isn't going on: the story's action waits until the player closes the photo.
    EXPECT_EQ(closed, 0);
}

// Runs the sale once for each answer in the table. A lock left behind by one of them would freeze
// the screen, so its release is checked in each row.
TEST_F(PhotoViewTest, EveryAnswerOfTheSaleEndsTheBlock) {
    struct Case {
        UnlockStatus answer;
        bool charged;
        bool swapped;
        bool popup;
    };
    const Case cases[] = {
        {UnlockStatus::Success, true, true, false},
        {UnlockStatus::Already, false, true, false},  // owned before: nothing was spent
        {UnlockStatus::SuccessFree, false, true, false},
        {UnlockStatus::Failure, false, false, false},
        {UnlockStatus::NotEnoughCurrency, false, false, true},
        {UnlockStatus::None, false, false, false},
    };
    // The counter calls its follow-up at once, so a charged sale is finished by the time Answer
    // returns.
    currency.runAtOnce = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // The recordings are cleared for each row; otherwise a charge or popup of an earlier
        // answer would count in this one.
        currency.updates.clear();
        popups.opened.clear();
        Show(PhotoStatus::locked);
        ASSERT_TRUE(world.TapView("reading_photo_dialog/inner/buy_button"));
        // Makes sure the lock was really taken, since the check after the answer would otherwise
        // pass without proving anything.
        ASSERT_TRUE(blocker.locked);
        photos.Answer(c.answer);
        EXPECT_FALSE(blocker.locked);
        EXPECT_EQ(currency.updates.size(), c.charged ? 1u : 0u);
        // The photo is swapped in whenever the player now owns it, charged or not; the other
        // answers leave the view as it was.
        EXPECT_EQ(StateOf(view->Root()) == "swap", c.swapped);
        EXPECT_EQ(popups.opened, c.popup ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

// The action belongs to the end of the hide animation: it hasn't run after 0.2 s and has after
// 0.32 s.
TEST_F(PhotoViewTest, GoingOnRunsTheActionOnceTheHideEnds) {
    Show(PhotoStatus::discovered);
    ASSERT_TRUE(world.TapView("reading_photo_dialog/inner/continue_button"));
    EXPECT_EQ(StateOf(view->Root()), "hide");
    Tick(10);
    EXPECT_EQ(closed, 0);
    Tick(6);
    EXPECT_EQ(closed, 1);
    // Hiding again directly, without a button, must find the action already used up.
    view->Hide_GUIAction();
    Tick(20);
    EXPECT_EQ(closed, 1) << "the story's next task runs once";
    view->Close();
    EXPECT_FALSE(view->Inner()->IsVisible());

    // An owned photo goes on with its close button.
    Show(PhotoStatus::open);
    ASSERT_TRUE(world.TapView("reading_photo_dialog/inner/close_button"));
    Tick(20);
    // The second Show armed the action anew, and the counter carries on from 1.
    EXPECT_EQ(closed, 2);
}

// The shop still holds the answer's callback after the view is destroyed. Running it then must not
// touch the view or charge anything.
TEST_F(PhotoViewTest, AnAnswerAfterTheViewIsGoneDoesNothing) {
    Show(PhotoStatus::locked);
    ASSERT_TRUE(world.TapView("reading_photo_dialog/inner/buy_button"));
    view.reset();
    photos.Answer(UnlockStatus::Success);
    EXPECT_TRUE(currency.updates.empty());
}

// Set up by hand instead of through Show, because it needs a picture that isn't in the assets and
// no action at all.
TEST_F(PhotoViewTest, AMissingPhotoShowsItsEmptyFrame) {
    photos.status = PhotoStatus::open;
    view->Setup("demo", "demo_photo_lost", "stories/test/photos/lost", nullptr);
    view->Open();
    EXPECT_TRUE(view->PhotoMask()->IsVisible());
    EXPECT_FALSE(view->PhotoImage()->IsVisible());
    view->Hide_GUIAction();
    Tick(20);  // no action: nothing runs, nothing breaks
}

// Fetches photo bundles the way the test says: the fetches asked for, answered by hand.
class FakePhotoPictures final : public IPhotoPictures {
public:
    // Keeps just the newest callback, so a later fetch replaces the one before. A test that wants
    // to answer an old fetch has to copy it first.
    void FetchPhotoPicture(std::string_view photoId, std::function<void()> onReady) override {
        asked.emplace_back(photoId);
        ready = std::move(onReady);
    }
    std::vector<std::string> asked;
    std::function<void()> ready;
};

TEST_F(PhotoViewTest, APhotoMetForTheFirstTimeFetchesItsPictureAndShowsIt) {
    FakePhotoPictures pictures;
    ReadingViewServices services = Services();
    services.photoPictures = &pictures;
    view = std::make_unique<PhotoUIDialogBehaviour>(AddScreen("reading_photo_dialog"), services);
    world.Frame(0.0);
    photos.status = PhotoStatus::open;
    view->Setup("demo", "demo_photo_lighthouse", "stories/test/photos/lighthouse", [this] { ++closed; });
    view->Open();
    EXPECT_EQ(pictures.asked, std::vector<std::string>{"demo_photo_lighthouse"});
    // The fetch hasn't answered yet, so the open view shows no photo in the meantime.
    EXPECT_FALSE(view->PhotoImage()->IsVisible());
    // The bundle arrived: the picture is shown in the open view.
    assets->AddPicture("stories/test/photos/lighthouse", 720, 960);
    // Calling an empty function would throw, so the test stops here if the view gave no callback.
    ASSERT_TRUE(pictures.ready);
    pictures.ready();
    EXPECT_TRUE(view->PhotoImage()->IsVisible());
    EXPECT_EQ(view->PhotoImage()->Picture(), "stories/test/photos/lighthouse");
    // A photo already there fetches nothing.
    view->Setup("demo", "demo_photo_keepers", "stories/test/photos/keepers", nullptr);
    view->Open();
    // Still the one fetch for the lighthouse: this picture was in the assets from the start.
    EXPECT_EQ(pictures.asked.size(), 1u);
    // A fetch that answers after another photo was set up changes nothing.
    view->Setup("demo", "demo_photo_lost", "stories/test/photos/lost", nullptr);
    view->Open();
    // A copy of the lost photo's callback, kept so that it can be run after the view has moved on
    // to the keepers.
    const auto lostReady = pictures.ready;
    view->Setup("demo", "demo_photo_keepers", "stories/test/photos/keepers", nullptr);
    view->Open();
    // The late answer belongs to a photo no longer shown, so the view must keep the present
    // picture.
    lostReady();
    EXPECT_EQ(view->PhotoImage()->Picture(), "stories/test/photos/keepers");
}

}  // namespace
}  // namespace Quillon::Game
