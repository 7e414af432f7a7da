#include "server/save_data_json.h"

#include <algorithm>

#include "core/story_save_data_entity.h"
#include "core/story_save_data_parser.h"

namespace Quillon::Server {

using Core::JsonNode;

SaveData SaveData::FromJson(const JsonNode& json) {
    Core::StorySaveDataEntity entity;
    Core::StorySaveDataParser::Parse(entity, json);
    SaveData d;
    d.HeroName = entity.HeroName;
    d.LastBgImageId = entity.LastBgImageId;
    d.LastSoundId = entity.LastSoundId;
    d.LastChapterId = entity.LastChapterId;
    d.LastPartId = entity.LastPartId;
    d.LastStepId = entity.LastStepId;
    d.LastHeroId = entity.LastHeroId;
    d.LastHeroClothId = entity.LastHeroClothId;
    d.LastHeroHeadId = entity.LastHeroHeadId;
    d.HeroOutfitIdBeforeForce = entity.HeroOutfitIdBeforeForce;
    d.HeroHeadIdBeforeForce = entity.HeroHeadIdBeforeForce;
    d.CompletedChapters = entity.CompletedChapters->Items();
    d.BookComplete = entity.BookComplete;
    d.UsedOptions = *entity.UsedOptions;
    return d;
}

JsonNode SaveData::ToJson() const {
    Core::StorySaveDataEntity entity;
    entity.HeroName = HeroName;
    entity.LastBgImageId = LastBgImageId;
    entity.LastSoundId = LastSoundId;
    entity.LastChapterId = LastChapterId;
    entity.LastPartId = LastPartId;
    entity.LastStepId = LastStepId;
    entity.LastHeroId = LastHeroId;
    entity.LastHeroClothId = LastHeroClothId;
    entity.LastHeroHeadId = LastHeroHeadId;
    entity.HeroOutfitIdBeforeForce = HeroOutfitIdBeforeForce;
    entity.HeroHeadIdBeforeForce = HeroHeadIdBeforeForce;
    for (const auto& chapter : CompletedChapters) entity.CompletedChapters->Add(chapter);
    entity.BookComplete = BookComplete;
    *entity.UsedOptions = UsedOptions;
    return Core::StorySaveDataParser::MakeJson(entity);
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
