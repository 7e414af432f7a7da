/*
 * Formats the failure texts and returns them as exceptions without throwing, so the throw is up to
 * the caller; FatalErrorIfNull in the header does it for null checks. The arguments are copied
 * into the text, so the views need to be valid only during the call.
 */
#include "books/books_exceptions_helper.h"

#include <fmt/format.h>

namespace Quillon::Game {

BooksException BooksExceptionsHelper::ErrorInBooksList(std::string_view bookId, std::string_view chapterId) {
    return BooksException(
        fmt::format("Error in books list or bad request. Not exist data for book={0} chapter={1}", bookId, chapterId));
}

BooksException BooksExceptionsHelper::ErrorInBooksList(std::string_view bookId) {
    return BooksException(fmt::format("Error in books list or bad request. Not exist data for book={0}", bookId));
}

BooksException BooksExceptionsHelper::ParsingJsonError(std::string_view fileName, const std::exception& exception) {
    return BooksException(fmt::format("Error parsing json. File={0}; message={1}", fileName, exception.what()));
}

BooksException BooksExceptionsHelper::ParsingJsonError(std::string_view fileName) {
    return BooksException(fmt::format("Error parsing json. File={0}", fileName));
}

// Braces in the message are kept as they are, since only the pattern is parsed: "a{0}" gives
// "message=a{0}".
BooksException BooksExceptionsHelper::UnexpectedFatalError(std::string_view message) {
    return BooksException(fmt::format("Unexpected fatal error. message={0}", message));
}

BooksException BooksExceptionsHelper::FatalNullRefError(std::string_view additionalInfo) {
    return BooksException(fmt::format("Fatal null ref error. Log={0}", additionalInfo));
}

}  // namespace Quillon::Game
