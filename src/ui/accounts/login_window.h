#pragma once
// The sign-in windows: LoginWindow, the start-up's sign-in screen, and LoginPopupMessage, the
// library's offer to link a social account.
//
// LoginWindow (resources/ui/login_window.json): a start view (play as a guest, or go on to the
// networks) and a login view (Facebook, Google, Apple, back), switched by the container's states
// "set_login_view" / "set_start_view"; "appear" on Show, "hide" on Hide, whose end
// (OnHideAnimationEnd) runs the close action once, forgets both actions and hides the window.
// A sign-in button without a stored action does nothing.
//
// LoginPopupMessage (resources/ui/login_popup_message.json): the three network buttons and a
// close button, and the crystals a first link grants (the player record's AddSocialReward, read
// on Show; the row is hidden while there is none). Show marks it not ready until its "appear" reports OnWindowReady_AnimationEvent;
// Hide plays "hide", and at its end the popup goes away only when it was ready (a hide before the
// popup finished appearing leaves it shown).

#include <functional>

#include "app/social_type.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class LoginWindow : public BaseWindow {
public:
    using SignInAction = std::function<void(SocialType)>;
    using CloseAction = std::function<void()>;

    LoginWindow(Platform::View& window, Platform::Scheduler& scheduler);

    void Show(SignInAction signInAction);
    void Hide(CloseAction onCloseAction);
    using BaseWindow::Hide;

    void SwitchToLoginView_GUIAction();
    void SwitchToStartView_GUIAction();
    void SignInGuest_GUIAction() { SignIn(SocialType::guest); }
    void SignInFacebook_GUIAction() { SignIn(SocialType::facebook); }
    void SignInGoogle_GUIAction() { SignIn(SocialType::google); }
    void SignInApple_GUIAction() { SignIn(SocialType::apple); }
    void SignIn_GUIAction(int socialType) { SignIn(static_cast<SocialType>(socialType)); }

    // The animation event at the end of "hide".
    void OnHideAnimationEnd();
    bool HasSignInAction() const noexcept { return static_cast<bool>(_signInAction); }

private:
    void SignIn(SocialType socialType);

    SignInAction _signInAction;
    CloseAction _onCloseAction;
};

class LoginPopupMessage : public BaseWindow {
public:
    using SignInAction = std::function<void(SocialType)>;

    LoginPopupMessage(Platform::View& window, Platform::Scheduler& scheduler);

    void Show(SignInAction signInAction);
    void Hide() override;

    void SignInFacebook_GUIAction() { SignIn(SocialType::facebook); }
    void SignInGoogle_GUIAction() { SignIn(SocialType::google); }
    void SignInApple_GUIAction() { SignIn(SocialType::apple); }
    void OnWindowReady_AnimationEvent() { _isWindowReady = true; }
    void OnHideAnimationEnd();
    bool IsWindowReady() const noexcept { return _isWindowReady; }
    // Sets the reward line (the amount a first link grants); none (0) hides it.
    void SetReward(int amount);

private:
    void SignIn(SocialType socialType);

    SignInAction _signInAction;
    bool _isWindowReady = false;
};

}  // namespace Quillon::Game
