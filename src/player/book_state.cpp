/*
 * Turns a book state into its enumerator's name; a value outside the four known ones comes back as
 * digits, so 7 gives "7".
 */
#include "player/book_state.h"

namespace Quillon::Game {

std::string ToString(BookState state) {
    switch (state) {
        case BookState::BookNotStarted: return "BookNotStarted";
        case BookState::ChapterNotComplete: return "ChapterNotComplete";
        case BookState::ChapterComplete: return "ChapterComplete";
        case BookState::BookComplete_IsLastChapter: return "BookComplete_IsLastChapter";
    }
    return std::to_string(static_cast<std::int32_t>(state));
}

}  // namespace Quillon::Game
