#pragma once
// PlayerStorage on SQLite: one database file in WAL mode, a pool of connections (readers run side
// by side on their own snapshots), writes in group commits (each request in its own savepoint,
// the requests that arrive together committed at once), every statement prepared once per
// connection and bound by parameter.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
    // The schema version the file is at.
    int SchemaVersion();

    class Connection;
    // SQLite's commit hook: counts WAL pages and wakes the checkpointer.
    static int WalHook(void* self, sqlite3* db, const char* name, int pages);

private:
    explicit SqlitePlayerStorage(SqliteStorageOptions options);
    // One writing request while it waits for its batch; the writer fills Error when it failed.
    struct PendingWrite {
        const std::function<void(StorageSession&)>* Work = nullptr;
        std::exception_ptr Error;
    };
    void WriterLoop();
    void RunBatch(const std::vector<PendingWrite*>& batch);
    void CheckpointLoop(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection);

    SqliteStorageOptions _options;
    std::mutex _poolMutex;
    std::vector<std::unique_ptr<Connection>> _idle;
    std::unique_ptr<Connection> _writer;  // used by the writer thread only
    // Writes: queued for the writer thread, one batch at a time (so no writer ever waits on
    // SQLite's busy handler), see Write().
    std::mutex _queueMutex;
    std::condition_variable _writerWake;
    std::vector<PendingWrite*> _queue;
    std::atomic<int> _queued{0};  // size of _queue, readable without the lock
    bool _writerIdle = false;
    std::uint64_t _taken = 0;  // batches the writer has taken from the queue (under the lock)
    // Batches answered: every request of batch n (counting from 1) is answered once this is n.
    std::atomic<std::uint64_t> _answered{0};
    // What the requests of odd and even batches sleep on; the writer bumps the word of a batch
    // and wakes all its sleepers at once.
    std::atomic<std::uint32_t> _answerWords[2] = {0, 0};
    bool _writerStop = false;
    std::thread _writerThread;
    // The checkpointer thread, off the write path (see WalHook).
    std::thread _checkpointer;
    std::mutex _checkpointMutex;
    std::condition_variable _checkpointWake;
    bool _checkpointWanted = false;
    bool _checkpointStop = false;
    // WAL pages at the last checkpoint request (WalHook's, on the committing thread only).
    int _walPagesAtRequest = 0;
    // The checkpointer left pages behind: the writer copies them between two batches.
    std::atomic<bool> _catchUpWanted{false};
};

}  // namespace Quillon::Server
