/*
 * Converts the bundle catalogue between JSON and its records, each level handing its children to
 * the worker of the level below: list, book, chapter, bundle. Both helpers for arrays of bundles
 * go through BundleDataJsonWorker, so the lowering of names happens in one place for every list.
 * Each Deserialize overwrites the fields it reads, so a record can be filled again.
 */
#include "bundles/bundles_json_workers.h"

#include "core/object_loader.h"

namespace Quillon::BooksBundlesSystem {

using Core::JsonNode;

namespace {

// Keeps the order and any duplicates. An array holding an object with "bundle": "Stories/A"
// followed by the number 5 gives one record, named "stories/a".
std::vector<BundleData> ReadBundles(const JsonNode& array) {
    std::vector<BundleData> bundles;
    // Count includes elements that are skipped below, so the reservation is an upper bound.
    bundles.reserve(array.Count());
    for (const JsonNode& element : array.Elements()) {
        if (!element.IsObject()) continue;
        BundleData bundle;
        BundleDataJsonWorker::Deserialize(bundle, element);
        bundles.push_back(std::move(bundle));
    }
    return bundles;
}

JsonNode WriteBundles(const std::vector<BundleData>& bundles) {
    JsonNode array = JsonNode::Array();
    for (const BundleData& bundle : bundles) array.Push(BundleDataJsonWorker::Serialize(bundle));
    return array;
}

}  // namespace

void BundleDataJsonWorker::Deserialize(BundleData& data, const JsonNode& node) {
    // Bundles are looked up by exact name, so the lowering here is what lets names from the
    // document match cache keys.
    data.Bundle = Core::ObjectLoader::ToLower(node["bundle"].AsString());
    data.Hash = node["hash"].AsString();
}

JsonNode BundleDataJsonWorker::Serialize(const BundleData& data) {
    JsonNode node = JsonNode::Object();
    node.Set("bundle", data.Bundle);
    node.Set("hash", data.Hash);
    return node;
}

void ChapterBundleDataJsonWorker::Deserialize(ChapterBundleData& data, const JsonNode& node) {
    data.ChapterId = node["chapter_id"].AsString();
    data.Bundles = ReadBundles(node["bundles"]);
}

JsonNode ChapterBundleDataJsonWorker::Serialize(const ChapterBundleData& data) {
    JsonNode node = JsonNode::Object();
    node.Set("chapter_id", data.ChapterId);
    node.Set("bundles", WriteBundles(data.Bundles));
    return node;
}

void BookBundleDataJsonWorker::Deserialize(BookBundleData& data, const JsonNode& node) {
    // The loop below only appends, so chapters from an earlier read must go first.
    data.Chapters.clear();
    const JsonNode& chapters = node["chapters"];
    data.Chapters.reserve(chapters.Count());
    for (const JsonNode& element : chapters.Elements()) {
        // A non-object element would otherwise become a chapter with an empty id.
        if (!element.IsObject()) continue;
        ChapterBundleData chapter;
        ChapterBundleDataJsonWorker::Deserialize(chapter, element);
        data.Chapters.push_back(std::move(chapter));
    }
}

JsonNode BookBundleDataJsonWorker::Serialize(const BookBundleData& data) {
    JsonNode chapters = JsonNode::Array();
    for (const ChapterBundleData& chapter : data.Chapters) chapters.Push(ChapterBundleDataJsonWorker::Serialize(chapter));
    JsonNode node = JsonNode::Object();
    node.Set("chapters", std::move(chapters));
    return node;
}

void BundlesListJsonWorker::Deserialize(BundlesList& data, const JsonNode& node) {
    // Starts from an empty list, so no book of an earlier catalogue survives a second read into
    // the same object.
    data = BundlesList{};
    const JsonNode& books = node["books"];
    data.Books.reserve(books.Count());
    // Values are not tested for being objects here: a book whose value lacks "chapters" still gets
    // an entry, with no chapters in it. The book is then known, but no chapter of it can be found.
    for (const auto& [bookId, value] : books.Members()) {
        BookBundleData book;
        BookBundleDataJsonWorker::Deserialize(book, value);
        data.Books.Set(bookId, std::move(book));
    }
    data.Localization = ReadBundles(node["localization"]);
    data.Photos = ReadBundles(node["photos"]);
    // A single bundle has no list to be left out of, so a missing node shows up as an empty name
    // that users of the record have to expect.
    BundleDataJsonWorker::Deserialize(data.BooksList, node["stories_list"]);
    data.BooksIcons = ReadBundles(node["books_icons"]);
    BundleDataJsonWorker::Deserialize(data.GameConfig, node["config"]);
}

// Not a full round trip: reading the result back gives an empty Photos list.
JsonNode BundlesListJsonWorker::Serialize(const BundlesList& data) {
    JsonNode books = JsonNode::Object();
    for (const auto& [bookId, book] : data.Books) books.Set(bookId, BookBundleDataJsonWorker::Serialize(book));
    JsonNode node = JsonNode::Object();
    node.Set("books", std::move(books));
    node.Set("localization", WriteBundles(data.Localization));
    node.Set("stories_list", BundleDataJsonWorker::Serialize(data.BooksList));
    node.Set("books_icons", WriteBundles(data.BooksIcons));
    node.Set("config", BundleDataJsonWorker::Serialize(data.GameConfig));
    return node;
}

}  // namespace Quillon::BooksBundlesSystem
