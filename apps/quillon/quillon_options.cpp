/*
 * Turns the command line into one ParsedOptions value that main runs from. CLI11 parses first and
 * rejects unknown flags, bad ranges and flags that don't go together; hand-written checks then
 * cover what depends on several flags at once or on the form of a text. Values whose absence
 * matters land in locals first and are copied into the options only when they were given. The
 * first check to fail prints one line to stderr, sets exit code 2 and returns, so the options
 * beside a set exit code may be half filled, and main tests that code before it reads them.
 */
#include "quillon_options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <regex>

namespace Quillon::App {

// Works in three steps: declare the flags, parse, then check and copy. The flags are bound by
// reference to `parsed.options` and to locals of this function, so these must all be declared
// before app.parse and stay alive until it returns. An unset exitCode on return means the program
// should run.
ParsedOptions ParseQuillonOptions(int argc, char** argv) {
    ParsedOptions parsed;
    QuillonOptions& o = parsed.options;
    // The description that --help prints together with the list of flags CLI11 builds from the
    // declarations below. It also states rules kept by code further down, such as exit code 2 for
    // a bad command line, so a change to one needs the other changed too.
    CLI::App app{
        "quillon: the Quillon interactive-story game client.\n"
        "Opens a phone-shaped window (540x960, resizable; the 1080x1920 canvas is scaled to fit) and starts the game:\n"
        "the loading screen downloads the start-up content and the interface texts, the user agreement is asked for\n"
        "(once per version), the player signs in silently the way they did last time or chooses in the login window\n"
        "(as a guest, or with Facebook, Google or Apple: --identity NETWORK:ID[:EMAIL] names the account this machine\n"
        "holds there, else the network's small sign-in view asks for it), and the game opens the starter book on a\n"
        "first launch, the current book's library panel after it. The game server and content server are those of\n"
        "the settings file installed with the resources (resources/game_configuration.json), or --server/--cdn;\n"
        "without --server the program packs the content folder beside the resources and serves it itself on\n"
        "127.0.0.1, keeping that server's players in the data folder (a later launch is the same player).\n"
        "\n"
        "Reading a chapter: --chapter DIR plays one chapter from its source files, from its first part, on the reading\n"
        "screen. DIR is a chapter folder of a content source folder, CONTENT/books/<book>/<chapter> (for example\n"
        "content/books/demo/chapter_1); it holds the chapter's scenario.json and config.json, its book folder the book\n"
        "configuration book_config.json, the texts localization_en.json, the backgrounds, items, photos, sounds and\n"
        "character presets, and CONTENT/game/stories_list.json the chapter's entry (its first background and sound) and\n"
        "the book's photos; CONTENT/localization holds the interface and library texts. The program signs in as a guest\n"
        "on the game server at --server URL (a running quillon-server, e.g. http://127.0.0.1:8080 from scripts/serve)\n"
        "and reads the chapter there; without --server it packs CONTENT into a temporary folder and serves it itself\n"
        "on 127.0.0.1 (a fresh player every run). --language CODE reads the chapter's texts localization_CODE.json\n"
        "and the interface in that language. The library's screens come as in the game: the end of the chapter shows\n"
        "the chapter-complete screen, leaving the book the library; a chapter started from them is read from its\n"
        "folder of the same content folder.\n"
        "A script can name its chapter itself: a comment line \"# chapter: PATH\" before its first command reads PATH\n"
        "(relative to the script's folder) as --chapter does; --chapter on the command line wins.\n"
        "\n"
        "Reading a book: --book ID [--chapter ID] --server URL --cdn URL opens the window straight into a book of the\n"
        "content server, the way the game reaches it after start-up: the start-up bundles and the interface texts are\n"
        "downloaded from --cdn (a quillon-server with --content serves them; default: the --server address), the player\n"
        "signs in on --server (the start-up's agreement and sign-in), and the book starts where the player left it (or at --chapter ID) with its\n"
        "chapter's bundles downloaded. Leaving the book (the back key or button) opens the library with the book's\n"
        "chapters; the end of a chapter shows the chapter-complete or book-complete screen; the settings window\n"
        "switches the interface language, copies the player id, opens the help and privacy pages and deletes the\n"
        "account. Without\n"
        "--server the program packs --content DIR (default: the content folder beside the resources folder) and serves\n"
        "it itself on 127.0.0.1. Everything the game keeps (stored settings, the bundle cache, crash.log, the device\n"
        "id, so the same guest) lives in --data-dir DIR; without it a script run uses a fresh temporary folder (a new\n"
        "guest every run) and a window run the platform's data folder. --language CODE starts in that interface\n"
        "language. A script names its book with a comment line \"# book: ID [CHAPTER]\" before its first command, or\n"
        "runs the game's start-up with a comment line \"# game\".\n"
        "\n"
        "Notifications: the game schedules its reminders in the data folder (notifications.json) and shows those that\n"
        "fall due while it runs (through the desktop's notification service when there is one, else as a banner).\n"
        "--notifications lists them (of --data-dir DIR, default the platform's data folder) and exits;\n"
        "--notification ID with --book opens the book as if the player had tapped that notification.\n"
        "\n"
        "Automation: with --script FILE the screen is driven offscreen by the real SDL renderer (SDL's dummy video and\n"
        "audio drivers, no display needed) from a line-based script, and its `screenshot NAME` lines write\n"
        "DIR/NAME.png when --screenshots DIR is given. Game time advances by a fixed step each frame, so a script run\n"
        "draws the same pictures every time. The format is in docs/automation.md.\n"
        "\n"
        "Reading by itself: --autoplay (with --book or --chapter) reads offscreen through the same taps a player\n"
        "gives: a line is tapped, a choice takes its first free option (with --autoplay-buy the first priced one it can\n"
        "afford), the name prompt gets --autoplay-name, a wardrobe step takes its free item, items and photos are\n"
        "closed; it stops at the end of the chapter (exit 0), or reads on through --autoplay-chapters N chapter ends,\n"
        "or leaves the book with the back button after --autoplay-leave-after N actions of the last of those chapters.\n"
        "In a book it goes on through the library: Continue on the chapter-complete screen, the chapter carousel's\n"
        "card (for keys when the chapter must be unlocked), and after the book-complete screen a restart of the last\n"
        "chapter from the library (--book demo --autoplay-chapters 3 reads the whole demo).\n"
        "Game time moves by a fixed step each frame and nothing is drawn, so it runs as fast as the game allows. Each\n"
        "action is one \"[autoplay] ...\" line on stderr; a screen that does not change for 90 s of game time ends the\n"
        "run (exit 1). With --screenshots DIR it writes the screen it ended on as DIR/autoplay_end.png.\n"
        "\n"
        "Exit codes: 0 success; 1 the window or a script step failed (the message names the script line);\n"
        "2 a bad command line or a script that cannot be read or parsed.",
        "quillon"};
    // These texts start empty, and empty is read as "not given" after the parse. An empty argument
    // therefore has the same effect as leaving the flag out.
    std::string script;
    std::string screenshots;
    std::string resources;
    std::string dataDir;
    std::string window;
    // The returned option is kept because later flags name it in needs() and excludes().
    // ExistingFile is tested during the parse, so a missing script ends with 2 before any of the
    // checks below.
    auto* scriptOption = app.add_option("--script", script, "run this automation script offscreen, then exit")
                             ->check(CLI::ExistingFile);
    app.add_option("--screenshots", screenshots,
                   "folder for the script's screenshots, or autoplay's last screen (made when missing)");
    app.add_option("--resources", resources, "the built-in resources folder (default: found beside the program)")
        ->check(CLI::ExistingDirectory);
    // main tests this flag before autoplay and script, so together with them it still only lists.
    // The rest of the command line must be valid all the same, since the exit code is looked at
    // earlier.
    app.add_flag("--notifications", o.listNotifications, "list the local notifications of the data folder, then exit");
    // -1 lies outside the accepted range and is never passed on: whether the flag was given is
    // decided by the option's count, not by this value.
    std::int32_t notification = -1;
    auto* notificationOption =
        app.add_option("--notification", notification, "open the game from this local notification (an id of --notifications)")
            ->check(CLI::Range(0, 1'000'000'000));
    app.add_option("--data-dir", dataDir, "the data folder for stored settings and logs (default: $XDG_DATA_HOME/quillon)");
    std::string chapter;
    std::string server;
    // No ExistingDirectory check here, because the text is a folder only without --book and an id
    // with it. CLI11 checks one value at a time, so the choice is made after the parse, when both
    // are known.
    app.add_option("--chapter", chapter,
                   "read this chapter folder (CONTENT/books/<book>/<chapter>) on the reading screen; with --book, the id "
                   "of the chapter to start");
    std::string book;
    std::string cdn;
    std::string content;
    std::string language;
    app.add_option("--book", book, "read this book of the content server (an id of its book list)");
    app.add_option("--cdn", cdn, "the content server of --book, http://HOST:PORT (default: the --server address)");
    app.add_option("--content", content,
                   "the content source folder served for --book without --server (default: the content folder beside "
                   "the resources folder)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--language", language,
                   "the interface language to start in (two letters: en, ru, ...); kept once its texts loaded, "
                   "ignored when the game does not offer it");
    // Bound straight to the options, and neither the network name nor the NETWORK:ID form is
    // checked in this function: the text goes on as typed.
    app.add_option("--identity", o.identities,
                   "an account this machine holds at a sign-in network, NETWORK:ID[:EMAIL] (facebook, google or apple); "
                   "signing in with that network answers it without asking (may be given once per network)");
    std::string deepLink;
    app.add_option("--deep-link", deepLink, "the ad link this installation came from (the social SDK's deferred link)");
    app.add_option("--server", server,
                   "the game server to sign in on, http://HOST:PORT (default with --chapter: one served by this program)");
    // excludes() works in both directions, so --script with --autoplay is an error whichever comes
    // first. main relies on this when it tests autoplay before script: no script is silently
    // passed over.
    auto* autoplayOption = app.add_flag("--autoplay", o.autoplay, "read on by itself offscreen (with --book or --chapter)")
                               ->excludes(scriptOption);
    // needs() makes this flag without --autoplay a parse error instead of a setting without
    // effect. The other --autoplay-... flags do the same.
    app.add_flag("--autoplay-buy", o.autoplayBuy, "autoplay takes the first priced option it can afford")
        ->needs(autoplayOption);
    app.add_option("--autoplay-chapters", o.autoplayChapters, "chapter ends autoplay reads through (default 1)")
        ->check(CLI::Range(1, 1000))
        ->needs(autoplayOption);
    // 0 is a valid answer here (leave before any action), so it can't also mean "not given". The
    // number waits in this local until the option's count shows that the flag was used.
    int leaveAfter = 0;
    auto* leaveOption = app.add_option("--autoplay-leave-after", leaveAfter,
                                       "autoplay leaves the book with the back button after N actions of the last chapter it reads")
                            ->check(CLI::Range(0, 1'000'000))
                            ->needs(autoplayOption);
    app.add_option("--autoplay-name", o.autoplayName, "the name autoplay types into the name prompt (default Ada)")
        ->needs(autoplayOption);
    // IsMember compares exactly, so "OK" in capitals is refused like any other word and ends with
    // exit code 2.
    app.add_option("--ads", o.ads,
                   "how the simulated ad network's rewarded videos end: ok (watched to the end), skip (given up "
                   "early, no reward) or fail (not shown); default: the stored setting ads_mode, else ok")
        ->check(CLI::IsMember({"ok", "skip", "fail"}));
    app.add_flag("--logs", o.logs, "write the game's log lines and request bodies to stderr too (quillon.log in the data folder keeps every line written)");
    app.add_flag("--dev", o.dev,
                 "the developer panel: a DEV button at the screen's left edge opens test buttons (error message, "
                 "popups, complete the chapter, go to a part, clear settings or server data, logs on/off)");
    app.add_flag("--verbose", o.verbose, "print each script line as it runs")->needs(scriptOption);
    // Both bounds are cast because Range takes its type from its arguments: plain literals would
    // make it a check on int instead of on a 64-bit count.
    app.add_option("--frames", o.frames, "close the window after this many frames (0: when the player closes it)")
        ->check(CLI::Range(static_cast<std::uint64_t>(0), static_cast<std::uint64_t>(100'000'000)))
        ->excludes(scriptOption);
    app.add_option("--window", window, "the window's size in pixels, WIDTHxHEIGHT (default 540x960)")
        ->excludes(scriptOption);

    // The order of the handlers matters: CallForHelp derives from ParseError, so with the general
    // one first --help would be reported as an error and end with 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // app.exit prints the help text and returns 0 for this exception. An exit code of 0 is
        // still a set one, so main ends here and starts no game.
        parsed.exitCode = app.exit(e);
        return parsed;
    } catch (const CLI::ParseError& e) {
        // Called for its message only. The number it returns is CLI11's own code for the kind of
        // error, and it is dropped for the single 2 that the help text promises.
        app.exit(e);
        parsed.exitCode = 2;
        return parsed;
    }
    // Without the flag the field keeps the value it was built with, which stays distinct from an
    // explicit 0.
    if (leaveOption->count() > 0) o.autoplayLeaveAfter = leaveAfter;
    // Runs on every command line, also without --autoplay, so the default name has to pass it too.
    // The length is in bytes, not letters: a name of 40 two-byte UTF-8 letters is 80 bytes and is
    // refused.
    if (o.autoplayName.empty() || o.autoplayName.size() > 64 ||
        o.autoplayName.find_first_of("\r\n\t") != std::string::npos) {
        std::fprintf(stderr, "quillon: --autoplay-name: a name of 1 to 64 bytes on one line, got \"%s\"\n",
                     o.autoplayName.c_str());
        parsed.exitCode = 2;
        return parsed;
    }
    // regex_match must cover the whole text, so no anchors are needed. The set has no '/', '.' or
    // space, so an id can't be a path: "chapter_1" passes and "books/demo" does not.
    static const std::regex kId(R"([A-Za-z0-9_\-]{1,64})");
    // --book decides how --chapter is read. With a book the chapter must look like an id, and the
    // disk is not asked; without one it must be an existing folder. No chapter at all passes both
    // ways.
    if (!book.empty()) {
        if (!std::regex_match(book, kId)) {
            std::fprintf(stderr, "quillon: --book: a book id is 1 to 64 letters, digits, '_' or '-', got \"%s\"\n",
                         book.c_str());
            parsed.exitCode = 2;
            return parsed;
        }
        if (!chapter.empty() && !std::regex_match(chapter, kId)) {
            std::fprintf(stderr,
                         "quillon: --chapter: with --book, a chapter id is 1 to 64 letters, digits, '_' or '-', got "
                         "\"%s\"\n",
                         chapter.c_str());
            parsed.exitCode = 2;
            return parsed;
        }
        o.book = book;
    } else if (!chapter.empty() && !std::filesystem::is_directory(chapter)) {
        std::fprintf(stderr, "quillon: --chapter: Directory does not exist: %s\n", chapter.c_str());
        parsed.exitCode = 2;
        return parsed;
    }
    if (!deepLink.empty()) o.deepLink = deepLink;
    // Only the form is checked: "en" passes, "EN" and "eng" end with 2. Whether the game offers
    // the language is not known at this point.
    if (!language.empty()) {
        static const std::regex kLanguage(R"([a-z]{2})");
        if (!std::regex_match(language, kLanguage)) {
            std::fprintf(stderr, "quillon: --language: a two-letter lower-case code (en, ru, ...), got \"%s\"\n",
                         language.c_str());
            parsed.exitCode = 2;
            return parsed;
        }
        o.language = language;
    }
    if (notificationOption->count() > 0) o.notification = notification;
    if (!content.empty()) o.content = content;
    // Set only for a real path, since main picks between the script run and the window by whether
    // this field holds a value.
    if (!script.empty()) o.script = script;
    // Checked by hand because needs() would ask for every option named to it, while here either
    // one of the two is enough.
    if (!screenshots.empty() && script.empty() && !o.autoplay) {
        std::fprintf(stderr, "quillon: --screenshots goes with --script or --autoplay\n");
        parsed.exitCode = 2;
        return parsed;
    }
    if (!screenshots.empty()) o.screenshots = screenshots;
    if (!resources.empty()) o.resources = resources;
    if (!dataDir.empty()) o.dataDir = dataDir;
    // Holds an id when o.book is set and a folder path otherwise, so a reader of this field has to
    // look at o.book first.
    if (!chapter.empty()) o.chapter = chapter;
    // An address of a server: http(s)://HOST[:PORT][/PATH], kept without its trailing '/'.
    auto address = [&](const char* flag, std::string value, std::optional<std::string>& into) {
        static const std::regex kAddress(R"(https?://[A-Za-z0-9.\-\[\]:]+(/[^\s]*)?)");
        if (!std::regex_match(value, kAddress)) {
            std::fprintf(stderr, "quillon: %s: expected an address like http://127.0.0.1:8080, got \"%s\"\n", flag,
                         value.c_str());
            return false;
        }
        while (!value.empty() && value.back() == '/') value.pop_back();
        // `value` is the lambda's own copy, so the trimming leaves the caller's text alone, and
        // `into` is written only for an address that passed.
        into = value;
        return true;
    };
    // An address that was not given is skipped, not refused. A bad --server ends the test before
    // --cdn is looked at, so one message is printed even when both are wrong.
    if ((!server.empty() && !address("--server", server, o.server)) || (!cdn.empty() && !address("--cdn", cdn, o.cdn))) {
        parsed.exitCode = 2;
        return parsed;
    }
    if (!window.empty()) {
        // At most five digits a side keeps the largest number at 99999, so std::stoi below can't
        // overflow, and the groups hold digits only, so it can't fail on them either.
        static const std::regex kSize(R"(([0-9]{2,5})x([0-9]{2,5}))");
        std::smatch m;
        if (!std::regex_match(window, m, kSize)) {
            std::fprintf(stderr, "quillon: --window: expected WIDTHxHEIGHT (e.g. 540x960), got \"%s\"\n", window.c_str());
            parsed.exitCode = 2;
            return parsed;
        }
        o.windowWidth = std::stoi(m[1]);
        o.windowHeight = std::stoi(m[2]);
        // The pattern limits the digits, this limits the size: "99x540" and "20000x540" both match
        // the pattern and are refused here. The two fields are already written by then, which does
        // no harm as the exit code is set.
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
