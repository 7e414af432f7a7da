/*
 * Drives the frame loop by hand: time moves first, then one step runs, so the step sees the new
 * time. Input queued before a step is there for that step to poll.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>

namespace Quillon::Platform {

HeadlessPlatform::HeadlessPlatform(float canvasWidth, float canvasHeight,
                                   std::optional<std::filesystem::path> resourceRoot)
    : _tree(canvasWidth, canvasHeight),
      _textures(resourceRoot ? HeadlessTextureSource(*resourceRoot) : HeadlessTextureSource()),
      _loop(_clock, _scheduler, _tree) {
    // The tree and loop receive their collaborators before the first step, which may already use
    // them.
    _tree.SetTextLayout(&_text);
    _tree.SetTextureSource(&_textures);
    _loop.SetRenderer(&_renderer);
    _loop.SetInputSource(&_input);
    _loop.SetScene(&Scene::Current());
    _loop.SetMaxFrameStep(Microseconds{0});  // tests choose their own steps, however long
    _loop.Step();                            // the first frame sets the time base
}

void HeadlessPlatform::Frame(double seconds) {
    _clock.AdvanceSeconds(seconds);
    _loop.Step();
}

void HeadlessPlatform::RunFor(double seconds, double step) {
    Microseconds left = SecondsToMicroseconds(seconds);
    // At least one microsecond, or a zero step would never use up the time left.
    const Microseconds each = std::max(SecondsToMicroseconds(step), Microseconds{1});
    while (left.count() > 0) {
        // One second in steps of 0.3 runs 0.3, 0.3, 0.3 and 0.1.
        const Microseconds now = std::min(each, left);
        _clock.Advance(now);
        _loop.Step();
        left -= now;
    }
}

bool HeadlessPlatform::TapView(std::string_view path) {
    View* view = _tree.Find(path);
    if (view == nullptr) return false;
    const Rect r = view->ScreenRect();
    _input.Tap(Vec2{r.x + r.width / 2, r.y + r.height / 2});
    _loop.Step();
    // True means the view was found, not that it reacted.
    return true;
}

}  // namespace Quillon::Platform
