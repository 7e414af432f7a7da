/*
 * Builds book records from the parsed book list, one for each member and under its id.
 * ParseBooksList hands every book to Parse, which passes chapters and photos on to their own
 * parsers. Those two sections each have a try block, so an exception in one is logged and the
 * other fields are still read.
 */
#include "core/book_parser.h"

#include "core/book_photo_parser.h"
#include "core/chapter_parser.h"
#include "core/game_logger.h"
#include "core/json_reading.h"

#include <fmt/format.h>

namespace Quillon::Core {

// Assigns every field of the entity, so nothing from an earlier use of it survives.
void BookParser::Parse(BookEntity& entity, const JsonNode& json) {
    entity.Stars = json["stars"].AsInt();
    entity.Chapters = {};
    // The map was emptied before this block, and entries are added one by one: if the third
    // chapter throws, the first two stay and the rest are skipped. An absent key leaves the map
    // empty without a log entry.
    try {
        const JsonNode& chapters = json["chapters"];
        if (!chapters.IsAbsent()) {
            RequireObject(chapters, "\"chapters\"");
            entity.Chapters.reserve(chapters.Count());
            for (const auto& [chapterId, value] : chapters.Members()) {
                RequireObject(value, fmt::format("chapter \"{}\"", chapterId));
                InfoChapter chapter;
                ChapterParser::Parse(chapter, value);
                entity.Chapters.Add(chapterId, std::move(chapter));
            }
        }
    } catch (const std::exception& e) {
        GameLogger::LogError("StoryConfigurationParser.Init: reading json chapters node error", e);
    }
    entity.IsActive = json["is_active"].AsBool();
    entity.Banner = json["banner"].AsString();
    entity.InfoIcon = json["info_icon"].AsString();
    entity.Preloader = json["preloader"].AsString();
    entity.PreloaderIcon = json["preloader_icon"].AsString();
    entity.LocalizationPath = json["localization"].AsString();
    entity.Tags = ReadTextList(json["tags"]);
    entity.LockedCountries = ReadTextList(json["locked_countries"]);
    entity.Photos = {};
    entity.PhotosPaths = {};
    try {
        const JsonNode& photos = json["photos"];
        if (!photos.IsAbsent()) {
            RequireObject(photos, "\"photos\"");
            for (const auto& [photoId, value] : photos.Members()) {
                BookPhotoEntity photo;
                BookPhotoParser::Parse(photo, value);
                // Price and path go in under the same id, so the two maps can be read side by
                // side.
                entity.Photos.Add(photoId, photo.Price);
                entity.PhotosPaths.Add(photoId, std::move(photo.Path));
            }
        }
    } catch (const std::exception& e) {
        GameLogger::LogError("StoryConfigurationParser.Init: reading json photos node error", e);
    }
    entity.IsFinished = false;
}

// There is no try block here: an exception from outside Parse's two guarded sections ends the
// whole list, not just one book.
OrderedMap<BookEntity> BookParser::ParseBooksList(const JsonNode& json) {
    OrderedMap<BookEntity> books;
    books.reserve(json.Count());
    for (const auto& [bookId, value] : json.Members()) {
        BookEntity book;
        Parse(book, value);
        books.Add(bookId, std::move(book));
    }
    return books;
}

}  // namespace Quillon::Core
