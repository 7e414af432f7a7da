#pragma once
// A text of the book as a task holds it: the book's text table (shared, so it lasts as long as
// the task) and the text's index in it, looked up when the task is built; or a text of its own,
// once the hero's name has been put into it or when it was set by hand. No text at all when the
// table lacks the key.
//
// Reads like an optional string: has_value(), *text (a view), value_or(), and compares with
// strings and std::nullopt.

#include "core/text_table.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace Quillon::Game {

class BookText {
public:
    BookText() noexcept = default;
    BookText(std::nullopt_t) noexcept {}
    BookText(std::shared_ptr<const Core::TextTable> table, std::size_t index) noexcept
        : _table(std::move(table)), _index(static_cast<std::uint32_t>(index)) {}
    BookText(std::string text) : _own(std::make_unique<std::string>(std::move(text))) {}
    BookText(const char* text) : BookText(std::string(text)) {}
    BookText(std::optional<std::string> text) {
        if (text) _own = std::make_unique<std::string>(std::move(*text));
    }

    BookText(const BookText& other) : _table(other._table), _index(other._index) {
        if (other._own) _own = std::make_unique<std::string>(*other._own);
    }
    BookText& operator=(const BookText& other) {
        if (this != &other) *this = BookText(other);
        return *this;
    }
    BookText(BookText&&) noexcept = default;
    BookText& operator=(BookText&&) noexcept = default;

    bool has_value() const noexcept { return _own != nullptr || _table != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    // The text; "" when there is none.
    std::string_view operator*() const noexcept {
        if (_own) return *_own;
        return _table ? _table->TextAt(_index) : std::string_view();
    }
    std::string value_or(std::string_view fallback) const { return std::string(has_value() ? **this : fallback); }

    // Puts `heroName` in place of every "PLAYER_NAME" and keeps the result as the text's own.
    void ReplacePlayerName(std::string_view heroName);

    friend bool operator==(const BookText& a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const BookText& a, std::string_view b) noexcept { return a.has_value() && *a == b; }
    friend bool operator==(const BookText& a, const char* b) noexcept { return a == std::string_view(b); }
    friend bool operator==(const BookText& a, const std::string& b) noexcept { return a == std::string_view(b); }
    friend bool operator==(const BookText& a, const std::optional<std::string>& b) noexcept {
        return b ? a == std::string_view(*b) : !a.has_value();
    }
    friend std::ostream& operator<<(std::ostream& out, const BookText& text) {
        return text.has_value() ? out << '"' << *text << '"' : out << "(no text)";
    }

private:
    std::shared_ptr<const Core::TextTable> _table;
    std::unique_ptr<std::string> _own;
    std::uint32_t _index = 0;
};

}  // namespace Quillon::Game
