/*
 * Offers a choice when a network account is already in use: load its progress, after a second
 * confirmation, or keep the current one. Show stores the accept action and writes the texts,
 * LoadData_GUIAction brings up the confirmation, and Accept_GUIAction runs the action. Hide starts
 * the closing animation, whose end event clears the action and hides both the inner panel and the
 * window.
 */
#include "ui/accounts/social_used_message.h"

#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "ui/accounts/account_window_support.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::TextView;

SocialUsedMessage::SocialUsedMessage(Platform::View& window, Platform::Scheduler& scheduler)
    : BaseWindow(window, scheduler) {
    if (auto* b = window.FindAs<ButtonView>("inner/panel/load")) b->SetOnClick([this] { LoadData_GUIAction(); });
    if (auto* b = window.FindAs<ButtonView>("inner/panel/continue")) b->SetOnClick([this] { Hide(); });
    if (auto* b = window.FindAs<ButtonView>("inner/confirm/accept")) b->SetOnClick([this] { Accept_GUIAction(); });
    // Back on the confirmation closes the whole message, just as continue does; it does not return
    // to the first panel.
    if (auto* b = window.FindAs<ButtonView>("inner/confirm/back")) b->SetOnClick([this] { Hide(); });
    if (Platform::Animator* animator = window.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) {
            if (name == "OnHideAnimationEnd") OnHideAnimationEnd();
        });
    }
}

void SocialUsedMessage::Show(SocialType socialType, std::function<void()> accept) {
    _accept = std::move(accept);
    Platform::View* window = Window();
    // Without a window the action is stored but nothing is shown, and IsOpen stays false.
    if (window == nullptr) return;
    const std::string service = UiTextOrKey(ToString(socialType));
    // Writes a label if the layout has it. All texts are set on each Show, because several of them
    // contain the name of the network that was passed in.
    auto set = [window](std::string_view path, std::string text) {
        if (auto* label = window->FindAs<TextView>(path)) label->SetText(std::move(text));
    };
    set("inner/panel/title", UiTextOrKey("social_data_used_title"));
    set("inner/panel/text", UiFormat("social_data_used_desc", service));
    set("inner/panel/load/label", UiFormat("social_data_used_load_button", service));
    set("inner/panel/continue/label", UiTextOrKey("social_data_used_continue_button"));
    set("inner/confirm/title", UiTextOrKey("social_data_used_confirm_title"));
    set("inner/confirm/text", UiFormat("social_data_used_confirm_desc", service));
    set("inner/confirm/accept/label", UiTextOrKey("social_data_used_confirm_accept"));
    set("inner/confirm/back/label", UiTextOrKey("login_back"));
    BaseWindow::Show();
    // The container fitted here is "inner", not the window, because the panel, the confirmation
    // and the shade are its children. Both panels are measured together, so the confirmation
    // already fits when it appears.
    FitContentToCanvas(window->Find("inner"), {"panel", "confirm"}, {"shade"});
    // OnHideAnimationEnd hides "inner" separately from the window, so it has to be shown again
    // here.
    if (Platform::View* inner = window->Find("inner")) inner->Show();
    PlayWindowState(window, "appear");
}

void SocialUsedMessage::LoadData_GUIAction() { PlayWindowState(Window(), "confirm_appear"); }

void SocialUsedMessage::Accept_GUIAction() {
    // Accepting does not close the message: the action stays stored until the hide ends or another
    // Show replaces it.
    if (!_accept) return;
    // A copy is called because the action may hide the message, and the end of the hide clears the
    // member during the call.
    auto accept = _accept;
    accept();
}

void SocialUsedMessage::Hide() {
    // If the window is not enabled or has no "hide" state, the end step runs here, as no event
    // would trigger it.
    if (!IsEnabled() || !PlayWindowState(Window(), "hide")) OnHideAnimationEnd();
}

void SocialUsedMessage::OnHideAnimationEnd() {
    _accept = nullptr;
    if (Platform::View* window = Window()) {
        if (Platform::View* inner = window->Find("inner")) inner->Hide();
    }
    BaseWindow::Hide();
}

bool SocialUsedMessage::IsOpen() const {
    const Platform::View* window = Window();
    const Platform::View* inner = window != nullptr ? window->Find("inner") : nullptr;
    // Both conditions are needed, since the window and its inner panel are switched separately.
    // This class hides the panel only at the end of "hide", so starting to close does not by
    // itself make the message count as closed.
    return IsEnabled() && inner != nullptr && inner->IsVisible();
}

}  // namespace Quillon::Game
