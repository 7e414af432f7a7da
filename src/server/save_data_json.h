#pragma once
// The save-data object of one book as the server stores and sends it, read and written by the
// client's own StorySaveDataParser (absent or mistyped keys give "", 0 or false; a chapter listed
// twice is one entry; the fourteen keys in the client's order), held in plain lists that the
// server's rules edit.

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"

namespace Quillon::Server {

struct SaveData {
    std::string HeroName;
    std::string LastBgImageId;
    std::string LastSoundId;
    std::string LastChapterId;
    std::string LastPartId;
    std::int32_t LastStepId = 0;
    std::string LastHeroId;
    std::string LastHeroClothId;
    std::string LastHeroHeadId;
    std::string HeroOutfitIdBeforeForce;
    std::string HeroHeadIdBeforeForce;
    std::vector<std::string> CompletedChapters;  // no duplicates, first-seen order
    bool BookComplete = false;
    std::vector<std::string> UsedOptions;

    static SaveData FromJson(const Core::JsonNode& json);
    Core::JsonNode ToJson() const;

    bool IsCompleted(const std::string& chapterId) const;
    void AddCompleted(const std::string& chapterId);
    void RemoveCompleted(const std::string& chapterId);
    // Removes every used option whose id contains `marker`; returns how many went.
    std::size_t RemoveOptionsContaining(const std::string& marker);
};

}  // namespace Quillon::Server
