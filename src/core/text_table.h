#pragma once
// A table of texts by key, in the order the keys were added, every key and text held once in one
// buffer (a book's twenty thousand lines are one allocation, not forty thousand strings). An
// entry is known by its index; a hash index over the keys finds one.
//
// Setting a key again keeps its place and takes the new text (the old bytes stay unused in the
// buffer until the table is dropped).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillon::Core {

class TextTable {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t size() const noexcept { return _entries.size(); }
    bool empty() const noexcept { return _entries.empty(); }

    // Room for `entries` entries and `bytes` bytes of keys and texts.
    void Reserve(std::size_t entries, std::size_t bytes);

    // The index of a key, or npos.
    std::size_t IndexOf(std::string_view key) const noexcept;
    std::string_view KeyAt(std::size_t index) const noexcept { return View(_entries[index].key); }
    std::string_view TextAt(std::size_t index) const noexcept { return View(_entries[index].text); }

    // A new key goes at the end; a key already there keeps its place and takes `text`.
    void Set(std::string_view key, std::string_view text);
    // Shortens the text at `index` to its first `size` bytes.
    void CutText(std::size_t index, std::size_t size) noexcept;

    // The keys in order.
    std::vector<std::string> Keys() const;

    // (key, text) in order.
    class Iterator {
    public:
        using value_type = std::pair<std::string_view, std::string_view>;
        using difference_type = std::ptrdiff_t;
        Iterator(const TextTable* table, std::size_t index) noexcept : _table(table), _index(index) {}
        value_type operator*() const noexcept { return {_table->KeyAt(_index), _table->TextAt(_index)}; }
        Iterator& operator++() noexcept {
            ++_index;
            return *this;
        }
        bool operator==(const Iterator& other) const noexcept { return _index == other._index; }
        bool operator!=(const Iterator& other) const noexcept { return _index != other._index; }

    private:
        const TextTable* _table;
        std::size_t _index;
    };
    Iterator begin() const noexcept { return Iterator(this, 0); }
    Iterator end() const noexcept { return Iterator(this, size()); }

    // The same keys with the same texts in the same order.
    friend bool operator==(const TextTable& a, const TextTable& b);

private:
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    struct Entry {
        Span key;
        Span text;
    };

    std::string_view View(Span span) const noexcept { return {_buffer.data() + span.offset, span.size}; }
    Span Append(std::string_view bytes);
    void Rehash(std::size_t slots);

    std::string _buffer;
    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _slots;  // entry index + 1; 0 is free
};

}  // namespace Quillon::Core
