#pragma once
// The offscreen runs of `quillon`: a script (--script FILE, docs/automation.md) and the autoplay
// (--autoplay, autoplay.h). Both read the book or chapter the command line (or the script's
// comments) names, on the offscreen renderer, every frame's game time moved by a fixed step.

#include "app/launch/run_options.h"

namespace Quillon::Automation {

// --script: runs the script over its book, its chapter, or the showcase screen, printing each
// screenshot written. Answers the program's exit code: 0, 1 when the run fails, 2 a bad command
// line or script.
int RunOffscreenScript(const App::QuillonOptions& options);

// --autoplay: the book or chapter read offscreen by the autoplay (autoplay.h), every server
// answer awaited within its frame as in a script run. Answers the autoplay's exit code, 1 when
// the run cannot start, 2 a bad command line.
int RunOffscreenAutoplay(const App::QuillonOptions& options);

}  // namespace Quillon::Automation
