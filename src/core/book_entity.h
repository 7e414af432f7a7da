#pragma once
// One book of the book list (text asset "stories_list"): its chapters, pictures, tags, photos
// and the countries where it is not offered.

#include "core/info_chapter.h"
#include "core/ordered_map.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quillon::Core {

class BookEntity {
public:
    std::int32_t Stars = 0;  // rating shown as stars
    OrderedMap<InfoChapter> Chapters;  // chapter id -> entry, file order; the first is the first chapter
    bool IsActive = false;   // can be opened from the library
    std::string Banner;      // banner picture
    std::string InfoIcon;    // picture of the book and chapter cards (completed card: + "_gray")
    std::string Preloader;   // full-screen picture shown while a chapter loads
    std::string PreloaderIcon;
    std::string LocalizationPath;  // folder of the story texts; tables at this + "/localization"
    std::vector<std::string> Tags;
    std::vector<std::string> LockedCountries;  // not offered to players of these countries
    OrderedMap<std::int32_t> Photos;      // photo id -> price in crystals
    OrderedMap<std::string> PhotosPaths;  // photo id -> picture path
    bool IsFinished = false;  // not read from the list
};

}  // namespace Quillon::Core
