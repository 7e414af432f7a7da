#pragma once
// Shared by the tests and the benchmark that talk to a quillon-server over loopback HTTP (the
// server tests, the load test, bench/server_bench.cpp): the connection, the caller's headers, the
// guest sign-in and the save-book-progress body. Header only, so that bench/ can use it without
// linking a test library.

#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json.h"

namespace Quillon::Server::Testing {

// A keep-alive client of 127.0.0.1:port with TCP_NODELAY on (cpp-httplib leaves it off, which
// holds loopback to about 16 requests a second).
inline std::unique_ptr<httplib::Client> ConnectLoopback(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_tcp_nodelay(true);
    client->set_keep_alive(true);
    return client;
}

// The identifying headers the game client sends with every request of a signed-in player.
inline httplib::Headers CallerHeaders(const std::string& device, const std::string& user) {
    return {{"device-id", device}, {"game-id", "quillon"}, {"user-id", user}};
}

// The body of "/api/user/social-auth" for a guest on `device`.
inline Core::JsonNode GuestSignInBody(const std::string& device) {
    Core::JsonNode body = Core::JsonNode::Object();
    body.Set("device_type", "android");
    body.Set("device_id", device);
    body.Set("social_type", "guest");
    body.Set("social_id", "");
    body.Set("social_mail", "");
    return body;
}

// A save-book-progress body in the test content's lighthouse book: what the callers vary, the
// rest fixed (background "harbour", hero "hero_a" in "outfit_plain" and "head_short", no forced
// look, no completed chapter).
struct SaveProgress {
    std::string BookId = "lighthouse";
    std::string HeroName = "Mira";
    std::string LastSound;
    std::string ChapterId = "lighthouse_ch1";
    std::string PartId = "lighthouse_1_2";
    int Step = 1;
    std::vector<std::string> UsedOptions;

    // The fourteen save-data keys in the client's order, then "id".
    Core::JsonNode Body() const {
        Core::JsonNode o = Core::JsonNode::Object();
        o.Set("hero_name", HeroName);
        o.Set("last_bg_image", "harbour");
        o.Set("last_sound", LastSound);
        o.Set("last_chapter_id", ChapterId);
        o.Set("last_part_id", PartId);
        o.Set("last_step_id", Step);
        o.Set("last_hero_id", "hero_a");
        o.Set("last_hero_cloth_id", "outfit_plain");
        o.Set("last_hero_head_id", "head_short");
        o.Set("outift_id_before_force", "");
        o.Set("head_id_before_force", "");
        o.Set("completed_chapters", Core::JsonNode::Array());
        o.Set("book_complete", false);
        Core::JsonNode options = Core::JsonNode::Array();
        for (const std::string& option : UsedOptions) options.Push(Core::JsonNode(option));
        o.Set("used_options", std::move(options));
        o.Set("id", BookId);
        return o;
    }
};

}  // namespace Quillon::Server::Testing
