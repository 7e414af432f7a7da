#pragma once
// Reads and writes the save-data object of one book.

#include "core/json.h"
#include "core/story_save_data_entity.h"

namespace Quillon::Core {

class StorySaveDataParser {
public:
    // Sets all fourteen members from `json`. Absent or mistyped keys give "", 0 or false;
    // CompletedChapters becomes a new set of the array's texts (a chapter listed twice is one
    // entry), UsedOptions a new list in array order. Never fails.
    static void Parse(StorySaveDataEntity& entity, const JsonNode& json);
    // The save-data object, keys in the order the server expects; the set in its enumeration order.
    static JsonNode MakeJson(const StorySaveDataEntity& entity);
};

}  // namespace Quillon::Core
