/*
 * Turns the catalogue JSON into lookup tables and answers queries from them. LoadFile reads and
 * parses the text, then hands the document to FromJson, which checks it while filling the books,
 * the two position indexes and the price maps. The first problem abandons the whole catalogue, so
 * a caller gets a complete one or none. The Find methods go through the indexes into the book
 * list, so positions recorded while reading must match the order in which books and chapters are
 * appended.
 */
#include "server/server_catalog.h"

#include "core/whole_file.h"

#include <fmt/format.h>

namespace Quillon::Server {

using Core::JsonNode;

// Scans the chapters in order; the pointer leads into Chapters and is good only while that vector
// is unchanged.
const CatalogChapter* CatalogBook::FindChapter(std::string_view chapterId) const {
    for (const auto& chapter : Chapters)
        if (chapter.Id == chapterId) return &chapter;
    return nullptr;
}

namespace {

// The fallback covers an absent key only. A key that is present goes through AsInt, whatever kind
// of value it holds.
int ReadInt(const JsonNode& section, std::string_view key, int fallback) {
    const JsonNode& node = section[key];
    return node.IsAbsent() ? fallback : node.AsInt();
}

ServerGameSettings ReadGame(const JsonNode& game) {
    ServerGameSettings s;
    s.StartCrystals = ReadInt(game, "start_crystals", s.StartCrystals);
    s.StartKeys = ReadInt(game, "start_keys", s.StartKeys);
    s.FreeDailyReward = ReadInt(game, "free_daily_reward", s.FreeDailyReward);
    s.DailyFreeRewards = ReadInt(game, "daily_free_rewards", s.DailyFreeRewards);
    // An array replaces the default placements entirely, so [] leaves none; an absent key or
    // another kind of value keeps the defaults. Empty strings are dropped.
    if (game["daily_video_placements"].IsArray()) {
        s.DailyVideoPlacements.clear();
        for (const auto& e : game["daily_video_placements"].Elements())
            if (!e.AsString().empty()) s.DailyVideoPlacements.push_back(e.AsString());
    }
    s.VideoReward = ReadInt(game, "video_reward", s.VideoReward);
    s.AnotherGemsReward = ReadInt(game, "another_gems_reward", s.AnotherGemsReward);
    s.AddSocialReward = ReadInt(game, "add_social_reward", s.AddSocialReward);
    s.KeysRefillSeconds = ReadInt(game, "keys_refill_seconds", s.KeysRefillSeconds);
    s.KeysRefillAmount = ReadInt(game, "keys_refill_amount", s.KeysRefillAmount);
    s.KeysRefillCap = ReadInt(game, "keys_refill_cap", s.KeysRefillCap);
    s.ConsentVersion = ReadInt(game, "consent_version", s.ConsentVersion);
    s.TechRewardCrystals = ReadInt(game, "tech_reward_crystals", s.TechRewardCrystals);
    s.TechRewardKeys = ReadInt(game, "tech_reward_keys", s.TechRewardKeys);
    s.IdfaReward = ReadInt(game, "idfa_reward", s.IdfaReward);
    s.DevCrystals = ReadInt(game, "dev_crystals", s.DevCrystals);
    s.DevKeys = ReadInt(game, "dev_keys", s.DevKeys);
    s.LanguageChangeAvailable = ReadInt(game, "language_change_available", s.LanguageChangeAvailable);
    s.SingleActiveDevice = game["single_active_device"].AsBool();
    return s;
}

// The order must match PriceTable: FromJson fills _prices by position in this array, and Price
// reads it by enum value. "heads" at 2 is PriceTable::Heads, for example. A new table also needs
// the loop bound and the size of _prices raised.
constexpr std::string_view kTableKeys[5] = {"options", "clothes", "heads", "photos", "rewards"};

}  // namespace

std::optional<ServerCatalog> ServerCatalog::FromJson(const JsonNode& document, std::string* error) {
    auto fail = [&](std::string text) -> std::optional<ServerCatalog> {
        if (error) *error = std::move(text);
        return std::nullopt;
    };
    if (!document.IsObject()) return fail("the catalogue is not a JSON object");
    const JsonNode& game = document["game"];
    // A missing section is accepted: without "game" the defaults stand, and without "books" the
    // catalogue has no books.
    if (!game.IsAbsent() && !game.IsObject()) return fail("\"game\" is not an object");
    const JsonNode& books = document["books"];
    if (!books.IsAbsent() && !books.IsObject()) return fail("\"books\" is not an object");

    ServerCatalog catalog;
    catalog._game = ReadGame(game);
    for (const auto& [bookId, bookNode] : books.Members()) {
        if (bookId.empty()) return fail("a book has an empty id");
        if (!bookNode.IsObject()) return fail(fmt::format("book \"{}\" is not an object", bookId));
        CatalogBook book;
        book.Id = bookId;
        const JsonNode& chapters = bookNode["chapters"];
        if (!chapters.IsAbsent() && !chapters.IsArray())
            return fail(fmt::format("\"chapters\" of book \"{}\" is not an array", bookId));
        for (const auto& chapterNode : chapters.Elements()) {
            if (!chapterNode.IsObject()) return fail(fmt::format("a chapter of book \"{}\" is not an object", bookId));
            CatalogChapter chapter;
            chapter.Id = chapterNode["id"].AsString();
            if (chapter.Id.empty()) return fail(fmt::format("a chapter of book \"{}\" has no id", bookId));
            chapter.BookId = bookId;
            chapter.Index = chapterNode["index"].AsInt();
            chapter.NeedBuy = chapterNode["need_buy"].AsBool();
            chapter.NextChapter = chapterNode["next_chapter"].AsString();
            // A chapter that needs buying costs 1 key unless it says otherwise. For one that does
            // not, keys_price is ignored and the price is 0, so the negative check below cannot
            // reject it.
            chapter.KeysPrice = chapter.NeedBuy ? ReadInt(chapterNode, "keys_price", 1) : 0;
            if (chapter.KeysPrice < 0) return fail(fmt::format("chapter \"{}\" has a negative keys price", chapter.Id));
            chapter.Position = book.Chapters.size();
            // Chapter ids must be unique across all books, not just within one, because
            // ServerCatalog::FindChapter gets no book id.
            if (catalog._chapterIndex.count(chapter.Id) || book.FindChapter(chapter.Id))
                return fail(fmt::format("chapter id \"{}\" appears twice", chapter.Id));
            // The book is appended only after its chapters are read, so the current size of _books
            // is the position it will take: the first chapter of the third book is stored as {2,
            // 0}. If a later check fails, the catalogue is dropped along with this entry.
            catalog._chapterIndex[chapter.Id] = {catalog._books.size(), book.Chapters.size()};
            book.Chapters.push_back(std::move(chapter));
        }
        for (int t = 0; t < 5; ++t) {
            const JsonNode& table = bookNode[kTableKeys[t]];
            if (!table.IsAbsent() && !table.IsObject())
                return fail(fmt::format("\"{}\" of book \"{}\" is not an object", kTableKeys[t], bookId));
            for (const auto& [id, value] : table.Members()) {
                const int price = value.AsInt();
                if (price < 0) return fail(fmt::format("\"{}\" in \"{}\" has a negative amount", id, kTableKeys[t]));
                // Prices of all books share one map per table. An id repeated with the same amount
                // is fine, say 30 in two books; 30 and then 40 is an error, since Price could not
                // tell which book was meant. emplace leaves the first amount in place, so the
                // message can show both.
                auto [it, inserted] = catalog._prices[t].emplace(id, price);
                if (!inserted && it->second != price)
                    return fail(fmt::format("\"{}\" in \"{}\" has two different amounts ({} and {})", id,
                                            kTableKeys[t], it->second, price));
            }
        }
        // Taken before the push_back, so the size is this book's own position.
        catalog._bookIndex[bookId] = catalog._books.size();
        catalog._books.push_back(std::move(book));
    }
    return catalog;
}

std::optional<ServerCatalog> ServerCatalog::LoadFile(const std::string& path, std::string* error) {
    const auto text = Core::ReadWholeFile(path);
    if (!text) {
        if (error) *error = fmt::format("cannot open {}", path);
        return std::nullopt;
    }
    Core::JsonParseError parseError;
    JsonNode document = Core::ParseJson(*text, &parseError);
    // A failed parse is recognised by the empty document; parseError only supplies the message.
    if (document.IsEmpty()) {
        if (error) *error = fmt::format("{}: {}", path, parseError.ToString());
        return std::nullopt;
    }
    std::string why;
    // FromJson reports into a local string so that the path can be put in front of its reason.
    auto catalog = FromJson(document, &why);
    if (!catalog && error) *error = fmt::format("{}: {}", path, why);
    return catalog;
}

// The index holds positions rather than pointers, so it stays right when _books reallocates while
// loading or the catalogue is copied. The returned pointer leads into _books and must not outlive
// it.
const CatalogBook* ServerCatalog::FindBook(std::string_view bookId) const {
    auto it = _bookIndex.find(std::string(bookId));
    return it == _bookIndex.end() ? nullptr : &_books[it->second];
}

const CatalogChapter* ServerCatalog::FindChapter(std::string_view chapterId) const {
    auto it = _chapterIndex.find(std::string(chapterId));
    return it == _chapterIndex.end() ? nullptr : &_books[it->second.first].Chapters[it->second.second];
}

// 0 can mean an unknown id or an item listed at 0; HasPrice tells the two apart.
int ServerCatalog::Price(PriceTable table, std::string_view id) const {
    const auto& map = _prices[static_cast<int>(table)];
    auto it = map.find(std::string(id));
    return it == map.end() ? 0 : it->second;
}

bool ServerCatalog::HasPrice(PriceTable table, std::string_view id) const {
    return _prices[static_cast<int>(table)].count(std::string(id)) != 0;
}

}  // namespace Quillon::Server
