/*
 * Implements an insertion-ordered text table as an open-addressing hash index over entries whose
 * keys and texts are spans of one buffer. IndexOf and Set walk the slots linearly from the key's
 * hash, and Rehash rebuilds the slots from the entries alone. The slot count is a power of two, so
 * a mask replaces the modulo, and at most half the slots are taken, so a search for an unknown key
 * ends at a free one.
 */
#include "core/text_table.h"

#include <functional>
#include <stdexcept>

namespace Quillon::Core {

namespace {

std::size_t HashOf(std::string_view key) noexcept { return std::hash<std::string_view>{}(key); }

// A power of two with room for `entries` at most half full.
std::size_t SlotsFor(std::size_t entries) noexcept {
    // 8 entries still fit 16 slots; a ninth needs 18 and so gets 32.
    std::size_t slots = 16;
    while (slots < entries * 2) slots *= 2;
    return slots;
}

}  // namespace

void TextTable::Reserve(std::size_t entries, std::size_t bytes) {
    _entries.reserve(entries);
    _buffer.reserve(bytes);
    if (SlotsFor(entries) > _slots.size()) Rehash(SlotsFor(entries));
}

std::size_t TextTable::IndexOf(std::string_view key) const noexcept {
    // Without slots the mask below would wrap round to the largest value and index nothing.
    if (_slots.empty()) return npos;
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t slot = HashOf(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t at = _slots[slot];
        if (at == 0) return npos;
        if (KeyAt(at - 1) == key) return at - 1;
    }
}

TextTable::Span TextTable::Append(std::string_view bytes) {
    if (_buffer.size() + bytes.size() > UINT32_MAX) throw std::length_error("a text table holds at most 4 GB of text");
    const Span span{static_cast<std::uint32_t>(_buffer.size()), static_cast<std::uint32_t>(bytes.size())};
    // Growth may move the buffer, so views obtained earlier from KeyAt, TextAt or an iterator must
    // not be used after a Set; spans hold offsets and stay valid.
    _buffer.append(bytes);
    return span;
}

void TextTable::Set(std::string_view key, std::string_view text) {
    if (const std::size_t at = IndexOf(key); at != npos) {
        _entries[at].text = Append(text);
        return;
    }
    // Growing comes before the push: Rehash indexes whatever is in _entries, so a new entry
    // already there would get a second slot below.
    if (SlotsFor(_entries.size() + 1) > _slots.size()) Rehash(SlotsFor(_entries.size() + 1));
    Entry entry;
    // Both appends precede the push, so a length_error leaves entries and slots in agreement.
    entry.key = Append(key);
    entry.text = Append(text);
    _entries.push_back(entry);
    const std::size_t mask = _slots.size() - 1;
    std::size_t slot = HashOf(key) & mask;
    while (_slots[slot] != 0) slot = (slot + 1) & mask;
    _slots[slot] = static_cast<std::uint32_t>(_entries.size());
}

void TextTable::CutText(std::size_t index, std::size_t size) noexcept {
    Span& text = _entries[index].text;
    if (size < text.size) text.size = static_cast<std::uint32_t>(size);
}

void TextTable::Rehash(std::size_t slots) {
    _slots.assign(slots, 0);
    const std::size_t mask = slots - 1;
    // Stored keys are distinct, so finding a free slot is enough and no keys are compared.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        std::size_t slot = HashOf(KeyAt(i)) & mask;
        while (_slots[slot] != 0) slot = (slot + 1) & mask;
        _slots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

std::vector<std::string> TextTable::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) keys.emplace_back(KeyAt(i));
    return keys;
}

bool operator==(const TextTable& a, const TextTable& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a.KeyAt(i) != b.KeyAt(i) || a.TextAt(i) != b.TextAt(i)) return false;
    return true;
}

}  // namespace Quillon::Core
