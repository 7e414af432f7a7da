// One book's save data: reading, writing in the server's key order, and clones that share the
// completed chapters and the used options.

#include "core/story_save_data_parser.h"
#include "format_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::FormatTest;

using SaveDataTest = FormatTest;

// Shared fixture with a value for each of the fourteen keys, none of them a default, so a member
// the parser skipped would show. The spelling "outift" is part of the key and has to match the
// reader and the writer. "ch1" stands twice to exercise the set.
constexpr const char* kSave = R"({"hero_name": "Mia", "last_bg_image": "street", "last_sound": "rain",
    "last_chapter_id": "ch2", "last_part_id": "main_2_3", "last_step_id": 7, "last_hero_id": "hero_f",
    "last_hero_cloth_id": "dress", "last_hero_head_id": "braid", "outift_id_before_force": "jeans",
    "head_id_before_force": "bob", "completed_chapters": ["ch1", "ch0", "ch1"], "book_complete": true,
    "used_options": ["opt_ch1_a", "opt_ch2_b"]})";

// The ten text values all differ, so two members read from each other's keys would fail here as
// surely as a missing one.
TEST_F(SaveDataTest, ReadsAllFourteenMembers) {
    StorySaveDataEntity save;
    StorySaveDataParser::Parse(save, Json(kSave));
    EXPECT_EQ(save.HeroName, "Mia");
    EXPECT_EQ(save.LastBgImageId, "street");
    EXPECT_EQ(save.LastSoundId, "rain");
    EXPECT_EQ(save.LastChapterId, "ch2");
    EXPECT_EQ(save.LastPartId, "main_2_3");
    EXPECT_EQ(save.LastStepId, 7);
    EXPECT_EQ(save.LastHeroId, "hero_f");
    EXPECT_EQ(save.LastHeroClothId, "dress");
    EXPECT_EQ(save.LastHeroHeadId, "braid");
    EXPECT_EQ(save.HeroOutfitIdBeforeForce, "jeans");
    EXPECT_EQ(save.HeroHeadIdBeforeForce, "bob");
    EXPECT_THAT(save.CompletedChapters->Items(), ElementsAre("ch1", "ch0"));  // a chapter listed twice: one entry
    EXPECT_TRUE(save.BookComplete);
    EXPECT_THAT(*save.UsedOptions, ElementsAre("opt_ch1_a", "opt_ch2_b"));
    // ToString covers nine members only: the values from before a force, the completed chapters,
    // the completion flag and the used options are left out. The expected text has no space
    // between LastPartId and LastStepId, while the other members are parted by "; ".
    EXPECT_EQ(save.ToString(),
              "HeroName=Mia; LastBgImageId=street; LastSoundId=rain; LastChapterId=ch2; LastPartId=main_2_3;"
              "LastStepId=7; LastHeroId=hero_f; LastHeroClothId=dress; LastHeroHeadId=braid;");
}

TEST_F(SaveDataTest, MissingKeysReadAsDefaults) {
    StorySaveDataEntity save;
    // Stale values are set first, so the checks below prove that Parse overwrites members whose
    // keys are absent instead of leaving them alone.
    save.LastStepId = 5;
    save.BookComplete = true;
    // Kept to compare identity. A set cleared in place would also be empty, but clones that share
    // it would lose their chapters.
    const auto oldSet = save.CompletedChapters;
    // Besides missing keys this covers wrong kinds: text where the chapter array belongs and an
    // object where the option array belongs both read as empty collections, without an exception.
    StorySaveDataParser::Parse(save, Json(R"({"hero_name": "Mia", "completed_chapters": "ch1", "used_options": {}})"));
    EXPECT_EQ(save.LastStepId, 0);  // without "last_step_id": step 0
    EXPECT_FALSE(save.BookComplete);
    EXPECT_TRUE(save.CompletedChapters->empty());
    EXPECT_NE(save.CompletedChapters, oldSet);  // a new set
    EXPECT_THAT(*save.UsedOptions, IsEmpty());
}

TEST_F(SaveDataTest, WritesTheKeysInTheServersOrder) {
    StorySaveDataEntity save;
    StorySaveDataParser::Parse(save, Json(kSave));
    // Members are walked in the order the writer added them, so a reordered writer fails even if
    // every value is right.
    const JsonNode json = StorySaveDataParser::MakeJson(save);
    std::vector<std::string> keys;
    for (const auto& member : json.Members()) keys.push_back(member.first);
    EXPECT_THAT(keys, ElementsAre("hero_name", "last_bg_image", "last_sound", "last_chapter_id", "last_part_id",
                                  "last_step_id", "last_hero_id", "last_hero_cloth_id", "last_hero_head_id",
                                  "outift_id_before_force", "head_id_before_force", "completed_chapters",
                                  "book_complete", "used_options"));
    EXPECT_TRUE(json["last_step_id"].IsNumber());
    EXPECT_TRUE(json["book_complete"].IsBool());
    EXPECT_TRUE(json["completed_chapters"].IsArray());
    EXPECT_EQ(json["outift_id_before_force"].AsString(), "jeans");
    // The exact compact text also shows that the repeated "ch1" of the input is gone: three
    // entries were read, two are written.
    EXPECT_EQ(json.ToString(),
              R"({"hero_name":"Mia","last_bg_image":"street","last_sound":"rain","last_chapter_id":"ch2",)"
              R"("last_part_id":"main_2_3","last_step_id":7,"last_hero_id":"hero_f","last_hero_cloth_id":"dress",)"
              R"("last_hero_head_id":"braid","outift_id_before_force":"jeans","head_id_before_force":"bob",)"
              R"("completed_chapters":["ch1","ch0"],"book_complete":true,"used_options":["opt_ch1_a","opt_ch2_b"]})");
}

TEST_F(SaveDataTest, WriteThenReadGivesEqualMembers) {
    StorySaveDataEntity save;
    StorySaveDataParser::Parse(save, Json(kSave));
    StorySaveDataEntity back;
    // The trip goes through text, not just through the node tree, so printing with an argument of
    // 2 and parsing again are covered too.
    StorySaveDataParser::Parse(back, ParseJsonOrThrow(StorySaveDataParser::MakeJson(save).ToString(2)));
    EXPECT_EQ(back.ToString(), save.ToString());
    EXPECT_EQ(back.HeroHeadIdBeforeForce, save.HeroHeadIdBeforeForce);
    EXPECT_EQ(back.HeroOutfitIdBeforeForce, save.HeroOutfitIdBeforeForce);
    // The collections are dereferenced to compare contents; each Parse makes its own, so comparing
    // the pointers would fail. These members are checked one by one because ToString does not show
    // them.
    EXPECT_EQ(*back.CompletedChapters, *save.CompletedChapters);
    EXPECT_EQ(back.BookComplete, save.BookComplete);
    EXPECT_EQ(*back.UsedOptions, *save.UsedOptions);
}

TEST_F(SaveDataTest, CloneSharesTheSetAndTheListButNotTheScalars) {
    StorySaveDataEntity source;
    StorySaveDataParser::Parse(source, Json(kSave));
    const StorySaveDataPtr clone = source.Clone();
    EXPECT_EQ(clone->ToString(), source.ToString());

    // Sharing is checked in both directions: an option added through the clone reaches the source,
    // and a chapter added through the source reaches the clone.
    clone->UsedOptions->push_back("opt_ch2_c");
    EXPECT_THAT(*source.UsedOptions, ElementsAre("opt_ch1_a", "opt_ch2_b", "opt_ch2_c"));
    source.CompletedChapters->Add("ch2");
    EXPECT_TRUE(clone->CompletedChapters->Contains("ch2"));

    // Plain members are copies, so changing them on the clone leaves 7, "Mia" and true in the
    // source.
    clone->LastStepId = 99;
    clone->HeroName = "Other";
    clone->BookComplete = false;
    EXPECT_EQ(source.LastStepId, 7);
    EXPECT_EQ(source.HeroName, "Mia");
    EXPECT_TRUE(source.BookComplete);

    // Reading into the clone gives it new collections; the source keeps the old ones.
    StorySaveDataParser::Parse(*clone, Json(R"({"used_options": ["x"]})"));
    // The clone now has the one-entry list, while the source still holds all three options: Parse
    // replaces the shared list and does not edit it.
    EXPECT_THAT(*source.UsedOptions, ElementsAre("opt_ch1_a", "opt_ch2_b", "opt_ch2_c"));
}

TEST_F(SaveDataTest, TheSetEnumeratesInInsertionOrder) {
    OrderedSet set{"c", "a", "b"};
    // Add answers whether the value was new. A repeated "a" is refused and keeps its place in
    // second position.
    EXPECT_FALSE(set.Add("a"));
    EXPECT_TRUE(set.Add("d"));
    EXPECT_THAT(set.Items(), ElementsAre("c", "a", "b", "d"));
    // Removal closes the gap without moving the others: c, a, b, d becomes c, b, d. Swapping the
    // last entry into the hole would give c, d, b and fail.
    EXPECT_TRUE(set.Remove("a"));
    EXPECT_FALSE(set.Remove("a"));
    EXPECT_THAT(set.Items(), ElementsAre("c", "b", "d"));
    for (int i = 0; i < 50; ++i) set.Add("n" + std::to_string(i));  // past the linear size
    // Three entries are left after the removal and fifty new names follow, so 53. Lookup and first
    // entry are checked again at this size because growth must not disturb either.
    EXPECT_EQ(set.size(), 53u);
    EXPECT_TRUE(set.Contains("n37"));
    EXPECT_EQ(*set.begin(), "c");
}

}  // namespace
}  // namespace Quillon::Core
