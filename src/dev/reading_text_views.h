#pragma once
// The reading screen's text views as the text checker measures them: the screen's layouts
// (resources/ui/reading_*.json) placed on a canvas of the given size, the hero's line panel at its
// largest, and the width, height, font and spacing of each text view read off the placed views.

#include "dev/dialog_text_checker.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace Quillon::Dev {

struct ReadingTextViews {
    TextViewSettings heroText;      // the hero's line, in the panel at its largest
    TextViewSettings heroName;      // the name plate over the line
    TextViewSettings optionLabel;   // a free option's label
    TextViewSettings pricedOption;  // a priced option's label, beside its price tag
    std::size_t longestHeroName = 0;  // characters the name prompt accepts (0: no limit)
};

// Nothing, with *error naming the layout or view that is missing, when the layouts cannot be read.
std::optional<ReadingTextViews> ReadReadingTextViews(const std::filesystem::path& resources, float width, float height,
                                                     std::string* error = nullptr);

}  // namespace Quillon::Dev
