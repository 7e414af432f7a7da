/*
 * Fills a language's configuration from its JSON object, turning the finished and new lists into
 * sets first so each available book can be flagged by lookup.
 */
#include "core/localization_parser.h"

#include "core/json_reading.h"
#include "core/ordered_set.h"

namespace Quillon::Core {

void LocalizationParser::Parse(LocalizationConfig& entity, const JsonNode& json) {
    RequireObject(json, "a language");
    entity.StarterBook = json["default_book"].AsString();
    OrderedSet finished;
    for (std::string& id : ReadTextList(json["finished_books"])) finished.Add(std::move(id));
    OrderedSet fresh;
    for (std::string& id : ReadTextList(json["new_books"])) fresh.Add(std::move(id));
    entity.AvailableBooks = {};
    for (std::string& id : ReadTextList(json["available_books"])) {
        // Both lookups come before Add, which moves the id away.
        BookLocalizationConfig book{finished.Contains(id), fresh.Contains(id)};
        entity.AvailableBooks.Add(std::move(id), book);
    }
}

}  // namespace Quillon::Core
