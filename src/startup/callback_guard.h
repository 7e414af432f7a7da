#pragma once
// What the start-up's sequences share: callbacks that reach their owner only while it lives (a
// server answer or a bundle batch may come after the screen that asked is gone), and showing or
// hiding a window that may be absent.

#include <memory>
#include <utility>

#include "ui/windows/base_window.h"

namespace Quillon::Game {

// `f`, run only while `alive` (the owner's token) has not been released.
template <class F>
auto Guard(const std::shared_ptr<bool>& alive, F f) {
    return [token = std::weak_ptr<bool>(alive), f = std::move(f)](auto&&... args) mutable {
        if (token.expired()) return;
        f(std::forward<decltype(args)>(args)...);
    };
}

// Shows or hides the window when there is one.
inline void SetShown(BaseWindow* window, bool shown) {
    if (window == nullptr) return;
    if (shown) window->Show();
    else window->Hide();
}

}  // namespace Quillon::Game
