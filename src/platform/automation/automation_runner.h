#pragma once
// Runs an automation script against a running screen, frame by frame. The host is whatever
// drives the frames: the offscreen SDL platform for `quillon --script` (real drawing, PNG
// screenshots), or a headless world in tests.
//
// Timing is deterministic: every frame advances game time by the script's step (0.02 s unless
// a "step" line changes it). Input commands queue their events and run one frame, in which the
// frame loop delivers them: "tap" queues a press and a release at the view's centre, so its
// click happens in that frame. "wait S" runs ceil(S / step) frames. "screenshot" runs no frame:
// it saves the frame drawn last.
//
// Checks that make a script fail (the error names the line): a path with no view; a tap on a
// view that is not on screen, or whose centre another view would take (a blocker over it); an
// expectation that does not hold; a screenshot that cannot be written.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_event.h"
#include "platform/automation/automation_script.h"

namespace Quillon::Platform {

class ViewTree;
class InputRouter;

class IAutomationHost {
public:
    virtual ~IAutomationHost() = default;
    virtual ViewTree& Tree() = 0;
    virtual InputRouter& Router() = 0;
    // Queued for the next frame.
    virtual void QueueInput(InputEvent event) = 0;
    // Advances the clock by `step` and runs one frame.
    virtual void RunFrame(Microseconds step) = 0;
    // Writes the frame drawn last as a PNG. False with *error on failure.
    virtual bool SaveScreenshot(const std::filesystem::path& file, std::string* error) = 0;
};

struct AutomationResult {
    bool ok = true;
    std::string error;  // "<script>:<line>: <what failed>"
    std::size_t frames = 0;
    std::vector<std::filesystem::path> screenshots;  // written, in order
};

class AutomationRunner {
public:
    static constexpr Microseconds kDefaultStep{20'000};

    // `screenshotFolder`: where screenshots go (made when missing); none: screenshot lines are
    // checked and counted but write nothing.
    AutomationRunner(IAutomationHost& host, std::optional<std::filesystem::path> screenshotFolder);

    // Runs every command in order and stops at the first failure.
    AutomationResult Run(const AutomationScript& script);

    // Told of each command before it runs (the program prints them with --verbose).
    void SetOnCommand(std::function<void(const ScriptCommand&)> handler) { _onCommand = std::move(handler); }

private:
    std::string RunCommand(const ScriptCommand& command, AutomationResult& result);
    void Frames(std::size_t count, AutomationResult& result);

    IAutomationHost& _host;
    std::optional<std::filesystem::path> _folder;
    Microseconds _step = kDefaultStep;
    std::function<void(const ScriptCommand&)> _onCommand;
};

}  // namespace Quillon::Platform
