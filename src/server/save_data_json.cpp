/*
 * Converts save data between JSON and the entity, and strips used options from an entity in place.
 * Reading and tree building go through StorySaveDataParser, while SaveDataText appends the object
 * to one string by hand. A member added to or moved in the parser's MakeJson has to change in
 * SaveDataText too, or the two outputs differ.
 */
#include "server/save_data_json.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "core/story_save_data_parser.h"

namespace Quillon::Server {

Core::StorySaveDataEntity ReadSaveData(const Core::JsonNode& json) {
    Core::StorySaveDataEntity data;
    Core::StorySaveDataParser::Parse(data, json);
    return data;
}

Core::JsonNode SaveDataJson(const Core::StorySaveDataEntity& data) { return Core::StorySaveDataParser::MakeJson(data); }

std::string SaveDataText(const Core::StorySaveDataEntity& data) {
    std::string out;
    out.reserve(256 + data.HeroName.size() + 40 * (data.UsedOptions ? data.UsedOptions->size() : 0));
    // The members, their order and their kinds as StorySaveDataParser::MakeJson makes them.
    const auto text = [&](std::string_view key, const std::string& value) {
        // An empty `out` means the object is not open yet. Only this lambda opens it, so a text
        // member has to come first: `list` and the plain appends below start with a comma
        // unconditionally.
        out.push_back(out.empty() ? '{' : ',');
        Core::AppendJsonString(out, key);
        out.push_back(':');
        Core::AppendJsonString(out, value);
    };
    const auto list = [&](std::string_view key, const auto* values) {
        out.push_back(',');
        Core::AppendJsonString(out, key);
        out += ":[";
        bool first = true;
        // A null container is written as [], just like an empty one.
        if (values) {
            for (const std::string& value : *values) {
                if (!first) out.push_back(',');
                first = false;
                Core::AppendJsonString(out, value);
            }
        }
        out.push_back(']');
    };
    text("hero_name", data.HeroName);
    text("last_bg_image", data.LastBgImageId);
    text("last_sound", data.LastSoundId);
    text("last_chapter_id", data.LastChapterId);
    text("last_part_id", data.LastPartId);
    out += ",\"last_step_id\":";
    out += fmt::format_int(data.LastStepId).c_str();
    text("last_hero_id", data.LastHeroId);
    text("last_hero_cloth_id", data.LastHeroClothId);
    text("last_hero_head_id", data.LastHeroHeadId);
    text("outift_id_before_force", data.HeroOutfitIdBeforeForce);
    text("head_id_before_force", data.HeroHeadIdBeforeForce);
    list("completed_chapters", data.CompletedChapters.get());
    out += data.BookComplete ? ",\"book_complete\":true" : ",\"book_complete\":false";
    list("used_options", data.UsedOptions.get());
    out.push_back('}');
    return out;
}

std::size_t RemoveOptionsContaining(Core::StorySaveDataEntity& data, const std::string& marker) {
    // The options list must exist here: unlike SaveDataText, this dereferences it without a null
    // test. An empty marker is found in every id, so it would clear the list.
    std::vector<std::string>& options = *data.UsedOptions;
    const std::size_t before = options.size();
    // remove_if keeps the remaining options in their order.
    options.erase(std::remove_if(options.begin(), options.end(),
                                 [&](const std::string& id) { return id.find(marker) != std::string::npos; }),
                  options.end());
    return before - options.size();
}

}  // namespace Quillon::Server
