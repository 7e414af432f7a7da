#include "server/sqlite_player_storage.h"

#include <sqlite3.h>

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <unordered_map>

#include <fmt/format.h>

#include "core/json.h"
#include "server/account_columns.h"
#include "server/schema_steps.h"

namespace Quillon::Server {

namespace {

// Version 1: the tables of the first release (a file made before versions were recorded is at 0
// and has them already: the step only adds what is missing). Later versions append steps; a step
// never changes once released.
constexpr SchemaStep kSchemaSteps[] = {
    {1, R"SQL(
CREATE TABLE IF NOT EXISTS accounts(
  user_id TEXT PRIMARY KEY,
  active_device TEXT NOT NULL DEFAULT '',
  keys INTEGER NOT NULL DEFAULT 0,
  crystals INTEGER NOT NULL DEFAULT 0,
  keys_updated_at INTEGER NOT NULL DEFAULT 0,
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
  offerwall_crystals INTEGER NOT NULL DEFAULT 0,
  daily_day INTEGER NOT NULL DEFAULT 0,
  daily_free_claimed INTEGER NOT NULL DEFAULT 0,
  daily_videos_claimed TEXT NOT NULL DEFAULT '[]',
  social_reward_given INTEGER NOT NULL DEFAULT 0,
  tech_reward_given INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS devices(
  device_id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS devices_by_user ON devices(user_id);
CREATE TABLE IF NOT EXISTS account_devices(
  seq INTEGER PRIMARY KEY,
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
  seq INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts(user_id) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  item_id TEXT NOT NULL,
  UNIQUE(user_id, kind, item_id)
);
CREATE TABLE IF NOT EXISTS histories(
  seq INTEGER PRIMARY KEY,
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

}  // namespace

// One database connection with its prepared statements. Used by one thread at a time.
class SqlitePlayerStorage::Connection {
public:
    Connection(sqlite3* db) : _db(db) {}
    ~Connection() {
        for (auto& [sql, stmt] : _statements) sqlite3_finalize(stmt);
        sqlite3_close_v2(_db);
    }
    sqlite3* Db() const { return _db; }

    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : sqlite3_errmsg(_db);
            sqlite3_free(message);
            throw StorageError(fmt::format("sqlite: {}", text));
        }
    }

    // A prepared statement, reset and unbound when the holder goes.
    class Statement {
    public:
        Statement(Connection& c, sqlite3_stmt* s) : _c(c), _s(s) {}
        ~Statement() {
            sqlite3_reset(_s);
            sqlite3_clear_bindings(_s);
        }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        Statement& Bind(int index, const std::string& value) {
            Check(sqlite3_bind_text(_s, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
            return *this;
        }
        Statement& Bind(int index, std::int64_t value) {
            Check(sqlite3_bind_int64(_s, index, value));
            return *this;
        }
        // True while there is a row; false when done. Errors throw.
        bool Step() {
            const int rc = sqlite3_step(_s);
            if (rc == SQLITE_ROW) return true;
            if (rc == SQLITE_DONE) return false;
            throw StorageError(fmt::format("sqlite: {}", sqlite3_errmsg(_c.Db())));
        }
        void Run() {
            while (Step()) {
            }
        }
        std::string Text(int column) const {
            const unsigned char* text = sqlite3_column_text(_s, column);
            return text ? std::string(reinterpret_cast<const char*>(text),
                                      static_cast<std::size_t>(sqlite3_column_bytes(_s, column)))
                        : std::string();
        }
        std::int64_t Int(int column) const { return sqlite3_column_int64(_s, column); }

    private:
        void Check(int rc) {
            if (rc != SQLITE_OK) throw StorageError(fmt::format("sqlite: {}", sqlite3_errmsg(_c.Db())));
        }
        Connection& _c;
        sqlite3_stmt* _s;
    };

    // `sql` must have static storage (a literal, or a static string built once): the prepared
    // statement is found again by the text's address, not by comparing the text.
    Statement Prepare(const char* sql) {
        auto it = _statements.find(sql);
        if (it == _statements.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
                throw StorageError(fmt::format("sqlite: {}", sqlite3_errmsg(_db)));
            it = _statements.emplace(sql, stmt).first;
        }
        return Statement(*this, it->second);
    }

    int Changes() const { return sqlite3_changes(_db); }

    // A statement without parameters or rows (BEGIN, COMMIT, SAVEPOINT...), prepared once.
    void Run(const char* sql) { Prepare(sql).Run(); }

private:
    sqlite3* _db;
    std::unordered_map<const char*, sqlite3_stmt*> _statements;
};

namespace {

using Connection = SqlitePlayerStorage::Connection;

class SqliteSession final : public StorageSession {
public:
    explicit SqliteSession(Connection& c) : _c(c) {}

    std::optional<AccountRow> LoadAccount(const std::string& userId) override {
        static const std::string sql = fmt::format("SELECT {} FROM accounts WHERE user_id = ?1", kAccountColumns);
        auto st = _c.Prepare(sql.c_str());
        st.Bind(1, userId);
        if (!st.Step()) return std::nullopt;
        AccountRow r = ReadAccountRow([&](int i) { return st.Text(i); }, [&](int i) { return st.Int(i); });
        return r;
    }

    std::optional<CallerCheck> CheckCaller(const std::string& userId, const std::string& deviceId) override {
        auto st = _c.Prepare(
            "SELECT a.active_device, a.last_history_id, "
            "EXISTS(SELECT 1 FROM account_devices d WHERE d.user_id = a.user_id AND d.device_id = ?2) "
            "FROM accounts a WHERE a.user_id = ?1");
        st.Bind(1, userId).Bind(2, deviceId);
        if (!st.Step()) return std::nullopt;
        return CallerCheck{st.Int(2) != 0, st.Text(0), st.Text(1)};
    }

    void SetLastHistory(const std::string& userId, const std::string& bookId) override {
        auto st = _c.Prepare("UPDATE accounts SET last_history_id = ?2 WHERE user_id = ?1");
        st.Bind(1, userId).Bind(2, bookId);
        st.Run();
    }

    void InsertAccount(const AccountRow& r) override {
        static const std::string sql = fmt::format(
            "INSERT INTO accounts({}) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
            "?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)",
            kAccountColumns);
        auto st = _c.Prepare(sql.c_str());
        BindAccount(st, r);
        st.Run();
    }

    void UpdateAccount(const AccountRow& r) override {
        auto st = _c.Prepare(
            "UPDATE accounts SET active_device = ?2, keys = ?3, crystals = ?4, keys_updated_at = ?5, "
            "last_history_id = ?6, facebook_id = ?7, google_id = ?8, apple_id = ?9, facebook_mail = ?10, "
            "google_mail = ?11, apple_mail = ?12, country = ?13, idfa_status = ?14, idfa_reward = ?15, "
            "advertising_id = ?16, offerwall_crystals = ?17, daily_day = ?18, daily_free_claimed = ?19, "
            "daily_videos_claimed = ?20, social_reward_given = ?21, tech_reward_given = ?22, created_at = ?23 "
            "WHERE user_id = ?1");
        BindAccount(st, r);
        st.Run();
        if (_c.Changes() != 1) throw StorageError("update of a missing account");
    }

    bool DeleteAccount(const std::string& userId) override {
        // Children first, so the answer does not depend on foreign-key enforcement. The agreement
        // accepted on the account's devices goes with it: nothing kept about the player remains.
        for (const char* sql : {"DELETE FROM consents WHERE device_id IN (SELECT device_id FROM devices WHERE user_id = ?1 "
                                "UNION SELECT device_id FROM account_devices WHERE user_id = ?1)",
                                "DELETE FROM devices WHERE user_id = ?1", "DELETE FROM account_devices WHERE user_id = ?1",
                                "DELETE FROM socials WHERE user_id = ?1", "DELETE FROM items WHERE user_id = ?1",
                                "DELETE FROM histories WHERE user_id = ?1"}) {
            auto st = _c.Prepare(sql);
            st.Bind(1, userId);
            st.Run();
        }
        auto st = _c.Prepare("DELETE FROM accounts WHERE user_id = ?1");
        st.Bind(1, userId);
        st.Run();
        return _c.Changes() > 0;
    }

    std::optional<std::string> FindAccountByDevice(const std::string& deviceId) override {
        auto st = _c.Prepare("SELECT user_id FROM devices WHERE device_id = ?1");
        st.Bind(1, deviceId);
        if (!st.Step()) return std::nullopt;
        return st.Text(0);
    }

    void BindDevice(const std::string& deviceId, const std::string& userId) override {
        auto st = _c.Prepare(
            "INSERT INTO devices(device_id, user_id) VALUES(?1, ?2) "
            "ON CONFLICT(device_id) DO UPDATE SET user_id = excluded.user_id");
        st.Bind(1, deviceId).Bind(2, userId);
        st.Run();
    }

    void AddAccountDevice(const std::string& userId, const std::string& deviceId) override {
        auto st = _c.Prepare("INSERT OR IGNORE INTO account_devices(user_id, device_id) VALUES(?1, ?2)");
        st.Bind(1, userId).Bind(2, deviceId);
        st.Run();
    }

    bool IsAccountDevice(const std::string& userId, const std::string& deviceId) override {
        auto st = _c.Prepare("SELECT 1 FROM account_devices WHERE user_id = ?1 AND device_id = ?2");
        st.Bind(1, userId).Bind(2, deviceId);
        return st.Step();
    }

    std::vector<std::string> AccountDevices(const std::string& userId) override {
        auto st = _c.Prepare("SELECT device_id FROM account_devices WHERE user_id = ?1 ORDER BY seq");
        st.Bind(1, userId);
        std::vector<std::string> list;
        while (st.Step()) list.push_back(st.Text(0));
        return list;
    }

    std::optional<std::string> FindAccountBySocial(SocialKind kind, const std::string& socialId) override {
        auto st = _c.Prepare("SELECT user_id FROM socials WHERE social_type = ?1 AND social_id = ?2");
        st.Bind(1, static_cast<std::int64_t>(kind)).Bind(2, socialId);
        if (!st.Step()) return std::nullopt;
        return st.Text(0);
    }

    void LinkSocial(SocialKind kind, const std::string& socialId, const std::string& userId) override {
        auto st = _c.Prepare("INSERT INTO socials(social_type, social_id, user_id) VALUES(?1, ?2, ?3)");
        st.Bind(1, static_cast<std::int64_t>(kind)).Bind(2, socialId).Bind(3, userId);
        st.Run();
    }

    bool AddItem(const std::string& userId, ItemKind kind, const std::string& itemId) override {
        auto st = _c.Prepare("INSERT OR IGNORE INTO items(user_id, kind, item_id) VALUES(?1, ?2, ?3)");
        st.Bind(1, userId).Bind(2, static_cast<std::int64_t>(kind)).Bind(3, itemId);
        st.Run();
        return _c.Changes() > 0;
    }

    bool HasItem(const std::string& userId, ItemKind kind, const std::string& itemId) override {
        auto st = _c.Prepare("SELECT 1 FROM items WHERE user_id = ?1 AND kind = ?2 AND item_id = ?3");
        st.Bind(1, userId).Bind(2, static_cast<std::int64_t>(kind)).Bind(3, itemId);
        return st.Step();
    }

    std::vector<std::string> Items(const std::string& userId, ItemKind kind) override {
        auto st = _c.Prepare("SELECT item_id FROM items WHERE user_id = ?1 AND kind = ?2 ORDER BY seq");
        st.Bind(1, userId).Bind(2, static_cast<std::int64_t>(kind));
        std::vector<std::string> list;
        while (st.Step()) list.push_back(st.Text(0));
        return list;
    }

    std::int64_t CountItems(const std::string& userId, ItemKind kind) override {
        auto st = _c.Prepare("SELECT COUNT(*) FROM items WHERE user_id = ?1 AND kind = ?2");
        st.Bind(1, userId).Bind(2, static_cast<std::int64_t>(kind));
        return st.Step() ? st.Int(0) : 0;
    }

    std::optional<std::string> LoadHistory(const std::string& userId, const std::string& bookId) override {
        auto st = _c.Prepare("SELECT save_data FROM histories WHERE user_id = ?1 AND book_id = ?2");
        st.Bind(1, userId).Bind(2, bookId);
        if (!st.Step()) return std::nullopt;
        return st.Text(0);
    }

    void SaveHistory(const std::string& userId, const std::string& bookId, const std::string& saveData) override {
        auto st = _c.Prepare(
            "INSERT INTO histories(user_id, book_id, save_data) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(user_id, book_id) DO UPDATE SET save_data = excluded.save_data");
        st.Bind(1, userId).Bind(2, bookId).Bind(3, saveData);
        st.Run();
    }

    bool SaveHistoryOfLastBook(const std::string& userId, const std::string& deviceId, const std::string& bookId,
                               const std::string& saveData, bool activeDeviceOnly) override {
        // Usually one statement: the book has a save already, which is replaced in place, and the
        // identity check is the UPDATE's condition. The first save of a book (or a caller to
        // refuse) takes a second, which inserts under the same check.
        const auto stored = [&](const char* sql) {
            auto st = _c.Prepare(sql);
            st.Bind(1, userId).Bind(2, bookId).Bind(3, saveData).Bind(4, deviceId);
            st.Bind(5, static_cast<std::int64_t>(activeDeviceOnly ? 1 : 0));
            st.Run();
            return _c.Changes() > 0;
        };
        return stored("UPDATE histories SET save_data = ?3 WHERE user_id = ?1 AND book_id = ?2 "
                      "AND EXISTS(SELECT 1 FROM accounts a WHERE a.user_id = ?1 AND a.last_history_id = ?2 "
                      "AND (?5 = 0 OR a.active_device = ?4)) "
                      "AND EXISTS(SELECT 1 FROM account_devices d WHERE d.user_id = ?1 AND d.device_id = ?4)") ||
               stored("INSERT INTO histories(user_id, book_id, save_data) "
                      "SELECT ?1, ?2, ?3 FROM accounts a WHERE a.user_id = ?1 AND a.last_history_id = ?2 "
                      "AND (?5 = 0 OR a.active_device = ?4) "
                      "AND EXISTS(SELECT 1 FROM account_devices d WHERE d.user_id = ?1 AND d.device_id = ?4) "
                      "ON CONFLICT(user_id, book_id) DO UPDATE SET save_data = excluded.save_data");
    }

    bool DeleteHistory(const std::string& userId, const std::string& bookId) override {
        auto st = _c.Prepare("DELETE FROM histories WHERE user_id = ?1 AND book_id = ?2");
        st.Bind(1, userId).Bind(2, bookId);
        st.Run();
        return _c.Changes() > 0;
    }

    std::vector<std::pair<std::string, std::string>> Histories(const std::string& userId) override {
        auto st = _c.Prepare("SELECT book_id, save_data FROM histories WHERE user_id = ?1 ORDER BY seq");
        st.Bind(1, userId);
        std::vector<std::pair<std::string, std::string>> list;
        while (st.Step()) list.emplace_back(st.Text(0), st.Text(1));
        return list;
    }

    int DeviceConsentVersion(const std::string& deviceId) override {
        auto st = _c.Prepare("SELECT version FROM consents WHERE device_id = ?1");
        st.Bind(1, deviceId);
        return st.Step() ? static_cast<int>(st.Int(0)) : 0;
    }

    void SetDeviceConsentVersion(const std::string& deviceId, int version) override {
        auto st = _c.Prepare(
            "INSERT INTO consents(device_id, version) VALUES(?1, ?2) "
            "ON CONFLICT(device_id) DO UPDATE SET version = excluded.version");
        st.Bind(1, deviceId).Bind(2, static_cast<std::int64_t>(version));
        st.Run();
    }

private:
    static void BindAccount(Connection::Statement& st, const AccountRow& r) {
        int i = 1;
        BindAccountRow(
            r, [&](const std::string& value) { st.Bind(i++, value); }, [&](std::int64_t value) { st.Bind(i++, value); });
    }

    Connection& _c;
};

// WAL pages after which the checkpointer copies the WAL back into the database file (counted
// from the last request when the WAL has not started over since).
constexpr int kCheckpointPages = 1000;
// A WAL that grew past this while it could not start over (a long reader, a burst) is cut back to
// it when it does.
constexpr int kWalSizeLimitBytes = 16 << 20;

// SQLite keeps memory statistics behind one process-wide mutex that every allocation of every
// connection takes; nothing here reads them. Only possible before SQLite's first use in the
// process (later it answers SQLITE_MISUSE and the statistics stay on, which changes nothing else).
void ConfigureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

std::unique_ptr<Connection> OpenConnection(const SqliteStorageOptions& options, SqlitePlayerStorage* owner) {
    ConfigureSqliteOnce();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(options.Path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw StorageError(fmt::format("cannot open {}: {}", options.Path, text));
    }
    auto connection = std::make_unique<Connection>(db);
    sqlite3_busy_timeout(db, 5000);  // only another process on the same file can make us wait
    connection->Exec("PRAGMA foreign_keys = ON");
    // Savepoint journals in memory, not in temporary files.
    connection->Exec("PRAGMA temp_store = MEMORY");
    connection->Exec(options.Synchronous == SqliteSynchronous::Full ? "PRAGMA synchronous = FULL"
                                                                    : "PRAGMA synchronous = NORMAL");
    // Checkpoints sync the files; done inside a commit they would stall every writer waiting for
    // it, so commits only tell the checkpointer thread how long the WAL has grown.
    if (owner) sqlite3_wal_hook(db, &SqlitePlayerStorage::WalHook, owner);
    connection->Exec(fmt::format("PRAGMA journal_size_limit = {}", kWalSizeLimitBytes).c_str());
    return connection;
}

// Rolls back an open transaction unless it was committed.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& c) : _c(c) {}
    ~TransactionGuard() {
        if (!_done) sqlite3_exec(_c.Db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        _c.Run("COMMIT");
        _done = true;
    }

private:
    Connection& _c;
    bool _done = false;
};

// Brings the file to the latest schema version (recorded as SQLite's user_version) in one
// transaction that holds the write lock, so that two servers opening one file take turns.
void UpgradeSchema(Connection& c, const std::string& what) {
    c.Exec("BEGIN IMMEDIATE");
    TransactionGuard guard(c);
    int current = 0;
    {
        auto st = c.Prepare("PRAGMA user_version");
        if (st.Step()) current = static_cast<int>(st.Int(0));
    }
    const auto pending = StepsAfter(kSchemaSteps, current, what);
    for (const SchemaStep* step : pending) c.Exec(step->Sql);
    if (!pending.empty()) c.Exec(fmt::format("PRAGMA user_version = {}", LatestVersion(kSchemaSteps)).c_str());
    guard.Commit();
}

}  // namespace

int SqlitePlayerStorage::SchemaVersion() {
    auto connection = Acquire();
    int version = 0;
    {
        auto st = connection->Prepare("PRAGMA user_version");
        if (st.Step()) version = static_cast<int>(st.Int(0));
    }
    Release(std::move(connection));
    return version;
}

SqlitePlayerStorage::SqlitePlayerStorage(SqliteStorageOptions options) : _options(std::move(options)) {}

SqlitePlayerStorage::~SqlitePlayerStorage() {
    {
        // Requests already queued are still written; then the writer ends.
        std::lock_guard lock(_queueMutex);
        _writerStop = true;
    }
    _writerWake.notify_all();
    if (_writerThread.joinable()) _writerThread.join();
    {
        std::lock_guard lock(_checkpointMutex);
        _checkpointStop = true;
    }
    _checkpointWake.notify_all();
    if (_checkpointer.joinable()) _checkpointer.join();
}

// Called after each commit, on the committing thread (the writer's, or Open's before it starts),
// with the pages the WAL holds.
int SqlitePlayerStorage::WalHook(void* self, sqlite3*, const char*, int pages) {
    auto* storage = static_cast<SqlitePlayerStorage*>(self);
    if (pages < storage->_walPagesAtRequest) storage->_walPagesAtRequest = 0;  // the WAL started over
    if (pages - storage->_walPagesAtRequest >= kCheckpointPages) {
        storage->_walPagesAtRequest = pages;
        {
            std::lock_guard lock(storage->_checkpointMutex);
            storage->_checkpointWanted = true;
        }
        storage->_checkpointWake.notify_one();
    }
    return SQLITE_OK;
}

// The WAL starts over (its next commit writes from its beginning again) only when a write begins
// with every page of it copied back. Under a steady stream of writes that never happens by itself:
// while the checkpointer copies and syncs, the writer commits more. So after each checkpoint the
// writer copies what it committed meanwhile (a few pages) itself, between two batches, and its
// next batch starts the WAL over. Without that the WAL grows for as long as the writes go on, and
// every commit past the threshold asks for another checkpoint.
void SqlitePlayerStorage::CheckpointLoop(std::unique_ptr<Connection> connection) {
    pthread_setname_np(pthread_self(), "sqlite-checkpt");
    std::unique_lock lock(_checkpointMutex);
    while (!_checkpointStop) {
        // Also now and then without being asked, so a quiet server's WAL does not stay long.
        _checkpointWake.wait_for(lock, std::chrono::seconds(2), [&] { return _checkpointStop || _checkpointWanted; });
        _checkpointWanted = false;
        lock.unlock();
        // PASSIVE: copies what no reader still needs, never waits for readers or writers.
        int walPages = 0;
        const int rc = sqlite3_wal_checkpoint_v2(connection->Db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &walPages, nullptr);
        if (rc == SQLITE_OK && walPages > 0) _catchUpWanted.store(true, std::memory_order_relaxed);
        lock.lock();
    }
}

std::unique_ptr<SqlitePlayerStorage> SqlitePlayerStorage::Open(const SqliteStorageOptions& options,
                                                               std::string* error) {
    std::unique_ptr<SqlitePlayerStorage> storage(new SqlitePlayerStorage(options));
    try {
        auto connection = OpenConnection(options, storage.get());
        connection->Exec("PRAGMA journal_mode = WAL");
        // journal_mode answers the mode it ended in; a file system without shared memory stays in
        // another mode, which we refuse rather than run with other durability than documented.
        {
            auto st = connection->Prepare("PRAGMA journal_mode");
            if (!st.Step() || st.Text(0) != "wal") throw StorageError("the database cannot use WAL mode");
        }
        UpgradeSchema(*connection, options.Path);
        storage->Release(std::move(connection));
        storage->_writerThread = std::thread(&SqlitePlayerStorage::WriterLoop, storage.get());
        storage->_checkpointer = std::thread(&SqlitePlayerStorage::CheckpointLoop, storage.get(),
                                             OpenConnection(options, nullptr));
        const std::string check = storage->IntegrityCheck(true);
        if (check != "ok") throw StorageError(fmt::format("integrity check of {} failed: {}", options.Path, check));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return storage;
}

std::unique_ptr<Connection> SqlitePlayerStorage::Acquire() {
    {
        std::lock_guard lock(_poolMutex);
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return connection;
        }
    }
    return OpenConnection(_options, this);
}

void SqlitePlayerStorage::Release(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(_poolMutex);
    _idle.push_back(std::move(connection));
}

void SqlitePlayerStorage::Read(const std::function<void(StorageSession&)>& work) {
    auto connection = Acquire();
    try {
        connection->Run("BEGIN");
        TransactionGuard guard(*connection);
        SqliteSession session(*connection);
        work(session);
        guard.Commit();
    } catch (...) {
        // The guard has rolled back; the connection is clean and goes back to the pool.
        Release(std::move(connection));
        throw;
    }
    Release(std::move(connection));
}

namespace {

// How long the idle writer looks for the next request before it sleeps: busy servers send it
// within microseconds, and waking a sleeping thread costs more than that.
constexpr auto kWriterSpin = std::chrono::microseconds(50);

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Sleeps while `word` still holds `value` (it may return early; the caller looks again).
void FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t value) {
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<std::uint32_t>& word) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

}  // namespace

// Group commit. Writing requests queue their work and sleep; the writer thread takes everything
// queued, runs each request in its own savepoint inside one transaction and commits once. A request
// that fails is rolled back to its savepoint alone; the others commit. Nobody is answered before
// the commit has returned, and when the commit fails every request of the batch fails. Requests
// of one batch run one after another, as if each had its own transaction. While the writer is
// busy the next batch gathers.
//
// A request knows the number of its batch when it queues (the one after those taken), and sleeps
// on the word of odd or even batches until that batch is answered; the writer wakes a whole batch
// with one system call. Requests sleep at once: the answer takes a batch or two, and on a machine
// with more runnable threads than cores a thread that spins for that long (or gives its core away
// and asks again) takes the cores the writer and the other requests need, and is back on one
// later than a thread that is woken.
void SqlitePlayerStorage::Write(const std::function<void(StorageSession&)>& work) {
    PendingWrite me;
    me.Work = &work;
    std::uint64_t batch = 0;
    {
        std::unique_lock lock(_queueMutex);
        if (_writerStop) throw StorageError("the storage is closing");
        _queue.push_back(&me);
        batch = _taken + 1;
        _queued.fetch_add(1, std::memory_order_relaxed);
        if (_writerIdle) _writerWake.notify_one();
    }
    std::atomic<std::uint32_t>& word = _answerWords[batch & 1];
    for (;;) {
        const std::uint32_t seen = word.load(std::memory_order_acquire);
        if (_answered.load(std::memory_order_acquire) >= batch) break;
        FutexWait(word, seen);
    }
    if (me.Error) std::rethrow_exception(me.Error);
}

void SqlitePlayerStorage::WriterLoop() {
    pthread_setname_np(pthread_self(), "sqlite-writer");
    std::vector<PendingWrite*> batch;
    std::unique_lock lock(_queueMutex);
    for (;;) {
        if (_queue.empty()) {
            if (_writerStop) return;
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + kWriterSpin;
            for (int spins = 0; _queued.load(std::memory_order_relaxed) == 0; ++spins) {
                CpuRelax();
                if ((spins & 31) == 31 && std::chrono::steady_clock::now() >= until) break;
            }
            lock.lock();
            if (!_queue.empty()) continue;
            _writerIdle = true;
            _writerWake.wait(lock, [&] { return _writerStop || !_queue.empty(); });
            _writerIdle = false;
            continue;
        }
        batch.swap(_queue);
        _queued.store(0, std::memory_order_relaxed);
        const std::uint64_t number = ++_taken;
        lock.unlock();
        RunBatch(batch);
        // Once answered, a request may return and its PendingWrite be gone: nothing of the batch
        // is touched after this store (the words are the storage's own).
        batch.clear();
        _answered.store(number, std::memory_order_release);
        std::atomic<std::uint32_t>& word = _answerWords[number & 1];
        word.fetch_add(1, std::memory_order_release);
        FutexWakeAll(word);
        // See CheckpointLoop: the pages committed while the checkpointer ran, copied while the
        // next batch gathers.
        if (_catchUpWanted.exchange(false, std::memory_order_relaxed) && _writer)
            sqlite3_wal_checkpoint_v2(_writer->Db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

void SqlitePlayerStorage::RunBatch(const std::vector<PendingWrite*>& batch) {
    // Only the writer thread touches the writer connection, and only it ever writes, so its page
    // cache stays valid from one batch to the next.
    Connection* connection = _writer.get();
    try {
        if (!connection) {
            _writer = OpenConnection(_options, this);
            connection = _writer.get();
        }
        connection->Run("BEGIN IMMEDIATE");
        TransactionGuard guard(*connection);
        // A request alone in its batch needs no savepoint: its failure rolls back the transaction.
        const bool alone = batch.size() == 1;
        for (PendingWrite* pending : batch) {
            if (!alone) connection->Run("SAVEPOINT request");
            try {
                SqliteSession session(*connection);
                (*pending->Work)(session);
                if (!alone) connection->Run("RELEASE request");
            } catch (...) {
                if (alone) throw;
                pending->Error = std::current_exception();
                // Fails (and so fails the batch) when SQLite already rolled the transaction back.
                connection->Exec("ROLLBACK TO request");
                connection->Run("RELEASE request");
            }
        }
        guard.Commit();
    } catch (...) {
        // BEGIN, a lost transaction or COMMIT: nothing of the batch was kept.
        const std::exception_ptr failure = std::current_exception();
        for (PendingWrite* pending : batch)
            if (!pending->Error) pending->Error = failure;
    }
}

std::string SqlitePlayerStorage::Durability() const {
    return _options.Synchronous == SqliteSynchronous::Full ? "sqlite WAL synchronous=FULL"
                                                           : "sqlite WAL synchronous=NORMAL";
}

std::string SqlitePlayerStorage::IntegrityCheck(bool quick) {
    auto connection = Acquire();
    std::string result;
    {
        auto st = connection->Prepare(quick ? "PRAGMA quick_check" : "PRAGMA integrity_check");
        result = st.Step() ? st.Text(0) : std::string("no answer");
    }
    Release(std::move(connection));
    return result;
}

}  // namespace Quillon::Server
