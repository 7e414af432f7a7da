/*
 * Creates and owns the SDL objects that frames are drawn with, either a software renderer over a
 * surface in memory or a renderer on a window. Create fills the target step by step and the
 * destructor releases whatever was reached, so a failure halfway needs no cleanup of its own.
 * Reading pixels back depends on _surface, which is set only in the offscreen form.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fmt/format.h>

#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

std::unique_ptr<SdlTarget> SdlTarget::Create(const SdlTargetOptions& options, std::string* error) {
    // Runs while the partly built target still exists, so the SDL error is reported before the
    // destructor makes further SDL calls.
    auto fail = [&](std::string_view what) -> std::unique_ptr<SdlTarget> {
        const std::string text = LogSdlFailure(what);
        if (error != nullptr) *error = text;
        return nullptr;
    };
    // Each side must be 1 to 16384. No SDL call has been made yet, so the message is written here
    // rather than taken from SDL.
    if (options.canvasWidth <= 0 || options.canvasHeight <= 0 || options.canvasWidth > 16384 ||
        options.canvasHeight > 16384) {
        if (error != nullptr) *error = fmt::format("a canvas of {}x{} cannot be drawn", options.canvasWidth, options.canvasHeight);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<SdlTarget> target(new SdlTarget());
    target->_canvasWidth = options.canvasWidth;
    target->_canvasHeight = options.canvasHeight;
    if (options.offscreen) {
        target->_surface = SDL_CreateRGBSurfaceWithFormat(0, options.canvasWidth, options.canvasHeight, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
        if (target->_surface == nullptr) return fail("SDL_CreateRGBSurfaceWithFormat(offscreen canvas)");
        target->_renderer = SDL_CreateSoftwareRenderer(target->_surface);
        if (target->_renderer == nullptr) return fail("SDL_CreateSoftwareRenderer");
        return target;
    }
    // A window side of zero or less becomes half the canvas side: a 1080x1920 canvas gives
    // 540x960.
    const int width = options.windowWidth > 0 ? options.windowWidth : options.canvasWidth / 2;
    const int height = options.windowHeight > 0 ? options.windowHeight : options.canvasHeight / 2;
    target->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (target->_window == nullptr) return fail(fmt::format("SDL_CreateWindow({}x{})", width, height));
    // These flags, vsync among them, apply to the first attempt only; the software fallback below
    // is made without them.
    const Uint32 flags = static_cast<Uint32>(SDL_RENDERER_ACCELERATED) | (options.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
    target->_renderer = SDL_CreateRenderer(target->_window, -1, flags);
    if (target->_renderer == nullptr) {
        LogSdlFailure("SDL_CreateRenderer(accelerated); trying the software renderer");
        target->_renderer = SDL_CreateRenderer(target->_window, -1, SDL_RENDERER_SOFTWARE);
        if (target->_renderer == nullptr) return fail("SDL_CreateRenderer(software)");
    }
    // The canvas keeps its proportions in any window shape; SDL also maps mouse positions back
    // to canvas pixels.
    if (SDL_RenderSetLogicalSize(target->_renderer, options.canvasWidth, options.canvasHeight) != 0) {
        return fail("SDL_RenderSetLogicalSize");
    }
    return target;
}

SdlTarget::~SdlTarget() {
    // The renderer goes first because it draws into the surface or window released after it.
    if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
    if (_surface != nullptr) SDL_FreeSurface(_surface);
    if (_window != nullptr) SDL_DestroyWindow(_window);
}

// Gives "" when SDL cannot describe the renderer.
std::string SdlTarget::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(_renderer, &info) != 0 || info.name == nullptr) return "";
    return info.name;
}

bool SdlTarget::SavePng(const std::string& file, std::string* error) const {
    auto fail = [&](std::string_view what) {
        const std::string text = LogSdlFailure(what);
        if (error != nullptr) *error = text;
        return false;
    };
    if (_surface == nullptr) {
        if (error != nullptr) *error = "screenshots are taken offscreen (--script), not from a window";
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, _surface->w, _surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot == nullptr) return fail("SDL_CreateRGBSurfaceWithFormat(screenshot)");
    // Reading through the renderer also carries out drawing commands that SDL still has queued, so
    // the picture includes them.
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
        SDL_FreeSurface(shot);
        return fail("SDL_RenderReadPixels");
    }
    // The result is kept so that the surface is freed before either outcome returns.
    const int saved = IMG_SavePNG(shot, file.c_str());
    SDL_FreeSurface(shot);
    if (saved != 0) return fail(fmt::format("IMG_SavePNG({})", file));
    return true;
}

unsigned SdlTarget::PixelAt(int x, int y) const {
    if (_surface == nullptr || x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) return 0;
    // The pitch counts bytes, so the row is found with a byte pointer and only then read as 32-bit
    // pixels. With a pitch of 4320, row 2 starts at byte 8640. The surface was made as ARGB8888,
    // so the value needs no conversion.
    const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + static_cast<std::ptrdiff_t>(y) * _surface->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

}  // namespace Quillon::Platform
