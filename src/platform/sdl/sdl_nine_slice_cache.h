#pragma once
// Nine-sliced pictures composed once at the size they are drawn and kept as textures. Drawing a
// nine-slice directly costs nine scaled blits a frame (the middle one as large as the panel);
// drawn from the cache it is one unscaled blit, tinted when drawn.
//
// A size is composed only once it has been drawn in two frames running, so a panel whose size
// animates (a scale track) is drawn directly instead of composing a texture every frame. The
// least recently drawn compositions are dropped past the byte budget.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <tuple>

#include "platform/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Quillon::Platform {

class SdlNineSliceCache {
public:
    static constexpr std::size_t kDefaultBudgetBytes = 32u * 1024u * 1024u;
    // Compositions larger than this are not kept (a full-screen panel is drawn directly).
    static constexpr int kMaxSide = 4096;

    explicit SdlNineSliceCache(SDL_Renderer* renderer, std::size_t budgetBytes = kDefaultBudgetBytes)
        : _renderer(renderer), _budget(budgetBytes) {}
    SdlNineSliceCache(const SdlNineSliceCache&) = delete;
    SdlNineSliceCache& operator=(const SdlNineSliceCache&) = delete;
    ~SdlNineSliceCache() { Clear(); }

    // Marks the start of a frame (the "two frames running" rule counts frames).
    void BeginFrame() noexcept { ++_frame; }

    struct Key {
        std::uint64_t picture = 0;  // SdlTextureSource's id of the decoded picture
        int width = 0;
        int height = 0;
        Insets slice;
        friend bool operator<(const Key& a, const Key& b) {
            return std::tie(a.picture, a.width, a.height, a.slice.left, a.slice.top, a.slice.right, a.slice.bottom) <
                   std::tie(b.picture, b.width, b.height, b.slice.left, b.slice.top, b.slice.right, b.slice.bottom);
        }
    };

    // The composition for `key`: a texture when one is kept; nullptr when the caller should draw
    // directly this frame. `compose` draws the nine pieces into the current render target at
    // (0, 0, width, height) when the composition is made, and answers whether it drew them.
    SDL_Texture* Get(const Key& key, const std::function<bool()>& compose);

    void Clear();
    std::size_t Count() const noexcept;
    std::size_t Bytes() const noexcept { return _bytes; }
    std::uint64_t Composed() const noexcept { return _composed; }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastFrame = 0;
        std::size_t bytes = 0;
        std::list<Key>::iterator lru;
    };
    SDL_Texture* MakeTarget(int width, int height);
    bool EndCompose(SDL_Texture* previousTarget);
    void Evict();

    SDL_Renderer* _renderer;
    std::size_t _budget;
    std::size_t _bytes = 0;
    std::uint64_t _frame = 0;
    std::uint64_t _composed = 0;
    std::map<Key, Entry> _entries;
    std::list<Key> _lru;  // most recently drawn first (entries with a texture only)
};

}  // namespace Quillon::Platform
