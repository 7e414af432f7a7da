#pragma once
// The hero-name prompt: a prompt text, an input field with the book's default name as its
// placeholder, and a confirm button that runs the task's action (which reads the typed name).
//
// Layout, under the view's animated root ("appear", "idle", "hide", "hidden_idle"):
//   "inner/prompt" (text), "inner/input" (input field), "inner/button" (confirm button)

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/view.h"
#include "ui/reading/i_dialog_element.h"

namespace Quillon::Platform {
class ButtonView;
class InputFieldView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class InputTextUiDialogBehaviour : public IDialogElement {
public:
    explicit InputTextUiDialogBehaviour(Platform::View& root);
    ~InputTextUiDialogBehaviour() override;
    InputTextUiDialogBehaviour(const InputTextUiDialogBehaviour&) = delete;
    InputTextUiDialogBehaviour& operator=(const InputTextUiDialogBehaviour&) = delete;

    // Sets the prompt, the placeholder and the confirm action (replacing every earlier one) and
    // plays "appear". The action runs once per prompt: a second press of the confirm button
    // would run the story's next task twice.
    void ShowInputDialog(std::string_view placeholder, std::string_view text, std::function<void()> action);
    // The typed text; "" when nothing was typed.
    std::string GetInputFieldData() const;
    void Open() override;   // plays "appear"
    void Close() override;  // plays "hide"

    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::TextView* Prompt() const noexcept;
    // "typed / limit" under the field, in the accent colour once the limit is reached.
    Platform::TextView* LengthText() const noexcept;
    Platform::InputFieldView* InputField() const noexcept;
    Platform::ButtonView* ConfirmButton() const noexcept;
    const std::vector<std::string>& MissingViews() const noexcept { return _missing; }

private:
    void Play(std::string_view state);
    void ShowLength();
    static constexpr Platform::Color kLengthColor{0x9A, 0x8C, 0x84, 0xFF};
    static constexpr Platform::Color kLengthFullColor{0xB8, 0x74, 0x2E, 0xFF};

    Platform::ViewRef _root;
    Platform::ViewRef _textName;
    Platform::ViewRef _length;
    Platform::ViewRef _inputField;
    Platform::ViewRef _button;
    std::function<void()> _action;
    bool _confirmed = false;
    std::vector<std::string> _missing;
};

}  // namespace Quillon::Game
