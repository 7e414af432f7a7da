#pragma once
// What a run of `quillon` is told by its command line (apps/quillon reads the flags into it): the
// window, a script or the autoplay, and the book or chapter they read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quillon::App {

struct QuillonOptions {
    std::optional<std::string> script;       // --script FILE: run it offscreen
    std::optional<std::string> screenshots;  // --screenshots DIR: where the script's PNGs go
    std::optional<std::string> resources;    // --resources DIR
    std::optional<std::string> dataDir;      // --data-dir DIR
    std::optional<std::string> chapter;      // --chapter DIR: a chapter's source folder to read (with --book: a chapter id)
    std::optional<std::string> server;       // --server URL: the game server to sign in on
    std::optional<std::string> book;         // --book ID: a book of the content server to read
    std::optional<std::string> cdn;          // --cdn URL: the content server of --book
    std::optional<std::string> content;      // --content DIR: the content source folder served for --book
    std::optional<std::string> language;     // --language CODE: the interface language to start in
    std::optional<std::string> ads;          // --ads ok|skip|fail: how the simulated ad network's videos end
    std::vector<std::string> identities;     // --identity NETWORK:ID[:EMAIL]: the accounts this machine holds
    std::optional<std::string> deepLink;     // --deep-link URL: the ad link this install came from
    bool logs = false;                       // --logs
    bool dev = false;                        // --dev: the developer panel over the reading screen
    bool autoplay = false;                   // --autoplay: read on by itself offscreen (automation/autoplay.h)
    bool autoplayBuy = false;                // --autoplay-buy: take priced options it can afford
    int autoplayChapters = 1;                // --autoplay-chapters N
    std::optional<int> autoplayLeaveAfter;   // --autoplay-leave-after N: leave the book after N actions
    std::string autoplayName = "Ada";        // --autoplay-name NAME
    bool verbose = false;                    // --verbose: print each script line as it runs
    std::uint64_t frames = 0;                // --frames N: stop the window after N frames (0: run until closed)
    bool listNotifications = false;          // --notifications: list the data folder's notifications, then exit
    std::optional<std::int32_t> notification;  // --notification ID: opened from that notification
    int windowWidth = 540;                   // --window WxH
    int windowHeight = 960;
};

}  // namespace Quillon::App
