#pragma once

#include "core/book_entity.h"
#include "core/json.h"
#include "core/ordered_map.h"

namespace Quillon::Core {

class BookParser {
public:
    // One book entry. Missing keys read as 0, false or ""; missing arrays as empty lists. A failure
    // part way through "chapters" (it is not an object, or a chapter entry is not) logs
    // "StoryConfigurationParser.Init: reading json chapters node error" and reading goes on with
    // "is_active"; one in "photos" logs "StoryConfigurationParser.Init: reading json photos node
    // error". Entries read before a failure stay.
    static void Parse(BookEntity& entity, const JsonNode& json);

    // The whole book list: book id -> book, in the list's order (what the library shows).
    static OrderedMap<BookEntity> ParseBooksList(const JsonNode& json);
};

}  // namespace Quillon::Core
