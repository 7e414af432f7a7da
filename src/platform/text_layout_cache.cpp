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

TextLayoutCache::TextLayoutCache(ITextLayout& inner, std::size_t capacity, std::size_t askedOnceCapacity)
    : _inner(inner), _capacity(capacity), _askedOnceCapacity(std::clamp<std::size_t>(askedOnceCapacity, 1, std::max<std::size_t>(capacity, 1))) {
    _index.reserve(capacity);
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
    if (const auto found = _index.find(key); found != _index.end()) {
        ++_hits;
        const Lru::iterator entry = found->second;
        _again.splice(_again.begin(), entry->askedAgain ? _again : _once, entry);
        entry->askedAgain = true;
        TextLayoutResult result = entry->result;
        result.FitHeight(request.height);
        return result;
    }
    ++_misses;
    if (_capacity == 0) return _inner.Layout(request);
    if (_once.size() < _askedOnceCapacity && _index.size() < _capacity) {
        TextLayoutResult result = _inner.Layout(request);
        const Lru::iterator entry = _once.emplace(_once.begin());
        Fill(*entry, key, request, result);
        _index.emplace(entry->key, entry);
        return result;
    }
    // The least recently asked text asked once leaves first (the others when there is none), so
    // that its lines can be filled again by this one; its list node and index node then take the
    // new layout.
    Lru& from = _once.empty() ? _again : _once;
    const Lru::iterator entry = std::prev(from.end());
    auto node = _index.extract(entry->key);
    entry->result = TextLayoutResult{};
    TextLayoutResult result;
    try {
        result = _inner.Layout(request);
    } catch (...) {
        from.erase(entry);
        throw;
    }
    Fill(*entry, key, request, result);
    entry->askedAgain = false;
    _once.splice(_once.begin(), from, entry);
    node.key() = entry->key;
    _index.insert(std::move(node));
    return result;
}

void TextLayoutCache::Fill(Entry& entry, const Key& key, const TextLayoutRequest& request,
                           const TextLayoutResult& result) {
    entry.text.assign(request.text);
    entry.font.assign(request.font);
    entry.key = key;
    entry.key.text = entry.text;
    entry.key.font = entry.font;
    entry.result = result;
}

void TextLayoutCache::Clear() noexcept {
    _index.clear();
    _once.clear();
    _again.clear();
    ++_generation;
}

}  // namespace Quillon::Platform
