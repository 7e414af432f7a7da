#pragma once
// A set of texts that enumerates in the order its members were first added (the completed
// chapters of a book are written back to the server in that order, so it must be stable).

#include "core/ordered_map.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Core {

class OrderedSet {
public:
    OrderedSet() = default;
    OrderedSet(std::initializer_list<std::string> items) {
        for (const std::string& item : items) Add(item);
    }

    // Adds a member at the end; false when it is already there.
    bool Add(std::string item) { return _items.Add(std::move(item), Unit{}); }
    bool Contains(std::string_view item) const noexcept { return _items.Contains(item); }
    // Removes a member, keeping the order of the others.
    bool Remove(std::string_view item) { return _items.Erase(item); }
    void Clear() noexcept { _items.clear(); }

    std::size_t size() const noexcept { return _items.size(); }
    bool empty() const noexcept { return _items.empty(); }

    // The members in enumeration order.
    std::vector<std::string> Items() const { return _items.Keys(); }

    class const_iterator {
    public:
        using inner = OrderedMap<char>::const_iterator;
        explicit const_iterator(inner it) : _it(it) {}
        const std::string& operator*() const { return _it->first; }
        const std::string* operator->() const { return &_it->first; }
        const_iterator& operator++() {
            ++_it;
            return *this;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a._it == b._it; }

    private:
        inner _it;
    };
    const_iterator begin() const { return const_iterator(_items.begin()); }
    const_iterator end() const { return const_iterator(_items.end()); }

    friend bool operator==(const OrderedSet& a, const OrderedSet& b) { return a._items == b._items; }

private:
    using Unit = char;
    OrderedMap<Unit> _items;
};

}  // namespace Quillon::Core
