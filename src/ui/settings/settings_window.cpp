/*
 * Binds the layout's views and buttons once in the constructor, then rewrites their contents from
 * the services each time the window is shown. Show runs Fill, which reads the player's record and
 * sets texts, visibility and positions, and then plays the opening animation. The button handlers
 * go out to the clipboard, the page opener, the language window and the account. No player data is
 * kept between fills, so a change made elsewhere appears at the next Fill, which Show and
 * UpdateLanguage trigger. The function and pointer services may be missing, and the code here
 * tests them before calling.
 */
#include "ui/settings/settings_window.h"

#include <exception>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "services/analytics_helper.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Core::GameLogger;

namespace {

constexpr const char* kBox = "panel/box/";

void SetText(const Platform::ViewRef& view, std::string text) {
    if (auto* label = view.GetAs<Platform::TextView>()) label->SetText(std::move(text));
}

// The first `count` characters of a UTF-8 text (whole characters, never half of one).
std::string FirstCharacters(const std::string& text, std::size_t count) {
    // `at` counts bytes and `seen` counts characters. Bytes of the form 10xxxxxx continue a
    // character, so the inner loop steps over them: for "é" (C3 A9) and a count of 1, `at` goes to
    // 1, then past A9 to 2, and both bytes are kept. A text shorter than the count comes back
    // whole.
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

void SetShown(const Platform::ViewRef& view, bool shown) {
    if (Platform::View* v = view.Get()) v->SetVisible(shown);
}

}  // namespace

SettingsWindow::SettingsWindow(Platform::View& window, Platform::Scheduler& scheduler, SettingsServices services,
                               LanguageWindow* languageWindow)
    : BaseWindow(window, scheduler), _services(std::move(services)), _languageWindow(languageWindow) {
    ViewBinding views(window, "SettingsWindow");
    const auto at = [](std::string_view path) { return std::string(kBox) + std::string(path); };
    // The click handler copies `action`, since the parameters of `bind` are gone by the time of a
    // click. A button that is not found is left without a handler and the rest are still bound.
    const auto bind = [&](std::string_view path, void (SettingsWindow::*action)()) {
        if (auto* button = views.Require<Platform::ButtonView>(at(path))) button->SetOnClick([this, action] { (this->*action)(); });
    };
    _panel = Platform::ViewRef(views.Require<Platform::View>("panel"));
    _debugUidText = Platform::ViewRef(views.Require<Platform::TextView>(at("id_row/player_id")));
    _copiedText = Platform::ViewRef(views.Require<Platform::View>(at("id_row/copied")));
    _debugVersionObject = Platform::ViewRef(views.Require<Platform::View>(at("version")));
    _languageCellContainer = Platform::ViewRef(views.Require<Platform::View>(at("language_cell")));
    // The same view as the container above: one reference serves to show or hide the cell, the
    // other to fill it.
    _currentLanguageCell = Platform::ViewRef(views.Require<Platform::View>(at("language_cell")));
    _socialLinkRewardGO = Platform::ViewRef(views.Require<Platform::View>(at("social_reward")));
    _socialRewardCountText = Platform::ViewRef(views.Require<Platform::TextView>(at("social_reward/amount")));
    _deleteAccountGO = Platform::ViewRef(views.Require<Platform::View>(at("delete_account")));
    _idfaObject = Platform::ViewRef(views.Require<Platform::View>(at("idfa")));
    _soundSlot = Platform::ViewRef(views.Require<Platform::View>(at("sound_slot")));
    // The pairs hold pointers to the member rows, so the loop fills the members themselves and not
    // copies.
    for (auto [row, name] : {std::pair{&_google, "google"}, std::pair{&_facebook, "facebook"}, std::pair{&_apple, "apple"}}) {
        const std::string base = at(name);
        row->mailText = Platform::ViewRef(views.Require<Platform::TextView>(base + "/mail"));
        row->linkGO = Platform::ViewRef(views.Require<Platform::View>(base + "/link"));
        row->linkedGO = Platform::ViewRef(views.Require<Platform::View>(base + "/linked"));
        if (Platform::View* label = views.Require<Platform::View>(base + "/name")) {
            row->nameText = Platform::ViewRef(label);
            // Read here, before FillSocial first moves the label, because it later returns the
            // name to this place when there is an e-mail.
            row->namePlace = label->Position();
        }
    }
    // The places are taken once from the untouched layout. Fill computes from them and not from
    // the current positions, so repeated fills do not add up their shifts.
    for (const char* name : {"google", "facebook", "apple", "line_3", "help", "terms", "delete_account", "idfa"}) {
        if (Platform::View* view = views.Require<Platform::View>(at(name))) _belowReward.emplace_back(view, view->Position());
    }
    bind("id_row/copy", &SettingsWindow::IdClick_GUIAction);
    bind("apply", &SettingsWindow::ApplyClick_GUIAction);
    bind("help", &SettingsWindow::HelpClick_GUIAction);
    bind("terms", &SettingsWindow::TermsOfServiceClick_GUIAction);
    bind("language_cell", &SettingsWindow::LanguageChangeClick_GUIAction);
    bind("google/link", &SettingsWindow::LinkGoogle_GUIActon);
    bind("facebook/link", &SettingsWindow::LinkFacebook_GUIActon);
    bind("apple/link", &SettingsWindow::LinkApple_GUIActon);
    bind("delete_account", &SettingsWindow::GUIAction_DeleteAccountClick);
    bind("idfa/allow", &SettingsWindow::GUIAction_IdfaClick);
    bind("idfa/about", &SettingsWindow::GUIAction_AboutIdfaClick);
    // The lookup is read from the member because `services` was already moved from in the
    // initializer list.
    SetLocalizationUiController(LocalizationUIController::FromLayout(window, _services.text));
    // The notice waits for the first copy.
    if (Platform::View* copied = _copiedText.Get(); copied != nullptr && copied->GetAnimator() != nullptr) {
        copied->GetAnimator()->Play("hidden_idle");
    }
}

// An absent lookup, an unknown key and an empty translation all end in the fallback, so a label is
// not blanked by a gap in the translations.
std::string SettingsWindow::Text(std::string_view key, std::string_view fallback) const {
    if (_services.text) {
        if (auto text = _services.text(key); text && !text->empty()) return *text;
    }
    return std::string(fallback);
}

void SettingsWindow::Show() {
    // If Fill throws, the views it had not reached keep their earlier contents, and the steps
    // below still open the window.
    try {
        Fill();
    } catch (const std::exception& e) {
        GameLogger::LogError("Settings debug info critical error", e);
    }
    if (Platform::View* panel = _panel.Get()) FitBoxToCanvas(panel->Find("box"));
    BaseWindow::Show();
    Play("appear");
}

void SettingsWindow::Fill() {
    InitLocalizations();
    std::string id = Text("settings_your_id", "Your ID: ") + (_services.deviceIdMd5 ? _services.deviceIdMd5() : "");
    // The limit covers the prefix and the id together. With the 9 characters of "Your ID: " and an
    // id of 32, the line has 41, so 26 characters of the id stay, followed by "...". The sizes
    // differ only if something was cut, so a line of exactly 35 characters gets no dots.
    if (const std::string cut = FirstCharacters(id, kIdTextLimit); cut.size() < id.size()) id = cut + "...";
    SetText(_debugUidText, std::move(id));
    SetShown(_debugVersionObject, false);

    const Core::PlayerEntity* player = _services.player ? _services.player() : nullptr;
    // Stands in for the record when there is no player, so the rest of the fill needs no null
    // checks. It has to live as long as `record`, which may refer to it.
    const Core::PlayerEntity none;
    const Core::PlayerEntity& record = player != nullptr ? *player : none;
    SetText(_socialRewardCountText, std::to_string(record.AddSocialReward));
    const bool linked = record.IsUserLinkSocial();
    SetShown(_socialLinkRewardGO, !linked);
    const Platform::View* reward = _socialLinkRewardGO.Get();
    // The height of the hidden block plus a gap of 20. With a block 100 high, a view laid out at y
    // = 500 moves to 380; once no account is linked the lift is 0 and the view returns to 500.
    const float lift = linked && reward != nullptr ? reward->Size().y + 20.0f : 0.0f;
    for (const auto& [view, place] : _belowReward) {
        if (Platform::View* v = view.Get()) v->SetPosition(Platform::Vec2{place.x, place.y - lift});
    }
    SetShown(_deleteAccountGO, linked);
    FillSocial(_google, record.GoogleId, record.GoogleEmail);
    FillSocial(_facebook, record.FacebookId, record.FacebookEmail);
    FillSocial(_apple, record.AppleId, record.AppleEmail);

    const std::size_t languages = _services.availableLanguages ? _services.availableLanguages().size() : 0;
    // With a single language there is nothing to choose, so the cell is hidden even if the player
    // may change it.
    SetShown(_languageCellContainer, record.LanguageChangeAvailable && languages > 1);
    SetCurrentLanguageCell();
    SetShown(_idfaObject, false);
}

void SettingsWindow::FillSocial(SocialRow& row, const std::string& id, const std::string& email) {
    SetText(row.mailText, email);
    // A network's name sits above its e-mail, or in the middle of the row without one.
    if (Platform::View* name = row.nameText.Get())
        name->SetPosition(Platform::Vec2{row.namePlace.x, email.empty() ? 0.0f : row.namePlace.y});
    // The id decides, not the e-mail: an account linked without an e-mail still shows the linked
    // mark.
    SetShown(row.linkGO, id.empty());
    SetShown(row.linkedGO, !id.empty());
}

void SettingsWindow::SetCurrentLanguageCell() {
    Platform::View* cell = _currentLanguageCell.Get();
    if (cell == nullptr) return;
    // The code picks both the name's key and the picture: "en" gives "language_name_en" and
    // "localization/language_icon_en". Without a translated name the code itself is shown.
    const std::string language = _services.currentLanguage ? _services.currentLanguage() : std::string("en");
    if (auto* name = cell->FindAs<Platform::TextView>("current_language")) {
        name->SetText(Text("language_name_" + language, language));
    }
    if (auto* icon = cell->FindAs<Platform::ImageView>("icon")) icon->SetPicture("localization/language_icon_" + language);
}

// The first three steps run for a hidden window too, so its fixed texts and language cell are
// already right when it opens. An enabled window also needs the full fill, as Show will not run
// for it.
void SettingsWindow::UpdateLanguage() {
    InitLocalizations();
    if (_languageWindow != nullptr) _languageWindow->InitLocalizations();
    SetCurrentLanguageCell();
    // The id line carries a translated prefix.
    if (IsEnabled()) {
        // The same guard as in Show: a failed fill is logged and does not reach the code that
        // switched the language.
        try {
            Fill();
        } catch (const std::exception& e) {
            GameLogger::LogError("Settings debug info critical error", e);
        }
    }
}

// Playing the state by name starts the notice from whatever state it is in, including the hidden
// one set by the constructor.
void SettingsWindow::PlayCopied() {
    if (Platform::View* copied = _copiedText.Get(); copied != nullptr && copied->GetAnimator() != nullptr) {
        copied->GetAnimator()->Play("copied_text_appear");
    }
}

void SettingsWindow::IdClick_GUIAction() {
    if (_services.clipboard != nullptr && _services.deviceIdMd5) _services.clipboard->SetText(_services.deviceIdMd5());
    PlayCopied();
}

void SettingsWindow::InstallationIdClick_GUIAction() {
    if (_services.clipboard != nullptr && _services.installationId) _services.clipboard->SetText(_services.installationId());
    PlayCopied();
}

void SettingsWindow::ApplyClick_GUIAction() {
    Play("hide");
    // Hiding at once would cut off the "hide" animation, so the window stays up for half a second
    // while it plays.
    DelayedAction([this] { Hide(); }, kHideSeconds);
}

void SettingsWindow::HelpClick_GUIAction() {
    AnalyticsHelper::HelpClick();
    // A missing opener and a refused address end in the same warning; the click has been reported
    // by then in either case.
    if (_services.urls == nullptr || !_services.urls->Open(_services.helpUrl)) {
        GameLogger::LogWarning("SettingsWindow: the help page could not be opened: " + _services.helpUrl);
    }
}

void SettingsWindow::TermsOfServiceClick_GUIAction() {
    AnalyticsHelper::TermsOfServiceClick();
    if (_services.urls == nullptr || !_services.urls->Open(_services.privacyUrl)) {
        GameLogger::LogWarning("SettingsWindow: the privacy page could not be opened: " + _services.privacyUrl);
    }
}

void SettingsWindow::LanguageChangeClick_GUIAction() {
    AnalyticsHelper::LanguageClick();
    if (_languageWindow != nullptr) _languageWindow->Show();
}

void SettingsWindow::Link(SocialType type) {
    // Without a player record there is no id to compare, so the linking goes ahead.
    const Core::PlayerEntity* player = _services.player ? _services.player() : nullptr;
    if (player != nullptr) {
        // The ids are read again at the click and not taken from the row, which shows the state of
        // the last fill.
        const std::string& id = type == SocialType::google     ? player->GoogleId
                                : type == SocialType::facebook ? player->FacebookId
                                                               : player->AppleId;
        if (!id.empty()) return;
    }
    if (_services.account == nullptr) {
        GameLogger::LogError("SettingsWindow: no account service to link " + ToString(type));
        return;
    }
    // Hide has to come before AddSocial: if the linking ended at once, its callback would show the
    // window and a later Hide would close it again. The callback captures this, so the window must
    // live until the linking has ended.
    Hide();
    _services.account->AddSocial(type, [this] { Show(); });
}

void SettingsWindow::LinkGoogle_GUIActon() { Link(SocialType::google); }
void SettingsWindow::LinkFacebook_GUIActon() { Link(SocialType::facebook); }
void SettingsWindow::LinkApple_GUIActon() { Link(SocialType::apple); }

void SettingsWindow::GUIAction_IdfaClick() {
    // The tracking message of this game ends at once without showing anything; its end hides the
    // tracking block again.
    SetShown(_idfaObject, false);
}

void SettingsWindow::GUIAction_AboutIdfaClick() {
    if (_services.account != nullptr) _services.account->ShowTrackingInfo();
}

void SettingsWindow::GUIAction_DeleteAccountClick() {
    if (_services.account != nullptr) _services.account->ShowDeleteAccount();
}

// Only the panel is animated here; showing and hiding the window itself is left to BaseWindow. A
// panel without an animator is skipped, so the window works without its animations.
void SettingsWindow::Play(std::string_view state) {
    if (Platform::View* panel = _panel.Get(); panel != nullptr && panel->GetAnimator() != nullptr) {
        panel->GetAnimator()->Play(state);
    }
}

}  // namespace Quillon::Game
