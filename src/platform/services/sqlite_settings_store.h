#pragma once
// Stored settings in one SQLite file (normally "settings.sqlite" in the data folder).
//
// Durability: the database runs in WAL mode with synchronous=FULL. Every setter is one statement in
// its own transaction, so a write either happened whole or not at all; once it returns, its commit is
// in the WAL file and has been fsync'ed. A killed process therefore loses nothing that was reported
// stored, and neither does a power cut (NORMAL would survive a killed process too, but could drop the
// last commits on a power cut). Settings are written a handful of times per session, so the cost
// (about 155 us a write here instead of 60 us) does not matter.
//
// One thread: the store belongs to the thread that opened it (the main thread), and one store to a
// file: the settings are read into memory when the file is opened and every write goes to the file
// first and then to that copy, so a read (the interface language on every analytics event, the
// sound switch) asks no SQL. A change made to the file by another program while it is open is not
// seen until it is opened again.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/memory_settings_store.h"
#include "platform/services/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Quillon::Platform {

class DataFolder;

class SqliteSettingsStore final : public ISettingsStore {
public:
    static constexpr std::string_view kFileName = "settings.sqlite";

    // Opens the database at `file`, creating it (but not its folder) when missing. A file that is not
    // a sound settings database is left untouched and the open fails. On failure: nullptr, and
    // *error (when given) tells why.
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file, std::string* error = nullptr);

    // Like Open, but when the file exists and cannot be used as a settings database (not a database,
    // damaged), it is renamed to "<file>.corrupt-<n>" with its -wal and -shm companions, never
    // deleted, and a fresh database is made in its place. *movedTo names where it went.
    static std::unique_ptr<SqliteSettingsStore> OpenOrRecover(const std::filesystem::path& file, std::string* error = nullptr,
                                                              std::filesystem::path* movedTo = nullptr);

    // The game's store: kFileName in the data folder (made when missing), through OpenOrRecover.
    static std::unique_ptr<SqliteSettingsStore> OpenInDataFolder(const DataFolder& folder, std::string* error = nullptr,
                                                                 std::filesystem::path* movedTo = nullptr);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    bool SetInt(std::string_view key, int value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0F) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;

    const std::filesystem::path& File() const noexcept { return _file; }
    // The SQLite error text of the last call that failed; "" after a call that succeeded.
    const std::string& LastError() const noexcept { return _lastError; }

private:
    enum class ValueKind : int { Int = 1, Float = 2, String = 3 };

    SqliteSettingsStore(std::filesystem::path file, sqlite3* db);
    // One attempt; *unusableFile tells whether the file itself is the trouble (not a database,
    // damaged, someone else's table) rather than its folder or permissions.
    static std::unique_ptr<SqliteSettingsStore> OpenOnce(const std::filesystem::path& file, std::string* error,
                                                         bool* unusableFile);
    bool Prepare(std::string* error);
    // Reads every stored value into _copy.
    bool LoadValues(std::string* error);
    // Runs `statement` (bound by the caller) to its end; false and _lastError on failure.
    bool RunWrite(sqlite3_stmt* statement);
    void Fail(std::string_view what) const;

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    mutable std::string _lastError;
    // Every stored value, as in the file: the reads' answers.
    MemorySettingsStore _copy;
};

}  // namespace Quillon::Platform
