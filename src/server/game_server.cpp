#include "server/game_server.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "server/postgres_player_storage.h"

namespace Quillon::Server {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCatalogFile = "server_catalog.json";
constexpr const char* kDatabaseFile = "quillon-server.db";

std::string ErrorEnvelope(std::string_view message) {
    Core::JsonNode body = Core::JsonNode::Object();
    body.Set("status", 0);
    body.Set("message", message);
    return body.ToString();
}

// What the transport answers itself (and a route left without a body): an envelope under /api/,
// a line of text elsewhere. A failure inside a route is always an envelope.
HttpResponse ErrorPage(int status, std::string_view path) {
    if (status == 500)
        return HttpResponse::Text(status, "application/json", ErrorEnvelope("the server could not complete the request"));
    const std::string message = status == 413   ? "the request body is too large"
                                : status == 404 ? "not found"
                                : status == 431 ? "the request headers are too large"
                                : status == 400 ? "the request is not well-formed HTTP"
                                                : fmt::format("HTTP {}", status);
    if (path.rfind("/api/", 0) == 0) return HttpResponse::Text(status, "application/json", ErrorEnvelope(message));
    return HttpResponse::Text(status, "text/plain; charset=utf-8", message + "\n");
}

HttpServerOptions TransportOptions(const GameServerOptions& options) {
    HttpServerOptions transport;
    transport.Host = options.Host;
    transport.Port = options.Port;
    transport.Threads = options.Threads;
    transport.MaxBodyBytes = options.MaxBodyBytes;
    transport.RequestTimeout = options.RequestTimeout;
    transport.IdleTimeout = options.IdleTimeout;
    transport.MaxConnections = options.MaxConnections;
    transport.MaxConnectionsPerAddress = options.MaxConnectionsPerAddress;
    return transport;
}

}  // namespace

std::unique_ptr<GameServer> GameServer::Create(const GameServerOptions& options, std::shared_ptr<ServerClock> clock,
                                               std::string* error) {
    auto fail = [&](std::string text) -> std::unique_ptr<GameServer> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    std::error_code ec;
    if (options.ContentDir.empty() || !fs::is_directory(options.ContentDir, ec))
        return fail(fmt::format("the content folder \"{}\" does not exist", options.ContentDir));
    const bool postgres = !options.DatabaseUrl.empty();
    if (postgres && !PostgresPlayerStorage::IsPostgresUrl(options.DatabaseUrl))
        return fail("the database must be a postgresql:// URL");
    if (!postgres) {
        if (options.DataDir.empty()) return fail("no data folder given");
        fs::create_directories(options.DataDir, ec);
        if (!fs::is_directory(options.DataDir, ec))
            return fail(fmt::format("cannot create the data folder \"{}\"", options.DataDir));
    }
    if (options.DatabaseConnections < 0) return fail("the database connections must be 0 (one per thread) or more");
    if (options.MaxBodyBytes == 0) return fail("the body size limit must be above 0");
    if (options.Threads < 1) return fail("at least one worker thread is needed");
    if (options.MaxConnections < 1 || options.MaxConnectionsPerAddress < 1)
        return fail("the connection limits must be above 0");
    if (options.RequestTimeout.count() <= 0 || options.IdleTimeout.count() <= 0)
        return fail("the timeouts must be above 0");

    std::string why;
    auto catalog = ServerCatalog::LoadFile((fs::path(options.ContentDir) / kCatalogFile).string(), &why);
    if (!catalog) return fail(fmt::format("cannot read the catalogue: {}", why));

    std::unique_ptr<PlayerStorage> storage;
    if (postgres) {
        PostgresStorageOptions storageOptions;
        storageOptions.Url = options.DatabaseUrl;
        storageOptions.MaxConnections = options.DatabaseConnections > 0 ? options.DatabaseConnections : options.Threads;
        storage = PostgresPlayerStorage::Open(storageOptions, &why);
    } else {
        SqliteStorageOptions storageOptions;
        storageOptions.Path = (fs::path(options.DataDir) / kDatabaseFile).string();
        storageOptions.Synchronous = options.Synchronous;
        storage = SqlitePlayerStorage::Open(storageOptions, &why);
    }
    if (!storage) return fail(fmt::format("cannot open the database: {}", why));

    if (!clock) clock = std::make_shared<SystemServerClock>();
    return std::unique_ptr<GameServer>(
        new GameServer(options, std::move(*catalog), std::move(storage), std::move(clock)));
}

GameServer::GameServer(GameServerOptions options, ServerCatalog catalog, std::unique_ptr<PlayerStorage> storage,
                       std::shared_ptr<ServerClock> clock)
    : _options(std::move(options)),
      _catalog(std::move(catalog)),
      _storage(std::move(storage)),
      _clock(std::move(clock)),
      _rules(std::make_unique<GameRules>(_catalog, *_storage, *_clock)),
      _static(std::make_unique<StaticContent>(_options.ContentDir)) {
    if (_options.AdsSimulate) {
        AdsSimulationSettings ads;
        ads.AppKey = _options.AdsAppKey;
        ads.VideoSeconds = _options.AdsVideoSeconds;
        _ads = std::make_unique<AdsSimulation>(*_rules, *_clock, std::move(ads));
    }
    HttpServer::RequestLog requestLog;
    if (_options.LogRequests) {
        requestLog = [this](const HttpRequest& req, int status) {
            // Method, path and status only: headers carry the device and user ids, bodies the rest.
            Log(fmt::format("{} {} {}", req.Method, req.Path, status));
        };
    }
    _http = std::make_unique<HttpServer>(TransportOptions(_options), ErrorPage, std::move(requestLog),
                                         [this](std::string_view line) { Log(line); });
    RegisterRoutes();
    RegisterStaticRoutes();
}

GameServer::~GameServer() { Stop(); }

void GameServer::RegisterStaticRoutes() {
    _http->Fallback("GET", [this](const HttpRequest& req) {
        HttpResponse res;
        res.Status = 404;
        std::optional<fs::path> file;
        if (req.Path.rfind("/api/", 0) != 0) file = _static->Resolve(req.Path);
        if (!file) return res;
        std::error_code ec;
        const auto size = fs::file_size(*file, ec);
        if (ec) return res;
        const ByteRange range = ParseByteRange(req.Header("Range"), size);
        if (range.What == ByteRange::Kind::Unsatisfiable) {
            res.Status = 416;
            return res;
        }
        res.Status = range.What == ByteRange::Kind::Part ? 206 : 200;
        res.ContentType = StaticContent::ContentType(*file);
        res.File = *file;
        res.FileSize = size;
        res.FileOffset = range.What == ByteRange::Kind::Part ? range.Offset : 0;
        res.FileLength = range.What == ByteRange::Kind::Part ? range.Length : size;
        return res;
    });
}

bool GameServer::Start(std::string* error) {
    if (_started) return true;
    if (!_http->Start(error)) return false;
    _port = _http->Port();
    _started = true;
    return true;
}

void GameServer::Stop() {
    if (!_started) return;
    _http->Stop();
    _started = false;
}

std::string GameServer::StorageName() const {
    if (!_options.DatabaseUrl.empty()) return PostgresPlayerStorage::MaskedUrl(_options.DatabaseUrl);
    return (fs::path(_options.DataDir) / kDatabaseFile).string();
}

std::string GameServer::BaseUrl() const { return fmt::format("http://{}:{}", _options.Host, _port); }

void GameServer::Log(std::string_view line) const {
    if (_options.Log) {
        _options.Log(line);
        return;
    }
    // One call per line: stdio keeps lines from different threads apart.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace Quillon::Server
