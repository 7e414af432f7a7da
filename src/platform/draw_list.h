#pragma once
// What a view tree hands to a renderer each frame: a flat list of commands in drawing order
// (back to front), in canvas pixels (x right, y down). Text arrives already laid out, one
// command per styled run of a line, so a renderer only draws; it never wraps or parses markup.

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/geometry.h"

namespace Quillon::Platform {

// Borders of a nine-slice picture, in pixels of the picture; all zero: stretched whole.
struct Insets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool IsZero() const { return left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f; }
    friend bool operator==(const Insets&, const Insets&) = default;
};

// A filled rectangle (a view with a colour and no picture).
struct RectCommand {
    Rect dest;
    Color color;  // opacity already applied to alpha
};

// A picture by resource path, stretched (or nine-sliced) into `dest`, multiplied by `tint`.
struct PictureCommand {
    Rect dest;
    std::string picture;
    Color tint;  // opacity already applied to alpha
    Insets slice;
};

// One styled run of one laid-out line. `dest` is where the run goes on the canvas (already
// scaled by the view's scale); `fontSize` is the unscaled size it was laid out at, so a
// renderer can cache the run's texture and stretch it when the view is scaled.
struct TextCommand {
    Rect dest;
    std::string text;  // UTF-8, markup already removed
    std::string font;
    float fontSize = 0.0f;
    bool bold = false;
    bool italic = false;
    Color color;  // opacity already applied to alpha
};

struct DrawCommand {
    std::variant<RectCommand, PictureCommand, TextCommand> command;
    // Drawing is limited to this rectangle (a clipping container above the view); none: the canvas.
    std::optional<Rect> clip;
};

struct DrawList {
    float canvasWidth = 0.0f;
    float canvasHeight = 0.0f;
    std::vector<DrawCommand> commands;

    void Clear() { commands.clear(); }
    std::size_t Size() const { return commands.size(); }
};

}  // namespace Quillon::Platform
