/*
 * Asks the player for a network identity and returns it, or nothing on cancel, through the
 * callback given to Ask. An open request is simply a non-empty _answer: Ask sets it, and Answer
 * clears it before calling it, so one request gets one reply. Text that does not parse leaves the
 * request open with an error shown, and the player can try again.
 */
#include "ui/accounts/sign_in_view.h"

#include "platform/button_view.h"
#include "platform/input_field_view.h"
#include "platform/text_view.h"
#include "ui/accounts/account_window_support.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::InputFieldView;
using Platform::TextView;

SignInView::SignInView(Platform::View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    if (auto* button = window.FindAs<ButtonView>("panel/sign_in")) button->SetOnClick([this] { SignIn_GUIAction(); });
    if (auto* button = window.FindAs<ButtonView>("panel/cancel")) button->SetOnClick([this] { Cancel_GUIAction(); });
}

void SignInView::Ask(SocialType network, ISignInPrompt::Answer answer) {
    // This has to come before the new callback is stored, since Answer empties _answer. The old
    // caller gets its empty reply before the new request is set up.
    if (_answer) Answer(std::nullopt);  // a request still open is cancelled by the new one
    _answer = std::move(answer);
    _network = network;
    Platform::View* window = Window();
    if (window == nullptr) {
        // With no window there is nothing to type into, so the request is answered as cancelled at
        // once and the caller is not left waiting.
        Answer(std::nullopt);
        return;
    }
    // The network's name is itself a text key, so the title and the text show it in the current
    // language.
    const std::string name = UiTextOrKey(ToString(network));
    if (auto* title = window->FindAs<TextView>("panel/title")) title->SetText(UiFormat("sign_in_view_title", name));
    if (auto* text = window->FindAs<TextView>("panel/text")) text->SetText(UiFormat("sign_in_view_text", name));
    if (auto* label = window->FindAs<TextView>("panel/sign_in/label")) label->SetText(UiTextOrKey("sign_in_view_sign_in"));
    if (auto* label = window->FindAs<TextView>("panel/cancel/label")) label->SetText(UiTextOrKey("sign_in_view_cancel"));
    if (auto* id = window->FindAs<InputFieldView>("panel/account_id")) {
        // Input from an earlier request is cleared, so one network's account id is not offered to
        // the next.
        id->SetText("");
        id->SetPlaceholder(UiTextOrKey("sign_in_view_account_id"));
        id->Focus();
    }
    if (auto* email = window->FindAs<InputFieldView>("panel/email")) {
        email->SetText("");
        email->SetPlaceholder(UiTextOrKey("sign_in_view_email"));
    }
    // Removes the refusal a previous request may have left.
    ShowError("");
    FitContentToCanvas(window, {"panel"}, {"shade"});
    Show();
    PlayWindowState(window, "appear");
}

void SignInView::ShowError(const std::string& text) {
    if (auto* error = Window() != nullptr ? Window()->FindAs<TextView>("panel/error") : nullptr) error->SetText(text);
}

void SignInView::SignIn_GUIAction() {
    // Without an open request the click is ignored, which covers a second click while "hide" is
    // still playing.
    if (!_answer || Window() == nullptr) return;
    const auto* id = Window()->FindAs<InputFieldView>("panel/account_id");
    const auto* email = Window()->FindAs<InputFieldView>("panel/email");
    // The typed fields are joined into the form ParseIdentityArgument reads: the network's name, a
    // colon and the id, so id 12345 gives the name followed by ":12345". An e-mail adds another
    // colon and its text; an empty one adds nothing.
    std::string text = ToString(_network) + ":" + (id != nullptr ? id->Text() : "");
    if (email != nullptr && !email->Text().empty()) text += ":" + email->Text();
    std::string why;
    const auto parsed = ParseIdentityArgument(text, &why);
    if (!parsed) {
        ShowError(UiTextOrKey("sign_in_view_invalid"));
        return;
    }
    Answer(parsed->second);
}

void SignInView::Cancel_GUIAction() { Answer(std::nullopt); }

void SignInView::Answer(std::optional<DesktopIdentity> identity) {
    // The callback is moved out and the member emptied before the call, so the callback may call
    // Ask again. The hide also starts first, so the "appear" of such a new request is played after
    // it and not overridden by it.
    ISignInPrompt::Answer answer = std::move(_answer);
    _answer = nullptr;
    // The container's states keep it shown while they play: it goes away through "hide".
    if (!PlayWindowState(Window(), "hide")) Hide();
    if (answer) answer(std::move(identity));
}

}  // namespace Quillon::Game
