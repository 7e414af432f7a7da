/*
 * Works out which content folder, book and chapter a given path belongs to. The two-argument
 * LocateContent climbs from the path to the folder holding the book list, reads book and chapter
 * from the folder names it passed, and checks them against that list when it can be read. The
 * longer overload runs it first, then applies an explicitly named book and chapter to the result.
 * Failures return nullopt and put a message in error if that pointer is set.
 */
#include "pack/content_location.h"

#include "core/json.h"
#include "core/whole_file.h"
#include "pack/content_sources.h"

#include <fmt/format.h>

namespace Quillon::Pack {

namespace fs = std::filesystem;

std::optional<ContentLocation> LocateContent(const fs::path& path, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<ContentLocation> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    std::error_code ec;
    if (!fs::is_directory(path, ec))
        return fail(fmt::format("{} is not a folder (give a content folder, a book folder or a chapter folder)",
                                path.string()));
    // Made absolute and resolved first, so that a relative path such as "." has real parent
    // folders to climb.
    const fs::path given = fs::weakly_canonical(fs::absolute(path), ec);
    // The content folder, and what lies between it and the given folder.
    fs::path root = given;
    std::vector<std::string> below;
    // Four folders are tried, the given one and three above it, because a chapter lies three
    // levels down: from books/b1/c1, up reaches 3 at the content folder.
    for (int up = 0; up <= 3; ++up) {
        if (fs::is_regular_file(root / kStoriesListFile, ec)) break;
        if (up == 3 || root == root.root_path())
            return fail(fmt::format("{} is not inside a content folder: no {} in it or in the folders above it",
                                    path.string(), kStoriesListFile));
        // Inserting at the front keeps the names outermost first, for example "books", "b1", "c1".
        below.insert(below.begin(), root.filename().string());
        root = root.parent_path();
    }
    ContentLocation location;
    location.root = root;
    // The label keeps the author's own spelling of the content folder.
    fs::path label = path;
    // Drops one trailing name for each level climbed: work/books/b1 has two names below the root
    // and gives "work".
    for (std::size_t i = 0; i < below.size(); ++i) label = label.lexically_normal().parent_path();
    // A path that was only books/b1 leaves nothing, so the current folder stands for it.
    location.rootLabel = label.empty() ? std::string(".") : label.generic_string();
    while (location.rootLabel.size() > 1 && location.rootLabel.back() == '/') location.rootLabel.pop_back();
    if (below.empty()) return location;
    if (below.front() != "books" || below.size() == 1)
        return fail(fmt::format("{} is a folder of the content folder {} but no book or chapter folder "
                                "(those are {}/books/<book> and {}/books/<book>/<chapter>)",
                                path.string(), location.rootLabel, location.rootLabel, location.rootLabel));
    location.book = below[1];
    if (below.size() > 2) location.chapter = below[2];

    // The book list must know them.
    const auto text = Core::ReadWholeFile(root / kStoriesListFile);
    Core::JsonParseError parseError;
    const Core::JsonNode list = text ? Core::ParseJson(*text, &parseError) : Core::JsonNode();
    if (list.IsEmpty()) return location;  // the checks tell what is wrong with it
    const Core::JsonNode& entry = list[location.book];
    if (!entry.IsObject())
        return fail(fmt::format("book \"{}\" is not in {}/{}", location.book, location.rootLabel, kStoriesListFile));
    if (!location.chapter.empty() && !entry["chapters"][location.chapter].IsObject())
        return fail(fmt::format("{} is no chapter folder: \"{}\" is not a chapter of book {} in {}/{}", path.string(),
                                location.chapter, location.book, location.rootLabel, kStoriesListFile));
    return location;
}

std::optional<ContentLocation> LocateContent(const fs::path& path, const std::string& book, const std::string& chapter,
                                             std::string* error) {
    auto location = LocateContent(path, error);
    if (!location) return std::nullopt;
    auto fail = [&](std::string message) -> std::optional<ContentLocation> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!book.empty()) {
        // A path at the content folder has no book yet and accepts whichever is named; a path
        // inside a book accepts only that same book.
        if (!location->book.empty() && location->book != book)
            return fail(fmt::format("{} is a folder of book {}, not of book {}", path.string(), location->book, book));
        location->book = book;
    }
    if (!chapter.empty()) {
        if (location->book.empty()) return fail("--chapter needs the book: give --book or the book's folder");
        // Replaces a chapter taken from the path.
        location->chapter = chapter;
    }
    return location;
}

}  // namespace Quillon::Pack
