/*
 * Fills a ChapterConfig from two JSON documents: Parse takes the default save data, ParseBook the
 * book-wide texts and maps. The map sections all pass through ReadSection, which owns the error
 * handling, while small lambdas decide how one value becomes a cost, a text, an id list or an
 * actor. An exception from such a lambda ends only its own section.
 */
#include "core/story_configuration_parser.h"

#include "core/game_logger.h"
#include "core/json_reading.h"
#include "core/story_configuration_actor_parser.h"
#include "core/story_save_data_parser.h"

#include <fmt/format.h>

namespace Quillon::Core {

namespace {

// Reads one map section: a fresh map is stored first, then one entry per key in file order.
template <typename V, typename ReadEntry>
void ReadSection(const JsonNode& json, std::string_view key, OrderedMap<V>& out, ReadEntry readEntry) {
    // Replacing the map before anything can fail means no entries from an earlier read survive,
    // even when the section is absent or malformed.
    out = OrderedMap<V>();
    try {
        const JsonNode& section = json[key];
        // A missing section is allowed: the map stays empty and nothing is logged.
        if (section.IsAbsent()) return;
        RequireObject(section, fmt::format("\"{}\"", key));
        out.reserve(section.Count());
        // Entries go straight into the caller's map, not into a local one. If the third of five
        // values throws, the first two stay and the last three are not read.
        for (const auto& [id, value] : section.Members()) out.Add(id, readEntry(id, value));
    } catch (const std::exception& e) {
        GameLogger::LogError(fmt::format("HistoryConfigurationParser.Init: reading json {} node error", key), e);
    }
}

void ReadTexts(const JsonNode& json, std::string_view key, TextMap& out) {
    // The lambda builds a label such as: entry "door" of "sounds", which names the offending value
    // if it cannot be read as text.
    ReadSection(json, key, out, [key](const std::string& id, const JsonNode& value) {
        return ReadScalarText(value, fmt::format("entry \"{}\" of \"{}\"", id, key));
    });
}

void ReadCosts(const JsonNode& json, std::string_view key, CostMap& out) {
    ReadSection(json, key, out, [](const std::string&, const JsonNode& value) { return value.AsInt(); });
}

void ReadSets(const JsonNode& json, std::string_view key, IdSetMap& out) {
    ReadSection(json, key, out, [](const std::string&, const JsonNode& value) { return ReadTextList(value); });
}

}  // namespace

void StoryConfigurationParser::Parse(ChapterConfig& entity, const JsonNode& json) {
    // A new object is made on each call, so holders of a previous Default do not see it change.
    auto saveData = std::make_shared<StorySaveDataEntity>();
    StorySaveDataParser::Parse(*saveData, json["default"]);
    entity.Default = std::move(saveData);
}

void StoryConfigurationParser::ParseBook(ChapterConfig& entity, const JsonNode& json) {
    entity.NarratorName = json["narrator_name"].AsString();
    entity.WardrobeBackground = json["wardrobe_background"].AsString();
    ReadSection(json, "actors", entity.Actors, [](const std::string&, const JsonNode& value) {
        StoryConfigurationActorEntity actor;
        // Parse throws for an actor that is not an object, and the catch in ReadSection then ends
        // the section.
        StoryConfigurationActorParser::Parse(actor, value);
        return actor;
    });
    ReadCosts(json, "rewards", entity.Rewards);
    ReadCosts(json, "options", entity.Options);
    ReadCosts(json, "clothes", entity.Clothes);
    ReadCosts(json, "heads", entity.Heads);
    ReadTexts(json, "sounds", entity.Sounds);
    ReadTexts(json, "backgrounds", entity.Backgrounds);
    ReadTexts(json, "characters", entity.Characters);
    ReadTexts(json, "images", entity.Images);
    // Keys and members use different words from here on: "heads" sets fill the HairStyles members
    // and "clothes" sets the OutfitStyles ones.
    ReadSets(json, "heads_sets", entity.HairStyles);
    ReadSets(json, "clothes_sets", entity.OutfitStyles);
    ReadTexts(json, "wardrobe_backgrounds_for_parts", entity.WardrobeBackgroundsForParts);
    ReadSets(json, "customize_task_heads_sets", entity.CustomizeTaskHairStyles);
    ReadSets(json, "customize_task_clothes_sets", entity.CustomizeTaskOutfitStyles);
    ReadTexts(json, "min_level_availability_hairs_mapping", entity.MinLevelAvailabilityHairsMapping);
    ReadTexts(json, "min_level_availability_outfits_mapping", entity.MinLevelAvailabilityOutfitsMapping);
    ReadCosts(json, "real_chapter_index", entity.RealChapterIndex);
}

}  // namespace Quillon::Core
