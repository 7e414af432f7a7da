#pragma once
// `quillon` in a window: the book of --book, the chapter of --chapter, else the showcase screen,
// until the window is closed (or --frames frames ran).

#include "app/launch/run_options.h"

namespace Quillon::App {

// Answers the program's exit code: 0, 1 when the window or the launch fails, 2 a bad command line.
int RunWindow(const QuillonOptions& options);

}  // namespace Quillon::App
