// 64 clients sign in and save book progress at once against the real quillon-server; the server
// is killed with SIGKILL in the middle of a run and started again on the same data. Every save
// the server acknowledged must be there, the database must be whole, and every client that lost
// a request must say so. Then the same with two servers on one PostgreSQL, one of them killed:
// the clients of the other go on untroubled, those of the killed one go on through the other,
// and no acknowledged save is lost. Loopback only; bounded in count (and so in time).

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "core/json.h"
#include "server/server_client_support.h"
#include "server/sqlite_player_storage.h"
#include "server/test_postgres.h"
#include "server_process.h"

namespace Quillon::Server::Testing {
namespace {

namespace fs = std::filesystem;
using Core::JsonNode;

constexpr int kClients = 64;
constexpr int kSavesPerRun = 60;      // the calm run, before the kill
constexpr int kSavesBeforeKill = 1500;  // acknowledged saves of the second run before SIGKILL
constexpr int kMaxSavesPerClient = 400;  // the second run's bound if the kill were never sent

std::string ServerBinary() { return ServerBinaryPath(); }
std::string ContentDir() { return TestContentDir(); }

std::string SaveBody(int step) {
    SaveProgress save;
    save.HeroName = "Load";
    save.LastSound = "waves";
    save.PartId = "lighthouse_1_1";
    save.Step = step;
    save.UsedOptions = {"lighthouse_opt_ch1_lantern"};
    return save.Body().ToString(2);
}

// One simulated player on its own keep-alive connection.
struct Client {
    int index = 0;
    std::string device;
    std::string user;
    int lastAcknowledged = 0;  // highest step the server answered Success for
    int lastAttempted = 0;     // highest step sent
    std::string error;         // what went wrong, in the client's words; empty when nothing did

    httplib::Headers Headers() const { return CallerHeaders(device, user); }
};

std::unique_ptr<httplib::Client> Connect(int port) {
    auto c = ConnectLoopback(port);
    c->set_connection_timeout(5);
    c->set_read_timeout(10);
    return c;
}

// Signs the client in (registering it on first use) and makes sure the book's first chapter is
// unlocked. Returns false and fills client.error when the server does not answer as it should.
bool SignInAndUnlock(httplib::Client& http, Client& client) {
    auto res = http.Post("/api/user/social-auth", GuestSignInBody(client.device).ToString(), "application/json");
    if (!res) {
        client.error = fmt::format("sign-in failed: {}", httplib::to_string(res.error()));
        return false;
    }
    JsonNode answer = Core::ParseJson(res->body);
    const std::string user = answer["result_entity"]["player"]["user_id"].AsString();
    if (answer["status"].AsInt() != 1 || user.empty() || (!client.user.empty() && user != client.user)) {
        client.error = "sign-in answered " + res->body.substr(0, 200);
        return false;
    }
    client.user = user;
    auto unlock = http.Post("/api/buy/chapter-for-keys", client.Headers(), httplib::Params{{"id", "lighthouse_ch1"}});
    const int result = unlock ? Core::ParseJson(unlock->body)["result_entity"]["result"].AsInt() : -1;
    if (result != 2 && result != 3) {
        client.error = "unlocking the first chapter failed";
        return false;
    }
    return true;
}

// Saves steps lastAcknowledged+1 ... up to `count` more; stops at the first failure and says so.
void SaveRun(httplib::Client& http, Client& client, int count, std::atomic<int>& acknowledged,
             std::condition_variable& progress) {
    for (int i = 0; i < count; ++i) {
        const int step = client.lastAcknowledged + 1;
        client.lastAttempted = step;
        auto res = http.Post("/api/user/save-book-progress", client.Headers(), SaveBody(step), "application/json");
        if (!res) {
            client.error = fmt::format("save of step {} got no answer: {}", step, httplib::to_string(res.error()));
            return;
        }
        JsonNode answer = Core::ParseJson(res->body);
        if (res->status != 200 || answer["status"].AsInt() != 1 || answer["result_entity"]["result"].AsInt() != 1) {
            client.error = fmt::format("save of step {} was refused: HTTP {} {}", step, res->status, res->body);
            return;
        }
        client.lastAcknowledged = step;
        acknowledged.fetch_add(1);
        progress.notify_all();
    }
}

// The step the server holds for the client's book, read through the API.
int StoredStep(httplib::Client& http, const Client& client, std::string* why) {
    auto res = http.Get("/api/user/get-user", client.Headers());
    if (!res) {
        *why = "get-user got no answer";
        return -1;
    }
    JsonNode answer = Core::ParseJson(res->body);
    const JsonNode& book = answer["result_entity"]["player"]["histories"]["lighthouse"];
    if (answer["status"].AsInt() != 1 || !book.IsObject()) {
        *why = "get-user answered " + res->body.substr(0, 200);
        return -1;
    }
    // The whole save object must be there, key for key, as the client wrote it.
    if (book.Count() != 14 || book["hero_name"].AsString() != "Load" || book["last_sound"].AsString() != "waves" ||
        book["used_options"].Count() != 1) {
        *why = "the stored save is not the one sent: " + book.ToString();
        return -1;
    }
    return book["last_step_id"].AsInt();
}

class LoadKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / fmt::format("quillon-load-{}", static_cast<long>(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        ASSERT_TRUE(fs::exists(ServerBinary())) << ServerBinary();
    }
    void TearDown() override {
        _server.reset();
        if (!HasFailure()) fs::remove_all(_dir);
    }
    // Starts the program on `storage` ({"--data", DIR} or {"--database", URL}).
    static std::unique_ptr<ServerProcess> Launch(const std::vector<std::string>& storage, const fs::path& log) {
        auto server = std::make_unique<ServerProcess>();
        std::vector<std::string> args = {"--content", ContentDir(), "--port", "0", "--quiet", "--threads", "96"};
        args.insert(args.end(), storage.begin(), storage.end());
        std::string error;
        EXPECT_TRUE(server->Start(ServerBinary(), args, log.string(), &error)) << error;
        return server;
    }
    void StartServer() {
        _server = Launch({"--data", (_dir / "data").string()}, _dir / "server.log");
        ASSERT_FALSE(HasFailure());
    }
    // Runs `work(client, connection)` on one thread per client and waits for all; each client
    // talks to the port `portOf` gives it (the one server's by default).
    template <typename Work>
    void Parallel(std::vector<Client>& clients, Work work, std::function<int(const Client&)> portOf = nullptr) {
        if (!portOf) portOf = [this](const Client&) { return _server->Port(); };
        std::vector<std::thread> threads;
        for (auto& c : clients)
            threads.emplace_back([&, port = portOf(c)] {
                auto http = Connect(port);
                work(c, *http);
            });
        for (auto& t : threads) t.join();
    }
    static std::vector<Client> MakeClients() {
        std::vector<Client> clients(kClients);
        for (int i = 0; i < kClients; ++i) {
            clients[i].index = i;
            clients[i].device = fmt::format("load-device-{:02}", i);
        }
        return clients;
    }

    fs::path _dir;
    std::unique_ptr<ServerProcess> _server;
};

TEST_F(LoadKillTest, AcknowledgedSavesSurviveAKilledServer) {
    std::vector<Client> clients = MakeClients();
    std::atomic<int> acknowledged{0};
    std::mutex mutex;
    std::condition_variable progress;

    // ---- a calm run: everyone signs in and saves, nothing fails
    StartServer();
    const auto calmStart = std::chrono::steady_clock::now();
    Parallel(clients, [&](Client& c, httplib::Client& http) {
        if (SignInAndUnlock(http, c)) SaveRun(http, c, kSavesPerRun, acknowledged, progress);
    });
    const double calmSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - calmStart).count();
    for (const auto& c : clients) {
        EXPECT_EQ(c.error, "") << "client " << c.index;
        EXPECT_EQ(c.lastAcknowledged, kSavesPerRun) << "client " << c.index;
    }
    ASSERT_FALSE(HasFailure());
    std::printf("calm run: %d clients, %d saves in %.2f s (%.0f saves/s)\n", kClients, acknowledged.load(), calmSeconds,
                acknowledged.load() / calmSeconds);

    // ---- a second run, killed in the middle
    acknowledged = 0;
    std::thread killer([&] {
        std::unique_lock lock(mutex);
        progress.wait(lock, [&] { return acknowledged.load() >= kSavesBeforeKill; });
        _server->KillAndWait(SIGKILL);
    });
    Parallel(clients, [&](Client& c, httplib::Client& http) {
        SaveRun(http, c, kMaxSavesPerClient, acknowledged, progress);
    });
    progress.notify_all();
    killer.join();
    const int acknowledgedBeforeKill = acknowledged.load();
    int clientsWithErrors = 0;
    for (const auto& c : clients) {
        if (!c.error.empty()) {
            ++clientsWithErrors;
            std::printf("client %02d says: %s\n", c.index, c.error.c_str());
        }
        // A client without an error finished every save of its run.
        if (c.error.empty()) {
            EXPECT_EQ(c.lastAcknowledged, kSavesPerRun + kMaxSavesPerClient) << c.index;
        }
    }
    std::printf("killed after %d acknowledged saves; %d of %d clients reported a failed request\n",
                acknowledgedBeforeKill, clientsWithErrors, kClients);
    EXPECT_GT(clientsWithErrors, 0) << "the kill came in the middle of the run";

    // ---- the database is whole
    {
        std::string error;
        auto storage = SqlitePlayerStorage::Open({(_dir / "data" / "quillon-server.db").string()}, &error);
        ASSERT_TRUE(storage) << error;
        EXPECT_EQ(storage->IntegrityCheck(), "ok");
    }

    // ---- restarted: every acknowledged save is there, and the service goes on
    std::vector<int> acked(kClients), attempted(kClients);
    for (const auto& c : clients) {
        acked[c.index] = c.lastAcknowledged;
        attempted[c.index] = c.lastAttempted;
    }
    StartServer();
    for (auto& c : clients) c.error.clear();
    std::vector<int> stored(kClients, -1);
    Parallel(clients, [&](Client& c, httplib::Client& http) {
        std::string why;
        stored[c.index] = StoredStep(http, c, &why);
        if (stored[c.index] < 0) {
            c.error = why;
            return;
        }
        // Sign in again (the same account), and save once more.
        c.lastAcknowledged = stored[c.index];
        if (SignInAndUnlock(http, c)) SaveRun(http, c, 1, acknowledged, progress);
    });
    int inFlightKept = 0;
    for (const auto& c : clients) {
        EXPECT_EQ(c.error, "") << "client " << c.index;
        // The acknowledged save is there; the one in flight at the kill may or may not be.
        EXPECT_GE(stored[c.index], acked[c.index]) << "client " << c.index << " lost an acknowledged save";
        EXPECT_LE(stored[c.index], attempted[c.index]) << "client " << c.index;
        if (stored[c.index] > acked[c.index]) ++inFlightKept;
        EXPECT_EQ(c.lastAcknowledged, stored[c.index] + 1) << "client " << c.index << " saved again after the restart";
    }
    std::printf("after the restart: every acknowledged save found; %d saves in flight at the kill were kept "
                "without their answer\n",
                inFlightKept);
    ASSERT_FALSE(HasFailure());
    _server->KillAndWait(SIGTERM);
}

TEST_F(LoadKillTest, AcknowledgedSavesSurviveOneOfTwoServersOnPostgresKilled) {
    TestPostgres& postgres = TestPostgres::Shared();
    if (!postgres.Available()) GTEST_SKIP() << postgres.Reason();
    std::string error;
    const std::string url = postgres.NewDatabase(&error);
    ASSERT_FALSE(url.empty()) << error;
    std::unique_ptr<ServerProcess> servers[2] = {Launch({"--database", url}, _dir / "server-0.log"),
                                                 Launch({"--database", url}, _dir / "server-1.log")};
    ASSERT_FALSE(HasFailure());
    std::vector<Client> clients = MakeClients();
    // Even clients reach server 0 (the one to be killed), odd ones server 1.
    const int ports[2] = {servers[0]->Port(), servers[1]->Port()};
    auto own = [&](const Client& c) { return ports[c.index % 2]; };
    auto survivor = [&](const Client&) { return ports[1]; };
    std::atomic<int> acknowledged{0};
    std::mutex mutex;
    std::condition_variable progress;

    // ---- a calm run on both
    Parallel(
        clients,
        [&](Client& c, httplib::Client& http) {
            if (SignInAndUnlock(http, c)) SaveRun(http, c, kSavesPerRun, acknowledged, progress);
        },
        own);
    for (const auto& c : clients) {
        EXPECT_EQ(c.error, "") << "client " << c.index;
        EXPECT_EQ(c.lastAcknowledged, kSavesPerRun) << "client " << c.index;
    }
    ASSERT_FALSE(HasFailure());

    // ---- server 0 killed in the middle of the second run
    acknowledged = 0;
    std::thread killer([&] {
        std::unique_lock lock(mutex);
        progress.wait(lock, [&] { return acknowledged.load() >= kSavesBeforeKill; });
        servers[0]->KillAndWait(SIGKILL);
    });
    Parallel(
        clients, [&](Client& c, httplib::Client& http) { SaveRun(http, c, kMaxSavesPerClient, acknowledged, progress); },
        own);
    progress.notify_all();
    killer.join();
    int failedOnKilled = 0;
    for (const auto& c : clients) {
        if (c.index % 2 == 1) {
            EXPECT_EQ(c.error, "") << "client " << c.index << " of the server that lived";
            EXPECT_EQ(c.lastAcknowledged, kSavesPerRun + kMaxSavesPerClient) << c.index;
        } else if (!c.error.empty()) {
            ++failedOnKilled;
        }
    }
    std::printf("server 0 killed in a run of %d acknowledged saves on both; %d of its %d clients reported a failed request\n",
                acknowledged.load(), failedOnKilled, kClients / 2);
    EXPECT_GT(failedOnKilled, 0) << "the kill came in the middle of the run";

    // ---- through the survivor: every acknowledged save is there, and everyone saves on
    std::vector<int> acked(kClients), attempted(kClients), stored(kClients, -1);
    for (auto& c : clients) {
        acked[c.index] = c.lastAcknowledged;
        attempted[c.index] = c.lastAttempted;
        c.error.clear();
    }
    Parallel(
        clients,
        [&](Client& c, httplib::Client& http) {
            std::string why;
            stored[c.index] = StoredStep(http, c, &why);
            if (stored[c.index] < 0) {
                c.error = why;
                return;
            }
            c.lastAcknowledged = stored[c.index];
            if (SignInAndUnlock(http, c)) SaveRun(http, c, 1, acknowledged, progress);
        },
        survivor);
    for (const auto& c : clients) {
        EXPECT_EQ(c.error, "") << "client " << c.index;
        EXPECT_GE(stored[c.index], acked[c.index]) << "client " << c.index << " lost an acknowledged save";
        EXPECT_LE(stored[c.index], attempted[c.index]) << "client " << c.index;
        EXPECT_EQ(c.lastAcknowledged, stored[c.index] + 1) << "client " << c.index << " saved again on the survivor";
    }
    // Balances stayed as they were: a save costs nothing, the first chapter is free.
    auto http = Connect(ports[1]);
    for (const auto& c : clients) {
        auto res = http->Get("/api/user/get-currency", c.Headers());
        ASSERT_TRUE(res);
        const JsonNode entity = Core::ParseJson(res->body)["result_entity"];
        EXPECT_EQ(entity["crystals"].AsInt(), 20) << c.index;
        EXPECT_EQ(entity["keys"].AsInt(), 2) << c.index;
    }
    servers[1]->KillAndWait(SIGTERM);
}

}  // namespace
}  // namespace Quillon::Server::Testing
