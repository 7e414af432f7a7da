#pragma once
// A renderer that draws nothing: it counts frames and draw calls and keeps the last frame's
// draw list, which it can write out as text for a test to read.

#include <cstdint>
#include <string>

#include "platform/renderer.h"

namespace Quillon::Platform {

// One line per command, e.g.
//   rect (0,0 1080x1920) #000000FF
//   picture "sprites/bg" (0,0 1080x1920) tint #FFFFFFFF
//   text "Hello" default 32 b (10,20 80x38.4) #FFFFFFFF clip (0,0 500x500)
// Numbers are written with at most two decimals, trailing zeros dropped.
std::string DumpDrawList(const DrawList& list);

class RecordingRenderer final : public IRenderer {
public:
    void Render(const DrawList& drawList) override;

    std::uint64_t FrameCount() const noexcept { return _frames; }
    // Draw calls of the last frame and of all frames.
    std::size_t LastDrawCalls() const noexcept { return _last.Size(); }
    std::uint64_t TotalDrawCalls() const noexcept { return _total; }
    const DrawList& LastFrame() const noexcept { return _last; }
    std::string DumpLastFrame() const { return DumpDrawList(_last); }

private:
    std::uint64_t _frames = 0;
    std::uint64_t _total = 0;
    DrawList _last;
};

}  // namespace Quillon::Platform
