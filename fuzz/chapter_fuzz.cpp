// The chapter entry reader of the book list (ChapterParser.Parse): never fails, whatever it reads.

#include "fuzz_support.h"

#include "core/chapter_parser.h"
#include "core/info_chapter.h"

using namespace Quillon::Core;

QUILLON_FUZZ_JSON_TARGET(json) {
    InfoChapter chapter;
    ChapterParser::Parse(chapter, json);
    (void)chapter.IsLastChapter(chapter.NextChapter);
    (void)chapter.HasLocalization("en");
    // The entries of a whole "chapters" object, as the book reader meets them.
    for (const auto& [id, entry] : json["chapters"].Members()) {
        InfoChapter inner;
        ChapterParser::Parse(inner, entry);
        (void)inner.IsLastChapter(id);
    }
}
