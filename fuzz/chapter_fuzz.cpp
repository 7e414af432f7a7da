// The chapter entry reader of the book list (ChapterParser.Parse): never fails, whatever it reads.

#include "fuzz_support.h"

#include "core/chapter_parser.h"
#include "core/info_chapter.h"

using namespace Quillon::Core;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuillonFuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonNode json = ParseJson(QuillonFuzz::AsText(data, size));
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
    return 0;
}
