#pragma once

#include "core/game_config.h"
#include "core/json.h"

namespace Quillon::Core {

class LocalizationParser {
public:
    // One language of the game configuration: "default_book", then one entry per id of
    // "available_books" (an id listed twice keeps its first entry), flagged by "finished_books"
    // and "new_books". Arrays are read only when they hold at least one element. A language that
    // is not an object throws FormatError.
    static void Parse(LocalizationConfig& entity, const JsonNode& json);
};

}  // namespace Quillon::Core
