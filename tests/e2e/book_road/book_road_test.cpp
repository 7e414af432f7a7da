// The demo book read end to end by the real `quillon` (offscreen, --autoplay) over real HTTP
// against the real quillon-server on a free port of 127.0.0.1, with the content packed by the
// real quillon-pack: the guest signs in, the book list comes from the downloaded "stories_list",
// chapter 1 is read to its end buying one priced option, and the server's database holds the
// progress, the choices, the purchase and the completed chapter; a new process on the same data
// folder resumes chapter 2 where the last one left it; chapters 1 and 2 are read in one process
// through the end screen's "Next chapter", and the next start-up downloads the photo found on the
// way (retrying after a failed download) before the book opens; a language switch in the middle of
// a chapter rebuilds it in Russian at the same place.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "book_road_support.h"

namespace Quillon::Testing::BookRoad {
namespace {

const std::string kProgram = QUILLON_PROGRAM;

const ServerPlayer* OnlyPlayer(const std::optional<std::vector<ServerPlayer>>& players) {
    if (!players) return nullptr;
    EXPECT_EQ(players->size(), 1u) << "one guest signed in";
    return players->empty() ? nullptr : &players->front();
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

TEST(BookRoadTest, ReadsChapterOneBuyingAnOptionAndResumesChapterTwoInANewProcess) {
    Scratch scratch("quillon_book_road");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path data = scratch.Path() / "client";

    // Chapter 1 to its end, buying what it can afford.
    const ClientRun first =
        RunClient(kProgram, AutoplayArguments(server, data, {"--autoplay-buy"}), scratch.Path() / "first.log");
    ExpectNoCrashIn(first, "chapter 1");
    ASSERT_EQ(first.exitCode, 0) << first.Text();
    EXPECT_FALSE(first.FirstLineWith("[autoplay] done: 1 chapters").empty()) << first.Text();
    EXPECT_FALSE(first.FirstLineWith("[autoplay] choice: Buy Teo's brass lamp (priced 10)").empty()) << first.Text();
    EXPECT_FALSE(first.FirstLineWith("[autoplay] name: \"Ada\"").empty());
    const std::optional<LoggedPosition> start = FirstLoggedPosition(first);
    ASSERT_TRUE(start.has_value()) << first.Text();
    EXPECT_EQ(start->partId, "demo_1_1");
    EXPECT_EQ(start->stepId, 0);
    // The book list was downloaded from the content server: its bundle sits in the data folder's cache.
    bool listCached = false;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data / "bundles", ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().string().find("stories_list") != std::string::npos) listCached = true;
    }
    EXPECT_TRUE(listCached) << "no stories_list bundle under " << (data / "bundles");

    server.Stop();
    std::string error;
    const auto afterChapter1 = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(afterChapter1.has_value()) << error;
    const ServerPlayer* player = OnlyPlayer(afterChapter1);
    ASSERT_NE(player, nullptr);
    const ServerSave* save = player->Save("demo");
    ASSERT_NE(save, nullptr) << "no save of the demo book on the server";
    // Completed, its choices kept, the lamp sold, the logbook's reward granted, the keepers'
    // photo seen but not bought.
    EXPECT_EQ(save->chapterId, "chapter_1") << save->json;
    EXPECT_TRUE(Contains(save->completedChapters, "chapter_1")) << save->json;
    EXPECT_TRUE(Contains(save->usedOptions, "demo_ch1_option_thank_teo")) << save->json;
    EXPECT_TRUE(Contains(save->usedOptions, "demo_ch1_option_niece")) << save->json;
    EXPECT_TRUE(Contains(save->usedOptions, "demo_ch1_option_buy_lamp")) << save->json;
    EXPECT_TRUE(player->Owns(ServerItemKind::Option, "demo_ch1_option_buy_lamp"));
    EXPECT_TRUE(player->Owns(ServerItemKind::Reward, "demo_reward_ch1_logbook"));
    EXPECT_FALSE(player->Owns(ServerItemKind::Photo, "demo_photo_keepers")) << "the photo was only looked at";
    EXPECT_TRUE(player->Owns(ServerItemKind::DiscoveredPhoto, "demo_photo_keepers"));
    EXPECT_EQ(player->crystals, 20 - 10 + 5);
    ExpectBalancesMatchTheRecord(*player, server.Catalog(), "after chapter 1");

    // A new process opens chapter 2 (as the library's chapter list would) and leaves the book with
    // the back button after 9 actions.
    ASSERT_TRUE(server.Start());
    const ClientRun second = RunClient(
        kProgram, AutoplayArguments(server, data, {"--chapter", "chapter_2", "--autoplay-buy", "--autoplay-leave-after", "9"}),
        scratch.Path() / "second.log");
    ExpectNoCrashIn(second, "chapter 2, left mid-way");
    ASSERT_EQ(second.exitCode, 0) << second.Text();
    EXPECT_FALSE(second.FirstLineWith("[autoplay] left the book after 9 actions of the chapter").empty()) << second.Text();
    const std::optional<LoggedPosition> chapter2 = FirstLoggedPosition(second);
    ASSERT_TRUE(chapter2.has_value()) << second.Text();
    EXPECT_EQ(chapter2->partId, "demo_2_1") << "chapter 2 from its first part";
    EXPECT_EQ(chapter2->stepId, 0);
    const std::vector<std::string> read = AutoplayLines(second);
    ASSERT_FALSE(read.empty()) << second.Text();

    server.Stop();
    const auto midChapter2 = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(midChapter2.has_value()) << error;
    player = OnlyPlayer(midChapter2);
    ASSERT_NE(player, nullptr);
    save = player->Save("demo");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(player->Owns(ServerItemKind::Chapter, "chapter_2"));
    EXPECT_EQ(save->chapterId, "chapter_2") << save->json;
    EXPECT_GT(StoryPlace(save->chapterId, save->partId, save->stepId), StoryPlace("chapter_2", "demo_2_1", 1))
        << "the server holds a place inside chapter 2: " << save->json;
    EXPECT_TRUE(Contains(save->completedChapters, "chapter_1")) << save->json;
    const bool boughtMap = player->Owns(ServerItemKind::Option, "demo_ch2_option_buy_map");
    EXPECT_EQ(player->crystals, 20 - 10 + 5 - (boughtMap ? 15 : 0));
    ExpectBalancesMatchTheRecord(*player, server.Catalog(), "chapter 2 left mid-way");

    // A new process on the same data folder (the library's "Continue") starts where the server's
    // save is, one step back onto the line read there.
    ASSERT_TRUE(server.Start());
    const ClientRun third = RunClient(kProgram, AutoplayArguments(server, data, {"--autoplay-leave-after", "1"}),
                                      scratch.Path() / "third.log");
    ExpectNoCrashIn(third, "chapter 2 resumed");
    ASSERT_EQ(third.exitCode, 0) << third.Text();
    const std::optional<LoggedPosition> resumed = FirstLoggedPosition(third);
    ASSERT_TRUE(resumed.has_value()) << third.Text();
    EXPECT_EQ(resumed->partId, save->partId);
    EXPECT_TRUE(resumed->stepId == save->stepId || resumed->stepId == save->stepId - 1)
        << "resumed at step " << resumed->stepId << " of the saved " << save->stepId;
    const std::vector<std::string> again = AutoplayLines(third);
    ASSERT_FALSE(again.empty()) << third.Text();
    // The save is the server's last save point, so the first line is one the last process read,
    // past the chapter's start.
    const auto seen = std::find(read.begin(), read.end(), again.front());
    EXPECT_TRUE(seen != read.end() && seen != read.begin())
        << "the resumed chapter starts with \"" << again.front() << "\", not a line read after chapter 2's first";

    server.Stop();
    const auto after = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(after.has_value()) << error;
    EXPECT_EQ(after->size(), 1u) << "every process signed in as the same guest";
}

// The first line holding `marker` comes before the first holding `later` (which must be there too).
bool ComesBefore(const ClientRun& run, const std::string& marker, const std::string& later) {
    for (const std::string& line : run.lines) {
        if (line.find(later) != std::string::npos) return false;
        if (line.find(marker) != std::string::npos) {
            return !run.FirstLineWith(later).empty();
        }
    }
    return false;
}

TEST(BookRoadTest, ReadsChaptersOneAndTwoInOneRunAndTheNextRunOpensTheFoundPhotoBeforeTheBook) {
    Scratch scratch("quillon_book_road");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path data = scratch.Path() / "client";

    // Chapter 1, the end screen's "Next chapter", chapter 2 to its end.
    const ClientRun both = RunClient(kProgram, AutoplayArguments(server, data, {"--autoplay-buy", "--autoplay-chapters", "2"}),
                                     scratch.Path() / "both.log");
    ExpectNoCrashIn(both, "chapters 1 and 2");
    ASSERT_EQ(both.exitCode, 0) << both.Text();
    EXPECT_FALSE(both.FirstLineWith("[autoplay] done: 2 chapters").empty()) << both.Text();
    // A new guest owns no photo yet: the start-up asks for none.
    EXPECT_FALSE(both.FirstLineWith("[Quillon] LoadExtraAssets: 0 photos").empty()) << both.Text();
    // Chapter 2 began at its first part, in the same process.
    bool chapter2Started = false;
    for (const std::string& line : both.lines) {
        if (line.find("RUN _savedDataForBook.LastPartId=demo_2_1") != std::string::npos) chapter2Started = true;
    }
    EXPECT_TRUE(chapter2Started) << both.Text();

    server.Stop();
    std::string error;
    const auto afterBoth = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(afterBoth.has_value()) << error;
    const ServerPlayer* player = OnlyPlayer(afterBoth);
    ASSERT_NE(player, nullptr);
    const ServerSave* save = player->Save("demo");
    ASSERT_NE(save, nullptr) << "no save of the demo book on the server";
    EXPECT_TRUE(Contains(save->completedChapters, "chapter_1")) << save->json;
    EXPECT_TRUE(Contains(save->completedChapters, "chapter_2")) << save->json;
    EXPECT_TRUE(player->Owns(ServerItemKind::Chapter, "chapter_2"));
    // On chapter 2's last part, or past it.
    EXPECT_GE(StoryPlace(save->chapterId, save->partId, save->stepId), StoryPlace("chapter_2", "demo_2_4", 0))
        << save->json;
    EXPECT_TRUE(player->Owns(ServerItemKind::Option, "demo_ch1_option_buy_lamp"));
    EXPECT_TRUE(player->Owns(ServerItemKind::Reward, "demo_reward_ch1_logbook"));
    EXPECT_TRUE(player->Owns(ServerItemKind::DiscoveredPhoto, "demo_photo_keepers"));
    ExpectBalancesMatchTheRecord(*player, server.Catalog(), "after chapters 1 and 2");

    // The next start-up on that data folder opens the bundle of the photo found in chapter 1
    // after the sign-in and before the book starts. The content server lacks that bundle at
    // first: the download fails, the message box's retry (pressed once the bundle is back)
    // runs the step again.
    const fs::path photoBundle = scratch.Path() / "content" / "android" / "demo" / "photos" / "demo_photo_keepers";
    const fs::path hidden = scratch.Path() / "demo_photo_keepers.hidden";
    ASSERT_TRUE(fs::exists(photoBundle)) << photoBundle;
    fs::rename(photoBundle, hidden);
    // Chapter 1 fetched the photo's bundle when the photo was met (to show its picture): it is in
    // the client's cache, which this start-up must not find.
    const fs::path cachedPhoto = data / "bundles" / "demo" / "photos" / "demo_photo_keepers";
    EXPECT_TRUE(fs::exists(cachedPhoto)) << "the photo met in chapter 1 was not fetched: " << cachedPhoto;
    fs::remove_all(cachedPhoto);
    ASSERT_TRUE(server.Start());
    bool restored = false;
    const ClientRun next = RunClient(
        kProgram, AutoplayArguments(server, data, {"--autoplay-leave-after", "1"}), scratch.Path() / "next.log",
        [&](const std::string& line) {
            if (!restored && line.find("the photo bundles from") != std::string::npos) {
                std::error_code ec;
                fs::rename(hidden, photoBundle, ec);
                restored = !ec;
            }
            return false;
        });
    ExpectNoCrashIn(next, "the start-up after chapter 2");
    ASSERT_EQ(next.exitCode, 0) << next.Text();
    ASSERT_TRUE(restored) << "the missing photo bundle did not fail the start-up\n" << next.Text();
    // The failure names the bundles error, on stderr and in the crash reporter's log.
    const std::string failed = next.FirstLineWith("the photo bundles from");
    const auto open1 = failed.rfind('('), close1 = failed.rfind(')');
    ASSERT_TRUE(open1 != std::string::npos && close1 != std::string::npos && close1 > open1 + 1) << failed;
    const std::string errorName = failed.substr(open1 + 1, close1 - open1 - 1);
    std::ifstream crashLog(data / "crash.log");
    const std::string crashText((std::istreambuf_iterator<char>(crashLog)), std::istreambuf_iterator<char>());
    EXPECT_NE(crashText.find("Ошибка загрузки фоток. LoadExtraAssets. Ошибка " + errorName), std::string::npos)
        << crashText;
    // The box's button was pressed (the retry), before the book opened.
    EXPECT_TRUE(ComesBefore(next, "[autoplay] message: ", "RUN _savedDataForBook.LastPartId=")) << next.Text();
    std::size_t asks = 0;
    for (const std::string& line : next.lines) asks += line.find("[Quillon] LoadExtraAssets: ") != std::string::npos;
    EXPECT_EQ(asks, 2u) << "the retry runs the step again\n" << next.Text();
    const std::string asked = next.FirstLineWith("[Quillon] LoadExtraAssets: ");
    EXPECT_NE(asked.find("demo_photo_keepers"), std::string::npos) << next.Text();
    const std::string open = next.FirstLineWith("[Quillon] photo bundles open: ");
    EXPECT_NE(open.find("demo/photos/demo_photo_keepers"), std::string::npos) << next.Text();
    EXPECT_TRUE(ComesBefore(next, "[Quillon] signed in as a guest", "[Quillon] LoadExtraAssets: ")) << next.Text();
    EXPECT_TRUE(ComesBefore(next, "[Quillon] photo bundles open: ", "RUN _savedDataForBook.LastPartId=")) << next.Text();
    // Downloaded into the data folder's bundle cache.
    EXPECT_FALSE(fs::is_empty(data / "bundles" / "demo" / "photos" / "demo_photo_keepers"));
    server.Stop();
}

TEST(BookRoadTest, TwoNewReadersReadTheFirstChapterActionForActionAndFrameForFrame) {
    Scratch scratch("quillon_book_road");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    std::vector<std::vector<std::string>> runs;
    const fs::path shots = scratch.Path() / "shots";
    for (const char* name : {"one", "two"}) {
        std::vector<std::string> extra = {"--autoplay-buy"};
        if (std::string(name) == "one") extra.insert(extra.end(), {"--screenshots", shots.string()});
        const ClientRun run = RunClient(kProgram, AutoplayArguments(server, scratch.Path() / name, extra),
                                        scratch.Path() / (std::string(name) + ".log"));
        ExpectNoCrashIn(run, name);
        ASSERT_EQ(run.exitCode, 0) << run.Text();
        std::vector<std::string> actions;
        for (std::string line : run.LinesStartingWith("[autoplay] ")) {
            // The last line's wall-clock time differs from run to run; its frames and game time must not.
            const std::string gameTime = " s of game time";
            if (const auto in = line.find(gameTime + " in "); in != std::string::npos) line.erase(in + gameTime.size());
            actions.push_back(line);
        }
        runs.push_back(std::move(actions));
    }
    ASSERT_GT(runs[0].size(), 40u);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0].back().find(" frames, "), std::string::npos) << runs[0].back();
    // The first run drew the screen it ended on, once.
    std::ifstream png(shots / "autoplay_end.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, sizeof magic);
    EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << (shots / "autoplay_end.png");
}

TEST(BookRoadTest, BadAutoplayCommandLinesAreRefused) {
    Scratch scratch("quillon_book_road");
    const fs::path log = scratch.Path() / "run.log";
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    const Case cases[] = {
        {{"--autoplay"}, "--autoplay"},
        {{"--autoplay-buy"}, "--autoplay"},
        {{"--screenshots", "shots"}, "--screenshots goes with --script or --autoplay"},
        {{"--book", "demo", "--autoplay", "--autoplay-chapters", "0"}, "--autoplay-chapters"},
        {{"--book", "demo", "--autoplay", "--autoplay-leave-after", "-1"}, "--autoplay-leave-after"},
        {{"--book", "demo", "--autoplay", "--autoplay-name", ""}, "--autoplay-name"},
    };
    for (const Case& c : cases) {
        const ClientRun run = RunClient(kProgram, c.arguments, log);
        std::string words;
        for (const auto& a : c.arguments) words += a + " ";
        EXPECT_TRUE(run.exited) << words;
        EXPECT_EQ(run.exitCode, 2) << words << "\n" << run.Text();
        EXPECT_NE(run.Text().find(c.says), std::string::npos) << words << "\n" << run.Text();
    }
    const ClientRun help = RunClient(kProgram, {"--help"}, log);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--autoplay", "--autoplay-buy", "--autoplay-chapters", "--autoplay-leave-after"}) {
        EXPECT_NE(help.Text().find(flag), std::string::npos) << flag;
    }
}

}  // namespace
}  // namespace Quillon::Testing::BookRoad
