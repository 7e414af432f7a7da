/*
 * Reads the server's SQLite file into one ServerPlayer per account and answers lookups on the
 * result. ReadServerPlayers makes three passes inside one transaction: accounts create the
 * players, then items and histories attach to them by user id, so the accounts query has to come
 * first. The JSON of a save is parsed once, during the read; Owns and Save then look only at
 * memory.
 */
#include "server_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>

#include "core/json.h"

namespace Quillon::Testing::BookRoad {

bool ServerPlayer::Owns(ServerItemKind kind, const std::string& id) const {
    const auto found = items.find(kind);
    return found != items.end() && std::find(found->second.begin(), found->second.end(), id) != found->second.end();
}

const ServerSave* ServerPlayer::Save(const std::string& bookId) const {
    const auto found = saves.find(bookId);
    // The pointer refers into this player's map, so it lasts only as long as the player and that
    // entry do.
    return found == saves.end() ? nullptr : &found->second;
}

namespace {

std::string Column(sqlite3_stmt* statement, int column) {
    // SQLite gives null for an SQL NULL, and its text pointer dies at the next step or finalize,
    // so the text is copied into a string.
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

ServerSave ParseSave(const std::string& json) {
    ServerSave save;
    save.json = json;
    const Core::JsonNode node = Core::ParseJson(json);
    save.chapterId = node["last_chapter_id"].AsString();
    save.partId = node["last_part_id"].AsString();
    save.stepId = node["last_step_id"].AsInt();
    save.bookComplete = node["book_complete"].AsBool();
    for (const Core::JsonNode& id : node["used_options"].Elements()) save.usedOptions.push_back(id.AsString());
    for (const Core::JsonNode& id : node["completed_chapters"].Elements()) save.completedChapters.push_back(id.AsString());
    return save;
}

// The number after the last '_' of an id; 0 when there is none.
std::int64_t TrailingNumber(const std::string& id) {
    // opt_12 gives 12; an id ending in '_' gives 0, and so does a last piece that starts with a
    // letter, such as ch1 in book_ch1.
    const auto at = id.rfind('_');
    if (at == std::string::npos || at + 1 >= id.size()) return 0;
    return std::strtoll(id.c_str() + at + 1, nullptr, 10);
}

class Database {
public:
    explicit Database(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which carries the message and is closed
            // by the destructor.
            _error = _db != nullptr ? sqlite3_errmsg(_db) : "cannot open";
        }
    }
    ~Database() { sqlite3_close(_db); }
    const std::string& Error() const { return _error; }

    // Runs `sql`, handing each row to `row`; false (with the error kept) on failure.
    template <typename Row>
    bool Each(const char* sql, Row&& row) {
        // The first error sticks: later calls return at once, so the message kept is that of the
        // statement that failed first.
        if (!_error.empty()) return false;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            _error = sqlite3_errmsg(_db);
            return false;
        }
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
        if (rc != SQLITE_DONE) _error = sqlite3_errmsg(_db);
        sqlite3_finalize(statement);
        return _error.empty();
    }

private:
    sqlite3* _db = nullptr;
    std::string _error;
};

}  // namespace

std::optional<std::vector<ServerPlayer>> ReadServerPlayers(const std::filesystem::path& database, std::string* error) {
    if (!std::filesystem::exists(database)) {
        if (error != nullptr) *error = database.string() + " does not exist";
        return std::nullopt;
    }
    Database db(database);
    std::vector<ServerPlayer> players;
    auto find = [&players](const std::string& userId) -> ServerPlayer* {
        for (ServerPlayer& p : players) {
            if (p.userId == userId) return &p;
        }
        return nullptr;
    };
    const bool ok =
        db.Each("BEGIN", [](sqlite3_stmt*) {}) &&
        db.Each("SELECT user_id, crystals, keys FROM accounts ORDER BY created_at, rowid",
                [&](sqlite3_stmt* s) {
                    ServerPlayer player;
                    player.userId = Column(s, 0);
                    player.crystals = sqlite3_column_int64(s, 1);
                    player.keys = sqlite3_column_int64(s, 2);
                    players.push_back(std::move(player));
                }) &&
        db.Each("SELECT user_id, kind, item_id FROM items ORDER BY seq", [&](sqlite3_stmt* s) {
            // Rows of a user without an account row are dropped.
            if (ServerPlayer* p = find(Column(s, 0))) {
                p->items[static_cast<ServerItemKind>(sqlite3_column_int(s, 1))].push_back(Column(s, 2));
            }
        }) &&
        db.Each("SELECT user_id, book_id, save_data FROM histories ORDER BY seq", [&](sqlite3_stmt* s) {
            // Rows come in seq order, so for a repeated book the later row replaces the earlier
            // one.
            if (ServerPlayer* p = find(Column(s, 0))) p->saves[Column(s, 1)] = ParseSave(Column(s, 2));
        }) &&
        db.Each("COMMIT", [](sqlite3_stmt*) {});
    if (!ok) {
        if (error != nullptr) *error = database.string() + ": " + db.Error();
        return std::nullopt;
    }
    return players;
}

std::int64_t StoryPlace(const std::string& chapterId, const std::string& partId, int stepId) {
    // chapter_2, part_2_3 and step 15 give 2,003,015. The order holds while part numbers and steps
    // stay below 1,000.
    return TrailingNumber(chapterId) * 1'000'000 + TrailingNumber(partId) * 1'000 + stepId;
}

}  // namespace Quillon::Testing::BookRoad
