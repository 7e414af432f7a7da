// The simulated ad network of --ads-simulate over real HTTP: a loaded video pays through the
// rewarded-video rule only when completed, finishes once, and the chapter-end placement pays once
// per completed chapter; offers add to the offerwall balance once per player; the network refuses
// what it does not know and is absent without the flag.

#include "server_fixture.h"

namespace Quillon::Server::Testing {
namespace {

using Core::JsonNode;

// Restarts the server with the simulated ad network switched on, then plays the part of the client
// against its /adnet endpoints. Each video goes through two requests: a load names the player and
// placement and yields a video id, and a finish sends that id with an outcome. Whether anything
// was paid is read twice, from the network's own reply and from the player's account through the
// ordinary API. The balances checked here start from the 20 crystals of a new account, so one paid
// video makes 30.
class AdsSimulationTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // A skip or fatal failure inside the base SetUp only leaves that function, so without this
        // check the code below would go on to restart a server that may not have started.
        if (IsSkipped() || HasFatalFailure()) return;
        GameServerOptions options = BaseOptions();
        options.AdsSimulate = true;
        // The key must equal the one written in Load and in the offerwall requests, and the three
        // seconds are what LoadVideo expects back.
        options.AdsAppKey = "app-key-for-tests";
        options.AdsVideoSeconds = 3;
        Restart(options);
    }

    httplib::Params Load(const Account& a, const std::string& placement) {
        return {{"app_key", "app-key-for-tests"}, {"user_id", "ads-user"}, {"player_id", a.User}, {"placement", placement}};
    }
    // Params is a multimap, so `extra` adds fields and would not replace one that Load already
    // set. The checks are EXPECT because ASSERT cannot be used in a function that returns a value;
    // after a refused load the test therefore goes on with whatever id the reply holds.
    std::string LoadVideo(const Account& a, const std::string& placement, httplib::Params extra = {}) {
        httplib::Params fields = Load(a, placement);
        for (auto& f : extra) fields.insert(f);
        Reply loaded = PostForm("/adnet/rewarded/load", fields);
        EXPECT_EQ(loaded.Result(), 1) << loaded.Text;
        EXPECT_EQ(loaded.Entity()["duration_seconds"].AsDouble(), 3.0);
        return loaded.Entity()["video_id"].AsString();
    }
    // Neither key nor player is sent here, so the server has to find the account to pay from the
    // video id alone.
    Reply Finish(const std::string& videoId, const std::string& outcome) {
        return PostForm("/adnet/rewarded/finish", {{"video_id", videoId}, {"outcome", outcome}});
    }
};

TEST_P(AdsSimulationTest, ACompletedVideoPaysOnceASkippedOneNothing) {
    Account a = SignIn("reader");
    const std::string skipped = LoadVideo(a, "daily_gems_0");
    Reply skip = Finish(skipped, "skipped");
    EXPECT_EQ(skip.Result(), 1);
    EXPECT_FALSE(skip.Entity()["rewarded"].AsBool());
    EXPECT_EQ(Currency(a)["crystals"].AsInt(), 20);
    // Finishing as skipped uses the video up as well: the id cannot be turned into a paid one
    // afterwards.
    EXPECT_EQ(Finish(skipped, "completed").Status(), 0) << "a video finishes once";

    // The skipped video did not spend the placement's reward for the day, so a second load of it
    // can still pay: 20 + 10 = 30.
    const std::string watched = LoadVideo(a, "daily_gems_0");
    Reply done = Finish(watched, "completed");
    EXPECT_TRUE(done.Entity()["rewarded"].AsBool());
    EXPECT_EQ(done.Entity()["amount"].AsInt(), 10);
    EXPECT_EQ(done.Entity()["crystals"].AsInt(), 30);
    EXPECT_EQ(done.Entity()["placement"].AsString(), "daily_gems_0");
    EXPECT_EQ(Finish(watched, "completed").Status(), 0);
    JsonNode currency = Currency(a);
    EXPECT_EQ(currency["crystals"].AsInt(), 30);
    EXPECT_EQ(currency["ads_reward_gems"].AsInt(), 10);
    EXPECT_EQ(currency["free_daily_gems"].AsInt(), 15);

    // The same placement again today: the video plays, the network confirms, nothing is paid.
    Reply again = Finish(LoadVideo(a, "daily_gems_0"), "completed");
    EXPECT_FALSE(again.Entity()["rewarded"].AsBool());
    EXPECT_EQ(again.Entity()["amount"].AsInt(), 0);
    EXPECT_EQ(Currency(a)["crystals"].AsInt(), 30);
}

TEST_P(AdsSimulationTest, TheChapterEndVideoPaysOncePerCompletedChapter) {
    Account a = SignIn("reader");
    const httplib::Params chapter{{"book_id", "lighthouse"}, {"chapter_id", "lighthouse_ch1"}};
    // Without the book and chapter the load itself is refused. With them the load succeeds even
    // for an unfinished chapter, and only the finish reports that nothing is paid.
    EXPECT_EQ(PostForm("/adnet/rewarded/load", Load(a, "another_gems")).Status(), 0) << "needs the chapter";
    EXPECT_FALSE(Finish(LoadVideo(a, "another_gems", chapter), "completed").Entity()["rewarded"].AsBool())
        << "the chapter is not complete yet";

    // These three steps complete the chapter through the ordinary API. They are ASSERTs because
    // the payment below means nothing if one of them failed.
    ASSERT_EQ(PostJson("/api/user/start-book", R"({"book_id": "lighthouse", "chapter_id": "lighthouse_ch1"})", As(a)).Status(), 1);
    ASSERT_EQ(PostJson("/api/user/save-book-progress",
                       R"({"id": "lighthouse", "last_chapter_id": "lighthouse_ch1", "last_part_id": "__default"})", As(a))
                  .Status(),
              1);
    ASSERT_EQ(PostForm("/api/user/complete-last-chapter", {{"book_id", "lighthouse"}, {"chapter_id", "lighthouse_ch1"}}, As(a))
                  .Result(),
              1);
    // The unpaid video above did not use up the chapter's reward. The next one after this is
    // unpaid again, so three finished videos give one payment: 20 + 10 = 30.
    Reply paid = Finish(LoadVideo(a, "another_gems", chapter), "completed");
    EXPECT_TRUE(paid.Entity()["rewarded"].AsBool());
    EXPECT_EQ(paid.Entity()["amount"].AsInt(), 10);
    EXPECT_FALSE(Finish(LoadVideo(a, "another_gems", chapter), "completed").Entity()["rewarded"].AsBool());
    JsonNode currency = Currency(a);
    EXPECT_EQ(currency["crystals"].AsInt(), 30);
    EXPECT_EQ(Texts(currency["available_daily_ads_rewards"]).size(), 3u) << "the daily list is not touched";
}

TEST_P(AdsSimulationTest, OffersAddToTheOfferwallBalanceOncePerPlayer) {
    Account a = SignIn("reader");
    Reply open = PostForm("/adnet/offerwall/open", {{"app_key", "app-key-for-tests"}, {"user_id", "u"}, {"player_id", a.User}});
    ASSERT_EQ(open.Result(), 1);
    const std::string wall = open.Entity()["offerwall_id"].AsString();
    ASSERT_EQ(open.Entity()["offers"].Elements().size(), 3u);
    const std::string offer = open.Entity()["offers"][0]["offer_id"].AsString();
    // The amount is taken from the reply, so the sums below hold whatever the first offer pays.
    const int crystals = open.Entity()["offers"][0]["crystals"].AsInt();
    EXPECT_EQ(PostForm("/adnet/offerwall/complete", {{"offerwall_id", wall}, {"offer_id", offer}}).Result(), 1);
    // A repeated offer is answered with result 0, while an offer the wall does not have is refused
    // with status 0.
    EXPECT_EQ(PostForm("/adnet/offerwall/complete", {{"offerwall_id", wall}, {"offer_id", offer}}).Result(), 0);
    EXPECT_EQ(PostForm("/adnet/offerwall/complete", {{"offerwall_id", wall}, {"offer_id", "no_such_offer"}}).Status(), 0);
    // One offer's worth, although it was sent twice. It waits in a balance of its own until
    // get-additional-crystals credits it to the spendable crystals.
    EXPECT_EQ(Record(a)["offerwall_crystals"].AsInt(), crystals);
    // A new wall for the same player still marks the offer as done, so the mark belongs to the
    // player and not to the wall.
    Reply reopened = PostForm("/adnet/offerwall/open", {{"app_key", "app-key-for-tests"}, {"user_id", "u"}, {"player_id", a.User}});
    EXPECT_TRUE(reopened.Entity()["offers"][0]["done"].AsBool());
    Reply credit = Get("/api/user/get-additional-crystals", As(a));
    EXPECT_EQ(credit.Entity()["credited"].AsInt(), crystals);
    EXPECT_EQ(Currency(a)["crystals"].AsInt(), 20 + crystals);
}

TEST_P(AdsSimulationTest, TheNetworkRefusesWhatItDoesNotKnowAndIsAbsentWithoutTheFlag) {
    Account a = SignIn("reader");
    struct Case {
        const char* what;
        httplib::Params fields;
    };
    // Each case spoils or leaves out one field of an otherwise complete request, so a refusal can
    // only come from that field.
    const Case cases[] = {
        {"wrong key", {{"app_key", "other"}, {"user_id", "u"}, {"player_id", a.User}, {"placement", "daily_gems_0"}}},
        {"no key", {{"user_id", "u"}, {"player_id", a.User}, {"placement", "daily_gems_0"}}},
        {"no player", {{"app_key", "app-key-for-tests"}, {"user_id", "u"}, {"placement", "daily_gems_0"}}},
        {"unknown placement", {{"app_key", "app-key-for-tests"}, {"user_id", "u"}, {"player_id", a.User}, {"placement", "gems_9"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(PostForm("/adnet/rewarded/load", c.fields).Status(), 0) << c.what;
    EXPECT_EQ(Finish("0123456789abcdef", "completed").Status(), 0) << "an unknown video";
    // The video is a real, freshly loaded one, so it is the outcome word that is refused.
    EXPECT_EQ(Finish(LoadVideo(a, "daily_gems_1"), "watched").Status(), 0) << "an unknown outcome";
    EXPECT_EQ(Currency(a)["crystals"].AsInt(), 20);

    // Without the flag the routes do not exist, hence a plain HTTP 404 instead of a reply with
    // status 0.
    Restart(BaseOptions());
    EXPECT_EQ(PostForm("/adnet/rewarded/load", Load(a, "daily_gems_0")).Http, 404);
}

// TEST_P only defines the tests; they run once the suite is instantiated, which needs the suite's
// name here.
QUILLON_ON_BOTH_BACKENDS(AdsSimulationTest);

}  // namespace
}  // namespace Quillon::Server::Testing
