/*
 * Fills an actor entity from its JSON object, checking the shape first so that a wrong one throws
 * before either member is changed.
 */
#include "core/story_configuration_actor_parser.h"

#include "core/json_reading.h"

namespace Quillon::Core {

void StoryConfigurationActorParser::Parse(StoryConfigurationActorEntity& entity, const JsonNode& json) {
    RequireObject(json, "an actor");
    entity.Name = json["name"].AsString();
    entity.CharacterPreset = json["character_preset"].AsString();
}

}  // namespace Quillon::Core
