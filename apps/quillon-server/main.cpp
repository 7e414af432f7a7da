// quillon-server: the reference game server and content server of Quillon.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include <pthread.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "server/game_server.h"

namespace {

// The help text, shown as typed because it is a raw string; main passes it to CLI::App as the
// description.
constexpr const char* kDescription = R"(quillon-server: the game server the Quillon client talks to, and its content server.

It serves the game's HTTP API under /api/ (sign-in, player record, book progress, spending,
rewards; every answer a JSON envelope {"status", "result_entity": {"result", ...}}) and every
file of the content folder by its path (/info_version.json, /android/bundles_list.json,
/android/<bundle>; no directory listings, nothing outside the folder).

The content folder is what `quillon-pack content OUT` writes; its server_catalog.json gives
chapter order, key and crystal prices, rewards and daily amounts (docs/server_catalog.md).
Players are kept in <data>/quillon-server.db (SQLite, WAL). With --synchronous normal (the
default) every acknowledged request survives the server being killed; --synchronous full also
survives a power loss, at about 2.5 times the cost of a write.

With --database postgresql://user:password@host:port/database the players are kept in
PostgreSQL instead, and several quillon-server processes may serve one database: each request
is one transaction, acknowledged after its commit, and requests of one player from different
servers take turns on the player's rows. The tables are created (or upgraded) on start. The
password never appears in the log; PGPASSWORD or ~/.pgpass work too.

Connections: the server is event-driven; a connection waiting for its next request costs no
thread. A request must arrive whole (headers and body) within --request-timeout of its first
byte, a body over --max-body is refused with 413 however it is sent (chunked too), an idle
keep-alive connection is closed after --idle-timeout, and connections over --max-connections
in all or --max-connections-per-address from one address are closed as soon as they are
accepted. The open-file limit is raised to its hard limit at start.

Example:
  quillon-server --content build/content --data /tmp/quillon-data --port 8080
  quillon-server --content build/content --database postgresql://quillon@127.0.0.1:5432/quillon --port 8081
)";

}  // namespace

int main(int argc, char** argv) {
    Quillon::Server::GameServerOptions options;
    std::string synchronous = "normal";
    bool quiet = false;

    CLI::App app{kDescription, "quillon-server"};
    app.get_formatter()->column_width(28);
    app.add_option("--content", options.ContentDir, "packed content folder (with server_catalog.json)")->required();
    auto* data = app.add_option("--data", options.DataDir, "SQLite database folder, created when missing");
    auto* database = app.add_option("--database", options.DatabaseUrl,
                                    "PostgreSQL database URL (postgresql://...) instead of --data");
    data->excludes(database);
    app.add_option("--database-connections", options.DatabaseConnections,
                   "most PostgreSQL connections (default: one per thread)")
        ->check(CLI::Range(1, 10000));
    app.add_option("--port", options.Port, "TCP port; 0 picks a free one (default 8080)")->check(CLI::Range(0, 65535));
    app.add_option("--host", options.Host, "address to listen on (default 127.0.0.1)");
    app.add_flag("--dev", options.Dev, "also serve the developer endpoints /api/dev/user/...");
    app.add_option("--ads-secret", options.AdsSecret,
                   "serve the ad network's confirmations /api/ads/..., guarded by this secret");
    app.add_flag("--ads-simulate", options.AdsSimulate,
                 "also serve a simulated ad network under /adnet/ (rewarded videos and an offerwall)");
    app.add_option("--ads-app-key", options.AdsAppKey, "the application key the simulated network accepts (default: any)");
    app.add_option("--ads-video-seconds", options.AdsVideoSeconds, "how long a simulated video plays (default 5)")
        ->check(CLI::Range(0.5, 120.0));
    app.add_option("--synchronous", synchronous, "SQLite synchronous setting: normal or full (default normal)")
        ->check(CLI::IsMember({"normal", "full"}));
    app.add_option("--max-body", options.MaxBodyBytes, "largest request body in bytes (default 262144)")
        ->check(CLI::Range(static_cast<std::size_t>(1), static_cast<std::size_t>(64) << 20));
    app.add_option("--threads", options.Threads,
                   "threads that serve connections and run requests (default 32)")
        ->check(CLI::Range(1, 4096));
    double requestTimeout = static_cast<double>(options.RequestTimeout.count()) / 1000;
    double idleTimeout = static_cast<double>(options.IdleTimeout.count()) / 1000;
    app.add_option("--request-timeout", requestTimeout,
                   "seconds from a request's first byte to its last (default 10)")
        ->check(CLI::Range(0.1, 3600.0));
    app.add_option("--idle-timeout", idleTimeout, "seconds an idle keep-alive connection stays open (default 60)")
        ->check(CLI::Range(0.1, 86400.0));
    app.add_option("--max-connections", options.MaxConnections, "open connections in all (default 10000)")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--max-connections-per-address", options.MaxConnectionsPerAddress,
                   "open connections from one client address (default 256)")
        ->check(CLI::Range(1, 1000000));
    app.add_flag("--quiet", quiet, "do not log every request");
    CLI11_PARSE(app, argc, argv);
    if (options.DataDir.empty() && options.DatabaseUrl.empty()) {
        std::fprintf(stderr, "quillon-server: --data or --database is required (see --help)\n");
        return 2;
    }

    options.Synchronous = synchronous == "full" ? Quillon::Server::SqliteSynchronous::Full
                                                : Quillon::Server::SqliteSynchronous::Normal;
    options.LogRequests = !quiet;
    options.RequestTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(requestTimeout * 1000));
    options.IdleTimeout = std::chrono::milliseconds(static_cast<std::int64_t>(idleTimeout * 1000));

    // Each connection is a file descriptor: take all the process may have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(options.MaxConnections) + 64 > files.rlim_cur)
        std::fprintf(stderr, "quillon-server: warning: the open-file limit (%llu) is below --max-connections (%d)\n",
                     static_cast<unsigned long long>(files.rlim_cur), options.MaxConnections);

    // SIGINT and SIGTERM end the server cleanly; they are taken by sigwait below, so every worker
    // thread created afterwards inherits the blocked mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto server = Quillon::Server::GameServer::Create(options, nullptr, &error);
    if (!server) {
        std::fprintf(stderr, "quillon-server: %s\n", error.c_str());
        return 1;
    }
    if (!server->Start(&error)) {
        std::fprintf(stderr, "quillon-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("quillon-server listening on %s (%s, %s%s%s)\n", server->BaseUrl().c_str(),
                server->StorageName().c_str(), server->Storage().Durability().c_str(),
                options.Dev ? ", developer endpoints on" : "", options.AdsSimulate ? ", simulated ad network on" : "");
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    std::fprintf(stderr, "quillon-server: stopping (signal %d)\n", received);
    server->Stop();
    return 0;
}
