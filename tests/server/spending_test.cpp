// Spending keys and crystals, owning items and photos, story rewards, the daily rewards with their
// refresh time, free keys over time, the offerwall and the developer endpoints.

#include "server_fixture.h"

namespace Quillon::Server::Testing {
namespace {

using Core::JsonNode;

// Checks how keys and crystals change when an account buys, earns and waits. A fresh account
// starts with 2 keys and 20 crystals, and the expected balances are worked out from there. Replies
// are compared first, then the record or the currency data is read again to see what was stored.
// Time passes only by moving _clock, so day changes and key refills are tested to the second.
// Tests that need other server options restart the server with them.
class SpendingTest : public BackendFixture {
protected:
    // The first argument is the last part of the URL path, such as chapter-for-keys. An empty id
    // is still sent as a field, which is a different request from one without an id.
    Reply Buy(const std::string& what, const std::string& id, const Account& a) {
        return PostForm("/api/buy/" + what, {{"id", id}}, As(a));
    }
};

// Both chapter paths follow the same rules. A free chapter answers 2 but still becomes owned,
// which is why asking again answers 3. Of the 2 keys, a price of 1 leaves 1, and that is too
// little for a price of 2.
TEST_P(SpendingTest, ChaptersThatNeedUnlockingCostTheirKeys) {
    Account a = SignIn("reader");  // 2 keys
    // Each path gets a free chapter of its own, because both fill the same available_chapters list
    // and a shared one would already be owned on the second round.
    for (auto [path, chapter] : {std::pair{"chapter", "orchard_ch1"}, std::pair{"chapter-for-keys", "orchard_ch2"}}) {
        EXPECT_EQ(Buy(path, chapter, a).Result(), 2) << path << ": Success_ChapterIsFree";
        EXPECT_EQ(Buy(path, chapter, a).Result(), 3) << path << ": Error_AlreadyOwned";
        EXPECT_EQ(Buy(path, "no_such_chapter", a).Status(), 0) << path;
        // Here the id field is missing altogether, not merely unknown.
        EXPECT_EQ(PostForm("/api/buy/" + std::string(path), {}, As(a)).Status(), 0) << path;
    }
    Reply bought = Buy("chapter-for-keys", "lighthouse_ch2", a);  // price 1
    EXPECT_EQ(bought.Result(), 1);
    EXPECT_EQ(bought.Entity()["keys"].AsInt(), 1);
    // Goes through the other path than the purchase before it, which shows that both draw on one
    // key balance.
    Reply tooDear = Buy("chapter", "lighthouse_ch3", a);  // price 2
    EXPECT_EQ(tooDear.Result(), 0) << "Error_NotEnoughKeys";
    JsonNode record = Record(a);
    // The refused purchase took no key, and its chapter is missing from the list below, which
    // otherwise follows the order of the requests.
    EXPECT_EQ(record["keys"].AsInt(), 1);
    EXPECT_EQ(Texts(record["available_chapters"]),
              (std::vector<std::string>{"orchard_ch1", "orchard_ch2", "lighthouse_ch2"}));
}

// The four kinds differ in path, record list and price but share their rules: the first purchase
// pays, a second answers 2 and costs nothing.
TEST_P(SpendingTest, StoryItemsCostTheirCrystalsOnce) {
    // The path ends the URL, and list is the record key under which the item has to appear.
    struct Case {
        const char* path;
        const char* id;
        const char* list;
        int price;
    };
    const std::vector<Case> cases = {
        {"option", "lighthouse_opt_ch1_lantern", "available_options", 15},
        {"outfit", "outfit_raincoat", "available_outfits", 20},
        {"head", "head_braid", "available_heads", 10},
        {"photo", "lighthouse_photo_dawn", "available_photos", 12},
    };
    for (const auto& c : cases) {
        // Every kind gets a new buyer, since the prices add up to 15 + 20 + 10 + 12 = 57 and one
        // account has only 20.
        Account a = SignIn(std::string("buyer-") + c.path);  // 20 crystals
        Reply first = Buy(c.path, c.id, a);
        ASSERT_EQ(first.Status(), 1) << c.path << first.Text;
        EXPECT_EQ(first.Result(), 1) << c.path;
        // The raincoat costs all 20 crystals, so this also shows that a balance equal to the price
        // is enough and leaves 0.
        EXPECT_EQ(first.Entity()["crystals"].AsInt(), 20 - c.price) << c.path;
        Reply again = Buy(c.path, c.id, a);
        EXPECT_EQ(again.Result(), 2) << c.path << ": Error_AlreadyOwned";
        JsonNode record = Record(a);
        // Read after the second attempt, so a double charge would show: for the lantern, 20 - 15 =
        // 5 has to remain.
        EXPECT_EQ(record["crystals"].AsInt(), 20 - c.price) << c.path;
        EXPECT_EQ(Texts(record[c.list]), std::vector<std::string>{c.id}) << c.path;
        EXPECT_EQ(Buy(c.path, "", a).Status(), 0) << c.path;
    }
}

// Too small a balance answers 0 and leaves the item unowned. Items priced at 0 and items the
// catalogue does not list both answer 1 and become owned.
TEST_P(SpendingTest, TooFewCrystalsChangeNothingAndFreeOrUnknownItemsCostNothing) {
    Account a = SignIn("reader");
    Reply dear = Buy("option", "lighthouse_opt_ch2_boat", a);  // 40 > 20
    EXPECT_EQ(dear.Result(), 0) << "Error_NotEnoughCrystals";
    EXPECT_EQ(dear.Entity()["crystals"].AsInt(), 20);
    EXPECT_EQ(Texts(Record(a)["available_options"]).size(), 0u);

    EXPECT_EQ(Buy("outfit", "outfit_plain", a).Result(), 1);  // listed at 0
    // An unlisted option is accepted, unlike an unknown chapter, which is refused with status 0.
    EXPECT_EQ(Buy("option", "opt_not_in_any_book", a).Result(), 1);  // absent: 0, as on the client
    JsonNode record = Record(a);
    EXPECT_EQ(record["crystals"].AsInt(), 20);
    EXPECT_EQ(Texts(record["available_outfits"]), std::vector<std::string>{"outfit_plain"});
    EXPECT_EQ(Texts(record["available_options"]), std::vector<std::string>{"opt_not_in_any_book"});
}

// Discovered and bought photos are two lists. Opening fills only the first, while buying fills
// both. Two accounts go through the two possible orders.
TEST_P(SpendingTest, PhotosAreDiscoveredOnceAndABoughtPhotoIsAlsoDiscovered) {
    Account a = SignIn("reader");
    EXPECT_EQ(PostForm("/api/user/open-photo", {{"id", "lighthouse_photo_dawn"}}, As(a)).Result(), 1);
    EXPECT_EQ(PostForm("/api/user/open-photo", {{"id", "lighthouse_photo_dawn"}}, As(a)).Result(), 0)
        << "already discovered";
    EXPECT_EQ(Texts(Record(a)["available_photos"]).size(), 0u);
    EXPECT_EQ(Buy("photo", "lighthouse_photo_dawn", a).Result(), 1);
    JsonNode record = Record(a);
    // The photo was opened before it was bought, and the purchase must not list it as discovered a
    // second time.
    EXPECT_EQ(Texts(record["discovered_photos"]), std::vector<std::string>{"lighthouse_photo_dawn"});
    EXPECT_EQ(Texts(record["available_photos"]), std::vector<std::string>{"lighthouse_photo_dawn"});

    Account b = SignIn("buyer");
    EXPECT_EQ(Buy("photo", "lighthouse_photo_dawn", b).Result(), 1);
    // This account never opened the photo, so 0 means that the purchase had already discovered it.
    EXPECT_EQ(PostForm("/api/user/open-photo", {{"id", "lighthouse_photo_dawn"}}, As(b)).Result(), 0);
    EXPECT_EQ(PostForm("/api/user/open-photo", {}, As(b)).Status(), 0);
}

// The balance goes 20 + 10 = 30, stays there on the repeat, then 30 + 7 = 37. Granted ids are
// listed in the record in the order they were granted.
TEST_P(SpendingTest, StoryRewardsAreGrantedOnce) {
    Account a = SignIn("reader");
    Reply first = PostForm("/api/user/reward-user", {{"id", "lighthouse_reward_ch1"}}, As(a));
    EXPECT_EQ(first.Result(), 1);
    EXPECT_EQ(first.Entity()["crystals"].AsInt(), 30);
    Reply again = PostForm("/api/user/reward-user", {{"id", "lighthouse_reward_ch1"}}, As(a));
    EXPECT_EQ(again.Result(), 0) << "Error_AlreadyRewarded";
    EXPECT_EQ(PostForm("/api/user/reward-user", {{"id", "orchard_reward_end"}}, As(a)).Result(), 1);
    JsonNode record = Record(a);
    EXPECT_EQ(record["crystals"].AsInt(), 37);
    EXPECT_EQ(Texts(record["rewards"]), (std::vector<std::string>{"lighthouse_reward_ch1", "orchard_reward_end"}));
}

// The key order is part of the comparison, as it is for the player record. On a new account all
// three video placements and the free reward are still open.
TEST_P(SpendingTest, CurrencyDataCarriesBalancesAndTodaysRewards) {
    Account a = SignIn("reader");
    JsonNode currency = Currency(a);
    std::vector<std::string> keys;
    for (const auto& [key, value] : currency.Members()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"result", "keys", "crystals", "available_daily_ads_rewards",
                                              "available_daily_free_reward", "next_update", "next_keys_update",
                                              "offerwall_crystals", "free_daily_gems", "ads_reward_gems",
                                              "another_gems_reward"}));
    EXPECT_EQ(currency["keys"].AsInt(), 2);
    EXPECT_EQ(currency["crystals"].AsInt(), 20);
    EXPECT_EQ(Texts(currency["available_daily_ads_rewards"]),
              (std::vector<std::string>{"daily_gems_0", "daily_gems_1", "daily_gems_2"}));
    EXPECT_EQ(currency["available_daily_free_reward"].AsInt(), 1);
    // The midnight that ends the current UTC day, not 24 hours after sign-in.
    EXPECT_EQ(currency["next_update"].AsString(), "2025-03-02T00:00:00Z");
    EXPECT_EQ(currency["offerwall_crystals"].AsInt(), 0);
}

// The reward follows the UTC date and not the time since the last claim. Each claim adds 15, so
// the balance goes from 20 to 35 and then to 50.
TEST_P(SpendingTest, FreeDailyRewardOncePerUtcDay) {
    Account a = SignIn("reader");
    Reply first = PostForm("/api/user/get-free-daily-reward", {}, As(a));
    ASSERT_EQ(first.Result(), 1) << first.Text;
    EXPECT_EQ(first.Entity()["available_daily_free_reward"].AsInt(), 0);
    EXPECT_EQ(first.Entity()["next_update"].AsString(), "2025-03-02T00:00:00Z");
    EXPECT_EQ(Record(a)["crystals"].AsInt(), 35);

    Reply again = PostForm("/api/user/get-free-daily-reward", {}, As(a));
    EXPECT_EQ(again.Result(), 0) << "Error_AlreadyRewarded, with the reward state";
    EXPECT_EQ(again.Entity()["available_daily_free_reward"].AsInt(), 0);
    // A repeated claim still carries the whole reward state, including the video placements.
    EXPECT_TRUE(again.Entity().HasKey("available_daily_ads_rewards"));
    EXPECT_EQ(Record(a)["crystals"].AsInt(), 35);

    // One second later the clock reads 1740873600, which is 2025-03-02T00:00:00Z, exactly the
    // next_update announced above.
    _clock->Set(1740873599);  // 23:59:59 the same day
    EXPECT_EQ(PostForm("/api/user/get-free-daily-reward", {}, As(a)).Result(), 0);
    _clock->Advance(1);  // midnight UTC
    EXPECT_EQ(Currency(a)["available_daily_free_reward"].AsInt(), 1);
    Reply nextDay = PostForm("/api/user/get-free-daily-reward", {}, As(a));
    EXPECT_EQ(nextDay.Result(), 1);
    EXPECT_EQ(nextDay.Entity()["next_update"].AsString(), "2025-03-03T00:00:00Z");
    EXPECT_EQ(Record(a)["crystals"].AsInt(), 50);
}

// Below the cap a key is due every 3600 seconds. The test moves the clock and reads the balance,
// and a read must show the keys due by then.
TEST_P(SpendingTest, FreeKeysArriveOverTimeUpToTheCap) {
    Account a = SignIn("reader");  // 2 keys, cap 3, one an hour
    EXPECT_EQ(Currency(a)["next_keys_update"].AsString(), FormatUtcDateTime(kStartTime + 3600));
    // One second short of the interval, so the key must not be there yet; the next second brings
    // it.
    _clock->Advance(3599);
    EXPECT_EQ(Currency(a)["keys"].AsInt(), 2);
    _clock->Advance(1);
    JsonNode full = Currency(a);
    EXPECT_EQ(full["keys"].AsInt(), 3);
    EXPECT_EQ(full["next_keys_update"].AsString(), MinimumDateTime()) << "no refill at the cap";
    // Hours spent at the cap earn nothing, neither now nor as a credit for later.
    _clock->Advance(10 * 3600);
    EXPECT_EQ(Currency(a)["keys"].AsInt(), 3);

    // Spending from the cap starts the wait at that moment.
    const std::int64_t spentAt = _clock->NowUnixSeconds();
    ASSERT_EQ(Buy("chapter-for-keys", "lighthouse_ch3", a).Result(), 1);  // price 2
    JsonNode after = Currency(a);
    EXPECT_EQ(after["keys"].AsInt(), 1);
    // Counted from the purchase. If the ten idle hours counted, the next key would already be due.
    EXPECT_EQ(after["next_keys_update"].AsString(), FormatUtcDateTime(spentAt + 3600));
    // Two intervals pass in one step, so a single read has to add both keys: 1 + 2 = 3.
    _clock->Advance(2 * 3600 + 5);
    EXPECT_EQ(Currency(a)["keys"].AsInt(), 3);
    EXPECT_EQ(Record(a)["keys"].AsInt(), 3);
}

// These confirmations carry a secret in a header and name the player in the form, in place of the
// player's own headers. Offerwall crystals wait in a separate balance until the player collects
// them: 50 are set aside, then 20 + 50 = 70 and the waiting balance is back at 0.
TEST_P(SpendingTest, OfferwallAndVideoConfirmationsFromTheAdNetwork) {
    GameServerOptions options = BaseOptions();
    options.AdsSecret = "s3cret-for-tests";
    // The endpoints exist only when a secret is configured, so the server has to be restarted with
    // one first.
    Restart(options);
    Account a = SignIn("reader");
    const httplib::Headers network = {{"ads-secret", "s3cret-for-tests"}};

    EXPECT_EQ(Get("/api/user/get-additional-crystals", As(a)).Result(), 0) << "nothing earned yet";
    EXPECT_EQ(PostForm("/api/ads/offerwall", {{"user_id", a.User}, {"crystals", "50"}}, {{"ads-secret", "wrong"}}).Status(),
              0);
    EXPECT_EQ(PostForm("/api/ads/offerwall", {{"user_id", a.User}, {"crystals", "50"}}, {}).Status(), 0);
    // A negative amount, zero, trailing letters, nothing, and a number beyond the 32-bit range.
    // 12abc must not be taken as 12.
    for (const char* bad : {"-5", "0", "12abc", "", "99999999999"})
        EXPECT_EQ(PostForm("/api/ads/offerwall", {{"user_id", a.User}, {"crystals", bad}}, network).Status(), 0) << bad;
    ASSERT_EQ(PostForm("/api/ads/offerwall", {{"user_id", a.User}, {"crystals", "50"}}, network).Result(), 1);
    EXPECT_EQ(Record(a)["offerwall_crystals"].AsInt(), 50);
    EXPECT_EQ(Record(a)["crystals"].AsInt(), 20);

    Reply credit = Get("/api/user/get-additional-crystals", As(a));
    EXPECT_EQ(credit.Result(), 1);
    EXPECT_EQ(credit.Entity()["credited"].AsInt(), 50);
    JsonNode record = Record(a);
    EXPECT_EQ(record["crystals"].AsInt(), 70);
    EXPECT_EQ(record["offerwall_crystals"].AsInt(), 0);
    EXPECT_EQ(Get("/api/user/get-additional-crystals", As(a)).Result(), 0);

    // Videos: each of today's placements pays once; tomorrow they are all back.
    EXPECT_EQ(PostForm("/api/ads/rewarded-video", {{"user_id", a.User}, {"placement", "daily_gems_1"}}, network).Result(), 1);
    EXPECT_EQ(PostForm("/api/ads/rewarded-video", {{"user_id", a.User}, {"placement", "daily_gems_1"}}, network).Result(), 0);
    // This is not one of today's placements, so it answers 0 just like one that was already used.
    EXPECT_EQ(PostForm("/api/ads/rewarded-video", {{"user_id", a.User}, {"placement", "another_gems"}}, network).Result(), 0);
    JsonNode currency = Currency(a);
    EXPECT_EQ(Texts(currency["available_daily_ads_rewards"]), (std::vector<std::string>{"daily_gems_0", "daily_gems_2"}));
    // 70 after the offerwall plus 10 for the one video that counted.
    EXPECT_EQ(currency["crystals"].AsInt(), 80);
    // A full day always lands on the next UTC date, whatever the time of day was.
    _clock->Advance(86400);
    EXPECT_EQ(Texts(Currency(a)["available_daily_ads_rewards"]).size(), 3u);
}

// Without a secret the answer is HTTP 404, whereas a refused confirmation comes back with status 0
// in the body.
TEST_P(SpendingTest, AdNetworkEndpointsAreAbsentWithoutASecret) {
    Account a = SignIn("reader");
    EXPECT_EQ(PostForm("/api/ads/offerwall", {{"user_id", a.User}, {"crystals", "50"}}, {}).Http, 404);
    EXPECT_EQ(PostForm("/api/ads/rewarded-video", {{"user_id", a.User}, {"placement", "daily_gems_0"}}, {}).Http, 404);
}

// Adds 30 crystals and 1 key to the starting 20 and 2. The repeat sends the other is_new_user
// value, which must not bring a second payment, and a value such as yes is refused.
TEST_P(SpendingTest, CompensationRewardIsIssuedOnce) {
    Account a = SignIn("reader");
    Reply first = PostForm("/api/user/issue-reward", {{"is_new_user", "0"}}, As(a));
    EXPECT_EQ(first.Result(), 1);
    EXPECT_EQ(first.Player()["crystals"].AsInt(), 50);
    EXPECT_EQ(first.Player()["keys"].AsInt(), 3);
    Reply again = PostForm("/api/user/issue-reward", {{"is_new_user", "1"}}, As(a));
    EXPECT_EQ(again.Result(), 0);
    EXPECT_EQ(again.Player()["crystals"].AsInt(), 50);
    EXPECT_EQ(PostForm("/api/user/issue-reward", {{"is_new_user", "yes"}}, As(a)).Status(), 0);
}

// Uses one account on both sides of the restart. Without Dev the endpoints answer 404 and change
// nothing; with it they act on that same account.
TEST_P(SpendingTest, DeveloperEndpointsAnswerOnlyWithDev) {
    Account a = SignIn("dev-device");
    EXPECT_EQ(Get("/api/dev/user/add-resources", As(a)).Http, 404);
    EXPECT_EQ(Get("/api/dev/user/delete", As(a)).Http, 404);
    EXPECT_EQ(Record(a)["crystals"].AsInt(), 20);

    GameServerOptions options = BaseOptions();
    options.Dev = true;
    Restart(options);
    Reply added = Get("/api/dev/user/add-resources", As(a));
    EXPECT_EQ(added.Result(), 1);
    JsonNode record = Record(a);
    EXPECT_EQ(record["crystals"].AsInt(), 1020);
    // 2 + 10 keys exceed the cap of 3, so the cap limits the free refill and not the balance
    // itself.
    EXPECT_EQ(record["keys"].AsInt(), 12);
    // Developer endpoints still require the device to belong to the account.
    EXPECT_EQ(Get("/api/dev/user/add-resources", {{"device-id", "other"}, {"user-id", a.User}}).Status(), 0);

    EXPECT_EQ(Get("/api/dev/user/delete", As(a)).Result(), 1);
    // A second deletion finds no account and answers 0, as does adding resources to it.
    EXPECT_EQ(Get("/api/dev/user/delete", As(a)).Result(), 0) << "Error_UserNotFound";
    EXPECT_EQ(Get("/api/dev/user/add-resources", As(a)).Result(), 0);
}

QUILLON_ON_BOTH_BACKENDS(SpendingTest);

}  // namespace
}  // namespace Quillon::Server::Testing
