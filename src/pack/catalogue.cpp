/*
 * Turns the packed bundles and the checked content into the JSON documents that describe them, and
 * reads a bundle list back into a name-to-hash map. The bundle list follows the order of the book
 * list for books and chapters and the order of the given vector for bundles, so the vector must
 * arrive sorted by name. The server catalogue takes chapters and photo prices from the book list
 * and the other prices from the book configurations that the content check recorded for each book,
 * so that check has to run first. Price clashes go to the diagnostics and do not stop the work.
 */
#include "pack/catalogue.h"

#include <fmt/format.h>

namespace Quillon::Pack {

using Core::JsonNode;

namespace {

JsonNode Entry(const PackedBundle& bundle) {
    JsonNode entry = JsonNode::Object();
    entry.Set("bundle", bundle.name);
    entry.Set("hash", bundle.hash);
    return entry;
}

JsonNode ListOf(const std::vector<PackedBundle>& bundles, CatalogueList list) {
    JsonNode array = JsonNode::Array();
    for (const PackedBundle& b : bundles)
        if (b.list == list) array.Push(Entry(b));
    return array;
}

// The first bundle of the list wins. Without one the entry still has both keys, as empty strings,
// and BundleHashesOf passes over it because of the empty name.
JsonNode SingleOf(const std::vector<PackedBundle>& bundles, CatalogueList list) {
    for (const PackedBundle& b : bundles)
        if (b.list == list) return Entry(b);
    JsonNode empty = JsonNode::Object();
    empty.Set("bundle", "");
    empty.Set("hash", "");
    return empty;
}

void AddEntry(const std::string& file, const std::string& path, const std::string& id, const JsonNode& price,
              JsonNode& table, std::map<std::string, std::string>& origin, PackDiagnostics& diagnostics) {
    const std::int64_t value = price.AsInt64();
    // The first price seen stays in the table. If an id costs 10 in one file and 12 in a later
    // one, the error names the first file through origin and the table keeps 10; an equal price is
    // accepted silently.
    if (const JsonNode* existing = table.Find(id)) {
        if (existing->AsInt64() != value)
            diagnostics.Error(file, path,
                              fmt::format("\"{}\" costs {} here but {} in {}; the server keeps one price per id", id,
                                          value, existing->AsInt64(), origin[id]));
        return;
    }
    table.Set(id, JsonNode(value));
    origin[id] = file;
}

}  // namespace

std::vector<std::string> ChapterBundleNames(const std::vector<PackedBundle>& bundles, const std::string& book,
                                            const std::string& chapter) {
    std::vector<std::string> names;
    for (const PackedBundle& b : bundles)
        if (b.list == CatalogueList::Book && b.book == book) names.push_back(b.name);
    // A second pass, not one combined test, so that the book's own bundles come before the
    // chapter's whatever their names are.
    for (const PackedBundle& b : bundles)
        if (b.list == CatalogueList::Chapter && b.book == book && b.chapter == chapter) names.push_back(b.name);
    return names;
}

JsonNode MakeBundlesList(const std::vector<PackedBundle>& bundles, const JsonNode& storiesList) {
    // The pointers refer to elements of bundles, which must not change while the list is built.
    std::map<std::string, const PackedBundle*> byName;
    for (const PackedBundle& b : bundles) byName[b.name] = &b;
    JsonNode list = JsonNode::Object();
    JsonNode books = JsonNode::Object();
    // The book list drives the output: bundles of a book or chapter it does not name appear
    // nowhere under "books".
    for (const auto& [book, entry] : storiesList.Members()) {
        JsonNode chapters = JsonNode::Array();
        for (const auto& [chapter, info] : entry["chapters"].Members()) {
            JsonNode chapterEntry = JsonNode::Object();
            chapterEntry.Set("chapter_id", chapter);
            JsonNode names = JsonNode::Array();
            // The lookup cannot miss, since ChapterBundleNames takes its names from the same
            // vector that filled byName.
            for (const std::string& name : ChapterBundleNames(bundles, book, chapter)) names.Push(Entry(*byName[name]));
            chapterEntry.Set("bundles", std::move(names));
            chapters.Push(std::move(chapterEntry));
        }
        JsonNode bookEntry = JsonNode::Object();
        bookEntry.Set("chapters", std::move(chapters));
        books.Set(book, std::move(bookEntry));
    }
    list.Set("books", std::move(books));
    list.Set("localization", ListOf(bundles, CatalogueList::Localization));
    list.Set("photos", ListOf(bundles, CatalogueList::Photos));
    list.Set("stories_list", SingleOf(bundles, CatalogueList::StoriesList));
    list.Set("books_icons", ListOf(bundles, CatalogueList::BooksIcons));
    list.Set("config", SingleOf(bundles, CatalogueList::Config));
    return list;
}

JsonNode MakeInfoVersion(int version) {
    JsonNode info = JsonNode::Object();
    info.Set("current_version_android", version);
    info.Set("subfolder", "");
    return info;
}

JsonNode MakeServerCatalog(const ContentSources& sources, const CheckedContent& content, PackDiagnostics& diagnostics) {
    JsonNode catalog = JsonNode::Object();
    catalog.Set("format", 1);
    if (content.serverSettings && content.serverSettings->IsObject()) catalog.Set("game", *content.serverSettings);
    const std::string listFile = sources.Find("stories_list") ? sources.Find("stories_list")->file : "stories_list";
    // Price tables merged over all books, as the server merges them.
    const char* tables[] = {"options", "clothes", "heads", "photos", "rewards"};
    // These tables are never written to the catalogue. They live across the book loop so that
    // AddEntry can find an id that has different prices in two books.
    std::map<std::string, JsonNode> merged;
    std::map<std::string, std::map<std::string, std::string>> origins;
    JsonNode books = JsonNode::Object();
    for (const auto& [book, entry] : content.storiesList.Members()) {
        JsonNode out = JsonNode::Object();
        JsonNode chapters = JsonNode::Array();
        for (const auto& [chapter, info] : entry["chapters"].Members()) {
            const bool needBuy = info["need_buy"].AsBool();
            JsonNode c = JsonNode::Object();
            c.Set("id", chapter);
            c.Set("index", info["index"].AsInt());
            c.Set("need_buy", needBuy);
            c.Set("next_chapter", info["next_chapter"].AsString());
            // A chapter that need not be bought costs 0 even if it states a price; one that must
            // be bought costs its keys_price, or 1 when that is no number. So need_buy with 3
            // gives 3, need_buy without a price gives 1, and no need_buy with 3 gives 0.
            c.Set("keys_price", needBuy ? (info["keys_price"].IsNumber() ? info["keys_price"].AsInt() : 1) : 0);
            chapters.Push(std::move(c));
        }
        out.Set("chapters", std::move(chapters));
        std::map<std::string, JsonNode> own;
        std::map<std::string, std::map<std::string, std::string>> ownOrigins;
        // Creating all five tables up front gives every book the same keys, with empty objects
        // where it has no prices.
        for (const char* table : tables) own[table] = JsonNode::Object();
        auto configs = content.bookConfigs.find(book);
        if (configs != content.bookConfigs.end()) {
            for (const std::string& configPath : configs->second) {
                auto doc = content.documents.find(configPath);
                // A configuration without a parsed document adds no prices.
                if (doc == content.documents.end()) continue;
                const std::string file = sources.Find(configPath) ? sources.Find(configPath)->file : configPath;
                // "photos" is left out here because photo prices stand in the book list and are
                // added below.
                for (const char* table : {"options", "clothes", "heads", "rewards"})
                    for (const auto& [id, price] : doc->second[table].Members()) {
                        const std::string path = JsonPath().Key(table).Key(id).ToString();
                        // Each price goes in twice: the book's own table is what gets written, the
                        // merged one serves the comparison with other books.
                        AddEntry(file, path, id, price, own[table], ownOrigins[table], diagnostics);
                        AddEntry(file, path, id, price, merged[table], origins[table], diagnostics);
                    }
            }
        }
        for (const auto& [photoId, photo] : entry["photos"].Members()) {
            const std::string path = JsonPath().Key(book).Key("photos").Key(photoId).Key("price").ToString();
            AddEntry(listFile, path, photoId, photo["price"], own["photos"], ownOrigins["photos"], diagnostics);
            AddEntry(listFile, path, photoId, photo["price"], merged["photos"], origins["photos"], diagnostics);
        }
        for (const char* table : tables) out.Set(table, std::move(own[table]));
        books.Set(book, std::move(out));
    }
    catalog.Set("books", std::move(books));
    return catalog;
}

std::map<std::string, std::string> BundleHashesOf(const JsonNode& bundlesList) {
    std::map<std::string, std::string> hashes;
    auto add = [&](const JsonNode& entry) {
        // The empty placeholder made by SingleOf is skipped here. A bundle shared by several
        // chapters occurs once for each of them and collapses into one key.
        if (entry["bundle"].IsString() && !entry["bundle"].StringView().empty())
            hashes[entry["bundle"].AsString()] = entry["hash"].AsString();
    };
    for (const auto& [book, entry] : bundlesList["books"].Members())
        for (const JsonNode& chapter : entry["chapters"].Elements())
            for (const JsonNode& bundle : chapter["bundles"].Elements()) add(bundle);
    for (const char* key : {"localization", "photos", "books_icons"})
        for (const JsonNode& bundle : bundlesList[key].Elements()) add(bundle);
    add(bundlesList["stories_list"]);
    add(bundlesList["config"]);
    return hashes;
}

}  // namespace Quillon::Pack
