/*
 * Turns text resources into parsed JSON, either as a node tree or as simdjson's document. Loading
 * throws when the resource is missing, whereas a failed parse is logged under the resource's name
 * and returned as an empty result, so callers have to check for both outcomes.
 */
#include "core/json_processor.h"

#include "core/game_logger.h"
#include "core/object_loader.h"

#include <fmt/format.h>

namespace Quillon::Core {

// The shared pointer returned here is a temporary that lives until the full expression ends, so
// the asset's text stays valid throughout the parse.
JsonNode JsonProcessor::LoadFromTextAsset(std::string_view path) { return Parse(*LoadTextAsset(path)); }

std::shared_ptr<const TextAsset> JsonProcessor::LoadTextAsset(std::string_view path) {
    auto asset = ObjectLoader::LoadResource<TextAsset>(path);
    if (!asset) throw MissingResourceError(fmt::format("text resource not found: {}", path));
    return asset;
}

JsonNode JsonProcessor::Parse(const TextAsset& textAsset) { return Parse(textAsset.text, textAsset.name); }

namespace {
void LogParseFailure(std::string_view nameForLog, const JsonParseError& error) {
    GameLogger::LogError(fmt::format("JsonProcessor.Parse: {} {}", nameForLog, error.ToString()));
}
}  // namespace

JsonNode JsonProcessor::Parse(std::string_view text, std::string_view nameForLog) {
    JsonParseError error;
    JsonNode node = ParseJson(text, &error);
    if (node.IsEmpty()) LogParseFailure(nameForLog, error);
    return node;
}

std::optional<JsonDom> JsonProcessor::ParseDocument(const TextAsset& textAsset) {
    JsonParseError error;
    std::optional<JsonDom> document = JsonDom::Parse(textAsset.text, &error);
    if (!document) LogParseFailure(textAsset.name, error);
    return document;
}

}  // namespace Quillon::Core
