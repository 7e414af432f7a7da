#pragma once

#include "core/game_config.h"
#include "core/json.h"

namespace Quillon::Core {

class ConfigParser {
public:
    // "server_url"; then "languages", one LocalizationConfig per key in file order (a failure part
    // way, such as a language that is not an object, logs
    // "StoryConfigurationParser.Init: reading json chapters node error" and keeps the languages
    // read before it); then the three book lists, each a fresh list.
    static void Parse(GameConfig& entity, const JsonNode& json);
};

}  // namespace Quillon::Core
