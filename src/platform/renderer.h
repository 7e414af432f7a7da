#pragma once
// The drawing side of a backend. The frame loop builds a DrawList from the view tree and hands
// it over once a frame; the renderer draws it and presents the frame. The SDL backend draws to
// a window or an offscreen surface; the headless one counts and records.

#include "platform/draw_list.h"

namespace Quillon::Platform {

class IRenderer {
public:
    virtual ~IRenderer() = default;
    // Draws one whole frame (clearing first) and presents it.
    virtual void Render(const DrawList& drawList) = 0;
};

}  // namespace Quillon::Platform
