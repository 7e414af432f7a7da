#include "server_fixture.h"

#include <atomic>
#include <fstream>

#include <fmt/format.h>

#include "test_postgres.h"

namespace Quillon::Server::Testing {

namespace fs = std::filesystem;

namespace {
// Together with the process id this keeps folder names apart, both between tests and between
// parallel test processes.
std::atomic<int> gSerial{0};
}

std::string BackendName(const ::testing::TestParamInfo<StorageBackend>& info) {
    return info.param == StorageBackend::Postgres ? "Postgres" : "Sqlite";
}

std::vector<std::string> Texts(const Core::JsonNode& array) {
    std::vector<std::string> list;
    for (const auto& e : array.Elements()) list.push_back(e.AsString());
    return list;
}

void ServerFixture::SetUp() {
    _temp = fs::temp_directory_path() /
            fmt::format("quillon-server-test-{}-{}", static_cast<long>(::getpid()), gSerial.fetch_add(1));
    fs::remove_all(_temp);
    fs::create_directories(_temp);
    _clock = std::make_shared<ManualServerClock>(kStartTime);
    _contentDir = SourceContentDir();
    if (Backend() == StorageBackend::Postgres) {
        TestPostgres& postgres = TestPostgres::Shared();
        if (!postgres.Available()) GTEST_SKIP() << postgres.Reason();
        std::string error;
        _databaseUrl = postgres.NewDatabase(&error);
        ASSERT_FALSE(_databaseUrl.empty()) << error;
    }
    Start(BaseOptions());
}

void ServerFixture::TearDown() {
    // The client goes first, so its kept-alive connection is closed before the server stops.
    _client.reset();
    if (_server) _server->Stop();
    _server.reset();
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(_temp, ec);
}

GameServerOptions ServerFixture::BaseOptions() const {
    GameServerOptions options;
    options.Host = "127.0.0.1";
    options.Port = 0;
    options.DataDir = (_temp / "data").string();
    options.DatabaseUrl = _databaseUrl;
    options.ContentDir = _contentDir.string();
    options.Threads = 16;
    return options;
}

void ServerFixture::Start(const GameServerOptions& given) {
    GameServerOptions options = given;
    // Replaces any log the caller set. The lock is shared with LogLines, which a test may call
    // while the server is writing.
    options.Log = [this](std::string_view line) {
        std::lock_guard lock(_logMutex);
        _log.emplace_back(line);
    };
    std::string error;
    _server = GameServer::Create(options, _clock, &error);
    // A failed ASSERT leaves only this function; a test that called Restart goes on running.
    ASSERT_TRUE(_server) << error;
    ASSERT_TRUE(_server->Start(&error)) << error;
    _client = ConnectLoopback(_server->Port());
}

void ServerFixture::Restart(const std::optional<std::string>& catalogText, const GameServerOptions& overrides) {
    // The old server must be gone before the new one opens the same data folder.
    _client.reset();
    if (_server) _server->Stop();
    _server.reset();
    if (catalogText) {
        // A content folder of its own: the shared one with another catalogue.
        _contentDir = _temp / fmt::format("content-{}", gSerial.fetch_add(1));
        fs::create_directories(_contentDir);
        fs::copy(SourceContentDir(), _contentDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The temporary stream closes at the end of this statement, so the catalogue is written
        // out before Start.
        std::ofstream(_contentDir / "server_catalog.json", std::ios::trunc) << *catalogText;
    }
    GameServerOptions options = overrides;
    // Overrides cannot choose the content folder; without a catalogue text the current one stays.
    options.ContentDir = _contentDir.string();
    Start(options);
}

Reply ServerFixture::Wrap(const httplib::Result& result) {
    Reply reply;
    // Records a failure without throwing and returns an empty Reply, whose Http is 0.
    if (!result) {
        ADD_FAILURE() << "no answer: " << httplib::to_string(result.error());
        return reply;
    }
    reply.Http = result->status;
    reply.Text = result->body;
    reply.Body = Core::ParseJson(result->body);
    return reply;
}

Reply ServerFixture::Get(const std::string& path, const httplib::Headers& headers) {
    httplib::Headers all = headers;
    all.emplace("Content-Type", "application/json");
    return Wrap(_client->Get(path.c_str(), all));
}

Reply ServerFixture::PostForm(const std::string& path, const httplib::Params& fields, const httplib::Headers& headers) {
    return Wrap(_client->Post(path.c_str(), headers, fields));
}

Reply ServerFixture::PostJson(const std::string& path, const std::string& json, const httplib::Headers& headers) {
    return Wrap(_client->Post(path.c_str(), headers, json, "application/json"));
}

Reply ServerFixture::PostRaw(const std::string& path, const std::string& body, const std::string& contentType,
                             const httplib::Headers& headers) {
    return Wrap(_client->Post(path.c_str(), headers, body, contentType.c_str()));
}

Account ServerFixture::SignIn(const std::string& device) {
    Reply reply = PostJson("/api/user/social-auth", GuestSignInBody(device).ToString(2));
    EXPECT_EQ(reply.Status(), 1) << reply.Text;
    EXPECT_TRUE(reply.Result() == 1 || reply.Result() == 2) << reply.Text;
    return Account{device, reply.Player()["user_id"].AsString()};
}

httplib::Headers ServerFixture::As(const Account& account) {
    return CallerHeaders(account.Device, account.User);
}

Core::JsonNode ServerFixture::Record(const Account& account) {
    Reply reply = Get("/api/user/get-user", As(account));
    EXPECT_EQ(reply.Status(), 1) << reply.Text;
    EXPECT_EQ(reply.Result(), 1) << reply.Text;
    return reply.Player();
}

Core::JsonNode ServerFixture::Currency(const Account& account) {
    Reply reply = Get("/api/user/get-currency", As(account));
    EXPECT_EQ(reply.Status(), 1) << reply.Text;
    EXPECT_EQ(reply.Result(), 1) << reply.Text;
    return reply.Entity();
}

std::vector<std::string> ServerFixture::LogLines() {
    // The copy is made while the lock is still held.
    std::lock_guard lock(_logMutex);
    return _log;
}

}  // namespace Quillon::Server::Testing
