// quillon-server under load: save-book-progress beside the cheapest endpoint, each driven by 16
// concurrent keep-alive connections for a fixed time, on loopback. The kinds of request take
// turns of a quarter of a second on the same connections, so that a change in the load of a
// shared machine touches all of them alike. Prints requests per second,
// p50 and p99 latency, the CPU time of a request (server and clients together), the ratio, and
// SQLite's synchronous setting; ends with the bar line
//   bar: save_progress_vs_cheapest <ratio> 0.5 pass|fail
//
// Then the same again while the server is attacked: N idle keep-alive connections held open
// (5,000 by default), 300 connections sending one header line every 3 seconds, and one chunked
// 200 MB body after another; it prints those figures too, with how the attack fared (bodies
// refused, bytes sent before the refusal, slow headers cut off, idle connections still served)
// and the peak resident memory of the process (server and clients).
//
// The server runs in-process (the same GameServer as the program) on a free port of 127.0.0.1,
// with its database in a temporary folder; the content is the repository's test content.
// With --database postgresql://..., instead: save-book-progress and check-consent on SQLite, on that
// PostgreSQL behind one server and behind two, side by side.
// With --port N, instead: the same three kinds against a quillon-server already listening on
// 127.0.0.1:N (another build of it, say), without the attack and the bar.
// Usage: server_bench [--seconds N] [--connections N] [--synchronous normal|full] [--only NAME] [--idle N]
//                     [--database URL] [--port N [--server-pid PID]]

#include <httplib.h>

#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <unistd.h>
#include <cctype>
#include <memory>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "bench_support.h"
#include "core/json.h"
#include "server/game_server.h"
#include "server/postgres_player_storage.h"
#include "server/raw_http_connection.h"
#include "server/server_client_support.h"

namespace {

namespace fs = std::filesystem;
using Quillon::Core::JsonNode;
using Clock = std::chrono::steady_clock;
using Quillon::Server::Testing::CallerHeaders;
using Quillon::Server::Testing::ConnectLoopback;
using Quillon::Server::Testing::RawConnection;
using Quillon::Server::Testing::RequestHead;
using Quillon::Server::Testing::SaveProgress;

struct Account {
    std::string device;
    std::string user;
};

struct Measure {
    std::string name;
    double seconds = 0;
    std::size_t requests = 0;
    std::size_t failures = 0;
    double p50us = 0;
    double p99us = 0;
    double cpuUs = 0;  // CPU time of the whole process (server and clients) a request
    double Rps() const { return seconds > 0 ? static_cast<double>(requests) / seconds : 0; }
};

httplib::Headers HeadersOf(const Account& a) {
    httplib::Headers headers = CallerHeaders(a.device, a.user);
    headers.emplace("Content-Type", "application/json");
    return headers;
}

std::string SaveBody(int step) {
    SaveProgress save;
    save.HeroName = "Bench";
    save.LastSound = "waves";
    save.Step = step;
    save.UsedOptions = {"lighthouse_opt_ch1_lantern", "lighthouse_opt_ch1_rope"};
    return save.Body().ToString(2);
}

// User and system CPU time of this process so far.
double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// User and system CPU time of a process so far, from /proc/PID/stat; -1 when it cannot be read.
double OtherProcessCpuSeconds(long pid) {
    std::ifstream in(fmt::format("/proc/{}/stat", pid));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the name: state is the 3rd field; utime and stime the 14th and 15th.
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = -1, stime = -1;
    for (int f = 3; f <= 15 && rest >> field; ++f) {
        if (f == 14) utime = std::atof(field.c_str());
        if (f == 15) stime = std::atof(field.c_str());
    }
    if (utime < 0 || stime < 0) return -1;
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The CPU time a measure counts: this process's, plus that of the server process when it runs
// apart (--server-pid).
std::function<double()> gCpuSeconds = ProcessCpuSeconds;

// Each kind runs in turns of this many seconds (see RunInTurns).
constexpr double kTurnSeconds = 0.25;

using Request = std::function<bool(httplib::Client&, const Account&, int)>;

struct Kind {
    std::string name;
    Request request;
};

// Drives every kind from the same connections (one thread and one keep-alive connection per
// account) in turns of `slice` seconds until each had `seconds` in all, so that a change of the
// machine's load in the middle of a run touches every kind alike. A request counts for the kind
// of the turn it started in. First come `warmUp` seconds of `warmUpRequest`, not counted.
// Connection i goes to ports[i % ports.size()] (several servers share the load round robin).
std::vector<Measure> RunInTurns(const std::vector<int>& ports, const std::vector<Account>& accounts,
                                const std::vector<Kind>& kinds, double seconds, double slice, double warmUp,
                                const Request& warmUpRequest) {
    const std::size_t n = accounts.size();
    const std::size_t k = kinds.size();
    constexpr int kWarmUp = -1;
    constexpr int kStop = -2;
    // latencies[thread][kind], failures[thread][kind]
    std::vector<std::vector<std::vector<double>>> latencies(n, std::vector<std::vector<double>>(k));
    std::vector<std::vector<std::size_t>> failures(n, std::vector<std::size_t>(k, 0));
    std::atomic<int> turn{kWarmUp};
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            auto http = ConnectLoopback(ports[i % ports.size()]);
            int sequence = 0;
            for (;;) {
                const int now = turn.load(std::memory_order_relaxed);
                if (now == kStop) return;
                if (now == kWarmUp) {
                    warmUpRequest(*http, accounts[i], ++sequence);
                    continue;
                }
                const auto kind = static_cast<std::size_t>(now);
                const auto t0 = Clock::now();
                const bool ok = kinds[kind].request(*http, accounts[i], ++sequence);
                const auto t1 = Clock::now();
                latencies[i][kind].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                if (!ok) failures[i][kind]++;
            }
        });
    }
    std::vector<Measure> measures(k);
    std::vector<double> cpu(k, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(warmUp));
    const int rounds = std::max(1, static_cast<int>(seconds / slice + 0.5));
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t kind = 0; kind < k; ++kind) {
            const double cpuStart = gCpuSeconds();
            const auto start = Clock::now();
            turn.store(static_cast<int>(kind));
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds / rounds));
            measures[kind].seconds += std::chrono::duration<double>(Clock::now() - start).count();
            cpu[kind] += gCpuSeconds() - cpuStart;
        }
    }
    turn.store(kStop);
    for (auto& t : threads) t.join();
    for (std::size_t kind = 0; kind < k; ++kind) {
        Measure& m = measures[kind];
        m.name = kinds[kind].name;
        std::vector<double> all;
        for (std::size_t i = 0; i < n; ++i) {
            all.insert(all.end(), latencies[i][kind].begin(), latencies[i][kind].end());
            m.failures += failures[i][kind];
        }
        m.requests = all.size();
        if (m.requests > 0) m.cpuUs = cpu[kind] * 1e6 / static_cast<double>(m.requests);
        std::sort(all.begin(), all.end());
        if (!all.empty()) {
            m.p50us = all[all.size() / 2];
            m.p99us = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        }
    }
    return measures;
}

bool Succeeded(const httplib::Result& res) {
    if (!res || res->status != 200) return false;
    const JsonNode answer = Quillon::Core::ParseJson(res->body);
    return answer["status"].AsInt() == 1 && answer["result_entity"]["result"].AsInt() >= 1;
}

// As the client asks it, before sign-in: the device id alone. The bench's devices never accepted
// the agreement, so the answer is result 0 ("none accepted yet"), which is a good answer here.
bool CheckConsent(httplib::Client& http, const Account& a, int) {
    const httplib::Headers headers = {{"Content-Type", "application/json"}, {"device-id", a.device}};
    const httplib::Result res = http.Get("/api/user/check-consent", headers);
    if (!res || res->status != 200) return false;
    const JsonNode answer = Quillon::Core::ParseJson(res->body);
    return answer["status"].AsInt() == 1 && answer["result_entity"]["actual_version"].AsInt() > 0;
}

bool GetCurrency(httplib::Client& http, const Account& a, int) {
    return Succeeded(http.Get("/api/user/get-currency", HeadersOf(a)));
}

bool SaveBookProgress(httplib::Client& http, const Account& a, int sequence) {
    return Succeeded(http.Post("/api/user/save-book-progress", HeadersOf(a), SaveBody(sequence), "application/json"));
}

void Print(const Measure& m) {
    std::printf("%-28s %9.0f req/s   p50 %7.1f us   p99 %7.1f us   cpu %5.1f us/req   (%zu requests, %zu failed)\n",
                m.name.c_str(), m.Rps(), m.p50us, m.p99us, m.cpuUs, m.requests, m.failures);
}

// Peak resident memory of this process (VmHWM), in MiB.
double PeakResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return static_cast<double>(std::strtoull(line.c_str() + 6, nullptr, 10)) / 1024;
    return 0;
}

// The attack of the second run, on threads of its own until Stop().
class Attack {
public:
    static constexpr int kSlowHeaders = 300;
    static constexpr std::size_t kChunkedBody = 200u << 20;
    static constexpr std::size_t kChunk = 64u << 10;

    // Opens `idle` keep-alive connections, each answered once; false when one is not.
    bool Open(int port, int idle) {
        _port = port;
        const std::string probe = RequestHead("GET", "/info_version.json", "");
        for (int i = 0; i < idle; ++i) {
            _idle.push_back(std::make_unique<RawConnection>(port));
            auto answer = _idle.back()->Send(probe) ? _idle.back()->ReadAnswer() : std::nullopt;
            if (!answer || answer->Status != 200) return false;
        }
        _slow = std::thread([this] { Trickle(); });
        _chunked = std::thread([this] { Upload(); });
        return true;
    }

    void Stop() {
        _stop = true;
        if (_slow.joinable()) _slow.join();
        if (_chunked.joinable()) _chunked.join();
    }

    // How many of every 50th idle connection answer a request now.
    std::pair<int, int> IdleStillServed() {
        int asked = 0;
        int answered = 0;
        const std::string probe = RequestHead("GET", "/info_version.json", "");
        for (std::size_t i = 0; i < _idle.size(); i += 50) {
            ++asked;
            auto answer = _idle[i]->Send(probe) ? _idle[i]->ReadAnswer(std::chrono::milliseconds(5000)) : std::nullopt;
            if (answer && answer->Status == 200) ++answered;
        }
        return {answered, asked};
    }

    int Uploads() const { return _uploads; }
    int Refused() const { return _refused; }
    std::size_t MostSent() const { return _mostSent; }
    int SlowCutOff() const { return _slowCutOff; }

private:
    void Trickle() {
        std::vector<std::unique_ptr<RawConnection>> trickles;
        std::vector<bool> cut(kSlowHeaders, false);
        for (int i = 0; i < kSlowHeaders; ++i) {
            trickles.push_back(std::make_unique<RawConnection>(_port));
            trickles.back()->Send("POST /api/user/save-book-progress HTTP/1.1\r\n");
        }
        auto nextLine = Clock::now() + std::chrono::seconds(3);
        for (int line = 1; !_stop.load(); std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
            const bool sendLine = Clock::now() >= nextLine;
            if (sendLine) {
                nextLine += std::chrono::seconds(3);
                ++line;
            }
            for (int i = 0; i < kSlowHeaders; ++i) {
                if (cut[i]) continue;
                if (trickles[i]->Readable() ||
                    (sendLine && !trickles[i]->Send(fmt::format("x-slow-{}: 1\r\n", line), std::chrono::milliseconds(100)))) {
                    cut[i] = true;
                    ++_slowCutOff;
                }
            }
        }
    }

    void Upload() {
        const std::string chunk = fmt::format("{:x}\r\n{}\r\n", kChunk, std::string(kChunk, '['));
        while (!_stop.load()) {
            RawConnection c(_port);
            if (!c.Send(RequestHead("POST", "/api/user/save-book-progress",
                                    "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n")))
                continue;
            const std::size_t sent = Quillon::Server::Testing::SendUntilAnswered(c, chunk, kChunkedBody);
            auto answer = c.ReadAnswer(std::chrono::milliseconds(10'000));
            ++_uploads;
            if (answer && answer->Status == 413) ++_refused;
            _mostSent = std::max(_mostSent, sent);
        }
    }

    int _port = 0;
    std::vector<std::unique_ptr<RawConnection>> _idle;
    std::thread _slow;
    std::thread _chunked;
    std::atomic<bool> _stop{false};
    std::atomic<int> _slowCutOff{0};
    int _uploads = 0;  // written by the upload thread, read after Stop()
    int _refused = 0;
    std::size_t _mostSent = 0;
};

}  // namespace

// One account per connection, signed in and at the first chapter of the book; false when a
// sign-in fails.
bool SignInAccounts(int port, int count, const std::string& prefix, std::vector<Account>& accounts) {
    auto http = ConnectLoopback(port);
    for (int i = 0; i < count; ++i) {
        Account a{fmt::format("{}-{:02}", prefix, i), ""};
        JsonNode body = JsonNode::Object();
        body.Set("type", "android");
        body.Set("device_id", a.device);
        auto res = http->Post("/api/user/auth", body.ToString(), "application/json");
        if (!res) return false;
        a.user = Quillon::Core::ParseJson(res->body)["result_entity"]["player"]["user_id"].AsString();
        if (a.user.empty()) return false;
        http->Post("/api/buy/chapter-for-keys", HeadersOf(a), httplib::Params{{"id", "lighthouse_ch1"}});
        accounts.push_back(a);
    }
    return true;
}

// CPU seconds used so far by the processes named "postgres" on this machine (the database's
// backends when it runs here; 0 when none can be read).
double PostgresCpuSeconds() {
    double total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
        std::ifstream in(entry.path() / "comm");
        std::string name;
        std::getline(in, name);
        if (name.rfind("postgres", 0) != 0) continue;
        total += std::max(0.0, OtherProcessCpuSeconds(std::atol(pid.c_str())));
    }
    return total;
}

// save-book-progress and check-consent on SQLite, on PostgreSQL behind one server, and behind two
// servers sharing the connections, measured one after another in one run.
int CompareStorages(const std::string& url, double seconds, int connections, const fs::path& content) {
    using Quillon::Server::GameServer;
    const fs::path temp = fs::temp_directory_path() / fmt::format("quillon-server-bench-{}", static_cast<long>(::getpid()));
    fs::remove_all(temp);
    const std::vector<Kind> kinds = {{"save-book-progress", SaveBookProgress}, {"check-consent", CheckConsent}};
    struct Setup {
        std::string name;
        bool postgres;
        int servers;
    };
    const Setup setups[] = {{"sqlite, 1 server", false, 1}, {"postgresql, 1 server", true, 1}, {"postgresql, 2 servers", true, 2}};
    std::printf("quillon-server storages side by side: %d keep-alive connections, %.1f s a kind, database %s\n",
                connections, seconds, Quillon::Server::PostgresPlayerStorage::MaskedUrl(url).c_str());
    std::printf("%-22s %-20s %9s %9s %9s %14s %14s\n", "storage", "request", "req/s", "p50 us", "p99 us",
                "cpu us/req", "postgres us/req");
    int setupIndex = 0;
    bool failed = false;
    for (const Setup& setup : setups) {
        std::vector<std::unique_ptr<GameServer>> servers;
        std::vector<int> ports;
        for (int i = 0; i < setup.servers; ++i) {
            Quillon::Server::GameServerOptions options;
            options.Port = 0;
            options.DataDir = (temp / "data").string();
            if (setup.postgres) options.DatabaseUrl = url;
            options.ContentDir = content.string();
            options.Threads = connections + 8;
            options.LogRequests = false;
            std::string error;
            auto server = GameServer::Create(options, nullptr, &error);
            if (!server || !server->Start(&error)) {
                std::fprintf(stderr, "server_bench: %s\n", error.c_str());
                return 1;
            }
            ports.push_back(server->Port());
            servers.push_back(std::move(server));
        }
        std::vector<Account> accounts;
        if (!SignInAccounts(ports[0], connections, fmt::format("bench-{}-{}", static_cast<long>(::getpid()), setupIndex++),
                            accounts)) {
            std::fprintf(stderr, "server_bench: sign-in failed\n");
            return 1;
        }
        // The kinds one after another (not in turns) so that the database's CPU of each is its own.
        for (const Kind& kind : kinds) {
            const double pgStart = PostgresCpuSeconds();
            const Measure m = RunInTurns(ports, accounts, {kind}, seconds, seconds, std::min(1.0, seconds), kind.request)[0];
            // The warm-up ran the same kind: its share of the database's CPU is left out by time.
            const double pgCpu = (PostgresCpuSeconds() - pgStart) * (m.seconds / (m.seconds + std::min(1.0, seconds)));
            const double pgUs = setup.postgres && m.requests > 0 ? pgCpu * 1e6 / static_cast<double>(m.requests) : 0;
            std::printf("%-22s %-20s %9.0f %9.1f %9.1f %14.1f %14.1f%s\n", setup.name.c_str(), m.name.c_str(), m.Rps(),
                        m.p50us, m.p99us, m.cpuUs, pgUs, m.failures ? fmt::format("  ({} failed)", m.failures).c_str() : "");
            failed = failed || m.failures > 0;
        }
        std::printf("%-22s durability: %s\n", "", servers[0]->Storage().Durability().c_str());
        for (auto& server : servers) server->Stop();
    }
    fs::remove_all(temp);
    return failed ? 1 : 0;
}

// The kinds of request of the bar, the save first.
std::vector<Kind> BarKinds() {
    return {{"save-book-progress", SaveBookProgress}, {"check-consent", CheckConsent}, {"get-currency", GetCurrency}};
}

// The one kind of BarKinds() named `name` (--only).
std::vector<Kind> OnlyKind(const std::string& name) {
    std::vector<Kind> kinds = BarKinds();
    kinds.erase(std::remove_if(kinds.begin(), kinds.end(), [&](const Kind& kind) { return kind.name != name; }),
                kinds.end());
    return kinds;
}

// The cheapest endpoint of a run of BarKinds(): the one that answered fastest.
const Measure& Cheapest(const std::vector<Measure>& measures) {
    return measures[1].Rps() >= measures[2].Rps() ? measures[1] : measures[2];
}

// BarKinds() in turns against a quillon-server this program did not start (another build of it,
// say) on 127.0.0.1:port; the CPU time of a request counts the server's too when `pid` names its
// process. No attack and no bar: its limits and its database are not this program's to set.
int MeasureExternal(int port, long pid, double seconds, int connections, const std::string& only) {
    if (pid > 0) {
        if (OtherProcessCpuSeconds(pid) < 0) {
            std::fprintf(stderr, "server_bench: cannot read the CPU time of process %ld\n", pid);
            return 2;
        }
        gCpuSeconds = [pid] { return ProcessCpuSeconds() + OtherProcessCpuSeconds(pid); };
    }
    std::vector<Account> accounts;
    if (!SignInAccounts(port, connections, fmt::format("bench-{}", static_cast<long>(::getpid())), accounts)) {
        std::fprintf(stderr, "server_bench: sign-in on 127.0.0.1:%d failed\n", port);
        return 1;
    }
    std::printf("quillon-server on 127.0.0.1:%d: %d keep-alive connections, %.1f s a run; cpu of %s\n", port,
                connections, seconds, pid > 0 ? "the server and the clients" : "the clients alone");
    if (!only.empty()) {
        const Measure alone = RunInTurns({port}, accounts, OnlyKind(only), seconds, seconds, std::min(1.0, seconds),
                                         SaveBookProgress)[0];
        Print(alone);
        return alone.failures == 0 ? 0 : 1;
    }
    const std::vector<Measure> measures =
        RunInTurns({port}, accounts, BarKinds(), seconds, kTurnSeconds, std::min(1.0, seconds), SaveBookProgress);
    for (std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) Print(measures[k]);
    const Measure& cheapest = Cheapest(measures);
    std::printf("ratio save-book-progress / cheapest (%s): %.2f\n", cheapest.name.c_str(),
                cheapest.Rps() > 0 ? measures[0].Rps() / cheapest.Rps() : 0);
    for (const Measure& m : measures)
        if (m.failures > 0) return 1;
    return 0;
}

int main(int argc, char** argv) {
    double seconds = 3.0;
    int connections = 16;
    std::string synchronous = "normal";
    std::string only;
    std::string database;
    int idle = 5000;
    int port = 0;
    long serverPid = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf(
                "Usage: server_bench [--seconds N] [--connections N] [--synchronous normal|full] [--only NAME] [--idle N]\n"
                "                    [--database URL] [--port N [--server-pid PID]]\n\n"
                "Measures quillon-server's save-book-progress against its cheapest endpoints (check-consent as\n"
                "sent before sign-in, get-currency) with N concurrent keep-alive connections (default 16)\n"
                "for N seconds each (default 3; the kinds take turns of 0.25 s), and prints requests/s,\n"
                "p50/p99 latency, the CPU time of a request (this process: server and clients), the ratio\n"
                "to the faster of the two and the SQLite synchronous setting. Ends with\n"
                "  bar: save_progress_vs_cheapest <ratio> 0.5 pass|fail\n"
                "--only check-consent|get-currency|save-book-progress runs that endpoint alone (for a\n"
                "profiler) and prints no bar.\n"
                "Then measures the same while the server is attacked: --idle N keep-alive connections held\n"
                "idle (default 5000; 0 leaves the attacked run out), 300 connections sending a header line\n"
                "every 3 s and chunked 200 MB bodies one after another.\n"
                "--database postgresql://... instead measures save-book-progress and check-consent on SQLite,\n"
                "on that PostgreSQL database behind one server and behind two servers (the connections split\n"
                "between them), one after another, with the CPU time of the local postgres processes a request.\n"
                "--port N instead measures the three endpoints (or --only one) on a quillon-server already\n"
                "listening on 127.0.0.1:N (another build of it, say; give it the content of\n"
                "tests/data/server_content), without the attacked run and without the bar; --server-pid PID\n"
                "adds that process's CPU time to the CPU time of a request (else it is the clients' alone).\n"
                "bench/compare_servers.sh uses it.\n");
            return 0;
        }
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--connections" && i + 1 < argc) {
            connections = std::atoi(argv[++i]);
        } else if (arg == "--synchronous" && i + 1 < argc) {
            synchronous = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--database" && i + 1 < argc) {
            database = argv[++i];
        } else if (arg == "--idle" && i + 1 < argc) {
            idle = std::atoi(argv[++i]);
        } else if (arg == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--server-pid" && i + 1 < argc) {
            serverPid = std::atol(argv[++i]);
        } else if (arg.rfind("--benchmark", 0) == 0) {
            // Google Benchmark's options, passed to every program by scripts/bench: not ours.
        } else {
            std::fprintf(stderr, "server_bench: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
    }
    if (seconds <= 0 || connections < 1 || idle < 0 || (synchronous != "normal" && synchronous != "full") ||
        (!only.empty() && only != "check-consent" && only != "get-currency" && only != "save-book-progress") ||
        port < 0 || port > 65535 || serverPid < 0 || (serverPid > 0 && port == 0) ||
        (port > 0 && !database.empty())) {
        std::fprintf(stderr, "server_bench: bad option value (see --help)\n");
        return 2;
    }

    if (port > 0) return MeasureExternal(port, serverPid, seconds, connections, only);
    const fs::path source = QUILLON_SOURCE_DIR;
    if (!database.empty()) return CompareStorages(database, seconds, connections, source / "tests" / "data" / "server_content");
    const fs::path temp = fs::temp_directory_path() / fmt::format("quillon-server-bench-{}", static_cast<long>(::getpid()));
    fs::remove_all(temp);
    Quillon::Server::GameServerOptions options;
    options.Port = 0;
    options.DataDir = (temp / "data").string();
    options.ContentDir = (source / "tests" / "data" / "server_content").string();
    options.Threads = connections + 8;
    options.Synchronous = synchronous == "full" ? Quillon::Server::SqliteSynchronous::Full
                                                : Quillon::Server::SqliteSynchronous::Normal;
    options.LogRequests = false;
    // Both ends of every connection of the attacked run are in this process.
    options.MaxConnections = 2 * idle + 1000;
    options.MaxConnectionsPerAddress = options.MaxConnections;
    rlimit files{};
    if (idle > 0 && getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
        const rlim_t needed = 2 * static_cast<rlim_t>(idle + Attack::kSlowHeaders + connections) + 256;
        if (files.rlim_cur < needed) {
            const int fits = static_cast<int>(files.rlim_cur / 2) - Attack::kSlowHeaders - connections - 128;
            std::printf("the open-file limit (%llu) holds %d idle connections, not %d\n",
                        static_cast<unsigned long long>(files.rlim_cur), std::max(fits, 0), idle);
            idle = std::max(fits, 0);
        }
    }
    std::string error;
    auto server = Quillon::Server::GameServer::Create(options, nullptr, &error);
    if (!server || !server->Start(&error)) {
        std::fprintf(stderr, "server_bench: %s\n", error.c_str());
        return 1;
    }
    port = server->Port();

    std::vector<Account> accounts;
    if (!SignInAccounts(port, connections, "bench-device", accounts)) {
        std::fprintf(stderr, "server_bench: sign-in failed\n");
        return 1;
    }

    std::printf("quillon-server bench: %d keep-alive connections, %.1f s a run, %s\n", connections, seconds,
                server->Storage().Durability().c_str());
    std::printf("durability: every acknowledged save is in the WAL when answered; %s\n",
                synchronous == "full" ? "synced to disk at each commit (survives power loss)"
                                      : "survives a killed process, not a power loss (no sync at commit)");
    const std::vector<Kind> kinds = BarKinds();
    if (!only.empty()) {
        const Measure alone = RunInTurns({port}, accounts, OnlyKind(only), seconds, seconds, std::min(1.0, seconds), SaveBookProgress)[0];
        Print(alone);
        server->Stop();
        server.reset();
        fs::remove_all(temp);
        return alone.failures == 0 ? 0 : 1;
    }
    const std::vector<Measure> measures =
        RunInTurns({port}, accounts, kinds, seconds, kTurnSeconds, std::min(1.0, seconds), SaveBookProgress);
    const Measure& saving = measures[0];
    const Measure& consenting = measures[1];
    const Measure& reading = measures[2];
    Print(consenting);
    Print(reading);
    Print(saving);
    const Measure& cheapest = Cheapest(measures);

    bool attackHeld = true;
    if (idle > 0) {
        Attack attack;
        if (!attack.Open(port, idle)) {
            std::fprintf(stderr, "server_bench: an idle connection was not answered\n");
            return 1;
        }
        std::printf("under attack: %d idle keep-alive connections, %d sending a header line every 3 s, chunked 200 MB "
                    "bodies one after another\n",
                    idle, Attack::kSlowHeaders);
        const std::vector<Measure> attacked =
            RunInTurns({port}, accounts, kinds, seconds, kTurnSeconds, std::min(1.0, seconds), SaveBookProgress);
        attack.Stop();
        for (std::size_t k : {std::size_t{1}, std::size_t{2}, std::size_t{0}}) Print(attacked[k]);
        const auto [answered, asked] = attack.IdleStillServed();
        std::printf("attack: %d chunked bodies, %d refused with 413, at most %.1f MB sent before the refusal; "
                    "%d of %d slow headers cut off; %d of %d sampled idle connections still served; peak resident "
                    "memory of the process %.0f MB\n",
                    attack.Uploads(), attack.Refused(), static_cast<double>(attack.MostSent()) / (1 << 20),
                    attack.SlowCutOff(), Attack::kSlowHeaders, answered, asked, PeakResidentMb());
        attackHeld = attack.Refused() == attack.Uploads() && answered == asked;
        for (const Measure& m : attacked) attackHeld = attackHeld && m.failures == 0;
    }
    server->Stop();
    const std::string integrity = server->Sqlite()->IntegrityCheck(true);
    server.reset();
    fs::remove_all(temp);

    const double ratio = cheapest.Rps() > 0 ? saving.Rps() / cheapest.Rps() : 0;
    std::printf("ratio save-book-progress / cheapest (%s): %.2f; database check after the run: %s\n",
                cheapest.name.c_str(), ratio, integrity.c_str());
    const bool pass = ratio >= 0.5 && saving.failures == 0 && integrity == "ok" && attackHeld;
    QuillonBench::PrintBar("save_progress_vs_cheapest", ratio, 2, 0.5, pass);
    return 0;
}
