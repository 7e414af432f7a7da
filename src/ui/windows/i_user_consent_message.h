#pragma once
// The consent message the messages window hosts (built with the settings and consent windows).
// The window shows itself around it: opening the message shows the messages window first,
// closing it hides the message and then the window. The message's view is expected under the
// window's "user_consent_message" slot (MessagesWindow::UserConsentMessageSlot).

#include <functional>

namespace Quillon::Game {

class IUserConsentMessage {
public:
    using Action = std::function<void()>;
    virtual ~IUserConsentMessage() = default;
    // Shows the long form of the consent text; `onAccept` runs when the player sends the consent.
    virtual void OpenFull(Action onAccept) = 0;
    // Shows the short form.
    virtual void OpenSmall(Action onAccept) = 0;
    virtual void Close() = 0;
    // The message is up (opened and not closed since).
    virtual bool IsOpen() const = 0;
};

}  // namespace Quillon::Game
