#pragma once

#include "core/book_photo_entity.h"
#include "core/json.h"

namespace Quillon::Core {

class BookPhotoParser {
public:
    // "price" as a 32-bit integer and "path" as a text; a photo that is not an object throws
    // FormatError.
    static void Parse(BookPhotoEntity& entity, const JsonNode& json);
};

}  // namespace Quillon::Core
