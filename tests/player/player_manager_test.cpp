// The player manager's record, sign-in state, balances and their events, rewards, ownership and
// spending, against the real game server (and a scripted one where its answers are needed).

#include <gtest/gtest.h>

#include <limits>

#include "network/game_server_web_client.h"
#include "player_test_support.h"

namespace Quillon::Game {
namespace {

using Core::JsonNode;
using Testing::Json;
using Testing::PlayerScriptedTest;
using Testing::PlayerServerTest;
using Testing::PlayerTestBase;

// Drives the player manager through three fixtures. PlayerStateTest tests work on local state,
// PlayerServerTest tests begin with SignIn() and exchange requests with a running game server, and
// PlayerScriptedTest tests fix a path's reply before making the call. Server-backed operations
// finish through callbacks, so those tests pump until a result arrives and only then read the
// player record. Balance events gather in counts and analytics calls in analytics->events; both
// accumulate until cleared, so the order of steps within a test matters.
class PlayerStateTest : public PlayerTestBase {};

TEST_F(PlayerStateTest, TheRecordFromSignInToErasure) {
    EXPECT_EQ(Players().Player(), nullptr) << "no record until sign-in starts";
    // Asked while the record is still null, so the getter has to answer with an empty string
    // instead of reading through the pointer.
    EXPECT_EQ(Players().CurrentUserId(), "");
    Players().Instantiate();
    ASSERT_NE(Players().Player(), nullptr);
    EXPECT_EQ(Player().UserId, "");

    // The country arrives as "DE" and is kept as "de", so later comparisons can rely on lower
    // case. The "lighthouse" history entry becomes that book's data, with last_step_id 7 read back
    // as LastStepId.
    Players().Initialize(Json(R"({"user_id": "u-5", "keys": 3, "crystals": 40, "country": "DE",
        "histories": {"lighthouse": {"last_chapter_id": "lighthouse_ch2", "last_step_id": 7}}})"));
    EXPECT_EQ(Player().UserId, "u-5");
    EXPECT_EQ(Player().Keys, 3);
    EXPECT_EQ(Player().Country, "de");
    ASSERT_NE(Players().GetBookData("lighthouse"), nullptr);
    EXPECT_EQ(Players().GetBookData("lighthouse")->LastStepId, 7);
    EXPECT_EQ(Players().CurrentUserId(), "u-5") << "the user id the web client sends";
    EXPECT_EQ(GameServerWebClient::PlayerSession(), &Players());

    // The sign-in type is persisted as a number, 3 for apple. Changing that mapping would make
    // settings already stored on a device read back as a different type.
    Players().SetSocialId(SocialType::apple, "apple-9");
    EXPECT_EQ(settings->GetString("last_social_id"), "apple-9");
    EXPECT_EQ(settings->GetInt("last_social_type"), 3);
    EXPECT_EQ(Players().LastSocialType(), SocialType::apple);
    // Gives the erasure below a real save to remove; otherwise its LOCAL_SAVE check would pass on
    // a key that was never there.
    Players().WriteLocalSave();
    ASSERT_TRUE(settings->HasKey("LOCAL_SAVE"));

    // Erasing has to drop the record in memory and all three stored keys together. With no stored
    // type left, LastSocialType falls back to guest.
    Players().EraseSocial();
    EXPECT_EQ(Players().Player(), nullptr);
    EXPECT_FALSE(settings->HasKey("last_social_id"));
    EXPECT_FALSE(settings->HasKey("last_social_type"));
    EXPECT_FALSE(settings->HasKey("LOCAL_SAVE"));
    EXPECT_EQ(Players().LastSocialType(), SocialType::guest);
}

TEST_F(PlayerStateTest, PreviouslyLoggedMeansAStoredSignInOrAnEarlierRun) {
    EXPECT_FALSE(Players().IsUserPreviouslyLogged()) << "a fresh install";
    settings->SetString("launch_date", "2025-03-01");
    EXPECT_TRUE(Players().IsUserPreviouslyLogged()) << "the game ran here before, even without a stored sign-in";
    // Wipes launch_date so that the stored id alone has to produce the next true.
    settings->DeleteAll();
    Players().SetLastSocialId("g-1");
    EXPECT_TRUE(Players().IsUserPreviouslyLogged());
}

TEST_F(PlayerStateTest, BalanceChangesAndTheirEvents) {
    Players().Instantiate();
    Player().Crystals = 10;
    Player().Keys = 2;
    // Expected state after one change. Each event vector lists the raised events in order, and an
    // empty one means silence. The flag is true for a rise and false otherwise, including the zero
    // change of PureIncrementGems.
    struct Case {
        const char* name;
        std::function<void()> change;
        int crystals;
        int keys;
        std::vector<bool> crystalEvents;
        std::vector<bool> keyEvents;
        std::vector<std::string> analytics;
    };
    // The rows share one player and run in order, so each expected balance continues from the row
    // before: 10 + 5 = 15, then 15 - 4 = 11. Inserting or moving a row means recomputing those
    // after it. CallEventsNeedUpdateKeys compares its argument with Keys, which is 1 by then: 5
    // raises true, 0 raises false and 1 raises nothing.
    const Case cases[] = {
        {"IncrementCrystals(0) changes nothing", [] { Players().IncrementCrystals(0, CurrencyAccrualType::Award); }, 10, 2,
         {}, {}, {}},
        {"IncrementCrystals(5, Award)", [] { Players().IncrementCrystals(5, CurrencyAccrualType::Award); }, 15, 2, {true}, {},
         {"AccrualCrystals(5, Award)"}},
        {"IncrementCrystals(-4, BuyOption)", [] { Players().IncrementCrystals(-4, CurrencyAccrualType::BuyOption); }, 11, 2,
         {false}, {}, {"AccrualCrystals(-4, BuyOption)"}},
        {"PureIncrementGems(0) still raises", [] { Players().PureIncrementGems(0); }, 11, 2, {false}, {}, {}},
        {"IncrementKeys(0) raises nothing", [] { Players().IncrementKeys(0); }, 11, 2, {}, {}, {}},
        {"IncrementKeys(-1)", [] { Players().IncrementKeys(-1); }, 11, 1, {}, {false}, {}},
        {"CallEventsNeedUpdateKeys(5) leaves Keys", [] { Players().CallEventsNeedUpdateKeys(5); }, 11, 1, {}, {true}, {}},
        {"CallEventsNeedUpdateKeys(0)", [] { Players().CallEventsNeedUpdateKeys(0); }, 11, 1, {}, {false}, {}},
        {"CallEventsNeedUpdateKeys with the same value", [] { Players().CallEventsNeedUpdateKeys(1); }, 11, 1, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded events so a row sees only its own; the balances are deliberately
        // carried over.
        counts = {};
        analytics->events.clear();
        c.change();
        EXPECT_EQ(Player().Crystals, c.crystals);
        EXPECT_EQ(Player().Keys, c.keys);
        EXPECT_EQ(counts.crystals, c.crystalEvents);
        EXPECT_EQ(counts.keys, c.keyEvents);
        EXPECT_EQ(analytics->events, c.analytics);
    }
    // One below the maximum, so adding 10 would overflow by 9. The sum has to be clamped before it
    // is stored in 32 bits, since signed overflow is undefined in C++.
    Player().Crystals = std::numeric_limits<std::int32_t>::max() - 1;
    Players().IncrementCrystals(10, CurrencyAccrualType::Award);
    EXPECT_EQ(Player().Crystals, std::numeric_limits<std::int32_t>::max()) << "a balance never wraps around";
}

TEST_F(PlayerStateTest, OwnershipQueries) {
    Players().Initialize(Json(R"({"available_chapters": ["c1"], "available_options": ["o1"],
        "available_outfits": ["f1"], "available_heads": ["h1"],
        "available_photos": ["p_both", "p_open"], "discovered_photos": ["p_seen", "p_both"]})"));
    EXPECT_TRUE(Players().ChapterIsAvailable("c1"));
    EXPECT_FALSE(Players().ChapterIsAvailable("c2"));
    EXPECT_TRUE(Players().OptionIsAvailable("o1"));
    EXPECT_TRUE(Players().OutfitIsAvailable("f1"));
    // h1 is owned as a head only; each query must consult its own list, even though ids are plain
    // strings everywhere.
    EXPECT_FALSE(Players().OutfitIsAvailable("h1"));
    EXPECT_TRUE(Players().HeadIsAvailable("h1"));
    // p_both is in both photo lists, and being available outranks being discovered.
    EXPECT_EQ(Players().GetPhotoStatus("p_both"), PhotoStatus::open) << "bought and discovered";
    EXPECT_EQ(Players().GetPhotoStatus("p_open"), PhotoStatus::open);
    EXPECT_EQ(Players().GetPhotoStatus("p_seen"), PhotoStatus::discovered);
    EXPECT_EQ(Players().GetPhotoStatus("p_none"), PhotoStatus::locked);
    // Discovered photos come first, then the available ones not yet listed: p_seen, p_both, then
    // p_open, with the second p_both skipped.
    EXPECT_EQ(Players().GetPhotoForDownloading(), (std::vector<std::string>{"p_seen", "p_both", "p_open"}))
        << "each photo once, in order of first appearance";
}

TEST_F(PlayerStateTest, DailyAdPlacements) {
    Players().Instantiate();
    EXPECT_EQ(Players().GetNextAdsDailyReward(), std::nullopt);
    EXPECT_EQ(Players().GetAvailableAdsDailyRewardCount(), 0);
    Player().AvailableDailyAdsRewards = {"daily_gems_0", "daily_gems_1"};
    // An id that is not in the list must be ignored, leaving both placements in place.
    Players().RemoveDailyAds("daily_gems_7");
    EXPECT_EQ(Players().GetAvailableAdsDailyRewardCount(), 2);
    Players().RemoveDailyAds("daily_gems_0");
    EXPECT_EQ(Players().GetNextAdsDailyReward(), "daily_gems_1");
    EXPECT_EQ(Players().GetAvailableAdsDailyRewardCount(), 1);
}

// ---------------------------------------------------------------- with the real server

TEST_F(PlayerServerTest, CheckCurrencyReloadsTheBalancesTheServerChanged) {
    SignIn();
    ASSERT_EQ(Player().Crystals, 20);
    // The server grants a reward the client has not credited yet.
    bool granted = false;
    // Goes straight to the data provider, bypassing the player manager, so the server holds 30
    // crystals while the local record still says 20. The callback writes to a local variable, so
    // the test must wait for it before moving on.
    GameServerDataProvider::Instance().UserRewardUser([&](ClientResult, const JsonNode&) { granted = true; },
                                                      "lighthouse_reward_ch1");
    ASSERT_TRUE(Pump([&] { return granted; }));
    EXPECT_EQ(Player().Crystals, 20) << "a reward leaves the local balance alone";
    // Outcome hands over a success and a failure callback and reports which one ran. The reload
    // replaces the local 20 with the server's 30 and raises a single silent event.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().CheckCurrency(ok, fail); }), "success");
    EXPECT_EQ(Player().Crystals, 30);
    EXPECT_EQ(Player().AvailableDailyAdsRewards.size(), 3U) << "the reward state comes with it";
    EXPECT_EQ(counts.silent, 1);
}

TEST_F(PlayerServerTest, TheFreeDailyReward) {
    SignIn();
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().GetFreeDailyReward(ok, fail); }), "success");
    EXPECT_EQ(Player().AvailableDailyFreeReward, 0);
    EXPECT_EQ(Player().Crystals, 20) << "the rewards screen adds the crystals";
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().GetFreeDailyReward(ok, fail); }), "failure");
    EXPECT_FALSE(Player().NextUpdate.IsMin()) << "the refusal still carries the reward state";
    // One silent event per call: the refused second claim also updates the reward state, so it
    // notifies just as the successful one does.
    EXPECT_EQ(counts.silent, 2);
}

TEST_F(PlayerServerTest, OfferwallCrystalsAreCreditedOnce) {
    SignIn();
    // Places 7 crystals on the server's side only. The client learns of them through
    // CheckCurrency, which therefore has to run before the claim.
    server.Get().Rules().AdsOfferwall(Player().UserId, 7);
    Outcome([](auto ok, auto fail) { Players().CheckCurrency(ok, fail); });
    ASSERT_EQ(Player().OfferwallCrystals, 7);
    // Claiming moves the pending amount into the balance, 20 + 7 = 27, and zeroes it, which is why
    // the repeat below fails and adds nothing.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().CheckOfferwallReward(ok, fail); }), "success");
    EXPECT_EQ(Player().Crystals, 27);
    EXPECT_EQ(Player().OfferwallCrystals, 0);
    EXPECT_TRUE(analytics->Has("AccrualCrystals(7, Offerwall)"));
    EXPECT_TRUE(Logged("callback call result=Success"));
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().CheckOfferwallReward(ok, fail); }), "failure");
    EXPECT_EQ(Player().Crystals, 27);
}

TEST_F(PlayerServerTest, StoryRewardsAreGrantedOnce) {
    SignIn();
    // Waits for the callback and returns its status; None means no answer came.
    auto reward = [&](const std::string& id) {
        std::optional<UnlockStatus> status;
        Players().RewardPlayer(id, [&](UnlockStatus s) { status = s; });
        Pump([&] { return status.has_value(); });
        return status.value_or(UnlockStatus::None);
    };
    EXPECT_EQ(reward("lighthouse_reward_ch1"), UnlockStatus::Success);
    EXPECT_EQ(Player().Rewards, std::vector<std::string>{"lighthouse_reward_ch1"});
    EXPECT_EQ(reward("lighthouse_reward_ch1"), UnlockStatus::Already) << "known locally: no request";
    // Emptying the local list removes the shortcut, so the request reaches the server. Its refusal
    // comes back as Failure, unlike the unlock calls, which report Already when the server knows
    // the item is owned.
    Player().Rewards.clear();
    EXPECT_EQ(reward("lighthouse_reward_ch1"), UnlockStatus::Failure) << "the server granted it before";
}

TEST_F(PlayerServerTest, UnlockingStoryItems) {
    SignIn();  // 20 crystals
    // Prices as the client sees them. The local affordability check compares them with
    // Player().Crystals before anything is sent.
    story.Options.Set("lighthouse_opt_ch1_lantern", 15);
    story.Heads.Set("head_braid", 10);
    // Takes a pointer to member function so that options, outfits and hair all go through the same
    // blocker checks.
    auto unlock = [&](auto operation, const std::string& id) {
        std::optional<UnlockStatus> status;
        (Players().*operation)(id, [&](UnlockStatus s) { status = s; });
        // An unset status means the call is waiting for the server. Answers decided locally can
        // arrive before this point, and then there is no blocker to inspect.
        if (!status) {
            EXPECT_TRUE(loader->IsEnabled()) << "the invisible blocker holds input meanwhile";
            EXPECT_FALSE(loader->Spinner()->IsVisible());
            EXPECT_EQ(loader->Backdrop()->GetColor().a, 0);
        }
        Pump([&] { return status.has_value(); });
        // Whatever the outcome, the blocker must be gone once the callback has run, or input would
        // stay held.
        EXPECT_FALSE(loader->IsEnabled());
        return status.value_or(UnlockStatus::None);
    };
    using Op = void (PlayerManager::*)(const std::string&, PlayerManager::UnlockHandler);
    const Op option = &PlayerManager::UnlockOption;
    const Op outfit = &PlayerManager::UnlockOutfit;
    const Op hair = &PlayerManager::UnlockHair;

    EXPECT_EQ(unlock(option, "lighthouse_opt_ch1_lantern"), UnlockStatus::Success);
    EXPECT_TRUE(Players().OptionIsAvailable("lighthouse_opt_ch1_lantern"));
    EXPECT_EQ(Player().Crystals, 20) << "the currency display applies the cost";
    EXPECT_TRUE(analytics->Has("InAppPurchases(lighthouse_opt_ch1_lantern, option, 15)"));
    // Snapshot taken after the purchase, so the next check shows that a repeated unlock reports no
    // second one.
    const std::size_t events = analytics->events.size();

    EXPECT_EQ(unlock(option, "lighthouse_opt_ch1_lantern"), UnlockStatus::Already) << "owned: no request";
    EXPECT_EQ(analytics->events.size(), events);

    Player().Crystals = 5;  // as the currency display leaves it
    EXPECT_EQ(unlock(hair, "head_braid"), UnlockStatus::Failure) << "too few crystals: refused locally";
    EXPECT_FALSE(Players().HeadIsAvailable("head_braid"));

    // The open book prices the boat at nothing, the server at 40: the server decides.
    EXPECT_EQ(unlock(option, "lighthouse_opt_ch2_boat"), UnlockStatus::NotEnoughCurrency);

    ClearLogs();
    EXPECT_EQ(unlock(outfit, "outfit_plain"), UnlockStatus::Success);
    EXPECT_TRUE(Logged("UnlockCloth id=outfit_plain"));
    // Makes the local list disagree with the server, which still records the outfit as owned. The
    // manager must answer Already, put the id back and log the mismatch.
    Player().AvailableClothes.clear();
    EXPECT_EQ(unlock(outfit, "outfit_plain"), UnlockStatus::Already);
    EXPECT_TRUE(Players().OutfitIsAvailable("outfit_plain"));
    EXPECT_TRUE(Logged("[ERROR] Item outfit_plain already owned but not exist in Player.AvailableClothes"));
    Player().AvailableOptions.clear();
    // The lantern costs 15, so with the 5 crystals left from above the local check would answer
    // Failure before the server could report ownership.
    Player().Crystals = 20;
    EXPECT_EQ(unlock(option, "lighthouse_opt_ch1_lantern"), UnlockStatus::Already);
    EXPECT_TRUE(Logged("[ERROR] Option lighthouse_opt_ch1_lantern already owned but not exist in Player.AvailableOptions"));
}

TEST_F(PlayerServerTest, PhotosBoughtAndDiscovered) {
    SignIn();
    auto unlockPhoto = [&](const std::string& id) {
        std::optional<UnlockStatus> status;
        Players().UnlockPhoto("lighthouse", id, [&](UnlockStatus s) { status = s; });
        Pump([&] { return status.has_value(); });
        return status.value_or(UnlockStatus::None);
    };
    // One crystal short of the price. Only the local record was lowered, so the refusal comes from
    // the client's own comparison.
    Player().Crystals = 11;
    EXPECT_EQ(unlockPhoto("lighthouse_photo_dawn"), UnlockStatus::Failure) << "the book prices it at 12";
    Player().Crystals = 20;
    EXPECT_EQ(unlockPhoto("lighthouse_photo_dawn"), UnlockStatus::Success);
    EXPECT_EQ(Players().GetPhotoStatus("lighthouse_photo_dawn"), PhotoStatus::open);
    // Buying a photo also marks it discovered, without a separate DiscoverPhoto call.
    EXPECT_EQ(Player().DiscoveredPhotos, std::vector<std::string>{"lighthouse_photo_dawn"});
    EXPECT_TRUE(analytics->Has("InAppPurchases(lighthouse_photo_dawn, photo, 12)"));
    // Only the available list is emptied; the photo stays discovered. Restoring it must therefore
    // add it to one list without duplicating it in the other, hence the size of 1 below.
    Player().AvailablePhotos.clear();
    EXPECT_EQ(unlockPhoto("lighthouse_photo_dawn"), UnlockStatus::Already) << "no local test for an owned photo";
    EXPECT_EQ(Player().AvailablePhotos, std::vector<std::string>{"lighthouse_photo_dawn"});
    EXPECT_EQ(Player().DiscoveredPhotos.size(), 1U);

    // DiscoverPhoto takes no callback, so the blocker shows that the request is under way and
    // Drain lets it finish.
    Players().DiscoverPhoto("lighthouse_photo_dusk");
    EXPECT_TRUE(loader->IsEnabled());
    Drain();
    EXPECT_FALSE(loader->IsEnabled());
    EXPECT_EQ(Players().GetPhotoStatus("lighthouse_photo_dusk"), PhotoStatus::discovered);
    // Removes the dusk photo, the last one appended, while the server still has it as discovered.
    // Discovering it again must restore the entry and log the mismatch.
    Player().DiscoveredPhotos.pop_back();
    ClearLogs();
    Players().DiscoverPhoto("lighthouse_photo_dusk");
    Drain();
    EXPECT_EQ(Players().GetPhotoStatus("lighthouse_photo_dusk"), PhotoStatus::discovered);
    EXPECT_TRUE(Logged("[ERROR] Item lighthouse_photo_dusk already owned but not exist in Player.DiscoverPhoto"));
}

// ---------------------------------------------------------------- answers only a scripted server gives

TEST_F(PlayerScriptedTest, ABadStatusFailsTheUnlockAndHidesTheBlocker) {
    // The reply must be scripted before the call that consumes it. Shared handling turns this
    // status into a message, but the unlock's own callback still has to run and the blocker still
    // has to go, or the caller would wait forever.
    server.ScriptStatus("/api/buy/outfit", 3);
    std::optional<UnlockStatus> status;
    Players().UnlockOutfit("outfit_rain", [&](UnlockStatus s) { status = s; });
    ASSERT_TRUE(Pump([&] { return status.has_value(); }));
    EXPECT_EQ(*status, UnlockStatus::Failure);
    EXPECT_FALSE(loader->IsEnabled());
    EXPECT_TRUE(MessageOpen()) << "the banned message is the shared handling's";
    EXPECT_EQ(MessageText("title"), "Account blocked");
}

TEST_F(PlayerScriptedTest, CurrencyAnswersOtherThanSuccessOrFailedCallNothing) {
    // The currency query answers only Success or Failed; a Failed answer runs onFailure.
    server.Script("/api/user/get-currency", {500, ""});
    // An HTTP 500 with an empty body counts as Failed. No balances were reloaded, so no silent
    // event may follow.
    EXPECT_EQ(Outcome([](auto ok, auto fail) { Players().CheckCurrency(ok, fail); }), "failure");
    EXPECT_EQ(counts.silent, 0);
}

}  // namespace
}  // namespace Quillon::Game
