#pragma once
// What quillon-server's database holds about its players, read straight from the file with
// SQLite, read-only and in one read transaction (a consistent snapshot, also beside a running
// server in WAL mode): balances, owned items by kind, and each book's save data.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Quillon::Testing::BookRoad {

// The server's kinds of owned items (its items table).
enum class ServerItemKind : int { Chapter = 1, Option = 2, Outfit = 3, Head = 4, Photo = 5, DiscoveredPhoto = 6, Reward = 7 };

struct ServerSave {
    std::string chapterId;
    std::string partId;
    int stepId = 0;
    std::vector<std::string> usedOptions;
    std::vector<std::string> completedChapters;
    bool bookComplete = false;
    std::string json;  // as stored
};

struct ServerPlayer {
    std::string userId;
    std::int64_t crystals = 0;
    std::int64_t keys = 0;
    std::map<ServerItemKind, std::vector<std::string>> items;
    std::map<std::string, ServerSave> saves;  // by book id

    bool Owns(ServerItemKind kind, const std::string& id) const;
    const ServerSave* Save(const std::string& bookId) const;
};

// Every player of the database, in the order they were made. Nothing, with *error, when the file
// cannot be read.
std::optional<std::vector<ServerPlayer>> ReadServerPlayers(const std::filesystem::path& database, std::string* error);

// A save's place in its book as a number that grows along the story: chapter index (from the
// id's "_<n>"), part number (the part id's last "_<n>"), step.
std::int64_t StoryPlace(const std::string& chapterId, const std::string& partId, int stepId);

}  // namespace Quillon::Testing::BookRoad
