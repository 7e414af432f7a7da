/*
 * Decides which wardrobe items a reader has reached by comparing story positions. Both public
 * queries hand their own map to AvailableAt, which splits the part id once and puts each entry to
 * PartComparer. Nothing here changes the configuration, so the maps must be filled beforehand.
 */
#include "core/chapter_config.h"

#include "core/format_error.h"
#include "core/game_logger.h"
#include "core/part_id.h"

#include <fmt/format.h>

namespace Quillon::Core {

std::optional<std::vector<std::string>> ChapterConfig::GetHairsForPart(std::string_view fullPartId) const {
    return AvailableAt(MinLevelAvailabilityHairsMapping, fullPartId);
}

std::optional<std::vector<std::string>> ChapterConfig::GetOutfitsForPart(std::string_view fullPartId) const {
    return AvailableAt(MinLevelAvailabilityOutfitsMapping, fullPartId);
}

std::optional<std::vector<std::string>> ChapterConfig::AvailableAt(const TextMap& mapping,
                                                                   std::string_view fullPartId) const {
    const auto current = ChapterAndPartOf(fullPartId);
    // Nothing means the part id could not be read; an empty list means no item qualifies yet.
    if (!current) return std::nullopt;
    std::vector<std::string> available;
    for (const auto& [itemId, position] : mapping)
        if (PartComparer(itemId, position, current->Chapter, current->Part)) available.push_back(itemId);
    return available;
}

int ChapterConfig::RealChapter(int chapter) const {
    // A single lookup: the number found is not mapped again, and a chapter without an entry stands
    // for itself.
    const std::int32_t* real = RealChapterIndex.Find(std::to_string(chapter));
    return real ? *real : chapter;
}

bool ChapterConfig::PartComparer(std::string_view itemId, std::string_view position, int chapterId, int partId) const {
    try {
        const std::size_t cut = position.find('_');
        const auto chapter = cut == std::string_view::npos ? std::nullopt : ParseDecimalInt(position.substr(0, cut));
        const auto part = cut == std::string_view::npos ? std::nullopt : ParseDecimalInt(position.substr(cut + 1));
        // Caught below, so a malformed position costs only its own item and the caller's loop goes
        // on.
        if (!chapter || !part)
            throw FormatError(fmt::format("position \"{}\" is not a chapter and a part number", position));
        const int itemChapter = RealChapter(*chapter);
        const int currentChapter = RealChapter(chapterId);
        // Strictly before: with no remapping, an item at "2_3" is still unavailable in chapter 2,
        // part 3 and opens at part 4.
        const bool available = itemChapter < currentChapter || (itemChapter == currentChapter && *part < partId);
        GameLogger::Log(fmt::format("PartComparer: {} {}", itemId, available ? "available" : "not available"));
        return available;
    } catch (const std::exception& e) {
        GameLogger::LogError(fmt::format("PartComparer: critical error {}", itemId), e);
        return false;
    }
}

}  // namespace Quillon::Core
