#pragma once
// The settings window (`SettingsWindow`, resources/ui/settings_window.json): the player id with
// its copy button and "copied" notice, the current-language cell that opens the language window,
// the sound switch, the sign-in reward block, the Google, Facebook and Apple rows (the link
// button, or the linked mark with the account's e-mail), the help and privacy pages, account
// deletion and (always hidden) the tracking block.
//
// - Show(): fills the window inside a guard (a failure is logged as "Settings debug info
//   critical error" and the window still opens): "Your ID: " + the device id's MD5 form, cut to
//   35 characters + "..." when longer; the version line hidden; the reward amount
//   (AddSocialReward), the reward block shown only while no account is linked and the deletion
//   block only when one is; for each service its e-mail and either "link" or "linked"; the
//   language cell shown when the player may change the language and more than one language is
//   offered; the tracking block hidden; then shows the window and plays "appear".
// - IdClick_GUIAction / InstallationIdClick_GUIAction copy the device id's MD5 form / the
//   installation id and replay "copied_text_appear".
// - ApplyClick_GUIAction plays "hide" and hides the window 0.5 s later.
// - HelpClick_GUIAction reports HelpClick and opens the help page; TermsOfServiceClick_GUIAction
//   reports TermsOfServiceClick and opens the privacy page.
// - LanguageChangeClick_GUIAction reports LanguageClick and opens the language window.
// - LinkGoogle_GUIActon / LinkFacebook_GUIActon / LinkApple_GUIActon: nothing when that service
//   is linked already; otherwise the window hides and the account links the service from the
//   settings screen, and shows the window again (refilled) when done.
// - GUIAction_DeleteAccountClick opens the account-deletion popup.
// - UpdateLanguage() (after a language switch) refills the fixed texts of this window and the
//   language window and the current-language cell.

#include <functional>
#include <string>
#include <vector>

#include "core/player_entity.h"
#include "app/social_type.h"
#include "platform/services/clipboard.h"
#include "platform/services/url_opener.h"
#include "ui/settings/language_window.h"
#include "ui/windows/localization_ui_controller.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

// What the settings window asks of the accounts and the game manager.
class ISettingsAccount {
public:
    virtual ~ISettingsAccount() = default;
    // Links a social account of `socialType` from the settings screen (GameManager.AddSocial with
    // AuthorizationScreenType settings); `callback` runs when the linking ended, either way.
    virtual void AddSocial(SocialType socialType, std::function<void()> callback) = 0;
    // Opens the account-deletion popup (DeleteAccountPopup.Show).
    virtual void ShowDeleteAccount() = 0;
    // Shows the tracking explanation (TrackingInfoMessage.Show).
    virtual void ShowTrackingInfo() = 0;
};

struct SettingsServices {
    std::function<const Core::PlayerEntity*()> player;  // nullptr before sign-in
    std::function<std::string()> deviceIdMd5;          // DeviceIdHelper.GetDeviceIdMd5
    std::function<std::string()> installationId;       // RemoteConfigManager.InstallationId
    std::function<std::vector<std::string>()> availableLanguages;
    std::function<std::string()> currentLanguage;
    std::string helpUrl;
    std::string privacyUrl;
    Platform::IClipboard* clipboard = nullptr;
    Platform::IUrlOpener* urls = nullptr;
    ISettingsAccount* account = nullptr;
    UiTextLookup text;
};

class SettingsWindow : public BaseWindow {
public:
    static constexpr std::size_t kIdTextLimit = 35;
    static constexpr double kHideSeconds = 0.5;

    SettingsWindow(Platform::View& window, Platform::Scheduler& scheduler, SettingsServices services,
                   LanguageWindow* languageWindow);

    void Show() override;
    void UpdateLanguage();

    void IdClick_GUIAction();
    void InstallationIdClick_GUIAction();
    void ApplyClick_GUIAction();
    void HelpClick_GUIAction();
    void TermsOfServiceClick_GUIAction();
    void LanguageChangeClick_GUIAction();
    void LinkGoogle_GUIActon();
    void LinkFacebook_GUIActon();
    void LinkApple_GUIActon();
    void GUIAction_IdfaClick();
    void GUIAction_AboutIdfaClick();
    void GUIAction_DeleteAccountClick();

    // Where the sound switch goes (resources/ui/sound_toggle.json is put into it).
    Platform::View* SoundSlot() const noexcept { return _soundSlot.Get(); }

private:
    struct SocialRow {
        Platform::ViewRef nameText;
        Platform::Vec2 namePlace;  // as the layout places it, above the e-mail
        Platform::ViewRef mailText;
        Platform::ViewRef linkGO;
        Platform::ViewRef linkedGO;
    };
    void Fill();
    void FillSocial(SocialRow& row, const std::string& id, const std::string& email);
    void Link(SocialType type);
    void SetCurrentLanguageCell();
    void PlayCopied();
    void Play(std::string_view state);
    std::string Text(std::string_view key, std::string_view fallback) const;

    SettingsServices _services;
    LanguageWindow* _languageWindow;
    Platform::ViewRef _panel;
    Platform::ViewRef _debugUidText;
    Platform::ViewRef _copiedText;
    Platform::ViewRef _debugVersionObject;
    Platform::ViewRef _currentLanguageCell;
    Platform::ViewRef _languageCellContainer;
    Platform::ViewRef _socialLinkRewardGO;
    Platform::ViewRef _socialRewardCountText;
    Platform::ViewRef _deleteAccountGO;
    Platform::ViewRef _idfaObject;
    Platform::ViewRef _soundSlot;
    // The views under the sign-in reward block, with their places in the layout: they move up into
    // the block's place while it is hidden.
    std::vector<std::pair<Platform::ViewRef, Platform::Vec2>> _belowReward;
    SocialRow _google;
    SocialRow _facebook;
    SocialRow _apple;
};

}  // namespace Quillon::Game
