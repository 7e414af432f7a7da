/*
 * Turns text resources into JSON trees; the asset loader and the asset overload both end in the
 * text overload of Parse, which does the parsing and logging.
 */
#include "core/json_processor.h"

#include "core/game_logger.h"
#include "core/object_loader.h"

#include <fmt/format.h>

namespace Quillon::Core {

JsonNode JsonProcessor::LoadFromTextAsset(std::string_view path) {
    const auto asset = ObjectLoader::LoadResource<TextAsset>(path);
    if (!asset) throw MissingResourceError(fmt::format("text resource not found: {}", path));
    return Parse(*asset);
}

JsonNode JsonProcessor::Parse(const TextAsset& textAsset) { return Parse(textAsset.text, textAsset.name); }

JsonNode JsonProcessor::Parse(std::string_view text, std::string_view nameForLog) {
    JsonParseError error;
    JsonNode node = ParseJson(text, &error);
    // The caller gets only the empty node; the error's details go no further than this log line.
    if (node.IsEmpty()) GameLogger::LogError(fmt::format("JsonProcessor.Parse: {} {}", nameForLog, error.ToString()));
    return node;
}

}  // namespace Quillon::Core
