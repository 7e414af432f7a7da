#pragma once
// Rasterised text runs, kept as textures between frames. A run is rasterised once per
// (text, font, size, bold, italic, colour) and drawn from its texture after that; opacity is
// applied when drawing (alpha modulation), so a text that fades in does not make a texture per
// step. The least recently drawn runs are dropped when the cache passes its byte budget (a
// typing text makes a new run per character).

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/geometry.h"
#include "platform/sdl/sdl_font_library.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Quillon::Platform {

struct TextTexture {
    SDL_Texture* texture = nullptr;  // nullptr: the run draws nothing (empty or failed)
    int width = 0;
    int height = 0;
};

class SdlTextCache {
public:
    static constexpr std::size_t kDefaultBudgetBytes = 64u * 1024u * 1024u;

    SdlTextCache(SDL_Renderer* renderer, SdlFontLibrary& fonts, std::size_t budgetBytes = kDefaultBudgetBytes);
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;
    ~SdlTextCache();

    // The texture of a run in a colour (its alpha is ignored here); rasterised on first use.
    TextTexture Get(std::string_view text, std::string_view font, float size, bool bold, bool italic, Color color);

    void Clear();
    std::size_t Count() const noexcept { return _entries.size(); }
    std::size_t Bytes() const noexcept { return _bytes; }
    // Runs rasterised (cache misses) and runs drawn from the cache (hits), since the start.
    std::uint64_t Rasterised() const noexcept { return _rasterised; }
    std::uint64_t Hits() const noexcept { return _hits; }

private:
    struct Entry {
        std::string key;
        TextTexture texture;
        std::size_t bytes = 0;
    };
    using Lru = std::list<Entry>;

    static std::string MakeKey(std::string_view text, std::string_view font, int pixels, bool bold, bool italic, Color color);
    TextTexture Rasterise(std::string_view text, std::string_view font, float size, bool bold, bool italic, Color color);
    void Evict();

    SDL_Renderer* _renderer;
    SdlFontLibrary& _fonts;
    std::size_t _budget;
    std::size_t _bytes = 0;
    Lru _lru;  // most recently used first
    std::unordered_map<std::string, Lru::iterator> _entries;
    std::uint64_t _rasterised = 0;
    std::uint64_t _hits = 0;
};

}  // namespace Quillon::Platform
