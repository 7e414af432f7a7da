#pragma once
// The messages window: the one message box (info and error messages share it), the full-screen
// input blocker, and the host of the consent message. Laid out in resources/ui/messages_window.json:
//   raycast_locker         a transparent full-screen picture that swallows every press; it lies
//                          under the message box, so a message shown while input is blocked
//                          can still be answered
//   user_consent_message   the slot the consent message's view goes in
//   info_message           the SimpleMessage (simple_message.h), over the consent message: a
//                          failure told while the consent message is up stays answerable
//
// Rules:
// - …_Setup fills the box (InfoMessage_Setup with the given type, ErrorMessage_Setup as Error);
//   …_Open shows the window and then the box; …_Close hides the box and then the window, unless
//   the consent message is still up in it (and closing the consent message keeps the window for a
//   message box still open).
// - RaycastLock shows the window and turns the blocker on, unless it is on already;
//   RaycastUnlock hides the window and turns the blocker off, unless it is off already. Locks do
//   not nest: one unlock ends any number of locks.
// - Hiding the window hides the blocker with it, and the blocker counts as off from then on: a
//   message closed while input was blocked leaves input free, and the next RaycastLock blocks it
//   again (a blocker still marked on inside a hidden window would make that lock do nothing).

#include <functional>
#include <memory>
#include <string>

#include "ui/windows/base_window.h"
#include "ui/windows/i_user_consent_message.h"
#include "ui/windows/simple_message.h"

namespace Quillon::Game {

class MessagesWindow : public BaseWindow {
public:
    using Action = std::function<void()>;

    MessagesWindow(Platform::View& window, Platform::Scheduler& scheduler);

    void InfoMessage_Setup(std::string title, std::string text, std::string btnText, Action action,
                           E_UiMessageType messageType, Action closeButtonAction);
    void InfoMessage_Open();
    void InfoMessage_Close();

    void ErrorMessage_Setup(std::string title, std::string text, std::string btnText, Action action,
                            Action closeButtonAction);
    void ErrorMessage_Open();
    void ErrorMessage_Close();

    void RaycastLock();
    void RaycastUnlock();
    // The blocker is on (and so, with the window, swallows input).
    bool IsRaycastLocked() const noexcept;

    // The consent message's host. Without a consent message installed these log an error and
    // leave the window as it is.
    void UserConsentMessage_OpenFull(Action onAccept);
    void UserConsentMessage_OpenSmall(Action onAccept);
    void UserConsentMessage_Close();
    void SetUserConsentMessage(std::unique_ptr<IUserConsentMessage> message) noexcept {
        _userConsentMessage = std::move(message);
    }
    IUserConsentMessage* UserConsentMessage() const noexcept { return _userConsentMessage.get(); }
    Platform::View* UserConsentMessageSlot() const noexcept { return _userConsentSlot.Get(); }

    void Hide() override;

    SimpleMessage* InfoMessage() noexcept { return _infoMessage.get(); }
    Platform::View* RaycastLocker() const noexcept { return _fullScreenRaycastLocker.Get(); }

private:
    bool ConsentMessageReady(std::string_view operation) const;

    Platform::ViewRef _fullScreenRaycastLocker;
    std::unique_ptr<SimpleMessage> _infoMessage;
    Platform::ViewRef _userConsentSlot;
    std::unique_ptr<IUserConsentMessage> _userConsentMessage;
};

}  // namespace Quillon::Game
