#include "server/postgres_player_storage.h"

#include <libpq-fe.h>

#include <charconv>
#include <initializer_list>
#include <regex>
#include <unordered_map>

#include <fmt/format.h>

#include "core/json.h"
#include "server/account_columns.h"
#include "server/schema_steps.h"

namespace Quillon::Server {

namespace {

// Version 1: the tables of the first release. Later versions append steps; a step never changes.
constexpr SchemaStep kSchemaSteps[] = {
    {1, R"SQL(
CREATE TABLE IF NOT EXISTS accounts(
  user_id TEXT PRIMARY KEY,
  active_device TEXT NOT NULL DEFAULT '',
  keys BIGINT NOT NULL DEFAULT 0,
  crystals BIGINT NOT NULL DEFAULT 0,
  keys_updated_at BIGINT NOT NULL DEFAULT 0,
  last_history_id TEXT NOT NULL DEFAULT '',
  facebook_id TEXT NOT NULL DEFAULT '',
  google_id TEXT NOT NULL DEFAULT '',
  apple_id TEXT NOT NULL DEFAULT '',
  facebook_mail TEXT NOT NULL DEFAULT '',
  google_mail TEXT NOT NULL DEFAULT '',
  apple_mail TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  idfa_status INTEGER NOT NULL DEFAULT 0,
  idfa_reward INTEGER NOT NULL DEFAULT 0,
  advertising_id TEXT NOT NULL DEFAULT '',
  offerwall_crystals BIGINT NOT NULL DEFAULT 0,
  daily_day BIGINT NOT NULL DEFAULT 0,
  daily_free_claimed INTEGER NOT NULL DEFAULT 0,
  daily_videos_claimed TEXT NOT NULL DEFAULT '[]',
  social_reward_given INTEGER NOT NULL DEFAULT 0,
  tech_reward_given INTEGER NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS devices(
  device_id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS devices_by_user ON devices(user_id);
CREATE TABLE IF NOT EXISTS account_devices(
  seq BIGSERIAL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE,
  device_id TEXT NOT NULL,
  UNIQUE(user_id, device_id)
);
CREATE TABLE IF NOT EXISTS socials(
  social_type INTEGER NOT NULL,
  social_id TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE,
  PRIMARY KEY(social_type, social_id)
);
CREATE INDEX IF NOT EXISTS socials_by_user ON socials(user_id);
CREATE TABLE IF NOT EXISTS items(
  seq BIGSERIAL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  item_id TEXT NOT NULL,
  UNIQUE(user_id, kind, item_id)
);
CREATE TABLE IF NOT EXISTS histories(
  seq BIGSERIAL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE,
  book_id TEXT NOT NULL,
  save_data TEXT NOT NULL,
  UNIQUE(user_id, book_id)
);
CREATE TABLE IF NOT EXISTS consents(
  device_id TEXT PRIMARY KEY,
  version INTEGER NOT NULL
);
)SQL"},
};

// Taken by every server that creates or upgrades the schema, so that two starting at once take turns.
constexpr const char* kSchemaLockKey = "quillon-server schema";

// The first line of libpq's message: the DETAIL lines that follow may quote the row's values
// (ids of players), which do not belong in logs.
std::string FirstLine(const char* message) {
    std::string text = message ? message : "";
    const auto end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    return text.empty() ? std::string("unknown error") : text;
}

// A query result, cleared when it goes.
class Result {
public:
    explicit Result(PGresult* r) : _r(r) {}
    ~Result() { PQclear(_r); }
    Result(Result&& other) noexcept : _r(other._r) { other._r = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int Rows() const { return PQntuples(_r); }
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(_r, row, column), static_cast<std::size_t>(PQgetlength(_r, row, column)));
    }
    std::int64_t Int(int row, int column) const {
        const char* text = PQgetvalue(_r, row, column);
        std::int64_t value = 0;
        std::from_chars(text, text + PQgetlength(_r, row, column), value);
        return value;
    }
    bool Bool(int row, int column) const { return PQgetvalue(_r, row, column)[0] == 't'; }
    // Rows an INSERT, UPDATE or DELETE touched.
    std::int64_t Affected() const {
        const char* text = PQcmdTuples(_r);
        std::int64_t value = 0;
        std::from_chars(text, text + std::char_traits<char>::length(text), value);
        return value;
    }

private:
    PGresult* _r;
};

// One parameter of a statement, as the text PostgreSQL reads (libpq takes text parameters as
// zero-terminated strings).
class Param {
public:
    Param(std::string text) : _text(std::move(text)) {}
    Param(std::string_view text) : _text(text) {}
    Param(const char* text) : _text(text) {}
    Param(std::int64_t value) : _text(std::to_string(value)) {}
    Param(int value) : _text(std::to_string(value)) {}
    const char* CStr() const { return _text.c_str(); }

private:
    std::string _text;
};

}  // namespace

// One connection with the statements prepared on it. Used by one thread at a time.
class PostgresPlayerStorage::Connection {
public:
    explicit Connection(PGconn* conn) : _conn(conn) {}
    ~Connection() { PQfinish(_conn); }

    bool Broken() const { return PQstatus(_conn) != CONNECTION_OK; }

    // A statement without parameters (BEGIN, COMMIT, the schema), by the simple protocol.
    void Exec(const char* sql) { Check(PQexec(_conn, sql)); }

    // `sql` must have static storage: its prepared statement is found again by the text's address.
    Result Run(const char* sql, std::initializer_list<Param> params) {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const Param& p : params) values.push_back(p.CStr());
        return Execute(sql, values);
    }
    Result RunValues(const char* sql, const std::vector<std::string>& params) {
        std::vector<const char*> values;
        values.reserve(params.size());
        for (const std::string& p : params) values.push_back(p.c_str());
        return Execute(sql, values);
    }

private:
    Result Execute(const char* sql, const std::vector<const char*>& values) {
        auto it = _prepared.find(sql);
        if (it == _prepared.end()) {
            std::string name = fmt::format("q{}", _prepared.size());
            Check(PQprepare(_conn, name.c_str(), sql, 0, nullptr));
            it = _prepared.emplace(sql, std::move(name)).first;
        }
        return Check(PQexecPrepared(_conn, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                    nullptr, 0));
    }

    Result Check(PGresult* raw) {
        Result result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
        const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
        const char* primary = raw ? PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        throw PostgresError(fmt::format("postgresql: {}", FirstLine(primary ? primary : PQerrorMessage(_conn))),
                            state ? state : "");
    }

    PGconn* _conn;
    std::unordered_map<const char*, std::string> _prepared;
};

namespace {

using Connection = PostgresPlayerStorage::Connection;

class PostgresSession final : public StorageSession {
public:
    // `write`: the session of a Write, which locks what it decides on.
    PostgresSession(Connection& c, bool write) : _c(c), _write(write) {}

    std::optional<AccountRow> LoadAccount(const std::string& userId) override {
        static const std::string read = fmt::format("SELECT {} FROM accounts WHERE user_id = $1", kAccountColumns);
        static const std::string locked = read + " FOR UPDATE";
        Result r = _c.Run(_write ? locked.c_str() : read.c_str(), {userId});
        if (r.Rows() == 0) return std::nullopt;
        AccountRow a = ReadAccountRow([&](int i) { return r.Text(0, i); }, [&](int i) { return r.Int(0, i); });
        return a;
    }

    std::optional<CallerCheck> CheckCaller(const std::string& userId, const std::string& deviceId) override {
        static const std::string read =
            "SELECT a.active_device, a.last_history_id, "
            "EXISTS(SELECT 1 FROM account_devices d WHERE d.user_id = a.user_id AND d.device_id = $2) "
            "FROM accounts a WHERE a.user_id = $1";
        static const std::string locked = read + " FOR UPDATE OF a";
        Result r = _c.Run(_write ? locked.c_str() : read.c_str(), {userId, deviceId});
        if (r.Rows() == 0) return std::nullopt;
        return CallerCheck{r.Bool(0, 2), r.Text(0, 0), r.Text(0, 1)};
    }

    void SetLastHistory(const std::string& userId, const std::string& bookId) override {
        _c.Run("UPDATE accounts SET last_history_id = $2 WHERE user_id = $1", {userId, bookId});
    }

    void InsertAccount(const AccountRow& a) override {
        static const std::string sql = fmt::format(
            "INSERT INTO accounts({}) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, "
            "$16, $17, $18, $19, $20, $21, $22, $23)",
            kAccountColumns);
        RunAccount(sql.c_str(), a);
    }

    void UpdateAccount(const AccountRow& a) override {
        const Result r = RunAccount(
            "UPDATE accounts SET active_device = $2, keys = $3, crystals = $4, keys_updated_at = $5, "
            "last_history_id = $6, facebook_id = $7, google_id = $8, apple_id = $9, facebook_mail = $10, "
            "google_mail = $11, apple_mail = $12, country = $13, idfa_status = $14, idfa_reward = $15, "
            "advertising_id = $16, offerwall_crystals = $17, daily_day = $18, daily_free_claimed = $19, "
            "daily_videos_claimed = $20, social_reward_given = $21, tech_reward_given = $22, created_at = $23 "
            "WHERE user_id = $1",
            a);
        if (r.Affected() != 1) throw StorageError("update of a missing account");
    }

    bool DeleteAccount(const std::string& userId) override {
        // The agreement accepted on the account's devices goes with it (it is keyed by device, not
        // by account); the other children go with the account (ON DELETE CASCADE).
        _c.Run("DELETE FROM consents WHERE device_id IN (SELECT device_id FROM devices WHERE user_id = $1 "
               "UNION SELECT device_id FROM account_devices WHERE user_id = $1)",
               {userId});
        return _c.Run("DELETE FROM accounts WHERE user_id = $1", {userId}).Affected() > 0;
    }

    std::optional<std::string> FindAccountByDevice(const std::string& deviceId) override {
        LockKey("device", deviceId);
        Result r = _c.Run("SELECT user_id FROM devices WHERE device_id = $1", {deviceId});
        if (r.Rows() == 0) return std::nullopt;
        return r.Text(0, 0);
    }

    void BindDevice(const std::string& deviceId, const std::string& userId) override {
        _c.Run("INSERT INTO devices(device_id, user_id) VALUES($1, $2) "
               "ON CONFLICT(device_id) DO UPDATE SET user_id = excluded.user_id",
               {deviceId, userId});
    }

    void AddAccountDevice(const std::string& userId, const std::string& deviceId) override {
        _c.Run("INSERT INTO account_devices(user_id, device_id) VALUES($1, $2) ON CONFLICT DO NOTHING",
               {userId, deviceId});
    }

    bool IsAccountDevice(const std::string& userId, const std::string& deviceId) override {
        return _c.Run("SELECT 1 FROM account_devices WHERE user_id = $1 AND device_id = $2", {userId, deviceId})
                   .Rows() > 0;
    }

    std::vector<std::string> AccountDevices(const std::string& userId) override {
        return Column(_c.Run("SELECT device_id FROM account_devices WHERE user_id = $1 ORDER BY seq", {userId}));
    }

    std::optional<std::string> FindAccountBySocial(SocialKind kind, const std::string& socialId) override {
        LockKey(fmt::format("social {}", static_cast<int>(kind)), socialId);
        Result r = _c.Run("SELECT user_id FROM socials WHERE social_type = $1 AND social_id = $2",
                          {static_cast<int>(kind), socialId});
        if (r.Rows() == 0) return std::nullopt;
        return r.Text(0, 0);
    }

    void LinkSocial(SocialKind kind, const std::string& socialId, const std::string& userId) override {
        _c.Run("INSERT INTO socials(social_type, social_id, user_id) VALUES($1, $2, $3)",
               {static_cast<int>(kind), socialId, userId});
    }

    bool AddItem(const std::string& userId, ItemKind kind, const std::string& itemId) override {
        return _c.Run("INSERT INTO items(user_id, kind, item_id) VALUES($1, $2, $3) ON CONFLICT DO NOTHING",
                      {userId, static_cast<int>(kind), itemId})
                   .Affected() > 0;
    }

    bool HasItem(const std::string& userId, ItemKind kind, const std::string& itemId) override {
        return _c.Run("SELECT 1 FROM items WHERE user_id = $1 AND kind = $2 AND item_id = $3",
                      {userId, static_cast<int>(kind), itemId})
                   .Rows() > 0;
    }

    std::vector<std::string> Items(const std::string& userId, ItemKind kind) override {
        return Column(_c.Run("SELECT item_id FROM items WHERE user_id = $1 AND kind = $2 ORDER BY seq",
                             {userId, static_cast<int>(kind)}));
    }

    std::int64_t CountItems(const std::string& userId, ItemKind kind) override {
        Result r = _c.Run("SELECT COUNT(*) FROM items WHERE user_id = $1 AND kind = $2", {userId, static_cast<int>(kind)});
        return r.Rows() > 0 ? r.Int(0, 0) : 0;
    }

    std::optional<std::string> LoadHistory(const std::string& userId, const std::string& bookId) override {
        Result r = _c.Run("SELECT save_data FROM histories WHERE user_id = $1 AND book_id = $2", {userId, bookId});
        if (r.Rows() == 0) return std::nullopt;
        return r.Text(0, 0);
    }

    void SaveHistory(const std::string& userId, const std::string& bookId, const std::string& saveData) override {
        _c.Run("INSERT INTO histories(user_id, book_id, save_data) VALUES($1, $2, $3) "
               "ON CONFLICT(user_id, book_id) DO UPDATE SET save_data = excluded.save_data",
               {userId, bookId, saveData});
    }

    bool SaveHistoryOfLastBook(const std::string& userId, const std::string& deviceId, const std::string& bookId,
                               const std::string& saveData, bool activeDeviceOnly) override {
        // One statement: the identity check is the SELECT's condition.
        return _c.Run("INSERT INTO histories(user_id, book_id, save_data) "
                      "SELECT $1, $2, $3 FROM accounts a WHERE a.user_id = $1 AND a.last_history_id = $2 "
                      "AND ($5::int = 0 OR a.active_device = $4) "
                      "AND EXISTS(SELECT 1 FROM account_devices d WHERE d.user_id = $1 AND d.device_id = $4) "
                      "ON CONFLICT(user_id, book_id) DO UPDATE SET save_data = excluded.save_data",
                      {userId, bookId, saveData, deviceId, activeDeviceOnly ? 1 : 0})
                   .Affected() > 0;
    }

    bool DeleteHistory(const std::string& userId, const std::string& bookId) override {
        return _c.Run("DELETE FROM histories WHERE user_id = $1 AND book_id = $2", {userId, bookId}).Affected() > 0;
    }

    std::vector<std::pair<std::string, std::string>> Histories(const std::string& userId) override {
        Result r = _c.Run("SELECT book_id, save_data FROM histories WHERE user_id = $1 ORDER BY seq", {userId});
        std::vector<std::pair<std::string, std::string>> list;
        for (int i = 0; i < r.Rows(); ++i) list.emplace_back(r.Text(i, 0), r.Text(i, 1));
        return list;
    }

    int DeviceConsentVersion(const std::string& deviceId) override {
        LockKey("consent", deviceId);
        Result r = _c.Run("SELECT version FROM consents WHERE device_id = $1", {deviceId});
        return r.Rows() > 0 ? static_cast<int>(r.Int(0, 0)) : 0;
    }

    void SetDeviceConsentVersion(const std::string& deviceId, int version) override {
        _c.Run("INSERT INTO consents(device_id, version) VALUES($1, $2) "
               "ON CONFLICT(device_id) DO UPDATE SET version = excluded.version",
               {deviceId, version});
    }

private:
    // In a write: holds `kind`+`key` until the commit, so that a writer that looks a key up and
    // then adds it (a first sign-in of a device) is not overtaken by another server doing the same.
    // Keys are hashed; two keys of one hash only wait for each other.
    void LockKey(std::string_view kind, const std::string& key) {
        if (!_write) return;
        _c.Run("SELECT pg_advisory_xact_lock(hashtextextended($1 || ':' || $2, 0))", {kind, key});
    }

    Result RunAccount(const char* sql, const AccountRow& a) {
        std::vector<std::string> values;
        BindAccountRow(
            a, [&](const std::string& value) { values.push_back(value); },
            [&](std::int64_t value) { values.push_back(std::to_string(value)); });
        return _c.RunValues(sql, values);
    }

    static std::vector<std::string> Column(const Result& r) {
        std::vector<std::string> list;
        list.reserve(static_cast<std::size_t>(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i) list.push_back(r.Text(i, 0));
        return list;
    }

    Connection& _c;
    bool _write;
};

// Rolls back an open transaction unless it was committed.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& c) : _c(c) {}
    ~TransactionGuard() {
        if (_done) return;
        try {
            _c.Exec("ROLLBACK");
        } catch (const std::exception&) {
            // A broken connection is dropped by the pool.
        }
    }
    void Commit() {
        _done = true;
        _c.Exec("COMMIT");
    }

private:
    Connection& _c;
    bool _done = false;
};

std::unique_ptr<Connection> Connect(const std::string& url) {
    PGconn* conn = PQconnectdb(url.c_str());
    if (!conn) throw StorageError("postgresql: out of memory");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string text = FirstLine(PQerrorMessage(conn));
        PQfinish(conn);
        throw StorageError(fmt::format("cannot connect to {}: {}", PostgresPlayerStorage::MaskedUrl(url), text));
    }
    auto connection = std::make_unique<Connection>(conn);
    // Notices (a CREATE ... IF NOT EXISTS that found the table) are not for the server's log.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    connection->Exec("SET client_min_messages = warning");
    return connection;
}

void UpgradeSchema(Connection& c, const std::string& what) {
    c.Exec("BEGIN");
    TransactionGuard guard(c);
    c.Run("SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", {kSchemaLockKey});
    c.Exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
    Result r = c.Run("SELECT version FROM schema_version", {});
    if (r.Rows() > 1) throw StorageError(fmt::format("{} has more than one schema version", what));
    const int current = r.Rows() == 1 ? static_cast<int>(r.Int(0, 0)) : 0;
    const auto pending = StepsAfter(kSchemaSteps, current, what);
    for (const SchemaStep* step : pending) c.Exec(step->Sql);
    if (!pending.empty()) {
        const int latest = LatestVersion(kSchemaSteps);
        if (current == 0 && r.Rows() == 0)
            c.Run("INSERT INTO schema_version(version) VALUES($1)", {latest});
        else
            c.Run("UPDATE schema_version SET version = $1", {latest});
    }
    guard.Commit();
}

}  // namespace

bool PostgresPlayerStorage::IsPostgresUrl(const std::string& text) {
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::string PostgresPlayerStorage::MaskedUrl(const std::string& url) {
    std::string masked = url;
    // scheme://user:password@host...: the part between the first ':' after "//" and the last '@'
    // before the path.
    const auto scheme = masked.find("://");
    if (scheme != std::string::npos) {
        const std::size_t start = scheme + 3;
        std::size_t end = masked.find_first_of("/?", start);
        if (end == std::string::npos) end = masked.size();
        const std::size_t at = masked.rfind('@', end == 0 ? 0 : end - 1);
        if (at != std::string::npos && at >= start) {
            const std::size_t colon = masked.find(':', start);
            if (colon != std::string::npos && colon < at) masked.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // password=... as a URI parameter or in key=value text.
    static const std::regex parameter(R"((^|[?&\s])(password\s*=\s*)('[^']*'|[^&\s]*))", std::regex::icase);
    return std::regex_replace(masked, parameter, "$1$2***");
}

PostgresPlayerStorage::PostgresPlayerStorage(PostgresStorageOptions options) : _options(std::move(options)) {}

PostgresPlayerStorage::~PostgresPlayerStorage() = default;

std::unique_ptr<PostgresPlayerStorage> PostgresPlayerStorage::Open(const PostgresStorageOptions& options,
                                                                   std::string* error) {
    std::unique_ptr<PostgresPlayerStorage> storage(new PostgresPlayerStorage(options));
    try {
        if (options.MaxConnections < 1) throw StorageError("at least one database connection is needed");
        if (options.MaxAttempts < 1) throw StorageError("a write needs at least one attempt");
        auto connection = Connect(options.Url);
        UpgradeSchema(*connection, MaskedUrl(options.Url));
        Result r = connection->Run("SELECT current_setting('synchronous_commit'), current_setting('fsync')", {});
        storage->_durability = fmt::format("postgresql synchronous_commit={} fsync={}", r.Text(0, 0), r.Text(0, 1));
        storage->_open = 1;
        storage->Release(std::move(connection));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return storage;
}

std::unique_ptr<Connection> PostgresPlayerStorage::Acquire() {
    {
        std::unique_lock lock(_poolMutex);
        _poolFree.wait(lock, [&] { return !_idle.empty() || _open < _options.MaxConnections; });
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return connection;
        }
        ++_open;
    }
    try {
        return Connect(_options.Url);
    } catch (...) {
        std::lock_guard lock(_poolMutex);
        --_open;
        _poolFree.notify_one();
        throw;
    }
}

void PostgresPlayerStorage::Release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(_poolMutex);
    if (connection->Broken()) {
        // Lost (the database restarted, the network went): the next request opens another.
        connection.reset();
        --_open;
    } else {
        _idle.push_back(std::move(connection));
    }
    _poolFree.notify_one();
}

void PostgresPlayerStorage::Read(const std::function<void(StorageSession&)>& work) {
    auto connection = Acquire();
    try {
        connection->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        TransactionGuard guard(*connection);
        PostgresSession session(*connection, false);
        work(session);
        guard.Commit();
    } catch (...) {
        Release(std::move(connection));
        throw;
    }
    Release(std::move(connection));
}

void PostgresPlayerStorage::Write(const std::function<void(StorageSession&)>& work) {
    for (int attempt = 1;; ++attempt) {
        auto connection = Acquire();
        try {
            connection->Exec("BEGIN");
            TransactionGuard guard(*connection);
            PostgresSession session(*connection, true);
            work(session);
            guard.Commit();
        } catch (const PostgresError& e) {
            Release(std::move(connection));
            if (e.Retryable() && attempt < _options.MaxAttempts) continue;
            throw;
        } catch (...) {
            Release(std::move(connection));
            throw;
        }
        Release(std::move(connection));
        return;
    }
}

std::string PostgresPlayerStorage::Durability() const { return _durability; }

int PostgresPlayerStorage::SchemaVersion() {
    int version = 0;
    auto connection = Acquire();
    try {
        Result r = connection->Run("SELECT version FROM schema_version", {});
        version = r.Rows() > 0 ? static_cast<int>(r.Int(0, 0)) : 0;
    } catch (...) {
        Release(std::move(connection));
        throw;
    }
    Release(std::move(connection));
    return version;
}

}  // namespace Quillon::Server
