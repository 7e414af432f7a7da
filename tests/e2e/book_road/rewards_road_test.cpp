// A reader out of crystals at a priced choice, end to end: the demo served by the real
// quillon-server with its simulated ad network, every new guest starting with 0 crystals, and the
// real `quillon` reading chapter 1 by itself with --autoplay-buy. At Teo's lamp (10 crystals) the
// tap opens the not-enough popup, its button the rewards window; the daily gift (15) and one video
// (10) are taken there, and the lamp is bought on the way back. The server's record shows the
// purchase, and its balance counts the gift and the video.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "book_road_support.h"
#include "core/json.h"

namespace Quillon::Testing::BookRoad {
namespace {

const std::string kProgram = QUILLON_PROGRAM;

TEST(RewardsRoadTest, APricedChoiceOutOfReachIsBoughtAfterTheDailyGiftAndAVideo) {
    Scratch scratch("quillon_rewards_road");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    // New guests start with no crystals.
    server.Stop();
    const fs::path catalogFile = server.ContentFolder() / "server_catalog.json";
    std::stringstream text;
    text << std::ifstream(catalogFile).rdbuf();
    Core::JsonNode catalog = Core::ParseJson(text.str());
    ASSERT_TRUE(catalog.IsObject());
    Core::JsonNode game = catalog["game"];
    game.Set("start_crystals", 0);
    catalog.Set("game", game);
    std::ofstream(catalogFile, std::ios::trunc) << catalog.ToString();
    ASSERT_TRUE(server.Start());

    const ClientRun run = RunClient(kProgram, AutoplayArguments(server, scratch.Path() / "client", {"--autoplay-buy"}),
                                    scratch.Path() / "run.log");
    ExpectNoCrashIn(run, "the rewards road");
    ASSERT_EQ(run.exitCode, 0) << run.Text();
    for (const char* line : {"[autoplay] choice: Buy Teo's brass lamp (priced 10, out of reach: crystals first)",
                             "[autoplay] not enough crystals: to the rewards", "[autoplay] rewards: take the daily gift",
                             "[autoplay] reward: collect 15", "[autoplay] rewards: watch a video",
                             "[autoplay] video: watched to its end, close", "[autoplay] reward: collect 10",
                             "[autoplay] rewards: back to the story", "[autoplay] choice: Buy Teo's brass lamp (priced 10)",
                             "[autoplay] done: 1 chapters"}) {
        EXPECT_FALSE(run.FirstLineWith(line).empty()) << line << "\n" << run.Text();
    }

    server.Stop();
    std::string error;
    const auto players = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(players.has_value()) << error;
    ASSERT_EQ(players->size(), 1u);
    const ServerPlayer& player = players->front();
    EXPECT_TRUE(player.Owns(ServerItemKind::Option, "demo_ch1_option_buy_lamp"));
    EXPECT_TRUE(player.Owns(ServerItemKind::Reward, "demo_reward_ch1_logbook"));
    // 0 + the gift 15 + the video 10 - the lamp 10 + the logbook 5.
    EXPECT_EQ(player.crystals, 20);
}

}  // namespace
}  // namespace Quillon::Testing::BookRoad
