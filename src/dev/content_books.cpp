/*
 * Turns the book list of a content folder into book and chapter records whose paths point at
 * source files. ReadContentBooks parses the list, keeps the entries that the location selects and
 * passes their asset paths through SourceFileOf, which places them under the root. None of the
 * paths is checked on disk here, so a caller learns of a missing file only when it opens it.
 */
#include "dev/content_books.h"

#include "core/whole_file.h"
#include "pack/content_sources.h"

#include <fmt/format.h>

#include <algorithm>

namespace Quillon::Dev {

namespace fs = std::filesystem;

fs::path SourceFileOf(const fs::path& root, std::string_view assetPath, std::string_view ending) {
    std::string path(assetPath);
    // Only a leading "stories/" (8 characters) is swapped; the same word further inside the path
    // stays.
    if (path.rfind("stories/", 0) == 0) path = "books/" + path.substr(8);
    return root / (path + std::string(ending));
}

fs::path ContentBook::Texts(const std::string& language) const {
    return localizationFolder / ("localization_" + language + ".json");
}

std::optional<std::vector<ContentBook>> ReadContentBooks(const Pack::ContentLocation& location, std::string* error) {
    const fs::path listFile = location.root / Pack::kStoriesListFile;
    const auto text = Core::ReadWholeFile(listFile);
    Core::JsonParseError parseError;
    // An unreadable file gives an empty node, so it fails the same object test as bad JSON. The
    // message checks the text first to tell the two apart.
    const Core::JsonNode list = text ? Core::ParseJson(*text, &parseError) : Core::JsonNode();
    if (!list.IsObject()) {
        if (error)
            *error = fmt::format("{}/{}: {}", location.rootLabel, Pack::kStoriesListFile,
                                 !text ? std::string("cannot be read")
                                       : list.IsEmpty() ? "malformed JSON: " + parseError.ToString()
                                                        : std::string("the book list is no object"));
        return std::nullopt;
    }
    std::vector<ContentBook> books;
    for (const auto& [bookId, entry] : list.Members()) {
        // An empty book or chapter in the location means no filter.
        if (!location.book.empty() && bookId != location.book) continue;
        ContentBook book;
        book.id = bookId;
        book.localizationFolder = SourceFileOf(location.root, entry["localization"].AsString(), "");
        for (const auto& [chapterId, info] : entry["chapters"].Members()) {
            if (!location.chapter.empty() && chapterId != location.chapter) continue;
            ContentChapter chapter;
            chapter.id = chapterId;
            chapter.entry = info;
            chapter.scenario = SourceFileOf(location.root, info["scenario"].AsString(), ".json");
            chapter.config = SourceFileOf(location.root, info["config"].AsString(), ".json");
            chapter.bookConfig = SourceFileOf(location.root, info["book_config"].AsString(), ".json");
            for (const Core::JsonNode& language : info["available_localizations"].Elements()) {
                chapter.languages.push_back(language.AsString());
                // Keeps first-seen order without duplicates: chapters with en, de and then de, fr
                // give the book en, de, fr.
                if (std::find(book.languages.begin(), book.languages.end(), language.AsString()) == book.languages.end())
                    book.languages.push_back(language.AsString());
            }
            book.chapters.push_back(std::move(chapter));
        }
        books.push_back(std::move(book));
    }
    // Only a lack of books counts as failure. A book whose chapters were all filtered out is still
    // returned, with an empty chapter list.
    if (books.empty() && error) *error = fmt::format("no book {} in {}/{}", location.book, location.rootLabel, Pack::kStoriesListFile);
    if (books.empty()) return std::nullopt;
    return books;
}

}  // namespace Quillon::Dev
