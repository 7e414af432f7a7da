// The wardrobe drawn by the real SDL renderer offscreen over the demo book's pictures, presets and
// texts, in English and Russian: the main group, both pages of the styles list, an item on the
// full panel, a priced one with its sparkle and the crystal counter, the parted panel, a minimized
// panel and a character step. Each frame is saved as a PNG under the build folder
// (screens/wardrobe/wardrobe_<language>_...) to be looked at, and its key pixels are checked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "core/json.h"
#include "core/object_loader.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "support/offscreen_screen.h"
#include "ui/reading/character_preset.h"
#include "ui/reading/reading_test_support.h"
#include "ui/wardrobe/wardrobe_layout.h"
#include "ui/wardrobe/wardrobe_ui_controller.h"

namespace Quillon::Game {
namespace {

// The stream iterators copy the whole file unchanged, white space included. A file that cannot be
// opened reads as an empty string and reaches the parser in that form.
Core::JsonNode ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Core::ParseJsonOrThrow(text);
}

// An empty string counts as no text at all. The tests dereference the result directly, so a key
// they compare against needs a non-empty text in both languages.
std::optional<std::string> Lookup(const Core::JsonNode& table, std::string_view key) {
    std::string text = table[key].AsString();
    if (text.empty()) return std::nullopt;
    return text;
}

struct Texts final : IWardrobeTexts {
    std::optional<std::string> GetUiLocaledText(std::string_view key) const override { return Lookup(table, key); }
    Core::JsonNode table;
};

// The demo book as the wardrobe sees it: the first chapter's styles, the book's prices, the hero
// in the travel jacket and the bob; the player owns the free things.
class DemoBook final : public IWardrobeBook {
public:
    PresetPtr CurrentCharacterPreset() const override { return GetCharacterPreset(characterId); }
    // Only the tan id picks the tan hero. Any other id, an unknown one included, gives the fair
    // one, so a misspelled id shows up as the wrong figure and not as an error.
    PresetPtr GetCharacterPreset(std::string_view id) const override {
        return Core::ObjectLoader::LoadResource<CharacterPreset>(id == "demo_hero_tan" ? "stories/demo/characters/hero_tan"
                                                                                       : "stories/demo/characters/hero_fair");
    }
    // The setters for preset, outfit and head drop their value, so the hero stays in the travel
    // jacket and the bob however the wardrobe is used. The character id is the one choice this
    // book remembers.
    void SetCharacterPreset(PresetPtr) override {}
    std::string CurrentCharacterId() const override { return characterId; }
    void SetCurrentCharacterId(std::string_view id) override { characterId = std::string(id); }
    std::string ClothId() const override { return "demo_outfit_travel"; }
    void SetClothId(std::string_view) override {}
    std::string HeadId() const override { return "demo_head_bob"; }
    void SetHeadId(std::string_view) override {}
    const Core::IdSetMap& FilteredOutfitsStyles() override { return outfits; }
    const Core::IdSetMap& FilteredHairsStyles() override { return hairs; }
    // The price depends on the id alone and the type is ignored, which is why the callers below
    // may pass any type. An id outside the table costs 0 and so counts as free: silk gives 20, the
    // travel jacket 0.
    std::int32_t GetCost(std::string_view id, CustomizeType) const override {
        static const std::map<std::string, int, std::less<>> costs{
            {"demo_outfit_silk", 20}, {"demo_outfit_velvet", 30}, {"demo_head_curls", 15}, {"demo_head_updo", 25}};
        auto it = costs.find(id);
        return it == costs.end() ? 0 : it->second;
    }
    bool ClothIsPremium(std::string_view id) const override { return GetCost(id, CustomizeType::outfit) > 0; }
    bool HeadIsPremium(std::string_view id) const override { return GetCost(id, CustomizeType::head) > 0; }
    bool IsPremium(std::string_view id, CustomizeType type) const override { return GetCost(id, type) != 0; }
    // Owned means free here: a priced item is never available, so it keeps its price button for
    // the whole run. With silk at 20 this returns false, with knit at 0 it returns true.
    bool CustomizeIsAvailable(CustomizeType, std::string_view id) const override { return GetCost(id, CustomizeType::none) == 0; }
    // The wardrobe treats a step that follows another customize step differently and holds its
    // first item back for a second. A dialog as the previous task makes the parted panel appear
    // without that wait.
    Core::TaskType PreviousTaskType() const override { return Core::TaskType::hero_dialog; }
    std::shared_ptr<const Core::PictureAsset> WardrobeBackground() override {
        return Core::ObjectLoader::LoadResource<Core::PictureAsset>("stories/demo/backgrounds/wardrobe_cabin");
    }
    std::optional<std::string> GetLocaledText(std::string_view key) const override { return Lookup(texts, key); }
    void LocalSave() override {}
    void RunNextTaskAuto() override {}
    std::string CurrentBookId() const override { return "demo"; }
    std::string LastChapterId() const override { return "chapter_1"; }

    std::string characterId = "demo_hero_fair";
    Core::JsonNode texts;
    Core::IdSetMap outfits, hairs;
};

// The reading screen's crystal counter, shown over the wardrobe.
struct Counter final : ICurrencyWindow {
    void CrystalCurrencyShow(bool show) override {
        if (view != nullptr) view->SetVisible(show);
    }
    // The callback runs at once, with no counting animation, because the wardrobe finishes a
    // purchase only when this callback is called.
    void UpdateGemsTask(int, std::function<void()> after, CurrencyAccrualType) override {
        if (after) after();
    }
    Platform::View* view = nullptr;
};

using Quillon::Testing::Rgb;

class WardrobeScreensTest : public ::testing::TestWithParam<const char*> {
protected:
    // The order matters: the platform has to run and the assets have to be served before a screen
    // is loaded, and the texts and styles have to be in place before the controller is created
    // over them.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform.Start(Testing::ResourcesDir(), &error)) << error;
        Quillon::Testing::ServeAssets(Testing::ResourcesDir(), std::make_shared<Testing::ContentAssets>());

        const std::string language = GetParam();
        texts.table = ReadJson(Testing::ContentDir() / "localization" / ("ui_localization_" + language + ".json"));
        book.texts = ReadJson(Testing::ContentDir() / "books/demo" / ("localization_" + language + ".json"));
        const Core::JsonNode config = ReadJson(Testing::ContentDir() / "books/demo/book_config.json");
        for (const Core::JsonMember& style : config["clothes_sets"].Members()) {
            std::vector<std::string> ids;
            // The ids are added in the order of the config, and that order decides which item a
            // style opens on and what the arrows step through.
            for (std::size_t i = 0; i < style.second.Count(); ++i) ids.push_back(style.second[i].AsString());
            book.outfits.Add(style.first, ids);
        }
        for (const Core::JsonMember& style : config["heads_sets"].Members()) {
            std::vector<std::string> ids;
            for (std::size_t i = 0; i < style.second.Count(); ++i) ids.push_back(style.second[i].AsString());
            book.hairs.Add(style.first, ids);
        }

        // The reading screen under the wardrobe, as in the game: its counter shows over it.
        auto reading = Platform::LoadScreen(Testing::ResourcesDir(), "reading_screen");
        ASSERT_TRUE(reading.Ok()) << reading.error;
        // The tree takes ownership of the loaded root. The pointers kept from here on, such as the
        // counter's view and the slot, are borrowed from it and are valid only while the tree
        // holds the screen.
        Platform::View* screen = platform->Tree().Root().AddChild(std::move(reading.root));
        counter.view = screen->Find("currency");
        if (auto* count = screen->FindAs<Platform::TextView>("currency/count")) count->SetText("45");
        Platform::View* slot = screen->Find("wardrobe_slot");
        ASSERT_NE(slot, nullptr);
        auto loaded = WardrobeLayout::Load(Testing::ResourcesDir(), *slot, &error);
        ASSERT_TRUE(loaded.has_value()) << error;
        // The services are plain pointers to members of this fixture. TearDown runs before those
        // members are destroyed, so the singletons go first and the book, texts and counter
        // outlive them.
        WardrobeServices services;
        services.book = &book;
        services.texts = &texts;
        services.currencyWindow = &counter;
        wardrobe = Platform::Scene::Current().Create<WardrobeUIController>("WardrobeUIController", *loaded,
                                                                           platform->GetScheduler(), services);
        ASSERT_NE(wardrobe, nullptr);
        outDir = Quillon::Testing::ScreenshotFolder("wardrobe");
    }

    void TearDown() override {
        Platform::TearDownAllSingletons();
        Quillon::Testing::ForgetAssets();
    }

    void Run(double seconds) { platform.Run(seconds); }
    void Save(const std::string& name) {
        std::string error;
        ASSERT_TRUE(platform.Save(outDir / ("wardrobe_" + std::string(GetParam()) + "_" + name + ".png"), &error)) << error;
    }
    // The panel's cream fill a little inside the box's top-left corner.
    bool CreamPanelAt(int x, int y) const {
        // Lower bounds on each channel accept a range of light warm tones, so small rendering
        // differences do not matter. A colour like (240, 232, 215) passes, while a mid grey of 128
        // fails on the first test.
        const Rgb c = platform.At(x, y);
        return c.r > 230 && c.g > 225 && c.b > 210;
    }
    std::string TextOf(std::string_view path) const {
        auto* text = platform->Tree().FindAs<Platform::TextView>("reading_screen/wardrobe_slot/wardrobe/" + std::string(path));
        return text != nullptr ? text->Text() : "<none>";
    }

    Quillon::Testing::OffscreenHost platform;
    Texts texts;
    DemoBook book;
    Counter counter;
    WardrobeUIController* wardrobe = nullptr;
    std::filesystem::path outDir;
};

TEST_P(WardrobeScreensTest, EveryPanelOfTheWardrobe) {
    wardrobe->Open();
    Run(1.2);
    Save("1_main");
    // The box's top edge is at 1920 - 36 - 440 = 1444, and 60 more puts the probe at y 1504,
    // inside the fill. A change of the panel's height or margin in the layout has to be repeated
    // here.
    EXPECT_TRUE(CreamPanelAt(120, 1920 - 36 - 440 + 60));
    EXPECT_EQ(TextOf("panels/main_group/box/heading"), *texts.GetUiLocaledText("wardrobe_title"));

    wardrobe->OutfitsStylesClick_GUIAction();
    Run(1.0);
    Save("2_styles");
    EXPECT_EQ(TextOf("panels/styles/box/more/text"), "1/2");
    EXPECT_TRUE(CreamPanelAt(300, 1920 - 36 - 700 + 130));
    wardrobe->ItemsStylesView().MoreClick_GUIAction();
    Run(1.0);
    Save("3_styles_page_2");
    EXPECT_EQ(TextOf("panels/styles/box/more/text"), "2/2");
    wardrobe->ItemsStylesView().MoreClick_GUIAction();

    // Two calls stand in for a tap on a style: the first chooses the style and its item, the
    // second moves the panels from the list to the item. The run after them lets that transition
    // finish before the picture is taken.
    wardrobe->ShowCurrentItemFull("demo_style_everyday");
    wardrobe->ItemsStylesView().ChangeStylesToFullItem();
    Run(1.2);
    Save("4_item_full");
    EXPECT_EQ(TextOf("panels/full_item/box/option/free/text"), *texts.GetUiLocaledText("apply_free_btn_text"));

    wardrobe->BackToStyles_GUIAction();
    Run(0.8);
    wardrobe->ShowCurrentItemFull("demo_style_festive");
    wardrobe->ItemsStylesView().ChangeStylesToFullItem();
    Run(1.2);
    Save("5_item_priced");
    EXPECT_TRUE(wardrobe->PremiumParticlesShown());
    EXPECT_TRUE(counter.view->IsVisible());
    // Of the book's prices only demo_outfit_silk costs 20, so this also proves that the festive
    // style opened on the silk outfit.
    EXPECT_EQ(TextOf("panels/full_item/box/option/premium/cost"), "20");

    wardrobe->CurrentItemView().FullShowHide_GUIAction();
    Run(0.8);
    Save("8_item_minimized");
    EXPECT_EQ(wardrobe->Animation().WardrobeState(), "hidden_full_item");
}

TEST_P(WardrobeScreensTest, PartedAndCharacterSteps) {
    // The second argument is the item to start on, here the middle one of three. One step to the
    // right therefore lands on silk, the priced one, and brings the sparkle checked below.
    wardrobe->PartedSetup({"demo_outfit_travel", "demo_outfit_knit", "demo_outfit_silk"}, "demo_outfit_knit",
                          CustomizeType::outfit);
    Run(1.2);
    Save("6_item_parted");
    EXPECT_TRUE(CreamPanelAt(120, 1920 - 36 - 440 + 60));
    wardrobe->RightClick_GUIAction();
    Run(1.0);
    Save("7_parted_priced");
    EXPECT_TRUE(wardrobe->PremiumParticlesShown());

    // The first step was never applied, so its window is closed by hand before another step is set
    // up in the same controller.
    wardrobe->Window().Hide();
    wardrobe->PartedSetup({"demo_hero_fair", "demo_hero_tan"}, "demo_hero_fair", CustomizeType::character);
    // The arrow is pressed while the panel is still appearing. The run of 1.2 seconds covers both
    // the appearance and the delayed change to the tan hero, whose name the header must then show.
    wardrobe->RightClick_GUIAction();
    Run(1.2);
    Save("9_character");
    EXPECT_EQ(TextOf("panels/parted_item/box/header"), *book.GetLocaledText("demo_hero_tan"));
}

// Both tests run once per language. The parameter chooses the localization files in SetUp and is
// part of each picture's name, so the two runs do not overwrite each other.
INSTANTIATE_TEST_SUITE_P(Languages, WardrobeScreensTest, ::testing::Values("en", "ru"));

}  // namespace
}  // namespace Quillon::Game
