/*
 * Fills the wardrobe's item panels, styles list and dots with texts and click actions, and starts
 * the matching states on the WardrobeAnimationController passed to them. An item goes through
 * WardrobeCurrentItemViewController, which picks the full or the parted panel and remembers it, so
 * that later open, close and apply calls reach the panel last filled. The styles list copies the
 * style ids from the book, shows them a page at a time and hands a clicked id to its owner's
 * callback. Views are kept as references that are tested before use, so a view that is gone is
 * skipped. The dots need Init() for a new set of items before ActivateToggleById() can move the
 * light.
 */
#include "ui/wardrobe/wardrobe_views.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/text_view.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::View;

namespace {

// Does nothing when the view is missing or is not a TextView, so callers pass optional labels
// without testing them.
void SetText(const Platform::ViewRef& view, std::string text) {
    if (auto* label = view.GetAs<Platform::TextView>()) label->SetText(std::move(text));
}

// A null button fails the cast as a view of another type does, and the action is then dropped
// without a log.
void Bind(View* button, std::function<void()> action) {
    if (auto* control = dynamic_cast<Platform::ButtonView*>(button)) control->SetOnClick(std::move(action));
}

// Logs a missing view but still returns null: the caller decides whether it can go on without it.
// Of the views looked up this way, only an item panel's option button stops construction.
View* Require(View& root, std::string_view path, std::string_view owner) {
    View* view = root.Find(path);
    if (view == nullptr) GameLogger::LogError(fmt::format("{}: the layout has no \"{}/{}\"", owner, root.Path(), path));
    return view;
}

}  // namespace

// A missing text, or no text source at all, gives a warning and the key itself, so the label shows
// the raw key instead of staying empty.
std::string WardrobeUiText(const IWardrobeTexts* texts, std::string_view key) {
    if (texts != nullptr) {
        if (std::optional<std::string> text = texts->GetUiLocaledText(key)) return *text;
    }
    GameLogger::LogWarning(fmt::format("Wardrobe: no interface text \"{}\"", key));
    return std::string(key);
}

// Falls back to the key without a warning. The styles list passes style ids as keys, so a style
// with no name in the book appears under its id.
std::string WardrobeBookText(const IWardrobeBook& book, std::string_view key) {
    if (std::optional<std::string> text = book.GetLocaledText(key)) return *text;
    return std::string(key);
}

// ---------------------------------------------------------------- item panels

WardrobeItemController::WardrobeItemController(View& panel, bool isFullView, WardrobeAnimationController& animation,
                                               Platform::Scheduler& scheduler)
    : _panel(&panel), _isFullView(isFullView), _animation(animation) {
    _header = Require(panel, "box/header", "WardrobeItemController");
    _description = Require(panel, "box/description", "WardrobeItemController");
    // Only the full panel leads back to the styles list. On the parted panel _backToStyles stays
    // empty, and SetTexts() then drops that text.
    if (isFullView) _backToStyles = Require(panel, "box/back_to_styles/text", "WardrobeItemController");
    View* option = Require(panel, "box/option", "WardrobeItemController");
    // The later setup calls use _option without a test, so a panel without its button must fail
    // here rather than at the first item.
    if (option == nullptr) throw std::invalid_argument("WardrobeItemController: the panel has no option button");
    _option = std::make_unique<OptionComponent>(*option, scheduler);
}

void WardrobeItemController::SetTexts(std::string header, std::string description, std::string backToStyles) {
    SetText(_header, std::move(header));
    SetText(_description, std::move(description));
    if (_backToStyles) SetText(_backToStyles, std::move(backToStyles));
}

void WardrobeItemController::SetupFree(std::string header, std::string description, std::string applyButtonText,
                                       std::function<void()> action, std::string backToStyles) {
    // The texts and the button are set before Open() starts the appear state, so the panel comes
    // in with the new item already on it.
    SetTexts(std::move(header), std::move(description), std::move(backToStyles));
    _option->SetupFree(std::move(applyButtonText), std::move(action));
    _optionShow = _option->Show({});
    Open();
}

void WardrobeItemController::SetupPremium(std::string header, std::string description, std::string applyButtonText,
                                          std::function<void()> action, std::string cost, std::string backToStyles) {
    SetTexts(std::move(header), std::move(description), std::move(backToStyles));
    _option->SetupPremium(std::move(applyButtonText), std::move(action), std::move(cost));
    _optionShow = _option->Show({});
    Open();
}

void WardrobeItemController::Open() {
    if (_isFullView) _animation.AppearFullItem();
    else _animation.AppearPartedItem();
}

void WardrobeItemController::Close() {
    if (_isFullView) _animation.CloseFullItem();
    else _animation.ClosePartedItem();
}

// Panel and price together select one of four apply states; a free item on the parted panel, for
// example, ends in ApplyFreePartedItem().
void WardrobeItemController::Apply(bool premium) {
    if (_isFullView) premium ? _animation.ApplyPremiumFullItem() : _animation.ApplyFreeFullItem();
    else premium ? _animation.ApplyPremiumPartedItem() : _animation.ApplyFreePartedItem();
}

// Replaces only the button's label and action. The header and description stay, and no appear
// state is started, unlike SetupFree().
void WardrobeItemController::SetButtonFree(std::string applyButtonText, std::function<void()> action) {
    _option->SetupFree(std::move(applyButtonText), std::move(action));
}

void WardrobeItemController::ChangeState() {
    if (_isFullView) _animation.ChangeStateFullItem();
    else _animation.ChangeStatePartedItem();
}

WardrobeCurrentItemViewController::WardrobeCurrentItemViewController(WardrobeItemController& full,
                                                                     WardrobeItemController& parted,
                                                                     ICurrencyWindow* currencyWindow)
    : _fullViewController(full), _partedViewController(parted), _currencyWindow(currencyWindow) {}

// The chosen panel is remembered because Open(), Close() and Apply() carry no panel argument.
// Until the first ShowFree() or ShowPremium() there is none, and those calls leave both panels
// alone.
WardrobeItemController& WardrobeCurrentItemViewController::Choose(bool showFullView) {
    _currentController = showFullView ? &_fullViewController : &_partedViewController;
    return *_currentController;
}

void WardrobeCurrentItemViewController::ShowFree(bool showFullView, std::string header, std::string description,
                                                 std::string applyButtonText, std::function<void()> action,
                                                 std::string backToStyles) {
    Choose(showFullView).SetupFree(std::move(header), std::move(description), std::move(applyButtonText),
                                   std::move(action), std::move(backToStyles));
}

void WardrobeCurrentItemViewController::ShowPremium(bool showFullView, std::string header, std::string description,
                                                    std::string applyButtonText, std::function<void()> action,
                                                    std::string cost, std::string backToStyles) {
    Choose(showFullView).SetupPremium(std::move(header), std::move(description), std::move(applyButtonText),
                                      std::move(action), std::move(cost), std::move(backToStyles));
}

void WardrobeCurrentItemViewController::Open() {
    if (_currentController != nullptr) _currentController->Open();
}

void WardrobeCurrentItemViewController::Close() {
    if (_currentController != nullptr) _currentController->Close();
    // The crystal display is hidden even when no panel has been chosen yet; the currency window
    // itself is optional.
    if (_currencyWindow != nullptr) _currencyWindow->CrystalCurrencyShow(false);
}

void WardrobeCurrentItemViewController::Apply(bool isPremium) {
    if (_currentController != nullptr) _currentController->Apply(isPremium);
    if (_currencyWindow != nullptr) _currencyWindow->CrystalCurrencyShow(false);
}

// ---------------------------------------------------------------- the styles list

StylesPageElement::StylesPageElement(View& root, std::function<void(const std::string&)> onClick)
    : _root(&root), _nameText(root.Find("name")), _onClick(std::move(onClick)) {
    // The button's action holds this element's address, so the element must stay where it was
    // built for as long as the button can be clicked.
    Bind(&root, [this] { Click_GUIAction(); });
}

void StylesPageElement::Init(std::string styleId, std::string name) {
    _styleId = std::move(styleId);
    SetText(_nameText, std::move(name));
    if (View* root = _root.Get()) root->Show();
}

// The style id is kept while the element is hidden; the next Init() replaces it.
void StylesPageElement::Hide() {
    if (View* root = _root.Get()) root->Hide();
}

void StylesPageElement::Click_GUIAction() {
    if (_onClick && !_styleId.empty()) {
        // The callback gets a copy because it may lead to Init() on this same element, which would
        // change _styleId while the callback still reads it. An element that has not been given a
        // style has an empty id and ignores clicks.
        const std::string styleId = _styleId;
        _onClick(styleId);
    }
}

WardrobeItemsStylesViewController::WardrobeItemsStylesViewController(View& styles,
                                                                     WardrobeAnimationController& animation,
                                                                     IWardrobeBook& book, const IWardrobeTexts* texts,
                                                                     std::function<void(const std::string&)> onStyle)
    : _animation(animation), _book(book), _texts(texts), _onStyle(std::move(onStyle)) {
    _headerText = Require(styles, "box/header", "WardrobeItemsStylesViewController");
    _moreButton = Require(styles, "box/more", "WardrobeItemsStylesViewController");
    _moreText = Require(styles, "box/more/text", "WardrobeItemsStylesViewController");
    Bind(_moreButton.Get(), [this] { MoreClick_GUIAction(); });
    View* elements = Require(styles, "box/elements", "WardrobeItemsStylesViewController");
    // Children beyond MAX_ELEMENTS_ON_PAGE are left unused. Without the container the count is 0,
    // and the list works but shows no styles.
    const std::size_t count = elements != nullptr ? std::min<std::size_t>(elements->ChildCount(), MAX_ELEMENTS_ON_PAGE) : 0;
    // Reserving first keeps the vector from reallocating while it fills. A reallocation would move
    // the elements and leave the click actions bound in their constructor with dead addresses.
    _elements.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        _elements.emplace_back(*elements->ChildAt(i), [this](const std::string& styleId) { StyleClicked(styleId); });
    }
}

// The type matters only when showing. A type other than outfit or head keeps the previous header
// and gives an empty list.
void WardrobeItemsStylesViewController::OpenClose(bool show, CustomizeType type) {
    if (!show) {
        Close();
        return;
    }
    if (type == CustomizeType::outfit) SetText(_headerText, WardrobeUiText(_texts, "outfitstyles"));
    else if (type == CustomizeType::head) SetText(_headerText, WardrobeUiText(_texts, "hairstyles"));
    // Must be set before BuildFirst(), which picks the book's outfit or hair styles by it.
    _customizeType = type;
    BuildFirst();
    _animation.AppearStyles();
}

void WardrobeItemsStylesViewController::Close() {
    _animation.CloseStyles();
    if (View* more = _moreButton.Get()) more->Hide();
    for (StylesPageElement& element : _elements) element.Hide();
}

void WardrobeItemsStylesViewController::BuildFirst() {
    _styles.clear();
    // A failure while reading the book must not break the wardrobe: ids collected so far are
    // dropped, and the code below builds an empty first page.
    try {
        const Core::IdSetMap* styles = _customizeType == CustomizeType::outfit ? &_book.FilteredOutfitsStyles()
                                       : _customizeType == CustomizeType::head ? &_book.FilteredHairsStyles()
                                                                               : nullptr;
        if (styles != nullptr) {
            for (const auto& entry : styles->Entries()) _styles.push_back(entry.first);
        }
    } catch (const std::exception& e) {
        Core::CrashReporter::Log("Не удалось создать список доступных стилей. Обработано");
        GameLogger::LogError("WardrobeItemsStylesViewController: the styles cannot be read", e);
        _styles.clear();
    }
    const int count = static_cast<int>(_styles.size());
    // Rounds up so that a partly filled last page counts. With 4 a page, 9 styles give (9 + 3) / 4
    // = 3 pages, 8 give 2 and none give 0.
    _pagesCount = (count + MAX_ELEMENTS_ON_PAGE - 1) / MAX_ELEMENTS_ON_PAGE;
    _lastIndex = count - 1;
    // With a single page there is nothing to turn to, so the button is hidden.
    if (View* more = _moreButton.Get()) more->SetVisible(_pagesCount > 1);
    _currentPageIndex = 0;
    BuildElementsForPage(0);
}

void WardrobeItemsStylesViewController::BuildElementsForPage(int pageIndex) {
    GameLogger::Log(fmt::format("<color=green><b>WARDROBE BuildElementsForPage pageIndex={0} _pagesCount={1}</b></color>",
                                pageIndex, _pagesCount));
    const int firstIndex = pageIndex * MAX_ELEMENTS_ON_PAGE;
    const int left = static_cast<int>(_styles.size()) - firstIndex;
    const int views = static_cast<int>(_elements.size());
    // A full page uses the views there are, the last page only what is left. With 9 styles, 4 a
    // page and 4 views, page 0 has 9 left and shows 4; page 2 starts at index 8, has 1 left and
    // shows 1. The lower bound of 0 covers a page index past the end.
    const int count = std::max(0, left < MAX_ELEMENTS_ON_PAGE ? std::min(left, views) : views);
    GameLogger::Log(fmt::format("<color=green><b>WARDROBE BuildPage firstIndex={0} count={1}</b></color>", firstIndex,
                                count));
    // Hiding everything first keeps a short page from showing leftovers of the page before it.
    for (StylesPageElement& element : _elements) element.Hide();
    for (int i = 0; i < count; ++i) {
        const std::string& styleId = _styles[static_cast<std::size_t>(firstIndex + i)];
        _elements[static_cast<std::size_t>(i)].Init(styleId, WardrobeBookText(_book, styleId));
    }
    // Page indexes start at 0 but the reader sees them from 1: index 0 of 3 pages reads "1/3".
    SetText(_moreText, fmt::format("{0}/{1}", pageIndex + 1, _pagesCount));
}

void WardrobeItemsStylesViewController::MoreClick_GUIAction() {
    _animation.ChangeStylesPage();
    // Wraps round after the last page: with 3 pages the index goes 0, 1, 2, 0.
    _currentPageIndex = _currentPageIndex + 1 < _pagesCount ? _currentPageIndex + 1 : 0;
    BuildElementsForPage(_currentPageIndex);
}

// The owner's callback runs before the change to the item panel. The id is still valid afterwards,
// even if the callback rebuilt the list, because the click passed a copy.
void WardrobeItemsStylesViewController::StyleClicked(const std::string& styleId) {
    if (_onStyle) _onStyle(styleId);
    ChangeStylesToFullItem();
}

// ---------------------------------------------------------------- dots and arrows

WardrobeTogglesController::WardrobeTogglesController(View& dots, View* arrowsLeftRightFull,
                                                     View* arrowsLeftRightParted)
    : _arrowsLeftRightFull(arrowsLeftRightFull), _arrowsLeftRightParted(arrowsLeftRightParted) {
    for (std::size_t i = 0; i < dots.ChildCount(); ++i) _toggles.emplace_back(dots.ChildAt(i));
    // The spacing is measured here, before Init() moves the dots. With fewer than two dots the
    // member keeps its initial value.
    if (dots.ChildCount() > 1) _spacing = dots.ChildAt(1)->Position().x - dots.ChildAt(0)->Position().x;
}

void WardrobeTogglesController::Init(int count, int currentActiveIndex) {
    // Too many items is only a warning: those past the last dot can still be shown, but no dot
    // lights for them, as Switch() ignores their index.
    if (count > ToggleCount()) {
        GameLogger::LogWarning(fmt::format("WardrobeTogglesController: {} items and only {} dots", count, ToggleCount()));
    }
    // Both panels' arrows are set, since this class does not know which panel is in use. One item
    // or none leaves nothing to browse.
    if (View* arrows = _arrowsLeftRightFull.Get()) arrows->SetVisible(count > 1);
    if (View* arrows = _arrowsLeftRightParted.Get()) arrows->SetVisible(count > 1);
    // The shown dots sit centred, at the layout's spacing.
    const float spacing = _spacing;
    for (int i = 0; i < ToggleCount(); ++i) {
        if (View* dot = _toggles[static_cast<std::size_t>(i)].Get()) {
            dot->SetVisible(i < count);
            // With spacing 30, three items put the dots at -30, 0 and 30, and two put them at -15
            // and 15. The division is in floats because an integer one would lose the half step
            // and shift even counts off centre. The height stays as laid out.
            dot->SetPosition({(static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * spacing, dot->Position().y});
        }
        Switch(i, i == currentActiveIndex);
    }
    _lastToggle = currentActiveIndex;
}

// Touches only the dot lit before and the new one, relying on Init() for the rest. The old one
// goes off first, so choosing the same id again leaves it lit.
void WardrobeTogglesController::ActivateToggleById(int id) {
    if (_lastToggle >= 0) Switch(_lastToggle, false);
    Switch(id, true);
    _lastToggle = id;
}

void WardrobeTogglesController::Switch(int index, bool on) {
    // Lets callers pass an index without checking it against the number of dots.
    if (index < 0 || index >= ToggleCount()) return;
    View* dot = _toggles[static_cast<std::size_t>(index)].Get();
    if (View* light = dot != nullptr ? dot->FindChild("on") : nullptr) light->SetVisible(on);
}

bool WardrobeTogglesController::IsShown(int index) const {
    if (index < 0 || index >= ToggleCount()) return false;
    const View* dot = _toggles[static_cast<std::size_t>(index)].Get();
    return dot != nullptr && dot->IsVisible();
}

// Reads the light's own visibility, not _lastToggle, so it tells what is on the view. A missing
// dot or light counts as off.
bool WardrobeTogglesController::IsOn(int index) const {
    if (index < 0 || index >= ToggleCount()) return false;
    const View* dot = _toggles[static_cast<std::size_t>(index)].Get();
    const View* light = dot != nullptr ? dot->FindChild("on") : nullptr;
    return light != nullptr && light->IsVisible();
}

// ---------------------------------------------------------------- the window

WardrobeWindow::WardrobeWindow(View& window, Platform::Scheduler& scheduler, WardrobeAnimationController& animation,
                               std::function<void()> setBackground)
    : BaseWindow(window, scheduler), _animation(animation), _setBackground(std::move(setBackground)) {}

void WardrobeWindow::Show() {
    // The background is set before the window shows, so that it does not appear with the previous
    // one.
    if (_setBackground) _setBackground();
    BaseWindow::Show();
}

void WardrobeWindow::Hide() {
    BaseWindow::Hide();
    // Called on the animation controller rather than on one panel, so it does not depend on which
    // panel or list was open.
    _animation.ClosedAll();
}

// Takes the same two steps as Hide(), so a change meant for both has to be made in both.
void WardrobeWindow::HideParted() {
    BaseWindow::Hide();
    _animation.ClosedAll();
}

}  // namespace Quillon::Game
