/*
 * Wires the developer panel's buttons to the services it is given and manages three sub-panels
 * that share the space over those buttons. The constructor does the wiring once: Bind enables a
 * button only if its service exists, and the action methods rely on that. The part switcher and
 * the preview get their controllers there, the bundle test at its first opening. OpenSubPanel
 * keeps one sub-panel open at a time, using view visibility as the state. The texts are filled at
 * construction and again at each Show.
 */
#include "dev/development_block_controller.h"

#include "app/library_ui_localization.h"
#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/input_field_view.h"
#include "platform/services/settings_store.h"
#include "platform/text_view.h"
#include "tasks/i_rate_app_controller.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Dev {

using Game::UiTextOr;

namespace {

constexpr float kUnavailableOpacity = 0.35f;

}  // namespace

DevBlockController::DevBlockController(Platform::View& view) { view.Hide(); }

DevelopmentBlockController::DevelopmentBlockController(Platform::View& root, DevelopmentServices services)
    : _services(std::move(services)) {
    Game::ViewBinding binding(root, "DevelopmentBlockController");
    Platform::View* panel = binding.Require<Platform::View>("panel");
    // Without a panel nothing is bound and no sub-controller is made, which is why the later
    // methods test their view references and pointers before use.
    if (panel == nullptr) return;
    _panel = Platform::ViewRef(panel);
    _block = std::make_unique<DevBlockController>(*panel);
    if (auto* toggle = binding.Optional<Platform::ButtonView>("toggle"))
        toggle->SetOnClick([this] { IsShown() ? Hide() : Show(); });
    if (auto* close = binding.Require<Platform::ButtonView>("panel/box/close")) close->SetOnClick([this] { Hide(); });

    // Availability is decided once, here. Most actions call their service without testing it, so
    // the condition passed to Bind has to cover everything the action uses; clear_settings, for
    // example, needs both the settings store and quit. A service set later would not enable its
    // button.
    Bind("error_message", _services.messages != nullptr, &DevelopmentBlockController::ErrorMessageTest_GUIAction);
    Bind("offerwall", static_cast<bool>(_services.offerwall), &DevelopmentBlockController::OfferwallTest_GUIAction);
    Bind("rewarded", static_cast<bool>(_services.rewardedVideo), &DevelopmentBlockController::RewardedShowTest_GUIAction);
    Bind("keys_popup", static_cast<bool>(_services.notEnoughKeys), &DevelopmentBlockController::ErrorKeysPopupTest_GUIAction);
    Bind("gems_popup", static_cast<bool>(_services.notEnoughGems), &DevelopmentBlockController::ErrorGemsPopupTest_GUIAction);
    Bind("clear_settings", _services.settings != nullptr && _services.quit,
         &DevelopmentBlockController::ClearSettings_GUIAction);
    Bind("complete_chapter", static_cast<bool>(_services.completeChapter),
         &DevelopmentBlockController::CompleteCurrentChapterTest_GUIAction);
    Bind("review_app", _services.rateApp != nullptr, &DevelopmentBlockController::ReviewApp);
    Bind("clear_server", static_cast<bool>(_services.clearServerData), &DevelopmentBlockController::ClearServerData_GUIAction);
    Bind("request_resource", static_cast<bool>(_services.requestResource),
         &DevelopmentBlockController::RequestResource_GUIAction);
    Bind("logs", true, &DevelopmentBlockController::EnabledLogs_GUIAction);
    Bind("parts", static_cast<bool>(_services.parts.getParts), &DevelopmentBlockController::Parts_GUIAction);
    Bind("previews", _services.presets && _services.scheduler != nullptr, &DevelopmentBlockController::Previews_GUIAction);
    Bind("bundle_test", _services.bundles != nullptr, &DevelopmentBlockController::BundleTest_GUIAction);

    if (Platform::View* parts = binding.Require<Platform::View>("panel/box/part_switch")) {
        _partSwitchView = Platform::ViewRef(parts);
        _partSwitch = std::make_unique<ChapterPartSwitchController>(*parts, _services.parts);
        // OpenSubPanel takes visibility as the open state, so a sub-panel has to start hidden: one
        // left visible would be closed by the first click on its button instead of opened.
        parts->Hide();
        if (auto* back = parts->FindAs<Platform::ButtonView>("back")) back->SetOnClick([this] { Parts_GUIAction(); });
        // After the jump the panel gets out of the way, so the part shows.
        if (auto* go = parts->FindAs<Platform::ButtonView>("go"))
            go->AddOnClick([this] {
                // The switcher is hidden along with the panel, so that the next Show() starts with
                // the buttons and not with the switcher still open over them.
                if (Platform::View* switcher = _partSwitchView.Get()) switcher->Hide();
                Hide();
            });
    }
    Platform::View* preview = binding.Require<Platform::View>("panel/box/preview");
    if (preview != nullptr) preview->Hide();  // shown by its button only, whatever this build has
    // The preview needs the scheduler from the start, but not its presets: Previews_GUIAction
    // fetches those at each opening.
    if (preview != nullptr && _services.scheduler != nullptr) {
        _previewView = Platform::ViewRef(preview);
        _preview = std::make_unique<TestCharacterViewController>(*preview, *_services.scheduler, true);
        // A button missing from the layout is passed over here without a log line, unlike in Bind.
        auto on = [preview](const char* name, std::function<void()> action) {
            if (auto* button = preview->FindAs<Platform::ButtonView>(name)) button->SetOnClick(std::move(action));
        };
        // Wraps a settings step in a click handler: the step edits the preview's live settings in
        // place, then Refresh shows the result. The step is captured by value because the handler
        // runs long after this constructor has returned.
        auto change = [this](auto step) {
            return [this, step] {
                step(_preview->Settings());
                _preview->Refresh();
            };
        };
        const auto count = [](const CharacterViewSettings& s) { return s.presets.size(); };
        on("back", [this] { Previews_GUIAction(); });
        on("preset_previous", change([count](CharacterViewSettings& s) {
               // Adding the count before subtracting keeps the unsigned arithmetic from going
               // below zero: with 4 presets, index 0 gives (0 + 4 - 1) % 4 = 3. The guard avoids a
               // modulo by zero when there are no presets.
               if (count(s) > 0) s.index = (s.index + count(s) - 1) % count(s);
           }));
        on("preset_next", change([count](CharacterViewSettings& s) {
               if (count(s) > 0) s.index = (s.index + 1) % count(s);
           }));
        on("emotion", change([](CharacterViewSettings& s) {
               const auto* markers = TestCharacterViewController::kMarkers;
               constexpr std::size_t kCount = std::size(TestCharacterViewController::kMarkers);
               // Looks up the current emotion's position by value, since the settings hold the
               // marker itself and not an index.
               std::size_t at = 0;
               while (at < kCount && markers[at] != s.emotion) ++at;
               // The modulo leads from the last marker back to the first: with 5 markers, position
               // 4 gives (4 + 1) % 5 = 0.
               s.emotion = markers[(at + 1) % kCount];
           }));
        // Past the preset's last outfit or hair the index starts again from the first.
        on("outfit", change([](CharacterViewSettings& s) {
               // An index outside the list gives a null preset, and the outfit then falls back to
               // 0. Changing the preset leaves outfitIndex as it was, so it may lie past the new
               // preset's outfits; the bound test below brings that back to 0 too. With 3 outfits
               // the clicks go 0, 1, 2, 0.
               const auto& preset = s.index < s.presets.size() ? s.presets[s.index] : nullptr;
               s.outfitIndex = preset && s.outfitIndex + 1 < preset->Clothes.size() ? s.outfitIndex + 1 : 0;
           }));
        on("hair", change([](CharacterViewSettings& s) {
               // Works as for the outfit, but counts the preset's Heads; the two indices move
               // independently of each other.
               const auto& preset = s.index < s.presets.size() ? s.presets[s.index] : nullptr;
               s.hairIndex = preset && s.hairIndex + 1 < preset->Heads.size() ? s.hairIndex + 1 : 0;
           }));
        on("mask_toggle", change([](CharacterViewSettings& s) { s.mask = !s.mask; }));
    }
    if (Platform::View* bundles = binding.Require<Platform::View>("panel/box/bundle_test")) {
        bundles->Hide();
        // Only the view is kept for now; BundleTest_GUIAction makes the controller that fills it.
        _bundleTestView = Platform::ViewRef(bundles);
        if (auto* back = bundles->FindAs<Platform::ButtonView>("back")) back->SetOnClick([this] { BundleTest_GUIAction(); });
    }
    InitLocalizations();
}

void DevelopmentBlockController::BundleTest_GUIAction() {
    Platform::View* view = _bundleTestView.Get();
    // OpenSubPanel stands last because it changes what is shown, so it must not run when the test
    // cannot. A false result means this click closed the sub-panel, and there is nothing to fill.
    if (view == nullptr || _services.bundles == nullptr || !OpenSubPanel(*view)) return;
    // Made on first use: it switches the game logger on.
    if (!_bundleTest) {
        _bundleTest = std::make_unique<TestBundlesController>(*view, *_services.bundles, _services.bookId, _services.chapterId);
        // The label of the logs button has to follow, or it would still show the state from before
        // the controller was made.
        ShowLogsState();
    }
    // Runs at each opening, not just the first, while the controller itself is kept.
    _bundleTest->ShowTarget();
}

bool DevelopmentBlockController::OpenSubPanel(Platform::View& view) {
    if (view.IsVisible()) {
        view.Hide();
        return false;
    }
    // A reference may be empty when the layout lacks that sub-panel or, for the preview, when
    // there is no scheduler.
    for (Platform::View* other : {_partSwitchView.Get(), _previewView.Get(), _bundleTestView.Get()})
        if (other != nullptr && other != &view) other->Hide();
    view.Show();
    return true;
}

void DevelopmentBlockController::Previews_GUIAction() {
    Platform::View* preview = _previewView.Get();
    if (preview == nullptr || _preview == nullptr || !OpenSubPanel(*preview)) return;
    // The list is fetched again at each opening, so it follows the chapter that is running now.
    // Only the list is replaced: the chosen index, emotion, outfit, hair and mask carry over from
    // the last opening.
    _preview->Settings().presets = _services.presets ? _services.presets() : PresetList{};
    _preview->Refresh();
}

void DevelopmentBlockController::InitLocalizations() {
    Platform::View* panel = _panel.Get();
    if (panel == nullptr) return;
    // Paths are relative to the panel, so they lack the "panel/" prefix that the constructor uses
    // with the binding. A path without a text view is skipped.
    auto set = [panel](std::string_view path, std::string_view key, std::string_view fallback) {
        if (auto* text = panel->FindAs<Platform::TextView>(path)) text->SetText(UiTextOr(key, fallback));
    };
    set("box/title", "dev_title", "Developer tools");
    set("box/note", "dev_note", "Dimmed buttons need a service this build does not have");
    // The name serves for both the path and the text key: "offerwall" gives
    // box/buttons/offerwall/label and dev_offerwall. A new button needs an entry here as well as a
    // Bind call. The logs button is left out because its label depends on the logger's state,
    // which ShowLogsState handles.
    static constexpr std::pair<std::string_view, std::string_view> kLabels[] = {
        {"error_message", "Error message"}, {"offerwall", "Offerwall"},         {"rewarded", "Rewarded video"},
        {"keys_popup", "Not enough keys"},  {"gems_popup", "Not enough crystals"}, {"review_app", "Rate the app"},
        {"complete_chapter", "Complete chapter"}, {"parts", "Go to a part"},   {"clear_server", "Clear server data"},
        {"request_resource", "Request resources"}, {"clear_settings", "Clear settings"},
        {"previews", "Character preview"}, {"bundle_test", "Bundle test"}};
    for (const auto& [name, fallback] : kLabels)
        set("box/buttons/" + std::string(name) + "/label", "dev_" + std::string(name), fallback);
    ShowLogsState();
    set("box/part_switch/title", "dev_parts", "Go to a part");
    set("box/part_switch/go/label", "dev_parts_go", "Go");
    set("box/preview/title", "dev_previews", "Character preview");
    set("box/bundle_test/title", "dev_bundle_test", "Bundle test");
    set("box/bundle_test/request/label", "dev_bundles_request", "Load the chapter's bundles");
    set("box/preview/emotion/label", "dev_preview_emotion", "Next emotion");
    set("box/preview/outfit/label", "dev_preview_outfit", "Next outfit");
    set("box/preview/hair/label", "dev_preview_hair", "Next hair");
    set("box/preview/mask_toggle/label", "dev_preview_mask", "Mask on/off");
    if (auto* filter = panel->FindAs<Platform::InputFieldView>("box/part_switch/filter"))
        filter->SetPlaceholder(UiTextOr("dev_parts_filter", "Part id contains..."));
}

// Connects one button under box/buttons to a member action. An unavailable button gets no handler
// at all, besides being dimmed and not interactable. The handler captures this, so the controller
// has to live as long as the button can be clicked.
void DevelopmentBlockController::Bind(std::string_view name, bool available, void (DevelopmentBlockController::*action)()) {
    Platform::View* panel = _panel.Get();
    auto* button = panel != nullptr ? panel->FindAs<Platform::ButtonView>("box/buttons/" + std::string(name)) : nullptr;
    if (button == nullptr) {
        Core::GameLogger::LogError("DevelopmentBlockController: the panel has no button " + std::string(name));
        return;
    }
    button->SetInteractable(available);
    button->SetOpacity(available ? 1.0f : kUnavailableOpacity);
    if (available) button->SetOnClick([this, action] { (this->*action)(); });
}

void DevelopmentBlockController::ErrorMessageTest_GUIAction() {
    Game::MessagesWindow* messages = _services.messages;
    // The close handler holds the window pointer and not this controller, so the message can still
    // be closed once the controller is gone.
    messages->ErrorMessage_Setup("Error message", "This is test error", "OK", [messages] { messages->ErrorMessage_Close(); },
                                 nullptr);
    messages->ErrorMessage_Open();
}

void DevelopmentBlockController::OfferwallTest_GUIAction() { _services.offerwall(); }
void DevelopmentBlockController::RewardedShowTest_GUIAction() { _services.rewardedVideo("another_gems"); }
void DevelopmentBlockController::ErrorKeysPopupTest_GUIAction() { _services.notEnoughKeys(); }
void DevelopmentBlockController::ErrorGemsPopupTest_GUIAction() { _services.notEnoughGems(); }

void DevelopmentBlockController::ClearSettings_GUIAction() {
    // An incomplete deletion is only logged; the application quits either way.
    if (!_services.settings->DeleteAll()) Core::GameLogger::LogWarning("DevelopmentBlockController: the settings were not all deleted");
    _services.quit();
}

void DevelopmentBlockController::CompleteCurrentChapterTest_GUIAction() { _services.completeChapter(); }
void DevelopmentBlockController::ReviewApp() { _services.rateApp->Open(); }
void DevelopmentBlockController::ClearServerData_GUIAction() { _services.clearServerData(); }
void DevelopmentBlockController::RequestResource_GUIAction() { _services.requestResource(); }

void DevelopmentBlockController::EnabledLogs_GUIAction() {
    Core::GameLogger::EnabledLogs = !Core::GameLogger::EnabledLogs;
    ShowLogsState();
}

// Reads the logger's static flag each time instead of keeping a copy, since the flag can also
// change outside this class. Whoever changes it has to call this for the label to follow.
void DevelopmentBlockController::ShowLogsState() {
    Platform::View* panel = _panel.Get();
    auto* label = panel != nullptr ? panel->FindAs<Platform::TextView>("box/buttons/logs/label") : nullptr;
    if (label == nullptr) return;
    label->SetText(Core::GameLogger::EnabledLogs ? UiTextOr("dev_logs_on", "Logs: on") : UiTextOr("dev_logs_off", "Logs: off"));
}

void DevelopmentBlockController::Parts_GUIAction() {
    Platform::View* parts = _partSwitchView.Get();
    if (parts == nullptr || _partSwitch == nullptr || !OpenSubPanel(*parts)) return;
    // Called only when the click has opened the switcher, and again at each later opening.
    _partSwitch->InitPartsDropdown();
}

void DevelopmentBlockController::Show() {
    // The interface texts may have arrived (or changed language) since the panel was made.
    InitLocalizations();
    if (Platform::View* panel = _panel.Get()) panel->Show();
}

void DevelopmentBlockController::Hide() {
    // Hides the panel alone; a sub-panel that is open at this moment is not closed.
    if (Platform::View* panel = _panel.Get()) panel->Hide();
}

bool DevelopmentBlockController::IsShown() const {
    const Platform::View* panel = _panel.Get();
    return panel != nullptr && panel->IsVisible();
}

}  // namespace Quillon::Dev
