#pragma once
// PlayerStorage on PostgreSQL (libpq), for several game servers on one database.
//
// Every request is one transaction on a connection of its own from a pool. Reads run in a
// read-only REPEATABLE READ transaction (one snapshot). Writes run in READ COMMITTED and lock what
// they decide on: an account they load is locked (SELECT ... FOR UPDATE) until the commit, and
// a lookup of a device, a social identity or a consent takes a transaction lock on that key, so
// two servers serving one player take turns exactly as the requests of one server do. A write the
// database aborts as a deadlock or a serialization failure is run again from the start. A write
// returns only after its COMMIT has returned, durable as the server's synchronous_commit says.
// Every statement is prepared once per connection and bound by parameter.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/player_storage.h"

namespace Quillon::Server {

struct PostgresStorageOptions {
    // A libpq connection URI ("postgresql://user:password@host:port/database?...") or key=value text.
    std::string Url;
    // Most connections open at once; requests beyond wait for one to be free.
    int MaxConnections = 16;
    // Times a write is run when the database aborts it as a deadlock or serialization failure.
    int MaxAttempts = 8;
};

// A failure the database reported, with its SQLSTATE code ("40P01" for a deadlock...).
class PostgresError : public StorageError {
public:
    PostgresError(const std::string& message, std::string sqlState)
        : StorageError(message), _sqlState(std::move(sqlState)) {}
    const std::string& SqlState() const { return _sqlState; }
    // A deadlock or a serialization failure: the same transaction may succeed when run again.
    bool Retryable() const { return _sqlState == "40001" || _sqlState == "40P01"; }

private:
    std::string _sqlState;
};

class PostgresPlayerStorage final : public PlayerStorage {
public:
    // Connects, creates or upgrades the schema and checks it; nothing on failure, with *error set
    // (the error never carries the password).
    static std::unique_ptr<PostgresPlayerStorage> Open(const PostgresStorageOptions& options, std::string* error);
    ~PostgresPlayerStorage() override;

    void Read(const std::function<void(StorageSession&)>& work) override;
    // May run `work` more than once (see the header comment); each run starts from nothing.
    void Write(const std::function<void(StorageSession&)>& work) override;
    std::string Durability() const override;

    // The schema version the database is at.
    int SchemaVersion();

    // The URL fit for logs: the password of its user part and any password parameter masked.
    static std::string MaskedUrl(const std::string& url);
    static bool IsPostgresUrl(const std::string& text);

    class Connection;

private:
    explicit PostgresPlayerStorage(PostgresStorageOptions options);
    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection);

    PostgresStorageOptions _options;
    std::string _durability;
    std::mutex _poolMutex;
    std::condition_variable _poolFree;
    std::vector<std::unique_ptr<Connection>> _idle;
    int _open = 0;  // connections in the pool and in use
};

}  // namespace Quillon::Server
