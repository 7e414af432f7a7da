#pragma once
// quillon-server in one object: the HTTP API of the game (routes over GameRules), the content
// folder served as static files, the player storage (SQLite, or PostgreSQL shared by several
// servers) and the catalogue, on one address.
//
// Start() binds and serves (HttpServer: an event loop on a pool of threads that also run the
// routes); Stop() ends it. Tests start it in-process on a free port of 127.0.0.1 with a
// ManualServerClock.

#include <functional>
#include <memory>
#include <string>

#include "server/ads_simulation.h"
#include "server/game_rules.h"
#include "server/game_server_options.h"
#include "server/http_server.h"
#include "server/server_catalog.h"
#include "server/server_clock.h"
#include "server/player_storage.h"
#include "server/sqlite_player_storage.h"
#include "server/static_content.h"

namespace Quillon::Server {

class GameServer {
public:
    // Reads the catalogue and opens the database; nothing with *error set when either fails.
    // `clock` may be null: the system clock.
    static std::unique_ptr<GameServer> Create(const GameServerOptions& options, std::shared_ptr<ServerClock> clock,
                                              std::string* error);
    ~GameServer();

    // Binds the address and starts serving; false with *error when the address cannot be bound.
    bool Start(std::string* error);
    // Stops accepting, finishes the requests being answered, joins the threads. Safe to call twice.
    void Stop();

    int Port() const { return _port; }
    std::string BaseUrl() const;
    const ServerCatalog& Catalog() const { return _catalog; }
    PlayerStorage& Storage() { return *_storage; }
    // The SQLite storage; nullptr on PostgreSQL.
    SqlitePlayerStorage* Sqlite() { return dynamic_cast<SqlitePlayerStorage*>(_storage.get()); }
    // Where the players are, fit for logs (a database URL with its password masked).
    std::string StorageName() const;
    GameRules& Rules() { return *_rules; }
    // The simulated ad network; nullptr without AdsSimulate.
    AdsSimulation* Ads() { return _ads.get(); }
    const GameServerOptions& Options() const { return _options; }

    void Log(std::string_view line) const;

private:
    GameServer(GameServerOptions options, ServerCatalog catalog, std::unique_ptr<PlayerStorage> storage,
               std::shared_ptr<ServerClock> clock);
    void RegisterRoutes();
    void RegisterStaticRoutes();
    // The simulated ad network's endpoints, registered through the same form-post registrar as the API.
    using AdsRouteHandler = std::function<ApiAnswer(const HttpRequest&)>;
    void RegisterAdsSimulationRoutes(const std::function<void(const char*, AdsRouteHandler)>& form);

    GameServerOptions _options;
    ServerCatalog _catalog;
    std::unique_ptr<PlayerStorage> _storage;
    std::shared_ptr<ServerClock> _clock;
    std::unique_ptr<GameRules> _rules;
    std::unique_ptr<AdsSimulation> _ads;
    std::unique_ptr<StaticContent> _static;
    std::unique_ptr<HttpServer> _http;
    bool _started = false;
    int _port = 0;
};

}  // namespace Quillon::Server
