/*
 * Answers what the hero wears, what things cost and what the wardrobe may offer, by combining the
 * book's save data, the chapter configuration and the player's ownership. SetBook supplies the
 * first two and Clear drops them; in between, reads and writes of the look go straight to the
 * shared save object. The wardrobe's styles and background are worked out on demand and remembered
 * for the part they were made for, so a change of part in the save data is noticed at the next
 * request.
 */
#include "tasks/customization_state.h"

#include "tasks/task_failure.h"

#include "core/game_logger.h"
#include "core/object_loader.h"

#include <algorithm>
#include <fmt/format.h>
#include <unordered_set>

namespace Quillon::Game {

namespace {

// An id without a price counts as free, so a missing entry cannot be told from a cost of 0.
std::int32_t CostIn(const Core::CostMap& costs, std::string_view id) {
    const std::int32_t* cost = costs.Find(id);
    return cost != nullptr ? *cost : 0;
}

CustomizationState::Picture LoadPicture(std::string_view path) {
    // An empty path means no picture and does not reach the loader.
    if (path.empty()) return nullptr;
    return Core::ObjectLoader::LoadResource<Core::PictureAsset>(path);
}

}  // namespace

CustomizationState::CustomizationState(TaskContextPtr context) : _context(std::move(context)) {}

void CustomizationState::SetBook(Core::StorySaveDataPtr saveData, std::shared_ptr<const Core::ChapterConfig> config) {
    _saveData = std::move(saveData);
    _config = std::move(config);
    // Cached results are keyed by part id alone, and another book could use the same id, so they
    // must go whenever the book changes.
    ResetStylesCache();
    _wardrobePreviousBackground = nullptr;
    _wardrobePreviousBackgroundIndex.clear();
    // The default background is loaded once here, while those of single parts are loaded when
    // asked for. A null configuration leaves it empty.
    _wardrobeBackground = _config ? LoadPicture(_config->WardrobeBackground) : nullptr;
}

void CustomizationState::Clear() {
    _saveData = nullptr;
    _config = nullptr;
    ResetStylesCache();
    _wardrobeBackground = nullptr;
    _wardrobePreviousBackground = nullptr;
    _wardrobePreviousBackgroundIndex.clear();
}

// Accessors of the look go through here, so using them before SetBook or after Clear throws
// instead of dereferencing null. The method is const but returns the shared save object for
// writing.
Core::StorySaveDataEntity& CustomizationState::Save() const {
    if (_saveData == nullptr) throw TaskFailure("no book is loaded: the hero's look has no save data");
    return *_saveData;
}

const Core::ChapterConfig& CustomizationState::Config() const {
    if (_config == nullptr) throw TaskFailure("no book is loaded: there is no chapter configuration");
    return *_config;
}

// ---- the look

const std::string& CustomizationState::CurrentCharacterId() const { return Save().LastHeroId; }

// Unlike outfit and head, the character is stored without an ownership check.
void CustomizationState::SetCurrentCharacterId(std::string_view id) { Save().LastHeroId = std::string(id); }

const std::string& CustomizationState::ClothId() const { return Save().LastHeroClothId; }

void CustomizationState::SetClothId(std::string_view id) {
    // Fetched before the ownership test, so a missing book throws even for an id the player lacks.
    // An outfit that is not available is ignored and the old one stays.
    Core::StorySaveDataEntity& save = Save();
    if (_context->Player().OutfitIsAvailable(id)) save.LastHeroClothId = std::string(id);
}

const std::string& CustomizationState::HeadId() const { return Save().LastHeroHeadId; }

void CustomizationState::SetHeadId(std::string_view id) {
    Core::StorySaveDataEntity& save = Save();
    if (_context->Player().HeadIsAvailable(id)) save.LastHeroHeadId = std::string(id);
}

const std::string& CustomizationState::OutfitIdBeforeForce() const {
    const Core::StorySaveDataEntity& save = Save();
    // The stored id is tested again on reading, and one the player does not have gives way to the
    // configuration's default outfit. The configuration is needed just for that fallback.
    if (_context->Player().OutfitIsAvailable(save.HeroOutfitIdBeforeForce)) return save.HeroOutfitIdBeforeForce;
    return Config().Default->LastHeroClothId;
}

void CustomizationState::SetOutfitIdBeforeForce(std::string_view id) {
    Core::StorySaveDataEntity& save = Save();
    if (_context->Player().OutfitIsAvailable(id)) save.HeroOutfitIdBeforeForce = std::string(id);
}

const std::string& CustomizationState::HeadIdBeforeForce() const {
    const Core::StorySaveDataEntity& save = Save();
    // Same rule as for the outfit, with the default head as the fallback.
    if (_context->Player().HeadIsAvailable(save.HeroHeadIdBeforeForce)) return save.HeroHeadIdBeforeForce;
    return Config().Default->LastHeroHeadId;
}

void CustomizationState::SetHeadIdBeforeForce(std::string_view id) {
    Core::StorySaveDataEntity& save = Save();
    if (_context->Player().HeadIsAvailable(id)) save.HeroHeadIdBeforeForce = std::string(id);
}

const std::string& CustomizationState::SoundId() const { return Save().LastSoundId; }

void CustomizationState::SetSoundId(std::string_view id) { Save().LastSoundId = std::string(id); }

// ---- costs

std::int32_t CustomizationState::GetHeadCost(std::string_view id) const { return CostIn(Config().Heads, id); }

std::int32_t CustomizationState::GetClothCost(std::string_view id) const { return CostIn(Config().Clothes, id); }

std::int32_t CustomizationState::GetOptionCost(std::string_view id) const { return CostIn(Config().Options, id); }

// Kinds other than outfit and head have no price list here and cost 0.
std::int32_t CustomizationState::GetCost(std::string_view customizeId, CustomizeType customizeType) const {
    switch (customizeType) {
        case CustomizeType::outfit: return GetClothCost(customizeId);
        case CustomizeType::head: return GetHeadCost(customizeId);
        default: return 0;
    }
}

bool CustomizationState::HeadIsPremium(std::string_view id) const { return GetHeadCost(id) > 0; }

bool CustomizationState::ClothIsPremium(std::string_view id) const { return GetClothCost(id) > 0; }

// Tests for a cost other than 0, where HeadIsPremium and ClothIsPremium test for more than 0: a
// configured cost of -1 is premium here and not there.
bool CustomizationState::IsPremium(std::string_view customizeId, CustomizeType customizeType) const {
    switch (customizeType) {
        case CustomizeType::outfit: return GetClothCost(customizeId) != 0;
        case CustomizeType::head: return GetHeadCost(customizeId) != 0;
        default: return false;
    }
}

// The outfit alone decides; a paid head does not make the setup premium.
bool CustomizationState::IsPremiumSetup() const { return GetClothCost(Save().LastHeroClothId) > 0; }

// ---- ownership and used options

bool CustomizationState::OptionIsAvailable(std::string_view id) const { return _context->Player().OptionIsAvailable(id); }

bool CustomizationState::CustomizeIsAvailable(CustomizeType type, std::string_view customizeId) const {
    switch (type) {
        case CustomizeType::outfit: return _context->Player().OutfitIsAvailable(customizeId);
        case CustomizeType::head: return _context->Player().HeadIsAvailable(customizeId);
        // Kinds without ownership count as available, in line with their cost of 0.
        default: return true;
    }
}

bool CustomizationState::OptionsCheck(const std::vector<std::string>& requaredOptions) const {
    const std::vector<std::string>& used = *Save().UsedOptions;
    // Every id must have been used, in any order. An empty list of requirements is met at once,
    // since all_of is true for an empty range.
    return std::all_of(requaredOptions.begin(), requaredOptions.end(), [&](const std::string& id) {
        return std::find(used.begin(), used.end(), id) != used.end();
    });
}

// ---- wardrobe styles

Core::IdSetMap CustomizationState::FilteringConcreteStyles(const Core::IdSetMap& styles,
                                                           const std::vector<std::string>& available) {
    Core::GameLogger::Log(fmt::format("FilteringConcreteStyles: available items count={0}", available.size()));
    // The set holds views into the strings of `available`, which must outlive it; it saves a scan
    // of that list for each style's ids.
    const std::unordered_set<std::string_view> availableSet(available.begin(), available.end());
    Core::IdSetMap filtered;
    for (const auto& [styleId, ids] : styles) {
        std::vector<std::string> kept;
        // Keeps the order of the configuration and drops repeats: ids a, b, a, c with a and c
        // available give a, c.
        for (const std::string& id : ids)
            if (availableSet.contains(id) && std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
        // A style with nothing left is omitted, so the result can be empty even when styles are
        // configured.
        if (!kept.empty()) filtered.Add(styleId, std::move(kept));
    }
    return filtered;
}

void CustomizationState::ResetStylesCache() {
    // The part id is cleared together with both results, because it vouches for the two of them.
    _previousLevelAvailability.clear();
    _filteredOutfitsStyles.reset();
    _filteredHairsStyles.reset();
}

void CustomizationState::UpdateStylesCacheIfNeeded(const std::optional<Core::IdSetMap>& cache,
                                                   std::string_view logLine) {
    const std::string& partId = Save().LastPartId;
    // The caller's own result must be present and not empty, and made for the current part. An
    // empty result is therefore filtered again on each request, even within the same part.
    if (cache.has_value() && !cache->empty() && _previousLevelAvailability == partId) return;
    Core::GameLogger::Log(logLine);
    const Core::ChapterConfig& config = Config();
    const auto outfits = config.GetOutfitsForPart(partId);
    const auto hairs = config.GetHairsForPart(partId);
    // Both lists are needed before anything is stored. The reset keeps results of an earlier part
    // from surviving the failure.
    if (!outfits || !hairs) {
        ResetStylesCache();
        throw TaskFailure(fmt::format("the wardrobe's styles cannot be filtered at part \"{}\": it has no chapter "
                                      "and part number",
                                      partId));
    }
    // Outfits and hairs are refreshed together under one part id. After a request for outfits at a
    // new part, one for hairs finds its result ready unless it came out empty.
    _previousLevelAvailability = partId;
    _filteredOutfitsStyles = FilteringConcreteStyles(config.OutfitStyles, *outfits);
    _filteredHairsStyles = FilteringConcreteStyles(config.HairStyles, *hairs);
}

const Core::IdSetMap& CustomizationState::FilteredOutfitsStyles() {
    // This either leaves the result filled or throws, which makes the dereference below valid. The
    // returned reference shows new contents after a rebuild and must not be used after a reset.
    UpdateStylesCacheIfNeeded(_filteredOutfitsStyles, "GetAvailableOutfitsStyles: Need update cache for items");
    return *_filteredOutfitsStyles;
}

const Core::IdSetMap& CustomizationState::FilteredHairsStyles() {
    UpdateStylesCacheIfNeeded(_filteredHairsStyles, "GetAvailableHairsStyles: Need update cache for items");
    return *_filteredHairsStyles;
}

// ---- wardrobe background

CustomizationState::Picture CustomizationState::WardrobeBackground() {
    const std::string& partId = Save().LastPartId;
    // A remembered picture is reused while the part stays the same. A null one does not count, so
    // a load that gave nothing is tried again at the next call.
    if (_wardrobePreviousBackgroundIndex == partId && _wardrobePreviousBackground != nullptr)
        return _wardrobePreviousBackground;
    const std::string* path = Config().WardrobeBackgroundsForParts.Find(partId);
    // A part without its own entry gets the book's default background, and the remembered picture
    // is left alone: going from part A to such a part and back to A needs no second load.
    if (path == nullptr) return _wardrobeBackground;
    // An entry with an empty path yields null here, not the default background.
    _wardrobePreviousBackground = LoadPicture(*path);
    _wardrobePreviousBackgroundIndex = partId;
    return _wardrobePreviousBackground;
}

}  // namespace Quillon::Game
