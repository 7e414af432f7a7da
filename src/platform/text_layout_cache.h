#pragma once
// Laid-out texts kept by what decides their lines: the text, the font, its size, rich text on or
// off, the line spacing and the wrap width. A box's height only decides how many of the lines
// fit, so one layout serves every box of that width and the height is fitted on each answer.
//
// A bounded number of layouts is kept. A text asked for once (a story's line, shown once by its
// view) is kept among a few such texts only; one asked for again (a label, a name, a choice) is
// kept among the rest. When a new layout would pass a bound, the least recently asked text asked
// once leaves first, then the least recently asked of the others (its entry, and its lines'
// buffers when no view still shows them, are filled with the new one): a reading that lays out a
// new line at every tap reuses the few buffers of its last lines instead of walking through the
// whole cache, and leaves the screen's labels where they are. A layout handed out shares its lines
// with the cache (TextLines), so a hit copies no line and allocates nothing.
//
// Clear() forgets every layout: the owner calls it when the fonts behind the layout change (a new
// font map measures the same text differently). A change of language needs no clearing: the key
// is the text itself, so a text of another language is another key.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_layout.h"

namespace Quillon::Platform {

class TextLayoutCache final : public ITextLayout {
public:
    static constexpr std::size_t kDefaultCapacity = 256;
    static constexpr std::size_t kDefaultAskedOnceCapacity = 16;

    // Lays out through `inner` what it does not hold. A capacity of 0 keeps nothing; at most
    // `askedOnceCapacity` (and at least one) of the `capacity` layouts are of texts asked once.
    explicit TextLayoutCache(ITextLayout& inner, std::size_t capacity = kDefaultCapacity,
                             std::size_t askedOnceCapacity = kDefaultAskedOnceCapacity);
    TextLayoutCache(const TextLayoutCache&) = delete;
    TextLayoutCache& operator=(const TextLayoutCache&) = delete;

    TextLayoutResult Layout(const TextLayoutRequest& request) override;
    // Forgets every layout; the generation changes, so views lay their texts out again.
    void Clear() noexcept;
    std::uint64_t Generation() const noexcept override { return _generation; }

    std::size_t Count() const noexcept { return _count; }
    std::size_t Capacity() const noexcept { return _capacity; }
    // Answers from a kept layout, and layouts made by `inner`, since the start.
    std::uint64_t Hits() const noexcept { return _hits; }
    std::uint64_t Misses() const noexcept { return _misses; }

private:
    // What a layout depends on; the views point into the entry that owns the strings (or, for a
    // lookup, into the request).
    struct Key {
        std::size_t hash = 0;  // of the fields below, worked out once (KeyOf); compared first
        std::string_view text;
        std::string_view font;
        float fontSize = 0.0f;
        float width = 0.0f;  // 0: no wrapping
        float lineSpacing = 1.0f;
        bool richText = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    static std::size_t HashOf(const Key& key) noexcept;
    struct Entry {
        std::string text;
        std::string font;
        Key key;  // over `text` and `font`
        TextLayoutResult result;
        bool askedAgain = false;  // in _again, else in _once
    };
    using Lru = std::list<Entry>;  // most recently asked first

    static Key KeyOf(const TextLayoutRequest& request) noexcept;
    static void Fill(Entry& entry, const Key& key, const TextLayoutRequest& request, const TextLayoutResult& result);

    // The index: open addressing over a power-of-two table at most half full, probed linearly
    // from the key's hash; an entry leaving shifts the probes after it back (no tombstones).
    struct Slot {
        std::size_t hash = 0;
        Lru::iterator entry;
        bool used = false;
    };
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
    std::size_t FindSlot(const Key& key) const noexcept;
    std::size_t SlotOf(Lru::iterator entry) const noexcept;  // of an entry that is kept
    void InsertSlot(Lru::iterator entry) noexcept;
    void EraseSlot(std::size_t slot) noexcept;

    ITextLayout& _inner;
    std::size_t _capacity;
    std::size_t _askedOnceCapacity;
    Lru _once;   // texts asked for once
    Lru _again;  // texts asked for again since
    std::vector<Slot> _slots;
    std::size_t _mask = 0;
    std::size_t _count = 0;
    std::uint64_t _hits = 0;
    std::uint64_t _misses = 0;
    std::uint64_t _generation = 0;
};

}  // namespace Quillon::Platform
