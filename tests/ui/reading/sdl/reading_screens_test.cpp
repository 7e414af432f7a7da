// The reading views drawn by the real SDL renderer offscreen, over the demo book's pictures and
// character presets: a hero line with its figure, choices with a priced one, another character,
// a long narrator line, an item, a locked and an open photo, a dissolve and a fade. Each frame is
// saved as a PNG under the build folder (screens/reading/) to be looked at, and its key pixels
// are checked: the panel, the figure, the buttons, the overlay.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/object_loader.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "support/offscreen_screen.h"
#include "ui/reading/background_ui_behaviour.h"
#include "ui/reading/character_preset.h"
#include "ui/reading/hero_ui_dialog_behaviour.h"
#include "ui/reading/item_ui_dialog_behaviour.h"
#include "ui/reading/photo_ui_dialog_behaviour.h"
#include "ui/reading/picture_loader.h"
#include "ui/reading/reading_test_support.h"

namespace Quillon::Game {
namespace {

using Quillon::Testing::Describe;
using Quillon::Testing::Near;
using Quillon::Testing::Rgb;

// Keeps the background and all five dialogs on one canvas for each test. A test sets a background,
// shows one view, runs time until its animation has settled or reached the wanted point, saves the
// frame and then reads pixels and view positions.
class ReadingScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
        // renderer.
        ASSERT_TRUE(platform.Start(Testing::ResourcesDir(), &error)) << error;
        Quillon::Testing::ServeAssets(Testing::ResourcesDir(), std::make_shared<Testing::ContentAssets>());

        // Only the look, the prices and the photo shop are filled in; the rest stays as the struct
        // makes it. A test that taps an option or buys something here would need the other
        // services too.
        ReadingViewServices services;
        services.heroLook = &look;
        services.optionPrices = &prices;
        services.photoShop = &photos;
        auto& scheduler = platform->GetScheduler();
        // Added before the dialogs so that it lies beneath them; the panel and button colours read
        // below depend on that order.
        background = std::make_unique<BackgroundUIBehaviour>(platform.Add("reading_background"), scheduler);
        other = std::make_unique<HeroUiDialogBehaviour>(platform.Add("reading_other_hero_dialog"), scheduler, services);
        hero = std::make_unique<HeroUiDialogBehaviour>(platform.Add("reading_hero_dialog"), scheduler, services);
        narrator = std::make_unique<UiDialogBehaviour>(platform.Add("reading_narrator_dialog"), scheduler, services);
        item = std::make_unique<ItemUIDialogBehaviour>(platform.Add("reading_item_dialog"), scheduler);
        photo = std::make_unique<PhotoUIDialogBehaviour>(platform.Add("reading_photo_dialog"), services);

        // The services point at this fake, so the ids must be ones the demo preset knows. They are
        // set before the hero view gets the preset.
        look.clothId = "demo_outfit_travel";
        look.headId = "demo_head_braid";
        ASSERT_TRUE(hero->InitPreset(Preset("stories/demo/characters/hero_fair"), "demo_hero_fair"));
        outDir = Quillon::Testing::ScreenshotFolder("reading");
    }

    void TearDown() override {
        Quillon::Testing::ForgetAssets();
    }

    static std::shared_ptr<const CharacterPreset> Preset(const char* path) {
        auto preset = Core::ObjectLoader::LoadResource<CharacterPreset>(path);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The caller gets the null pointer.
        EXPECT_NE(preset, nullptr) << path;
        return preset;
    }
    // Loads into the textures of this platform and returns the string that the background's
    // methods take as their picture.
    std::string Picture(std::string_view path) { return pictures.Load(&platform->Textures(), path); }
    void Run(double seconds) { platform.Run(seconds); }
    void Save(const std::string& name) {
        std::string error;
        // A fatal failure leaves only this helper, so the test still goes on to its pixel checks
        // when the file cannot be written.
        ASSERT_TRUE(platform.Save(outDir / (name + ".png"), &error)) << error;
    }
    Rgb At(int x, int y) const { return platform.At(x, y); }
    // A point inside the view at `path`, `dx`, `dy` from its top-left corner.
    Platform::Vec2 Inside(std::string_view path, float dx, float dy) const {
        // Reads where the view is now, so call it after Run. Measuring from the view's corner lets
        // a sample follow a panel that grows or moves with its text.
        const auto rect = platform->Tree().Find(path)->ScreenRect();
        return Platform::Vec2{rect.x + dx, rect.y + dy};
    }
    Rgb AtPoint(Platform::Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // Declared first and so destroyed last: the dialogs below go before the platform that holds
    // their views, and before the fakes and pictures declared above them.
    Quillon::Testing::OffscreenHost platform;
    Testing::FakeHeroLook look;
    Testing::FakeOptionPrices prices;
    Testing::FakePhotoShop photos;
    PictureLoader pictures;
    std::unique_ptr<BackgroundUIBehaviour> background;
    std::unique_ptr<HeroUiDialogBehaviour> other;
    std::unique_ptr<HeroUiDialogBehaviour> hero;
    std::unique_ptr<UiDialogBehaviour> narrator;
    std::unique_ptr<ItemUIDialogBehaviour> item;
    std::unique_ptr<PhotoUIDialogBehaviour> photo;
    std::filesystem::path outDir;
};

TEST_F(ReadingScreensTest, HeroLineOverTheFerryDeck) {
    background->SetImage(Picture("stories/demo/backgrounds/ferry_deck"));
    background->Move(true);
    hero->ShowDialogText("The ferry shudders as it noses into the harbour. Somewhere above, a gull laughs at me.",
                         "Wren", {}, EmotionType::happy);
    // Long enough for the whole line to appear, which IsCompleted confirms before any pixel is
    // judged.
    Run(1.5);
    Save("hero_line");
    ASSERT_TRUE(hero->IsCompleted());
    // The panel's cream fill, under the text's first line, and the background elsewhere.
    const Rgb panel = AtPoint(Inside("reading_hero_dialog/message", 20, 8));
    EXPECT_TRUE(Near(panel, Rgb{255, 248, 238})) << Describe(panel);
    EXPECT_FALSE(Near(At(540, 200), Rgb{21, 18, 28})) << "the ferry deck is drawn: " << Describe(At(540, 200));
    // The figure stands on the left, its body over the background.
    const auto body = platform->Tree().Find("reading_hero_dialog/figure/body")->ScreenRect();
    // 540 is the middle of the 1080 wide canvas, so the centre of the body must lie in the left
    // half. The next line wants its lower edge exactly at the bottom of the screen, with no gap
    // under the figure.
    EXPECT_LT(body.x + body.width / 2, 540.0f);
    EXPECT_EQ(body.Bottom(), 1920.0f);
}

TEST_F(ReadingScreensTest, ChoicesWithAPricedOne) {
    background->SetImage(Picture("stories/demo/backgrounds/harbour_office"));
    // Set before the choices are shown. Only this id has an entry; the fake answers 0 for the
    // other two, so option_1 should show its priced look and option_0 the free one.
    prices.costs["demo_ch1_option_buy_lamp"] = 10;
    OptionChoices choices = {{"demo_ch1_option_ask", "Ask PLAYER_NAME's aunt about the light", [] {}},
                             {"demo_ch1_option_buy_lamp", "Buy Teo's brass lamp", [] {}},
                             {"demo_ch1_option_leave", "Leave it for tomorrow", [] {}}};
    hero->ShowDialogText("What should I do?", "Wren", std::move(choices), EmotionType::suspicious);
    // A second longer than for a plain line, to leave time for the options to appear after the
    // text.
    Run(2.5);
    Save("hero_choices");
    // Stops the test when a button is missing, because the lines below reach for the first two by
    // index.
    ASSERT_EQ(hero->OptionButtonCount(), 3u);
    const Rgb free = AtPoint(Inside("reading_hero_dialog/options/option_0/free", 30, 40));
    const Rgb priced = AtPoint(Inside("reading_hero_dialog/options/option_1/premium", 30, 40));
    EXPECT_TRUE(Near(free, Rgb{94, 74, 134})) << Describe(free);
    EXPECT_TRUE(Near(priced, Rgb{184, 116, 46})) << Describe(priced);
    EXPECT_EQ(hero->OptionAt(1)->PremiumCost()->Text(), "10");
}

TEST_F(ReadingScreensTest, AnotherCharacterOnTheRight) {
    background->SetImage(Picture("stories/demo/backgrounds/harbour_dusk"));
    // SetUp gives a preset to the hero view only, so this view needs its own before it can show a
    // figure.
    ASSERT_TRUE(other->InitPreset(Preset("stories/demo/characters/teo"), "teo"));
    other->ShowDialogText("You must be Maren's niece. She said you'd come, one day.", "Teo", {}, EmotionType::shocked);
    Run(1.5);
    Save("other_line");
    const auto body = platform->Tree().Find("reading_other_hero_dialog/figure/body")->ScreenRect();
    // The counterpart of the hero's check: this body's centre must lie in the right half.
    EXPECT_GT(body.x + body.width / 2, 540.0f);
}

TEST_F(ReadingScreensTest, ALongNarratorLine) {
    background->SetImage(Picture("stories/demo/backgrounds/lighthouse_stairs"));
    narrator->ShowDialogText("Saltmere is a handful of crooked houses leaning on one another against the wind. Above "
                             "them, on the point, the lighthouse stands black against the sky. <b>No light</b> has "
                             "burned there for a week.",
                             "Narrator");
    Run(1.5);
    Save("narrator_line");
    // The height is read after the run, when the panel has taken in the long text.
    EXPECT_GT(narrator->MessagePanel()->Size().y, 110.0f);
    const Rgb panel = AtPoint(Inside("reading_narrator_dialog/message", 20, 8));
    EXPECT_TRUE(Near(panel, Rgb{40, 32, 52}, 30)) << Describe(panel);
}

TEST_F(ReadingScreensTest, AnItemAndThePhotoLockedAndOpen) {
    background->SetImage(Picture("stories/demo/backgrounds/lamp_room"));
    item->Setup(item->LoadPicture("stories/demo/items/letter"), [] {}, "A letter in Maren's sharp hand: \"Come. The light.\"",
                "The letter");
    item->Open();
    Run(1.0);
    Save("item");
    EXPECT_TRUE(item->Image()->IsVisible());
    // Closed before the photo opens, so that the item does not stand over it in the next picture;
    // the second that follows also covers its closing.
    item->Close();

    // The shop's answers are set before Setup and Open, so the view finds the photo discovered but
    // not yet owned.
    photos.status = PhotoStatus::discovered;
    photos.cost = 10;
    photo->Setup("demo", "demo_photo_keepers", "stories/demo/photos/demo_photo_keepers", [] {});
    photo->Open();
    Run(1.0);
    Save("photo_locked");
    const Rgb cover = AtPoint(Inside("reading_photo_dialog/inner/frame/closed", 60, 60));
    EXPECT_TRUE(Near(cover, Rgb{59, 47, 82})) << Describe(cover);

    photos.status = PhotoStatus::open;
    // Set up again for the same photo without closing it first: the view must take on the new
    // status and not keep the locked look.
    photo->Setup("demo", "demo_photo_keepers", "stories/demo/photos/demo_photo_keepers", [] {});
    photo->Open();
    Run(1.0);
    Save("photo_open");
    EXPECT_TRUE(photo->PhotoImage()->IsVisible());
    // The same offset as the cover's sample, now measured in the mask. It must no longer have the
    // cover's colour, so the picture is really drawn there.
    EXPECT_FALSE(Near(AtPoint(Inside("reading_photo_dialog/inner/frame/mask", 60, 60)), Rgb{59, 47, 82}));
}

TEST_F(ReadingScreensTest, ADissolveAndAFadeThroughBlack) {
    background->SetImage(Picture("stories/demo/backgrounds/harbour_dusk"));
    // A few frames so that the first picture is on screen before its pixel is kept for comparison.
    Run(0.1);
    const Rgb before = At(540, 300);
    background->ChangeImageDisolve(Picture("stories/demo/backgrounds/harbour_festival"));
    // Stops partway through the dissolve for the saved picture only. The pixel is compared after
    // 1.1 seconds in all, when the new picture should have taken over.
    Run(0.5);
    Save("background_dissolve_half");
    Run(0.6);
    const Rgb after = At(540, 300);
    EXPECT_FALSE(Near(before, after, 4)) << Describe(before) << " " << Describe(after);

    background->ChangeImageAnimated(Picture("stories/demo/backgrounds/storm_pier"), Platform::Color::Black());
    // By 1.6 seconds the black must cover the screen, and the sample below proves it. Another 0.6
    // seconds later the new picture must show through. Changing the fade's timing means moving
    // both points.
    Run(1.6);
    Save("background_fade_covered");
    EXPECT_TRUE(Near(At(540, 300), Rgb{0, 0, 0}, 3)) << Describe(At(540, 300));
    Run(0.6);
    Save("background_fade_uncovered");
    EXPECT_EQ(background->BackgroundPicture(), "stories/demo/backgrounds/storm_pier");
    EXPECT_FALSE(Near(At(540, 300), Rgb{0, 0, 0}, 3));
}

}  // namespace
}  // namespace Quillon::Game
