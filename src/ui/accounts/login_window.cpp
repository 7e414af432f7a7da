/*
 * Runs two windows that offer sign-in networks and report the chosen one through an action stored
 * by Show. Button clicks end in SignIn, which calls that action with the network's type and leaves
 * the closing to others. Hiding is split in two: Hide starts the "hide" state, and the animator's
 * event calls OnHideAnimationEnd, which drops the stored action and hides the base window. The
 * popup adds a ready flag that decides whether the end of a hide counts.
 */
#include "ui/accounts/login_window.h"

#include <memory>

#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "player/player_manager.h"
#include "ui/accounts/account_window_support.h"

namespace Quillon::Game {

namespace {

// Binds a click action to the button at the path; a layout without that button is accepted and the
// action is dropped.
void OnClick(Platform::View& root, std::string_view path, std::function<void()> action) {
    if (auto* button = root.FindAs<Platform::ButtonView>(path)) button->SetOnClick(std::move(action));
}

}  // namespace

// ---------------------------------------------------------------- LoginWindow

LoginWindow::LoginWindow(Platform::View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    OnClick(window, "start_view/guest", [this] { SignInGuest_GUIAction(); });
    OnClick(window, "start_view/sign_in", [this] { SwitchToLoginView_GUIAction(); });
    OnClick(window, "login_view/facebook", [this] { SignInFacebook_GUIAction(); });
    OnClick(window, "login_view/google", [this] { SignInGoogle_GUIAction(); });
    OnClick(window, "login_view/apple", [this] { SignInApple_GUIAction(); });
    OnClick(window, "login_view/back", [this] { SwitchToStartView_GUIAction(); });
    if (Platform::Animator* animator = window.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) {
            if (name == "OnHideAnimationEnd") OnHideAnimationEnd();
        });
    }
    auto texts = std::make_unique<LocalizationUIController>(AccountUiTexts());
    texts->Add(window, "title", "login_title");
    texts->Add(window, "subtitle", "login_subtitle");
    texts->Add(window, "start_view/guest/label", "login_play_as_guest");
    texts->Add(window, "start_view/sign_in/label", "login_sign_in");
    texts->Add(window, "start_view/note", "login_guest_note");
    texts->Add(window, "login_view/heading", "login_choose_account");
    texts->Add(window, "login_view/facebook/label", "login_with_facebook");
    texts->Add(window, "login_view/google/label", "login_with_google");
    texts->Add(window, "login_view/apple/label", "login_with_apple");
    texts->Add(window, "login_view/back/label", "login_back");
    SetLocalizationUiController(std::move(texts));
}

void LoginWindow::Show(SignInAction signInAction) {
    // The action is stored before anything is shown, so a click finds it in place; showing the
    // window again replaces the earlier action.
    _signInAction = std::move(signInAction);
    InitLocalizations();
    BaseWindow::Show();
    UseCanvasShapedPicture(Window() != nullptr ? Window()->FindChild("background") : nullptr);
    // The start view and the login view are measured together, so switching between them later
    // needs no new fit.
    FitContentToCanvas(Window(), {"emblem", "title", "subtitle", "start_view", "login_view"}, {"background"});
    PlayWindowState(Window(), "appear");
}

void LoginWindow::Hide(CloseAction onCloseAction) {
    // The close action is stored before the animation starts because the end step may run at once,
    // inside this call. A second Hide during the animation replaces the action, and only the later
    // one runs.
    _onCloseAction = std::move(onCloseAction);
    // A window that is not on screen has no hide animation to wait for.
    if (!IsEnabled() || !PlayWindowState(Window(), "hide")) OnHideAnimationEnd();
}

void LoginWindow::OnHideAnimationEnd() {
    // The close action is taken out of the member first and called last. By then the window is
    // hidden and both members are empty, so it may show the window again or store new actions
    // without this method wiping them. A repeated end event finds no close action and runs none.
    CloseAction close = std::move(_onCloseAction);
    _onCloseAction = nullptr;
    _signInAction = nullptr;
    BaseWindow::Hide();
    if (close) close();
}

// The two switches only play a state of the container; the stored sign-in action stays valid in
// both views.
void LoginWindow::SwitchToLoginView_GUIAction() { PlayWindowState(Window(), "set_login_view"); }
void LoginWindow::SwitchToStartView_GUIAction() { PlayWindowState(Window(), "set_start_view"); }

void LoginWindow::SignIn(SocialType socialType) {
    if (!_signInAction) return;
    auto action = _signInAction;  // the action may hide the window and forget itself
    action(socialType);
}

// ---------------------------------------------------------------- LoginPopupMessage

LoginPopupMessage::LoginPopupMessage(Platform::View& window, Platform::Scheduler& scheduler)
    : BaseWindow(window, scheduler) {
    OnClick(window, "panel/facebook", [this] { SignInFacebook_GUIAction(); });
    OnClick(window, "panel/google", [this] { SignInGoogle_GUIAction(); });
    OnClick(window, "panel/apple", [this] { SignInApple_GUIAction(); });
    OnClick(window, "panel/close", [this] { Hide(); });
    if (Platform::Animator* animator = window.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) {
            // The popup listens to two events: the one from "appear" makes it ready, and the one
            // from "hide" finishes the hiding, which depends on that readiness.
            if (name == "OnWindowReady_AnimationEvent") OnWindowReady_AnimationEvent();
            else if (name == "OnHideAnimationEnd") OnHideAnimationEnd();
        });
    }
    auto texts = std::make_unique<LocalizationUIController>(AccountUiTexts());
    texts->Add(window, "panel/title", "link_popup_title");
    texts->Add(window, "panel/text", "link_popup_text");
    texts->Add(window, "panel/facebook/label", "login_with_facebook");
    texts->Add(window, "panel/google/label", "login_with_google");
    texts->Add(window, "panel/apple/label", "login_with_apple");
    SetLocalizationUiController(std::move(texts));
}

void LoginPopupMessage::Show(SignInAction signInAction) {
    _signInAction = std::move(signInAction);
    InitLocalizations();
    // The reward is read again on each Show, so it follows the current player record. Without a
    // player manager or a record the row keeps what it showed before.
    if (PlayerManager::InstanceExist()) {
        if (const Core::PlayerEntity* record = PlayerManager::Instance().Player()) SetReward(record->AddSocialReward);
    }
    BaseWindow::Show();
    FitContentToCanvas(Window(), {"panel"}, {"shade"});
    // Cleared before "appear" plays, so that the event of this appearance, not an earlier one,
    // makes the popup ready.
    _isWindowReady = false;
    PlayWindowState(Window(), "appear");
}

void LoginPopupMessage::SetReward(int amount) {
    Platform::View* window = Window();
    if (window == nullptr) return;
    // An amount of 50 reads "+50" with the row visible; 0 writes "+0" into a row that is then
    // hidden, as it is for a negative amount.
    if (auto* reward = window->FindAs<Platform::TextView>("panel/reward/amount")) reward->SetText("+" + std::to_string(amount));
    if (Platform::View* row = window->Find("panel/reward")) row->SetVisible(amount > 0);
}

void LoginPopupMessage::Hide() {
    if (!PlayWindowState(Window(), "hide")) OnHideAnimationEnd();
}

void LoginPopupMessage::OnHideAnimationEnd() {
    // The check also covers the direct call from Hide when there is no "hide" state. Returning
    // here keeps the sign-in action, so the buttons of a popup that stays up still work.
    if (!_isWindowReady) return;
    _signInAction = nullptr;
    _isWindowReady = false;
    BaseWindow::Hide();
}

void LoginPopupMessage::SignIn(SocialType socialType) {
    if (!_signInAction) return;
    // A copy is called because the action may lead to OnHideAnimationEnd, which clears the member
    // while the call is still running.
    auto action = _signInAction;
    action(socialType);
}

}  // namespace Quillon::Game
