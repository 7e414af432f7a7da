/*
 * Answers a request for a panel with a kept texture, a newly composed one, or nullptr so that the
 * caller draws directly. Get stamps the entry with the current frame and compares it with the
 * stamp before, so BeginFrame must run once a frame. The entry map also holds sizes that have no
 * texture yet, while the recency list and byte count cover textures alone. The cache owns its
 * textures, and a later Get or Clear may destroy one handed out earlier.
 */
#include "platform/sdl/sdl_nine_slice_cache.h"

#include <SDL.h>

#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

SDL_Texture* SdlNineSliceCache::Get(const Key& key, const std::function<bool()>& compose) {
    if (key.width <= 0 || key.height <= 0 || key.width > kMaxSide || key.height > kMaxSide) return nullptr;
    auto [it, inserted] = _entries.try_emplace(key);
    Entry& entry = it->second;
    const std::uint64_t previous = entry.lastFrame;
    entry.lastFrame = _frame;
    if (entry.texture != nullptr) {
        _lru.splice(_lru.begin(), _lru, entry.lru);
        return entry.texture;
    }
    // A size first asked for in frame 7 is composed in frame 8, as 7 + 1 equals 8. A second
    // request within frame 7 does not count.
    if (inserted || previous + 1 != _frame) {
        // Not drawn at this size in the frame before: draw directly. Sizes seen once and not
        // again (an animating panel) are forgotten now and then.
        if (_entries.size() > 4096) {
            for (auto e = _entries.begin(); e != _entries.end();) {
                // The entry being asked for carries the current frame, so this sweep spares it and
                // the reference to it stays valid.
                if (e->second.texture == nullptr && e->second.lastFrame + 1 < _frame) e = _entries.erase(e);
                else ++e;
            }
        }
        return nullptr;
    }
    SDL_Texture* target = MakeTarget(key.width, key.height);
    if (target == nullptr) return nullptr;
    SDL_Texture* previousTarget = SDL_GetRenderTarget(_renderer);
    if (SDL_SetRenderTarget(_renderer, target) != 0) {
        LogSdlFailure("SDL_SetRenderTarget(nine-slice composition)");
        SDL_DestroyTexture(target);
        return nullptr;
    }
    // A new target texture has undefined contents, so it is made fully transparent before the
    // pieces are drawn.
    bool drawn = SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE) == 0 &&
                 SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0) == 0 && SDL_RenderClear(_renderer) == 0;
    if (!drawn) LogSdlFailure("SDL_RenderClear(nine-slice composition)");
    drawn = drawn && compose();
    // EndCompose comes first so that the old target is restored even when drawing failed. The
    // entry stays without a texture, and a request in the next frame tries again.
    if (!EndCompose(previousTarget) || !drawn) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    entry.texture = target;
    entry.bytes = static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height) * 4u;
    _bytes += entry.bytes;
    _lru.push_front(key);
    entry.lru = _lru.begin();
    ++_composed;
    Evict();
    return entry.texture;
}

SDL_Texture* SdlNineSliceCache::MakeTarget(int width, int height) {
    SDL_Texture* target = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (target == nullptr) {
        LogSdlFailure("SDL_CreateTexture(nine-slice composition)");
        return nullptr;
    }
    if (SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND) != 0) LogSdlFailure("SDL_SetTextureBlendMode(nine-slice)");
    return target;
}

bool SdlNineSliceCache::EndCompose(SDL_Texture* previousTarget) {
    if (SDL_SetRenderTarget(_renderer, previousTarget) != 0) {
        LogSdlFailure("SDL_SetRenderTarget(back from a nine-slice composition)");
        return false;
    }
    return true;
}

void SdlNineSliceCache::Evict() {
    // The newest composition always stays.
    while (_bytes > _budget && _lru.size() > 1) {
        const Key key = _lru.back();
        _lru.pop_back();
        auto it = _entries.find(key);
        if (it == _entries.end()) continue;
        SDL_DestroyTexture(it->second.texture);
        _bytes -= it->second.bytes;
        _entries.erase(it);
    }
}

void SdlNineSliceCache::Clear() {
    for (auto& [key, entry] : _entries) {
        if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    }
    _entries.clear();
    _lru.clear();
    _bytes = 0;
}

std::size_t SdlNineSliceCache::Count() const noexcept { return _lru.size(); }

}  // namespace Quillon::Platform
