#pragma once
// The command line of `quillon` (CLI11), read into one value the program runs from.

#include <optional>

#include "app/launch/run_options.h"

namespace Quillon::App {

struct ParsedOptions {
    QuillonOptions options;
    std::optional<int> exitCode;  // set when the program should end at once (help, or an error)
};

// Parses argv; --help prints the usage and answers exit code 0, a bad command line prints why
// and answers 2.
ParsedOptions ParseQuillonOptions(int argc, char** argv);

}  // namespace Quillon::App
