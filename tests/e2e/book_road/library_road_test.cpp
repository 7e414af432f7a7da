// The whole demo read by the real `quillon --autoplay` through the library's screens, over real
// HTTP against the real quillon-server with the content packed by the real quillon-pack: each
// chapter's end on the chapter-complete screen, the next chapter from the carousel's card, chapter
// 3 opened for keys from its card, the book-complete screen, and the last chapter restarted from
// the library; the server's database then holds the book as the screens left it.

#include <gtest/gtest.h>

#include "book_road_support.h"

namespace Quillon::Testing::BookRoad {
namespace {

TEST(LibraryRoadTest, TheDemoIsReadThroughTheLibraryToItsEndAndItsLastChapterRestarted) {
    Scratch scratch("quillon_library_road");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const ClientRun run = RunClient(QUILLON_PROGRAM,
                                    AutoplayArguments(server, scratch.Path() / "client",
                                                      {"--autoplay-buy", "--autoplay-chapters", "3", "--screenshots",
                                                       (scratch.Path() / "shots").string()}),
                                    scratch.Path() / "run.log");
    ExpectNoCrashIn(run, "the whole demo");
    ASSERT_EQ(run.exitCode, 0) << run.Text();
    for (const char* line : {"[autoplay] end of chapter 1 of 3: A Light Gone Out", "[autoplay] chapters: resume Where the Tide Forgets",
                             "[autoplay] chapters: open for keys The Long Night",
                             "[autoplay] end of the book after chapter 3: The end... for now",
                             "[autoplay] library: open Tide and Lantern", "[autoplay] restart: Restart The Long Night",
                             "[autoplay] done: 3 chapters, the book complete, The Long Night restarted"})
        EXPECT_FALSE(run.FirstLineWith(line).empty()) << line << "\n" << run.Text();
    for (const char* shot : {"chapter_complete", "chapters", "book_complete", "library", "restart"})
        EXPECT_TRUE(fs::exists(scratch.Path() / "shots" / (std::string(shot) + ".png"))) << shot;

    server.Stop();
    std::string error;
    const auto players = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(players.has_value()) << error;
    ASSERT_EQ(players->size(), 1u);
    const ServerPlayer& player = players->front();
    EXPECT_TRUE(player.Owns(ServerItemKind::Chapter, "chapter_3")) << "bought for keys from its card";
    // Three keys to start with, one for chapter 3 and one for its restart.
    EXPECT_EQ(player.keys, 3 - 1 - 1);
    const ServerSave* save = player.Save("demo");
    ASSERT_NE(save, nullptr);
    // The restart put the save back at the start of chapter 3 and forgot that chapter's choices.
    EXPECT_EQ(save->chapterId, "chapter_3") << save->json;
    EXPECT_EQ(save->partId, "__default") << save->json;
    EXPECT_EQ(save->completedChapters, (std::vector<std::string>{"chapter_1", "chapter_2"})) << save->json;
    EXPECT_FALSE(save->bookComplete);
    for (const std::string& option : save->usedOptions) EXPECT_EQ(option.find("_ch3_"), std::string::npos) << option;
}

}  // namespace
}  // namespace Quillon::Testing::BookRoad
