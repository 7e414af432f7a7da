// The nginx block of docs/deploy.md, run for real: nginx serves a packed content folder as it is
// and spreads the API over two game servers on one PostgreSQL (one SQLite server behind both
// entries where PostgreSQL is missing). Skips, saying why, where nginx is not installed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "server_fixture.h"
#include "test_postgres.h"

namespace Quillon::Server::Testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not as an error, so callers have to check
// for empty text where that matters.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first ```nginx block of docs/deploy.md.
std::string DeployBlock() {
    const std::string doc = ReadFile(fs::path(QUILLON_SOURCE_DIR) / "docs" / "deploy.md");
    const auto start = doc.find("```nginx\n");
    if (start == std::string::npos) return "";
    // The opening fence with its newline is 9 characters long, so the body starts at the first
    // line of the configuration.
    const auto body = start + 9;
    const auto end = doc.find("```", body);
    return end == std::string::npos ? "" : doc.substr(body, end - body);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every step and the
// loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class NginxContentTest : public ServerFixture {
protected:
    StorageBackend Backend() const override {
        return TestPostgres::Shared().Available() ? StorageBackend::Postgres : StorageBackend::Sqlite;
    }
    void SetUp() override {
        if (!fs::exists("/usr/sbin/nginx")) GTEST_SKIP() << "nginx is not installed (apt-get install nginx-light)";
        ServerFixture::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a failure in the base SetUp
        // has to be asked for here before its server is built upon.
        if (HasFatalFailure()) return;
        if (Backend() == StorageBackend::Postgres) {
            GameServerOptions options = BaseOptions();
            // The second server's log is thrown away, so that LogLines() can be read in the test
            // as the requests of the first server alone.
            options.Log = [](std::string_view) {};
            std::string error;
            _other = GameServer::Create(options, _clock, &error);
            ASSERT_TRUE(_other) << error;
            ASSERT_TRUE(_other->Start(&error)) << error;
        }
    }
    void TearDown() override {
        // TearDown also runs after a skip or a failed SetUp, when there may be no nginx and no
        // second server. The test for a positive pid matters: kill with -1 would signal every
        // process this user may signal. SIGQUIT asks nginx to finish its open requests, and
        // waitpid collects the child.
        if (_nginx > 0) {
            ::kill(_nginx, SIGQUIT);
            int status = 0;
            ::waitpid(_nginx, &status, 0);
        }
        if (_other) _other->Stop();
        ServerFixture::TearDown();
    }

    // Starts nginx on the doc's block; its port in _port.
    void StartNginx(const fs::path& content) {
        const std::string block = DeployBlock();
        ASSERT_FALSE(block.empty()) << "docs/deploy.md has no nginx block";
        const fs::path root = _temp / "nginx";
        fs::create_directories(root / "logs");
        // Seeding with the process id makes test processes that run side by side likely to draw
        // different ports. The draw lies between 20000 and 49999; a remainder of 5 gives 20005.
        std::mt19937 random(static_cast<unsigned>(::getpid()));
        for (int attempt = 0; attempt < 3; ++attempt) {
            _port = 20000 + static_cast<int>(random() % 30000);
            std::string server = block;
            server = Replace(server, "127.0.0.1:8081", fmt::format("127.0.0.1:{}", _server->Port()));
            // Without a second server both upstream entries lead to the same one, so the
            // documented block is still used whole.
            server = Replace(server, "127.0.0.1:8082",
                             fmt::format("127.0.0.1:{}", _other ? _other->Port() : _server->Port()));
            server = Replace(server, "listen 127.0.0.1:8080", fmt::format("listen 127.0.0.1:{}", _port));
            server = Replace(server, "/srv/quillon/content", content.string());
            const std::string logs = (root / "logs").string();
            // With daemon off, nginx stays the process that was forked, so _nginx is the pid to
            // signal and wait for. Pid file, error log and temporary files all go below the test's
            // own folder.
            std::ofstream(root / "nginx.conf", std::ios::trunc)
                << "daemon off;\npid " << logs << "/nginx.pid;\nerror_log " << logs << "/error.log;\nevents {}\n"
                << "http {\n  include /etc/nginx/mime.types;\n  access_log off;\n  client_body_temp_path " << logs
                << ";\n  proxy_temp_path " << logs << ";\n"
                << server << "}\n";
            _nginx = ::fork();
            // The child becomes nginx. It gets to _exit only when execl fails, and leaves without
            // running the exit handlers it inherited from the test process.
            if (_nginx == 0) {
                ::execl("/usr/sbin/nginx", "nginx", "-p", root.c_str(), "-c", (root / "nginx.conf").c_str(),
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            // Ready when it answers; gone when the port was taken.
            for (int i = 0; i < 100; ++i) {
                int status = 0;
                // With WNOHANG the call returns 0 while nginx runs and its pid once it has exited.
                // The pid is then already collected, so -1 keeps TearDown from signalling a number
                // that may belong to another process.
                if (::waitpid(_nginx, &status, WNOHANG) == _nginx) {
                    _nginx = -1;
                    break;
                }
                httplib::Client probe("127.0.0.1", _port);
                // Whatever status comes back counts as ready; the content of the answer is checked
                // in the test itself.
                if (probe.Get("/info_version.json")) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        FAIL() << "nginx did not start: " << ReadFile(root / "logs" / "error.log");
    }

    std::unique_ptr<GameServer> _other;
    // The pid of the child that TearDown has to stop; -1 before a start and after an early exit
    // was collected.
    pid_t _nginx = -1;
    int _port = 0;
};

TEST_F(NginxContentTest, ThePackedFolderAndTheApiGoThroughNginxAsDocumented) {
    // A packed folder: the test content and one bundle (an asset path, no file ending).
    const fs::path content = _temp / "content";
    fs::copy(SourceContentDir(), content, fs::copy_options::recursive);
    fs::create_directories(content / "android" / "books" / "demo");
    // Random bytes from a fixed seed give the same bundle in each run, with byte values that a
    // text conversion on the way would damage.
    std::string bundle(200'000, '\0');
    std::mt19937 random(7);
    for (char& c : bundle) c = static_cast<char>(random());
    std::ofstream(content / "android" / "books" / "demo" / "chapter_1", std::ios::binary) << bundle;
    StartNginx(content);
    ASSERT_FALSE(HasFatalFailure());

    httplib::Client http("127.0.0.1", _port);
    auto info = http.Get("/info_version.json");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, 200);
    EXPECT_EQ(info->body, ReadFile(content / "info_version.json"));
    auto whole = http.Get("/android/books/demo/chapter_1");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 200,000 binary bytes.
    EXPECT_TRUE(whole->body == bundle) << "the bundle comes back byte for byte";
    // Both ends of a byte range are included, so 1000-1999 is 1000 bytes.
    auto part = http.Get("/android/books/demo/chapter_1", {{"Range", "bytes=1000-1999"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_TRUE(part->body == bundle.substr(1000, 1000));
    for (const char* hidden : {"/server_catalog.json", "/android/", "/android/no_such_bundle"}) {
        auto res = http.Get(hidden);
        ASSERT_TRUE(res) << hidden;
        EXPECT_EQ(res->status, 404) << hidden;
    }

    // The API through the proxy: a sign-in, then reads that the two servers share.
    auto signIn = http.Post("/api/user/social-auth", GuestSignInBody("behind-nginx").ToString(), "application/json");
    ASSERT_TRUE(signIn);
    const Account a{"behind-nginx", Core::ParseJson(signIn->body)["result_entity"]["player"]["user_id"].AsString()};
    ASSERT_FALSE(a.User.empty()) << signIn->body;
    // A new player has 20 crystals, and each read must say so whichever server answers it.
    for (int i = 0; i < 6; ++i) {
        auto res = http.Get("/api/user/get-currency", As(a));
        ASSERT_TRUE(res);
        EXPECT_EQ(Core::ParseJson(res->body)["result_entity"]["crystals"].AsInt(), 20) << i;
    }
    if (_other) {
        int here = 0;
        // Counts the lines that begin with this request and its status 200. An even split of the
        // six reads would give 3; 0 or 6 would mean that one server got them all.
        for (const auto& line : LogLines()) here += line.rfind("GET /api/user/get-currency 200", 0) == 0 ? 1 : 0;
        EXPECT_GT(here, 0) << "nginx sent some reads to the first server";
        EXPECT_LT(here, 6) << "and some to the other";
    }
}

}  // namespace
}  // namespace Quillon::Server::Testing
