/*
 * Asks the player for a name and runs an action once when the confirm button is pressed.
 * ShowInputDialog() fills the prompt, stores the action, arms the button and plays "appear"; the
 * action's owner can then read the name with GetInputFieldData(). A counter under the field
 * follows each change of the text. Child views are looked up once and checked on each use, so a
 * layout that lacks one loses only that part.
 */
#include "ui/reading/input_text_ui_dialog_behaviour.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/input_field_view.h"
#include "platform/text_view.h"
#include "platform/utf8.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

InputTextUiDialogBehaviour::InputTextUiDialogBehaviour(Platform::View& root) : _root(&root) {
    ViewBinding views(root, "InputTextUiDialogBehaviour");
    _textName = views.Require<Platform::TextView>("inner/prompt");
    _inputField = views.Require<Platform::InputFieldView>("inner/input");
    _button = views.Require<Platform::ButtonView>("inner/button");
    _length = views.Require<Platform::TextView>("inner/length");
    // Read after the last Require(), so that the list covers all four views.
    _missing = views.Missing();
    // The name's length against the field's limit, so a name that stops growing says why.
    if (auto* input = InputField()) input->SetOnValueChanged([this](const std::string&) { ShowLength(); });
    if (root.GetAnimator() == nullptr)
        Core::GameLogger::LogError(fmt::format("InputTextUiDialogBehaviour: \"{}\" has no animation", root.Path()));
    // A new prompt rests hidden.
    Play("hidden_idle");
}

InputTextUiDialogBehaviour::~InputTextUiDialogBehaviour() {
    // Both handlers capture `this`, and the views may live longer than this object, so they are
    // taken off here.
    if (auto* button = ConfirmButton()) button->RemoveAllOnClick();
    if (auto* input = InputField()) input->SetOnValueChanged({});
}

Platform::TextView* InputTextUiDialogBehaviour::LengthText() const noexcept { return _length.GetAs<Platform::TextView>(); }

void InputTextUiDialogBehaviour::ShowLength() {
    auto* length = LengthText();
    const auto* input = InputField();
    if (length == nullptr || input == nullptr) return;
    const std::size_t limit = input->MaxLength();
    // Counts code points rather than bytes: "Zoë" is four bytes in UTF-8 but counts as 3, so a
    // limit of 12 gives "3 / 12". A limit of 0 hides the label.
    const std::size_t typed = Platform::CountCodePoints(input->Text());
    length->SetVisible(limit > 0);
    length->SetText(fmt::format("{} / {}", typed, limit));
    // At the limit the count takes the accent colour: the field takes no more letters.
    length->SetColor(typed >= limit ? kLengthFullColor : kLengthColor);
}

Platform::TextView* InputTextUiDialogBehaviour::Prompt() const noexcept { return _textName.GetAs<Platform::TextView>(); }
Platform::InputFieldView* InputTextUiDialogBehaviour::InputField() const noexcept {
    return _inputField.GetAs<Platform::InputFieldView>();
}
Platform::ButtonView* InputTextUiDialogBehaviour::ConfirmButton() const noexcept {
    return _button.GetAs<Platform::ButtonView>();
}

void InputTextUiDialogBehaviour::ShowInputDialog(std::string_view placeholder, std::string_view text,
                                                 std::function<void()> action) {
    if (auto* prompt = Prompt()) prompt->SetText(std::string(text));
    if (auto* input = InputField()) input->SetPlaceholder(std::string(placeholder));
    // Called directly because setting up a prompt need not change the field's text, and the
    // counter would otherwise wait for the first edit.
    ShowLength();
    _action = std::move(action);
    _confirmed = false;
    if (auto* button = ConfirmButton()) {
        button->SetOnClick([this] {
            if (_confirmed) return;
            // Set before the edit ends and the action runs, so a press that arrives during either
            // already finds the prompt confirmed. Only the next ShowInputDialog() clears it.
            _confirmed = true;
            if (auto* input = InputField(); input != nullptr && input->IsFocused()) input->EndEdit();
            if (_action) _action();
        });
    }
    Play("appear");
}

std::string InputTextUiDialogBehaviour::GetInputFieldData() const {
    // A missing field also reads as "", which callers cannot tell from an empty name.
    const auto* input = InputField();
    return input != nullptr ? input->Text() : std::string();
}

void InputTextUiDialogBehaviour::Open() { Play("appear"); }

void InputTextUiDialogBehaviour::Close() {
    // The field stops taking keys once the prompt goes.
    if (auto* input = InputField(); input != nullptr && input->IsFocused()) input->EndEdit();
    Play("hide");
}

// Does nothing when the root is gone or has no animator; the constructor has already logged a
// missing animator.
void InputTextUiDialogBehaviour::Play(std::string_view state) {
    Platform::View* root = _root.Get();
    Platform::Animator* animator = root != nullptr ? root->GetAnimator() : nullptr;
    if (animator != nullptr && !animator->Play(state)) {
        Core::GameLogger::LogError(
            fmt::format("InputTextUiDialogBehaviour: \"{}\" has no state \"{}\"", root->Path(), state));
    }
}

}  // namespace Quillon::Game
