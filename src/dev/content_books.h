#pragma once
// The books and chapters of a content source folder (docs/content_layout.md) with the source files
// each chapter is made of, as the book list names them: the developer tools read chapters from
// their sources, not from packed bundles.

#include "core/json.h"
#include "pack/content_location.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Quillon::Dev {

struct ContentChapter {
    std::string id;
    Core::JsonNode entry;  // its entry in the book list
    std::filesystem::path scenario, config, bookConfig;
    std::vector<std::string> languages;  // "available_localizations"
};

struct ContentBook {
    std::string id;
    std::vector<ContentChapter> chapters;  // book list order
    std::vector<std::string> languages;    // every chapter's languages, first seen first
    std::filesystem::path Texts(const std::string& language) const;  // the book's table in a language
    std::filesystem::path localizationFolder;
};

// The books the location names (all, one, or one with only its chapter). Nothing, with *error,
// when the book list cannot be read.
std::optional<std::vector<ContentBook>> ReadContentBooks(const Pack::ContentLocation& location, std::string* error);

// The source file of an asset path ("stories/demo/chapter_1/scenario" ->
// ROOT/books/demo/chapter_1/scenario.json).
std::filesystem::path SourceFileOf(const std::filesystem::path& root, std::string_view assetPath, std::string_view ending);

}  // namespace Quillon::Dev
