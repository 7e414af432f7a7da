/*
 * Keeps the latest frame's draw list and running totals, and turns a list into text that tests can
 * compare. Each command becomes one line in list order, which keeps the drawing order visible.
 * Rounding the numbers to two decimals hides tiny float differences.
 */
#include "platform/headless/recording_renderer.h"

#include <cmath>

#include <fmt/format.h>

namespace Quillon::Platform {

namespace {
std::string Num(float v) {
    // Fixed decimals guarantee a dot, which stops the zero trimming: "100.00" becomes "100", not
    // "1", and "38.40" becomes "38.4".
    std::string s = fmt::format("{:.2f}", static_cast<double>(v));
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and is trimmed to "-0"; it should read the
    // same as zero.
    if (s == "-0") s = "0";
    return s;
}
std::string RectText(const Rect& r) { return fmt::format("({},{} {}x{})", Num(r.x), Num(r.y), Num(r.width), Num(r.height)); }
}  // namespace

std::string DumpDrawList(const DrawList& list) {
    std::string out;
    for (const DrawCommand& command : list.commands) {
        if (const auto* rect = std::get_if<RectCommand>(&command.command)) {
            out += fmt::format("rect {} {}", RectText(rect->dest), rect->color.ToHex());
        } else if (const auto* picture = std::get_if<PictureCommand>(&command.command)) {
            out += fmt::format("picture \"{}\" {} tint {}", picture->picture, RectText(picture->dest), picture->tint.ToHex());
            // Slice borders appear only when set, so plain pictures keep a shorter line.
            if (!picture->slice.IsZero()) {
                out += fmt::format(" slice {} {} {} {}", Num(picture->slice.left), Num(picture->slice.top),
                                   Num(picture->slice.right), Num(picture->slice.bottom));
            }
        } else if (const auto* text = std::get_if<TextCommand>(&command.command)) {
            std::string style;
            if (text->bold) style += " b";
            if (text->italic) style += " i";
            out += fmt::format("text \"{}\" {} {}{} {} {}", text->text, text->font, Num(text->fontSize), style,
                               RectText(text->dest), text->color.ToHex());
        }
        // The clip belongs to the command as a whole, so it is written after the part specific to
        // its kind.
        if (command.clip) out += " clip " + RectText(*command.clip);
        out += '\n';
    }
    return out;
}

void RecordingRenderer::Render(const DrawList& drawList) {
    ++_frames;
    _total += drawList.Size();
    _last = drawList;
}

}  // namespace Quillon::Platform
