#pragma once
// Automation scripts: a line-based list of steps that drive a screen as a player would (taps,
// presses, typing, waiting) and take named screenshots, for `quillon --script FILE`. The format
// is told in docs/automation.md; in short, one command a line:
//
//   step 0.02                  seconds of game time each frame advances (the default)
//   wait 1.5                   frames until 1.5 s of game time have passed
//   frames 3                   three frames
//   tap showcase/buttons/info  press and release at the centre of the view at that path
//   press 540 960 | move 540 900 | release 540 900     the pointer at a canvas point
//   type "Hello, world"        typed text (to the focused input field)
//   key backspace|enter|escape
//   screenshot 01_start        the current frame as 01_start.png
//   expect-shown PATH | expect-hidden PATH | expect-text PATH TEXT | expect-state PATH STATE
//
// Blank lines and lines starting with "#" are skipped. Words are separated by spaces; a word
// with spaces goes in double quotes (\" and \\ inside). Parsing checks every line before
// anything runs; an error names the file and the line ("showcase.txt:7: ...").

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/geometry.h"
#include "platform/input_event.h"

namespace Quillon::Platform {

enum class ScriptCommandType : std::uint8_t {
    Step,
    Wait,
    Frames,
    Tap,
    Press,
    Move,
    Release,
    Type,
    Key,
    Screenshot,
    ExpectShown,
    ExpectHidden,
    ExpectText,
    ExpectState,
};

struct ScriptCommand {
    ScriptCommandType type = ScriptCommandType::Frames;
    std::size_t line = 0;       // 1-based line of the script
    std::string source;         // the line as written, for messages
    Microseconds duration{0};   // Step, Wait
    std::size_t count = 0;      // Frames
    Vec2 point;                 // Press, Move, Release
    std::string path;           // Tap, Expect*
    std::string text;           // Type, Screenshot (the name), ExpectText, ExpectState
    InputKey key = InputKey::Other;
};

struct AutomationScript {
    std::string name;  // the file name, for messages
    std::vector<ScriptCommand> commands;
};

struct ScriptParseResult {
    AutomationScript script;
    std::string error;  // "" on success: "<name>:<line>: <what is wrong>"
    bool Ok() const noexcept { return error.empty(); }
};

ScriptParseResult ParseAutomationScript(std::string_view text, std::string_view name);

// Screenshot names are letters, digits, "_", "-" and "." (not first), at most 100 characters, so
// a name can never leave the screenshot folder.
bool IsScreenshotName(std::string_view name);

// The words of one line: split at spaces and tabs, double-quoted words kept whole. False with
// *error for an unterminated quote or a bad escape.
bool SplitScriptWords(std::string_view line, std::vector<std::string>& words, std::string* error);

}  // namespace Quillon::Platform
