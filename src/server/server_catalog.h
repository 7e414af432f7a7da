#pragma once
// The content summary the game server decides results from: books with their chapters in order,
// the crystal prices of story items, story rewards and the game amounts. Read from
// server_catalog.json at the root of the packed content folder (docs/server_catalog.md).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json.h"

namespace Quillon::Server {

struct CatalogChapter {
    std::string Id;
    std::string BookId;
    int Index = 0;
    bool NeedBuy = false;
    std::string NextChapter;
    int KeysPrice = 0;
    // Position of the chapter in its book, counting from 0.
    std::size_t Position = 0;

    bool IsLastOfBook() const { return NextChapter.empty() || NextChapter == Id; }
};

struct CatalogBook {
    std::string Id;
    std::vector<CatalogChapter> Chapters;

    const CatalogChapter* FindChapter(std::string_view chapterId) const;
    const CatalogChapter* FirstChapter() const { return Chapters.empty() ? nullptr : &Chapters.front(); }
};

// Amounts of the "game" section; the defaults are those of docs/server_catalog.md.
struct ServerGameSettings {
    int StartCrystals = 20;
    int StartKeys = 3;
    int FreeDailyReward = 15;
    int DailyFreeRewards = 1;
    std::vector<std::string> DailyVideoPlacements{"daily_gems_0", "daily_gems_1", "daily_gems_2", "daily_gems_3",
                                                  "daily_gems_4"};
    int VideoReward = 10;
    // The extra video offered at a chapter's end (placement "another_gems"), once per completed chapter.
    int AnotherGemsReward = 10;
    int AddSocialReward = 25;
    int KeysRefillSeconds = 14400;
    int KeysRefillAmount = 1;
    int KeysRefillCap = 3;
    int ConsentVersion = 1;
    int TechRewardCrystals = 0;
    int TechRewardKeys = 0;
    int IdfaReward = 0;
    int DevCrystals = 1000;
    int DevKeys = 10;
    int LanguageChangeAvailable = 1;
    bool SingleActiveDevice = false;
};

enum class PriceTable { Options, Clothes, Heads, Photos, Rewards };

class ServerCatalog {
public:
    // Reads a catalogue document. On failure returns nothing and fills *error with what is wrong
    // (a duplicate chapter id, one item id with two prices, a chapter that is not an object...).
    static std::optional<ServerCatalog> FromJson(const Core::JsonNode& document, std::string* error);
    // Reads the file; a missing or unreadable file is an error too.
    static std::optional<ServerCatalog> LoadFile(const std::string& path, std::string* error);

    const ServerGameSettings& Game() const { return _game; }
    const std::vector<CatalogBook>& Books() const { return _books; }
    const CatalogBook* FindBook(std::string_view bookId) const;
    const CatalogChapter* FindChapter(std::string_view chapterId) const;
    // Crystals of an item or reward; 0 when the id is in no table.
    int Price(PriceTable table, std::string_view id) const;
    bool HasPrice(PriceTable table, std::string_view id) const;

private:
    ServerGameSettings _game;
    std::vector<CatalogBook> _books;
    std::unordered_map<std::string, std::size_t> _bookIndex;
    // chapter id -> (book position, chapter position)
    std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> _chapterIndex;
    std::unordered_map<std::string, int> _prices[5];
};

}  // namespace Quillon::Server
