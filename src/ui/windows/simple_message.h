#pragma once
// The message box: a title, an icon by message type, a text, a main button with its label, and
// an optional close button, all inside `_inner`. Messages share the one box: Init replaces the
// texts and both buttons' handlers, so a second message replaces the first.
//
// Views under the box's root (resources/ui/messages_window.json, "info_message"):
//   inner                      the content, shown by Open() and hidden by Close()
//   inner/panel/title          text
//   inner/panel/icon           image, sized to its picture
//   inner/panel/text           text
//   inner/panel/button         the main button, and inner/panel/button/label its text
//   inner/panel/back_button    the close button, shown only with a close action
//
// Icons come through ObjectLoader (downloaded content first, then the built-in resources) and
// are handed to the view tree's picture source under their path; when ObjectLoader has none,
// the picture source is asked for the path itself. An icon that cannot be found is hidden and
// logged rather than shown as an empty box.

#include <functional>
#include <string>

#include "platform/view.h"
#include "ui/windows/e_ui_message_type.h"

namespace Quillon::Platform {
class ButtonView;
class ImageView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class SimpleMessage {
public:
    using Action = std::function<void()>;

    explicit SimpleMessage(Platform::View& root);

    void Init(std::string title, std::string text, std::string btnText, E_UiMessageType messageType, Action action,
              Action closeButtonAction);
    void Open();
    void Close();

    // `_inner` is shown.
    bool IsOpen() const noexcept;
    // The type of the last Init (Info before any).
    E_UiMessageType MessageType() const noexcept { return _messageType; }
    // The views the box was built on, for the window and its tests; nullptr when the layout lacks one.
    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::ImageView* Icon() const noexcept;
    Platform::ButtonView* Button() const noexcept;
    Platform::ButtonView* BackButton() const noexcept;
    // Paths the layout was missing when the box was built.
    const std::vector<std::string>& MissingViews() const noexcept { return _missing; }

private:
    void ShowIcon(E_UiMessageType messageType);

    Platform::ViewRef _root;
    Platform::ViewRef _title;
    Platform::ViewRef _icon;
    Platform::ViewRef _text;
    Platform::ViewRef _btnText;
    Platform::ViewRef _btn;
    Platform::ViewRef _backButton;
    Platform::ViewRef _inner;
    E_UiMessageType _messageType = E_UiMessageType::Info;
    std::vector<std::string> _missing;
};

// Puts the picture at `path` on `icon` through ObjectLoader and the tree's picture source and
// sizes the icon to it. False (the icon unchanged) when the picture is nowhere to be found.
bool LoadIconPicture(Platform::ImageView& icon, std::string_view path);

}  // namespace Quillon::Game
