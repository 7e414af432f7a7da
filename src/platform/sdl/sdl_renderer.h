#pragma once
// Draws a frame's DrawList with an SDL renderer (a window's, or a software renderer on an
// offscreen surface): filled rectangles, pictures (stretched or nine-sliced, tinted, with
// opacity; nine-slices composed once per size, see sdl_nine_slice_cache.h), text runs from the
// text cache, each inside its clipping rectangle. Coordinates are
// canvas pixels; a window renderer maps the canvas onto the window (logical size).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/renderer.h"
#include "platform/sdl/sdl_nine_slice_cache.h"
#include "platform/sdl/sdl_text_cache.h"
#include "platform/sdl/sdl_texture_source.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Quillon::Platform {

struct FrameStats {
    std::size_t commands = 0;   // DrawList commands
    std::size_t drawCalls = 0;  // SDL_RenderCopyF / SDL_RenderFillRectF calls made for them
    std::size_t failures = 0;   // SDL calls that failed (each logged)
};

class SdlRenderer final : public IRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, SdlTextureSource& textures, SdlTextCache& text);

    void Render(const DrawList& drawList) override;
    // Draws the list without clearing first and without presenting (for a caller that composes).
    void Draw(const DrawList& drawList);

    void SetClearColor(Color color) noexcept { _clear = color; }
    // Whether Render presents the frame (a window shows it; offscreen there is nothing to show).
    void SetPresents(bool presents) noexcept { _presents = presents; }

    const FrameStats& LastFrame() const noexcept { return _last; }
    SdlNineSliceCache& NineSlices() noexcept { return _nineSlices; }
    std::uint64_t FrameCount() const noexcept { return _frames; }

private:
    void Check(int result, const char* what);
    void SetClip(const DrawCommand& command);
    void DrawRect(const RectCommand& rect);
    void DrawPicture(const PictureCommand& picture);
    void DrawText(const TextCommand& text);
    // The nine pieces of a sliced picture into `dest` (counted as draw calls when `count`).
    void DrawNineSlice(SDL_Texture* texture, PictureSize size, const Insets& slice, const Rect& dest, bool count);

    SDL_Renderer* _renderer;
    SdlTextureSource& _textures;
    SdlTextCache& _text;
    SdlNineSliceCache _nineSlices;
    Color _clear = Color::Black();
    bool _presents = true;
    FrameStats _stats;
    FrameStats _last;
    std::uint64_t _frames = 0;
    bool _clipOn = false;
};

}  // namespace Quillon::Platform
