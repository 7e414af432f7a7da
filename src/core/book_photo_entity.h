#pragma once
// One photo of a book ("photos" of a book entry in the book list).

#include <cstdint>
#include <string>

namespace Quillon::Core {

struct BookPhotoEntity {
    std::int32_t Price = 0;  // crystals to unlock the photo; 0 when the entry has no price
    std::string Path;        // the photo's image path

    friend bool operator==(const BookPhotoEntity&, const BookPhotoEntity&) = default;
};

}  // namespace Quillon::Core
