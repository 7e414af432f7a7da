#pragma once
// The developer panel (`DevelopmentBlockController`): test buttons that each do one thing, over the
// same managers as the game. Laid out in resources/ui/developer_panel.json under "panel":
//   buttons/error_message     ErrorMessageTest_GUIAction: the error message "Error message" /
//                             "This is test error" with the button "OK", which closes it
//   buttons/offerwall         OfferwallTest_GUIAction: the ad service's offerwall
//   buttons/rewarded          RewardedShowTest_GUIAction: a rewarded video for "another_gems"
//   buttons/keys_popup        ErrorKeysPopupTest_GUIAction: the not-enough-keys popup
//   buttons/gems_popup        ErrorGemsPopupTest_GUIAction: the not-enough-crystals popup
//   buttons/clear_settings    deletes every stored setting and quits
//   buttons/complete_chapter  CompleteCurrentChapterTest_GUIAction: completes the running chapter
//   buttons/review_app        ReviewApp: the rate-the-app controller's Open
//   buttons/clear_server      ClearServerData_GUIAction (DevActionsManager)
//   buttons/request_resource  RequestResource_GUIAction (DevActionsManager)
//   buttons/logs              switches the game logger on and off (GameLogger::EnabledLogs)
//   buttons/parts             shows the part switcher ("part_switch")
//   buttons/previews          shows the character preview ("preview"): the running chapter's
//                             presets, with buttons for the preset, emotion, outfit, hair and mask
//   buttons/bundle_test       shows the bundle-loading test ("bundle_test", TestBundlesController)
//   close                     hides the panel
// A button whose service this build does not have is shown dimmed and does nothing.
//
// `DevBlockController` sits on the panel's view and hides it as soon as it is made; the "toggle"
// button beside it (the layout has it only for `quillon --dev`) shows and hides the panel.

#include "dev/chapter_part_switch_controller.h"
#include "dev/test_bundles_controller.h"
#include "dev/test_character_view_controller.h"
#include "platform/view.h"

#include <functional>
#include <memory>
#include <string>

namespace Quillon::Platform {
class ButtonView;
class Scheduler;
class ISettingsStore;
}  // namespace Quillon::Platform

namespace Quillon::Game {
class MessagesWindow;
class IRateAppController;
}  // namespace Quillon::Game

namespace Quillon::Dev {

struct DevelopmentServices {
    Game::MessagesWindow* messages = nullptr;
    Platform::ISettingsStore* settings = nullptr;
    std::function<void()> quit;
    std::function<void()> completeChapter;  // nothing when no chapter can run here
    Game::IRateAppController* rateApp = nullptr;
    std::function<void()> notEnoughGems;
    std::function<void()> notEnoughKeys;
    std::function<void()> offerwall;                                // the ad service's
    std::function<void(const std::string& placement)> rewardedVideo;  // the ad service's
    std::function<void()> clearServerData;                          // DevActionsManager's
    std::function<void()> requestResource;
    PartSwitchServices parts;
    // The running chapter's character presets (heroes and actors), for the preview.
    std::function<PresetList()> presets;
    Platform::Scheduler* scheduler = nullptr;  // the preview's face cross-fade
    // The bundle-loading test: the bundle manager (none where the game loads no bundles) and the
    // book and chapter it requests.
    IBundleTestSource* bundles = nullptr;
    std::function<std::string()> bookId, chapterId;
};

// Hides the view it sits on as soon as it is made.
class DevBlockController {
public:
    explicit DevBlockController(Platform::View& view);
};

class DevelopmentBlockController {
public:
    // `root`: the loaded developer_panel view (its "panel" and "toggle").
    DevelopmentBlockController(Platform::View& root, DevelopmentServices services);

    void ErrorMessageTest_GUIAction();
    void OfferwallTest_GUIAction();
    void RewardedShowTest_GUIAction();
    void ErrorKeysPopupTest_GUIAction();
    void ErrorGemsPopupTest_GUIAction();
    void ClearSettings_GUIAction();
    void CompleteCurrentChapterTest_GUIAction();
    void ReviewApp();
    void ClearServerData_GUIAction();
    void RequestResource_GUIAction();
    void EnabledLogs_GUIAction();
    void Parts_GUIAction();
    void Previews_GUIAction();
    void BundleTest_GUIAction();

    // Fills the panel's texts in the current language.
    void InitLocalizations();

    void Show();
    void Hide();
    bool IsShown() const;
    ChapterPartSwitchController* PartSwitch() noexcept { return _partSwitch.get(); }
    TestCharacterViewController* Preview() noexcept { return _preview.get(); }
    TestBundlesController* BundleTest() noexcept { return _bundleTest.get(); }

private:
    void Bind(std::string_view name, bool available, void (DevelopmentBlockController::*action)());
    void ShowLogsState();
    // Shows one of the panel's sub-panels (part switcher, preview, bundle test) over the buttons,
    // hiding the others; a shown one is hidden instead. Whether it is shown now.
    bool OpenSubPanel(Platform::View& view);

    Platform::ViewRef _panel;
    Platform::ViewRef _partSwitchView;
    DevelopmentServices _services;
    std::unique_ptr<DevBlockController> _block;
    std::unique_ptr<ChapterPartSwitchController> _partSwitch;
    Platform::ViewRef _previewView;
    std::unique_ptr<TestCharacterViewController> _preview;
    Platform::ViewRef _bundleTestView;
    std::unique_ptr<TestBundlesController> _bundleTest;  // made when first shown
};

}  // namespace Quillon::Dev
