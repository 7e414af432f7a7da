#pragma once
// A text input: a background picture with an editable text (or its placeholder while empty).
// The input router focuses it on a click and feeds it typed text and keys; it reports each
// change and the end of editing (Enter, or focus moving away).

#include <cstddef>
#include <functional>
#include <string>

#include "platform/image_view.h"
#include "platform/text_view.h"

namespace Quillon::Platform {

class InputFieldView : public ImageView {
public:
    using TextHandler = std::function<void(const std::string&)>;

    explicit InputFieldView(std::string name);

    const std::string& Text() const noexcept { return _text; }
    // Sets the text (cut to the maximum length); reports a change when it differs.
    void SetText(std::string text);
    const std::string& Placeholder() const noexcept { return _placeholder; }
    void SetPlaceholder(std::string text) { _placeholder = std::move(text); }
    // Code points; 0 is unlimited.
    std::size_t MaxLength() const noexcept { return _maxLength; }
    void SetMaxLength(std::size_t length);
    bool IsMultiline() const noexcept { return _multiline; }
    void SetMultiline(bool multiline) noexcept { _multiline = multiline; }
    const TextProperties& Properties() const noexcept { return _props; }
    void SetProperties(TextProperties props) { _props = std::move(props); }
    Color TextColor() const noexcept { return _textColor; }
    void SetTextColor(Color color) noexcept { _textColor = color; }
    Color PlaceholderColor() const noexcept { return _placeholderColor; }
    void SetPlaceholderColor(Color color) noexcept { _placeholderColor = color; }
    // Inner margin between the rectangle and the text, in pixels.
    float Padding() const noexcept { return _padding; }
    void SetPadding(float padding) noexcept { _padding = padding; }

    // Typing. Insert appends what fits under the maximum length (line breaks become spaces in a
    // single-line field); Backspace removes the last code point.
    void InsertText(std::string_view utf8);
    void Backspace();

    bool IsFocused() const noexcept { return _focused; }
    void Focus() noexcept { _focused = true; }
    // Ends editing: loses focus and reports the end of the edit (once per focus).
    void EndEdit();

    void SetOnValueChanged(TextHandler handler) { _onValueChanged = std::move(handler); }
    void SetOnEndEdit(TextHandler handler) { _onEndEdit = std::move(handler); }

    void AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                            const std::optional<Rect>& clip) const override;

protected:
    std::unique_ptr<View> CloneSelf() const override;

private:
    void Changed();

    std::string _text;
    std::string _placeholder;
    std::size_t _maxLength = 0;
    bool _multiline = false;
    TextProperties _props;
    Color _textColor = Color::Black();
    Color _placeholderColor{128, 128, 128, 255};
    float _padding = 0.0f;
    bool _focused = false;
    TextHandler _onValueChanged;
    TextHandler _onEndEdit;
    mutable TextBlock _block;
};

}  // namespace Quillon::Platform
