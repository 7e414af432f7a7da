/*
 * Asks for confirmation before an account is deleted and passes an accepted choice to the action
 * given at construction. Both buttons close through Hide, which plays the container's "hide"
 * state; the animator's event at its end reaches OnHideAnimationEnd, and only there is the base
 * window hidden.
 */
#include "ui/accounts/delete_account_popup.h"

#include <memory>

#include "platform/animator.h"
#include "platform/button_view.h"
#include "ui/accounts/account_window_support.h"

namespace Quillon::Game {

DeleteAccountPopup::DeleteAccountPopup(Platform::View& window, Platform::Scheduler& scheduler,
                                       std::function<void()> deleteAccount)
    : BaseWindow(window, scheduler), _deleteAccount(std::move(deleteAccount)) {
    if (auto* b = window.FindAs<Platform::ButtonView>("view/buttons/accept")) b->SetOnClick([this] { GUIAction_Accept(); });
    if (auto* b = window.FindAs<Platform::ButtonView>("view/buttons/cancel")) b->SetOnClick([this] { Hide(); });
    if (Platform::Animator* animator = window.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) {
            if (name == "OnHideAnimationEnd") OnHideAnimationEnd();
        });
    }
    auto texts = std::make_unique<LocalizationUIController>(AccountUiTexts());
    texts->Add(window, "view/title", "delete_account_title");
    texts->Add(window, "view/text", "delete_account_text");
    texts->Add(window, "view/buttons/accept/label", "delete_account_accept");
    texts->Add(window, "view/buttons/cancel/label", "delete_account_cancel");
    SetLocalizationUiController(std::move(texts));
}

void DeleteAccountPopup::Show() {
    InitLocalizations();
    BaseWindow::Show();
    FitContentToCanvas(Window(), {"view"}, {"shade"});
    PlayWindowState(Window(), "appear");
}

void DeleteAccountPopup::Hide() {
    // Runs the end step directly when the window is not enabled or has no "hide" state, since no
    // animation event would then come to finish the hiding.
    if (!IsEnabled() || !PlayWindowState(Window(), "hide")) OnHideAnimationEnd();
}

void DeleteAccountPopup::OnHideAnimationEnd() { BaseWindow::Hide(); }

void DeleteAccountPopup::GUIAction_Accept() {
    // The action is called as soon as the hide has started, not at its end, so the popup may still
    // be fading while the deletion begins.
    Hide();
    if (_deleteAccount) _deleteAccount();
}

}  // namespace Quillon::Game
