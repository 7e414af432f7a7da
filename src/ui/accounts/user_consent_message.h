#pragma once
// The consent message: the user agreement the player accepts before the game starts. It lives in
// the messages window's "user_consent_message" slot (resources/ui/user_consent_message.json):
//   inner                         the message, shown by Open… and hidden by Close
//   inner/panel/full_view         the long form of the text; inner/panel/small_view the short one
//   inner/panel/consent_box       the tick box (AcceptClick_GUIAction); its not_accepted and
//                                 accepted marks show which way it stands
//   inner/panel/privacy, terms    open the privacy policy and the terms of service
//   inner/panel/send              the send button, interactable only while the box is ticked
// Opening the message unticks the box; SendGDPR_GUIAction runs the stored accept action.

#include <functional>
#include <memory>
#include <string>

#include "platform/view.h"
#include "ui/accounts/account_window_support.h"
#include "ui/windows/i_user_consent_message.h"

namespace Quillon::Platform {
class IUrlOpener;
}

namespace Quillon::Game {

class UserConsentMessage final : public IUserConsentMessage {
public:
    // `privacyUrl` and `termsUrl` are the game's addresses; `opener` may be nullptr (the links
    // then only log the address).
    UserConsentMessage(Platform::View& root, std::shared_ptr<Platform::IUrlOpener> opener, std::string privacyUrl,
                       std::string termsUrl);

    void OpenFull(Action onAccept) override;
    void OpenSmall(Action onAccept) override;
    void Close() override;

    void AcceptClick_GUIAction();
    void SendGDPR_GUIAction();
    void PrivacyClick_GUIAction();
    void TermsClick_GUIAction();

    bool IsAccept() const noexcept { return _isAccept; }
    bool IsOpen() const override;

private:
    void Open(bool full, Action onAccept);
    void ShowAcceptState();
    void OpenAddress(const std::string& url);

    Platform::ViewRef _inner;
    Platform::ViewRef _fullView;
    Platform::ViewRef _smallView;
    Platform::ViewRef _notAcceptObjects;
    Platform::ViewRef _acceptObjects;
    Platform::ViewRef _sendBtn;
    bool _isAccept = false;
    Action _onAcceptAction;
    std::shared_ptr<Platform::IUrlOpener> _opener;
    std::string _privacyUrl;
    std::string _termsUrl;
    LocalizationUIController _texts{AccountUiTexts()};
};

}  // namespace Quillon::Game
