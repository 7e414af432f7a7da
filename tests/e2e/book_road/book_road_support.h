#pragma once
// What the book-road tests share: a scratch folder; the demo content packed by the real
// quillon-pack and served by the real quillon-server on a free port (stopped and started again on
// the same database at will); `quillon --book` command lines; the reading position a client
// logs when it starts a chapter; and the balance a player must have by the server's own record
// of what it bought and was given.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "client_process.h"
#include "platform/services/temp_folder.h"
#include "server/server_catalog.h"
#include "server_database.h"
#include "server_process.h"

namespace Quillon::Testing::BookRoad {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with everything in it at the end.
using Scratch = Platform::Testing::TempFolder;

// The demo content packed into <scratch>/content and served from <scratch>/server.
class DemoServer {
public:
    explicit DemoServer(const fs::path& scratch);
    ~DemoServer();
    bool Ok() const { return _running; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_process.Port()); }
    fs::path Database() const { return _data / "quillon-server.db"; }
    // The packed content it serves (its server_catalog.json may be changed while it is stopped).
    fs::path ContentFolder() const { return _content; }
    const Server::ServerCatalog& Catalog() const { return *_catalog; }
    // SIGTERM (requests in flight finish), so that the database holds every answered request.
    void Stop();
    // Started again on the same database (on a new free port).
    bool Start();
    std::string Log() const;

private:
    fs::path _scratch;
    fs::path _content;
    fs::path _data;
    std::optional<Server::ServerCatalog> _catalog;
    Server::Testing::ServerProcess _process;
    bool _running = false;
};

// quillon --book demo on that server with that data folder, reading by itself.
std::vector<std::string> AutoplayArguments(const DemoServer& server, const fs::path& dataDir,
                                           const std::vector<std::string>& extra = {});

// Where a starting chapter puts the reader, from the book runner's log lines
// "RUN _savedDataForBook.LastPartId=<part>" and "lastStepId <n>".
struct LoggedPosition {
    std::string partId;
    int stepId = -1;
};
std::optional<LoggedPosition> FirstLoggedPosition(const ClientRun& run);
// Every chapter start of a run, in order.
std::vector<LoggedPosition> LoggedPositions(const ClientRun& run);

// The "[autoplay] line: ..." lines of a run.
std::vector<std::string> AutoplayLines(const ClientRun& run);

// Crystals and keys a player must hold by the server's record: the start amounts, plus the
// rewards it granted (a chapter's extra video among them), minus the prices of the options, outfits, heads and photos it sold and
// the keys of the chapters it sold. Checks them against the database's balances.
void ExpectBalancesMatchTheRecord(const ServerPlayer& player, const Server::ServerCatalog& catalog,
                                  const std::string& when);

// Fails the test when the output shows a crash of any kind (sanitizers, aborts, exceptions).
void ExpectNoCrashIn(const ClientRun& run, const std::string& when);

}  // namespace Quillon::Testing::BookRoad
