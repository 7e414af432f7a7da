// The player record of the game server's answers and the book-history snapshot.

#include "core/player_parser.h"
#include "core/story_save_data_parser.h"
#include "format_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Quillon::Core {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::FormatTest;

using PlayerParserTest = FormatTest;

// A full record shared by several tests. The key "user_devices " ends in a blank, only google_id
// of the three social ids is filled, and zeta stands before alpha so that sorted keys would be
// noticed. The daily reward members carry real values so that a parser which should ignore them
// can be caught reading them.
constexpr const char* kRecord = R"({
    "user_id": "u-42", "device_id": "d-1",
    "facebook_id": "", "google_id": "g-7", "apple_id": "",
    "facebook_mail": "f@example.org", "google_mail": "g@example.org", "apple_mail": "a@example.org",
    "user_devices ": ["d-1", "d-2"],
    "keys": 3, "crystals": 150, "last_history_id": "demo",
    "available_chapters": ["ch1", "ch2"], "available_options": ["opt_ch1_kiss"],
    "available_outfits": ["dress"], "available_heads": ["braid"],
    "available_photos": ["p1"], "discovered_photos": ["p1", "p2"], "rewards": ["reward_ch1"],
    "offerwall_crystals": 5, "next_keys_update": "2024-03-05T07:08:09",
    "add_social_reward": 50, "country": "DE", "idfa_status": 2, "idfa_reward": 1,
    "language_change_available": 1,
    "next_update": "2024-03-06T00:00:00", "available_daily_free_reward": 9, "available_daily_ads_rewards": ["x"],
    "histories": {
        "zeta": {"hero_name": "Mia", "last_chapter_id": "ch2", "last_step_id": 4, "completed_chapters": ["ch1"]},
        "alpha": {"hero_name": "Alex", "used_options": ["opt_ch1_kiss"]}
    }
})";

TEST_F(PlayerParserTest, PlayerPartReadsEveryMemberButBooksAndRewardState) {
    PlayerEntity player;
    PlayerParser::ParsePlayerPart(player, Json(kRecord));
    EXPECT_EQ(player.UserId, "u-42");
    EXPECT_EQ(player.DeviceId, "d-1");
    EXPECT_EQ(player.GoogleId, "g-7");
    EXPECT_EQ(player.FacebookEmail, "f@example.org");
    EXPECT_EQ(player.GoogleEmail, "g@example.org");
    EXPECT_EQ(player.AppleEmail, "a@example.org");
    EXPECT_THAT(player.UsedDevices, ElementsAre("d-1", "d-2"));
    EXPECT_EQ(player.Keys, 3);
    EXPECT_EQ(player.Crystals, 150);
    EXPECT_EQ(player.LastBookId, "demo");
    EXPECT_THAT(player.AvailableChapters, ElementsAre("ch1", "ch2"));
    EXPECT_THAT(player.AvailableOptions, ElementsAre("opt_ch1_kiss"));
    EXPECT_THAT(player.AvailableClothes, ElementsAre("dress"));
    EXPECT_THAT(player.AvailableHeads, ElementsAre("braid"));
    EXPECT_THAT(player.AvailablePhotos, ElementsAre("p1"));
    EXPECT_THAT(player.DiscoveredPhotos, ElementsAre("p1", "p2"));
    EXPECT_THAT(player.Rewards, ElementsAre("reward_ch1"));
    EXPECT_EQ(player.OfferwallCrystals, 5);
    EXPECT_EQ(player.NextKeysUpdate, (DateTime{2024, 3, 5, 7, 8, 9}));
    EXPECT_EQ(player.AddSocialReward, 50);
    EXPECT_EQ(player.Country, "de");  // stored lower-cased
    // The numbers map onto enum values: status 2 reads as IdfaDenied, and reward 1 as
    // WaitingReward.
    EXPECT_EQ(player.IdfaStatus, PlayerIdfaStatus::IdfaDenied);
    EXPECT_EQ(player.IdfaRewardStatus, PlayerIdfaRewardStatus::WaitingReward);
    EXPECT_TRUE(player.LanguageChangeAvailable);
    // Rests on google_id alone, since the other two ids are present but empty.
    EXPECT_TRUE(player.IsUserLinkSocial());
    // Not part of the player part:
    EXPECT_TRUE(player.Books.empty());
    // The record does hold next_update, a free reward of 9 and one ads reward, so the defaults
    // here show that ParsePlayerPart passed over them. ParsePlayerCurrencyData reads these
    // members.
    EXPECT_TRUE(player.NextUpdate.IsMin());
    EXPECT_EQ(player.AvailableDailyFreeReward, 0);
    EXPECT_THAT(player.AvailableDailyAdsRewards, IsEmpty());
    EXPECT_EQ(player.ToString(), "Id=u-42;Keys=3;Crystals=150;LastHistoryId=demo;");
}

// The language flag is true for 2, true and "1", and false for 0, -1 or a missing member. A date
// that cannot be read gives the minimum date: this covers plain words, a number, an empty string
// and 30 February. 29 February 2024 is a real leap day and is accepted without a time.
TEST_F(PlayerParserTest, PlayerPartEdgeCases) {
    struct Case {
        const char* json;
        bool languageChange;
        bool dateIsMin;
    };
    const Case cases[] = {
        {R"({})", false, true},
        {R"({"language_change_available": 0, "next_keys_update": "tomorrow"})", false, true},
        {R"({"language_change_available": 2, "next_keys_update": 12})", true, true},
        {R"({"language_change_available": -1, "next_keys_update": ""})", false, true},
        {R"({"language_change_available": true, "next_keys_update": "2024-02-30T00:00:00"})", true, true},
        {R"({"language_change_available": "1", "next_keys_update": "2024-02-29"})", true, false},
    };
    for (const Case& c : cases) {
        PlayerEntity player;
        // Starts from a real date, so a minimum date afterwards proves that the parser reset the
        // field. Even the empty record {} does this; the old value is not kept.
        player.NextKeysUpdate = DateTime{2020, 1, 1};
        PlayerParser::ParsePlayerPart(player, Json(c.json));
        EXPECT_EQ(player.LanguageChangeAvailable, c.languageChange) << c.json;
        EXPECT_EQ(player.NextKeysUpdate.IsMin(), c.dateIsMin) << c.json;
    }
    // An unreadable date does not stop the rest of the record.
    PlayerEntity player;
    PlayerParser::ParsePlayerPart(player, Json(R"({"next_keys_update": {"no": "date"}, "crystals": 7, "country": "FR"})"));
    EXPECT_TRUE(player.NextKeysUpdate.IsMin());
    EXPECT_EQ(player.Crystals, 7);
    EXPECT_EQ(player.Country, "fr");
}

TEST_F(PlayerParserTest, UserDevicesNeedsTheTrailingBlank) {
    PlayerEntity player;
    // The same key without the blank at its end counts as an unknown member, so the list stays
    // empty. Trimming the key in the parser would stop it from reading records like kRecord.
    PlayerParser::ParsePlayerPart(player, Json(R"({"user_devices": ["d-1"]})"));
    EXPECT_THAT(player.UsedDevices, IsEmpty());
}

TEST_F(PlayerParserTest, ListsAreReplacedAndIdfaNumbersOutsideTheEnumsReadNone) {
    PlayerEntity player;
    // Filled beforehand to show that a wrong type clears the list: "braid" is a string and not an
    // array, and neither it nor "old" is left afterwards.
    player.AvailableHeads = {"old"};
    PlayerParser::ParsePlayerPart(player, Json(R"({"available_heads": "braid", "idfa_status": 9, "idfa_reward": -3})"));
    EXPECT_THAT(player.AvailableHeads, IsEmpty());
    EXPECT_EQ(player.IdfaStatus, PlayerIdfaStatus::None);
    EXPECT_EQ(player.IdfaRewardStatus, PlayerIdfaRewardStatus::None);
}

TEST_F(PlayerParserTest, SocialLinkNeedsOneOfTheThreeIds) {
    PlayerEntity player;
    EXPECT_FALSE(player.IsUserLinkSocial());
    // An e-mail address does not count as a link; only the ids do.
    player.FacebookEmail = "only@mail";
    EXPECT_FALSE(player.IsUserLinkSocial());
    // Walks the three id fields through member pointers. Each round uses a fresh entity, so every
    // id has to be enough on its own.
    for (std::string PlayerEntity::*id : {&PlayerEntity::FacebookId, &PlayerEntity::GoogleId, &PlayerEntity::AppleId}) {
        PlayerEntity linked;
        linked.*id = "x";
        EXPECT_TRUE(linked.IsUserLinkSocial());
    }
}

TEST_F(PlayerParserTest, HistoryPartKeepsKeyOrder) {
    PlayerEntity player;
    PlayerParser::ParsePlayerPart(player, Json(kRecord));
    PlayerParser::ParseHistoryPart(player, Json(kRecord));
    EXPECT_THAT(player.Books.Keys(), ElementsAre("zeta", "alpha"));
    // Used only before the second ParseHistoryPart below, which replaces the contents of Books.
    const StorySaveDataEntity& zeta = *player.Books.At("zeta");
    EXPECT_EQ(zeta.HeroName, "Mia");
    EXPECT_EQ(zeta.LastStepId, 4);
    EXPECT_TRUE(zeta.CompletedChapters->Contains("ch1"));
    EXPECT_THAT(*player.Books.At("alpha")->UsedOptions, ElementsAre("opt_ch1_kiss"));
    EXPECT_EQ(player.UserId, "u-42");  // the player part is left alone

    // The books read before are dropped, not merged, and a missing "histories" member is not an
    // error, so nothing is logged.
    PlayerParser::ParseHistoryPart(player, Json(R"({"user_id": "x"})"));
    EXPECT_TRUE(player.Books.empty());  // a record without "histories": an empty map
    EXPECT_THAT(Errors(), IsEmpty());
}

// Books are read in key order: "a" succeeds, the number under "b" ends the walk with one logged
// error, and "c" is never reached although it is valid. What was read up to that point stays in
// the player, so a caller can end up with part of the books.
TEST_F(PlayerParserTest, HistoryFailureStopsTheWalkAndKeepsWhatWasRead) {
    PlayerEntity player;
    PlayerParser::ParseHistoryPart(player, Json(R"({"histories": {"a": {"hero_name": "A"}, "b": 5, "c": {}}})"));
    EXPECT_THAT(player.Books.Keys(), ElementsAre("a"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(HasErrorStartingWith("HistoryConfigurationParser.Init: reading json chapters node error\n"));

    // Forgets the first failure, which logs the same text and would otherwise satisfy the check
    // below by itself.
    ClearLogs();
    // An array in place of the object fails before a book is read, and "a" from the earlier call
    // is gone as well.
    PlayerParser::ParseHistoryPart(player, Json(R"({"histories": ["a"]})"));
    EXPECT_TRUE(player.Books.empty());
    EXPECT_TRUE(HasErrorStartingWith("HistoryConfigurationParser.Init: reading json chapters node error\n"));
}

// Unlike ParseHistoryPart, this call is all or nothing. A caller can tell a record without books,
// which gives an empty map, from a failed one, which gives no value.
TEST_F(PlayerParserTest, GetHistoryPartAnswersNothingOnFailure) {
    const auto books = PlayerParser::GetHistoryPart(Json(kRecord));
    ASSERT_TRUE(books.has_value());
    EXPECT_THAT(books->Keys(), ElementsAre("zeta", "alpha"));

    const auto none = PlayerParser::GetHistoryPart(Json(R"({})"));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    EXPECT_THAT(Errors(), IsEmpty());

    // Book "a" is readable, but the string under "b" discards the whole result. The logged text
    // names GetHistoryPart, so the two entry points can be told apart in a log.
    EXPECT_FALSE(PlayerParser::GetHistoryPart(Json(R"({"histories": {"a": {}, "b": "x"}})")).has_value());
    EXPECT_TRUE(HasErrorStartingWith("PlayerParser.GetHistoryPart: reading json chapters node error\n"));
}

// Writes the books to JSON text and reads them back. Key order has to survive both directions, and
// the snapshot holds "histories" and no other member, so keys and crystals are not part of it.
TEST_F(PlayerParserTest, HistorySnapshotRoundTrips) {
    PlayerEntity player;
    PlayerParser::ParseHistoryPart(player, Json(kRecord));
    const JsonNode snapshot = PlayerParser::MakeJsonHistoryPart(player);
    ASSERT_EQ(snapshot.Count(), 1u);
    EXPECT_THAT(snapshot["histories"].Count(), 2u);
    // Each book is stored exactly as StorySaveDataParser writes it, so a change to that format
    // changes the snapshot too.
    EXPECT_EQ(snapshot["histories"]["zeta"], StorySaveDataParser::MakeJson(*player.Books.At("zeta")));
    const auto back = PlayerParser::GetHistoryPart(ParseJsonOrThrow(snapshot.ToString()));
    ASSERT_TRUE(back.has_value());
    EXPECT_THAT(back->Keys(), ElementsAre("zeta", "alpha"));
    // Compares the books through their JSON form, which covers the members that MakeJson writes.
    EXPECT_EQ(StorySaveDataParser::MakeJson(*back->At("alpha")), StorySaveDataParser::MakeJson(*player.Books.At("alpha")));

    PlayerEntity empty;
    // A player without books still gets the "histories" member, as an empty object.
    EXPECT_EQ(PlayerParser::MakeJsonHistoryPart(empty).ToString(), R"({"histories":{}})");
}

TEST_F(PlayerParserTest, CurrencyAndAwardData) {
    PlayerEntity player;
    // Set beforehand to show that a currency answer updates its own members and leaves the
    // identity alone.
    player.UserId = "kept";
    PlayerParser::ParsePlayerCurrencyData(player, Json(R"({"keys": 8, "crystals": 99,
        "available_daily_ads_rewards": ["daily_gems_1", "daily_gems_0"], "available_daily_free_reward": 2,
        "next_update": "2024-03-06T00:00:00", "next_keys_update": "2024-03-05T12:00:00Z", "offerwall_crystals": 4})"));
    EXPECT_EQ(player.Keys, 8);
    EXPECT_EQ(player.Crystals, 99);
    EXPECT_THAT(player.AvailableDailyAdsRewards, ElementsAre("daily_gems_1", "daily_gems_0"));
    EXPECT_EQ(player.AvailableDailyFreeReward, 2);
    EXPECT_EQ(player.NextUpdate, (DateTime{2024, 3, 6}));
    // The Z at the end is accepted and the clock time stays at 12:00.
    EXPECT_EQ(player.NextKeysUpdate, (DateTime{2024, 3, 5, 12}));
    EXPECT_EQ(player.OfferwallCrystals, 4);
    EXPECT_EQ(player.UserId, "kept");

    // Runs on the player filled above. The ads list and next_update are missing from this answer
    // and are therefore reset to empty and to the minimum date, so the caller has to pass complete
    // award data, not just the changes.
    PlayerParser::ParsePlayerAwardData(player, Json(R"({"available_daily_free_reward": 1})"));
    EXPECT_EQ(player.Keys, 8);  // award data leaves the balances alone
    EXPECT_THAT(player.AvailableDailyAdsRewards, IsEmpty());
    EXPECT_TRUE(player.NextUpdate.IsMin());
    EXPECT_EQ(player.AvailableDailyFreeReward, 1);
}

}  // namespace
}  // namespace Quillon::Core
