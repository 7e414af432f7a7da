/*
 * Copies save data through the plain copy constructor, which duplicates the shared pointers but
 * not the set and list behind them, and formats it for the log.
 */
#include "core/story_save_data_entity.h"

#include <fmt/format.h>

namespace Quillon::Core {

std::shared_ptr<StorySaveDataEntity> StorySaveDataEntity::Clone() const {
    return std::make_shared<StorySaveDataEntity>(*this);
}

// The ids kept from before a forced change, the completed chapters, BookComplete and UsedOptions
// are left out.
std::string StorySaveDataEntity::ToString() const {
    return "HeroName=" + HeroName + "; LastBgImageId=" + LastBgImageId + "; LastSoundId=" + LastSoundId +
           "; LastChapterId=" + LastChapterId + "; LastPartId=" + LastPartId + ";" +
           fmt::format("LastStepId={0}; LastHeroId={1}; LastHeroClothId={2}; LastHeroHeadId={3};", LastStepId,
                       LastHeroId, LastHeroClothId, LastHeroHeadId);
}

}  // namespace Quillon::Core
