#pragma once
// The records of the bundle catalogue ("bundles_list.json"): which bundles exist, per book and
// chapter, plus the photo, localization, book-list, icon and configuration bundles. Lists and maps
// are never null; a bundle's name is always lower case (it is its path on the content server and
// its key in the cache).

#include "core/ordered_map.h"

#include <string>
#include <vector>

namespace Quillon::BooksBundlesSystem {

struct BundleData {
    std::string Bundle;  // lower case
    std::string Hash;    // 32 hexadecimal digits; a new hash is a new version of the bundle

    friend bool operator==(const BundleData&, const BundleData&) = default;
};

struct ChapterBundleData {
    std::string ChapterId;
    std::vector<BundleData> Bundles;  // document order, which is the download order

    friend bool operator==(const ChapterBundleData&, const ChapterBundleData&) = default;
};

struct BookBundleData {
    std::vector<ChapterBundleData> Chapters;  // document order

    friend bool operator==(const BookBundleData&, const BookBundleData&) = default;
};

struct BundlesList {
    Core::OrderedMap<BookBundleData> Books;  // book id -> its bundles, document order
    std::vector<BundleData> Photos;          // photo bundles of all books
    std::vector<BundleData> Localization;    // interface and library tables, all languages
    BundleData BooksList;                    // the book list ("stories_list")
    std::vector<BundleData> BooksIcons;      // book icons and covers
    BundleData GameConfig;                   // the game configuration ("config")
};

}  // namespace Quillon::BooksBundlesSystem
