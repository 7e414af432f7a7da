#pragma once
// A quillon-server started in-process on a free port of 127.0.0.1 for one test, with a manual
// clock, its own database (an SQLite folder, or a new database on the test PostgreSQL) and (when
// a test asks) its own content folder; stopped and removed after the test. Requests go over real
// HTTP through cpp-httplib's client.
//
// Suites that run on both storages derive from BackendFixture and are instantiated with
// QUILLON_ON_BOTH_BACKENDS(Suite); on a machine without PostgreSQL its cases skip, saying why.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "server/game_server.h"
#include "server/server_clock.h"
#include "server_client_support.h"

namespace Quillon::Server::Testing {

// 2025-03-01T10:00:00Z: a fixed start for every test's clock.
inline constexpr std::int64_t kStartTime = 1740823200;

inline std::string SourceContentDir() { return std::string(QUILLON_SOURCE_DIR) + "/tests/data/server_content"; }

struct Reply {
    int Http = 0;
    std::string Text;
    Core::JsonNode Body;

    int Status() const { return Body["status"].AsInt(); }
    int Result() const { return Body["result_entity"]["result"].AsInt(); }
    const Core::JsonNode& Entity() const { return Body["result_entity"]; }
    const Core::JsonNode& Player() const { return Body["result_entity"]["player"]; }
};

enum class StorageBackend { Sqlite, Postgres };

struct Account {
    std::string Device;
    std::string User;
};

class ServerFixture : public ::testing::Test {
protected:
    // The storage this test runs on; SQLite unless a suite says otherwise.
    virtual StorageBackend Backend() const { return StorageBackend::Sqlite; }
    void SetUp() override;
    void TearDown() override;

    // Restarts the server with another catalogue (the text of server_catalog.json) and options.
    void Restart(const std::optional<std::string>& catalogText, const GameServerOptions& overrides);
    void Restart(const GameServerOptions& overrides) { Restart(std::nullopt, overrides); }
    // Options as SetUp uses them, to change and pass to Restart.
    GameServerOptions BaseOptions() const;

    Reply Get(const std::string& path, const httplib::Headers& headers = {});
    Reply PostForm(const std::string& path, const httplib::Params& fields, const httplib::Headers& headers = {});
    Reply PostJson(const std::string& path, const std::string& json, const httplib::Headers& headers = {});
    Reply PostRaw(const std::string& path, const std::string& body, const std::string& contentType,
                  const httplib::Headers& headers = {});

    // A guest sign-in from `device`; fails the test unless the server answers a record.
    Account SignIn(const std::string& device);
    static httplib::Headers As(const Account& account);
    Core::JsonNode Record(const Account& account);  // "api/user/get-user"'s player
    Core::JsonNode Currency(const Account& account);

    std::vector<std::string> LogLines();

    std::shared_ptr<ManualServerClock> _clock;
    std::filesystem::path _temp;
    std::filesystem::path _contentDir;
    std::string _databaseUrl;  // the test's PostgreSQL database; empty on SQLite
    std::unique_ptr<GameServer> _server;
    std::unique_ptr<httplib::Client> _client;

private:
    void Start(const GameServerOptions& options);
    Reply Wrap(const httplib::Result& result);

    std::mutex _logMutex;
    std::vector<std::string> _log;
};

// A ServerFixture run once per storage backend (the test's parameter).
class BackendFixture : public ServerFixture, public ::testing::WithParamInterface<StorageBackend> {
protected:
    StorageBackend Backend() const override { return GetParam(); }
};

std::string BackendName(const ::testing::TestParamInfo<StorageBackend>& info);

#define QUILLON_ON_BOTH_BACKENDS(Suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(Storage, Suite,                                                                 \
                             ::testing::Values(::Quillon::Server::Testing::StorageBackend::Sqlite,          \
                                               ::Quillon::Server::Testing::StorageBackend::Postgres),       \
                             ::Quillon::Server::Testing::BackendName)

// Texts of a JSON array node, in order.
std::vector<std::string> Texts(const Core::JsonNode& array);

}  // namespace Quillon::Server::Testing
