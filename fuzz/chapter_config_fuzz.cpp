// The chapter and book configuration readers (StoryConfigurationParser.Parse / ParseBook, with
// the actor and photo parsers under them), then the wardrobe's availability queries over what was
// read. Any document must be read section by section without an exception escaping.

#include "fuzz_support.h"

#include "core/book_photo_entity.h"
#include "core/book_photo_parser.h"
#include "core/chapter_config.h"
#include "core/format_error.h"
#include "core/story_configuration_parser.h"

#include <string>
#include <vector>

using namespace Quillon::Core;

QUILLON_FUZZ_JSON_TARGET(json) {

    ChapterConfig config;
    StoryConfigurationParser::Parse(config, json);
    StoryConfigurationParser::ParseBook(config, json);
    QuillonFuzz::Check(config.Default != nullptr, "the default save data is never null");

    // Ask the availability questions with the part ids the document itself names.
    std::vector<std::string> partIds = {"__default", "main_1_1", "main_2_3", "x_0_0", "_", "a_-1_2147483647"};
    for (const auto& [item, position] : config.MinLevelAvailabilityHairsMapping) partIds.push_back("book_" + position);
    for (const auto& [part, image] : config.WardrobeBackgroundsForParts) partIds.push_back(part);
    for (const std::string& partId : partIds) {
        (void)config.GetHairsForPart(partId);
        (void)config.GetOutfitsForPart(partId);
    }
    for (const auto& [item, position] : config.MinLevelAvailabilityOutfitsMapping) {
        (void)config.PartComparer(item, position, 1, 1);
        (void)config.PartComparer(item, position, -2147483647 - 1, 2147483647);
    }

    // Book photos: one object each; anything else is the documented FormatError.
    for (const JsonNode& element : json.Elements()) {
        BookPhotoEntity photo;
        try {
            BookPhotoParser::Parse(photo, element);
        } catch (const FormatError&) {
        }
    }
}
