#pragma once
// The downloaded game configuration (text asset "config"): the server address, the languages
// offered with each language's books, and the lists of books the library treats specially.

#include "core/ordered_map.h"

#include <string>
#include <vector>

namespace Quillon::Core {

// One book as a language offers it.
struct BookLocalizationConfig {
    bool isFinished = false;  // also listed in the language's "finished_books"
    bool IsNew = false;       // also listed in the language's "new_books"

    friend bool operator==(const BookLocalizationConfig&, const BookLocalizationConfig&) = default;
};

// One language of "languages".
class LocalizationConfig {
public:
    std::string StarterBook;  // the book offered first in this language
    OrderedMap<BookLocalizationConfig> AvailableBooks;  // book id -> flags, in array order
};

class GameConfig {
public:
    std::string ServerUrl;
    OrderedMap<LocalizationConfig> AvailableLanguages;  // language code -> its books, file order
    std::vector<std::string> MustPlayBook;
    std::vector<std::string> PromotedBooks;
    std::vector<std::string> RemovedBooks;
};

}  // namespace Quillon::Core
