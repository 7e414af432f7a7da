/*
 * Runs one window shared by a message box, an input blocker and a consent message, each of which
 * shows the window before turning itself on. The error calls are thin wrappers over the info
 * calls, so both kinds fill the same box. Closing either message asks whether the other is still
 * open before hiding the window, and the hides made here go through the override, which also turns
 * the blocker off.
 */
#include "ui/windows/messages_window.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::View;

MessagesWindow::MessagesWindow(View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    ViewBinding views(window, "MessagesWindow");
    _fullScreenRaycastLocker = views.Require<View>("raycast_locker");
    // If the layout lacks this view the box stays null, and the open and close calls work on the
    // window alone.
    if (View* box = views.Require<View>("info_message")) _infoMessage = std::make_unique<SimpleMessage>(*box);
    _userConsentSlot = views.Require<View>("user_consent_message");
    // A blocker the layout left on inside a hidden window would count as on without blocking.
    if (View* locker = _fullScreenRaycastLocker.Get(); locker != nullptr && !IsEnabled()) locker->Hide();
}

void MessagesWindow::InfoMessage_Setup(std::string title, std::string text, std::string btnText, Action action,
                                       E_UiMessageType messageType, Action closeButtonAction) {
    if (_infoMessage) {
        // Init takes the type before the main action, the reverse of this method's own order.
        _infoMessage->Init(std::move(title), std::move(text), std::move(btnText), messageType, std::move(action),
                           std::move(closeButtonAction));
    }
}

void MessagesWindow::InfoMessage_Open() {
    Show();
    if (_infoMessage) _infoMessage->Open();
}

void MessagesWindow::InfoMessage_Close() {
    if (_infoMessage) _infoMessage->Close();
    // The consent message shares the window: a message closed over it leaves it up.
    if (_userConsentMessage && _userConsentMessage->IsOpen()) return;
    Hide();
}

void MessagesWindow::ErrorMessage_Setup(std::string title, std::string text, std::string btnText, Action action,
                                        Action closeButtonAction) {
    InfoMessage_Setup(std::move(title), std::move(text), std::move(btnText), std::move(action), E_UiMessageType::Error,
                      std::move(closeButtonAction));
}

void MessagesWindow::ErrorMessage_Open() { InfoMessage_Open(); }

void MessagesWindow::ErrorMessage_Close() { InfoMessage_Close(); }

bool MessagesWindow::IsRaycastLocked() const noexcept {
    const View* locker = _fullScreenRaycastLocker.Get();
    // Read from the view itself, with no separate flag, so the answer follows whatever last showed
    // or hid the blocker.
    return locker != nullptr && locker->IsVisible();
}

void MessagesWindow::RaycastLock() {
    View* locker = _fullScreenRaycastLocker.Get();
    if (locker == nullptr || locker->IsVisible()) return;
    Show();
    locker->Show();
}

void MessagesWindow::RaycastUnlock() {
    View* locker = _fullScreenRaycastLocker.Get();
    if (locker == nullptr || !locker->IsVisible()) return;
    // The guard above has to read the blocker first, because Hide() turns it off too.
    Hide();
    locker->Hide();
}

void MessagesWindow::Hide() {
    BaseWindow::Hide();
    if (View* locker = _fullScreenRaycastLocker.Get()) locker->Hide();
}

bool MessagesWindow::ConsentMessageReady(std::string_view operation) const {
    if (_userConsentMessage) return true;
    // The operation is the caller's method name, so the log line tells which call was refused.
    Core::GameLogger::LogError(fmt::format("MessagesWindow.{}: no consent message is installed", operation));
    return false;
}

void MessagesWindow::UserConsentMessage_OpenFull(Action onAccept) {
    // Checked before Show(), so a refused call does not bring up the window.
    if (!ConsentMessageReady("UserConsentMessage_OpenFull")) return;
    Show();
    _userConsentMessage->OpenFull(std::move(onAccept));
}

void MessagesWindow::UserConsentMessage_OpenSmall(Action onAccept) {
    if (!ConsentMessageReady("UserConsentMessage_OpenSmall")) return;
    Show();
    _userConsentMessage->OpenSmall(std::move(onAccept));
}

void MessagesWindow::UserConsentMessage_Close() {
    if (!ConsentMessageReady("UserConsentMessage_Close")) return;
    // Closing comes before the check on the box, so the consent message goes away even when the
    // window stays.
    _userConsentMessage->Close();
    // Likewise a message box still open over the consent message keeps the window.
    if (_infoMessage && _infoMessage->IsOpen()) return;
    Hide();
}

}  // namespace Quillon::Game
