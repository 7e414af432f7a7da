#pragma once
// A screen's layout checked as a player sees it, on the view tree as it stands (any screen, any
// canvas size, any language; a scaled view at the scale it is drawn):
//   - every visible text fits its view: its lines fit the view's width and height (a truncated
//     text shows all of its characters);
//   - no visible picture, button or text drawn later covers the drawn lines of a visible text;
//   - no two interactive views (buttons, input fields) that take presses overlap;
//   - nothing visible leaves the screen (texts and interactive views stay inside the canvas).
// Each problem is one line naming the views' paths and rectangles. Views whose path is in
// `ignore`, or that cover the whole canvas (backgrounds, full-screen tap targets), take no part
// in the covering and overlap rules.

#include <string>
#include <vector>

namespace Quillon::Platform {
class ViewTree;
}

namespace Quillon::Testing {

struct LayoutCheckOptions {
    std::vector<std::string> ignore;  // view paths (and everything under them) left out
    float tolerance = 1.0f;           // pixels a rectangle may pass another by
};

std::vector<std::string> CheckLayout(const Platform::ViewTree& tree, const LayoutCheckOptions& options = {});

}  // namespace Quillon::Testing
