/*
 * Holds the text of an editable field and tells its handlers about changes. Typed input is
 * filtered and cut to the maximum length, then appended at the end, as there is no caret position.
 * Lengths count code points, not bytes, so a cut never splits a character. Drawing puts the image
 * background down first and the text or placeholder over it.
 */
#include "platform/input_field_view.h"

#include "platform/utf8.h"

namespace Quillon::Platform {

namespace {
// The first `limit` code points of `text` (all of it when limit is 0).
std::string CutToCodePoints(std::string_view text, std::size_t limit) {
    if (limit == 0) return std::string(text);
    std::size_t pos = 0;
    std::size_t count = 0;
    // Each decode moves pos past one character: a limit of 2 on "héllo" keeps three bytes.
    while (pos < text.size() && count < limit) {
        DecodeUtf8(text, pos);
        ++count;
    }
    return std::string(text.substr(0, pos));
}
}  // namespace

InputFieldView::InputFieldView(std::string name) : ImageView(std::move(name), ViewKind::InputField) {
    _props.wrap = false;
}

void InputFieldView::SetText(std::string text) {
    text = CutToCodePoints(text, _maxLength);
    // Compared after cutting, so text that differs only beyond the limit triggers no notification.
    if (text == _text) return;
    _text = std::move(text);
    Changed();
}

void InputFieldView::SetMaxLength(std::size_t length) {
    _maxLength = length;
    // Reapplies the limit to the present text; the handler runs only if that shortens it.
    SetText(_text);
}

void InputFieldView::InsertText(std::string_view utf8) {
    std::string clean;
    clean.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t cp = DecodeUtf8(utf8, pos);
        // Dropping carriage returns makes "\r\n" count as one line break, or one space in a
        // single-line field.
        if (cp == '\r') continue;
        if (cp == '\n' && !_multiline) {
            clean.push_back(' ');
        } else if (cp < 0x20 && cp != '\n' && cp != '\t') {
            // Tabs pass, and so do newlines in a multi-line field.
            continue;  // other control characters are not typed text
        } else if (cp == kReplacementCharacter && pos - start == 1) {
            // A replacement character that was really typed takes three bytes and is kept; the
            // one-byte length marks a decoding failure.
            continue;  // broken bytes are dropped
        } else {
            clean.append(utf8.substr(start, pos - start));
        }
    }
    if (clean.empty()) return;
    if (_maxLength > 0) {
        const std::size_t have = CountCodePoints(_text);
        // A full field must return here: the remaining room would be 0, which the cut treats as no
        // limit.
        if (have >= _maxLength) return;
        clean = CutToCodePoints(clean, _maxLength - have);
    }
    _text += clean;
    Changed();
}

void InputFieldView::Backspace() {
    if (_text.empty()) return;
    // Step back over continuation bytes to the start of the last code point.
    std::size_t end = _text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(_text[end]) & 0xC0) == 0x80) --end;
    // Removes one code point, so a symbol built from several loses only its last one.
    _text.erase(end);
    Changed();
}

void InputFieldView::EndEdit() {
    if (!_focused) return;
    // Cleared before the handler runs, so a nested EndEdit call returns at once.
    _focused = false;
    if (_onEndEdit) {
        // Calling a copy lets the handler replace itself without destroying the function being
        // run.
        TextHandler handler = _onEndEdit;
        handler(_text);
    }
}

void InputFieldView::Changed() {
    if (_onValueChanged) {
        TextHandler handler = _onValueChanged;
        handler(_text);
    }
}

void InputFieldView::AppendDrawCommands(DrawContext& context, const ViewPlacement& placement, float opacity,
                                        const std::optional<Rect>& clip) const {
    ImageView::AppendDrawCommands(context, placement, opacity, clip);
    Rect box = placement.localRect;
    // Padding comes off both sides: 10 on a 200x50 box leaves 180x30.
    box = Rect{box.x + _padding, box.y + _padding, box.width - 2 * _padding, box.height - 2 * _padding};
    const bool empty = _text.empty();
    // Rich text is switched off on a copy, leaving the field's own properties unchanged; the
    // placeholder is drawn plain too.
    TextProperties props = _props;
    props.richText = false;  // typed text is shown as typed
    _block.AppendDrawCommands(context, placement, box, empty ? _placeholder : _text, props,
                              empty ? _placeholderColor : _textColor, opacity, clip);
}

std::unique_ptr<View> InputFieldView::CloneSelf() const {
    auto copy = std::make_unique<InputFieldView>(Name());
    CopyImageTo(*copy);
    // Assigned directly, so no change handler runs. Handlers and focus are not carried over to the
    // clone.
    copy->_text = _text;
    copy->_placeholder = _placeholder;
    copy->_maxLength = _maxLength;
    copy->_multiline = _multiline;
    copy->_props = _props;
    copy->_textColor = _textColor;
    copy->_placeholderColor = _placeholderColor;
    copy->_padding = _padding;
    return copy;
}

}  // namespace Quillon::Platform
