#pragma once
// Settings of one quillon-server instance (the program's flags, or a test's choice).

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "server/sqlite_player_storage.h"

namespace Quillon::Server {

struct GameServerOptions {
    std::string Host = "127.0.0.1";
    int Port = 8080;           // 0: any free port (GameServer::Port() tells which)
    std::string DataDir;       // the SQLite database folder (created when missing)
    // When set, players are kept in this PostgreSQL database instead (a libpq URL,
    // "postgresql://user:password@host:port/database"); DataDir is then not used.
    std::string DatabaseUrl;
    // Most PostgreSQL connections this server opens; 0: one per thread.
    int DatabaseConnections = 0;
    std::string ContentDir;    // the packed content folder, with server_catalog.json at its root
    bool Dev = false;          // serve the developer endpoints
    std::string AdsSecret;     // when set, the ad network's confirmations are served, guarded by it
    // Also serve the simulated ad network under /adnet/ (ads_simulation.h): its application key
    // (empty: any) and how long its videos play.
    bool AdsSimulate = false;
    std::string AdsAppKey;
    double AdsVideoSeconds = 5.0;
    std::size_t MaxBodyBytes = 256 * 1024;
    // Threads of the event loop, which also run the routes: as many requests are answered at
    // once (a write waits for its group commit on one). Idle connections hold none.
    int Threads = 32;
    std::chrono::milliseconds RequestTimeout{10'000};  // a request's first byte to its last
    std::chrono::milliseconds IdleTimeout{60'000};     // a keep-alive connection without a request
    int MaxConnections = 10'000;
    int MaxConnectionsPerAddress = 256;
    SqliteSynchronous Synchronous = SqliteSynchronous::Normal;
    // One line per request (method, path, status); errors are logged either way.
    bool LogRequests = true;
    // Where log lines go; empty: standard error. Called from many threads at once.
    std::function<void(std::string_view)> Log;
};

}  // namespace Quillon::Server
