#include "server/save_data_json.h"

#include <algorithm>

namespace Quillon::Server {

using Core::JsonNode;

namespace {

std::vector<std::string> ReadList(const JsonNode& node) {
    std::vector<std::string> list;
    for (const auto& e : node.Elements()) list.push_back(e.AsString());
    return list;
}

JsonNode WriteList(const std::vector<std::string>& list) {
    JsonNode array = JsonNode::Array();
    for (const auto& item : list) array.Push(JsonNode(item));
    return array;
}

}  // namespace

SaveData SaveData::FromJson(const JsonNode& json) {
    SaveData d;
    d.HeroName = json["hero_name"].AsString();
    d.LastBgImageId = json["last_bg_image"].AsString();
    d.LastSoundId = json["last_sound"].AsString();
    d.LastChapterId = json["last_chapter_id"].AsString();
    d.LastPartId = json["last_part_id"].AsString();
    d.LastStepId = json["last_step_id"].AsInt();
    d.LastHeroId = json["last_hero_id"].AsString();
    d.LastHeroClothId = json["last_hero_cloth_id"].AsString();
    d.LastHeroHeadId = json["last_hero_head_id"].AsString();
    d.HeroOutfitIdBeforeForce = json["outift_id_before_force"].AsString();
    d.HeroHeadIdBeforeForce = json["head_id_before_force"].AsString();
    for (auto& chapter : ReadList(json["completed_chapters"])) d.AddCompleted(chapter);
    d.BookComplete = json["book_complete"].AsBool();
    d.UsedOptions = ReadList(json["used_options"]);
    return d;
}

JsonNode SaveData::ToJson() const {
    JsonNode o = JsonNode::Object();
    o.Set("hero_name", HeroName);
    o.Set("last_bg_image", LastBgImageId);
    o.Set("last_sound", LastSoundId);
    o.Set("last_chapter_id", LastChapterId);
    o.Set("last_part_id", LastPartId);
    o.Set("last_step_id", static_cast<int>(LastStepId));
    o.Set("last_hero_id", LastHeroId);
    o.Set("last_hero_cloth_id", LastHeroClothId);
    o.Set("last_hero_head_id", LastHeroHeadId);
    o.Set("outift_id_before_force", HeroOutfitIdBeforeForce);
    o.Set("head_id_before_force", HeroHeadIdBeforeForce);
    o.Set("completed_chapters", WriteList(CompletedChapters));
    o.Set("book_complete", BookComplete);
    o.Set("used_options", WriteList(UsedOptions));
    return o;
}

bool SaveData::IsCompleted(const std::string& chapterId) const {
    return std::find(CompletedChapters.begin(), CompletedChapters.end(), chapterId) != CompletedChapters.end();
}

void SaveData::AddCompleted(const std::string& chapterId) {
    if (!IsCompleted(chapterId)) CompletedChapters.push_back(chapterId);
}

void SaveData::RemoveCompleted(const std::string& chapterId) {
    CompletedChapters.erase(std::remove(CompletedChapters.begin(), CompletedChapters.end(), chapterId),
                            CompletedChapters.end());
}

std::size_t SaveData::RemoveOptionsContaining(const std::string& marker) {
    const std::size_t before = UsedOptions.size();
    UsedOptions.erase(std::remove_if(UsedOptions.begin(), UsedOptions.end(),
                                     [&](const std::string& id) { return id.find(marker) != std::string::npos; }),
                      UsedOptions.end());
    return before - UsedOptions.size();
}

}  // namespace Quillon::Server
