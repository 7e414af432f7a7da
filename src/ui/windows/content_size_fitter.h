#pragma once
// Fits a view's height to what it holds, the way a scroll list's content grows with its items:
// when enabled, Rebuild() makes the view exactly as tall as its lowest shown child reaches below
// its top (a text counts as tall as its laid-out lines, when they need more than its rectangle),
// plus a bottom padding. Children are expected to hang from the view's top; the width is left
// alone. A disabled fitter changes nothing.

#include "platform/view.h"

namespace Quillon::Game {

class ContentSizeFitter {
public:
    explicit ContentSizeFitter(Platform::View& target, float bottomPadding = 0.0f)
        : _target(&target), _bottomPadding(bottomPadding) {}

    bool IsEnabled() const noexcept { return _enabled; }
    void SetEnabled(bool enabled) noexcept { _enabled = enabled; }

    // The height the content needs now.
    float PreferredHeight() const;
    // Applies the preferred height at once (when enabled).
    void Rebuild();

    Platform::View* Target() const noexcept { return _target.Get(); }

private:
    Platform::ViewRef _target;
    float _bottomPadding;
    bool _enabled = true;
};

}  // namespace Quillon::Game
