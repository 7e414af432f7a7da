// What one rewarded video costs over loopback: quillon-server with its simulated ad network
// in-process on 127.0.0.1, a guest signed in, and then, per video, the two requests the game's ad
// client sends: adnet/rewarded/load (a video for the placement) and adnet/rewarded/finish
// ("completed": the network confirms it to the game server, whose rewarded-video rule credits the
// player in one storage transaction, and answers the amount and the new balance). The time of the
// finish is the time from the video's end to the client knowing the new balance; the counter then
// shows it after its fixed 1 s count-up (CurrencyBottomWindow). Ends with
//   bar: rewarded_video_finish_p99_ms <ms> 25 pass|fail

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/json.h"
#include "server/game_server.h"
#include "server/server_client_support.h"

namespace fs = std::filesystem;
using Quillon::Core::JsonNode;

// Setup failures (no server, no guest) return 1. Once the videos have been played the exit code is
// 0 even when the bar prints fail, so a caller must read the bar line to learn the result.
int main(int argc, char** argv) {
    int videos = 400;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("Usage: rewarded_video_bench [--videos N]\n\n"
                        "Plays N rewarded videos (default 400) through quillon-server's simulated ad network\n"
                        "over loopback and prints the requests one video costs, the p50/p99 times of its load\n"
                        "and of its finish (the end of the video to the new balance), and the share paid.\n"
                        "Ends with\n  bar: rewarded_video_finish_p99_ms <ms> 25 pass|fail\n");
            return 0;
        }
        // The value is taken only when an argument follows, and ++i steps over it. Zero, a
        // negative number or text that atoi reads as 0 becomes 1, so the loop below runs at least
        // once.
        if (arg == "--videos" && i + 1 < argc) videos = std::max(1, std::atoi(argv[++i]));
    }
    // The process id keeps parallel runs apart; clearing the folder first drops what an earlier
    // process with the same id left, so the server starts on empty data.
    const fs::path temp = fs::temp_directory_path() / ("quillon-rewarded-video-bench-" + std::to_string(::getpid()));
    fs::remove_all(temp);
    Quillon::Server::GameServerOptions options;
    // Port 0 lets the system pick a free port, which is why the client asks server->Port() after
    // Start().
    options.Port = 0;
    options.DataDir = (temp / "data").string();
    // Resolved from this source file's path at compile time, two levels up, so the source tree
    // must still be there when the program runs.
    options.ContentDir = (fs::path(__FILE__).parent_path().parent_path() / "tests" / "data" / "server_content").string();
    options.AdsSimulate = true;
    options.LogRequests = false;
    options.Log = [](std::string_view) {};
    std::string error;
    auto server = Quillon::Server::GameServer::Create(options, nullptr, &error);
    if (!server || !server->Start(&error)) {
        std::fprintf(stderr, "rewarded_video_bench: %s\n", error.c_str());
        QuillonBench::PrintNotMeasured("rewarded_video_finish_p99_ms", "the server did not start");
        return 1;
    }
    auto client = Quillon::Server::Testing::ConnectLoopback(server->Port());
    const std::string device = "bench-device";
    auto signIn = client->Post("/api/user/social-auth", Quillon::Server::Testing::GuestSignInBody(device).ToString(),
                               "application/json");
    // A request that got no response yields an empty id, handled by the same check as a reply
    // without one.
    const std::string user =
        signIn ? Quillon::Core::ParseJson(signIn->body)["result_entity"]["player"]["user_id"].AsString() : "";
    if (user.empty()) {
        std::fprintf(stderr, "rewarded_video_bench: the guest did not sign in\n");
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> loads, finishes;
    int requests = 0, paid = 0, failures = 0;
    for (int i = 0; i < videos; ++i) {
        // Cycles through daily_gems_0, _1 and _2, so video 3 is back on _0.
        const std::string placement = "daily_gems_" + std::to_string(i % 3);
        const auto t0 = Clock::now();
        auto load = client->Post("/adnet/rewarded/load",
                                 httplib::Params{{"app_key", "bench"}, {"user_id", "ads-user"}, {"player_id", user},
                                                 {"placement", placement}});
        // The clock stops before the reply is parsed, leaving JSON work out of the load time; the
        // finish is timed the same way.
        const auto t1 = Clock::now();
        ++requests;
        const JsonNode loaded = load ? Quillon::Core::ParseJson(load->body) : JsonNode();
        const std::string videoId = loaded["result_entity"]["video_id"].AsString();
        // Without a video id there is nothing to finish: the video counts as one failure and one
        // request, and adds no sample to either list.
        if (videoId.empty()) {
            ++failures;
            continue;
        }
        const auto t2 = Clock::now();
        auto finish = client->Post("/adnet/rewarded/finish", httplib::Params{{"video_id", videoId}, {"outcome", "completed"}});
        const auto t3 = Clock::now();
        ++requests;
        const JsonNode done = finish ? Quillon::Core::ParseJson(finish->body) : JsonNode();
        // Failing and not being paid are counted apart: a finish with status 1 but no reward
        // lowers paid without failing the bar.
        if (done["status"].AsInt() != 1) ++failures;
        if (done["result_entity"]["rewarded"].AsBool()) ++paid;
        loads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        finishes.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    }
    // The server is stopped and destroyed before its data folder is deleted, so it no longer uses
    // the files there.
    server->Stop();
    server.reset();
    fs::remove_all(temp);

    // Takes the samples by value, so sorting leaves the caller's list in order. With 400 samples,
    // p 0.99 picks index 396, the 397th smallest; the min keeps p = 1 inside the list.
    auto percentile = [](std::vector<double> v, double p) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
    };
    // Falls below 2 when loads fail: 400 videos with 200 failed loads make 600 requests, 1.5 per
    // video.
    const double perVideo = videos > 0 ? static_cast<double>(requests) / videos : 0;
    std::printf("videos %d, requests per video %.1f (load + finish; the crediting is server to server), paid %d "
                "(three placements a day), failures %d\n",
                videos, perVideo, paid, failures);
    std::printf("load p50 %.2f ms p99 %.2f ms; finish (video end -> new balance known) p50 %.2f ms p99 %.2f ms; "
                "the counter shows it 1.00 s after the collect\n",
                percentile(loads, 0.5), percentile(loads, 0.99), percentile(finishes, 0.5), percentile(finishes, 0.99));
    const double p99 = percentile(finishes, 0.99);
    // The failure count must be zero as well, since an empty list gives a p99 of 0, which would
    // otherwise pass.
    QuillonBench::PrintBar("rewarded_video_finish_p99_ms", p99, 2, 25, failures == 0 && p99 <= 25);
    return 0;
}
