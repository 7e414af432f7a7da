#pragma once
// The wardrobe's views, each over its part of resources/ui/wardrobe.json (wardrobe_layout.h):
//   WardrobeItemController              one item panel (full or parted): header, description,
//                                       the back-to-styles text, the apply/buy option button
//   WardrobeCurrentItemViewController   the two item panels and the one last set up
//   StylesPageElement                   one style of the styles list
//   WardrobeItemsStylesViewController   the styles list: 4 styles a page and the "1/3" more button
//   WardrobeTogglesController           the position dots and the two panels' arrows
//   WardrobeMainGroupViewController     the main group's minimize/restore toggle
//   WardrobeWindow                      the window as a whole: shown with the part's background
// They play their states through the WardrobeAnimationController; the flow that drives them is
// WardrobeUIController's.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine_handle.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "tasks/customize_type.h"
#include "ui/reading/option_component.h"
#include "ui/wardrobe/wardrobe_animation_controller.h"
#include "ui/wardrobe/wardrobe_services.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

// An interface text, or the key itself when the table lacks it (logged).
std::string WardrobeUiText(const IWardrobeTexts* texts, std::string_view key);
// A book text, or the key itself when the book's table lacks it.
std::string WardrobeBookText(const IWardrobeBook& book, std::string_view key);

class WardrobeItemController {
public:
    // `panel`: the panel's view ("full_item" or "parted_item"); its "box/header",
    // "box/description", "box/option" (an option button) and, for the full one,
    // "box/back_to_styles/text".
    WardrobeItemController(Platform::View& panel, bool isFullView, WardrobeAnimationController& animation,
                           Platform::Scheduler& scheduler);

    void SetupFree(std::string header, std::string description, std::string applyButtonText,
                   std::function<void()> action, std::string backToStyles);
    void SetupPremium(std::string header, std::string description, std::string applyButtonText,
                      std::function<void()> action, std::string cost, std::string backToStyles);
    void Open();
    void Close();
    void Apply(bool premium);
    void ChangeState();
    // The button turns to the free look in place (an item bought on the panel is owned now).
    void SetButtonFree(std::string applyButtonText, std::function<void()> action);

    bool IsFullView() const noexcept { return _isFullView; }
    OptionComponent& Option() noexcept { return *_option; }
    Platform::View* Panel() const noexcept { return _panel.Get(); }

private:
    void SetTexts(std::string header, std::string description, std::string backToStyles);

    Platform::ViewRef _panel;
    Platform::ViewRef _header;
    Platform::ViewRef _description;
    Platform::ViewRef _backToStyles;
    std::unique_ptr<OptionComponent> _option;
    Platform::RoutineHandle _optionShow;
    bool _isFullView;
    WardrobeAnimationController& _animation;
};

class WardrobeCurrentItemViewController {
public:
    WardrobeCurrentItemViewController(WardrobeItemController& full, WardrobeItemController& parted,
                                      ICurrencyWindow* currencyWindow);

    void ShowFree(bool showFullView, std::string header, std::string description, std::string applyButtonText,
                  std::function<void()> action, std::string backToStyles);
    void ShowPremium(bool showFullView, std::string header, std::string description, std::string applyButtonText,
                     std::function<void()> action, std::string cost, std::string backToStyles);
    void Open();
    // Also hides the currency window.
    void Close();
    void Apply(bool isPremium);
    void FullShowHide_GUIAction() { _fullViewController.ChangeState(); }
    void PartedShowHide_GUIAction() { _partedViewController.ChangeState(); }

    WardrobeItemController* CurrentController() const noexcept { return _currentController; }

private:
    WardrobeItemController& Choose(bool showFullView);

    WardrobeItemController& _fullViewController;
    WardrobeItemController& _partedViewController;
    WardrobeItemController* _currentController = nullptr;
    ICurrencyWindow* _currencyWindow;
};

class StylesPageElement {
public:
    // `root`: a button with a "name" text.
    StylesPageElement(Platform::View& root, std::function<void(const std::string& styleId)> onClick);
    void Init(std::string styleId, std::string name);
    void Hide();
    void Click_GUIAction();
    const std::string& StyleId() const noexcept { return _styleId; }
    Platform::View* Root() const noexcept { return _root.Get(); }

private:
    Platform::ViewRef _root;
    Platform::ViewRef _nameText;
    std::string _styleId;
    std::function<void(const std::string&)> _onClick;
};

class WardrobeItemsStylesViewController {
public:
    static constexpr int MAX_ELEMENTS_ON_PAGE = 4;

    // `styles`: the styles view; its "box/header", "box/more" (with "text") and the element
    // buttons "box/elements/element_0".. (as many as the layout has, at most 4 are used).
    // `onStyle` opens a style's items (WardrobeUIController::ShowCurrentItemFull).
    WardrobeItemsStylesViewController(Platform::View& styles, WardrobeAnimationController& animation,
                                      IWardrobeBook& book, const IWardrobeTexts* texts,
                                      std::function<void(const std::string& styleId)> onStyle);

    void OpenClose(bool show, CustomizeType type);
    void MoreClick_GUIAction();
    void ShowHide() { _animation.ChangeStateStyles(); }
    void ChangeStylesToFullItem() { _animation.ChangeStylesToFullItem(); }

    const std::vector<std::string>& Styles() const noexcept { return _styles; }
    int PagesCount() const noexcept { return _pagesCount; }
    int CurrentPageIndex() const noexcept { return _currentPageIndex; }
    std::vector<StylesPageElement>& Elements() noexcept { return _elements; }

private:
    void Close();
    void BuildFirst();
    void BuildElementsForPage(int pageIndex);
    void StyleClicked(const std::string& styleId);

    Platform::ViewRef _headerText;
    Platform::ViewRef _moreButton;
    Platform::ViewRef _moreText;
    std::vector<StylesPageElement> _elements;
    WardrobeAnimationController& _animation;
    IWardrobeBook& _book;
    const IWardrobeTexts* _texts;
    std::function<void(const std::string&)> _onStyle;
    CustomizeType _customizeType = CustomizeType::none;
    std::vector<std::string> _styles;
    int _pagesCount = 0;
    int _lastIndex = -1;
    int _currentPageIndex = 0;
};

class WardrobeTogglesController {
public:
    // `dots`: the container of the dots "dot_0".. (each switched on by its "on" child);
    // the two panels' arrow groups.
    WardrobeTogglesController(Platform::View& dots, Platform::View* arrowsLeftRightFull,
                              Platform::View* arrowsLeftRightParted);
    void Init(int count, int currentActiveIndex);
    void ActivateToggleById(int id);

    int ToggleCount() const noexcept { return static_cast<int>(_toggles.size()); }
    // Whether dot i is shown / switched on.
    bool IsShown(int index) const;
    bool IsOn(int index) const;

private:
    void Switch(int index, bool on);

    std::vector<Platform::ViewRef> _toggles;
    Platform::ViewRef _arrowsLeftRightFull;
    Platform::ViewRef _arrowsLeftRightParted;
    int _lastToggle = -1;
    float _spacing = 50.0f;
};

class WardrobeMainGroupViewController {
public:
    explicit WardrobeMainGroupViewController(WardrobeAnimationController& animation) : _animation(animation) {}
    void ShowHide() { _animation.ChangeStateMain(); }

private:
    WardrobeAnimationController& _animation;
};

class WardrobeWindow final : public BaseWindow {
public:
    // `setBackground` puts the part's wardrobe background on (WardrobeUIController::SetBackground).
    WardrobeWindow(Platform::View& window, Platform::Scheduler& scheduler, WardrobeAnimationController& animation,
                   std::function<void()> setBackground);
    void Show() override;
    void Hide() override;
    void HideParted();

private:
    WardrobeAnimationController& _animation;
    std::function<void()> _setBackground;
};

}  // namespace Quillon::Game
