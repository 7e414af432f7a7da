#pragma once
// Reads the chapter configuration file and the book configuration file into a ChapterConfig.

#include "core/chapter_config.h"
#include "core/json.h"

namespace Quillon::Core {

class StoryConfigurationParser {
public:
    // The chapter file: Default becomes a new save-data object filled from its "default" object
    // (all fields empty, 0 or false when there is none).
    static void Parse(ChapterConfig& entity, const JsonNode& json);

    // The book file: "narrator_name" and "wardrobe_background", then every map, each section read
    // on its own in a fixed order. A section that fails part way (it is not an object, an actor is
    // not an object, a text is an array or an object) logs
    // "HistoryConfigurationParser.Init: reading json <section> node error" with the failure and
    // keeps the entries read before it; the next section is read as usual.
    static void ParseBook(ChapterConfig& entity, const JsonNode& json);
};

}  // namespace Quillon::Core
