// The wardrobe with the real book runner and reading screen, on the demo book's configuration and
// presets: the reader opens the full wardrobe from a hero line, sees the styles the runner's
// customization state keeps for the part, puts an outfit on and goes back to the same line with
// the new look; then two `customize` steps in a row, one bought for crystals, and the next line
// shows the hero in what was chosen.

#include "ui/reading/book_run_test_support.h"

#include <fmt/format.h>

#include <set>

#include "platform/image_view.h"
#include "ui/wardrobe/wardrobe_book.h"
#include "ui/wardrobe/wardrobe_layout.h"
#include "ui/wardrobe/wardrobe_ui_controller.h"

namespace Quillon::Game::DialogTesting {
namespace {

// The player manager, its book progress and the wardrobe's sales, answering at once like a game
// server: the player owns the default look and has 40 crystals; a sale records the item and the
// crystal counter takes the price off.
class FakePlayer final : public IPlayerManager, public LocalBookRecord, public IWardrobePlayer {
public:
    bool OptionIsAvailable(std::string_view) const override { return false; }
    bool OutfitIsAvailable(std::string_view id) const override { return outfits.count(std::string(id)) > 0; }
    bool HeadIsAvailable(std::string_view id) const override { return heads.count(std::string(id)) > 0; }
    std::int32_t Crystals() const override { return crystals; }
    void UnlockOption(std::string_view, std::function<void(UnlockStatus)> handler) override {
        handler(UnlockStatus::Failure);
    }
    void MakeChose(std::string_view, std::string_view) override {}
    void UnlockOutfit(std::string_view id, UnlockHandler handler) override { Sell("outfit", id, outfits, handler); }
    void UnlockHair(std::string_view id, UnlockHandler handler) override { Sell("head", id, heads, handler); }

    void SaveBookProgress(std::string_view, const Core::StorySaveDataPtr&, Action onSuccess, Action) override {
        if (onSuccess) onSuccess();
    }
    void CompleteChapter(std::string_view, Action onSuccess, Action) override {
        completed = true;
        if (onSuccess) onSuccess();
    }
    void RewardPlayer(std::string_view, std::function<void(UnlockStatus)> handler) override {
        handler(UnlockStatus::Success);
    }

    std::int32_t crystals = 40;
    std::set<std::string> outfits{"demo_outfit_travel"};
    std::set<std::string> heads{"demo_head_bob"};
    std::vector<std::string> sales;
    bool completed = false;

private:
    void Sell(const char* kind, std::string_view id, std::set<std::string>& owned, const UnlockHandler& handler) {
        sales.push_back(std::string(kind) + ":" + std::string(id));
        handler(owned.insert(std::string(id)).second ? UnlockStatus::Success : UnlockStatus::Already);
    }
};

struct Analytics final : IWardrobeAnalytics {
    void ChangeCustomizeEvent(std::string_view, std::string_view, std::string_view oldId, std::string_view newId,
                              CustomizeType type) override {
        events.push_back(fmt::format("{} {}->{}", CustomizeTypeName(type), oldId, newId));
    }
    std::vector<std::string> events;
};

class WardrobeBookTest : public BookRunTest<FakePlayer> {
protected:
    // The full wardrobe over the reading screen, sold to by the player and applied through the runner.
    void BeforeDialog(DialogSystemServices& services) override {
        std::string error;
        auto wardrobeLoaded = WardrobeLayout::Load(Resources(), world.Tree().Root(), &error);
        ASSERT_TRUE(wardrobeLoaded.has_value()) << error;
        wardrobeViews = *wardrobeLoaded;
        wardrobeBook = std::make_unique<BookManagerWardrobeBook>(BookManager::Instance());
        wardrobePopups = std::make_unique<CurrencyPopupsWardrobePopups>(*popups);

        WardrobeServices wardrobeServices;
        wardrobeServices.book = wardrobeBook.get();
        wardrobeServices.player = &player;
        wardrobeServices.story = &story;
        wardrobeServices.texts = &texts;
        wardrobeServices.popups = wardrobePopups.get();
        wardrobeServices.analytics = &analytics;
        wardrobeServices.currencyWindow = counter.get();
        wardrobe = Platform::Scene::Current().Create<WardrobeUIController>("WardrobeUIController", wardrobeViews,
                                                                           world.GetScheduler(), wardrobeServices);
        ASSERT_NE(wardrobe, nullptr);
        services.wardrobe = wardrobe;
    }

    std::string State(std::string_view path) {
        const Platform::View* view = world.Tree().Find(path);
        const Platform::Animator* animator = view != nullptr ? view->GetAnimator() : nullptr;
        return animator != nullptr ? animator->CurrentState() : std::string();
    }
    // Frames until `done` holds, at most `seconds` of game time.
    bool Until(const std::function<bool()>& done, double seconds = 10.0) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            world.Frame(0.02);
            if (done()) return true;
        }
        return false;
    }
    // The hero's line is typed out and waits for a tap.
    bool HeroLineShown(std::string_view text) {
        HeroUiDialogBehaviour& hero = dialog->HeroDialog();
        return dialog->LastDialog() == &hero && hero.IsCompleted() && !dialog->IsClickLocked() &&
               TextAt("reading_screen/dialogs/reading_hero_dialog/message/message_text") == text;
    }
    std::string HeroCloth() {
        const Platform::ImageView* cloth = dialog->HeroDialog().Character()->Cloth();
        return cloth != nullptr ? cloth->Picture() : std::string();
    }
    std::string HeroHead() {
        const Platform::ImageView* head = dialog->HeroDialog().Character()->Head();
        return head != nullptr ? head->Picture() : std::string();
    }
    bool TapWardrobe(std::string_view path) { return world.TapView("wardrobe/" + std::string(path)); }
    bool WardrobeIn(std::string_view state) {
        return Until([&] { return wardrobe->Animation().WardrobeState() == state; }, 3.0);
    }

    struct Texts final : IWardrobeTexts {
        std::optional<std::string> GetUiLocaledText(std::string_view key) const override {
            static const std::map<std::string, std::string, std::less<>> table{
                {"apply_free_btn_text", "Wear"}, {"buy_premium_btn_text", "Buy"}, {"back_to", "Back to "},
                {"hairstyles", "Hair styles"},   {"outfitstyles", "Outfits"},    {"wardrobe_title", "Wardrobe"},
                {"wardrobe_back_to_story", "Back to the story"}};
            auto it = table.find(key);
            if (it == table.end()) return std::nullopt;
            return it->second;
        }
    };

    WardrobeViews wardrobeViews;
    WardrobeUIController* wardrobe = nullptr;
    std::unique_ptr<BookManagerWardrobeBook> wardrobeBook;
    std::unique_ptr<CurrencyPopupsWardrobePopups> wardrobePopups;
    DialogSystemWardrobeStory story;
    Texts texts;
    Analytics analytics;
};

TEST_F(WardrobeBookTest, TheChosenLookIsOnTheHeroInTheStoryAfterTheWardrobe) {
    std::string error;
    ASSERT_TRUE(BookManager::Instance().RunPreparedChapter(Chapter(), &error)) << error;
    ASSERT_TRUE(Until([&] { return HeroLineShown("I should change before we land."); }));
    EXPECT_EQ(HeroCloth(), "stories/demo/characters/hero_fair/outfit_travel");

    // The full wardrobe from the reading screen's button.
    dialog->WardrobeClick_GUIAction();
    ASSERT_TRUE(WardrobeIn("idle_main"));
    EXPECT_TRUE(dialog->IsClickLocked());
    ASSERT_TRUE(TapWardrobe("panels/main_group/box/outfits"));
    ASSERT_TRUE(WardrobeIn("idle_styles"));
    // The styles the runner keeps for demo_1_1, all five (the velvet of festive wear comes later).
    std::vector<std::string> expected;
    for (const auto& entry : BookManager::Instance().FilteredOutfitsStyles().Entries()) expected.push_back(entry.first);
    EXPECT_EQ(wardrobe->ItemsStylesView().Styles(), expected);
    EXPECT_EQ(expected, (std::vector<std::string>{"demo_style_everyday", "demo_style_festive", "demo_style_harbour",
                                                  "demo_style_journey", "demo_style_evening"}));
    EXPECT_EQ(TextAt("wardrobe/panels/styles/box/elements/element_2/name"), "Harbour work");
    EXPECT_EQ(TextAt("wardrobe/panels/styles/box/more/text"), "1/2");
    ASSERT_TRUE(TapWardrobe("panels/styles/box/more"));
    EXPECT_EQ(TextAt("wardrobe/panels/styles/box/elements/element_0/name"), "Evening out");
    ASSERT_TRUE(TapWardrobe("panels/styles/box/more"));
    ASSERT_TRUE(TapWardrobe("panels/styles/box/elements/element_0"));
    ASSERT_TRUE(WardrobeIn("idle_full_item"));
    // Everyday wear without the oilskin, which the book keeps for the next part.
    EXPECT_EQ(wardrobe->CustomizeIds(), (std::vector<std::string>{"demo_outfit_travel", "demo_outfit_knit"}));
    ASSERT_TRUE(TapWardrobe("panels/full_item/arrows/right"));
    ASSERT_TRUE(Until([&] { return wardrobe->Animation().PreviewState() == "wardrobe_idle"; }));
    EXPECT_EQ(TextAt("wardrobe/panels/full_item/box/header"), "Teal fisher's jumper");
    ASSERT_TRUE(TapWardrobe("panels/full_item/box/option/free"));  // free: the server records it
    EXPECT_EQ(player.sales, (std::vector<std::string>{"outfit:demo_outfit_knit"}));
    EXPECT_EQ(BookManager::Instance().ClothId(), "demo_outfit_knit");
    EXPECT_EQ(player.record->LastHeroClothId, "demo_outfit_knit");  // saved locally
    ASSERT_TRUE(TapWardrobe("panels/full_item/box/back_to_styles"));
    ASSERT_TRUE(WardrobeIn("idle_styles"));
    ASSERT_TRUE(TapWardrobe("panels/styles/box/back"));
    ASSERT_TRUE(WardrobeIn("idle_main"));
    ASSERT_TRUE(TapWardrobe("panels/main_group/back_to_story"));

    // Back on the same line, in the new outfit.
    ASSERT_TRUE(Until([&] { return HeroLineShown("I should change before we land."); }));
    EXPECT_FALSE(wardrobe->IsShown());
    EXPECT_EQ(HeroCloth(), "stories/demo/characters/hero_fair/outfit_knit");

    // Read on: the outfit step, then the head step right after it.
    ASSERT_TRUE(world.TapView("reading_screen/dialogs/reading_hero_dialog/fullscreen_click"));
    ASSERT_TRUE(WardrobeIn("idle_parted_item"));
    EXPECT_EQ(wardrobe->CustomizeIds(),
              (std::vector<std::string>{"demo_outfit_travel", "demo_outfit_knit", "demo_outfit_silk"}));
    EXPECT_EQ(wardrobe->CurrentId(), "demo_outfit_knit");
    ASSERT_TRUE(TapWardrobe("panels/parted_item/arrows/right"));
    ASSERT_TRUE(Until([&] { return wardrobe->Animation().PreviewState() == "wardrobe_idle"; }));
    EXPECT_EQ(wardrobe->CurrentId(), "demo_outfit_silk");
    EXPECT_TRUE(wardrobe->PremiumParticlesShown());
    EXPECT_TRUE(counter->IsShown());
    EXPECT_EQ(TextAt("wardrobe/panels/parted_item/box/option/premium/cost"), "20");
    ASSERT_TRUE(TapWardrobe("panels/parted_item/box/option/premium"));
    EXPECT_EQ(player.sales.back(), "outfit:demo_outfit_silk");
    ASSERT_TRUE(WardrobeIn("apply_premium_parted_item"));  // once the counter has played
    EXPECT_EQ(player.crystals, 20);

    ASSERT_TRUE(WardrobeIn("appear_wardrobe_parted"));  // the head step, 1 s after it began
    EXPECT_EQ(wardrobe->CurrentCustomizeType(), CustomizeType::head);
    ASSERT_TRUE(WardrobeIn("idle_parted_item"));
    ASSERT_TRUE(TapWardrobe("panels/parted_item/arrows/right"));  // bob -> braid (free)
    ASSERT_TRUE(Until([&] { return wardrobe->Animation().PreviewState() == "wardrobe_idle"; }));
    ASSERT_TRUE(TapWardrobe("panels/parted_item/box/option/free"));

    ASSERT_TRUE(Until([&] { return HeroLineShown("Much better. Saltmere, here I come."); }));
    EXPECT_EQ(HeroCloth(), "stories/demo/characters/hero_fair/outfit_silk");
    EXPECT_EQ(HeroHead(), "stories/demo/characters/hero_fair/head_braid");
    EXPECT_EQ(player.sales, (std::vector<std::string>{"outfit:demo_outfit_knit", "outfit:demo_outfit_silk",
                                                      "head:demo_head_braid"}));
    EXPECT_EQ(analytics.events,
              (std::vector<std::string>{"outfit demo_outfit_travel->demo_outfit_knit",
                                        "outfit demo_outfit_knit->demo_outfit_silk", "head demo_head_bob->demo_head_braid"}));
    EXPECT_EQ(player.crystals, 20);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Too few crystals for the silk: the story's not-enough popup opens with the balance, nothing is
// sold or changed, and swipes come back once the popup has closed.
TEST_F(WardrobeBookTest, TooFewCrystalsOpenTheNotEnoughPopupAndSwipesComeBackWhenItCloses) {
    player.crystals = 5;
    std::string error;
    ASSERT_TRUE(BookManager::Instance().RunPreparedChapter(Chapter(), &error)) << error;
    ASSERT_TRUE(Until([&] { return HeroLineShown("I should change before we land."); }));
    dialog->WardrobeClick_GUIAction();
    ASSERT_TRUE(WardrobeIn("idle_main"));
    ASSERT_TRUE(TapWardrobe("panels/main_group/box/outfits"));
    ASSERT_TRUE(WardrobeIn("idle_styles"));
    ASSERT_TRUE(TapWardrobe("panels/styles/box/elements/element_1"));  // festival wear: the silk
    ASSERT_TRUE(WardrobeIn("idle_full_item"));
    ASSERT_EQ(wardrobe->CurrentId(), "demo_outfit_silk");
    ASSERT_TRUE(TapWardrobe("panels/full_item/box/option/premium"));
    EXPECT_TRUE(popups->Gems().Open);
    EXPECT_EQ(popups->Gems().Count, 5);
    EXPECT_FALSE(wardrobe->SwipeEnabled());
    EXPECT_TRUE(player.sales.empty());
    EXPECT_EQ(BookManager::Instance().ClothId(), "demo_outfit_travel");
    EXPECT_EQ(player.crystals, 5);

    popups->PopupNotEnoughGems(false);
    EXPECT_FALSE(wardrobe->SwipeEnabled());  // the popup's hide plays first
    ASSERT_TRUE(Until([&] { return wardrobe->SwipeEnabled(); }, 1.0));
    EXPECT_FALSE(popups->Gems().Open);
    EXPECT_EQ(wardrobe->Animation().WardrobeState(), "idle_full_item");
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace Quillon::Game::DialogTesting
