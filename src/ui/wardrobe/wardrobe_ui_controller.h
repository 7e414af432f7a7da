#pragma once
// The wardrobe: where the hero's hair style (head), outfit and, in some books, the character are
// chosen on a preview figure, applied for free or bought for crystals. Two modes:
// - the full wardrobe (Open(), the reading screen's wardrobe button): the main group (hair
//   styles, outfits) -> the styles available at the current part, 4 a page -> one style's items,
//   browsed with the arrows or swipes and applied or bought; the reader leaves with the
//   back-to-story button and finds the line they were on again;
// - a parted step (PartedSetup(), a `customize` task): the item panel alone with a fixed list of
//   items or characters; applying one ends the step and the story goes on 1.3 s later.
//
// A screen-bound singleton (one per screen). Its views are WardrobeLayout's; its states and
// timings are the WardrobeAnimationController's states plus these delays:
//   the preview follows an arrow or swipe 0.35 s later (the preview's change state swaps the
//   figure then; a fast second arrow moves on again and both show the latest item);
//   a `customize` step right after another shows its first item 1 s later;
//   the story goes on 1.3 s after a parted apply or the back-to-story button (the reading
//   screen's return from the wardrobe).
// Input is blocked for the whole of a server sale and for the return after a parted step.
//
// A parted step whose shown id is not among its ids starts on the first id (logged) so that the
// reader can go on; a step without ids is skipped (logged) and the story goes on.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/singleton.h"
#include "tasks/customize_type.h"
#include "ui/reading/character_behaviour.h"
#include "ui/reading/reading_screen_services.h"
#include "ui/wardrobe/swipe_detector.h"
#include "ui/wardrobe/wardrobe_animation_controller.h"
#include "ui/wardrobe/wardrobe_layout.h"
#include "ui/wardrobe/wardrobe_services.h"
#include "ui/wardrobe/wardrobe_views.h"

namespace Quillon::Game {

class WardrobeUIController final : public Platform::GenericMBSingletone<WardrobeUIController>,
                                   public IWardrobeController {
public:
    static constexpr double kPreviewDelay = 0.35;
    static constexpr double kPartedPreviewDelay = 1.0;

    // `views` from WardrobeLayout::Load; they must outlive the controller (a view that is gone is
    // skipped). `services.book` is required.
    WardrobeUIController(const WardrobeViews& views, Platform::Scheduler& scheduler, WardrobeServices services);
    ~WardrobeUIController() override;

    // ---- called by the reading screen (IWardrobeController)
    void Open() override;
    void PartedSetup(const std::vector<std::string>& customizeIds, std::string_view currentId,
                     CustomizeType customizeType) override;

    // ---- bound to the wardrobe's controls
    void HairStylesClick_GUIAction();
    void OutfitsStylesClick_GUIAction();
    void BackToMainClick_GuiAction();
    void BackToStyles_GUIAction();
    void LeftClick_GUIAction();
    void RightClick_GUIAction();
    void BackToStoryClick_GuiAction();
    // A style of the styles list: its items on the full item panel.
    void ShowCurrentItemFull(const std::string& styleId);

    // The reader leaves the book with the wardrobe open: the window hides at once, a sale's or a
    // step's input block ends, the next Open() starts on the main group again.
    void HideWardrobe();

    // ---- from the view layer
    void BackgroundShowHide(bool show);
    // The wardrobe background of the current part (when the window is shown).
    void SetBackground();

    // ---- state
    bool IsShown() const noexcept;
    bool IsFullWardrobeMode() const noexcept { return _isFullWardrobeMode; }
    CustomizeType CurrentCustomizeType() const noexcept { return _currentCustomizeType; }
    const std::vector<std::string>& CustomizeIds() const noexcept { return _customizeIds; }
    const std::string& CurrentId() const noexcept { return _currentId; }
    int CurrentListIndex() const noexcept { return _currentListIndex; }
    bool SwipeEnabled() const noexcept { return _swipeEnabled; }
    bool PremiumParticlesShown() const noexcept;
    // A sale or a parted step's return is under way: the wardrobe's buttons do nothing.
    bool IsBusy() const noexcept { return _busy; }

    WardrobeAnimationController& Animation() noexcept { return *_animation; }
    WardrobeItemsStylesViewController& ItemsStylesView() noexcept { return *_itemsStylesView; }
    WardrobeCurrentItemViewController& CurrentItemView() noexcept { return *_currentItemView; }
    WardrobeTogglesController& Toggles() noexcept { return *_wardrobeTogglesController; }
    CharacterBehaviour& Preview() noexcept { return *_preview; }
    SwipeDetector& Swipes() noexcept { return _swipeDetector; }
    WardrobeWindow& Window() noexcept { return *_window; }
    const WardrobeViews& Views() const noexcept { return _views; }

private:
    void SetLocalizationTexts();
    void PreviewSetup(const std::string& id);
    // The preview in a given look; false (logged) when the preset lacks a picture it needs.
    bool ShowLook(const IWardrobeBook::PresetPtr& preset, std::string_view clothId, std::string_view headId,
                  EmotionType emotion);
    void PreviewCurrentLook();
    void ShowChoseCustomize(CustomizeType type, const std::string& id);
    void ShowPhenotype(const std::string& id);
    void FreeButtonClickAction(CustomizeType type, const std::string& id);
    void BuyButtonClickAction(CustomizeType type, const std::string& id, int cost);
    void OnUnlock(CustomizeType type, const std::string& id, int cost, UnlockStatus status);
    // Puts the item on, saves, reports; answers the id it replaced.
    std::string PutOn(CustomizeType type, const std::string& id);
    void Applied(CustomizeType type, const std::string& id);
    void ApplyCustomize_FullItem(bool priced);
    void ApplyCustomize_PartedItem(bool priced);
    void OpenNotEnoughPopup();
    void SubscribeSwipes();
    void UnsubscribeSwipes();
    void OnSwipe(const SwipeData& swipe);
    void ReportChange(std::string_view oldId, std::string_view newId, CustomizeType type);
    void ShowParticles(bool show);
    void Lock();
    void Unlock();
    std::string Ui(std::string_view key) const { return WardrobeUiText(_services.texts, key); }
    std::string BookText(std::string_view key) const { return WardrobeBookText(*_services.book, key); }
    std::string BackToStylesText() const;
    Platform::RoutineHandle Delay(double seconds, std::function<void()> action);

    WardrobeViews _views;
    Platform::Scheduler& _scheduler;
    WardrobeServices _services;

    std::unique_ptr<WardrobeAnimationController> _animation;
    std::unique_ptr<CharacterBehaviour> _preview;
    std::unique_ptr<WardrobeItemController> _fullView;
    std::unique_ptr<WardrobeItemController> _partedView;
    std::unique_ptr<WardrobeCurrentItemViewController> _currentItemView;
    std::unique_ptr<WardrobeItemsStylesViewController> _itemsStylesView;
    std::unique_ptr<WardrobeTogglesController> _wardrobeTogglesController;
    std::unique_ptr<WardrobeMainGroupViewController> _mainGroupView;
    std::unique_ptr<WardrobeWindow> _window;
    SwipeDetector _swipeDetector;
    std::set<std::string, std::less<>> _addedPictures;

    bool _isFullWardrobeMode = true;
    CustomizeType _currentCustomizeType = CustomizeType::none;
    std::vector<std::string> _customizeIds;
    std::string _currentId;
    int _currentListIndex = 0;
    IWardrobeBook::PresetPtr _lastPreset;
    bool _swipeEnabled = false;
    bool _busy = false;
    // Counts the visits ended (by HideWardrobe, or a step's apply): delayed previews and sale
    // answers of an earlier visit do nothing.
    int _visit = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
