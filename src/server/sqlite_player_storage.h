#pragma once
// PlayerStorage on SQLite: one database file in WAL mode, a pool of connections (readers run side
// by side on their own snapshots), writers one at a time, every statement prepared once per
// connection and bound by parameter.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/player_storage.h"

struct sqlite3;

namespace Quillon::Server {

enum class SqliteSynchronous {
    // WAL + NORMAL: a commit is in the WAL file (the operating system's cache) when it returns, so
    // it survives the server process being killed; the last commits may be lost on power loss.
    Normal,
    // WAL + FULL: every commit is synced to the disk before it returns; survives power loss too.
    Full,
};

struct SqliteStorageOptions {
    std::string Path;  // the database file; its folder must exist
    SqliteSynchronous Synchronous = SqliteSynchronous::Normal;
};

class SqlitePlayerStorage final : public PlayerStorage {
public:
    // Opens (creating when missing) and checks the database; nothing on failure, with *error set.
    static std::unique_ptr<SqlitePlayerStorage> Open(const SqliteStorageOptions& options, std::string* error);
    ~SqlitePlayerStorage() override;

    void Read(const std::function<void(StorageSession&)>& work) override;
    void Write(const std::function<void(StorageSession&)>& work) override;
    std::string Durability() const override;

    // "ok" when SQLite's integrity check (or its quicker form) finds nothing wrong, else its
    // first complaint.
    std::string IntegrityCheck(bool quick = false);

    class Connection;

private:
    explicit SqlitePlayerStorage(SqliteStorageOptions options);
    void Run(bool write, const std::function<void(StorageSession&)>& work);
    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection);

    SqliteStorageOptions _options;
    std::mutex _poolMutex;
    std::vector<std::unique_ptr<Connection>> _idle;
    std::mutex _writeMutex;  // one writer at a time, so writers never wait on SQLite's busy handler
};

}  // namespace Quillon::Server
