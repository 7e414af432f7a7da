#pragma once
// The slice of `LibraryManager` the story tasks call: the open book, and the wardrobe lock the
// library keeps per book across launches.

#include <string>
#include <string_view>

namespace Quillon::Game {

class ILibraryManager {
public:
    virtual ~ILibraryManager() = default;
    virtual std::string CurrentBookId() const = 0;
    virtual void LockWardrobeInBook(std::string_view bookId) = 0;
    virtual void UnlockWardrobeInBook(std::string_view bookId) = 0;
};

}  // namespace Quillon::Game
