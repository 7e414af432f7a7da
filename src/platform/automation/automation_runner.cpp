/*
 * Drives a running screen from a parsed script by turning each command into queued input, a number
 * of frames, a screenshot or a check on the view tree. Run takes the commands in order and hands
 * each to RunCommand, whose returned text is the failure, empty when the command succeeded. Frames
 * run only through the Frames helper, which keeps the count in the shared result and uses the step
 * set by the script. Input has no effect until such a frame runs, so input commands queue first
 * and run their frame after. A termination request is looked at before each command and before
 * each frame.
 */
#include "platform/automation/automation_runner.h"

#include "platform/termination.h"

#include <fmt/format.h>

#include "platform/animator.h"
#include "platform/input_field_view.h"
#include "platform/input_router.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"

namespace Quillon::Platform {

namespace {

std::string PointText(Vec2 p) { return fmt::format("({:g}, {:g})", p.x, p.y); }

// A view counts as its own ancestor, and a null view gives false.
bool IsAncestorOf(const View* ancestor, const View* view) {
    for (const View* v = view; v != nullptr; v = v->Parent()) {
        if (v == ancestor) return true;
    }
    return false;
}

// The view must not be null. An empty path is the root's, so it gets words instead of a pair of
// empty quotes.
std::string PathOf(const View* view) {
    const std::string path = view->Path();
    return path.empty() ? "the root" : "\"" + path + "\"";
}

}  // namespace

// The host is kept by reference, so it must outlive the runner.
AutomationRunner::AutomationRunner(IAutomationHost& host, std::optional<std::filesystem::path> screenshotFolder)
    : _host(host), _folder(std::move(screenshotFolder)) {}

// May run fewer frames than asked: a termination request ends the loop early without an error
// here, and result.frames counts only those that ran.
void AutomationRunner::Frames(std::size_t count, AutomationResult& result) {
    for (std::size_t i = 0; i < count && !TerminationRequest::Requested(); ++i) {
        _host.RunFrame(_step);
        ++result.frames;
    }
}

AutomationResult AutomationRunner::Run(const AutomationScript& script) {
    AutomationResult result;
    if (_folder) {
        std::error_code ec;
        // With the error_code overload a folder that already exists is no error, and a failure
        // comes back in ec instead of as an exception.
        std::filesystem::create_directories(*_folder, ec);
        if (ec) {
            result.ok = false;
            result.error = fmt::format("{}: the screenshot folder {} cannot be made: {}", script.name, _folder->string(),
                                       ec.message());
            return result;
        }
    }
    for (const ScriptCommand& command : script.commands) {
        if (TerminationRequest::Requested()) {
            // SIGTERM or SIGINT: the script stops between frames, and says so.
            result.ok = false;
            result.error = fmt::format("{}:{}: stopped by signal {}", script.name, command.line, TerminationRequest::Signal());
            return result;
        }
        if (_onCommand) _onCommand(command);
        const std::string failure = RunCommand(command, result);
        if (!failure.empty()) {
            result.ok = false;
            result.error = fmt::format("{}:{}: {}: {}", script.name, command.line, command.source, failure);
            return result;
        }
    }
    return result;
}

std::string AutomationRunner::RunCommand(const ScriptCommand& command, AutomationResult& result) {
    ViewTree& tree = _host.Tree();
    // Returns the failure text, or an empty string once view is set, so callers can use view
    // without a null check after it.
    auto find = [&](View*& view) -> std::string {
        view = tree.Find(command.path);
        if (view == nullptr) return fmt::format("no view at \"{}\"", command.path);
        return {};
    };
    switch (command.type) {
        case ScriptCommandType::Step:
            // The step is a member, so it holds for the commands that follow until another step
            // command replaces it.
            _step = command.duration;
            return {};
        case ScriptCommandType::Wait: {
            const std::int64_t step = _step.count();
            // Rounds up in whole microseconds, which needs a step above zero: 50000 at a step of
            // 20000 gives 69999 / 20000 = 3 frames, 40000 gives 2, and a wait of 0 gives none.
            Frames(static_cast<std::size_t>((command.duration.count() + step - 1) / step), result);
            return {};
        }
        case ScriptCommandType::Frames:
            Frames(command.count, result);
            return {};
        case ScriptCommandType::Tap: {
            View* view = nullptr;
            if (auto error = find(view); !error.empty()) return error;
            if (!view->IsShownInHierarchy()) return "the view is not on screen (it or a parent is hidden)";
            const Rect r = view->ScreenRect();
            if (r.IsEmpty()) return "the view has no area to tap";
            const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
            // Asks the router before queueing anything, so a tap that would land elsewhere fails
            // with no input sent.
            View* receiver = _host.Router().ReceiverAt(centre);
            if (receiver == nullptr) {
                // No receiver has two causes, and the hit test tells them apart for the message:
                // no view is hit at that point, or one is hit but nothing receives the press.
                const View* hit = tree.HitTest(centre);
                if (hit == nullptr) return fmt::format("nothing at {} takes a press", PointText(centre));
                return fmt::format("{} at {} swallows the press", PathOf(hit), PointText(centre));
            }
            // A tap on a control's label reaches the control; a tap on a container reaches the
            // control at its centre. Anything else lies over the view.
            if (!IsAncestorOf(receiver, view) && !IsAncestorOf(view, receiver)) {
                return fmt::format("{} lies over it at {} and would take the press", PathOf(receiver), PointText(centre));
            }
            _host.QueueInput(InputEvent::Down(centre));
            _host.QueueInput(InputEvent::Up(centre));
            Frames(1, result);
            return {};
        }
        // Press, move and release use the script's point as it is, without the checks a tap makes.
        // Each runs its own frame, so a drag can span several commands.
        case ScriptCommandType::Press:
            _host.QueueInput(InputEvent::Down(command.point));
            Frames(1, result);
            return {};
        case ScriptCommandType::Move:
            _host.QueueInput(InputEvent::Move(command.point));
            Frames(1, result);
            return {};
        case ScriptCommandType::Release:
            _host.QueueInput(InputEvent::Up(command.point));
            Frames(1, result);
            return {};
        case ScriptCommandType::Type:
            // Focus is read now, before this command's frame, so an earlier command must already
            // have given it.
            if (_host.Router().FocusedField() == nullptr) return "no input field has the focus (tap one first)";
            _host.QueueInput(InputEvent::Text(command.text));
            Frames(1, result);
            return {};
        case ScriptCommandType::Key:
            _host.QueueInput(InputEvent::Key(command.key));
            Frames(1, result);
            return {};
        case ScriptCommandType::Screenshot: {
            if (!_folder) return {};
            const std::filesystem::path file = *_folder / (command.text + ".png");
            std::string error;
            if (!_host.SaveScreenshot(file, &error)) return fmt::format("cannot write {}: {}", file.string(), error);
            // Reached only after a successful save, so the list names no file that failed.
            result.screenshots.push_back(file);
            return {};
        }
        case ScriptCommandType::ExpectShown:
        case ScriptCommandType::ExpectHidden: {
            View* view = nullptr;
            // A missing view fails both expectations: hidden means present in the tree but not
            // shown.
            if (auto error = find(view); !error.empty()) return error;
            const bool shown = view->IsShownInHierarchy();
            if (command.type == ScriptCommandType::ExpectShown && !shown) return "expected on screen, but it is hidden";
            if (command.type == ScriptCommandType::ExpectHidden && shown) return "expected hidden, but it is on screen";
            return {};
        }
        case ScriptCommandType::ExpectText: {
            View* view = nullptr;
            if (auto error = find(view); !error.empty()) return error;
            std::string actual;
            // The whole text must match exactly. For a text view it is compared with ShownText.
            if (auto* text = dynamic_cast<TextView*>(view)) actual = text->ShownText();
            else if (auto* input = dynamic_cast<InputFieldView*>(view)) actual = input->Text();
            else return "the view holds no text (not a text or an input field)";
            if (actual != command.text) return fmt::format("expected the text \"{}\", found \"{}\"", command.text, actual);
            return {};
        }
        case ScriptCommandType::ExpectState: {
            View* view = nullptr;
            if (auto error = find(view); !error.empty()) return error;
            const Animator* animator = view->GetAnimator();
            if (animator == nullptr) return "the view has no animator";
            // An animator that has not played yet has the state "", so expecting an empty state
            // passes for it.
            if (animator->CurrentState() != command.text) {
                return fmt::format("expected the state \"{}\", found \"{}\"", command.text, animator->CurrentState());
            }
            return {};
        }
    }
    // Every case above returns, so this is reached only by a type the switch does not list.
    return "unknown command";
}

}  // namespace Quillon::Platform
