#pragma once
// Readers and writers of the catalogue records, one pair per record.
//
// Reading: every list starts empty; a missing or empty array leaves it empty; "books" is walked
// by key in document order; elements are read in order; a bundle entry's "bundle" is turned to
// lower case and its "hash" kept as written; a missing "stories_list" or "config" gives a bundle
// whose name and hash are "". Array elements that are not objects are skipped, so garbage never
// becomes a nameless bundle to download. Reading never fails.
//
// Writing (nothing in the game calls the writers: the stored catalogue is the downloaded text):
// "bundle" then "hash"; "chapter_id" then "bundles"; "chapters"; and for the list "books",
// "localization", "stories_list", "books_icons", "config" in that order, without "photos".

#include "bundles/bundle_data.h"
#include "core/json.h"

namespace Quillon::BooksBundlesSystem {

struct BundleDataJsonWorker {
    static void Deserialize(BundleData& data, const Core::JsonNode& node);
    static Core::JsonNode Serialize(const BundleData& data);
};

struct ChapterBundleDataJsonWorker {
    static void Deserialize(ChapterBundleData& data, const Core::JsonNode& node);
    static Core::JsonNode Serialize(const ChapterBundleData& data);
};

struct BookBundleDataJsonWorker {
    static void Deserialize(BookBundleData& data, const Core::JsonNode& node);
    static Core::JsonNode Serialize(const BookBundleData& data);
};

struct BundlesListJsonWorker {
    static void Deserialize(BundlesList& data, const Core::JsonNode& node);
    static Core::JsonNode Serialize(const BundlesList& data);
};

}  // namespace Quillon::BooksBundlesSystem
