#pragma once

#include "core/json.h"
#include "core/story_configuration_actor_entity.h"

namespace Quillon::Core {

class StoryConfigurationActorParser {
public:
    // "name" and "character_preset" as texts; an actor that is not an object throws FormatError
    // (its section of the book configuration then stops there).
    static void Parse(StoryConfigurationActorEntity& entity, const JsonNode& json);
};

}  // namespace Quillon::Core
