#pragma once
// `quillon-check playtest CONTENT`: each chapter played headlessly through the game's book
// runner, option by option (dev/chapter_playtest.h), and a report of what the runs reached and
// what none of them did.

#include <filesystem>
#include <ostream>
#include <string>

namespace QuillonCheck {

struct PlaytestOptions {
    std::filesystem::path content;
    std::string book;
    std::string chapter;
    std::string language = "en";
    int runs = 64;
    int steps = 2000;
    int crystals = 1000;
    bool json = false;
};

std::string PlaytestHelp();

// 0: every run of every chapter completed it; 1: a run got stuck or a chapter could not be
// played; 2: the content cannot be read.
int RunPlaytest(const PlaytestOptions& options, std::ostream& out, std::ostream& err);

}  // namespace QuillonCheck
