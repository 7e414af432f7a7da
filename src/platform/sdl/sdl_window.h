#pragma once
// Where frames go: a resizable window (phone-shaped, 540x960 by default) whose renderer maps
// the 1080x1920 canvas onto it, keeping its proportions (bars fill the rest); or, offscreen, a
// software renderer drawing into a canvas-sized surface, which needs no display and draws
// exactly what the window would.

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace Quillon::Platform {

struct SdlTargetOptions {
    int canvasWidth = 1080;
    int canvasHeight = 1920;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string title = "Quillon";
    bool offscreen = false;
    bool vsync = true;
};

class SdlTarget {
public:
    // nullptr with *error on failure (SDL's error text included).
    static std::unique_ptr<SdlTarget> Create(const SdlTargetOptions& options, std::string* error = nullptr);
    SdlTarget(const SdlTarget&) = delete;
    SdlTarget& operator=(const SdlTarget&) = delete;
    ~SdlTarget();

    SDL_Renderer* Renderer() const noexcept { return _renderer; }
    SDL_Window* Window() const noexcept { return _window; }  // nullptr offscreen
    bool IsOffscreen() const noexcept { return _window == nullptr; }
    int CanvasWidth() const noexcept { return _canvasWidth; }
    int CanvasHeight() const noexcept { return _canvasHeight; }
    // The renderer's name ("software", "opengl").
    std::string RendererName() const;

    // Writes the last frame drawn offscreen as a PNG of the canvas size (read back with
    // SDL_RenderReadPixels). False with *error on failure, and always in a window: a presented
    // window frame cannot be read back, so screenshots are an offscreen feature.
    bool SavePng(const std::string& file, std::string* error = nullptr) const;

    // The pixel at a canvas point of the offscreen surface, as 0xAARRGGBB; 0 outside or in a window.
    unsigned PixelAt(int x, int y) const;

private:
    SdlTarget() = default;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // offscreen
    SDL_Renderer* _renderer = nullptr;
    int _canvasWidth = 0;
    int _canvasHeight = 0;
};

}  // namespace Quillon::Platform
