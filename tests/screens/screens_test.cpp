// The showcase script run by the real program, offscreen: it succeeds, writes every screenshot
// it names, the pictures are not blank, the taps changed what is drawn, and a second run draws
// exactly the same pictures. Scripts that fail say which line, with the program's exit codes.

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch() {
        std::random_device device;
        _path = fs::temp_directory_path() / ("quillon_screens_" + std::to_string(::getpid()) + "_" + std::to_string(device()));
        fs::create_directories(_path);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

std::string Quote(const std::string& text) {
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

ProgramRun RunQuillon(const std::vector<std::string>& arguments, const fs::path& scratch) {
    std::string command = Quote(QUILLON_PROGRAM);
    for (const auto& argument : arguments) command += " " + Quote(argument);
    const fs::path log = scratch / "run.log";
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
std::vector<std::string> ScreenshotNames(const fs::path& script) {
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

Picture Load(const fs::path& file) {
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return picture;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    picture.width = argb->w;
    picture.height = argb->h;
    picture.pixels.resize(static_cast<std::size_t>(argb->w) * argb->h);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        std::copy(row, row + argb->w, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
    }
    SDL_FreeSurface(argb);
    return picture;
}

int Difference(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    return sum;
}

// The share of pixels in a rectangle that differ clearly between two pictures.
double ChangedShare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    std::size_t changed = 0;
    std::size_t total = 0;
    for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            ++total;
            if (Difference(a.At(x, y), b.At(x, y)) > 40) ++changed;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(changed) / static_cast<double>(total);
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path kShowcase = fs::path(QUILLON_SCREENS_DIR) / "showcase.txt";

TEST(ScreensTest, TheShowcaseScriptDrawsWhatItSays) {
    Scratch scratch;
    const fs::path shots = scratch.Path() / "showcase";
    const ProgramRun run = RunQuillon({"--script", kShowcase.string(), "--screenshots", shots.string()}, scratch.Path());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::string> names = ScreenshotNames(kShowcase);
    ASSERT_GE(names.size(), 10u);
    std::map<std::string, Picture> pictures;
    for (const std::string& name : names) {
        const fs::path file = shots / (name + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        Picture picture = Load(file);
        ASSERT_EQ(picture.width, 1080) << name;
        ASSERT_EQ(picture.height, 1920) << name;
        // Not blank: many colours, and light and dark parts.
        std::set<std::uint32_t> colours;
        int darkest = 255 * 3;
        int lightest = 0;
        for (int y = 0; y < picture.height; y += 7) {
            for (int x = 0; x < picture.width; x += 7) {
                const std::uint32_t p = picture.At(x, y);
                colours.insert(p & 0xFFFFFF);
                const int level = Difference(p, 0);
                darkest = std::min(darkest, level);
                lightest = std::max(lightest, level);
            }
        }
        EXPECT_GT(colours.size(), 200u) << name << " looks blank";
        EXPECT_GT(lightest - darkest, 400) << name << " has no contrast";
        pictures.emplace(name, std::move(picture));
    }

    const Picture& start = pictures.at("01_start");
    const Picture& info = pictures.at("02_info_message");
    const Picture& error = pictures.at("03_error_message");
    // The tapped Info button opened the box: the middle of the screen is the box now, and the
    // shade darkens the rest.
    EXPECT_GT(ChangedShare(start, info, 140, 600, 940, 1300), 0.6);
    EXPECT_GT(ChangedShare(start, info, 0, 1500, 1080, 1900), 0.5) << "the shade over the screen";
    // The error message adds its icon where the info message has none (the icon's rectangle).
    EXPECT_GT(ChangedShare(info, error, 470, 690, 610, 820), 0.2);
    EXPECT_LT(ChangedShare(info, error, 0, 1500, 1080, 1900), 0.01) << "the rest of the screen stays";
    // Closing the last message brings the screen back (the sound switch and texts aside).
    EXPECT_LT(ChangedShare(start, pictures.at("07_sound_off"), 0, 240, 1080, 560), 0.01);
    // The panel slid out of its track and back.
    EXPECT_GT(ChangedShare(start, pictures.at("10_panel_closed"), 60, 1600, 1020, 1700), 0.5);
    EXPECT_LT(ChangedShare(start, pictures.at("12_address_opened"), 60, 1600, 1020, 1700), 0.05);

    // The same script draws the same pictures again, byte for byte.
    const fs::path again = scratch.Path() / "again";
    const ProgramRun second = RunQuillon({"--script", kShowcase.string(), "--screenshots", again.string()}, scratch.Path());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (const std::string& name : names) {
        EXPECT_EQ(Bytes(shots / (name + ".png")), Bytes(again / (name + ".png"))) << name << " differs between runs";
    }
}

TEST(ScreensTest, FailingScriptsNameTheirLine) {
    Scratch scratch;
    const fs::path failing = scratch.Path() / "failing.txt";
    std::ofstream(failing) << "wait 0.1\nexpect-text showcase/header/status \"Something else\"\nscreenshot never\n";
    ProgramRun run = RunQuillon({"--script", failing.string(), "--screenshots", (scratch.Path() / "shots").string()}, scratch.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("failing.txt:2: expect-text"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("found \"Tap a button to try it.\""), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(scratch.Path() / "shots" / "never.png"));

    const fs::path malformed = scratch.Path() / "malformed.txt";
    std::ofstream(malformed) << "wait 0.1\n\ntap\n";
    run = RunQuillon({"--script", malformed.string()}, scratch.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("malformed.txt:3: \"tap\" takes 1 argument"), std::string::npos) << run.output;

    run = RunQuillon({"--script", (scratch.Path() / "missing.txt").string()}, scratch.Path());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    run = RunQuillon({"--help"}, scratch.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--script"), std::string::npos);
}

}  // namespace
