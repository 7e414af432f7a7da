/*
 * Lays out a text in a box and appends a draw command for each run that is not fully transparent,
 * keeping the last layout so that an unchanged text is not wrapped again. TextView holds the text
 * and style and passes both to its TextBlock, which compares, lays out and draws. Measuring and
 * drawing both use the view's unscaled rectangle, so they share one cached result.
 */
#include "platform/text_view.h"

#include "platform/view_tree.h"

namespace Quillon::Platform {

// A field added to TextProperties must be compared here too, or TextBlock::Layout keeps returning
// the layout made with its old value.
bool operator==(const TextProperties& a, const TextProperties& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.richText == b.richText && a.align == b.align &&
           a.verticalAlign == b.verticalAlign && a.lineSpacing == b.lineSpacing && a.wrap == b.wrap &&
           a.truncate == b.truncate;
}

const TextLayoutResult& TextBlock::Layout(ITextLayout* layout, std::string_view text, const TextProperties& props,
                                          float width, float height) {
    // The box's position is not part of the comparison, since lines are placed from the top of the
    // block, so a text that only moves is not laid out again.
    if (_valid && _layout == layout && _width == width && _height == height && _text == text && _props == props) {
        return _result;
    }
    _layout = layout;
    _text.assign(text);
    _props = props;
    _width = width;
    _height = height;
    _valid = true;
    // The empty result is cached under the null pointer, so the first call with a real layout
    // differs and does the work.
    if (layout == nullptr) {
        _result = TextLayoutResult{};
        return _result;
    }
    TextLayoutRequest request;
    request.text = _text;
    request.font = _props.font;
    request.fontSize = _props.fontSize;
    request.width = _props.wrap ? width : 0.0f;
    request.height = height;
    request.richText = _props.richText;
    request.lineSpacing = _props.lineSpacing;
    _result = layout->Layout(request);
    return _result;
}

void TextBlock::AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, const Rect& box,
                                   std::string_view text, const TextProperties& props, Color color, float opacity,
                                   const std::optional<Rect>& clip) {
    if (text.empty() || context.list == nullptr) return;
    const TextLayoutResult& result = Layout(context.textLayout, text, props, box.width, box.height);
    const std::size_t lineCount = props.truncate ? result.visibleLines : result.lines.size();
    if (lineCount == 0) return;
    // Counts only the lines to be drawn, so truncated text is aligned by what shows: 3 of 5 lines
    // at height 40 make 120, and in a box of 130 Middle starts 5 below its top.
    const float blockHeight = static_cast<float>(lineCount) * result.lineHeight;
    float top = box.y;
    if (props.verticalAlign == TextVerticalAlign::Middle) top += (box.height - blockHeight) / 2;
    else if (props.verticalAlign == TextVerticalAlign::Bottom) top += box.height - blockHeight;
    for (std::size_t i = 0; i < lineCount; ++i) {
        const TextLine& line = result.lines[i];
        float left = box.x;
        if (props.align == TextAlign::Center) left += (box.width - line.width) / 2;
        else if (props.align == TextAlign::Right) left += box.width - line.width;
        for (const TextRun& run : line.runs) {
            Color runColor = run.style.color ? *run.style.color : color;
            // A color from markup is still faded by the view's alpha; adding 127 rounds the
            // division: 200 and 128 give 25727 / 255 = 100.
            if (run.style.color) runColor.a = static_cast<std::uint8_t>((runColor.a * color.a + 127) / 255);
            runColor = runColor.WithOpacity(opacity);
            if (runColor.a == 0) continue;
            TextCommand command;
            command.dest = placement.content.Apply(Rect{left + run.x, top + line.y, run.width, result.lineHeight});
            command.text = run.text;
            command.font = props.font;
            command.fontSize = props.fontSize;
            command.bold = run.style.bold;
            command.italic = run.style.italic;
            command.color = runColor;
            context.list->commands.push_back(DrawCommand{std::move(command), clip});
        }
    }
}

TextView::TextView(std::string name) : View(std::move(name), ViewKind::Text) {}

const TextLayoutResult& TextView::Layout() const {
    const Rect rect = ComputePlacement().localRect;
    ViewTree* tree = Tree();
    return _block.Layout(tree != nullptr ? tree->TextLayout() : nullptr, _text, _props, rect.width, rect.height);
}

void TextView::AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                                  const std::optional<Rect>& clip) const {
    _block.AppendDrawCommands(context, placement, placement.localRect, _text, _props, GetColor(), opacity, clip);
}

// The cached block is left out, so the copy makes its own layout on first use.
std::unique_ptr<View> TextView::CloneSelf() const {
    auto copy = std::make_unique<TextView>(Name());
    CopyBaseTo(*copy);
    copy->_text = _text;
    copy->_props = _props;
    return copy;
}

}  // namespace Quillon::Platform
