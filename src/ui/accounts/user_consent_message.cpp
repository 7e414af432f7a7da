/*
 * Shows the consent message in a full or a small form and lets the player send it only after
 * ticking the box. The form is a view bound to an existing root, not a window of its own: opening
 * and closing switch the inner view's visibility directly, with no animation to wait for. The tick
 * is held in _isAccept, and ShowAcceptState carries it over to the box and the send button. The
 * links go through the URL opener given at construction.
 */
#include "ui/accounts/user_consent_message.h"

#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/services/url_opener.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::View;

UserConsentMessage::UserConsentMessage(View& root, std::shared_ptr<Platform::IUrlOpener> opener, std::string privacyUrl,
                                       std::string termsUrl)
    : _opener(std::move(opener)), _privacyUrl(std::move(privacyUrl)), _termsUrl(std::move(termsUrl)) {
    ViewBinding views(root, "UserConsentMessage");
    _inner = views.Require<View>("inner");
    _fullView = views.Require<View>("inner/panel/full_view");
    _smallView = views.Require<View>("inner/panel/small_view");
    _notAcceptObjects = views.Require<View>("inner/panel/consent_box/not_accepted");
    _acceptObjects = views.Require<View>("inner/panel/consent_box/accepted");
    _sendBtn = views.Require<ButtonView>("inner/panel/send");
    if (auto* box = views.Require<ButtonView>("inner/panel/consent_box")) box->SetOnClick([this] { AcceptClick_GUIAction(); });
    // The send button is held in a member, unlike the other buttons, because ShowAcceptState
    // changes it after construction.
    if (auto* send = _sendBtn.GetAs<ButtonView>()) send->SetOnClick([this] { SendGDPR_GUIAction(); });
    if (auto* privacy = views.Require<ButtonView>("inner/panel/links/privacy"))
        privacy->SetOnClick([this] { PrivacyClick_GUIAction(); });
    if (auto* terms = views.Require<ButtonView>("inner/panel/links/terms")) terms->SetOnClick([this] { TermsClick_GUIAction(); });
    _texts.Add(root, "inner/panel/title", "consent_title");
    _texts.Add(root, "inner/panel/full_view/text", "consent_full_text");
    _texts.Add(root, "inner/panel/small_view/text", "consent_small_text");
    _texts.Add(root, "inner/panel/consent_box/label", "consent_checkbox");
    _texts.Add(root, "inner/panel/links/privacy/label", "consent_privacy");
    _texts.Add(root, "inner/panel/links/terms/label", "consent_terms");
    _texts.Add(root, "inner/panel/send/label", "consent_send");
}

void UserConsentMessage::OpenFull(Action onAccept) { Open(true, std::move(onAccept)); }
void UserConsentMessage::OpenSmall(Action onAccept) { Open(false, std::move(onAccept)); }

void UserConsentMessage::Open(bool full, Action onAccept) {
    // The new action replaces that of an earlier opening. Close does not clear it, so it stays
    // stored until the next Open.
    _onAcceptAction = std::move(onAccept);
    // The texts are filled on each opening, so they follow the language current at that moment.
    _texts.SetLocalizationTexts();
    // Exactly one of the two forms is made visible; box, links and send button are shared by both.
    if (View* view = _fullView.Get()) view->SetVisible(full);
    if (View* view = _smallView.Get()) view->SetVisible(!full);
    // Each opening starts with the box empty, even if it was ticked last time, so consent has to
    // be given anew. ShowAcceptState must follow, or the views would keep showing the old tick.
    _isAccept = false;
    ShowAcceptState();
    FitContentToCanvas(_inner.Get(), {"panel"}, {"shade"});
    if (View* inner = _inner.Get()) inner->Show();
}

void UserConsentMessage::Close() {
    if (View* inner = _inner.Get()) inner->Hide();
}

bool UserConsentMessage::IsOpen() const {
    const View* inner = _inner.Get();
    return inner != nullptr && inner->IsVisible();
}

void UserConsentMessage::AcceptClick_GUIAction() {
    // A click toggles, so a second one withdraws the tick and disables sending again.
    _isAccept = !_isAccept;
    ShowAcceptState();
}

void UserConsentMessage::ShowAcceptState() {
    // The two pictures of the box are opposites of one flag, so one is shown whenever the other is
    // hidden.
    if (View* view = _notAcceptObjects.Get()) view->SetVisible(!_isAccept);
    if (View* view = _acceptObjects.Get()) view->SetVisible(_isAccept);
    if (View* send = _sendBtn.Get()) {
        // Unticked, the button takes no clicks and is dimmed to 0.45 opacity; ticked, it is active
        // and fully opaque.
        send->SetInteractable(_isAccept);
        send->SetOpacity(_isAccept ? 1.0F : 0.45F);
    }
}

void UserConsentMessage::SendGDPR_GUIAction() {
    // The tick is checked here as well as on the button, since this public method can be called
    // without a click.
    if (!_isAccept || !_onAcceptAction) return;
    // The action is called through a copy, so it may open the message again and replace the member
    // while it runs. Sending does not close the message; that is left to a call of Close.
    auto action = _onAcceptAction;
    action();
}

void UserConsentMessage::PrivacyClick_GUIAction() { OpenAddress(_privacyUrl); }
void UserConsentMessage::TermsClick_GUIAction() { OpenAddress(_termsUrl); }

void UserConsentMessage::OpenAddress(const std::string& url) {
    Core::GameLogger::Log("[Quillon] opening " + url);
    // An empty address is logged as a warning and never reaches the opener.
    if (url.empty()) {
        Core::GameLogger::LogWarning("UserConsentMessage: no address configured");
        return;
    }
    // Without an opener nothing is opened and no warning is written; with one, a false result is
    // logged and the message stays as it is.
    if (_opener && !_opener->Open(url)) Core::GameLogger::LogWarning("UserConsentMessage: the address did not open: " + url);
}

}  // namespace Quillon::Game
