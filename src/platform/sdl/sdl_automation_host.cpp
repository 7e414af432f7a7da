/*
 * Pushes queued events into the platform's scripted input source, when it has one.
 */
#include "platform/sdl/sdl_automation_host.h"

namespace Quillon::Platform {

void SdlAutomationHost::QueueInput(InputEvent event) {
    if (ScriptedInputSource* input = _platform.OffscreenInput()) input->Push(std::move(event));
}

}  // namespace Quillon::Platform
