#pragma once
// Where the player stands in a book, as a chapter card shows it.

#include <cstdint>
#include <string>

namespace Quillon::Game {

enum class BookState : std::int32_t {
    BookNotStarted = 0,
    ChapterNotComplete = 1,
    ChapterComplete = 2,
    BookComplete_IsLastChapter = 3,
};

std::string ToString(BookState state);

}  // namespace Quillon::Game
