/*
 * Turns a DrawList into SDL calls in list order, so later commands paint over earlier ones. Render
 * starts a frame by resetting the counters, clip and background, then hands over to Draw, which
 * sets the clip for each command and passes it to the method for its kind. Textures come from the
 * picture source and the text cache; sliced pictures also pass through the nine-slice cache, which
 * composes them by calling back into DrawNineSlice. A texture keeps its modulation between draws,
 * so opacity is set anew before each one. A failed SDL call is counted and logged, and drawing
 * goes on.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

namespace {

SDL_FRect ToSdl(const Rect& r) { return SDL_FRect{r.x, r.y, r.width, r.height}; }

// The whole pixels a clipping rectangle touches.
SDL_Rect ClipPixels(const Rect& r) {
    // Rounding outwards keeps partly covered edge pixels: x 10.4 with width 5.2 ends at 15.6,
    // which gives left 10, right 16 and a width of 6.
    const int left = static_cast<int>(std::floor(r.x));
    const int top = static_cast<int>(std::floor(r.y));
    const int right = static_cast<int>(std::ceil(r.Right()));
    const int bottom = static_cast<int>(std::ceil(r.Bottom()));
    return SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace

// The renderer, the texture source and the text cache are borrowed and must outlive this object.
// Their textures must belong to this same renderer, because SDL will not draw a texture made by
// another one.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SdlTextureSource& textures, SdlTextCache& text)
    : _renderer(renderer), _textures(textures), _text(text), _nineSlices(renderer) {}

// SDL answers 0 for success. Nothing is thrown or returned, so callers carry on; DrawPicture
// compares the failure count before and after composing to learn whether it worked.
void SdlRenderer::Check(int result, const char* what) {
    if (result == 0) return;
    ++_stats.failures;
    LogSdlFailure(what);
}

void SdlRenderer::Render(const DrawList& drawList) {
    // Draw only adds to these counters, so whatever direct calls to it have counted since the last
    // frame is dropped here and does not show in LastFrame.
    _stats = FrameStats{};
    _nineSlices.BeginFrame();
    Check(SDL_RenderSetClipRect(_renderer, nullptr), "SDL_RenderSetClipRect(none)");
    // The flag must match the renderer's real clip, since SetClip relies on it to skip needless
    // resets.
    _clipOn = false;
    Check(SDL_SetRenderDrawColor(_renderer, _clear.r, _clear.g, _clear.b, _clear.a), "SDL_SetRenderDrawColor(clear)");
    Check(SDL_RenderClear(_renderer), "SDL_RenderClear");
    Draw(drawList);
    if (_clipOn) {
        Check(SDL_RenderSetClipRect(_renderer, nullptr), "SDL_RenderSetClipRect(none)");
        _clipOn = false;
    }
    if (_presents) SDL_RenderPresent(_renderer);
    // Copied once the frame is complete; until then LastFrame still answers with the previous
    // frame.
    _last = _stats;
    ++_frames;
}

// Called on its own, this leaves the last command's clip in force, and _clipOn carries that over
// to the next call.
void SdlRenderer::Draw(const DrawList& drawList) {
    for (const DrawCommand& command : drawList.commands) {
        ++_stats.commands;
        // Counted as a command, but an empty clip lets nothing through, so SDL is not called.
        if (command.clip && command.clip->IsEmpty()) continue;
        SetClip(command);
        if (const auto* rect = std::get_if<RectCommand>(&command.command)) DrawRect(*rect);
        else if (const auto* picture = std::get_if<PictureCommand>(&command.command)) DrawPicture(*picture);
        else if (const auto* text = std::get_if<TextCommand>(&command.command)) DrawText(*text);
    }
}

void SdlRenderer::SetClip(const DrawCommand& command) {
    if (command.clip) {
        const SDL_Rect clip = ClipPixels(*command.clip);
        Check(SDL_RenderSetClipRect(_renderer, &clip), "SDL_RenderSetClipRect");
        _clipOn = true;
    } else if (_clipOn) {
        Check(SDL_RenderSetClipRect(_renderer, nullptr), "SDL_RenderSetClipRect(none)");
        _clipOn = false;
    }
}

void SdlRenderer::DrawRect(const RectCommand& rect) {
    if (rect.color.a == 0 || rect.dest.IsEmpty()) return;
    // At alpha 255 blending would give the same pixels as overwriting them, so the blend is left
    // out.
    Check(SDL_SetRenderDrawBlendMode(_renderer, rect.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND),
          "SDL_SetRenderDrawBlendMode");
    Check(SDL_SetRenderDrawColor(_renderer, rect.color.r, rect.color.g, rect.color.b, rect.color.a), "SDL_SetRenderDrawColor");
    const SDL_FRect dest = ToSdl(rect.dest);
    ++_stats.drawCalls;
    Check(SDL_RenderFillRectF(_renderer, &dest), "SDL_RenderFillRectF");
}

void SdlRenderer::DrawPicture(const PictureCommand& picture) {
    // Tested before the lookup, so a fully transparent picture does not cause its file to be
    // loaded.
    if (picture.tint.a == 0 || picture.dest.IsEmpty()) return;
    const SdlTextureSource::Loaded loaded = _textures.Picture(picture.picture);
    SDL_Texture* texture = loaded.texture;
    if (texture == nullptr) return;  // missing: logged once by the texture source
    const Rect& d = picture.dest;
    if (!picture.slice.IsZero()) {
        // The id changes when a picture is replaced, so an old composition cannot match the new
        // picture. Sizes are rounded: widths 99.8 and 100.3 both become 100 and share one entry.
        const SdlNineSliceCache::Key key{loaded.id, static_cast<int>(std::lround(d.width)),
                                         static_cast<int>(std::lround(d.height)), picture.slice};
        SDL_Texture* composed = _nineSlices.Get(key, [&] {
            // Composed untinted and copied as is (the pieces do not overlap); tinted when drawn.
            Check(SDL_SetTextureColorMod(texture, 255, 255, 255), "SDL_SetTextureColorMod");
            Check(SDL_SetTextureAlphaMod(texture, 255), "SDL_SetTextureAlphaMod");
            // Without blending, the source's alpha lands in the composed texture unchanged.
            // Blending here and again when the result is drawn would apply it twice.
            Check(SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE), "SDL_SetTextureBlendMode(compose)");
            const std::size_t failures = _stats.failures;
            // Placed at the origin in the key's whole size, and not counted, because the frame's
            // draw call is the single copy made below.
            DrawNineSlice(texture, loaded.size, picture.slice,
                          Rect{0, 0, static_cast<float>(key.width), static_cast<float>(key.height)}, false);
            Check(SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND), "SDL_SetTextureBlendMode(picture)");
            return _stats.failures == failures;
        });
        if (composed != nullptr) {
            texture = composed;
            // The tint is not in the key, so differently tinted draws can share this texture and
            // each must set its own.
            Check(SDL_SetTextureColorMod(texture, picture.tint.r, picture.tint.g, picture.tint.b), "SDL_SetTextureColorMod");
            Check(SDL_SetTextureAlphaMod(texture, picture.tint.a), "SDL_SetTextureAlphaMod");
            // Whole pixels: the composed picture has a whole size, and copied to a fractional
            // place the software renderer leaves a row or column of it undrawn.
            const SDL_Rect dest{static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)), key.width,
                                key.height};
            ++_stats.drawCalls;
            Check(SDL_RenderCopy(_renderer, texture, nullptr, &dest), "SDL_RenderCopy(nine-slice)");
            return;
        }
    }
    // Reached by plain pictures, and by sliced ones for which the cache gave no texture; those are
    // drawn piece by piece below.
    Check(SDL_SetTextureColorMod(texture, picture.tint.r, picture.tint.g, picture.tint.b), "SDL_SetTextureColorMod");
    Check(SDL_SetTextureAlphaMod(texture, picture.tint.a), "SDL_SetTextureAlphaMod");
    if (picture.slice.IsZero()) {
        // An opaque picture at full opacity covers what is under it: copy it, do not blend it.
        const bool copy = loaded.opaque && picture.tint.a == 255;
        Check(SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND), "SDL_SetTextureBlendMode");
        const SDL_FRect dest = ToSdl(d);
        ++_stats.drawCalls;
        Check(SDL_RenderCopyF(_renderer, texture, nullptr, &dest), "SDL_RenderCopyF");
        return;
    }
    Check(SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND), "SDL_SetTextureBlendMode");
    DrawNineSlice(texture, loaded.size, picture.slice, d, true);
}

void SdlRenderer::DrawNineSlice(SDL_Texture* texture, PictureSize size, const Insets& slice, const Rect& d, bool count) {
    // Corners keep their size, edges stretch one way, the middle both ways. When the rectangle
    // is smaller than two borders, the borders shrink in proportion.
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    // Left and top are clamped first, and the opposite side gets at most what remains. In a
    // picture 100 wide, insets of 70 and 50 become 70 and 30, leaving no middle column.
    const float sl = std::clamp(slice.left, 0.0f, w);
    const float sr = std::clamp(slice.right, 0.0f, w - sl);
    const float st = std::clamp(slice.top, 0.0f, h);
    const float sb = std::clamp(slice.bottom, 0.0f, h - st);
    // Borders of 30 and 30 in a width of 40 give 40 / 60, so each shrinks to 20 and the middle
    // vanishes. The two axes shrink independently.
    const float kx = (sl + sr) > d.width && sl + sr > 0.0f ? d.width / (sl + sr) : 1.0f;
    const float ky = (st + sb) > d.height && st + sb > 0.0f ? d.height / (st + sb) : 1.0f;
    const float srcX[4] = {0.0f, sl, w - sr, w};
    const float srcY[4] = {0.0f, st, h - sb, h};
    const float dstX[4] = {d.x, d.x + sl * kx, d.Right() - sr * kx, d.Right()};
    const float dstY[4] = {d.y, d.y + st * ky, d.Bottom() - sb * ky, d.Bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float sw = srcX[col + 1] - srcX[col];
            const float sh = srcY[row + 1] - srcY[row];
            const float dw = dstX[col + 1] - dstX[col];
            const float dh = dstY[row + 1] - dstY[row];
            // An inset of zero, or a middle squeezed away, leaves an empty row or column with
            // nothing to copy.
            if (sw <= 0.0f || sh <= 0.0f || dw <= 0.0f || dh <= 0.0f) continue;
            // Source pixels are whole: round the slice lines to the nearest pixel.
            const int sx0 = static_cast<int>(std::lround(srcX[col]));
            const int sy0 = static_cast<int>(std::lround(srcY[row]));
            const SDL_Rect src{sx0, sy0, static_cast<int>(std::lround(srcX[col + 1])) - sx0,
                               static_cast<int>(std::lround(srcY[row + 1])) - sy0};
            if (src.w <= 0 || src.h <= 0) continue;
            // Pieces meet on whole pixels: placed at fractions, the software renderer leaves a
            // row or column between two of them undrawn.
            const int dx0 = static_cast<int>(std::lround(dstX[col]));
            const int dy0 = static_cast<int>(std::lround(dstY[row]));
            // Sizes are differences between rounded lines, so neighbours share an edge. Lines at
            // 0, 10.5 and 21 round to 0, 11 and 21, giving widths 11 and 10; rounding each 10.5
            // width would give 11 twice and overshoot to 22.
            const SDL_Rect dest{dx0, dy0, static_cast<int>(std::lround(dstX[col + 1])) - dx0,
                                static_cast<int>(std::lround(dstY[row + 1])) - dy0};
            if (dest.w <= 0 || dest.h <= 0) continue;
            if (count) ++_stats.drawCalls;
            Check(SDL_RenderCopy(_renderer, texture, &src, &dest), "SDL_RenderCopy(nine-slice piece)");
        }
    }
}

void SdlRenderer::DrawText(const TextCommand& text) {
    if (text.color.a == 0 || text.text.empty()) return;
    const TextTexture run = _text.Get(text.text, text.font, text.fontSize, text.bold, text.italic, text.color);
    // The width test also protects the division by run.width below.
    if (run.texture == nullptr || run.width <= 0 || run.height <= 0) return;
    Check(SDL_SetTextureAlphaMod(run.texture, text.color.a), "SDL_SetTextureAlphaMod(text)");
    // The run was measured with the same font, so its texture is as wide as the layout said;
    // a scaled view stretches it by the ratio, in both directions alike.
    const float scale = text.dest.width > 0.0f ? text.dest.width / static_cast<float>(run.width) : 1.0f;
    const float height = static_cast<float>(run.height) * scale;
    // Centres the run vertically. A 200x40 run in a 100x30 box at y 50 has scale 0.5 and height
    // 20, so it starts at 50 + (30 - 20) / 2 = 55.
    const SDL_FRect dest{text.dest.x, text.dest.y + (text.dest.height - height) / 2.0f,
                         static_cast<float>(run.width) * scale, height};
    ++_stats.drawCalls;
    Check(SDL_RenderCopyF(_renderer, run.texture, nullptr, &dest), "SDL_RenderCopyF(text)");
}

}  // namespace Quillon::Platform
