/*
 * Copies one photo's price and path out of JSON, refusing a non-object before touching the entity.
 */
#include "core/book_photo_parser.h"

#include "core/json_reading.h"

namespace Quillon::Core {

void BookPhotoParser::Parse(BookPhotoEntity& entity, const JsonNode& json) {
    RequireObject(json, "a photo");
    entity.Price = json["price"].AsInt();
    entity.Path = json["path"].AsString();
}

}  // namespace Quillon::Core
