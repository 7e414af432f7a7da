/*
 * Converts save data between JSON and its entity through the core parser, and strips chosen
 * options from an entity.
 */
#include "server/save_data_json.h"

#include <algorithm>
#include <vector>

#include "core/story_save_data_parser.h"

namespace Quillon::Server {

Core::StorySaveDataEntity ReadSaveData(const Core::JsonNode& json) {
    Core::StorySaveDataEntity data;
    Core::StorySaveDataParser::Parse(data, json);
    return data;
}

Core::JsonNode SaveDataJson(const Core::StorySaveDataEntity& data) { return Core::StorySaveDataParser::MakeJson(data); }

// Matches the marker anywhere in an id, keeps the order of the remaining options and returns how
// many were removed. An empty marker matches every id and clears the list.
std::size_t RemoveOptionsContaining(Core::StorySaveDataEntity& data, const std::string& marker) {
    std::vector<std::string>& options = *data.UsedOptions;
    const std::size_t before = options.size();
    options.erase(std::remove_if(options.begin(), options.end(),
                                 [&](const std::string& id) { return id.find(marker) != std::string::npos; }),
                  options.end());
    return before - options.size();
}

}  // namespace Quillon::Server
