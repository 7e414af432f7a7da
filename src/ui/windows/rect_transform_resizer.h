#pragma once
// Lets a panel fill its parent on wide screens: when created, if the screen's width divided by
// its height is above 0.6 (wider than a phone held upright), the panel's size offset becomes
// zero, so its rectangle is its anchor rectangle.

#include "platform/view.h"

namespace Quillon::Game {

class RectTransformResizer {
public:
    static constexpr float kWideAspect = 0.6f;

    // The screen is the panel's view tree's canvas (a detached panel is left alone).
    explicit RectTransformResizer(Platform::View& panel);
    RectTransformResizer(Platform::View& panel, float screenWidth, float screenHeight);

    // Whether the panel was resized when this was created.
    bool Resized() const noexcept { return _resized; }

private:
    void Apply(Platform::View& panel, float screenWidth, float screenHeight);
    bool _resized = false;
};

}  // namespace Quillon::Game
