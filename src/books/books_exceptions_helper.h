#pragma once
// The failures the book runner and the library raise when the book list, a content file or the
// runner's own state is not what a step needs. Each is a BooksException carrying its fixed text;
// the step that raises it abandons what it was doing, and whoever runs the step logs it.

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Quillon::Game {

class BooksException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BooksExceptionsHelper {
public:
    // "Error in books list or bad request. Not exist data for book={0} chapter={1}"
    static BooksException ErrorInBooksList(std::string_view bookId, std::string_view chapterId);
    // "Error in books list or bad request. Not exist data for book={0}"
    static BooksException ErrorInBooksList(std::string_view bookId);
    // "Error parsing json. File={0}; message={1}" with the failure's own message.
    static BooksException ParsingJsonError(std::string_view fileName, const std::exception& exception);
    // "Error parsing json. File={0}"
    static BooksException ParsingJsonError(std::string_view fileName);
    // "Unexpected fatal error. message={0}"
    static BooksException UnexpectedFatalError(std::string_view message);
    // "Fatal null ref error. Log={0}"
    static BooksException FatalNullRefError(std::string_view additionalInfo);

    // Throws FatalNullRefError(additionalInfo) when `obj` is absent (a null pointer, an empty
    // optional or function).
    template <class T>
    static void FatalErrorIfNull(const T& obj, std::string_view additionalInfo) {
        if (!obj) throw FatalNullRefError(additionalInfo);
    }
};

}  // namespace Quillon::Game
