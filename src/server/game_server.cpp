#include "server/game_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

namespace Quillon::Server {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCatalogFile = "server_catalog.json";
constexpr const char* kDatabaseFile = "quillon-server.db";
constexpr std::size_t kKeepAliveRequests = 100000;

// cpp-httplib listens with a backlog of 5: when dozens of clients connect at once the rest of their
// handshakes are dropped and retried a second later. Listening again on the bound socket widens it.
class WideBacklogServer final : public httplib::Server {
public:
    bool WidenBacklog(int backlog) { return ::listen(svr_sock_.load(), backlog) == 0; }
};

constexpr int kListenBacklog = 1024;

std::string ErrorEnvelope(std::string_view message) {
    Core::JsonNode body = Core::JsonNode::Object();
    body.Set("status", 0);
    body.Set("message", message);
    return body.ToString();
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
    if (options.DataDir.empty()) return fail("no data folder given");
    fs::create_directories(options.DataDir, ec);
    if (!fs::is_directory(options.DataDir, ec))
        return fail(fmt::format("cannot create the data folder \"{}\"", options.DataDir));
    if (options.MaxBodyBytes == 0) return fail("the body size limit must be above 0");
    if (options.Threads < 1) return fail("at least one worker thread is needed");

    std::string why;
    auto catalog = ServerCatalog::LoadFile((fs::path(options.ContentDir) / kCatalogFile).string(), &why);
    if (!catalog) return fail(fmt::format("cannot read the catalogue: {}", why));

    SqliteStorageOptions storageOptions;
    storageOptions.Path = (fs::path(options.DataDir) / kDatabaseFile).string();
    storageOptions.Synchronous = options.Synchronous;
    auto storage = SqlitePlayerStorage::Open(storageOptions, &why);
    if (!storage) return fail(fmt::format("cannot open the database: {}", why));

    if (!clock) clock = std::make_shared<SystemServerClock>();
    return std::unique_ptr<GameServer>(
        new GameServer(options, std::move(*catalog), std::move(storage), std::move(clock)));
}

GameServer::GameServer(GameServerOptions options, ServerCatalog catalog, std::unique_ptr<SqlitePlayerStorage> storage,
                       std::shared_ptr<ServerClock> clock)
    : _options(std::move(options)),
      _catalog(std::move(catalog)),
      _storage(std::move(storage)),
      _clock(std::move(clock)),
      _rules(std::make_unique<GameRules>(_catalog, *_storage, *_clock)),
      _static(std::make_unique<StaticContent>(_options.ContentDir)),
      _http(std::make_unique<WideBacklogServer>()) {
    if (_options.AdsSimulate) {
        AdsSimulationSettings ads;
        ads.AppKey = _options.AdsAppKey;
        ads.VideoSeconds = _options.AdsVideoSeconds;
        _ads = std::make_unique<AdsSimulation>(*_rules, *_clock, std::move(ads));
    }
    const int threads = _options.Threads;
    _http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Without it every small answer waits for the peer's delayed ACK (about 16 requests a second).
    _http->set_tcp_nodelay(true);
    // cpp-httplib's default also sets SO_REUSEPORT, which lets a second server bind a port that
    // one is already listening on and silently share its connections. Address reuse only.
    _http->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    _http->set_keep_alive_max_count(kKeepAliveRequests);
    _http->set_payload_max_length(_options.MaxBodyBytes);
    if (_options.LogRequests) {
        _http->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            // Method, path and status only: headers carry the device and user ids, bodies the rest.
            Log(fmt::format("{} {} {}", req.method, req.path, res.status));
        });
    }
    _http->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        const std::string message = res.status == 413   ? "the request body is too large"
                                    : res.status == 404 ? "not found"
                                                        : fmt::format("HTTP {}", res.status);
        if (req.path.rfind("/api/", 0) == 0)
            res.set_content(ErrorEnvelope(message), "application/json");
        else
            res.set_content(message + "\n", "text/plain; charset=utf-8");
    });
    _http->set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown failure";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log(fmt::format("error: {}: {}", req.path, what));
        res.status = 500;
        res.set_content(ErrorEnvelope("the server could not complete the request"), "application/json");
    });
    RegisterRoutes();
    RegisterStaticRoutes();
}

GameServer::~GameServer() { Stop(); }

void GameServer::RegisterStaticRoutes() {
    _http->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        std::optional<fs::path> file;
        if (req.path.rfind("/api/", 0) != 0) file = _static->Resolve(req.path);
        if (!file) {
            res.status = 404;
            return;
        }
        std::error_code ec;
        const auto size = fs::file_size(*file, ec);
        auto in = std::make_shared<std::ifstream>(*file, std::ios::binary);
        if (ec || !*in) {
            res.status = 404;
            return;
        }
        res.set_content_provider(static_cast<std::size_t>(size), StaticContent::ContentType(*file),
                                 [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     char buffer[64 * 1024];
                                     in->clear();
                                     in->seekg(static_cast<std::streamoff>(offset));
                                     const std::size_t chunk = std::min(length, sizeof buffer);
                                     in->read(buffer, static_cast<std::streamsize>(chunk));
                                     const auto got = static_cast<std::size_t>(in->gcount());
                                     if (got == 0) return false;
                                     return sink.write(buffer, got);
                                 });
    });
}

bool GameServer::Start(std::string* error) {
    if (_listener.joinable()) return true;
    if (_options.Port == 0) {
        _port = _http->bind_to_any_port(_options.Host);
        if (_port <= 0) {
            if (error) *error = fmt::format("cannot bind {}", _options.Host);
            return false;
        }
    } else {
        if (!_http->bind_to_port(_options.Host, _options.Port)) {
            if (error) *error = fmt::format("cannot bind {}:{}", _options.Host, _options.Port);
            return false;
        }
        _port = _options.Port;
    }
    if (!static_cast<WideBacklogServer&>(*_http).WidenBacklog(kListenBacklog))
        Log("warning: could not widen the listen backlog");
    auto finished = std::make_shared<std::atomic<bool>>(false);
    _listener = std::thread([this, finished] {
        _http->listen_after_bind();
        finished->store(true);
    });
    // Stop() must not run before the listener counts as running, or it would not stop it.
    while (!_http->is_running() && !finished->load()) std::this_thread::yield();
    if (finished->load()) {
        _listener.join();
        if (error) *error = "the listener ended at once";
        return false;
    }
    return true;
}

void GameServer::Stop() {
    if (!_listener.joinable()) return;
    _http->stop();
    _listener.join();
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
