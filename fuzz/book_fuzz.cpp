// The book list readers (BookParser.Parse and ParseBooksList): any document is read section by
// section without an exception escaping; the list keeps one book per distinct id.

#include "fuzz_support.h"

#include "core/book_entity.h"
#include "core/book_parser.h"

#include <set>
#include <string>

using namespace Quillon::Core;

QUILLON_FUZZ_JSON_TARGET(json) {
    BookEntity book;
    BookParser::Parse(book, json);
    const OrderedMap<BookEntity> books = BookParser::ParseBooksList(json);
    std::set<std::string> ids;
    for (const auto& [id, entry] : books) QuillonFuzz::Check(ids.insert(id).second, "a book id is listed once");
}
