/*
 * Keeps settings in one SQLite table and answers reads from _copy, an in-memory store filled once
 * while the database is opened. A write goes to the database first and reaches _copy only after
 * its statement has committed, so a failed write leaves the old value readable. Because the table
 * is not read again after opening, a change made later by another process does not show up in the
 * getters. Opening sets the journal and sync modes, checks the file, creates the table, prepares
 * the write statements and then loads the rows. When the file itself is judged unusable, the
 * recovering variant moves it aside and starts an empty one.
 */
#include "platform/services/sqlite_settings_store.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/services/data_folder.h"

namespace Quillon::Platform {
namespace {

// The value column has no declared type, so SQLite keeps exactly what is bound (an integer, a real,
// a text) and the kind column says which getter may read it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    " key TEXT NOT NULL PRIMARY KEY,"
    " kind INTEGER NOT NULL,"
    " value)";

// The message belongs to the connection's latest call, so this has to run before another call on
// `db` replaces it and before the connection is closed. A failed open leaves `db` null only when
// SQLite could not allocate the connection, hence the fixed text.
std::string DbError(sqlite3* db, std::string_view what) {
    std::string text(what);
    text += ": ";
    text += db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    return text;
}

// Binds text with its exact length; an empty view binds "" (never NULL, which a null data pointer
// would give).
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    const char* data = text.empty() ? "" : text.data();
    // SQLITE_TRANSIENT makes SQLite take its own copy during the call, so the caller's view need
    // not live until the statement runs.
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Runs one statement that answers no rows we need (pragmas, schema).
bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error != nullptr) {
            *error = std::string(sql) + ": " + (message != nullptr ? message : sqlite3_errmsg(db));
        }
        // The message is allocated by SQLite and has to go back through sqlite3_free, which
        // accepts the null left when there was none.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Runs a pragma that answers one text row and returns that text ("" when it answered nothing).
bool PragmaText(sqlite3* db, const char* sql, std::string& answer, std::string* error) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        if (error != nullptr) {
            *error = DbError(db, sql);
        }
        return false;
    }
    // Only the first row is read. That is enough for quick_check: a sound database answers the
    // single row "ok", and a damaged one starts with a description of a problem.
    const int rc = sqlite3_step(statement);
    bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
    answer.clear();
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        // The length is asked for after sqlite3_column_text, so it counts the bytes of that UTF-8
        // form. The copy must be made before sqlite3_finalize, which invalidates the pointer.
        answer.assign(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                      static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    if (!ok && error != nullptr) {
        *error = DbError(db, sql);
    }
    sqlite3_finalize(statement);
    return ok;
}

// Resets and clears the bindings of a statement when the scope ends, whatever path leaves it.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementScope() {
        // A statement that has been stepped refuses new bindings until it is reset. The reset
        // alone keeps the old bindings, so they are cleared separately.
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* _statement;
};

}  // namespace

// ---- opening

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file, std::string* error) {
    // The flag is dropped here: a damaged file stays where it is and the caller just gets null.
    bool unusable = false;
    return OpenOnce(file, error, &unusable);
}

// Makes at most two attempts, the second only after the file was moved aside. A recovery that
// succeeds writes nothing to *error, so *movedTo is how the caller learns that the earlier
// settings were set aside.
std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::OpenOrRecover(const std::filesystem::path& file, std::string* error,
                                                                        std::filesystem::path* movedTo) {
    bool unusable = false;
    std::string firstError;
    if (auto store = OpenOnce(file, &firstError, &unusable)) {
        return store;
    }
    if (!unusable) {
        // A folder that is missing or not writable: moving the file would not help.
        if (error != nullptr) {
            *error = firstError;
        }
        return nullptr;
    }
    std::filesystem::path aside;
    std::error_code ec;
    // Picks the first free number, so copies from earlier recoveries are kept: with
    // "a.db.corrupt-1" present, "a.db" becomes "a.db.corrupt-2". After 999 taken names it gives up
    // and leaves the file in place.
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(candidate, ec)) {
            aside = std::move(candidate);
            break;
        }
    }
    if (aside.empty()) {
        if (error != nullptr) {
            *error = firstError + " (and no free name to move it aside)";
        }
        return nullptr;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        if (error != nullptr) {
            *error = firstError + " (moving it aside failed: " + ec.message() + ")";
        }
        return nullptr;
    }
    // The write-ahead log and its shared-memory file belong to the old database. They take its new
    // name plus the same suffix ("a.db-wal" becomes "a.db.corrupt-1-wal"), so the log stays paired
    // with the moved file and not with the fresh one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        if (std::filesystem::exists(companion, ec)) {
            std::filesystem::path companionAside = aside;
            companionAside += suffix;
            std::filesystem::rename(companion, companionAside, ec);
        }
    }
    if (movedTo != nullptr) {
        *movedTo = aside;
    }
    // The flag from this attempt is not looked at, so a second failure is simply reported and
    // never starts another recovery.
    return OpenOnce(file, error, &unusable);
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::OpenInDataFolder(const DataFolder& folder, std::string* error,
                                                                           std::filesystem::path* movedTo) {
    const auto file = folder.PathOf(kFileName, error);
    if (!file) {
        return nullptr;
    }
    return OpenOrRecover(*file, error, movedTo);
}

// On a null answer *unusableFile tells the two kinds of failure apart: true when the file's
// content is at fault and a fresh file could help, false when the same failure would be expected
// again.
std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::OpenOnce(const std::filesystem::path& file, std::string* error, bool* unusableFile) {
    *unusableFile = false;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (error != nullptr) {
            *error = DbError(db, "opening " + file.string());
        }
        // A failed open usually still hands back a connection. It holds the error text, so it is
        // closed only after the message was built.
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // Another process (a second window, a tool) may hold the file for a moment.
    sqlite3_busy_timeout(db, 5000);

    std::string answer;
    std::string stepError;
    // `damaged`: the file itself is the trouble (not a database, corrupt), as opposed to a folder or
    // permissions problem that a fresh file would not cure.
    auto failFile = [&](std::string text, bool damaged = false) -> std::unique_ptr<SqliteSettingsStore> {
        // Extended codes keep the primary code in the low byte, so the mask lets every variant
        // match: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT. The code must
        // be read before the connection is closed.
        const int code = sqlite3_errcode(db) & 0xff;
        *unusableFile = damaged || code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        if (error != nullptr) {
            *error = file.string() + ": " + text;
        }
        sqlite3_close_v2(db);
        return nullptr;
    };
    // Opening does not yet read the content, so a file that is not a database is only found out by
    // the statements from here on.
    if (!PragmaText(db, "PRAGMA journal_mode=WAL", answer, &stepError)) {
        return failFile(stepError);
    }
    // SQLite may keep another journal mode without raising an error, so the answer has to be
    // compared. No damage code is set in that case, and the file is not moved aside.
    if (answer != "wal") {
        return failFile("the database refused WAL mode (journal mode \"" + answer + "\")");
    }
    // In WAL mode FULL syncs the log at each commit, so a setting reported as stored survives a
    // power loss; NORMAL could lose the latest commits.
    if (!Exec(db, "PRAGMA synchronous=FULL", &stepError)) {
        return failFile(stepError);
    }
    if (!PragmaText(db, "PRAGMA quick_check", answer, &stepError)) {
        return failFile(stepError);
    }
    // quick_check reports damage as ordinary rows with a success code, so the error code would not
    // reveal it and `damaged` is passed explicitly.
    if (answer != "ok") {
        return failFile("the database is damaged: " + answer, true);
    }
    if (!Exec(db, kSchema, &stepError)) {
        return failFile(stepError);
    }
    // From here the store owns the connection and its destructor closes it. Later failures must
    // therefore not go through failFile, which would close it a second time.
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file, db));
    if (!store->Prepare(&stepError) || !store->LoadValues(&stepError)) {
        // The table exists but is not ours (other columns): the file is not a settings database.
        *unusableFile = true;
        if (error != nullptr) {
            *error = file.string() + ": " + stepError;
        }
        return nullptr;
    }
    return store;
}

SqliteSettingsStore::SqliteSettingsStore(std::filesystem::path file, sqlite3* db) : _file(std::move(file)), _db(db) {}

// Statements are finalized before the connection they belong to is closed. Finalizing null does
// nothing, which matters when Prepare stopped partway.
SqliteSettingsStore::~SqliteSettingsStore() {
    for (sqlite3_stmt* statement : {_upsert, _delete, _deleteAll}) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(_db);
}

bool SqliteSettingsStore::Prepare(std::string* error) {
    struct Item {
        sqlite3_stmt** statement;
        const char* sql;
    };
    // The conflict clause replaces kind and value together: SetInt("sound", 1) followed by
    // SetString("sound", "on") leaves one row, of the string kind.
    const Item items[] = {
        {&_upsert,
         "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3)"
         " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&_delete, "DELETE FROM settings WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM settings"},
    };
    for (const Item& item : items) {
        if (sqlite3_prepare_v3(_db, item.sql, -1, SQLITE_PREPARE_PERSISTENT, item.statement, nullptr) != SQLITE_OK) {
            if (error != nullptr) {
                *error = DbError(_db, "preparing the settings statements");
            }
            return false;
        }
    }
    return true;
}

bool SqliteSettingsStore::LoadValues(std::string* error) {
    sqlite3_stmt* all = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM settings", -1, &all, nullptr) != SQLITE_OK) {
        if (error != nullptr) *error = DbError(_db, "reading the settings");
        return false;
    }
    _copy.DeleteAll();
    // SQLite answers a null pointer for zero-length data, which becomes "" here. The view is valid
    // only until the next step, and its explicit length keeps any NUL bytes inside the text.
    const auto bytes = [all](int column) {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(all, column));
        return std::string_view(data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(all, column)));
    };
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const std::string_view key = bytes(0);
        // A row whose kind matches no case is skipped: it stays in the table but reads as a
        // missing key.
        switch (static_cast<ValueKind>(sqlite3_column_int(all, 1))) {
            case ValueKind::Int: _copy.SetInt(key, static_cast<int>(sqlite3_column_int64(all, 2))); break;
            case ValueKind::Float:
                // A NaN was stored as NULL.
                _copy.SetFloat(key, sqlite3_column_type(all, 2) == SQLITE_NULL
                                        ? std::numeric_limits<float>::quiet_NaN()
                                        : static_cast<float>(sqlite3_column_double(all, 2)));
                break;
            case ValueKind::String: _copy.SetString(key, bytes(2)); break;
        }
    }
    // The loop also ends on an error. Treating that as failure keeps a half-filled copy from being
    // used as if it were complete.
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error != nullptr) *error = DbError(_db, "reading the settings");
    sqlite3_finalize(all);
    return ok;
}

void SqliteSettingsStore::Fail(std::string_view what) const { _lastError = DbError(_db, what); }

bool SqliteSettingsStore::RunWrite(sqlite3_stmt* statement) {
    // Outside an explicit transaction each statement is its own transaction: it commits whole when
    // sqlite3_step answers DONE, or not at all.
    const int rc = sqlite3_step(statement);
    // A lock held by another process can make the step wait up to the 5000 ms set at opening
    // before it fails and lands here.
    if (rc != SQLITE_DONE) {
        Fail("writing a setting");
        return false;
    }
    _lastError.clear();
    return true;
}

// ---- writing

bool SqliteSettingsStore::SetInt(std::string_view key, int value) {
    StatementScope scope(_upsert);
    BindText(_upsert, 1, key);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(ValueKind::Int));
    sqlite3_bind_int64(_upsert, 3, value);
    return RunWrite(_upsert) && _copy.SetInt(key, value);
}

bool SqliteSettingsStore::SetFloat(std::string_view key, float value) {
    StatementScope scope(_upsert);
    BindText(_upsert, 1, key);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(ValueKind::Float));
    // SQLite turns a NaN real into NULL; GetFloat reads a NULL float back as NaN.
    if (std::isnan(value)) {
        sqlite3_bind_null(_upsert, 3);
    } else {
        // Every float fits a double exactly, so the cast back while loading restores the same
        // value: 0.1F is stored as about 0.100000001490116 and returns as 0.1F.
        sqlite3_bind_double(_upsert, 3, static_cast<double>(value));
    }
    return RunWrite(_upsert) && _copy.SetFloat(key, value);
}

bool SqliteSettingsStore::SetString(std::string_view key, std::string_view value) {
    StatementScope scope(_upsert);
    BindText(_upsert, 1, key);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(ValueKind::String));
    // An empty value is stored as "" and not as NULL, so the key still exists afterwards.
    BindText(_upsert, 3, value);
    return RunWrite(_upsert) && _copy.SetString(key, value);
}

bool SqliteSettingsStore::DeleteKey(std::string_view key) {
    StatementScope scope(_delete);
    BindText(_delete, 1, key);
    // Deleting a key that has no row also ends in SQLITE_DONE, so a missing key answers true.
    return RunWrite(_delete) && _copy.DeleteKey(key);
}

bool SqliteSettingsStore::DeleteAll() {
    StatementScope scope(_deleteAll);
    // One statement removes all rows, so a failure leaves every setting in place, in the table and
    // in the copy.
    return RunWrite(_deleteAll) && _copy.DeleteAll();
}

// ---- reading: from the copy in memory (a read cannot fail)

int SqliteSettingsStore::GetInt(std::string_view key, int defaultValue) const {
    // Every getter clears the error text, so the reason for a failed write has to be fetched
    // before the next read.
    _lastError.clear();
    return _copy.GetInt(key, defaultValue);
}

float SqliteSettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    _lastError.clear();
    return _copy.GetFloat(key, defaultValue);
}

std::string SqliteSettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    _lastError.clear();
    return _copy.GetString(key, defaultValue);
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    _lastError.clear();
    // A float stored as NaN counts as present, although its value column holds NULL.
    return _copy.HasKey(key);
}

}  // namespace Quillon::Platform
