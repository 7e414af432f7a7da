/*
 * Converts one book's save data from JSON and back. Parse and MakeJson use the same fourteen keys,
 * so what one writes the other can read; a key changed or added on one side has to be changed on
 * the other as well.
 */
#include "core/story_save_data_parser.h"

#include "core/json_reading.h"

namespace Quillon::Core {

void StorySaveDataParser::Parse(StorySaveDataEntity& entity, const JsonNode& json) {
    entity.HeroName = json["hero_name"].AsString();
    entity.LastBgImageId = json["last_bg_image"].AsString();
    entity.LastSoundId = json["last_sound"].AsString();
    entity.LastChapterId = json["last_chapter_id"].AsString();
    entity.LastPartId = json["last_part_id"].AsString();
    entity.LastStepId = json["last_step_id"].AsInt();
    entity.LastHeroId = json["last_hero_id"].AsString();
    entity.LastHeroClothId = json["last_hero_cloth_id"].AsString();
    entity.LastHeroHeadId = json["last_hero_head_id"].AsString();
    entity.HeroHeadIdBeforeForce = json["head_id_before_force"].AsString();
    // The key is spelled "outift" here and in MakeJson. Both must keep the same spelling, or a
    // stored outfit id would come back empty.
    entity.HeroOutfitIdBeforeForce = json["outift_id_before_force"].AsString();
    // A new set is built and swapped in, because the old one may be shared with clones; clearing
    // it in place would empty theirs too.
    auto completed = std::make_shared<OrderedSet>();
    for (const JsonNode& element : json["completed_chapters"].Elements()) completed->Add(element.AsString());
    entity.CompletedChapters = std::move(completed);
    entity.BookComplete = json["book_complete"].AsBool();
    // A new list for the same reason: clones keep the one they already refer to.
    entity.UsedOptions = std::make_shared<std::vector<std::string>>(ReadTextList(json["used_options"]));
}

JsonNode StorySaveDataParser::MakeJson(const StorySaveDataEntity& entity) {
    JsonNode json = JsonNode::Object();
    json.Set("hero_name", entity.HeroName);
    json.Set("last_bg_image", entity.LastBgImageId);
    json.Set("last_sound", entity.LastSoundId);
    json.Set("last_chapter_id", entity.LastChapterId);
    json.Set("last_part_id", entity.LastPartId);
    json.Set("last_step_id", entity.LastStepId);
    json.Set("last_hero_id", entity.LastHeroId);
    json.Set("last_hero_cloth_id", entity.LastHeroClothId);
    json.Set("last_hero_head_id", entity.LastHeroHeadId);
    json.Set("outift_id_before_force", entity.HeroOutfitIdBeforeForce);
    json.Set("head_id_before_force", entity.HeroHeadIdBeforeForce);
    JsonNode completed = JsonNode::Array();
    // A null pointer still gives an empty array, so the key is always written; the options below
    // are handled alike.
    if (entity.CompletedChapters)
        for (const std::string& chapter : *entity.CompletedChapters) completed.Push(chapter);
    json.Set("completed_chapters", std::move(completed));
    json.Set("book_complete", entity.BookComplete);
    JsonNode used = JsonNode::Array();
    if (entity.UsedOptions)
        for (const std::string& option : *entity.UsedOptions) used.Push(option);
    json.Set("used_options", std::move(used));
    return json;
}

}  // namespace Quillon::Core
