// The customization state: the hero's look over the save data with its ownership rule, costs
// and premium, options checks, the wardrobe's styles available at a part with their cache, and
// the wardrobe background.

#include "task_test_support.h"

#include "tasks/task_failure.h"

#include <gmock/gmock.h>

namespace Quillon::Game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::TaskTest;

class CustomizationStateTest : public TaskTest {
protected:
    CustomizationState& look = runner.Look;

    static std::vector<std::string> StyleLines(const Core::IdSetMap& styles) {
        std::vector<std::string> out;
        for (const auto& [style, ids] : styles) {
            std::string line = style + ":";
            for (const std::string& id : ids) line += " " + id;
            out.push_back(line);
        }
        return out;
    }
    int LinesContaining(std::string_view text) const {
        int n = 0;
        for (const auto& line : logs) n += line.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(CustomizationStateTest, LookIsWrittenOnlyForOwnedItems) {
    look.SetClothId("coat");
    EXPECT_EQ(look.ClothId(), "coat");
    look.SetClothId("gown");  // not owned: refused without a message
    EXPECT_EQ(look.ClothId(), "coat");
    look.SetHeadId("bun");
    EXPECT_EQ(look.HeadId(), "short");
    player.Heads.insert("bun");
    look.SetHeadId("bun");
    EXPECT_EQ(save->LastHeroHeadId, "bun");
    look.SetCurrentCharacterId("hero_c");  // characters are taken owned or not
    EXPECT_EQ(save->LastHeroId, "hero_c");
    look.SetSoundId("rain");
    EXPECT_EQ(save->LastSoundId, "rain");
    EXPECT_TRUE(logs.empty());

    look.SetOutfitIdBeforeForce("gown");
    EXPECT_EQ(save->HeroOutfitIdBeforeForce, "");
    look.SetOutfitIdBeforeForce("coat");
    EXPECT_EQ(look.OutfitIdBeforeForce(), "coat");
    player.Outfits.erase("coat");  // no longer owned: the configuration's default
    EXPECT_EQ(look.OutfitIdBeforeForce(), "jeans");
    save->HeroHeadIdBeforeForce = "braid";
    EXPECT_EQ(look.HeadIdBeforeForce(), "short");
    look.SetHeadIdBeforeForce("bun");
    EXPECT_EQ(look.HeadIdBeforeForce(), "bun");
}

struct CostCase {
    const char* id;
    CustomizeType type;
    int cost;
    bool premium;      // IsPremium: not 0
    bool typePremium;  // HeadIsPremium / ClothIsPremium: above 0
};

TEST_F(CustomizationStateTest, CostsAndPremium) {
    const CostCase cases[] = {
        {"dress_red", CustomizeType::outfit, 15, true, true},
        {"jeans", CustomizeType::outfit, 0, false, false},
        {"unpriced", CustomizeType::outfit, 0, false, false},
        {"bun", CustomizeType::head, 5, true, true},
        {"braid", CustomizeType::head, -3, true, false},  // a negative cost is premium only by IsPremium
        {"hero_a", CustomizeType::character, 0, false, false},
        {"dress_red", CustomizeType::none, 0, false, false},
    };
    for (const CostCase& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::string(CustomizeTypeName(c.type)));
        EXPECT_EQ(look.GetCost(c.id, c.type), c.cost);
        EXPECT_EQ(look.IsPremium(c.id, c.type), c.premium);
        if (c.type == CustomizeType::outfit) {
            EXPECT_EQ(look.ClothIsPremium(c.id), c.typePremium);
        }
        if (c.type == CustomizeType::head) {
            EXPECT_EQ(look.HeadIsPremium(c.id), c.typePremium);
        }
    }
    EXPECT_EQ(look.GetOptionCost("opt_paid"), 10);
    EXPECT_EQ(look.GetOptionCost("opt_unknown"), 0);
    EXPECT_EQ(look.GetClothCost("gown"), 30);
    EXPECT_EQ(look.GetHeadCost("curls"), 0);

    save->LastHeroClothId = "gown";
    EXPECT_TRUE(look.IsPremiumSetup());
    save->LastHeroClothId = "coat";
    EXPECT_FALSE(look.IsPremiumSetup());
}

TEST_F(CustomizationStateTest, OwnershipAndOptionsChecks) {
    player.Options = {"opt_free"};
    EXPECT_TRUE(look.OptionIsAvailable("opt_free"));
    EXPECT_FALSE(look.OptionIsAvailable("opt_paid"));
    EXPECT_TRUE(look.CustomizeIsAvailable(CustomizeType::outfit, "coat"));
    EXPECT_FALSE(look.CustomizeIsAvailable(CustomizeType::outfit, "gown"));
    EXPECT_TRUE(look.CustomizeIsAvailable(CustomizeType::head, "short"));
    EXPECT_FALSE(look.CustomizeIsAvailable(CustomizeType::head, "bun"));
    EXPECT_TRUE(look.CustomizeIsAvailable(CustomizeType::character, "anyone"));
    EXPECT_TRUE(look.CustomizeIsAvailable(CustomizeType::none, ""));

    *save->UsedOptions = {"a", "b"};
    EXPECT_TRUE(look.OptionsCheck({}));
    EXPECT_TRUE(look.OptionsCheck({"b", "a"}));
    EXPECT_FALSE(look.OptionsCheck({"a", "c"}));
}

// Styles are filtered by the items available at LastPartId (an item becomes available after its
// position); a style left empty is dropped; both caches are recomputed together when the part
// changes, and not again while it stays.
TEST_F(CustomizationStateTest, AvailableStylesAndTheirCache) {
    save->LastPartId = "walk_1_2";
    EXPECT_THAT(StyleLines(look.FilteredHairsStyles()), ElementsAre("everyday: short curls"));
    EXPECT_THAT(StyleLines(look.FilteredOutfitsStyles()), ElementsAre("casual: jeans"));
    EXPECT_EQ(LinesContaining("GetAvailableHairsStyles: Need update cache for items"), 1);
    EXPECT_EQ(LinesContaining("GetAvailableOutfitsStyles: Need update cache for items"), 0);  // computed together
    EXPECT_EQ(LinesContaining("FilteringConcreteStyles: available items count=1"), 1);  // jeans
    EXPECT_EQ(LinesContaining("FilteringConcreteStyles: available items count=2"), 1);  // short, curls

    logs.clear();
    look.FilteredHairsStyles();
    look.GetAvailableOutfitsStyles();
    EXPECT_TRUE(logs.empty());  // same part: the cache answers

    save->LastPartId = "walk_1_3";
    EXPECT_THAT(StyleLines(look.GetAvailableOutfitsStyles()), ElementsAre("casual: jeans coat", "evening: dress_red"));
    EXPECT_THAT(StyleLines(look.GetAvailableHairsStyles()), ElementsAre("everyday: short curls", "festive: bun"));
    EXPECT_EQ(LinesContaining("GetAvailableOutfitsStyles: Need update cache for items"), 1);
    EXPECT_EQ(LinesContaining("GetAvailableHairsStyles: Need update cache for items"), 0);

    // Chapter 5 is compared as chapter 2: the gown (5_1) is available in chapter 2 from part 2 on.
    save->LastPartId = "later_2_2";
    EXPECT_THAT(StyleLines(look.FilteredOutfitsStyles()), ElementsAre("casual: jeans coat", "evening: dress_red gown"));
    EXPECT_THAT(StyleLines(look.FilteredHairsStyles()), ElementsAre("everyday: short curls", "festive: bun braid", "later: braid"));

    // A part id without a chapter and part number cannot be answered.
    save->LastPartId = "__default";
    EXPECT_THROW(look.FilteredHairsStyles(), TaskFailure);
    save->LastPartId = "walk_1_2";
    EXPECT_THAT(StyleLines(look.FilteredHairsStyles()), ElementsAre("everyday: short curls"));

    // A new book starts with a fresh cache.
    logs.clear();
    look.SetBook(save, runner.Config);
    look.FilteredHairsStyles();
    EXPECT_EQ(LinesContaining("Need update cache for items"), 1);
}

TEST_F(CustomizationStateTest, FilteringKeepsStyleOrderAndEachIdOnce) {
    Core::IdSetMap styles;
    styles.Add("b_style", {"x", "y", "x", "z"});
    styles.Add("a_style", {"q"});
    styles.Add("c_style", {"z", "w"});
    EXPECT_THAT(StyleLines(CustomizationState::FilteringConcreteStyles(styles, {"z", "x"})),
                ElementsAre("b_style: x z", "c_style: z"));
    EXPECT_THAT(CustomizationState::FilteringConcreteStyles(styles, {}), IsEmpty());
}

TEST_F(CustomizationStateTest, WardrobeBackgroundPerPart) {
    pictures->Names = {"wardrobe/default_bg", "wardrobe/market_bg"};
    look.SetBook(save, runner.Config);  // loads the default image at chapter start
    pictures->Requests.clear();

    save->LastPartId = "walk_1_2";
    auto picture = look.WardrobeBackground();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name, "wardrobe/default_bg");
    EXPECT_THAT(pictures->Requests, IsEmpty());

    save->LastPartId = "market_1_3";
    picture = look.WardrobeBackground();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->name, "wardrobe/market_bg");
    look.WardrobeBackground();
    EXPECT_EQ(pictures->Requests.size(), 1u);  // loaded once while the part stays current

    save->LastPartId = "walk_1_2";
    EXPECT_EQ(look.WardrobeBackground()->name, "wardrobe/default_bg");
    save->LastPartId = "market_1_3";
    look.WardrobeBackground();
    EXPECT_EQ(pictures->Requests.size(), 1u);  // still remembered for that part
}

TEST_F(CustomizationStateTest, WithoutABookEveryQueryFails) {
    look.Clear();
    EXPECT_FALSE(look.HasBook());
    EXPECT_THROW(look.ClothId(), TaskFailure);
    EXPECT_THROW(look.GetOptionCost("opt_paid"), TaskFailure);
    EXPECT_THROW(look.FilteredOutfitsStyles(), TaskFailure);
    EXPECT_THROW(look.WardrobeBackground(), TaskFailure);
    EXPECT_THROW(look.OptionsCheck({}), TaskFailure);
}

}  // namespace
}  // namespace Quillon::Game
