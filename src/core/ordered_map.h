#pragma once
// A map from text key to value that keeps the order in which keys were added, with hashed
// lookups. The content formats keep their keys in file order (parts of a scenario, chapters of a
// book, texts of a localization table), and some of those maps are wide (20,000 texts), so
// neither a sorted map nor a linear search will do.
//
// Entries live in one vector in insertion order; an open-addressing table of positions (built
// once the map grows past a few entries) finds a key. Adding never reorders; Erase keeps the
// order of the others.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillon::Core {

template <typename V>
class OrderedMap {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;

    // ---- size and iteration (in insertion order)
    std::size_t size() const noexcept { return _entries.size(); }
    bool empty() const noexcept { return _entries.empty(); }
    iterator begin() noexcept { return _entries.begin(); }
    iterator end() noexcept { return _entries.end(); }
    const_iterator begin() const noexcept { return _entries.begin(); }
    const_iterator end() const noexcept { return _entries.end(); }
    const value_type& front() const { return _entries.front(); }
    const value_type& back() const { return _entries.back(); }
    const std::vector<value_type>& Entries() const noexcept { return _entries; }

    void clear() noexcept {
        _entries.clear();
        _slots.clear();
    }

    // Makes room for `count` entries without rehashing on the way.
    void reserve(std::size_t count) {
        _entries.reserve(count);
        if (count > kLinearLimit) Rehash(count);
    }

    // ---- lookups
    // Position of the key in insertion order, or -1.
    std::ptrdiff_t IndexOf(std::string_view key) const noexcept { return IndexOf(key, Hash(key)); }
    bool Contains(std::string_view key) const noexcept { return IndexOf(key) >= 0; }

    // The value of a key, or nullptr.
    V* Find(std::string_view key) noexcept {
        const std::ptrdiff_t index = IndexOf(key);
        return index < 0 ? nullptr : &_entries[static_cast<std::size_t>(index)].second;
    }
    const V* Find(std::string_view key) const noexcept {
        const std::ptrdiff_t index = IndexOf(key);
        return index < 0 ? nullptr : &_entries[static_cast<std::size_t>(index)].second;
    }

    // The value of a key; std::out_of_range when there is none.
    V& At(std::string_view key) {
        if (V* value = Find(key)) return *value;
        throw std::out_of_range("no entry for key \"" + std::string(key) + "\"");
    }
    const V& At(std::string_view key) const {
        if (const V* value = Find(key)) return *value;
        throw std::out_of_range("no entry for key \"" + std::string(key) + "\"");
    }

    // ---- changes
    // Adds a new entry at the end; a key already present is left as it is and false returned.
    bool Add(std::string key, V value) {
        const std::size_t hash = Hash(key);
        if (IndexOf(key, hash) >= 0) return false;
        Append(std::move(key), std::move(value), hash);
        return true;
    }

    // Adds or replaces; a replaced entry keeps its position. Returns the stored value.
    V& Set(std::string key, V value) {
        const std::size_t hash = Hash(key);
        const std::ptrdiff_t index = IndexOf(key, hash);
        if (index >= 0) {
            V& stored = _entries[static_cast<std::size_t>(index)].second;
            stored = std::move(value);
            return stored;
        }
        return Append(std::move(key), std::move(value), hash);
    }

    // The value of a key, added default-made at the end when missing.
    V& operator[](std::string_view key) {
        const std::size_t hash = Hash(key);
        const std::ptrdiff_t index = IndexOf(key, hash);
        if (index >= 0) return _entries[static_cast<std::size_t>(index)].second;
        return Append(std::string(key), V{}, hash);
    }

    // Removes a key, keeping the order of the others. Returns whether there was one.
    bool Erase(std::string_view key) {
        const std::ptrdiff_t index = IndexOf(key);
        if (index < 0) return false;
        _entries.erase(_entries.begin() + index);
        if (!_slots.empty()) Rehash(_entries.size());
        return true;
    }

    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        keys.reserve(_entries.size());
        for (const value_type& entry : _entries) keys.push_back(entry.first);
        return keys;
    }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a._entries == b._entries; }

private:
    static constexpr std::size_t kLinearLimit = 8;

    static std::size_t Hash(std::string_view key) noexcept { return std::hash<std::string_view>{}(key); }

    std::ptrdiff_t IndexOf(std::string_view key, std::size_t hash) const noexcept {
        if (_slots.empty()) {
            for (std::size_t i = 0; i < _entries.size(); ++i)
                if (_entries[i].first == key) return static_cast<std::ptrdiff_t>(i);
            return -1;
        }
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t pos = hash & mask; _slots[pos] != 0; pos = (pos + 1) & mask) {
            const std::size_t index = _slots[pos] - 1;
            if (_entries[index].first == key) return static_cast<std::ptrdiff_t>(index);
        }
        return -1;
    }

    V& Append(std::string key, V value, std::size_t hash) {
        _entries.emplace_back(std::move(key), std::move(value));
        if (!_slots.empty()) {
            if (_entries.size() * 2 + 2 > _slots.size()) Rehash(_entries.size());
            else InsertSlot(_entries.size() - 1, hash);
        } else if (_entries.size() > kLinearLimit) {
            Rehash(_entries.size());
        }
        return _entries.back().second;
    }

    // Rebuilds the position table for at least `count` entries (load factor at most one half).
    void Rehash(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2 + 2) capacity <<= 1;
        _slots.assign(capacity, 0);
        for (std::size_t i = 0; i < _entries.size(); ++i) InsertSlot(i, Hash(_entries[i].first));
    }

    void InsertSlot(std::size_t index, std::size_t hash) {
        const std::size_t mask = _slots.size() - 1;
        std::size_t pos = hash & mask;
        while (_slots[pos] != 0) pos = (pos + 1) & mask;
        _slots[pos] = static_cast<std::uint32_t>(index + 1);
    }

    std::vector<value_type> _entries;
    std::vector<std::uint32_t> _slots;  // entry index + 1; 0 = free; size is a power of two
};

}  // namespace Quillon::Core
