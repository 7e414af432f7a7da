/*
 * Turns a text and its properties into draw commands, one for each visible run of each line.
 * TextBlock remembers its last layout and makes a new one only when the text, properties, wrap
 * width, layout object or its generation differ; drawing goes through that same memory, then
 * aligns, culls and cuts the lines. TextView supplies its own text, rectangle and shown-character
 * limit to its block, so asking for the layout and drawing at the same size share one result.
 */
#include "platform/text_view.h"

#include <algorithm>

#include "platform/view_tree.h"

namespace Quillon::Platform {

bool operator==(const TextProperties& a, const TextProperties& b) {
    return a.font == b.font && a.fontSize == b.fontSize && a.richText == b.richText && a.align == b.align &&
           a.verticalAlign == b.verticalAlign && a.lineSpacing == b.lineSpacing && a.wrap == b.wrap &&
           a.truncate == b.truncate;
}

// Returns a reference to the block's single result, which the next call with other arguments
// overwrites. A null layout gives an empty result, and the generation is compared only when there
// is a layout to ask.
const TextLayoutResult& TextBlock::Layout(ITextLayout* layout, std::string_view text, const TextProperties& props,
                                          float width, float height) {
    // Only the width wraps; the height only decides how many of the lines fit.
    const float wrapWidth = props.wrap ? width : 0.0f;
    if (_valid && _layout == layout && (layout == nullptr || _generation == layout->Generation()) &&
        _width == wrapWidth && _props == props && _text == text) {
        if (_height != height) {
            _height = height;
            _result.FitHeight(height);
        }
        return _result;
    }
    _layout = layout;
    _text.assign(text);
    _props = props;
    _width = wrapWidth;
    _height = height;
    _valid = true;
    if (layout == nullptr) {
        _result = TextLayoutResult{};
        return _result;
    }
    TextLayoutRequest request;
    request.text = _text;
    request.font = _props.font;
    request.fontSize = _props.fontSize;
    request.width = wrapWidth;
    request.height = height;
    request.richText = _props.richText;
    request.lineSpacing = _props.lineSpacing;
    _result = layout->Layout(request);
    _generation = layout->Generation();
    return _result;
}

namespace {

// The first `count` code points of a UTF-8 text.
std::string_view FirstCodePoints(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    // Each turn takes one leading byte and the continuation bytes (10xxxxxx) after it, so a
    // character is not split: for bytes C3 A9 21 and a count of 1, pos ends at 2. A count past the
    // end gives the whole text.
    while (pos < text.size() && count > 0) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
        --count;
    }
    return text.substr(0, pos);
}

// Of a line partly shown, the width of its characters before `limit`: at a word's end.
const TextStop* StopAtOrBefore(const TextLine& line, std::size_t limit) {
    const TextStop* found = nullptr;
    // Stops are in order, so the search ends at the first one past the limit: with stops at 5 and
    // 11, a limit of 8 gives 5, 11 gives 11, and 3 gives null.
    for (const TextStop& stop : line.stops) {
        if (stop.character > limit) break;
        found = &stop;
    }
    return found;
}

}  // namespace

void TextBlock::AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, const Rect& box,
                                   std::string_view text, const TextProperties& props, Color color, float opacity,
                                   const std::optional<Rect>& clip, std::size_t shownCharacters) {
    if (text.empty() || context.list == nullptr || shownCharacters == 0) return;
    const TextLayoutResult& result = Layout(context.textLayout, text, props, box.width, box.height);
    // Without truncate all lines are drawn, even those that run past the box, and the vertical
    // alignment below counts them too.
    const std::size_t lineCount = props.truncate ? result.visibleLines : result.lines.size();
    if (lineCount == 0) return;
    const float blockHeight = static_cast<float>(lineCount) * result.lineHeight;
    float top = box.y;
    // Three lines of 20 in a box of 100 start 20 below its top; in a box of 40 they start 10 above
    // it.
    if (props.verticalAlign == TextVerticalAlign::Middle) top += (box.height - blockHeight) / 2;
    else if (props.verticalAlign == TextVerticalAlign::Bottom) top += box.height - blockHeight;
    // What can be seen at all: the canvas, and the clip inside it.
    float seenTop = 0.0f;
    float seenBottom = context.list->canvasHeight > 0.0f ? context.list->canvasHeight : 1e30f;
    if (clip) {
        seenTop = std::max(seenTop, clip->y);
        seenBottom = std::min(seenBottom, clip->y + clip->height);
    }
    for (std::size_t i = 0; i < lineCount; ++i) {
        const TextLine& line = result.lines[i];
        if (line.firstCharacter >= shownCharacters) break;
        const Rect lineRect = placement.content.Apply(Rect{box.x, top + line.y, box.width, result.lineHeight});
        // Skips rather than stops, because lines above the seen area can be followed by lines
        // inside it.
        if (lineRect.y + lineRect.height < seenTop || lineRect.y > seenBottom) continue;
        // A line shown in part ends at the last word before the limit.
        const bool partly = shownCharacters < line.firstCharacter + line.characterCount;
        const TextStop* stop = partly ? StopAtOrBefore(line, shownCharacters) : nullptr;
        // The limit falls inside this line's first word, so nothing of the line is shown; later
        // lines start past the limit, so the whole loop can end.
        if (partly && stop == nullptr) break;
        // Alignment uses the full line width even when the line is cut, so words already shown do
        // not move as more appear.
        float left = box.x;
        if (props.align == TextAlign::Center) left += (box.width - line.width) / 2;
        else if (props.align == TextAlign::Right) left += box.width - line.width;
        for (const TextRun& run : line.runs) {
            std::string_view runText = run.text;
            float runWidth = run.width;
            if (stop != nullptr) {
                if (run.firstCharacter >= stop->character) break;
                // Both positions count from the start of the whole text: a run starting at 12 with
                // a stop at 15 keeps 3 code points. Its width then comes from the stop, without
                // measuring: a stop at x 40 and a run at x 15 give 25.
                const std::string_view shown = FirstCodePoints(run.text, stop->character - run.firstCharacter);
                if (shown.size() < run.text.size()) {
                    runText = shown;
                    runWidth = stop->x - run.x;
                }
            }
            Color runColor = run.style.color ? *run.style.color : color;
            // A run with its own color still follows the block's alpha. Adding 127 rounds the
            // division to nearest: alphas 200 and 128 give 25727 / 255, so 100.
            if (run.style.color) runColor.a = static_cast<std::uint8_t>((runColor.a * color.a + 127) / 255);
            runColor = runColor.WithOpacity(opacity);
            if (runColor.a == 0) continue;
            TextCommand command;
            command.dest = placement.content.Apply(Rect{left + run.x, top + line.y, runWidth, result.lineHeight});
            // The run's text is a view into the layout's lines, so the command takes a copy that
            // outlives them.
            command.text = std::string(runText);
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

// A view outside a tree has no layout to ask and gets the empty result.
const TextLayoutResult& TextView::Layout() const {
    const Rect rect = LocalRect();
    ViewTree* tree = Tree();
    return _block.Layout(tree != nullptr ? tree->TextLayout() : nullptr, _text, _props, rect.width, rect.height);
}

void TextView::AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                                  const std::optional<Rect>& clip) const {
    _block.AppendDrawCommands(context, placement, placement.localRect, _text, _props, GetColor(), opacity, clip,
                              _shownCharacters);
}

// Cuts at the exact character, where drawing stops at a word's end: with "hello world" on one line
// and a limit of 8, this gives "hello wo" while "hello" is drawn. Wrapped lines are also joined
// with "\n", and lines hidden by truncate are included.
std::string TextView::ShownPlainText() const {
    const TextLayoutResult& result = Layout();
    std::string shown;
    for (const TextLine& line : result.lines) {
        if (line.firstCharacter >= _shownCharacters) break;
        if (line.firstCharacter > 0) shown += '\n';
        for (const TextRun& run : line.runs) {
            if (run.firstCharacter >= _shownCharacters) break;
            shown += FirstCodePoints(run.text, _shownCharacters - run.firstCharacter);
        }
    }
    return shown;
}

// The block's remembered layout is not copied, so the clone lays its text out on first use.
std::unique_ptr<View> TextView::CloneSelf() const {
    auto copy = std::make_unique<TextView>(Name());
    CopyBaseTo(*copy);
    copy->_text = _text;
    copy->_props = _props;
    return copy;
}

}  // namespace Quillon::Platform
