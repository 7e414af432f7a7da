/*
 * Runs the packer and server that the book-road tests work against, and turns client output and
 * server records into values the tests can check. The server object packs the content, loads its
 * catalogue and starts the process; it can then be stopped and started on the same data folder,
 * and the client arguments are built from its current address. The log readers scan a finished
 * client run for reading positions and spoken lines. The last two functions report straight to
 * gtest: one recomputes a player's balances from the catalogue's prices, the other looks for signs
 * of a crash.
 */
#include "book_road_support.h"

#include <algorithm>

#include <fstream>
#include <sstream>

namespace Quillon::Testing::BookRoad {

// A failure in packing or in reading the catalogue returns before Start(), leaving Ok() false.
// Check Ok() before Catalog(), which dereferences an optional that is still empty in those cases.
// The catalogue is read once here, so later edits to the packed file don't reach it.
DemoServer::DemoServer(const fs::path& scratch)
    : _scratch(scratch), _content(scratch / "content"), _data(scratch / "server") {
    const ClientRun pack = RunClient(QUILLON_PACK_PROGRAM,
                                     {"--quiet", (fs::path(QUILLON_SOURCE_DIR) / "content").string(), _content.string()},
                                     scratch / "pack.log");
    if (!pack.exited || pack.exitCode != 0) {
        ADD_FAILURE() << "quillon-pack failed:\n" << pack.Text();
        return;
    }
    std::string error;
    _catalog = Server::ServerCatalog::LoadFile((_content / "server_catalog.json").string(), &error);
    if (!_catalog) {
        ADD_FAILURE() << "the packed server catalogue cannot be read: " << error;
        return;
    }
    Start();
}

DemoServer::~DemoServer() { Stop(); }

// Port 0 lets the system choose a free port, so Url() can differ after each restart: build client
// arguments after this call, not before. Calling it while the server runs changes nothing.
bool DemoServer::Start() {
    if (_running) return true;
    std::string error;
    _running = _process.Start(QUILLON_SERVER_PROGRAM,
                              {"--content", _content.string(), "--data", _data.string(), "--host", "127.0.0.1",
                               "--port", "0", "--quiet", "--ads-simulate"},
                              (_scratch / "server.log").string(), &error);
    if (!_running) ADD_FAILURE() << "quillon-server did not start: " << error << "\n" << Log();
    return _running;
}

// Does nothing when already stopped, so the destructor can follow an explicit Stop(). Ending by a
// signal or with a nonzero status fails the test.
void DemoServer::Stop() {
    if (!_running) return;
    const int status = _process.KillAndWait(SIGTERM);
    _running = false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "quillon-server did not stop cleanly: " << status
                                                               << "\n" << Log();
}

std::string DemoServer::Log() const {
    std::ifstream in(_scratch / "server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> AutoplayArguments(const DemoServer& server, const fs::path& dataDir,
                                           const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {"--book", "demo", "--server", server.Url(), "--cdn", server.Url(),
                                          "--data-dir", dataDir.string(), "--autoplay", "--logs"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// Works in two stages: find the part marker, then take the step from a later line. Step lines
// before the part are ignored. For example, a line ending in "LastPartId=demo_1_1" followed by one
// with "lastStepId 0" gives {demo_1_1, 0}; a part with no step after it gives nullopt.
std::optional<LoggedPosition> FirstLoggedPosition(const ClientRun& run) {
    LoggedPosition position;
    bool havePart = false;
    const std::string partMarker = "RUN _savedDataForBook.LastPartId=";
    const std::string stepMarker = "lastStepId ";
    for (const std::string& line : run.lines) {
        if (!havePart) {
            const auto at = line.find(partMarker);
            if (at == std::string::npos) continue;
            std::size_t end = at + partMarker.size();
            // The id ends at whitespace or at the start of trailing markup or a brace, else at the
            // end of the line.
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '<' && line[end] != '{')
                ++end;
            position.partId = line.substr(at + partMarker.size(), end - at - partMarker.size());
            havePart = true;
            continue;
        }
        const auto at = line.find(stepMarker);
        if (at == std::string::npos) continue;
        position.stepId = std::atoi(line.c_str() + at + stepMarker.size());
        return position;
    }
    return std::nullopt;
}

std::vector<LoggedPosition> LoggedPositions(const ClientRun& run) {
    std::vector<LoggedPosition> starts;
    // A copy, because lines are erased as the search advances.
    ClientRun rest = run;
    while (auto position = FirstLoggedPosition(rest)) {
        starts.push_back(*position);
        auto at = std::find_if(rest.lines.begin(), rest.lines.end(), [](const std::string& line) {
            return line.find("RUN _savedDataForBook.LastPartId=") != std::string::npos;
        });
        // Dropping everything through the part line just used makes the next search find the
        // following start, and guarantees the loop ends. The iterator is valid because a position
        // is returned only after this same marker was found.
        rest.lines.erase(rest.lines.begin(), at + 1);
    }
    return starts;
}

std::vector<std::string> AutoplayLines(const ClientRun& run) {
    std::vector<std::string> lines;
    // 17 is the length of the "[autoplay] line: " prefix, which leaves just the text.
    for (const std::string& line : run.LinesStartingWith("[autoplay] line: ")) lines.push_back(line.substr(17));
    return lines;
}

// Replays the record as a sum: starting from 20 crystals, a reward of 5 and an option priced 10
// must leave 15. The account string collects the terms so that a mismatch shows how the expected
// figure came about.
void ExpectBalancesMatchTheRecord(const ServerPlayer& player, const Server::ServerCatalog& catalog,
                                  const std::string& when) {
    using Server::PriceTable;
    std::int64_t crystals = catalog.Game().StartCrystals;
    std::int64_t keys = catalog.Game().StartKeys;
    std::ostringstream account;
    // A kind with no entry in the player's items adds nothing to the sum.
    auto each = [&](ServerItemKind kind, auto&& add) {
        const auto found = player.items.find(kind);
        if (found == player.items.end()) return;
        for (const std::string& id : found->second) add(id);
    };
    each(ServerItemKind::Reward, [&](const std::string& id) {
        // A chapter's extra video ("another_gems:<book>:<chapter>") pays the game's amount.
        const int amount = id.rfind("another_gems:", 0) == 0 ? catalog.Game().AnotherGemsReward
                                                              : catalog.Price(PriceTable::Rewards, id);
        crystals += amount;
        account << " +" << amount << " " << id;
    });
    const std::pair<ServerItemKind, PriceTable> sold[] = {{ServerItemKind::Option, PriceTable::Options},
                                                          {ServerItemKind::Outfit, PriceTable::Clothes},
                                                          {ServerItemKind::Head, PriceTable::Heads},
                                                          {ServerItemKind::Photo, PriceTable::Photos}};
    for (const auto& [kind, table] : sold) {
        // The init-capture copies the table because a structured binding can't be portably
        // captured by name before C++20.
        each(kind, [&, table = table](const std::string& id) {
            const int price = catalog.Price(table, id);
            crystals -= price;
            if (price != 0) account << " -" << price << " " << id;
        });
    }
    each(ServerItemKind::Chapter, [&](const std::string& id) {
        const Server::CatalogChapter* chapter = catalog.FindChapter(id);
        // A recorded chapter costs keys only if the catalogue knows it and marks it as needing
        // purchase.
        if (chapter != nullptr && chapter->NeedBuy) {
            keys -= chapter->KeysPrice;
            account << " -" << chapter->KeysPrice << "key " << id;
        }
    });
    EXPECT_EQ(player.crystals, crystals) << when << ": crystals on the server against start " << catalog.Game().StartCrystals
                                         << account.str();
    EXPECT_EQ(player.keys, keys) << when << ": keys on the server against start " << catalog.Game().StartKeys
                                 << account.str();
}

void ExpectNoCrashIn(const ClientRun& run, const std::string& when) {
    for (const char* sign : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                             "terminate called", "Assertion", "Segmentation fault", "Aborted", "core dumped"}) {
        const std::string line = run.FirstLineWith(sign);
        EXPECT_TRUE(line.empty()) << when << ": the client's output shows a crash: " << line;
    }
    // A client that the test killed itself may end by a signal, so only the exit check is skipped
    // for it; the output and time limit checks still apply.
    if (!run.killedByTest) {
        EXPECT_TRUE(run.exited) << when << ": the client ended by signal " << run.signal << "\n" << run.Text();
    }
    EXPECT_FALSE(run.timedOut) << when << ": the client was still running at the wall-clock limit";
}

}  // namespace Quillon::Testing::BookRoad
