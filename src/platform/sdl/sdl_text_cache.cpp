/*
 * Keeps rendered text runs as SDL textures, so a repeated run is not rasterised again while it
 * stays cached. Get builds a key, looks it up in _entries and on a miss calls Rasterise, after
 * which Evict trims the cache to its budget. _lru holds the entries, latest use first, and
 * _entries points into it, so these two and _bytes must change together. A texture answered by Get
 * stays owned here and may be destroyed by a later Get or Clear.
 */
#include "platform/sdl/sdl_text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <fmt/format.h>

#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, SdlFontLibrary& fonts, std::size_t budgetBytes)
    : _renderer(renderer), _fonts(fonts), _budget(budgetBytes) {}

SdlTextCache::~SdlTextCache() { Clear(); }

void SdlTextCache::Clear() {
    for (Entry& entry : _lru) {
        if (entry.texture.texture != nullptr) SDL_DestroyTexture(entry.texture.texture);
    }
    _lru.clear();
    _entries.clear();
    _bytes = 0;
}

std::string SdlTextCache::MakeKey(std::string_view text, std::string_view font, int pixels, bool bold, bool italic,
                                  Color color) {
    // The text goes last, so no text can make two keys collide.
    std::string key = fmt::format("{}\x1f{}\x1f{}{}\x1f{:02X}{:02X}{:02X}\x1f", font, pixels, bold ? 'b' : '-',
                                  italic ? 'i' : '-', color.r, color.g, color.b);
    key.append(text);
    return key;
}

TextTexture SdlTextCache::Get(std::string_view text, std::string_view font, float size, bool bold, bool italic,
                              Color color) {
    if (text.empty()) return {};
    // Sizes that PixelSize maps to the same number share an entry, and alpha is left out of the
    // key.
    std::string key = MakeKey(text, font, SdlFontLibrary::PixelSize(size), bold, italic, color);
    if (auto it = _entries.find(key); it != _entries.end()) {
        ++_hits;
        // splice moves the node without copying it, so the iterator in _entries stays valid.
        _lru.splice(_lru.begin(), _lru, it->second);
        return it->second->texture;
    }
    TextTexture texture = Rasterise(text, font, size, bold, italic, color);
    // Failures are kept too (as an empty texture), so a run that cannot be drawn is not retried
    // and logged every frame.
    const std::size_t bytes = static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4u + key.size();
    _lru.push_front(Entry{key, texture, bytes});
    _entries.emplace(std::move(key), _lru.begin());
    _bytes += bytes;
    Evict();
    return texture;
}

void SdlTextCache::Evict() {
    // The newest entry always stays, however large.
    while (_bytes > _budget && _lru.size() > 1) {
        Entry& last = _lru.back();
        if (last.texture.texture != nullptr) SDL_DestroyTexture(last.texture.texture);
        _bytes -= last.bytes;
        // last refers into the list, so its key is used before pop_back destroys it.
        _entries.erase(last.key);
        _lru.pop_back();
    }
}

TextTexture SdlTextCache::Rasterise(std::string_view text, std::string_view font, float size, bool bold, bool italic,
                                    Color color) {
    ++_rasterised;
    TTF_Font* opened = _fonts.Get(font, size, bold, italic);
    if (opened == nullptr) return {};
    // TTF_RenderUTF8_Blended needs a terminated string, which a string_view does not promise.
    const std::string terminated(text);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(opened, terminated.c_str(), SDL_Color{color.r, color.g, color.b, 255});
    if (surface == nullptr) {
        LogSdlFailure(fmt::format("TTF_RenderUTF8_Blended of {} bytes in {} {}", terminated.size(), font, size));
        return {};
    }
    TextTexture result;
    result.width = surface->w;
    result.height = surface->h;
    result.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    // The texture has its own copy of the pixels, and freeing the surface here covers the failure
    // path below as well.
    SDL_FreeSurface(surface);
    if (result.texture == nullptr) {
        LogSdlFailure(fmt::format("SDL_CreateTextureFromSurface for a text run of {}x{}", result.width, result.height));
        return {};
    }
    if (SDL_SetTextureBlendMode(result.texture, SDL_BLENDMODE_BLEND) != 0) LogSdlFailure("SDL_SetTextureBlendMode(text)");
    return result;
}

}  // namespace Quillon::Platform
