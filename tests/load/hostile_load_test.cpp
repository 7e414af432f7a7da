// The real quillon-server under attack while it serves players: 5,000 idle keep-alive connections
// held open, 300 connections that say nothing, 300 that send one header line every 3 seconds, and
// one chunked body of 200 MB after another; meanwhile 16 other connections sign in, read and save
// as players do. Ordinary requests must stay fast (p99 under 100 ms), every chunked body must be
// refused with 413 long before it is read whole, the slow headers must be cut off by the request
// time, the idle connections must still be served, and the server's peak resident memory must
// stay under 200 MB; holding the idle connections starts no thread. Loopback only, bounded in
// count and time (about 10 s); skipped with the reason where the open-file limit cannot be
// raised far enough.

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/json.h"
#include "server/raw_http_connection.h"
#include "server/server_client_support.h"
#include "server_process.h"

namespace Quillon::Server::Testing {
namespace {

namespace fs = std::filesystem;
using Core::JsonNode;
using SteadyClock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

constexpr int kIdle = 5000;
constexpr int kSilent = 300;
constexpr int kSlowHeaders = 300;
constexpr int kPlayers = 16;
constexpr std::size_t kChunkedBody = 200u << 20;
constexpr std::size_t kChunk = 64u << 10;
constexpr auto kSlowLineEvery = std::chrono::seconds(3);
constexpr int kRequestTimeoutSeconds = 5;
constexpr auto kMeasure = std::chrono::seconds(4);

// The bars.
constexpr double kMaxP99Ms = 100;
constexpr std::size_t kMaxPeakResidentKb = 200 * 1024;
// A refused body may still be in flight in the socket buffers and the server's short drain, far
// below the body's 200 MB.
constexpr std::size_t kMaxSentBeforeRefusal = 64u << 20;

// A number of the server's /proc status ("VmHWM:" its peak resident set in KiB, "Threads:");
// 0 when it cannot be read.
std::size_t StatusNumber(pid_t pid, const std::string& key) {
    std::ifstream status(fmt::format("/proc/{}/status", static_cast<long>(pid)));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return static_cast<std::size_t>(std::strtoull(line.c_str() + key.size(), nullptr, 10));
    return 0;
}
std::size_t PeakResidentKb(pid_t pid) { return StatusNumber(pid, "VmHWM:"); }
std::size_t Threads(pid_t pid) { return StatusNumber(pid, "Threads:"); }

// One chunked upload of kChunkedBody bytes, stopped as soon as the server answers or closes.
struct ChunkedOutcome {
    int status = 0;  // 0: no answer
    std::size_t sent = 0;
};

ChunkedOutcome SendHugeChunkedBody(int port) {
    ChunkedOutcome outcome;
    RawConnection c(port);
    if (!c.Send(RequestHead("POST", "/api/user/save-book-progress",
                            "device-id: attacker\r\nuser-id: attacker\r\nContent-Type: application/json\r\n"
                            "Transfer-Encoding: chunked\r\n")))
        return outcome;
    const std::string chunk = fmt::format("{:x}\r\n{}\r\n", kChunk, std::string(kChunk, '['));
    outcome.sent = SendUntilAnswered(c, chunk, kChunkedBody);
    if (outcome.sent >= kChunkedBody) c.Send("0\r\n\r\n");
    if (auto answer = c.ReadAnswer(Millis(10'000))) outcome.status = answer->Status;
    return outcome;
}

struct Player {
    std::string device;
    std::string user;
};

class HostileLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / fmt::format("quillon-hostile-{}", static_cast<long>(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        ASSERT_TRUE(fs::exists(ServerBinaryPath())) << ServerBinaryPath();
    }
    void TearDown() override {
        _server.reset();
        if (!HasFailure()) fs::remove_all(_dir);
    }
    fs::path _dir;
    std::unique_ptr<ServerProcess> _server;
};

TEST_F(HostileLoadTest, PlayersAreServedFastWhileTheServerIsAttacked) {
    // Both ends of every connection are in processes of this machine: the test's sockets here,
    // the server's in the child, which inherits the raised limit.
    constexpr rlim_t kFilesNeeded = kIdle + kSilent + kSlowHeaders + kPlayers + 256;
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    if (files.rlim_cur < kFilesNeeded) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, kFilesNeeded * 2);
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < kFilesNeeded)
        GTEST_SKIP() << "the open-file limit is " << files.rlim_cur << " (hard " << files.rlim_max << "), below the "
                     << kFilesNeeded << " connections the test holds; raise it (ulimit -Hn) to run it";

    _server = std::make_unique<ServerProcess>();
    std::string error;
    ASSERT_TRUE(_server->Start(ServerBinaryPath(),
                               {"--content", TestContentDir(), "--data", (_dir / "data").string(), "--port", "0",
                                "--quiet", "--request-timeout", std::to_string(kRequestTimeoutSeconds),
                                "--idle-timeout", "120", "--max-connections", "12000",
                                "--max-connections-per-address", "12000"},
                               (_dir / "server.log").string(), &error))
        << error;
    const int port = _server->Port();

    // ---- the players sign in and unlock the book before the attack
    std::vector<Player> players(kPlayers);
    {
        auto http = ConnectLoopback(port);
        for (int i = 0; i < kPlayers; ++i) {
            players[i].device = fmt::format("hostile-player-{:02}", i);
            auto res = http->Post("/api/user/social-auth", GuestSignInBody(players[i].device).ToString(), "application/json");
            ASSERT_TRUE(res);
            players[i].user = Core::ParseJson(res->body)["result_entity"]["player"]["user_id"].AsString();
            ASSERT_FALSE(players[i].user.empty()) << res->body;
            auto unlock = http->Post("/api/buy/chapter-for-keys", CallerHeaders(players[i].device, players[i].user),
                                     httplib::Params{{"id", "lighthouse_ch1"}});
            ASSERT_TRUE(unlock);
        }
    }

    // ---- 5,000 keep-alive connections, each answered once and then left idle; 300 silent ones
    const std::size_t threadsBefore = Threads(_server->Pid());
    std::vector<std::unique_ptr<RawConnection>> idle;
    idle.reserve(kIdle);
    const std::string probe = RequestHead("GET", "/info_version.json", "");
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(idle.back()->Send(probe)) << "idle connection " << i;
        auto answer = idle.back()->ReadAnswer();
        ASSERT_TRUE(answer && answer->Status == 200) << "idle connection " << i;
    }
    std::vector<std::unique_ptr<RawConnection>> silent;
    for (int i = 0; i < kSilent; ++i) {
        silent.push_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(silent.back()->Connected());
    }
    const std::size_t residentWithIdle = PeakResidentKb(_server->Pid());
    const std::size_t threadsWithIdle = Threads(_server->Pid());
    EXPECT_GT(threadsBefore, 0u);
    EXPECT_EQ(threadsWithIdle, threadsBefore) << "an idle connection holds no thread";

    // ---- the attack
    std::atomic<bool> stop{false};
    const auto attackStart = SteadyClock::now();
    std::atomic<int> slowCutOff{0};
    std::atomic<double> slowLastCutSeconds{0};
    std::thread slow([&] {
        std::vector<std::unique_ptr<RawConnection>> trickles;
        for (int i = 0; i < kSlowHeaders; ++i) {
            trickles.push_back(std::make_unique<RawConnection>(port));
            trickles.back()->Send("POST /api/user/save-book-progress HTTP/1.1\r\n");
        }
        std::vector<bool> cut(kSlowHeaders, false);
        int line = 0;
        // Until every one is cut off, or well past the request time.
        const auto giveUp = attackStart + std::chrono::seconds(3 * kRequestTimeoutSeconds);
        while (slowCutOff.load() < kSlowHeaders && SteadyClock::now() < giveUp) {
            const auto nextLine = SteadyClock::now() + kSlowLineEvery;
            ++line;
            for (int i = 0; i < kSlowHeaders; ++i) {
                if (cut[i]) continue;
                if (trickles[i]->Readable() || !trickles[i]->Send(fmt::format("x-slow-{}: {}\r\n", line, i), Millis(100))) {
                    cut[i] = true;
                    ++slowCutOff;
                    slowLastCutSeconds = std::chrono::duration<double>(SteadyClock::now() - attackStart).count();
                }
            }
            while (SteadyClock::now() < nextLine && slowCutOff.load() < kSlowHeaders) {
                // Watch for the server closing them between lines.
                for (int i = 0; i < kSlowHeaders; ++i) {
                    if (!cut[i] && trickles[i]->Readable()) {
                        cut[i] = true;
                        ++slowCutOff;
                        slowLastCutSeconds = std::chrono::duration<double>(SteadyClock::now() - attackStart).count();
                    }
                }
                std::this_thread::sleep_for(Millis(20));
            }
        }
    });
    std::vector<ChunkedOutcome> uploads;
    std::thread chunked([&] {
        do uploads.push_back(SendHugeChunkedBody(port));
        while (!stop.load());
    });

    // ---- the players, meanwhile: a read, a save and the consent check, again and again
    std::this_thread::sleep_for(Millis(200));
    std::vector<std::vector<double>> latencies(kPlayers);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const auto measureEnd = SteadyClock::now() + kMeasure;
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            auto http = ConnectLoopback(port);
            http->set_read_timeout(10);
            const auto headers = CallerHeaders(players[i].device, players[i].user);
            for (int n = 1; SteadyClock::now() < measureEnd; ++n) {
                const auto t0 = SteadyClock::now();
                auto send = [&]() -> httplib::Result {
                    if (n % 3 == 0) return http->Get("/api/user/get-currency", headers);
                    if (n % 3 == 1) {
                        SaveProgress save;
                        save.Step = n;
                        return http->Post("/api/user/save-book-progress", headers, save.Body().ToString(),
                                          "application/json");
                    }
                    return http->Get("/api/user/check-consent", {{"device-id", players[i].device}});
                };
                const httplib::Result res = send();
                latencies[i].push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count());
                if (!res || res->status != 200 || Core::ParseJson(res->body)["status"].AsInt() != 1) ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    stop = true;
    chunked.join();
    slow.join();

    // ---- the idle connections are still there and answer at once
    int idleAnswered = 0;
    for (int i = 0; i < kIdle; i += 50) {
        if (!idle[i]->Send(probe)) {
            ADD_FAILURE() << "idle connection " << i << " was closed";
            continue;
        }
        auto answer = idle[i]->ReadAnswer(Millis(5000));
        if (answer && answer->Status == 200)
            ++idleAnswered;
        else
            ADD_FAILURE() << "idle connection " << i
                          << (answer                          ? " answered " + std::to_string(answer->Status)
                              : idle[i]->ClosedWithin(Millis(0)) ? " was closed"
                                                                 : " did not answer within 5 s");
    }
    const std::size_t peakResident = PeakResidentKb(_server->Pid());

    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    ASSERT_FALSE(all.empty());
    const double p50 = all[all.size() / 2];
    const double p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    std::size_t mostSent = 0;
    int refused = 0;
    for (const auto& u : uploads) {
        mostSent = std::max(mostSent, u.sent);
        if (u.status == 413) ++refused;
    }
    std::printf("players: %zu requests in %.1f s, p50 %.2f ms, p99 %.2f ms, max %.2f ms, %d failed\n", all.size(),
                std::chrono::duration<double>(kMeasure).count(), p50, p99, all.back(), failures.load());
    std::printf("chunked 200 MB bodies: %zu sent, %d refused with 413, at most %.1f MB sent before the refusal\n",
                uploads.size(), refused, static_cast<double>(mostSent) / (1 << 20));
    std::printf("slow headers: %d of %d cut off, the last after %.1f s; idle: %d of %d sampled answered\n",
                slowCutOff.load(), kSlowHeaders, slowLastCutSeconds.load(), idleAnswered, kIdle / 50);
    std::printf("server peak resident memory: %.1f MB (%.1f MB with the idle connections, before the attack); "
                "%zu threads, %zu with %d idle connections\n",
                static_cast<double>(peakResident) / 1024, static_cast<double>(residentWithIdle) / 1024, threadsBefore,
                threadsWithIdle, kIdle);

    EXPECT_EQ(failures.load(), 0);
    EXPECT_GE(all.size(), static_cast<std::size_t>(kPlayers * 10)) << "the players were barely served";
    EXPECT_LT(p99, kMaxP99Ms);
    ASSERT_FALSE(uploads.empty());
    EXPECT_EQ(refused, static_cast<int>(uploads.size())) << "every chunked body is refused with 413";
    EXPECT_LT(mostSent, kMaxSentBeforeRefusal);
    EXPECT_EQ(slowCutOff.load(), kSlowHeaders) << "the request time cuts off slow headers";
    EXPECT_GE(slowLastCutSeconds.load(), kRequestTimeoutSeconds - 1.0) << "not before the request time";
    EXPECT_EQ(idleAnswered, kIdle / 50);
    EXPECT_GT(peakResident, 0u);
    EXPECT_LT(peakResident, kMaxPeakResidentKb);

    idle.clear();
    silent.clear();
    EXPECT_TRUE(WIFEXITED(_server->KillAndWait(SIGTERM)));
}

}  // namespace
}  // namespace Quillon::Server::Testing
