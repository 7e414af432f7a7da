#pragma once
// Numbers read from the end of a part id: ids have the form name + "_" + chapter number + "_" +
// part number ("main_2_4"). The reserved id "__default" never names a part: stored as the
// current part of a save, it means the chapter starts at its first part.

#include <optional>
#include <string_view>

namespace Quillon::Core {

inline constexpr std::string_view kDefaultPartId = "__default";

struct ChapterAndPart {
    int Chapter = 0;
    int Part = 0;
};

// A whole piece of decimal digits (an optional sign first) that fits 32 bits, or nothing.
std::optional<int> ParseDecimalInt(std::string_view text);

// The part number: the last "_"-separated piece as a decimal integer; 0 when the id has no "_"
// or its last piece is not a number (the book runner's rule).
int PartNumberOf(std::string_view partId);

// The chapter and part numbers of the last two pieces; nothing when the id lacks either (the
// wardrobe's rule, which needs both).
std::optional<ChapterAndPart> ChapterAndPartOf(std::string_view partId);

}  // namespace Quillon::Core
