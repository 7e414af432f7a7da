/*
 * Answers layout requests from kept results and asks the inner layout only on a miss. Two lists
 * own the entries, ordered by last request, while a hash table of list iterators finds them;
 * splicing a node between the lists keeps its iterator, and so its slot, valid. A reused entry
 * leaves the table before its key is overwritten and goes back in once refilled.
 */
#include "platform/text_layout_cache.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace Quillon::Platform {

namespace {

std::size_t Mix(std::size_t seed, std::size_t value) noexcept {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

std::size_t TextLayoutCache::HashOf(const Key& key) noexcept {
    std::size_t seed = std::hash<std::string_view>{}(key.text);
    seed = Mix(seed, std::hash<std::string_view>{}(key.font));
    seed = Mix(seed, std::hash<float>{}(key.fontSize));
    seed = Mix(seed, std::hash<float>{}(key.width));
    seed = Mix(seed, std::hash<float>{}(key.lineSpacing));
    return Mix(seed, key.richText ? 1u : 0u);
}

// Doubling from 2 until the table is at least twice the capacity lets a mask wrap the probes:
// capacity 3 gives 8 slots and mask 7. With capacity 0 the table stays empty and lookups miss.
TextLayoutCache::TextLayoutCache(ITextLayout& inner, std::size_t capacity, std::size_t askedOnceCapacity)
    : _inner(inner), _capacity(capacity), _askedOnceCapacity(std::clamp<std::size_t>(askedOnceCapacity, 1, std::max<std::size_t>(capacity, 1))) {
    if (capacity == 0) return;
    std::size_t size = 2;
    while (size < 2 * capacity) size *= 2;
    _slots.resize(size);
    _mask = size - 1;
}

std::size_t TextLayoutCache::FindSlot(const Key& key) const noexcept {
    if (_slots.empty()) return kNotFound;
    for (std::size_t i = key.hash & _mask;; i = (i + 1) & _mask) {
        const Slot& slot = _slots[i];
        if (!slot.used) return kNotFound;
        if (slot.hash == key.hash && slot.entry->key == key) return i;
    }
}

// Compares iterators, starting from the entry's stored hash; for an entry that is not in the table
// this loop would not end.
std::size_t TextLayoutCache::SlotOf(Lru::iterator entry) const noexcept {
    std::size_t i = entry->key.hash & _mask;
    while (!(_slots[i].used && _slots[i].entry == entry)) i = (i + 1) & _mask;
    return i;
}

void TextLayoutCache::InsertSlot(Lru::iterator entry) noexcept {
    std::size_t i = entry->key.hash & _mask;
    while (_slots[i].used) i = (i + 1) & _mask;
    _slots[i] = Slot{entry->key.hash, entry, true};
    ++_count;
}

void TextLayoutCache::EraseSlot(std::size_t slot) noexcept {
    // The probes after the freed slot that would no longer reach their entry move back into it.
    std::size_t hole = slot;
    // With mask 7 and a hole at 6, an entry at 0 whose home is 6 moves into the hole, while one
    // whose home is 7 stays, since its probe does not cross 6.
    for (std::size_t i = (hole + 1) & _mask; _slots[i].used; i = (i + 1) & _mask) {
        const std::size_t home = _slots[i].hash & _mask;
        // The entry at i stays when its home lies cyclically in (hole, i].
        const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
        if (stays) continue;
        _slots[hole] = _slots[i];
        hole = i;
    }
    _slots[hole] = Slot{};
    --_count;
}

TextLayoutCache::Key TextLayoutCache::KeyOf(const TextLayoutRequest& request) noexcept {
    Key key;
    key.text = request.text;
    key.font = request.font;
    key.fontSize = request.fontSize;
    // Every width <= 0 means the same: no wrapping.
    key.width = request.width > 0.0f ? request.width : 0.0f;
    key.lineSpacing = request.lineSpacing;
    key.richText = request.richText;
    key.hash = HashOf(key);
    return key;
}

TextLayoutResult TextLayoutCache::Layout(const TextLayoutRequest& request) {
    const Key key = KeyOf(request);
    if (const std::size_t found = FindSlot(key); found != kNotFound) {
        ++_hits;
        const Lru::iterator entry = _slots[found].entry;
        _again.splice(_again.begin(), entry->askedAgain ? _again : _once, entry);
        entry->askedAgain = true;
        // The copy shares the lines but has its own visible counts, so fitting it to this height
        // leaves the kept entry as it was.
        TextLayoutResult result = entry->result;
        result.FitHeight(request.height);
        return result;
    }
    ++_misses;
    if (_capacity == 0) return _inner.Layout(request);
    // A full asked-once list forces reuse even with capacity left: with the defaults, 16 texts
    // asked once and 20 entries in all, a new text replaces one of the 16.
    if (_once.size() < _askedOnceCapacity && _count < _capacity) {
        TextLayoutResult result = _inner.Layout(request);
        const Lru::iterator entry = _once.emplace(_once.begin());
        Fill(*entry, key, request, result);
        InsertSlot(entry);
        return result;
    }
    // The least recently asked text asked once leaves first (the others when there is none), so
    // that its lines can be filled again by this one; its list node then takes the new layout.
    Lru& from = _once.empty() ? _again : _once;
    const Lru::iterator entry = std::prev(from.end());
    EraseSlot(SlotOf(entry));
    entry->result = TextLayoutResult{};
    TextLayoutResult result;
    try {
        result = _inner.Layout(request);
    } catch (...) {
        // The entry has already left the table, so its node goes too; otherwise a list would hold
        // an entry that no slot points to.
        from.erase(entry);
        throw;
    }
    Fill(*entry, key, request, result);
    entry->askedAgain = false;
    _once.splice(_once.begin(), from, entry);
    InsertSlot(entry);
    return result;
}

void TextLayoutCache::Fill(Entry& entry, const Key& key, const TextLayoutRequest& request,
                           const TextLayoutResult& result) {
    entry.text.assign(request.text);
    entry.font.assign(request.font);
    // The given key views the request's strings, which may not outlive the call, so both views are
    // turned to the entry's own copies. The hash still holds, as the characters are equal.
    entry.key = key;
    entry.key.text = entry.text;
    entry.key.font = entry.font;
    entry.result = result;
}

void TextLayoutCache::Clear() noexcept {
    std::fill(_slots.begin(), _slots.end(), Slot{});
    _count = 0;
    _once.clear();
    _again.clear();
    ++_generation;
}

}  // namespace Quillon::Platform
