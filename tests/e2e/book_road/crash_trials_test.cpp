// Crash trials: the demo's first chapter read by the real `quillon --autoplay --autoplay-buy` is
// killed with SIGKILL at 20 random moments spread over the chapter (a seeded random action in each
// twentieth of the chapter, the last twentieth reaching its end screen, then a random number of
// further output lines, so kills land inside server calls, saves and animations too). After each kill the server is stopped cleanly and its database read: the save
// it holds is noted and the player's balances must be what the server's own record of sales and
// rewards makes them. The client then starts again on the same data folder: it must resume at or
// after the noted save (one step back onto the last line read is by design), never crash, and in
// the end read the chapter to its end with exactly one lamp bought and one reward granted.
//
// The seed is printed; QUILLON_CRASH_SEED=N runs the trials with another one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "book_road_support.h"

namespace Quillon::Testing::BookRoad {
namespace {

const std::string kProgram = QUILLON_PROGRAM;
constexpr int kKills = 20;
constexpr int kMaxExtraLines = 40;

// "demo_<chapter>_<part>" and a step as one growing number (see StoryPlace).
std::int64_t PartPlace(const std::string& partId, int stepId) {
    const auto last = partId.rfind('_');
    const auto before = last == std::string::npos || last == 0 ? std::string::npos : partId.rfind('_', last - 1);
    if (before == std::string::npos) return -1;
    const std::string chapter = "chapter_" + partId.substr(before + 1, last - before - 1);
    return StoryPlace(chapter, partId, stepId);
}

std::uint32_t Seed() {
    if (const char* text = std::getenv("QUILLON_CRASH_SEED"); text != nullptr && *text != '\0') {
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    }
    return 6u;
}

TEST(CrashTrialsTest, TwentySigkillsAcrossTheChapterNeverLoseTheSaveOrTheBalance) {
    Scratch scratch("quillon_crash_trials");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const std::uint32_t seed = Seed();
    std::printf("crash trials seed: %u (QUILLON_CRASH_SEED=%u repeats them)\n", seed, seed);
    std::mt19937 random(seed);

    // An uninterrupted reading (another guest) tells how many actions the chapter takes.
    const ClientRun reference = RunClient(kProgram, AutoplayArguments(server, scratch.Path() / "reference", {"--autoplay-buy"}),
                                          scratch.Path() / "reference.log");
    ExpectNoCrashIn(reference, "the uninterrupted reading");
    ASSERT_EQ(reference.exitCode, 0) << reference.Text();
    // The chapter's actions in order, without the closing lines (its end, done, the frames).
    std::vector<std::string> chapterActions;
    for (const std::string& line : reference.LinesStartingWith("[autoplay] ")) {
        const std::string action = line.substr(11);
        if (action.rfind("end of chapter ", 0) == 0 || action.rfind("done: ", 0) == 0 ||
            action.find(" frames, ") != std::string::npos) {
            continue;
        }
        chapterActions.push_back(action);
    }
    ASSERT_GT(chapterActions.size(), static_cast<std::size_t>(kKills)) << reference.Text();
    const int total = static_cast<int>(chapterActions.size());
    std::printf("the chapter takes %d actions uninterrupted\n", total);
    std::string error;
    const auto before = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(before.has_value()) << error;
    ASSERT_EQ(before->size(), 1u);
    const std::string referenceId = before->front().userId;

    // Kill moments: 20 points of the chapter (its actions counted as in the uninterrupted
    // reading, and its end), in order, each followed by a random number of output lines. A run resumes at the
    // server's last save point, which may lie before the last kill; its actions are matched to
    // the chapter's by their text, and it is killed once it passes the point (or at its first
    // action when it resumed past it).
    // One random point in each twentieth of the chapter, the last twentieth ending with the end
    // of the chapter itself (a kill on the chapter-complete screen).
    std::uniform_int_distribution<int> extra(0, kMaxExtraLines);
    std::vector<int> points(kKills);
    for (int k = 0; k < kKills; ++k) {
        const int low = 1 + k * total / kKills;
        const int high = std::max(low, (k + 1) * total / kKills);
        points[k] = std::uniform_int_distribution<int>(low, high)(random);
    }
    std::sort(points.begin(), points.end());

    const fs::path data = scratch.Path() / "client";
    std::int64_t noted = -1;     // the place the save the server held after the last kill names (-1: none yet)
    std::int64_t progress = -1;  // the same, with a completed chapter counted as past its end
    std::string notedText = "no save";
    for (int trial = 0; trial <= kKills; ++trial) {
        const bool last = trial == kKills;
        const int target = last ? 0 : points[trial];
        const int lines = last ? 0 : extra(random);
        int at = -1;  // where the run is among the chapter's actions
        int countdown = -1;
        std::string lastAction = "(none)";
        const KillWhen killWhen = [&](const std::string& line) {
            if (last) return false;
            if (line.rfind("[autoplay] end of chapter ", 0) == 0) {
                // The end point: somewhere after the chapter's last action, on its end screen at the latest.
                if (target < total) return countdown >= 0 && countdown-- == 0;
                lastAction = line.substr(11);
                at = total;
                return true;
            }
            if (line.rfind("[autoplay] ", 0) == 0 && countdown < 0) {
                std::string action = line.substr(11);
                if (const auto again = action.rfind(" (again)"); again != std::string::npos && again + 8 == action.size()) {
                    action.erase(again);
                }
                lastAction = action;
                const auto from = chapterActions.begin() + std::max(at + 1, 0);
                const auto found = std::find(from, chapterActions.end(), action);
                if (found != chapterActions.end()) at = static_cast<int>(found - chapterActions.begin());
                else if (action != chapterActions[std::max(at, 0)]) ++at;  // not in the reading: count it
                if (at >= std::min(target, total - 1)) countdown = lines;
            }
            if (countdown < 0) return false;
            return countdown-- == 0;
        };
        const std::string name = last ? "the last run" : "trial " + std::to_string(trial + 1);
        const ClientRun run = RunClient(kProgram, AutoplayArguments(server, data, {"--autoplay-buy"}),
                                        scratch.Path() / ("run_" + std::to_string(trial) + ".log"), killWhen);
        ExpectNoCrashIn(run, name);
        if (run.exited) {
            EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.Text();
        }

        // It resumed at or after the save the server held (one step back onto a line is allowed).
        const std::optional<LoggedPosition> start = FirstLoggedPosition(run);
        std::string resumedText = "(not started)";
        if (start) {
            resumedText = start->partId + " step " + std::to_string(start->stepId);
            const std::int64_t resumed = PartPlace(start->partId, start->stepId);
            EXPECT_GE(resumed + 1, noted) << name << " resumed at " << resumedText << " before the server's save "
                                          << notedText;
        } else {
            ADD_FAILURE() << name << " never logged the place it started at\n" << run.Text();
        }

        server.Stop();
        const auto players = ReadServerPlayers(server.Database(), &error);
        ASSERT_TRUE(players.has_value()) << error;
        ASSERT_EQ(players->size(), 2u) << name << ": the reference reader and the same guest all along";
        const ServerPlayer& player = players->front().userId == referenceId ? players->back() : players->front();
        ExpectBalancesMatchTheRecord(player, server.Catalog(), name);
        if (const ServerSave* save = player.Save("demo")) {
            // A completed chapter's save lies past all of that chapter, whatever step it names.
            const bool completed = std::find(save->completedChapters.begin(), save->completedChapters.end(),
                                             save->chapterId) != save->completedChapters.end();
            const std::int64_t place = completed ? StoryPlace(save->chapterId, "", 0) + 999'999
                                                 : StoryPlace(save->chapterId, save->partId, save->stepId);
            EXPECT_GE(place, progress) << name << ": the server's save went back from " << notedText;
            progress = std::max(progress, place);
            noted = StoryPlace(save->chapterId, save->partId, save->stepId);
            notedText = save->chapterId + "/" + save->partId + " step " + std::to_string(save->stepId);
            if (completed) notedText += " (" + save->chapterId + " completed)";
        }
        std::printf("%-13s %s; resumed at %s; server save %s; crystals %lld, keys %lld\n", (name + ":").c_str(),
                    last ? "read to the end"
                         : (run.killedByTest ? "SIGKILL at " +
                                                   (at >= total ? std::string("the chapter's end")
                                                                : "chapter action " + std::to_string(at + 1) + "/" +
                                                                      std::to_string(total)) +
                                                   " (point " + std::to_string(target + 1) + ") + " +
                                                   std::to_string(lines) + " lines (" + lastAction + ")"
                                             : "ended by itself before its kill (exit " + std::to_string(run.exitCode) + ")")
                               .c_str(),
                    resumedText.c_str(), notedText.c_str(), static_cast<long long>(player.crystals),
                    static_cast<long long>(player.keys));
        if (last) {
            ASSERT_TRUE(run.exited) << run.Text();
            EXPECT_EQ(run.exitCode, 0) << run.Text();
            EXPECT_FALSE(run.FirstLineWith("[autoplay] done: 1 chapters").empty()) << run.Text();
            const ServerSave* save = player.Save("demo");
            ASSERT_NE(save, nullptr);
            EXPECT_TRUE(std::find(save->completedChapters.begin(), save->completedChapters.end(), "chapter_1") !=
                        save->completedChapters.end())
                << save->json;
            EXPECT_TRUE(player.Owns(ServerItemKind::Option, "demo_ch1_option_buy_lamp"));
            // Whatever the kills, chapter 1 charged for the lamp alone (the balance itself is checked
            // against the server's whole record above: a run that starts after chapter 1 was
            // completed goes on to chapter 2 and may buy and be rewarded there).
            std::vector<std::string> pricedInChapter1;
            if (const auto options = player.items.find(ServerItemKind::Option); options != player.items.end()) {
                for (const std::string& id : options->second) {
                    if (id.rfind("demo_ch1_", 0) == 0 && server.Catalog().Price(Server::PriceTable::Options, id) > 0)
                        pricedInChapter1.push_back(id);
                }
            }
            EXPECT_EQ(pricedInChapter1, (std::vector<std::string>{"demo_ch1_option_buy_lamp"}));
        }
        ASSERT_TRUE(server.Start());
    }
}

}  // namespace
}  // namespace Quillon::Testing::BookRoad
