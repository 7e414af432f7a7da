#pragma once
// The documents of the content server's bundle area that name the bundles: the bundle list
// (android/bundles_list.json), the version document (info_version.json) and the server's summary
// of the books (server_catalog.json, docs/server_catalog.md).

#include "core/json.h"
#include "pack/content_checker.h"
#include "pack/content_sources.h"
#include "pack/pack_diagnostics.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Quillon::Pack {

struct PackedBundle {
    std::string name;
    std::string hash;  // 32 lower-case hexadecimal digits
    std::uint64_t bytes = 0;
    CatalogueList list = CatalogueList::Book;
    std::string book;
    std::string chapter;
};

// The bundle list: "books" (in book-list order; each chapter's bundles are the book's own bundles,
// then the chapter's, each by name), "localization", "photos", "stories_list", "books_icons",
// "config". `bundles` is sorted by name.
Core::JsonNode MakeBundlesList(const std::vector<PackedBundle>& bundles, const Core::JsonNode& storiesList);

// The bundles of each chapter, as the bundle list names them: book -> chapter -> bundle names.
std::vector<std::string> ChapterBundleNames(const std::vector<PackedBundle>& bundles, const std::string& book,
                                            const std::string& chapter);

// {"current_version_android": version, "subfolder": ""}
Core::JsonNode MakeInfoVersion(int version);

// docs/server_catalog.md. Prices that disagree (one id with two prices, in one book or across books)
// are errors naming the files.
Core::JsonNode MakeServerCatalog(const ContentSources& sources, const CheckedContent& content,
                                 PackDiagnostics& diagnostics);

// name -> hash of every bundle a bundle list names.
std::map<std::string, std::string> BundleHashesOf(const Core::JsonNode& bundlesList);

}  // namespace Quillon::Pack
