// A scripted playthrough of a small chapter on the fake clock: every event of the reading screen,
// each with the game time it happened at, goes into a transcript whose hash pins the runtime's
// behaviour (the order of lines, choices, views and backgrounds, and every delay between them).
// A change anywhere in the runner, the tasks or their delays shows here first; when the change is
// meant, the test prints the new transcript to compare and the new hash to pin.

#include "book_test_support.h"

#include <cstdint>
#include <iostream>

namespace Quillon::Game::Testing {
namespace {

std::uint64_t Fnv1a64(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

class PlaythroughTest : public BookTest {
protected:
    // One scripted step of the player, then the frames of 0.02 s that follow it.
    struct Step {
        enum Kind { Tap, Option, Name, CloseView } kind;
        std::string argument;
        double thenWait;
    };

    void Play(const std::vector<Step>& script) {
        for (const Step& step : script) {
            switch (step.kind) {
                case Step::Tap: BookTest::Tap(); break;
                case Step::Option: screen.TapOption(step.argument); break;
                case Step::Name: screen.ConfirmName(step.argument); break;
                case Step::CloseView: screen.CloseView(); break;
            }
            Wait(step.thenWait);
        }
    }
};

TEST_F(PlaythroughTest, TheScriptedChapterShowsTheSameLinesAtTheSameTimes) {
    player.CrystalBalance = 25;
    player.Outfits = {"outfit_travel", "outfit_silk"};
    player.Heads = {"head_bob"};
    screen.SetTimeSource(&scheduler);
    PreparedChapter chapter = Chapter(ReadDataFile("playthrough_scenario.json"));
    chapter.FirstTaskDelaySeconds = 1.0;
    Start(std::move(chapter));
    Wait(1.0);
    Play({
        {Step::Tap, "", 0.5},             // the tutorial line
        {Step::Tap, "", 0.5},             // the name prompt
        {Step::Name, "Mara", 0.5},        // the hero greets Mara
        {Step::Tap, "", 0.5},             // Teo
        {Step::Tap, "", 0.5},             // the choice
        {Step::Option, "opt_lamp", 1.2},  // bought for 10 crystals
        {Step::Tap, "", 2.2},             // saved, the next part's dissolve
        {Step::Tap, "", 0.3},             // back to the travel outfit after the hero's line
        {Step::CloseView, "", 1.2},       // the letter closed; the reward counted
        {Step::Tap, "", 0.5},             // the photo
        {Step::CloseView, "", 0.5},       // into the last part; the sounds stop
        {Step::Tap, "", 0.5},             // the last line
        {Step::Tap, "", 0.5},             // the chapter completes
    });

    std::string transcript;
    for (const std::string& event : events) {
        if (event.find(" screen.") == std::string::npos) continue;
        transcript += event;
        transcript += '\n';
    }
    // What the playthrough must have done, whatever the hash.
    EXPECT_NE(transcript.find("screen.line Hero|happy|Mara|Hello, Mara. Are you Mara from the lighthouse?"),
              std::string::npos);
    EXPECT_NE(transcript.find("screen.line Narrator|none|Narrator|You remember the lamp."), std::string::npos);
    EXPECT_TRUE(Contains(events, "library.CompleteChapter harbour"));
    EXPECT_EQ(player.CrystalBalance, 20);
    EXPECT_EQ(*player.Books.at(kBook)->UsedOptions, (std::vector<std::string>{"opt_lamp"}));
    EXPECT_EQ(player.ServerSaves,
              (std::vector<std::string>{"harbour_1_1:9",
                                        // the dissolve, once for the chain of tasks that reached it
                                        "harbour_1_2:1",
                                        // entering a part numbered 4, then the completed chapter
                                        "harbour_1_4:1", "harbour_1_4:0"}));

    constexpr std::uint64_t kPinned = 8731896465046904402ULL;
    const std::uint64_t hash = Fnv1a64(transcript);
    EXPECT_EQ(hash, kPinned) << "the playthrough changed; its transcript:\n" << transcript;
}

}  // namespace
}  // namespace Quillon::Game::Testing
