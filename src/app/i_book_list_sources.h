#pragma once
// What the game manager's book lists need from the parts above it: the catalogue (which books the
// book list holds, and each book's countries) and the player (the country, and which books have
// save data). The library and the player manager sit above the game manager, so they, or
// start-up on their behalf, install these (GameManager::SetBookListCatalog / SetBookListPlayer).

#include <string>
#include <string_view>

#include "core/book_entity.h"

namespace Quillon::Game {

class IBookListCatalog {
public:
    virtual ~IBookListCatalog() = default;
    // The book of the book list; nullptr when the list does not hold it.
    virtual const Core::BookEntity* FindBook(std::string_view bookId) const = 0;
};

class IBookListPlayer {
public:
    virtual ~IBookListPlayer() = default;
    // The player's country code (lower case); "" when unknown.
    virtual std::string Country() const = 0;
    // Whether the player has save data for the book.
    virtual bool HasBookData(std::string_view bookId) const = 0;
};

}  // namespace Quillon::Game
