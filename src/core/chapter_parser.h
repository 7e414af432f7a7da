#pragma once

#include "core/info_chapter.h"
#include "core/json.h"

namespace Quillon::Core {

class ChapterParser {
public:
    // Fills a chapter entry. A missing or mistyped key leaves 0, false or ""; Localizations is
    // read only from an array with at least one element, else it is empty (playable in no
    // language). Never fails and reports nothing.
    static void Parse(InfoChapter& entity, const JsonNode& json);
};

}  // namespace Quillon::Core
