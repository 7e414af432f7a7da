#include "quillon_options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

namespace Quillon::App {

ParsedOptions ParseQuillonOptions(int argc, char** argv) {
    ParsedOptions parsed;
    QuillonOptions& o = parsed.options;
    CLI::App app{
        "quillon: the Quillon interactive-story game client.\n"
        "Opens a phone-shaped window (540x960, resizable; the 1080x1920 canvas is scaled to fit). Until the game's own\n"
        "screens exist it shows the showcase screen: the message boxes, the sound switch, typing, wrapped English and\n"
        "Russian text, an animated panel and a button that opens the project's address.\n"
        "\n"
        "Reading a chapter: --chapter DIR plays one chapter from its source files, from its first part, on the reading\n"
        "screen. DIR is a chapter folder of a content source folder, CONTENT/books/<book>/<chapter> (for example\n"
        "content/books/demo/chapter_1); it holds the chapter's scenario.json and config.json, its book folder the book\n"
        "configuration book_config.json, the texts localization_en.json, the backgrounds, items, photos, sounds and\n"
        "character presets, and CONTENT/game/stories_list.json the chapter's entry (its first background and sound) and\n"
        "the book's photos; CONTENT/localization holds the interface and library texts. The program signs in as a guest\n"
        "on the game server at --server URL (a running quillon-server, e.g. http://127.0.0.1:8080 from scripts/serve)\n"
        "and reads the chapter there; without --server it packs CONTENT into a temporary folder and serves it itself\n"
        "on 127.0.0.1 (a fresh player every run). Until the wardrobe, settings and library screens exist, the reading\n"
        "screen shows simple panels for a wardrobe step, the settings (the sound switch) and the end of the chapter.\n"
        "A script can name its chapter itself: a comment line \"# chapter: PATH\" before its first command reads PATH\n"
        "(relative to the script's folder) as --chapter does; --chapter on the command line wins.\n"
        "\n"
        "Automation: with --script FILE the screen is driven offscreen by the real SDL renderer (SDL's dummy video and\n"
        "audio drivers, no display needed) from a line-based script, and its `screenshot NAME` lines write\n"
        "DIR/NAME.png when --screenshots DIR is given. Game time advances by a fixed step each frame, so a script run\n"
        "draws the same pictures every time. The format is in docs/automation.md.\n"
        "\n"
        "Reading by itself: --autoplay (with --chapter) reads offscreen through the same taps a player gives: a line is\n"
        "tapped, a choice takes its first free option (with --autoplay-buy the first priced one it can afford), the name\n"
        "prompt gets --autoplay-name, a wardrobe step takes its free item, items and photos are closed; it stops at the\n"
        "end of the chapter (exit 0), or reads on through --autoplay-chapters N chapter ends, or leaves the book with\n"
        "the back button after --autoplay-leave-after N actions. Game time moves by a fixed step each frame and nothing\n"
        "is drawn, so it runs as fast as the game allows. Each action is one \"[autoplay] ...\" line on stderr; a screen\n"
        "that does not change for 90 s of game time ends the run with exit 1.\n"
        "\n"
        "Exit codes: 0 success; 1 the window or a script step failed (the message names the script line);\n"
        "2 a bad command line or a script that cannot be read or parsed.",
        "quillon"};
    std::string script;
    std::string screenshots;
    std::string resources;
    std::string dataDir;
    std::string window;
    auto* scriptOption = app.add_option("--script", script, "run this automation script offscreen, then exit")
                             ->check(CLI::ExistingFile);
    app.add_option("--screenshots", screenshots, "folder for the script's screenshots (made when missing)")
        ->needs(scriptOption);
    app.add_option("--resources", resources, "the built-in resources folder (default: found beside the program)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--data-dir", dataDir, "the data folder for stored settings and logs (default: $XDG_DATA_HOME/quillon)");
    std::string chapter;
    std::string server;
    app.add_option("--chapter", chapter, "read this chapter folder (CONTENT/books/<book>/<chapter>) on the reading screen")
        ->check(CLI::ExistingDirectory);
    app.add_option("--server", server,
                   "the game server to sign in on, http://HOST:PORT (default with --chapter: one served by this program)");
    auto* autoplayOption = app.add_flag("--autoplay", o.autoplay, "read on by itself offscreen (with --chapter)")
                               ->excludes(scriptOption);
    app.add_flag("--autoplay-buy", o.autoplayBuy, "autoplay takes the first priced option it can afford")
        ->needs(autoplayOption);
    app.add_option("--autoplay-chapters", o.autoplayChapters, "chapter ends autoplay reads through (default 1)")
        ->check(CLI::Range(1, 1000))
        ->needs(autoplayOption);
    int leaveAfter = 0;
    auto* leaveOption = app.add_option("--autoplay-leave-after", leaveAfter,
                                       "autoplay leaves the book with the back button after N actions")
                            ->check(CLI::Range(0, 1'000'000))
                            ->needs(autoplayOption);
    app.add_option("--autoplay-name", o.autoplayName, "the name autoplay types into the name prompt (default Ada)")
        ->needs(autoplayOption);
    app.add_flag("--logs", o.logs, "write the game's log lines (to stderr, and to quillon.log in the data folder)");
    app.add_flag("--verbose", o.verbose, "print each script line as it runs")->needs(scriptOption);
    app.add_option("--frames", o.frames, "close the window after this many frames (0: when the player closes it)")
        ->check(CLI::Range(static_cast<std::uint64_t>(0), static_cast<std::uint64_t>(100'000'000)))
        ->excludes(scriptOption);
    app.add_option("--window", window, "the window's size in pixels, WIDTHxHEIGHT (default 540x960)")
        ->excludes(scriptOption);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        parsed.exitCode = app.exit(e);
        return parsed;
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        parsed.exitCode = 2;
        return parsed;
    }
    if (leaveOption->count() > 0) o.autoplayLeaveAfter = leaveAfter;
    if (o.autoplayName.empty() || o.autoplayName.size() > 64 ||
        o.autoplayName.find_first_of("\r\n\t") != std::string::npos) {
        std::fprintf(stderr, "quillon: --autoplay-name: a name of 1 to 64 bytes on one line, got \"%s\"\n",
                     o.autoplayName.c_str());
        parsed.exitCode = 2;
        return parsed;
    }
    if (!script.empty()) o.script = script;
    if (!screenshots.empty()) o.screenshots = screenshots;
    if (!resources.empty()) o.resources = resources;
    if (!dataDir.empty()) o.dataDir = dataDir;
    if (!chapter.empty()) o.chapter = chapter;
    if (!server.empty()) {
        static const std::regex kAddress(R"(https?://[A-Za-z0-9.\-\[\]:]+(/[^\s]*)?)");
        if (!std::regex_match(server, kAddress)) {
            std::fprintf(stderr, "quillon: --server: expected an address like http://127.0.0.1:8080, got \"%s\"\n",
                         server.c_str());
            parsed.exitCode = 2;
            return parsed;
        }
        while (!server.empty() && server.back() == '/') server.pop_back();
        o.server = server;
    }
    if (!window.empty()) {
        static const std::regex kSize(R"(([0-9]{2,5})x([0-9]{2,5}))");
        std::smatch m;
        if (!std::regex_match(window, m, kSize)) {
            std::fprintf(stderr, "quillon: --window: expected WIDTHxHEIGHT (e.g. 540x960), got \"%s\"\n", window.c_str());
            parsed.exitCode = 2;
            return parsed;
        }
        o.windowWidth = std::stoi(m[1]);
        o.windowHeight = std::stoi(m[2]);
        if (o.windowWidth < 100 || o.windowHeight < 100 || o.windowWidth > 16384 || o.windowHeight > 16384) {
            std::fprintf(stderr, "quillon: --window: %dx%d is not a window size (100 to 16384 each way)\n", o.windowWidth,
                         o.windowHeight);
            parsed.exitCode = 2;
            return parsed;
        }
    }
    return parsed;
}

}  // namespace Quillon::App
