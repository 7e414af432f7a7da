#pragma once
// A text on the canvas: wrapped inside the view's width by the tree's text layout, aligned in
// its rectangle, optionally with rich-text markup. The layout is kept and only redone when the
// text, the style or the width changes (a box growing taller only counts its visible lines
// again), so drawing a still text costs no layout. A reveal limit shows the text's first
// characters only (typing): the text is laid out once and shown word by word. Lines outside the
// canvas or the clip are not drawn.

#include <optional>
#include <string>
#include <string_view>

#include "platform/text_layout.h"
#include "platform/view.h"

namespace Quillon::Platform {

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVerticalAlign : std::uint8_t { Top, Middle, Bottom };

// The font name "default" is the backend's default font.
struct TextProperties {
    std::string font = "default";
    float fontSize = 32.0f;
    bool richText = false;
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    float lineSpacing = 1.0f;
    bool wrap = true;       // wrap at the rectangle's width
    bool truncate = false;  // draw only the lines that fit in the rectangle's height
};

// The laid-out form of one text in one box, cached between frames (and laid out again when the
// text layout's generation changes: new fonts).
class TextBlock {
public:
    // The layout of `text` in a box of `width` x `height` (unscaled pixels); redone only when
    // something it depends on changed. With no text layout, an empty result.
    const TextLayoutResult& Layout(ITextLayout* layout, std::string_view text, const TextProperties& props,
                                   float width, float height);
    // Draws the text's first `shownCharacters` characters (all of them by default).
    void AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, const Rect& box,
                            std::string_view text, const TextProperties& props, Color color, float opacity,
                            const std::optional<Rect>& clip, std::size_t shownCharacters = kAllCharacters);
    void Invalidate() noexcept { _valid = false; }

    static constexpr std::size_t kAllCharacters = static_cast<std::size_t>(-1);

private:
    bool _valid = false;
    ITextLayout* _layout = nullptr;
    std::uint64_t _generation = 0;  // the layout's, when `_result` was made
    std::string _text;
    TextProperties _props;
    float _width = 0.0f;
    float _height = 0.0f;
    TextLayoutResult _result;
};

class TextView : public View {
public:
    explicit TextView(std::string name);

    const std::string& Text() const noexcept { return _text; }
    // A new text is shown whole. The text is copied into the view's own buffer (kept from one
    // text to the next).
    void SetText(std::string_view text) {
        _text.assign(text);
        _shownCharacters = TextBlock::kAllCharacters;
    }
    // Shows only the text's first `count` characters (markup is no character); the text keeps
    // its layout. TextBlock::kAllCharacters shows it whole.
    void SetShownCharacters(std::size_t count) noexcept { _shownCharacters = count; }
    std::size_t ShownCharacters() const noexcept { return _shownCharacters; }
    // The characters on show, without markup, a line of the layout a line of this text.
    std::string ShownPlainText() const;
    // What a reader sees of the text: the text itself when it is shown whole, else
    // ShownPlainText() ("" before the first word).
    std::string ShownText() const {
        return _shownCharacters == TextBlock::kAllCharacters ? _text : ShownPlainText();
    }
    const TextProperties& Properties() const noexcept { return _props; }
    void SetProperties(TextProperties props) { _props = std::move(props); }
    void SetFont(std::string font) { _props.font = std::move(font); }
    void SetFontSize(float size) noexcept { _props.fontSize = size; }
    void SetRichText(bool rich) noexcept { _props.richText = rich; }
    void SetAlign(TextAlign align) noexcept { _props.align = align; }
    void SetVerticalAlign(TextVerticalAlign align) noexcept { _props.verticalAlign = align; }

    // The text laid out in the view's current rectangle.
    const TextLayoutResult& Layout() const;
    std::size_t LineCount() const { return Layout().LineCount(); }
    // Characters that fit in the rectangle's height (all of them when it is unbounded).
    std::size_t VisibleCharacterCount() const { return Layout().visibleCharacters; }

    void AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                            const std::optional<Rect>& clip) const override;

protected:
    std::unique_ptr<View> CloneSelf() const override;

private:
    std::string _text;
    TextProperties _props;
    std::size_t _shownCharacters = TextBlock::kAllCharacters;
    mutable TextBlock _block;
};

bool operator==(const TextProperties& a, const TextProperties& b);

}  // namespace Quillon::Platform
