/*
 * Reads numbers from the end of an id by cutting at its last underscores; a piece must be a
 * decimal integer throughout.
 */
#include "core/part_id.h"

#include <charconv>

namespace Quillon::Core {

std::optional<int> ParseDecimalInt(std::string_view text) {
    const bool plus = !text.empty() && text.front() == '+';
    if (plus) text.remove_prefix(1);
    // from_chars accepts a minus but no plus, hence the cut above; this test stops "+-5" from
    // reading as -5.
    if (text.empty() || (plus && text.front() == '-')) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

int PartNumberOf(std::string_view partId) {
    const std::size_t cut = partId.rfind('_');
    if (cut == std::string_view::npos) return 0;
    return ParseDecimalInt(partId.substr(cut + 1)).value_or(0);
}

std::optional<ChapterAndPart> ChapterAndPartOf(std::string_view partId) {
    const std::size_t last = partId.rfind('_');
    // With the underscore at 0 there is no chapter piece, and last - 1 would wrap round.
    if (last == std::string_view::npos || last == 0) return std::nullopt;
    const std::size_t before = partId.rfind('_', last - 1);
    // In "main_2_4" last is 6 and before is 4, so the chapter is the single character at 5.
    const std::size_t chapterStart = before == std::string_view::npos ? 0 : before + 1;
    const auto chapter = ParseDecimalInt(partId.substr(chapterStart, last - chapterStart));
    const auto part = ParseDecimalInt(partId.substr(last + 1));
    if (!chapter || !part) return std::nullopt;
    return ChapterAndPart{*chapter, *part};
}

}  // namespace Quillon::Core
