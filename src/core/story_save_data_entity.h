#pragma once
// The save data of one book: where the player stands (chapter, part, step), the scene at the
// save point, the hero's name and look, and the choices made. The same format is the "default"
// section of a chapter configuration, from which a newly started book's save data is made.

#include "core/ordered_set.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quillon::Core {

class StorySaveDataEntity {
public:
    std::string HeroName;
    std::string LastBgImageId;
    std::string LastSoundId;  // "" when no sound plays
    std::string LastChapterId;
    std::string LastPartId;   // "__default" names the chapter's first part
    // Tasks of the part already started: the task at LastStepId - 1 is the current one; 0 means
    // the part has not begun.
    std::int32_t LastStepId = 0;
    std::string LastHeroId;
    std::string LastHeroClothId;
    std::string LastHeroHeadId;
    std::string HeroHeadIdBeforeForce;
    std::string HeroOutfitIdBeforeForce;
    // Never null. Shared with clones: see Clone().
    std::shared_ptr<OrderedSet> CompletedChapters = std::make_shared<OrderedSet>();
    bool BookComplete = false;
    // Option ids in the order picked, without duplicates. Never null; shared with clones.
    std::shared_ptr<std::vector<std::string>> UsedOptions = std::make_shared<std::vector<std::string>>();

    // A new object with every text, number and flag copied, and with CompletedChapters and
    // UsedOptions referring to the same set and list as this one: the player manager's copy and
    // the book runner's working copy see each other's recorded choices and completed chapters.
    // (A plain C++ copy shares them the same way.)
    std::shared_ptr<StorySaveDataEntity> Clone() const;

    // The log form: "HeroName=...; LastBgImageId=...; ...LastHeroHeadId=...;".
    std::string ToString() const;
};

using StorySaveDataPtr = std::shared_ptr<StorySaveDataEntity>;

}  // namespace Quillon::Core
