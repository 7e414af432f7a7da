#pragma once
// Where in a content source folder (docs/content_layout.md) a path given on a command line points:
// the content folder itself, one book's folder (CONTENT/books/<book>) or one chapter's folder
// (CONTENT/books/<book>/<chapter>). The content folder is the nearest folder at or above the path
// that holds game/stories_list.json.

#include <filesystem>
#include <optional>
#include <string>

namespace Quillon::Pack {

struct ContentLocation {
    std::filesystem::path root;  // the content folder
    std::string rootLabel;       // how messages name it: the path as given, made relative to match
    std::string book;            // "" for the whole content folder
    std::string chapter;         // "" unless a chapter folder was given
};

// Nothing, with *error saying what was expected, when the path is no folder of a content folder,
// or names a book or chapter folder the book list does not know.
std::optional<ContentLocation> LocateContent(const std::filesystem::path& path, std::string* error);

// The same, narrowed by a command line's --book and --chapter ("" for none): a book other than
// the folder's own, or a chapter without a book, is an error.
std::optional<ContentLocation> LocateContent(const std::filesystem::path& path, const std::string& book,
                                             const std::string& chapter, std::string* error);

}  // namespace Quillon::Pack
