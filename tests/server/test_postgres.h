#pragma once
// A real PostgreSQL for the tests of one process: a cluster made by initdb in a temporary folder
// and started by pg_ctl on a free port of 127.0.0.1 (Debian's postgresql package, found under
// /usr/lib/postgresql/*/bin), stopped and removed when the process ends. Each test takes a new
// database of its own. When the programs are absent, Available() is false and Reason() says why,
// so that the PostgreSQL cases skip with it.
//
// initdb and postgres refuse to run as root: run as root (CI), the cluster belongs to the
// unprivileged "postgres" user (made by the package) and its programs run through runuser.

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace Quillon::Server::Testing {

class TestPostgres {
public:
    // The one cluster of this process, started on first use.
    static TestPostgres& Shared() {
        static TestPostgres instance;
        std::call_once(instance._started, [] { instance.Start(); });
        return instance;
    }

    bool Available() const { return _available; }
    const std::string& Reason() const { return _reason; }
    int Port() const { return _port; }

    // A connection URL for `database` (an empty name: the maintenance database "postgres").
    std::string Url(const std::string& database) const {
        return fmt::format("postgresql://quillon@127.0.0.1:{}/{}", _port, database.empty() ? "postgres" : database);
    }

    // Creates a new empty database and answers its URL; "" with *error on failure.
    std::string NewDatabase(std::string* error = nullptr) {
        const std::string name = fmt::format("test_{}_{}", static_cast<long>(::getpid()), _serial.fetch_add(1));
        if (!Execute(Url(""), "CREATE DATABASE " + name, error)) return "";
        return Url(name);
    }

    // Runs one statement without parameters (test set-up only: no outside input reaches it).
    static bool Execute(const std::string& url, const std::string& sql, std::string* error = nullptr) {
        PGconn* conn = PQconnectdb(url.c_str());
        bool ok = PQstatus(conn) == CONNECTION_OK;
        if (ok) {
            PGresult* r = PQexec(conn, sql.c_str());
            ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
        }
        if (!ok && error) *error = PQerrorMessage(conn);
        PQfinish(conn);
        return ok;
    }

    ~TestPostgres() {
        if (_available) Run(fmt::format("{} -D {} -m immediate -w stop >/dev/null 2>&1", Program("pg_ctl"), Data()));
        if (!_root.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(_root, ec);
        }
    }

private:
    TestPostgres() = default;

    // The newest installed PostgreSQL with initdb and pg_ctl; "" when there is none.
    static std::string FindBinaries() {
        std::vector<std::filesystem::path> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            const auto bin = entry.path() / "bin";
            if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl")) found.push_back(bin);
        }
        if (found.empty()) return "";
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
        });
        return found.back().string();
    }

    static int FreePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(s);
        return port;
    }

    std::string Program(const char* name) const {
        const std::string path = fmt::format("{}/{}", _bin, name);
        return _user.empty() ? path : fmt::format("runuser -u {} -- {}", _user, path);
    }
    std::string Data() const { return (_root / "data").string(); }

    static int Run(const std::string& command) { return std::system(command.c_str()); }

    std::string LogTail(const char* name) const {
        std::ifstream in(_root / name);
        std::stringstream text;
        text << in.rdbuf();
        std::string all = text.str();
        return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
    }

    // Clusters left by test processes that died before stopping theirs: stopped and removed.
    void SweepLeftovers() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("quillon-pg-", 0) != 0) continue;
            const long pid = std::atol(name.c_str() + 11);
            if (pid <= 0 || pid == static_cast<long>(::getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
            Run(fmt::format("{} -D {}/data -m immediate -w stop >/dev/null 2>&1", Program("pg_ctl"), entry.path().string()));
            std::filesystem::remove_all(entry.path(), ec);
        }
    }

    void Start() {
        _bin = FindBinaries();
        if (_bin.empty()) {
            _reason = "PostgreSQL is not installed (no initdb and pg_ctl under /usr/lib/postgresql/*/bin; "
                      "scripts/test installs the postgresql package)";
            return;
        }
        if (::geteuid() == 0) _user = "postgres";
        SweepLeftovers();
        _root = std::filesystem::temp_directory_path() /
                fmt::format("quillon-pg-{}-{}", static_cast<long>(::getpid()), static_cast<long>(::time(nullptr)));
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
        std::filesystem::create_directories(_root, ec);
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (!user) {
                _reason = "running as root and there is no \"postgres\" user to run PostgreSQL as";
                return;
            }
            if (::chown(_root.c_str(), user->pw_uid, user->pw_gid) != 0) {
                _reason = "cannot hand the cluster's folder to the postgres user";
                return;
            }
        }
        if (Run(fmt::format("{} -D {} -U quillon --auth=trust --no-sync -E UTF8 --locale=C >{} 2>&1",
                            Program("initdb"), Data(), (_root / "initdb.log").string())) != 0) {
            _reason = "initdb failed: " + LogTail("initdb.log");
            return;
        }
        const std::string log = (_root / "postgres.log").string();
        // A cluster for tests: no fsync (the tests kill game servers, never the database), sockets
        // in the cluster's own folder.
        for (int attempt = 0; attempt < 3 && !_available; ++attempt) {
            _port = FreePort();
            const std::string options = fmt::format(
                "-c listen_addresses=127.0.0.1 -p {} -k {} -c fsync=off -c full_page_writes=off "
                "-c max_connections=300 -c shared_buffers=32MB",
                _port, _root.string());
            _available = Run(fmt::format("{} -D {} -o '{}' -l {} -w -t 60 start >/dev/null 2>&1", Program("pg_ctl"),
                                         Data(), options, log)) == 0;
        }
        if (!_available) _reason = "pg_ctl could not start PostgreSQL: " + LogTail("postgres.log");
    }

    std::once_flag _started;
    bool _available = false;
    std::string _reason;
    std::string _bin;
    std::string _user;
    std::filesystem::path _root;
    int _port = 0;
    std::atomic<int> _serial{0};
};

}  // namespace Quillon::Server::Testing
