/*
 * Helpers for tests that need a real SdlPlatform without a window. A test usually makes a
 * ScratchFolder, fills it with WriteFile or WriteText, using bytes from MakePng or MakeWav, and
 * hands its path to MakeOffscreen. Pixels read back as packed numbers go through Unpack, then Near
 * to compare and Describe to print. Failures inside the helpers are reported with EXPECT and do
 * not stop the caller, which has to check for a null or empty result itself.
 */
#pragma once
// Shared by the SDL backend's tests: an offscreen platform over a scratch resources folder,
// pictures and sounds made on the spot (no binary fixtures), and pixel reading.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"

#include "platform/services/temp_folder.h"

namespace Quillon::Platform::Testing {

// A folder under the system's temporary folder, removed with the object.
class ScratchFolder : public TempFolder {
public:
    ScratchFolder() : TempFolder("quillon_sdl_test") {}
};

// The field order matters: Unpack fills the struct by position.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// A PNG whose pixel (x, y) is `paint(x, y)`.
template <class Paint>
std::vector<std::uint8_t> MakePng(int width, int height, Paint paint) {
    // RGBA32 names the byte order in memory, red first, on little-endian and big-endian machines
    // alike. That is why the loop below can write the channels at offsets 0 to 3.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    if (surface == nullptr) return {};
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond width * 4.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const Rgba c = paint(x, y);
            row[x * 4 + 0] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    // A memory stream over a fixed buffer cannot grow, so the buffer takes the raw pixel size plus
    // 4096 bytes for the PNG's own structure. A 64 by 64 picture gets 16384 + 4096 = 20480 bytes.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    // The last argument, 0, leaves the stream open, since its position is read next to learn how
    // many bytes were written.
    EXPECT_EQ(IMG_SavePNG_RW(surface, rw, 0), 0) << SDL_GetError();
    bytes.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return bytes;
}

inline void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// A mono 16-bit WAV of a sine tone.
inline std::vector<std::uint8_t> MakeWav(double seconds, double hertz = 440.0) {
    const int rate = 22050;
    // The fraction is cut off: 2.0 seconds give 44100 samples, which with the 44 header bytes make
    // 88244 bytes.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples * 2);
    // WAV numbers are little-endian. Shifting the bytes out one by one gives that order on any
    // host.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and this number itself, so 44 header
    // bytes count as 36.
    put32(36 + samples * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(rate);
    // Bytes per second: one channel of two bytes per sample. The 2 and 16 that follow are the
    // bytes per sample frame and the bits per sample, and must agree with it.
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The peak of 8000 is about a quarter of the 16-bit range, so no sample can overflow. The
        // value goes through int16_t first so that negative samples keep their two's complement
        // bits.
        const double v = std::sin(2.0 * M_PI * hertz * i / rate) * 8000.0;
        put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return out;
}

// An offscreen platform over a scratch resources folder (with the source tree's fonts map).
inline std::unique_ptr<SdlPlatform> MakeOffscreen(const std::filesystem::path& resources, int width = 1080,
                                                  int height = 1920) {
    SdlPlatformOptions options;
    options.offscreen = true;
    options.canvasWidth = width;
    options.canvasHeight = height;
    options.resources = ResourceLocator(resources);
    std::string error;
    auto platform = SdlPlatform::Create(options, &error);
    // ASSERT macros need a function that returns void, so a failure is only noted here and the
    // null goes back to the caller.
    EXPECT_NE(platform, nullptr) << error;
    return platform;
}

// Takes alpha from the top byte, and each cast keeps the low 8 bits: 0xFF102030 gives red 0x10,
// green 0x20, blue 0x30 and alpha 0xFF.
inline Rgba Unpack(unsigned argb) {
    return Rgba{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb),
                static_cast<std::uint8_t>(argb >> 24)};
}

// Alpha is not compared, and the tolerance is inclusive for each channel: 100 and 103 are near by
// default, 100 and 104 are not. The bytes are promoted to int, so the differences can be negative
// before abs.
inline bool Near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string Describe(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace Quillon::Platform::Testing
