// The save-data reader and writer (StorySaveDataParser.Parse / MakeJson): any document is read
// without failing, and what is written reads back to the same save data.

#include "fuzz_support.h"

#include "core/story_save_data_entity.h"
#include "core/story_save_data_parser.h"

using namespace Quillon::Core;

QUILLON_FUZZ_JSON_TARGET(json) {
    StorySaveDataEntity entity;
    StorySaveDataParser::Parse(entity, json);
    QuillonFuzz::Check(entity.CompletedChapters != nullptr && entity.UsedOptions != nullptr, "lists are never null");
    const JsonNode written = StorySaveDataParser::MakeJson(entity);

    StorySaveDataEntity again;
    StorySaveDataParser::Parse(again, ParseJson(written.ToString()));
    QuillonFuzz::CheckSameJson(written, StorySaveDataParser::MakeJson(again), "written save data reads back the same");

    const auto clone = entity.Clone();
    QuillonFuzz::Check(clone->CompletedChapters == entity.CompletedChapters && clone->UsedOptions == entity.UsedOptions,
                       "a clone shares the set and the list");
    QuillonFuzz::Check(clone->ToString() == entity.ToString(), "a clone copies every member");
}
