#pragma once
// A chapter played headlessly through the game's own book runner, again and again, taking a
// different way through its choices each time, and what those runs reached.
//
// Each run starts the chapter from its first part with a fresh player (the given crystals, nothing
// owned) and reads on as a reader would: a line is tapped, the name prompt gets the hero name, an
// item or photo is closed, a wardrobe step keeps the item it shows first, a choice takes the
// option the run's plan names, and when nothing new shows while taps are allowed the reader taps
// once more (a stop_sounds leaves the last line on screen until the next tap). The first run takes every choice's first option; each later run
// follows an earlier run up to one choice and there takes another option, options no run took yet
// first. Game time moves in frames of 0.05 s; a run ends when the chapter completes, after `steps`
// reader actions, or when nothing is shown for `idleSeconds` of game time (stuck).
//
// A chapter whose parts jump in a loop with nothing for the reader in between is not played (the
// lint reports it as an error).

#include "core/info_chapter.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Quillon::Dev {

struct PlaytestSettings {
    int runs = 64;
    int steps = 2000;
    std::int32_t crystals = 1000;
    std::string heroName = "Ada";
    std::string language = "en";
    double idleSeconds = 30.0;
};

// One chapter's source texts.
struct PlaytestChapter {
    std::string bookId;
    std::string chapterId;
    std::optional<Core::InfoChapter> info;
    std::string chapterConfigText;
    std::string bookConfigText;
    std::string scenarioText;
    std::string textsText;           // the book's table in the language read
    std::string interfaceTextsText;  // the interface table in that language ("" for none)
};

struct PlaytestRun {
    std::vector<std::string> choices;  // the option ids taken, in order
    std::string ending;                // how it ended ("completed: ...", "stuck: ...", "step limit ...")
    bool completed = false;
    int actions = 0;
    std::int32_t crystalsSpent = 0;
    std::int32_t crystalsEarned = 0;
};

struct PlaytestReport {
    std::string failure;  // the chapter could not be played at all ("" otherwise)
    std::vector<std::string> parts;                  // every part, file order
    std::set<std::string> partsReached;
    std::vector<std::string> options;                // every option id of the scenario's choices
    std::map<std::string, int> optionsTaken;         // option id -> runs that took it
    std::map<std::string, std::int32_t> prices;      // priced option id -> crystals paid for it
    std::map<std::string, int> endings;              // ending -> runs
    std::map<std::string, std::int32_t> rewards;     // reward id -> crystals it grants
    std::set<std::string> rewardsAll;                // reward ids the scenario names
    std::map<std::string, int> items;                // item shown (its image id) -> runs
    std::map<std::string, int> photos;               // photo id -> runs
    std::map<std::string, int> errors;               // errors the game logged -> runs
    std::vector<PlaytestRun> runs;
    bool exhausted = false;  // every way through the choices was played within the runs allowed

    std::vector<std::string> PartsNeverReached() const;
    std::vector<std::string> OptionsNeverTaken() const;
    std::vector<std::string> RewardsNeverGranted() const;
    std::int32_t MostCrystalsSpent() const;
    int StuckRuns() const;
};

PlaytestReport PlaytestChapterRuns(const PlaytestChapter& chapter, const PlaytestSettings& settings);

}  // namespace Quillon::Dev
