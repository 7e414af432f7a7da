#pragma once
// What the screen-script tests share: a scratch folder, running a program with its output in a
// log, the screenshot names a script declares, and reading PNGs back to compare their pixels.

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/temp_folder.h"

namespace Quillon::Testing::Screens {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed with everything in it at the end.
using Scratch = Platform::Testing::TempFolder;

// One shell word, whatever the text holds.
inline std::string Quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Runs a program on SDL's dummy drivers with its output going to `log`, and reads it back.
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const fs::path& log) {
    std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + Quote(program);
    for (const auto& argument : arguments) command += " " + Quote(argument);
    command += " >" + Quote(log.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

// The names of a script's screenshot lines, in order.
inline std::vector<std::string> ScreenshotNames(const fs::path& script) {
    std::vector<std::string> names;
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command;
        std::string name;
        if (words >> command >> name && command == "screenshot") names.push_back(name);
    }
    return names;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline Picture Load(const fs::path& file) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return picture;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) {
        ADD_FAILURE() << file << ": " << SDL_GetError();
        return picture;
    }
    picture.width = argb->w;
    picture.height = argb->h;
    picture.pixels.resize(static_cast<std::size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        std::copy(row, row + argb->w, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
    }
    SDL_FreeSurface(argb);
    return picture;
}

// One colour channel of a pixel: 16 red, 8 green, 0 blue.
inline int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

inline int Difference(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) sum += std::abs(Channel(a, shift) - Channel(b, shift));
    return sum;
}

// The share of pixels of a rectangle that differ clearly between two pictures, sampling every
// `step`-th pixel each way.
inline double ChangedShare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1, int step = 2) {
    std::size_t changed = 0;
    std::size_t total = 0;
    for (int y = y0; y < y1; y += step) {
        for (int x = x0; x < x1; x += step) {
            ++total;
            if (Difference(a.At(x, y), b.At(x, y)) > 40) ++changed;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(changed) / static_cast<double>(total);
}

inline std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace Quillon::Testing::Screens
