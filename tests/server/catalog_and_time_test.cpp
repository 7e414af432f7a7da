// Reading server_catalog.json, the time arithmetic of free keys and daily rewards, and the
// date-time texts (which the client's own reader must accept).

#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/json.h"
#include "server/account_state.h"
#include "server/server_catalog.h"
#include "server/server_clock.h"

namespace Quillon::Server {
namespace {

// Parses and reads in one step. `error` may be left out where a test expects success.
std::optional<ServerCatalog> Catalog(std::string_view text, std::string* error = nullptr) {
    return ServerCatalog::FromJson(Core::ParseJson(text), error);
}

TEST(ServerCatalogTest, ReadsBooksChaptersPricesAndDefaults) {
    // b3 names itself as the next chapter and is also last in the array. Option "o" costs 5 in
    // both books, which is allowed; the next test shows that differing prices are not.
    auto catalog = Catalog(R"({
      "books": {
        "b": {
          "chapters": [
            {"id": "b1", "index": 1, "next_chapter": "b2"},
            {"id": "b2", "index": 2, "need_buy": true, "next_chapter": "b3"},
            {"id": "b3", "index": 3, "need_buy": true, "keys_price": 4, "next_chapter": "b3"}
          ],
          "options": {"o": 5}, "photos": {"p": 7}, "rewards": {"r": 3}
        },
        "c": {"options": {"o": 5}, "heads": {"h": 2}}
      }
    })");
    ASSERT_TRUE(catalog);
    const CatalogBook* book = catalog->FindBook("b");
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Chapters.size(), 3u);
    EXPECT_EQ(book->FirstChapter()->Id, "b1");
    EXPECT_EQ(catalog->FindChapter("b1")->KeysPrice, 0) << "a free chapter costs nothing";
    EXPECT_EQ(catalog->FindChapter("b2")->KeysPrice, 1) << "need_buy without a price costs one key";
    EXPECT_EQ(catalog->FindChapter("b3")->KeysPrice, 4);
    EXPECT_TRUE(catalog->FindChapter("b3")->IsLastOfBook());
    EXPECT_FALSE(catalog->FindChapter("b2")->IsLastOfBook());
    // Position counts from 0 in the array, while the file's index starts at 1, so b2 has index 2
    // and position 1.
    EXPECT_EQ(catalog->FindChapter("b2")->Position, 1u);
    EXPECT_EQ(catalog->FindChapter("b2")->BookId, "b");
    EXPECT_EQ(catalog->Price(PriceTable::Options, "o"), 5) << "the same price in two books is one entry";
    EXPECT_EQ(catalog->Price(PriceTable::Heads, "h"), 2);
    EXPECT_EQ(catalog->Price(PriceTable::Photos, "p"), 7);
    EXPECT_EQ(catalog->Price(PriceTable::Rewards, "r"), 3);
    EXPECT_EQ(catalog->Price(PriceTable::Clothes, "missing"), 0);
    // Price gives 0 for an unknown id, so HasPrice is what tells a missing entry from a free one.
    EXPECT_FALSE(catalog->HasPrice(PriceTable::Clothes, "missing"));
    EXPECT_FALSE(catalog->FindBook("zzz"));
    // No "game" section: every amount at its documented default.
    const ServerGameSettings& game = catalog->Game();
    EXPECT_EQ(game.StartCrystals, 20);
    EXPECT_EQ(game.StartKeys, 3);
    EXPECT_EQ(game.FreeDailyReward, 15);
    EXPECT_EQ(game.DailyVideoPlacements.size(), 5u);
    EXPECT_EQ(game.DailyVideoPlacements.front(), "daily_gems_0");
    // Four hours: 4 * 3600 seconds.
    EXPECT_EQ(game.KeysRefillSeconds, 14400);
    EXPECT_EQ(game.ConsentVersion, 1);
    EXPECT_FALSE(game.SingleActiveDevice);
}

TEST(ServerCatalogTest, RefusesCataloguesItCouldNotDecideBy) {
    struct Case {
        const char* name;
        const char* text;
        // A part of the message that names the culprit, so that a refusal for some other reason
        // does not pass.
        const char* mentions;
    };
    const Case cases[] = {
        {"not an object", "[1]", "not a JSON object"},
        {"books not an object", R"({"books": []})", "\"books\""},
        {"chapters not an array", R"({"books": {"b": {"chapters": {}}}})", "chapters"},
        {"chapter without id", R"({"books": {"b": {"chapters": [{"index": 1}]}}})", "no id"},
        {"chapter twice in a book", R"({"books": {"b": {"chapters": [{"id": "x"}, {"id": "x"}]}}})", "\"x\""},
        {"chapter in two books", R"({"books": {"a": {"chapters": [{"id": "x"}]}, "b": {"chapters": [{"id": "x"}]}}})",
         "\"x\""},
        {"two prices", R"({"books": {"a": {"heads": {"h": 1}}, "b": {"heads": {"h": 3}}}})", "\"h\""},
        {"negative price", R"({"books": {"a": {"photos": {"p": -1}}}})", "negative"},
        {"table not an object", R"({"books": {"a": {"rewards": [1]}}})", "rewards"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Catalog(c.text, &error)) << c.name;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
    }
}

TEST(ServerCatalogTest, TheTestContentFolderCatalogueReads) {
    std::string error;
    // Built from the source folder, so the test does not depend on the directory it is run from.
    auto catalog =
        ServerCatalog::LoadFile(std::string(QUILLON_SOURCE_DIR) + "/tests/data/server_content/server_catalog.json", &error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->Books().size(), 2u);
    // The default is 1, so a 2 shows that the file's own value was read.
    EXPECT_EQ(catalog->Game().ConsentVersion, 2);
}

TEST(ServerTimeTest, DateTimeTextsAreUtcIso8601AndTheClientReadsThem) {
    EXPECT_EQ(FormatUtcDateTime(0), "1970-01-01T00:00:00Z");
    // 2000 is a leap year although it is a century, because 400 divides it.
    EXPECT_EQ(FormatUtcDateTime(951782400), "2000-02-29T00:00:00Z");
    // The base is 10:00:00 on that day, and 3661 seconds are one hour, one minute and one second.
    EXPECT_EQ(FormatUtcDateTime(1740823200 + 3661), "2025-03-01T11:01:01Z");
    // The second before the leap day and the start of 2100 are among these; 4102444800 is beyond a
    // signed 32-bit count of seconds.
    for (std::int64_t t : {std::int64_t{0}, std::int64_t{951782399}, std::int64_t{1740823200}, std::int64_t{4102444800}}) {
        std::int64_t back = -1;
        ASSERT_TRUE(ParseUtcDateTime(FormatUtcDateTime(t), back));
        EXPECT_EQ(back, t);
        auto client = Core::DateTime::ParseIso8601(FormatUtcDateTime(t));
        ASSERT_TRUE(client) << FormatUtcDateTime(t);
        EXPECT_EQ(client->ToUnixMilliseconds(), t * 1000);
    }
    // The server sends this text where there is no time to give, such as the next key when the
    // keys are full, so the client has to read it as its own minimum.
    auto minimum = Core::DateTime::ParseIso8601(MinimumDateTime());
    ASSERT_TRUE(minimum);
    EXPECT_TRUE(minimum->IsMin());
    std::int64_t ignored = 0;
    EXPECT_FALSE(ParseUtcDateTime("2025-13-01T00:00:00Z", ignored));
    EXPECT_FALSE(ParseUtcDateTime("yesterday", ignored));
    // From 10:00 it is 14 hours to midnight: 1740823200 + 50400 = 1740873600.
    EXPECT_EQ(NextUtcMidnight(1740823200), 1740873600);
    EXPECT_EQ(NextUtcMidnight(1740873600), 1740960000) << "midnight itself belongs to the new day";
    EXPECT_EQ(UtcDayNumber(1740873599) + 1, UtcDayNumber(1740873600));
}

TEST(AccountStateTest, FreeKeysAreAPureFunctionOfTheStoredRowAndTheTime) {
    // One key for every 100 seconds, up to five.
    ServerGameSettings game;
    game.KeysRefillSeconds = 100;
    game.KeysRefillAmount = 1;
    game.KeysRefillCap = 5;
    AccountRow stored;
    stored.Keys = 1;
    stored.KeysUpdatedAt = 1000;

    // Bringing the row up to time in steps gives what one step gives.
    AccountRow once = stored;
    // 350 seconds hold three full waits, so 1 key becomes 4. The stamp moves to 1300 and not to
    // 1350, which keeps the 50 seconds already waited and puts the next key at 1400.
    ApplyTime(once, game, 1350);
    AccountRow steps = stored;
    // These times fall between refills on purpose: were the stamp set to the current time at each
    // step, the part of a wait already served would be lost and fewer keys would come out.
    for (std::int64_t t : {1050, 1100, 1199, 1250, 1350}) ApplyTime(steps, game, t);
    EXPECT_EQ(once.Keys, 4);
    EXPECT_EQ(steps.Keys, once.Keys);
    EXPECT_EQ(steps.KeysUpdatedAt, once.KeysUpdatedAt);
    EXPECT_EQ(NextKeysUpdate(once, game), FormatUtcDateTime(1400));

    ApplyTime(once, game, 100000);
    EXPECT_EQ(once.Keys, 5) << "never above the cap";
    // With the keys full there is no next refill to announce.
    EXPECT_EQ(NextKeysUpdate(once, game), MinimumDateTime());

    // 5 keys become 3. The wait counts from the moment of spending; counted from the older stamp,
    // the spent keys would come back at once.
    AddKeys(once, -2, game, 200000);
    EXPECT_EQ(once.KeysUpdatedAt, 200000) << "leaving the cap starts the wait";
    // One second later no refill is due, so 3 - 10 stops at 0.
    AddKeys(once, -10, game, 200001);
    EXPECT_EQ(once.Keys, 0) << "never below zero";

    ServerGameSettings off = game;
    // An interval of 0 turns the refill off, however much time passes.
    off.KeysRefillSeconds = 0;
    AccountRow none = stored;
    ApplyTime(none, off, 1000000);
    EXPECT_EQ(none.Keys, 1);
    EXPECT_EQ(NextKeysUpdate(none, off), MinimumDateTime());
}

TEST(AccountStateTest, DailyCountersBelongToTheirDayAndBalancesStayIn32Bits) {
    ServerGameSettings game;
    AccountRow row;
    row.DailyDay = UtcDayNumber(1740823200);
    row.DailyFreeClaimed = 1;
    row.DailyVideosClaimed = {"daily_gems_0", "daily_gems_3"};
    // One hour later on the same day, so both kinds of claim still stand.
    ApplyTime(row, game, 1740823200 + 3600);
    EXPECT_EQ(AvailableFreeRewards(row, game), 0);
    // What is left keeps the order of the settings, with the two claimed placements taken out.
    EXPECT_EQ(AvailableVideoPlacements(row, game),
              (std::vector<std::string>{"daily_gems_1", "daily_gems_2", "daily_gems_4"}));
    // The first second of the next day. The functions that report what is available take no time,
    // so the row has to be brought up to date with ApplyTime before they are asked.
    ApplyTime(row, game, 1740873600);
    EXPECT_EQ(AvailableFreeRewards(row, game), 1);
    EXPECT_EQ(AvailableVideoPlacements(row, game).size(), 5u);

    row.Crystals = 2147483600;
    // The sum, 2147484600, is over the 32-bit maximum and stops there instead of wrapping to a
    // negative balance.
    AddCrystals(row, 1000);
    EXPECT_EQ(row.Crystals, 2147483647);
    // The amount itself does not fit in 32 bits, hence the LL; the sum would be below zero, so the
    // balance stops at 0.
    AddCrystals(row, -3000000000LL);
    EXPECT_EQ(row.Crystals, 0);
}

}  // namespace
}  // namespace Quillon::Server
