#pragma once
// Everything a chapter needs besides its scenario: the other characters, what the scenario's
// sound, background and image ids stand for, the crystal costs of options, outfits and heads,
// rewards, the wardrobe's styles and from which part on each item is available, and the save
// data a new reader starts with. Built at every chapter start from the chapter configuration
// file ("default") and the book configuration file (everything else).
//
// Every map keeps the order of its keys in the file and exists even when its section is absent.

#include "core/ordered_map.h"
#include "core/story_configuration_actor_entity.h"
#include "core/story_save_data_entity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Core {

using TextMap = OrderedMap<std::string>;
using CostMap = OrderedMap<std::int32_t>;
using IdSetMap = OrderedMap<std::vector<std::string>>;

class ChapterConfig {
public:
    std::string NarratorName;        // text key of the narrator's display name
    std::string WardrobeBackground;  // image path of the wardrobe's default background
    TextMap WardrobeBackgroundsForParts;  // part id -> image path
    // The save data a reader of the book starts with. Its HeroName is the text key of the default
    // hero name; its LastHeroClothId / LastHeroHeadId are the fallback look after a forced change.
    StorySaveDataPtr Default = std::make_shared<StorySaveDataEntity>();
    CostMap Rewards;  // reward id -> crystals granted
    TextMap Sounds;   // sound id -> audio clip name
    TextMap Backgrounds;  // background id -> image path
    OrderedMap<StoryConfigurationActorEntity> Actors;
    CostMap Options;  // option id -> crystal cost (absent counts as 0; above 0 is paid)
    CostMap Clothes;  // outfit id -> crystal cost
    CostMap Heads;    // head id -> crystal cost
    IdSetMap CustomizeTaskHairStyles;    // set id -> head ids offered by a `customize` task
    IdSetMap CustomizeTaskOutfitStyles;  // set id -> outfit ids offered by a `customize` task
    IdSetMap HairStyles;    // the wardrobe's head styles
    IdSetMap OutfitStyles;  // the wardrobe's outfit styles
    TextMap Characters;  // character id -> character preset path
    TextMap Images;      // image id -> image path of a `show_item`
    // Item id -> "chapter_part" after which the item is available.
    TextMap MinLevelAvailabilityHairsMapping;
    TextMap MinLevelAvailabilityOutfitsMapping;
    // Chapter number (decimal text) -> the number used instead when positions are compared.
    CostMap RealChapterIndex;

    // The heads / outfits available at a part: the keys of the min-level map, in map order, whose
    // position comes before the part's (PartComparer). Nothing when the part id does not end in a
    // chapter and a part number ("__default", "intro"): the query cannot be answered.
    std::optional<std::vector<std::string>> GetHairsForPart(std::string_view fullPartId) const;
    std::optional<std::vector<std::string>> GetOutfitsForPart(std::string_view fullPartId) const;

    // Whether the item whose min-level value is `position` ("2_3") is available at chapter
    // `chapterId`, part `partId`: its chapter (both chapters mapped through RealChapterIndex) is
    // before the current one, or the same and its part is before the current part. Logs
    // "PartComparer: <item> available" / "... not available"; a position that is not two numbers
    // logs "PartComparer: critical error <item>" and is not available.
    bool PartComparer(std::string_view itemId, std::string_view position, int chapterId, int partId) const;

private:
    std::optional<std::vector<std::string>> AvailableAt(const TextMap& mapping, std::string_view fullPartId) const;
    int RealChapter(int chapter) const;
};

}  // namespace Quillon::Core
