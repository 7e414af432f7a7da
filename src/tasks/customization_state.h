#pragma once
// The hero's look for the book being read, and the answers the wardrobe, the choice view and the
// tasks need about it: which character, head and outfit the hero wears, what to return to after
// a forced change, what an item or option costs in crystals, whether it is paid ("premium"),
// whether the player owns it, which wardrobe styles are available at the current part, and the
// wardrobe's background. The book runner owns one and forwards its properties.
//
// State lives in the runner's copy of the book's save data, ownership in the player record
// (asked through the task context's player manager), costs and styles in the chapter
// configuration. Every operation that needs the book throws TaskFailure while none is set.

#include "tasks/customize_type.h"
#include "tasks/task_context.h"

#include "core/assets.h"
#include "core/chapter_config.h"
#include "core/story_save_data_entity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Game {

class CustomizationState {
public:
    using Picture = std::shared_ptr<const Core::PictureAsset>;

    explicit CustomizationState(TaskContextPtr context);

    // ---- the book
    // The runner's own save data and the running chapter's configuration. Loads the wardrobe's
    // default background (the configuration's "wardrobe_background") and clears the style and
    // background caches.
    void SetBook(Core::StorySaveDataPtr saveData, std::shared_ptr<const Core::ChapterConfig> config);
    // Leaving the book: forgets save data, configuration and caches.
    void Clear();
    bool HasBook() const noexcept { return _saveData != nullptr && _config != nullptr; }

    // ---- the look (over the save data)
    // LastHeroId; always written.
    const std::string& CurrentCharacterId() const;
    void SetCurrentCharacterId(std::string_view id);
    // LastHeroClothId / LastHeroHeadId; written only for an outfit / head the player owns.
    const std::string& ClothId() const;
    void SetClothId(std::string_view id);
    const std::string& HeadId() const;
    void SetHeadId(std::string_view id);
    // The look to return to after a forced change: the remembered id when the player owns it,
    // else the configuration's default (Default.LastHeroClothId / LastHeroHeadId). Written only
    // for an owned id.
    const std::string& OutfitIdBeforeForce() const;
    void SetOutfitIdBeforeForce(std::string_view id);
    const std::string& HeadIdBeforeForce() const;
    void SetHeadIdBeforeForce(std::string_view id);
    // LastSoundId.
    const std::string& SoundId() const;
    void SetSoundId(std::string_view id);

    // ---- costs (0 for an id the configuration lacks)
    std::int32_t GetHeadCost(std::string_view id) const;
    std::int32_t GetClothCost(std::string_view id) const;
    std::int32_t GetOptionCost(std::string_view id) const;
    // Outfit or head cost; 0 for the other types.
    std::int32_t GetCost(std::string_view customizeId, CustomizeType customizeType) const;
    // Cost above 0.
    bool HeadIsPremium(std::string_view id) const;
    bool ClothIsPremium(std::string_view id) const;
    // Cost other than 0 (a negative cost counts); false for the other types.
    bool IsPremium(std::string_view customizeId, CustomizeType customizeType) const;
    // The hero's current outfit costs more than 0.
    bool IsPremiumSetup() const;

    // ---- ownership and used options
    bool OptionIsAvailable(std::string_view id) const;
    // Owned outfit or head; true for the other types.
    bool CustomizeIsAvailable(CustomizeType type, std::string_view customizeId) const;
    // Every id of the list is among the save data's used options (an empty list passes).
    bool OptionsCheck(const std::vector<std::string>& requaredOptions) const;

    // ---- wardrobe styles available at the current part
    // The configuration's styles filtered by the items available at LastPartId, recomputed (both
    // together) when the cache is empty or was computed for another part. A part id without a
    // chapter and part number cannot be answered: TaskFailure.
    const Core::IdSetMap& FilteredOutfitsStyles();
    const Core::IdSetMap& FilteredHairsStyles();
    const Core::IdSetMap& GetAvailableOutfitsStyles() { return FilteredOutfitsStyles(); }
    const Core::IdSetMap& GetAvailableHairsStyles() { return FilteredHairsStyles(); }
    void ResetStylesCache();

    // Keeps the ids of each style that stand in `available` (style order, each id once) and the
    // styles left with at least one id.
    static Core::IdSetMap FilteringConcreteStyles(const Core::IdSetMap& styles,
                                                  const std::vector<std::string>& available);

    // ---- wardrobe background
    // The image for the current part: the part's own entry of "wardrobe_backgrounds_for_parts"
    // (loaded once and kept while the part stays current), else the default image. nullptr when
    // the picture cannot be loaded.
    Picture WardrobeBackground();

private:
    Core::StorySaveDataEntity& Save() const;
    const Core::ChapterConfig& Config() const;
    void UpdateStylesCacheIfNeeded(const std::optional<Core::IdSetMap>& cache, std::string_view logLine);

    TaskContextPtr _context;
    Core::StorySaveDataPtr _saveData;
    std::shared_ptr<const Core::ChapterConfig> _config;

    std::optional<Core::IdSetMap> _filteredOutfitsStyles;
    std::optional<Core::IdSetMap> _filteredHairsStyles;
    std::string _previousLevelAvailability;

    Picture _wardrobeBackground;
    Picture _wardrobePreviousBackground;
    std::string _wardrobePreviousBackgroundIndex;
};

}  // namespace Quillon::Game
