// The reading screen's scripts run by the real `quillon` offscreen against the real quillon-server
// (started on a free port of 127.0.0.1 over the demo content packed by the real quillon-pack): the
// demo's first chapter is read to its end, its screenshots show what they say (the hero's figure,
// the dissolve, the fade, the photo before and after it was bought, the priced choice, the end),
// and a second run draws the same pictures byte for byte. Then the command line: bad folders,
// bad addresses and a server that is not there.

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "server_process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(QUILLON_SOURCE_DIR);
const fs::path kChapterScript = fs::path(QUILLON_SCREENS_DIR) / "reading_demo_chapter1.txt";

class Scratch {
public:
    Scratch() {
        std::random_device device;
        _path = fs::temp_directory_path() /
                ("quillon_reading_screens_" + std::to_string(::getpid()) + "_" + std::to_string(device()));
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
    std::string output;
};

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments, const fs::path& log) {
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
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        std::copy(row, row + argb->w, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
    }
    SDL_FreeSurface(argb);
    return picture;
}

int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

int Difference(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift : {0, 8, 16}) sum += std::abs(Channel(a, shift) - Channel(b, shift));
    return sum;
}

// The share of pixels of a rectangle that differ clearly between two pictures.
double ChangedShare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    std::size_t changed = 0;
    std::size_t total = 0;
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            ++total;
            if (Difference(a.At(x, y), b.At(x, y)) > 40) ++changed;
        }
    }
    return total == 0 ? 0.0 : static_cast<double>(changed) / static_cast<double>(total);
}

// Mean of one channel (16 red, 8 green, 0 blue) over a rectangle.
double Mean(const Picture& p, int shift, int x0, int y0, int x1, int y1) {
    double sum = 0;
    std::size_t n = 0;
    for (int y = y0; y < y1; y += 3) {
        for (int x = x0; x < x1; x += 3) {
            sum += Channel(p.At(x, y), shift);
            ++n;
        }
    }
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}
double Brightness(const Picture& p, int x0, int y0, int x1, int y1) {
    return (Mean(p, 16, x0, y0, x1, y1) + Mean(p, 8, x0, y0, x1, y1) + Mean(p, 0, x0, y0, x1, y1)) / 3.0;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo content packed by quillon-pack and served by quillon-server on a free port.
class DemoServer {
public:
    explicit DemoServer(const fs::path& scratch) {
        const ProgramRun pack = RunProgram(QUILLON_PACK_PROGRAM, {"--quiet", (kSource / "content").string(),
                                                          (scratch / "content").string()},
                                    scratch / "pack.log");
        if (pack.exitCode != 0) {
            ADD_FAILURE() << "quillon-pack failed: " << pack.output;
            return;
        }
        std::string error;
        _ok = _process.Start(QUILLON_SERVER_PROGRAM,
                             {"--content", (scratch / "content").string(), "--data", (scratch / "data").string(),
                              "--host", "127.0.0.1", "--port", "0"},
                             (scratch / "server.log").string(), &error);
        if (!_ok) ADD_FAILURE() << "quillon-server did not start: " << error;
    }
    ~DemoServer() {
        if (_ok) _process.KillAndWait(SIGTERM);
    }
    bool Ok() const { return _ok; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_process.Port()); }

private:
    Quillon::Server::Testing::ServerProcess _process;
    bool _ok = false;
};

TEST(ReadingScreensTest, TheDemosFirstChapterIsReadOnScreenToItsEnd) {
    Scratch scratch;
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path shots = scratch.Path() / "shots";
    const ProgramRun run = RunProgram(QUILLON_PROGRAM,
                               {"--script", kChapterScript.string(), "--server", server.Url(), "--screenshots",
                                shots.string()},
                               scratch.Path() / "run.log");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::string> names = ScreenshotNames(kChapterScript);
    ASSERT_GE(names.size(), 20u);
    std::map<std::string, Picture> pictures;
    for (const std::string& name : names) {
        const fs::path file = shots / (name + ".png");
        ASSERT_TRUE(fs::exists(file)) << file;
        Picture picture = Load(file);
        ASSERT_EQ(picture.width, 1080) << name;
        ASSERT_EQ(picture.height, 1920) << name;
        pictures.emplace(name, std::move(picture));
    }
    const auto& at = [&](const std::string& name) -> const Picture& { return pictures.at(name); };

    // The book opens out of black: the opening frame is darker than the first line's.
    EXPECT_LT(Brightness(at("01_opening_fade"), 0, 300, 1080, 900) + 30, Brightness(at("02_narrator_line"), 0, 300, 1080, 900));
    // The hero's figure stands where the narrator's line showed the deck.
    EXPECT_GT(ChangedShare(at("02_narrator_line"), at("04_hero_neutral"), 250, 500, 650, 1100), 0.5);
    // Teo's figure stands right of the hero's place, the hero's left of his.
    EXPECT_GT(ChangedShare(at("07_teo_surprised"), at("08_hero_suspicious"), 700, 700, 900, 1100), 0.3);
    // The harbour dissolves in: half-way it differs from the ferry deck, and differs again at its end.
    const double midway = ChangedShare(at("12_hero_shocked"), at("13_dissolve"), 0, 200, 1080, 900);
    EXPECT_GT(midway, 0.3);
    EXPECT_GT(ChangedShare(at("13_dissolve"), at("14_harbour_narrator"), 0, 200, 1080, 900), 0.2);
    // The fade into the harbour office covers the screen in its dark blue.
    const Picture& fade = at("16_fade_through_colour");
    EXPECT_LT(Brightness(fade, 0, 0, 1080, 1920) + 25, Brightness(at("15_odile_suspicious"), 0, 0, 1080, 1920));
    EXPECT_GT(Mean(fade, 0, 0, 0, 1080, 900), Mean(fade, 16, 0, 0, 1080, 900)) << "the fade's colour is a blue";
    // The photo: the locked cover, then the photo itself once bought.
    EXPECT_GT(ChangedShare(at("18_photo_locked"), at("19_photo_open"), 220, 380, 860, 1260), 0.5);
    // The priced choice: the lamp's button in its priced (amber) look.
    const std::uint32_t priced = at("20_priced_choice").At(110, 1525);
    EXPECT_GT(Channel(priced, 16), 150) << std::hex << priced;
    EXPECT_LT(Channel(priced, 0), 90) << std::hex << priced;
    // The end of the chapter: a light panel in the middle of a darkened screen.
    const Picture& end = at("24_chapter_complete");
    EXPECT_GT(Brightness(end, 300, 700, 780, 900), 200);
    EXPECT_LT(Brightness(end, 0, 1400, 1080, 1900), 60);

    // A second reader on the same server sees the same pictures, byte for byte.
    const fs::path again = scratch.Path() / "again";
    const ProgramRun second = RunProgram(QUILLON_PROGRAM,
                                  {"--script", kChapterScript.string(), "--server", server.Url(), "--screenshots",
                                   again.string()},
                                  scratch.Path() / "again.log");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    for (const std::string& name : names) {
        EXPECT_EQ(Bytes(shots / (name + ".png")), Bytes(again / (name + ".png"))) << name << " differs between runs";
    }
}

TEST(ReadingScreensTest, BadChaptersAndServersAreRefusedWithTheirReason) {
    Scratch scratch;
    const fs::path log = scratch.Path() / "run.log";
    const std::string program = QUILLON_PROGRAM;

    ProgramRun run = RunProgram(program, {"--chapter", (scratch.Path() / "missing").string()}, log);
    EXPECT_EQ(run.exitCode, 2) << run.output;

    // A folder that is no chapter of a content folder.
    run = RunProgram(program, {"--chapter", scratch.Path().string()}, log);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("CONTENT/books/<book>/<chapter>"), std::string::npos) << run.output;

    run = RunProgram(program, {"--chapter", (kSource / "content/books/demo/chapter_1").string(), "--server", "ftp://nowhere"}, log);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--server"), std::string::npos) << run.output;

    run = RunProgram(program, {"--server", "http://127.0.0.1:1"}, log);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--chapter"), std::string::npos) << run.output;

    // A server that is not there: the sign-in fails, the script's first check fails, and the
    // program says why.
    const fs::path script = scratch.Path() / "chapter.txt";
    std::ofstream(script) << "# chapter: " << (kSource / "content/books/demo/chapter_1").string()
                          << "\nwait 2.5\nexpect-text reading_screen/dialogs/reading_narrator_dialog/message/name_plate/"
                             "actor_name \"Narrator\"\n";
    run = RunProgram(program, {"--script", script.string(), "--server", "http://127.0.0.1:1"}, log);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("signing in as a guest on http://127.0.0.1:1 failed"), std::string::npos) << run.output;

    run = RunProgram(program, {"--help"}, log);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--chapter"), std::string::npos);
    EXPECT_NE(run.output.find("--server"), std::string::npos);
}

}  // namespace
