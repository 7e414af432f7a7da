// quillon: the game client. A window by default; offscreen automation with --script (see
// quillon_options.cpp for the flags and docs/automation.md for scripts).

#include "app/launch/notifications_command.h"
#include "app/launch/window_run.h"
#include "automation/offscreen_run.h"
#include "core/game_logger.h"
#include "platform/termination.h"
#include "quillon_options.h"

int main(int argc, char** argv) {
    using namespace Quillon;
    const App::ParsedOptions parsed = App::ParseQuillonOptions(argc, argv);
    if (parsed.exitCode) return *parsed.exitCode;
    Core::GameLogger::EnabledLogs = parsed.options.logs;
    if (parsed.options.listNotifications) return App::ListNotificationsCommand(parsed.options);
    // SIGTERM and SIGINT end the run between two frames, keeping what was saved.
    Platform::TerminationRequest::InstallHandlers();
    if (parsed.options.autoplay) return Automation::RunOffscreenAutoplay(parsed.options);
    return parsed.options.script ? Automation::RunOffscreenScript(parsed.options) : App::RunWindow(parsed.options);
}
