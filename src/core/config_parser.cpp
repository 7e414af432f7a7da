/*
 * Fills the game configuration from JSON: server address first, then languages, then book lists.
 * Only the languages step is guarded, so trouble there does not stop the lists from being read.
 */
#include "core/config_parser.h"

#include "core/game_logger.h"
#include "core/json_reading.h"
#include "core/localization_parser.h"

namespace Quillon::Core {

void ConfigParser::Parse(GameConfig& entity, const JsonNode& json) {
    entity.ServerUrl = json["server_url"].AsString();
    // Cleared before the try, so a reused entity loses its old languages even when the section is
    // absent.
    entity.AvailableLanguages = {};
    try {
        const JsonNode& languages = json["languages"];
        if (!languages.IsAbsent()) {
            RequireObject(languages, "\"languages\"");
            for (const auto& [code, value] : languages.Members()) {
                LocalizationConfig language;
                LocalizationParser::Parse(language, value);
                // Added only once its parse has returned, so a language that throws leaves no
                // half-filled entry.
                entity.AvailableLanguages.Add(code, std::move(language));
            }
        }
    } catch (const std::exception& e) {
        GameLogger::LogError("StoryConfigurationParser.Init: reading json chapters node error", e);
    }
    entity.MustPlayBook = ReadTextList(json["must_play_books"]);
    entity.PromotedBooks = ReadTextList(json["promoted_books"]);
    entity.RemovedBooks = ReadTextList(json["removed_books"]);
}

}  // namespace Quillon::Core
