// The chapter and book configuration files, actors, photos, and the availability of wardrobe
// items by position.

#include "core/book_photo_parser.h"
#include "core/chapter_config.h"
#include "core/format_error.h"
#include "core/story_configuration_actor_parser.h"
#include "core/story_configuration_parser.h"
#include "format_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::FormatTest;

class ChapterConfigTest : public FormatTest {
protected:
    // Each call starts from a new config, so a test about reading twice into the same one has to
    // call ParseBook itself.
    ChapterConfig ReadBook(std::string_view text) {
        ChapterConfig config;
        StoryConfigurationParser::ParseBook(config, Json(text));
        return config;
    }
};

template <typename V>
std::vector<std::string> KeysOf(const OrderedMap<V>& map) {
    return map.Keys();
}

TEST_F(ChapterConfigTest, BookFileFillsEveryMapInFileOrder) {
    // Several keys differ from the fields they fill: heads_sets goes to HairStyles, clothes_sets
    // to OutfitStyles, and the customize_task sets to the matching CustomizeTask maps. Entries
    // such as zed before amy and r2 before r1 are out of alphabetical order, so a sorting map
    // would fail the key checks.
    const ChapterConfig config = ReadBook(R"({
        "narrator_name": "narrator_key", "wardrobe_background": "bg/wardrobe",
        "actors": {"zed": {"name": "zed_name", "character_preset": "presets/zed"}, "amy": {"name": "amy_name"}},
        "rewards": {"r2": 20, "r1": 10},
        "options": {"opt_ch1_a": 15},
        "clothes": {"dress": 30, "jeans": 0},
        "heads": {"bob": 12},
        "sounds": {"rain": "audio/rain"},
        "backgrounds": {"street": "bg/street", "home": "bg/home"},
        "characters": {"hero_f": "presets/hero_f"},
        "images": {"ring": "items/ring"},
        "heads_sets": {"short": ["bob", "pixie"], "long": ["braid"]},
        "clothes_sets": {"casual": ["jeans"]},
        "wardrobe_backgrounds_for_parts": {"main_1_3": "bg/ball"},
        "customize_task_heads_sets": {"h1": ["bob"]},
        "customize_task_clothes_sets": {"c1": ["dress", "jeans"]},
        "min_level_availability_hairs_mapping": {"bob": "1_1"},
        "min_level_availability_outfits_mapping": {"dress": "2_3"},
        "real_chapter_index": {"5": 2}
    })");
    EXPECT_EQ(config.NarratorName, "narrator_key");
    EXPECT_EQ(config.WardrobeBackground, "bg/wardrobe");
    EXPECT_THAT(KeysOf(config.Actors), ElementsAre("zed", "amy"));
    EXPECT_EQ(config.Actors.At("zed"), (StoryConfigurationActorEntity{"zed_name", "presets/zed"}));
    // An actor without a character_preset is still valid and gets an empty string.
    EXPECT_EQ(config.Actors.At("amy").CharacterPreset, "");
    EXPECT_THAT(KeysOf(config.Rewards), ElementsAre("r2", "r1"));
    EXPECT_EQ(config.Rewards.At("r2"), 20);
    EXPECT_EQ(config.Options.At("opt_ch1_a"), 15);
    EXPECT_EQ(config.Clothes.At("dress"), 30);
    EXPECT_EQ(config.Heads.At("bob"), 12);
    EXPECT_EQ(config.Sounds.At("rain"), "audio/rain");
    EXPECT_THAT(KeysOf(config.Backgrounds), ElementsAre("street", "home"));
    EXPECT_EQ(config.Characters.At("hero_f"), "presets/hero_f");
    EXPECT_EQ(config.Images.At("ring"), "items/ring");
    EXPECT_THAT(config.HairStyles.At("short"), ElementsAre("bob", "pixie"));
    EXPECT_THAT(KeysOf(config.HairStyles), ElementsAre("short", "long"));
    EXPECT_THAT(config.OutfitStyles.At("casual"), ElementsAre("jeans"));
    EXPECT_EQ(config.WardrobeBackgroundsForParts.At("main_1_3"), "bg/ball");
    EXPECT_THAT(config.CustomizeTaskHairStyles.At("h1"), ElementsAre("bob"));
    EXPECT_THAT(config.CustomizeTaskOutfitStyles.At("c1"), ElementsAre("dress", "jeans"));
    EXPECT_EQ(config.MinLevelAvailabilityHairsMapping.At("bob"), "1_1");
    EXPECT_EQ(config.MinLevelAvailabilityOutfitsMapping.At("dress"), "2_3");
    // The chapter number is a text key, as JSON requires, while the number it stands for is read
    // as an integer.
    EXPECT_EQ(config.RealChapterIndex.At("5"), 2);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ChapterConfigTest, AbsentSectionsGiveEmptyMapsWithoutErrors) {
    ChapterConfig config;
    config.Options.Add("stale", 5);  // a second read starts each map afresh
    StoryConfigurationParser::ParseBook(config, Json(R"({"narrator_name": "n"})"));
    EXPECT_TRUE(config.Options.empty());
    // Find answers null for a missing key, so a caller can treat an unlisted option as free
    // without adding it to the map.
    EXPECT_EQ(config.Options.Find("anything"), nullptr);  // every option costs 0
    EXPECT_TRUE(config.Actors.empty());
    EXPECT_TRUE(config.RealChapterIndex.empty());
    EXPECT_EQ(config.WardrobeBackground, "");
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ChapterConfigTest, ValueKindsWithinSections) {
    const ChapterConfig config = ReadBook(R"({
        "heads_sets": {"empty": [], "text": "bob", "mixed": ["a", 7, true], "null": null},
        "clothes": {"free": "gratis", "fraction": 9.9, "numeric_text": "12", "huge": 1e30, "null": null, "list": [1]},
        "sounds": {"n": 5, "b": false, "z": null}
    })");
    EXPECT_THAT(config.HairStyles.At("empty"), IsEmpty());
    // A value that is not a list gives an empty list, but its key stays in the map; "bob" is not
    // taken as a list of one.
    EXPECT_THAT(config.HairStyles.At("text"), IsEmpty());
    // List elements of other simple kinds are turned into text and not skipped.
    EXPECT_THAT(config.HairStyles.At("mixed"), ElementsAre("a", "7", "true"));
    EXPECT_THAT(config.HairStyles.At("null"), IsEmpty());
    EXPECT_EQ(config.Clothes.At("free"), 0);
    // The fraction is cut off, not rounded: 9.9 gives 9.
    EXPECT_EQ(config.Clothes.At("fraction"), 9);
    EXPECT_EQ(config.Clothes.At("numeric_text"), 12);
    // A number too large for the field stops at the upper limit, 2147483647, and does not wrap
    // round to a negative price.
    EXPECT_EQ(config.Clothes.At("huge"), INT32_MAX);
    EXPECT_EQ(config.Clothes.At("null"), 0);
    // For a number, even a list reads as 0 without an error. The text sections are stricter: a
    // list or an object there ends the section, as the next test shows.
    EXPECT_EQ(config.Clothes.At("list"), 0);
    EXPECT_EQ(config.Sounds.At("n"), "5");
    EXPECT_EQ(config.Sounds.At("b"), "false");
    // Null becomes an empty string, while false becomes the word "false".
    EXPECT_EQ(config.Sounds.At("z"), "");
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(ChapterConfigTest, FailingSectionKeepsEarlierEntriesAndLaterSectionsAreRead) {
    struct Case {
        const char* section;
        const char* json;
        std::vector<std::string> keptKeys;
    };
    // Reading a section stops at its first bad entry: in "sounds", a and b are kept, c is an
    // object and fails, and d is lost although it is valid. Each text ends with a rewards section,
    // which shows that the sections after the failing one are still read.
    const Case cases[] = {
        {"actors", R"({"actors": {"a": {"name": "A"}, "b": {"name": "B"}, "c": "not an actor", "d": {}}, "rewards": {"r": 1}})",
         {"a", "b"}},
        {"sounds", R"({"sounds": {"a": "x", "b": "y", "c": {"nested": 1}, "d": "z"}, "rewards": {"r": 1}})", {"a", "b"}},
        {"images", R"({"images": {"a": "x", "b": "y", "c": ["list"]}, "rewards": {"r": 1}})", {"a", "b"}},
        {"backgrounds", R"({"backgrounds": ["not", "an", "object"], "rewards": {"r": 1}})", {}},
        {"min_level_availability_hairs_mapping", R"({"min_level_availability_hairs_mapping": 5, "rewards": {"r": 1}})", {}},
    };
    for (const Case& c : cases) {
        ClearLogs();
        const ChapterConfig config = ReadBook(c.json);
        std::vector<std::string> kept;
        // As a std::string the name is compared by its text below and can be joined with +; on the
        // const char* field, == would compare addresses.
        const std::string section = c.section;
        if (section == "actors") kept = KeysOf(config.Actors);
        if (section == "sounds") kept = KeysOf(config.Sounds);
        if (section == "images") kept = KeysOf(config.Images);
        if (section == "backgrounds") kept = KeysOf(config.Backgrounds);
        if (section == "min_level_availability_hairs_mapping") kept = KeysOf(config.MinLevelAvailabilityHairsMapping);
        EXPECT_EQ(kept, c.keptKeys) << c.section;
        EXPECT_EQ(config.Rewards.At("r"), 1) << c.section;
        // This one is an ASSERT because the message of the next check reads Errors()[0], which
        // needs at least one entry.
        ASSERT_EQ(Errors().size(), 1u) << c.section;
        // The logged prefix is HistoryConfigurationParser, not the name of the class called here,
        // so a search through the logs has to use that spelling.
        EXPECT_TRUE(HasErrorStartingWith("HistoryConfigurationParser.Init: reading json " + section + " node error\n"))
            << Errors()[0];
        // The warning line comes first, as for every logged error.
        EXPECT_EQ(Lines(LogLevel::Warning).at(0), "[ERROR] HistoryConfigurationParser.Init: reading json " + section + " node error");
    }
}

TEST_F(ChapterConfigTest, ChapterFileFillsDefaultSaveData) {
    ChapterConfig config;
    // Parse reads the chapter file and fills Default, whereas ParseBook, used by the tests above,
    // fills the maps from the book file.
    StoryConfigurationParser::Parse(config, Json(R"({"default": {"hero_name": "hero_default_name",
        "last_hero_cloth_id": "jeans", "last_hero_head_id": "bob", "last_step_id": 0, "completed_chapters": []}})"));
    ASSERT_NE(config.Default, nullptr);
    EXPECT_EQ(config.Default->HeroName, "hero_default_name");
    EXPECT_EQ(config.Default->LastHeroClothId, "jeans");
    EXPECT_EQ(config.Default->LastHeroHeadId, "bob");

    // Since a second read makes a new object, anyone still holding the earlier pointer goes on
    // seeing the old save data and has to fetch Default again.
    const auto before = config.Default;
    // Without a "default" key the result is a save object with empty fields: neither null nor the
    // values of the previous read.
    StoryConfigurationParser::Parse(config, Json(R"({"other": 1})"));
    ASSERT_NE(config.Default, nullptr);
    EXPECT_NE(config.Default, before);  // a new object each time
    EXPECT_EQ(config.Default->HeroName, "");
    EXPECT_EQ(config.Default->LastStepId, 0);
    EXPECT_FALSE(config.Default->BookComplete);
    EXPECT_TRUE(config.Default->CompletedChapters->empty());
}

TEST_F(ChapterConfigTest, ActorAndPhotoParsers) {
    StoryConfigurationActorEntity actor;
    StoryConfigurationActorParser::Parse(actor, Json(R"({"name": "n", "character_preset": "p", "extra": 1})"));
    EXPECT_EQ(actor, (StoryConfigurationActorEntity{"n", "p"}));
    // Called directly, the actor and photo parsers throw on anything that is not an object. During
    // a whole book read, the same kind of bad actor ends in a logged error instead.
    EXPECT_THROW(StoryConfigurationActorParser::Parse(actor, Json("[1]")), FormatError);

    BookPhotoEntity photo;
    BookPhotoParser::Parse(photo, Json(R"({"price": 25, "path": "photos/one"})"));
    EXPECT_EQ(photo, (BookPhotoEntity{25, "photos/one"}));
    BookPhotoEntity free;
    BookPhotoParser::Parse(free, Json(R"({"path": "photos/two"})"));
    EXPECT_EQ(free.Price, 0);
    EXPECT_EQ(free.Path, "photos/two");
    EXPECT_THROW(BookPhotoParser::Parse(free, Json("\"photos/three\"")), FormatError);
}

// ---- availability by position

class AvailabilityTest : public ChapterConfigTest {
protected:
    // Positions are written as chapter_part. Chapter 5 is mapped to 2, so o51 counts as 2_1;
    // "two_3" has no readable chapter and "1" has no part.
    ChapterConfig MakeConfig() {
        return ReadBook(R"({
            "min_level_availability_outfits_mapping": {"o11": "1_1", "o23": "2_3", "o31": "3_1", "o51": "5_1"},
            "min_level_availability_hairs_mapping": {"h11": "1_1", "bad": "two_3", "h12": "1_2", "loose": "1"},
            "real_chapter_index": {"5": 2}
        })");
    }
};

TEST_F(AvailabilityTest, OutfitsByPartTable) {
    const ChapterConfig config = MakeConfig();
    struct Case {
        const char* partId;
        std::vector<std::string> available;
    };
    // An item is available when its position lies strictly before the current one, chapter first
    // and then part. For main_2_3 that admits 1_1 and the mapped 2_1 but not 2_3 itself. Results
    // come in the order of the mapping, not of position, and the text before the two numbers plays
    // no role.
    const Case cases[] = {
        {"main_1_1", {}},                      // chapter 1 part 1 is not before itself
        {"main_1_2", {"o11"}},                 // available from the next part on
        {"main_2_3", {"o11", "o51"}},          // chapter 5 counts as chapter 2; part 1 < 3
        {"main_2_4", {"o11", "o23", "o51"}},   // chapter 2 part 3 is available from part 4
        {"x_3_1", {"o11", "o23", "o51"}},
        {"x_3_2", {"o11", "o23", "o31", "o51"}},
        {"1_9", {"o11"}},                      // an id of just the two numbers
    };
    for (const Case& c : cases) {
        const auto available = config.GetOutfitsForPart(c.partId);
        // The result has to be checked before it is dereferenced: a part with no items yet, such
        // as main_1_1, still has a value, namely an empty list.
        ASSERT_TRUE(available.has_value()) << c.partId;
        EXPECT_EQ(*available, c.available) << c.partId;
    }
}

TEST_F(AvailabilityTest, RealChapterIndexAppliesToTheCurrentChapterToo) {
    // main_5_9 is compared as 2_9, so 1_1, 2_3 and the mapped 2_1 lie before it and 3_1 does not.
    const ChapterConfig config = MakeConfig();
    // The current chapter 5 compares as chapter 2 as well: chapter 3 items are not yet available.
    EXPECT_EQ(*config.GetOutfitsForPart("main_5_9"), (std::vector<std::string>{"o11", "o23", "o51"}));
}

TEST_F(AvailabilityTest, PartIdsWithoutBothNumbersFailTheQuery) {
    const ChapterConfig config = MakeConfig();
    // Each id lacks a readable number in at least one of its last two places; "7" has a single
    // number and "main_2_" an empty part. The query then returns no value, which callers must keep
    // apart from an empty list.
    for (const char* partId : {"__default", "intro", "main_x_2", "main_2_x", "main_2_", "", "_", "7"}) {
        EXPECT_FALSE(config.GetOutfitsForPart(partId).has_value()) << partId;
        EXPECT_FALSE(config.GetHairsForPart(partId).has_value()) << partId;
    }
}

TEST_F(AvailabilityTest, UnreadablePositionMakesOnlyItsItemUnavailableAndIsLogged) {
    const ChapterConfig config = MakeConfig();
    const auto heads = config.GetHairsForPart("main_1_3");
    ASSERT_TRUE(heads.has_value());
    // The two unreadable entries stand among the good ones in the mapping, and h12 comes after
    // "bad", so one failure does not stop the search.
    EXPECT_EQ(*heads, (std::vector<std::string>{"h11", "h12"}));
    EXPECT_TRUE(HasErrorStartingWith("PartComparer: critical error bad\n"));
    EXPECT_TRUE(HasErrorStartingWith("PartComparer: critical error loose\n"));
    const auto info = Lines(LogLevel::Info);
    // Only items that could be compared get an info line; bad and loose appear among the errors
    // alone.
    EXPECT_THAT(info, ElementsAre("PartComparer: h11 available", "PartComparer: h12 available"));
    // The lines of the first query are removed so that the exact match below sees only those of
    // the second.
    ClearLogs();
    (void)config.GetHairsForPart("main_1_1");
    // From main_1_1 neither item is available: 1_1 is the current position itself and 1_2 is still
    // ahead.
    EXPECT_THAT(Lines(LogLevel::Info), ElementsAre("PartComparer: h11 not available", "PartComparer: h12 not available"));
}

TEST_F(AvailabilityTest, AnEmptyMappingMakesNothingAvailable) {
    ChapterConfig config;
    // The position is far into the book, so the empty result comes from the empty mapping and not
    // from items that are still ahead.
    const auto outfits = config.GetOutfitsForPart("main_9_9");
    ASSERT_TRUE(outfits.has_value());
    EXPECT_THAT(*outfits, IsEmpty());
}

}  // namespace
}  // namespace Quillon::Core
