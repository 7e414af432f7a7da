// Two quillon-servers on one PostgreSQL database: a player may reach either on every request.
// Purchases raced from both servers charge once, a first sign-in raced from both makes one account,
// and whatever one server stored (the account, its devices, consent, progress, rewards) is what
// the other checks and answers.

#include <atomic>
#include <thread>

#include "server_fixture.h"

namespace Quillon::Server::Testing {
namespace {

using Core::JsonNode;

class SharedDatabaseTest : public ServerFixture {
protected:
    StorageBackend Backend() const override { return StorageBackend::Postgres; }

    void SetUp() override {
        ServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        GameServerOptions options = BaseOptions();
        options.Log = [](std::string_view) {};
        std::string error;
        _other = GameServer::Create(options, _clock, &error);
        ASSERT_TRUE(_other) << error;
        ASSERT_TRUE(_other->Start(&error)) << error;
    }
    void TearDown() override {
        if (_other) _other->Stop();
        _other.reset();
        ServerFixture::TearDown();
    }

    // A request to server `index` (0: the fixture's, 1: the other) on a connection of its own, so
    // that callers on many threads run side by side.
    JsonNode PostOn(int index, const std::string& path, const httplib::Params& fields, const httplib::Headers& headers) {
        auto client = ConnectLoopback(index == 0 ? _server->Port() : _other->Port());
        auto result = client->Post(path.c_str(), headers, fields);
        return result && result->status == 200 ? Core::ParseJson(result->body) : JsonNode();
    }
    JsonNode GetOn(int index, const std::string& path, const httplib::Headers& headers) {
        auto client = ConnectLoopback(index == 0 ? _server->Port() : _other->Port());
        auto result = client->Get(path.c_str(), headers);
        return result && result->status == 200 ? Core::ParseJson(result->body) : JsonNode();
    }
    JsonNode JsonOn(int index, const std::string& path, const JsonNode& body, const httplib::Headers& headers = {}) {
        auto client = ConnectLoopback(index == 0 ? _server->Port() : _other->Port());
        auto result = client->Post(path.c_str(), headers, body.ToString(), "application/json");
        return result && result->status == 200 ? Core::ParseJson(result->body) : JsonNode();
    }

    // Runs `request(i)` on `count` threads at once (released together), i = 0..count-1.
    template <typename Request>
    static void Together(int count, Request&& request) {
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                while (!go.load()) std::this_thread::yield();
                request(i);
            });
        go = true;
        for (auto& thread : threads) thread.join();
    }

    std::unique_ptr<GameServer> _other;
};

TEST_F(SharedDatabaseTest, OneOptionBoughtTwentyTimesOverTwoServersSucceedsOnceAndChargesOnce) {
    Account a = SignIn("buyer");  // 20 crystals; the option costs 15
    std::atomic<int> bought{0}, owned{0}, other{0};
    Together(20, [&](int i) {
        const JsonNode answer = PostOn(i % 2, "/api/buy/option", {{"id", "lighthouse_opt_ch1_lantern"}}, As(a));
        const int result = answer["status"].AsInt() == 1 ? answer["result_entity"]["result"].AsInt() : -1;
        if (result == 1) {
            bought++;
            EXPECT_EQ(answer["result_entity"]["crystals"].AsInt(), 5);
        } else if (result == 2) {
            owned++;
        } else {
            other++;
        }
    });
    EXPECT_EQ(bought.load(), 1);
    EXPECT_EQ(owned.load(), 19) << "Error_AlreadyOwned for every other request";
    EXPECT_EQ(other.load(), 0);
    for (int server = 0; server < 2; ++server) {
        const JsonNode record = GetOn(server, "/api/user/get-user", As(a))["result_entity"]["player"];
        EXPECT_EQ(record["crystals"].AsInt(), 5) << server;
        EXPECT_EQ(Texts(record["available_options"]), std::vector<std::string>{"lighthouse_opt_ch1_lantern"});
    }
}

TEST_F(SharedDatabaseTest, OneBalanceIsNeverSpentTwiceFromTwoServers) {
    // 20 crystals buy the option (15) or the head (10), never both: whichever comes first wins and
    // the other finds too little left.
    for (int round = 0; round < 5; ++round) {
        Account a = SignIn("spender-" + std::to_string(round));
        std::atomic<int> bought{0}, tooFew{0};
        Together(16, [&](int i) {
            const bool option = i % 2 == 0;
            const JsonNode answer = PostOn((i / 2) % 2, option ? "/api/buy/option" : "/api/buy/head",
                                           {{"id", option ? "lighthouse_opt_ch1_lantern" : "head_braid"}}, As(a));
            const int result = answer["result_entity"]["result"].AsInt();
            if (result == 1) bought++;
            if (result == 0) tooFew++;
        });
        EXPECT_EQ(bought.load(), 1) << round;
        const JsonNode record = GetOn(1, "/api/user/get-user", As(a))["result_entity"]["player"];
        const auto options = Texts(record["available_options"]);
        const auto heads = Texts(record["available_heads"]);
        EXPECT_EQ(options.size() + heads.size(), 1u) << round;
        EXPECT_EQ(record["crystals"].AsInt(), options.empty() ? 10 : 5) << round;
        EXPECT_GE(tooFew.load(), 1) << round;
    }
}

TEST_F(SharedDatabaseTest, AFirstSignInRacedOnBothServersMakesOneAccount) {
    std::vector<std::string> users(12);
    Together(12, [&](int i) {
        users[static_cast<std::size_t>(i)] =
            JsonOn(i % 2, "/api/user/social-auth", GuestSignInBody("new-phone"))["result_entity"]["player"]["user_id"]
                .AsString();
    });
    for (const auto& user : users) EXPECT_EQ(user, users[0]);
    EXPECT_FALSE(users[0].empty());
    const JsonNode record = GetOn(1, "/api/user/get-user", CallerHeaders("new-phone", users[0]));
    EXPECT_EQ(Texts(record["result_entity"]["player"]["user_devices "]), std::vector<std::string>{"new-phone"})
        << "the device is the account's once";
}

TEST_F(SharedDatabaseTest, APlayerSignedInThroughOneServerIsServedAndCheckedByTheOther) {
    Account a = SignIn("phone");  // through server 0
    // The account, its device and its user id are known to server 1.
    EXPECT_EQ(GetOn(1, "/api/user/get-user", As(a))["result_entity"]["player"]["user_id"].AsString(), a.User);
    EXPECT_EQ(GetOn(1, "/api/user/get-user", CallerHeaders("stranger", a.User))["status"].AsInt(), 0)
        << "a device that is not the account's is refused there too";
    EXPECT_EQ(GetOn(1, "/api/user/get-user", CallerHeaders("phone", "no-such-user"))["status"].AsInt(), 0);

    // Consent accepted through one is the device's answer on the other.
    JsonNode consent = JsonNode::Object();
    consent.Set("consent_version", 2);
    EXPECT_EQ(JsonOn(1, "/api/user/accept-consent", consent, CallerHeaders("phone", ""))["result_entity"]["result"]
                  .AsInt(),
              1);
    EXPECT_EQ(GetOn(0, "/api/user/check-consent", CallerHeaders("phone", ""))["result_entity"]["accepted_version"]
                  .AsInt(),
              2);

    // Progress saved on one comes back from the other; the last book is shared.
    EXPECT_EQ(PostOn(1, "/api/buy/chapter-for-keys", {{"id", "lighthouse_ch1"}}, As(a))["result_entity"]["result"].AsInt(),
              2);
    JsonNode start = JsonNode::Object();
    start.Set("book_id", "lighthouse");
    start.Set("chapter_id", "lighthouse_ch1");
    EXPECT_EQ(JsonOn(0, "/api/user/start-book", start, As(a))["result_entity"]["result"].AsInt(), 1);
    SaveProgress save;
    save.Step = 9;
    EXPECT_EQ(JsonOn(1, "/api/user/save-book-progress", save.Body(), As(a))["result_entity"]["result"].AsInt(), 1);
    const JsonNode record = GetOn(0, "/api/user/get-user", As(a))["result_entity"]["player"];
    EXPECT_EQ(record["histories"]["lighthouse"]["last_step_id"].AsInt(), 9);
    EXPECT_EQ(Texts(record["available_chapters"]), std::vector<std::string>{"lighthouse_ch1"});

    // The daily gift claimed on one is claimed on both.
    EXPECT_EQ(PostOn(0, "/api/user/get-free-daily-reward", {}, As(a))["result_entity"]["result"].AsInt(), 1);
    EXPECT_EQ(PostOn(1, "/api/user/get-free-daily-reward", {}, As(a))["result_entity"]["result"].AsInt(), 0);

    // A second device signed in through the other server's social sign-in joins the account; an
    // account deleted through one is gone on the other.
    EXPECT_EQ(PostOn(1, "/api/user/add-social", {{"social_type", "google"}, {"social_id", "g-7"}, {"social_mail", ""}},
                     As(a))["status"]
                  .AsInt(),
              1);
    JsonNode social = GuestSignInBody("tablet");
    social.Set("social_type", "google");
    social.Set("social_id", "g-7");
    EXPECT_EQ(JsonOn(0, "/api/user/social-auth", social)["result_entity"]["player"]["user_id"].AsString(), a.User);
    EXPECT_EQ(GetOn(1, "/api/user/get-user", CallerHeaders("tablet", a.User))["status"].AsInt(), 1);
    EXPECT_EQ(PostOn(1, "/api/user/delete", {}, As(a))["status"].AsInt(), 1);
    EXPECT_EQ(GetOn(0, "/api/user/get-user", As(a))["status"].AsInt(), 0);
}

}  // namespace
}  // namespace Quillon::Server::Testing
