#pragma once
// `quillon-check fit CONTENT`: the text checker over every book and language of the content: each
// line, choice, option and name laid out in the reading screen's own text views, with the real
// fonts when SDL_ttf and the fonts are there (else the headless fixed-metric layout, which says
// so), and the hero's name at the longest the name prompt accepts.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace QuillonCheck {

struct FitOptions {
    std::filesystem::path content;
    std::string book;
    std::vector<std::string> languages;  // none: every language of the book
    std::optional<std::filesystem::path> resources;   // none: found beside the program
    std::optional<std::filesystem::path> dataFolder;  // none: the game's data folder
    std::string screenSize = "1080x1920";
    std::string heroName;  // "" : the longest name the prompt accepts
    bool fixedMetrics = false;
};

std::string FitHelp();

// 0: every text fits; 1: some do not; 2: the content or the layouts cannot be read.
int RunFit(const FitOptions& options, std::ostream& out, std::ostream& err);

}  // namespace QuillonCheck
