/*
 * Turns the text of an automation script into a list of checked commands, or into one error that
 * names the script and the line. A line that is neither blank nor a comment is split into words,
 * looked up in a table that gives its type and argument count, and converted by a switch on that
 * type. The first bad line ends the parse and clears the commands gathered so far, so a caller
 * gets the whole script or none of it. Nothing is executed here.
 */
#include "platform/automation/automation_script.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <map>

namespace Quillon::Platform {

namespace {

// The longest wait a line may ask for: an hour of game time is surely a typing mistake beyond.
constexpr double kMaxSeconds = 3600.0;
constexpr std::size_t kMaxFrames = 1'000'000;
constexpr float kMaxCoordinate = 100000.0f;

struct CommandSpec {
    ScriptCommandType type;
    std::size_t arguments;
    const char* usage;
};

// The table is built on the first call and kept. Its keys are views of string literals, so they
// stay valid for the whole program. A new command needs a row here, an enum value, a case in the
// parser's switch and a mention in the unknown-command message.
const std::map<std::string_view, CommandSpec>& Specs() {
    static const std::map<std::string_view, CommandSpec> specs = {
        {"step", {ScriptCommandType::Step, 1, "step SECONDS"}},
        {"wait", {ScriptCommandType::Wait, 1, "wait SECONDS"}},
        {"frames", {ScriptCommandType::Frames, 1, "frames COUNT"}},
        {"tap", {ScriptCommandType::Tap, 1, "tap PATH"}},
        {"press", {ScriptCommandType::Press, 2, "press X Y"}},
        {"move", {ScriptCommandType::Move, 2, "move X Y"}},
        {"release", {ScriptCommandType::Release, 2, "release X Y"}},
        {"type", {ScriptCommandType::Type, 1, "type TEXT"}},
        {"key", {ScriptCommandType::Key, 1, "key backspace|enter|escape"}},
        {"screenshot", {ScriptCommandType::Screenshot, 1, "screenshot NAME"}},
        {"expect-shown", {ScriptCommandType::ExpectShown, 1, "expect-shown PATH"}},
        {"expect-hidden", {ScriptCommandType::ExpectHidden, 1, "expect-hidden PATH"}},
        {"expect-text", {ScriptCommandType::ExpectText, 2, "expect-text PATH TEXT"}},
        {"expect-state", {ScriptCommandType::ExpectState, 2, "expect-state PATH STATE"}},
    };
    return specs;
}

// True only when the whole word is one finite number: "1.5" and "1e3" pass, "1.5s", "" and "inf"
// do not. On false, out may already have been changed, as with "1.5s".
bool ParseNumber(const std::string& word, double& out) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over here.
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    // A NaN must stop here: it compares false with both ends of a range, so the callers' limit
    // checks would let it through.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

bool IsScreenshotName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    for (char c : name) {
        // Plain ASCII ranges keep the result independent of the locale and turn down the bytes of
        // non-ASCII UTF-8 letters.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// One pass over the line with a single index. A quote has a meaning only at the start of a word,
// so a"b is kept as it stands. On failure words holds the words finished before the bad one; error
// may be null.
bool SplitScriptWords(std::string_view line, std::vector<std::string>& words, std::string* error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        if (error) *error = "inside quotes only \\\" and \\\\ are escapes";
                        return false;
                    }
                    word.push_back(line[i++]);
                } else {
                    word.push_back(c);
                }
            }
            if (!closed) {
                if (error) *error = "a quoted word is not closed";
                return false;
            }
            // Refuses "a"b and "a""b", which would otherwise fall apart into two words with no
            // blank between them.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                if (error) *error = "a closing quote must end its word";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word.push_back(line[i++]);
        }
        words.push_back(std::move(word));
    }
    return true;
}

ScriptParseResult ParseAutomationScript(std::string_view text, std::string_view name) {
    ScriptParseResult result;
    result.script.name = std::string(name);
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    std::vector<std::string> words;
    auto fail = [&](std::string_view what) {
        result.error = fmt::format("{}:{}: {}", name, lineNumber, what);
        result.script.commands.clear();
        return result;
    };
    // The <= lets an empty text, or the empty piece after a final newline, go through once as a
    // blank line. For "frames 3\n" pos becomes 9, equal to the size, and the second round ends at
    // the blank-line break.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) return fail("a script is text; this line holds a NUL byte");
        const std::size_t first = line.find_first_not_of(" \t");
        // A # starts a comment only as the first non-blank character; further along it is ordinary
        // text, so "frames 3 # note" fails on its argument count.
        if (first == std::string_view::npos || line[first] == '#') {
            if (end == text.size()) break;
            continue;
        }
        std::string splitError;
        if (!SplitScriptWords(line, words, &splitError)) return fail(splitError);
        // The line has a non-blank character, so a successful split gave at least one word and
        // front() is valid.
        const auto spec = Specs().find(words.front());
        if (spec == Specs().end()) {
            return fail(fmt::format("unknown command \"{}\" (step, wait, frames, tap, press, move, release, type, key, "
                                    "screenshot, expect-shown, expect-hidden, expect-text, expect-state)",
                                    words.front()));
        }
        // Past this check words[1], and words[2] for two-argument commands, exist; the switch
        // indexes them without checking again.
        if (words.size() - 1 != spec->second.arguments) {
            return fail(fmt::format("\"{}\" takes {} argument{}: {} (a word with spaces goes in double quotes)",
                                    words.front(), spec->second.arguments, spec->second.arguments == 1 ? "" : "s",
                                    spec->second.usage));
        }
        ScriptCommand command;
        command.type = spec->second.type;
        command.line = lineNumber;
        command.source = std::string(line);
        switch (command.type) {
            case ScriptCommandType::Step:
            case ScriptCommandType::Wait: {
                double seconds = 0;
                if (!ParseNumber(words[1], seconds) || seconds < 0 || seconds > kMaxSeconds) {
                    return fail(fmt::format("\"{}\" is not a number of seconds from 0 to {}", words[1], kMaxSeconds));
                }
                command.duration = SecondsToMicroseconds(seconds);
                // Zero passes the range check above because "wait 0" is allowed, but it is no
                // step. Testing the converted duration also refuses a positive number that comes
                // out as zero microseconds.
                if (command.type == ScriptCommandType::Step && command.duration.count() <= 0) {
                    return fail("a frame step must be longer than 0 seconds");
                }
                break;
            }
            case ScriptCommandType::Frames: {
                double frames = 0;
                // The range is checked before the cast, as converting a double that does not fit
                // is undefined. "1e3" gives 1000 frames; "2.5" differs from its floor and is
                // refused.
                if (!ParseNumber(words[1], frames) || frames < 0 || frames > static_cast<double>(kMaxFrames) ||
                    frames != std::floor(frames)) {
                    return fail(fmt::format("\"{}\" is not a whole number of frames from 0 to {}", words[1], kMaxFrames));
                }
                command.count = static_cast<std::size_t>(frames);
                break;
            }
            case ScriptCommandType::Press:
            case ScriptCommandType::Move:
            case ScriptCommandType::Release: {
                double x = 0;
                double y = 0;
                if (!ParseNumber(words[1], x) || !ParseNumber(words[2], y) || std::fabs(x) > kMaxCoordinate ||
                    std::fabs(y) > kMaxCoordinate) {
                    return fail(fmt::format("\"{} {}\" is not a canvas point (two numbers)", words[1], words[2]));
                }
                command.point = Vec2{static_cast<float>(x), static_cast<float>(y)};
                break;
            }
            case ScriptCommandType::Key: {
                const std::string& key = words[1];
                if (key == "backspace") command.key = InputKey::Backspace;
                else if (key == "enter") command.key = InputKey::Enter;
                else if (key == "escape") command.key = InputKey::Escape;
                else return fail(fmt::format("unknown key \"{}\" (backspace, enter or escape)", key));
                break;
            }
            case ScriptCommandType::Screenshot:
                if (!IsScreenshotName(words[1])) {
                    return fail(fmt::format("\"{}\" cannot name a screenshot (letters, digits, \"_\", \"-\" and \".\")",
                                            words[1]));
                }
                command.text = words[1];
                break;
            case ScriptCommandType::Type:
                if (words[1].empty()) return fail("nothing to type");
                command.text = words[1];
                break;
            case ScriptCommandType::Tap:
            case ScriptCommandType::ExpectShown:
            case ScriptCommandType::ExpectHidden:
                command.path = words[1];
                break;
            case ScriptCommandType::ExpectText:
            case ScriptCommandType::ExpectState:
                command.path = words[1];
                command.text = words[2];
                break;
        }
        // The argument count cannot catch tap "", because a quoted empty word is still a word.
        if ((command.type == ScriptCommandType::Tap || command.type == ScriptCommandType::ExpectShown ||
             command.type == ScriptCommandType::ExpectHidden || command.type == ScriptCommandType::ExpectText ||
             command.type == ScriptCommandType::ExpectState) &&
            command.path.empty()) {
            return fail("a view path cannot be empty");
        }
        result.script.commands.push_back(std::move(command));
        if (end == text.size()) break;
    }
    return result;
}

}  // namespace Quillon::Platform
