#pragma once
// A network's small sign-in view on this desktop (resources/ui/sign_in_view.json): the player
// types the account id and e-mail they hold at Facebook, Google or Apple and signs in, or cancels.
//   panel/title              "Sign in with <network>"
//   panel/account_id         input, the account id (required: Sign in does nothing while empty)
//   panel/email              input, the e-mail (optional)
//   panel/error              the reason Sign in refused the typed text
//   panel/sign_in, cancel    buttons
// It answers the identity service's request (ISignInPrompt) exactly once.

#include "accounts/desktop_identity_service.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class SignInView final : public BaseWindow, public ISignInPrompt {
public:
    SignInView(Platform::View& window, Platform::Scheduler& scheduler);

    void Ask(SocialType network, Answer answer) override;

    void SignIn_GUIAction();
    void Cancel_GUIAction();
    bool IsAsking() const noexcept { return static_cast<bool>(_answer); }

private:
    void Answer(std::optional<DesktopIdentity> identity);
    void ShowError(const std::string& text);

    ISignInPrompt::Answer _answer;
    SocialType _network = SocialType::guest;
};

}  // namespace Quillon::Game
