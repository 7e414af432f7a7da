#pragma once
// The automation host of `quillon --script`: the offscreen SDL platform, its fake clock moved
// by the script's step, input queued into its scripted source, screenshots read back from the
// software renderer.

#include "platform/automation/automation_runner.h"
#include "platform/sdl/sdl_platform.h"

namespace Quillon::Platform {

class SdlAutomationHost final : public IAutomationHost {
public:
    // `platform` must be offscreen.
    explicit SdlAutomationHost(SdlPlatform& platform) : _platform(platform) {}

    ViewTree& Tree() override { return _platform.Tree(); }
    InputRouter& Router() override { return _platform.Loop().Input(); }
    void QueueInput(InputEvent event) override;
    void RunFrame(Microseconds step) override { _platform.StepFrame(step); }
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error) override {
        return _platform.SavePng(file.string(), error);
    }

private:
    SdlPlatform& _platform;
};

}  // namespace Quillon::Platform
