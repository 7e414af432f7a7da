/*
 * Runs the wardrobe screen: it browses items, previews them on a figure, puts them on or buys
 * them, and gives control back to the story. It has two modes sharing one flag: the full wardrobe
 * goes from main group to styles to an item panel, while a parted step opens straight on a list of
 * ids and moves the story on once one is applied. Arrows, swipes and style choices change the
 * selected id and end in PreviewSetup, which redraws the figure and gives the panel's button its
 * action. Three members guard the flow: `_busy` rejects taps, `_visit` drops delayed work from an
 * earlier visit, and `_alive` stops callbacks that outlive the controller.
 */
#include "ui/wardrobe/wardrobe_ui_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <span>
#include <stdexcept>

#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "platform/texture_source.h"
#include "platform/view_tree.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::View;

namespace {

void Bind(Platform::ButtonView* button, std::function<void()> action) {
    if (button != nullptr) button->SetOnClick(std::move(action));
}

// A null root or a label that is absent or not a TextView is skipped silently, so a layout without
// that label still works.
void SetText(View* root, std::string_view path, std::string text) {
    if (auto* label = root != nullptr ? root->FindAs<Platform::TextView>(path) : nullptr) label->SetText(std::move(text));
}

}  // namespace

WardrobeUIController::WardrobeUIController(const WardrobeViews& views, Platform::Scheduler& scheduler,
                                           WardrobeServices services)
    : _views(views), _scheduler(scheduler), _services(services) {
    if (_services.book == nullptr) throw std::invalid_argument("WardrobeUIController: no book runner is bound");
    // Just the views dereferenced while the helpers are built are demanded here; others, such as
    // the backdrop, the sparkle and the swipe area, may be null and are tested where they are
    // used.
    if (views.window == nullptr || views.panels == nullptr || views.preview == nullptr || views.figure == nullptr ||
        views.fullItem == nullptr || views.partedItem == nullptr || views.styles == nullptr || views.dots == nullptr) {
        throw std::invalid_argument("WardrobeUIController: the wardrobe's views are not loaded");
    }
    // Built first because the item panels, the styles list, the main group and the window below
    // take a reference to it.
    _animation = std::make_unique<WardrobeAnimationController>(*views.panels, *views.preview);
    WardrobeAnimationController::Events events;
    // These lambdas read `_window` when an event fires, not now, which is why they can be set
    // before the window object exists.
    events.backgroundShowHide = [this](bool show) { BackgroundShowHide(show); };
    events.hideWindow = [this] { _window->Hide(); };
    events.hideWindowParted = [this] { _window->HideParted(); };
    _animation->SetEvents(std::move(events));

    _preview = std::make_unique<CharacterBehaviour>(*views.figure, scheduler, nullptr);
    _fullView = std::make_unique<WardrobeItemController>(*views.fullItem, true, *_animation, scheduler);
    _partedView = std::make_unique<WardrobeItemController>(*views.partedItem, false, *_animation, scheduler);
    _currentItemView = std::make_unique<WardrobeCurrentItemViewController>(*_fullView, *_partedView,
                                                                           _services.currencyWindow);
    _itemsStylesView = std::make_unique<WardrobeItemsStylesViewController>(
        *views.styles, *_animation, *_services.book, _services.texts,
        [this](const std::string& styleId) { ShowCurrentItemFull(styleId); });
    _wardrobeTogglesController =
        std::make_unique<WardrobeTogglesController>(*views.dots, views.fullArrows, views.partedArrows);
    _mainGroupView = std::make_unique<WardrobeMainGroupViewController>(*_animation);
    _window = std::make_unique<WardrobeWindow>(*views.window, scheduler, *_animation, [this] { SetBackground(); });
    if (views.swipeArea != nullptr) _swipeDetector.Attach(*views.swipeArea);

    Bind(views.hairStyles, [this] { HairStylesClick_GUIAction(); });
    Bind(views.outfitStyles, [this] { OutfitsStylesClick_GUIAction(); });
    Bind(views.backToStory, [this] { BackToStoryClick_GuiAction(); });
    Bind(views.mainToggle, [this] { _mainGroupView->ShowHide(); });
    Bind(views.backToMain, [this] { BackToMainClick_GuiAction(); });
    Bind(views.stylesToggle, [this] { _itemsStylesView->ShowHide(); });
    Bind(views.backToStyles, [this] { BackToStyles_GUIAction(); });
    Bind(views.fullLeft, [this] { LeftClick_GUIAction(); });
    Bind(views.fullRight, [this] { RightClick_GUIAction(); });
    Bind(views.partedLeft, [this] { LeftClick_GUIAction(); });
    Bind(views.partedRight, [this] { RightClick_GUIAction(); });
    Bind(views.fullToggle, [this] { _currentItemView->FullShowHide_GUIAction(); });
    Bind(views.partedToggle, [this] { _currentItemView->PartedShowHide_GUIAction(); });

    ShowParticles(false);
    BackgroundShowHide(false);
    _window->Hide();
}

// Callbacks may still be held by the scheduler, the story, the popup or the player manager. They
// keep a weak reference to this flag and return without touching the controller once it is false
// or gone.
WardrobeUIController::~WardrobeUIController() { *_alive = false; }

// The visit number is taken when the delay is scheduled and compared when it ends. If 4 was
// captured and HideWardrobe has since raised it to 5, the action is dropped.
Platform::RoutineHandle WardrobeUIController::Delay(double seconds, std::function<void()> action) {
    return _scheduler.Delay(seconds, [this, alive = std::weak_ptr<bool>(_alive), visit = _visit,
                                      action = std::move(action)] {
        if (auto token = alive.lock(); token && *token && visit == _visit) action();
    });
}

bool WardrobeUIController::IsShown() const noexcept { return _window != nullptr && _window->IsEnabled(); }

bool WardrobeUIController::PremiumParticlesShown() const noexcept {
    return _views.premiumParticles != nullptr && _views.premiumParticles->IsVisible();
}

void WardrobeUIController::ShowParticles(bool show) {
    if (_views.premiumParticles != nullptr) _views.premiumParticles->SetVisible(show);
}

// `_busy` stops this controller's own click handlers even when no input blocker is bound; the
// blocker adds a lock on input from outside. A path that locks has to reach Unlock, or the buttons
// stay dead.
void WardrobeUIController::Lock() {
    _busy = true;
    if (_services.inputBlocker != nullptr) _services.inputBlocker->RaycastLock();
}

void WardrobeUIController::Unlock() {
    _busy = false;
    if (_services.inputBlocker != nullptr) _services.inputBlocker->RaycastUnlock();
}

void WardrobeUIController::SetLocalizationTexts() {
    SetText(_views.window, "panels/main_group/box/heading", Ui("wardrobe_title"));
    SetText(_views.window, "panels/main_group/back_to_story/label", Ui("wardrobe_back_to_story"));
    SetText(_views.window, "panels/main_group/box/hair/label", Ui("hairstyles"));
    SetText(_views.window, "panels/main_group/box/outfits/label", Ui("outfitstyles"));
}

// ---------------------------------------------------------------- opening

void WardrobeUIController::Open() {
    _busy = false;
    SetLocalizationTexts();
    PreviewCurrentLook();
    // The mode flag picks the first panel: the main group for the full wardrobe, or the item panel
    // that PartedSetup prepared.
    if (_isFullWardrobeMode) _animation->AppearMain();
    else _currentItemView->Open();
    _window->Show();
    SubscribeSwipes();
}

void WardrobeUIController::PartedSetup(const std::vector<std::string>& customizeIds, std::string_view currentId,
                                       CustomizeType customizeType) {
    _busy = false;
    SetLocalizationTexts();
    // Returns before the mode, the list or the window is touched, so the wardrobe does not appear.
    // The lambda captures the book pointer instead of `this`, so it needs no check that the
    // controller still exists.
    if (customizeIds.empty()) {
        GameLogger::LogError(fmt::format("WardrobeUIController: a {} step offers nothing; the story goes on",
                                         CustomizeTypeName(customizeType)));
        if (_services.story != nullptr) {
            _services.story->ReturnFromWardrobe([book = _services.book] { book->RunNextTaskAuto(); });
        }
        return;
    }
    _isFullWardrobeMode = false;
    _customizeIds = customizeIds;
    _currentCustomizeType = customizeType;
    // The index and `_currentId` have to describe the same entry. With ids a, b, c and current b
    // the step starts at index 1; an id outside the list falls back to index 0, which exists
    // because the empty list has already returned.
    const auto found = std::find(_customizeIds.begin(), _customizeIds.end(), currentId);
    if (found == _customizeIds.end()) {
        GameLogger::LogWarning(fmt::format("WardrobeUIController: the step shows \"{}\", which is not among its {} "
                                           "ids; it starts on \"{}\"",
                                           currentId, _customizeIds.size(), _customizeIds.front()));
        _currentListIndex = 0;
    } else {
        _currentListIndex = static_cast<int>(found - _customizeIds.begin());
    }
    _currentId = _customizeIds[static_cast<std::size_t>(_currentListIndex)];
    SubscribeSwipes();
    _wardrobeTogglesController->Init(static_cast<int>(_customizeIds.size()), _currentListIndex);
    if (_services.book->PreviousTaskType() == Core::TaskType::customize) {
        // The previous step's apply plays out first; the background stays meanwhile.
        ShowParticles(false);
        _window->Show();
        BackgroundShowHide(true);
        // `_currentId` is read when the delay ends, so an arrow tap in the meantime is respected.
        // Closing the wardrobe first changes `_visit` and cancels the preview.
        Delay(kPartedPreviewDelay, [this] { PreviewSetup(_currentId); });
        return;
    }
    PreviewSetup(_currentId);  // sets up and opens the parted panel
    _window->Show();
}

// ---------------------------------------------------------------- main group and styles

void WardrobeUIController::HairStylesClick_GUIAction() {
    if (_busy) return;
    // Set before the list opens, because choosing a style calls ShowCurrentItemFull, which uses
    // this type to decide whether to search the hair or the outfit styles.
    _currentCustomizeType = CustomizeType::head;
    _itemsStylesView->OpenClose(true, CustomizeType::head);
    _animation->ChangeMainToStyles();
}

void WardrobeUIController::OutfitsStylesClick_GUIAction() {
    if (_busy) return;
    // As for hair, the type must be in place before a style can be chosen; BackToStyles_GUIAction
    // also uses it to reopen the same list.
    _currentCustomizeType = CustomizeType::outfit;
    _itemsStylesView->OpenClose(true, CustomizeType::outfit);
    _animation->ChangeMainToStyles();
}

void WardrobeUIController::BackToMainClick_GuiAction() {
    if (_busy) return;
    GameLogger::LogWarning("BackToMainClick_GuiAction call");
    _itemsStylesView->OpenClose(false, _currentCustomizeType);
}

void WardrobeUIController::ShowCurrentItemFull(const std::string& styleId) {
    _isFullWardrobeMode = true;
    // Cleared first so that an empty style id, an unknown style or a throwing lookup leaves an
    // empty list instead of the previous style's items. `_currentId` is then empty too, and
    // PreviewSetup returns at once.
    _customizeIds.clear();
    if (!styleId.empty()) {
        try {
            const Core::IdSetMap& styles = _currentCustomizeType == CustomizeType::outfit
                                               ? _services.book->FilteredOutfitsStyles()
                                               : _services.book->FilteredHairsStyles();
            // The ids are copied, so browsing does not depend on the book's map staying unchanged.
            if (const std::vector<std::string>* ids = styles.Find(styleId)) _customizeIds = *ids;
        } catch (const std::exception& e) {
            GameLogger::LogError(fmt::format("WardrobeUIController: the items of the style {} cannot be read", styleId),
                                 e);
        }
    }
    _currentId = _customizeIds.empty() ? std::string() : _customizeIds.front();
    _currentListIndex = 0;
    _wardrobeTogglesController->Init(static_cast<int>(_customizeIds.size()), _currentListIndex);
    PreviewSetup(_currentId);  // sets up and opens the full panel
}

void WardrobeUIController::BackToStyles_GUIAction() {
    if (_busy) return;
    ShowParticles(false);
    // Browsing changed the figure but not the book, so redrawing from the book's ids takes off
    // whatever was merely being tried on.
    PreviewCurrentLook();
    _currentItemView->Close();
    _itemsStylesView->OpenClose(true, _currentCustomizeType);
}

// ---------------------------------------------------------------- browsing

void WardrobeUIController::LeftClick_GUIAction() {
    if (_busy || _customizeIds.empty()) return;
    _animation->LeftClick();
    --_currentListIndex;
    // Wraps from the first item to the last: with 5 ids, index 0 becomes -1 and then 4. The
    // empty-list check above keeps this from giving -1 as an index.
    if (_currentListIndex < 0) _currentListIndex = static_cast<int>(_customizeIds.size()) - 1;
    _currentId = _customizeIds[static_cast<std::size_t>(_currentListIndex)];
    // The selection moves at once but the figure follows after the delay. The callback reads the
    // newest `_currentId`, so two quick taps from item 3 to item 1 make both callbacks show item
    // 1.
    Delay(kPreviewDelay, [this] { PreviewSetup(_currentId); });
}

void WardrobeUIController::RightClick_GUIAction() {
    if (_busy || _customizeIds.empty()) return;
    _animation->RightClick();
    // Wraps from the last item to the first: with 5 ids, (4 + 1) % 5 is 0. The modulo relies on
    // the empty-list check above, since a size of 0 would divide by zero.
    _currentListIndex = (_currentListIndex + 1) % static_cast<int>(_customizeIds.size());
    const std::string& id = _customizeIds[static_cast<std::size_t>(_currentListIndex)];
    _currentId = id.empty() ? _customizeIds.front() : id;
    Delay(kPreviewDelay, [this] { PreviewSetup(_currentId); });
}

void WardrobeUIController::SubscribeSwipes() {
    // The flag makes repeated calls harmless, for instance when PartedSetup is followed by Open,
    // and keeps the handler from being set twice.
    if (_swipeEnabled) return;
    _swipeEnabled = true;
    _swipeDetector.SetOnSwipe([this](const SwipeData& swipe) { OnSwipe(swipe); });
}

void WardrobeUIController::UnsubscribeSwipes() {
    if (!_swipeEnabled) return;
    _swipeEnabled = false;
    _swipeDetector.SetOnSwipe({});
}

void WardrobeUIController::OnSwipe(const SwipeData& swipe) {
    if (!IsShown()) return;
    // The directions cross over on purpose: dragging the figure to the left brings in the next
    // item, as the right arrow does. Going through the click handlers keeps their busy and
    // empty-list checks.
    if (swipe.Direction == SwipeDirection::Left) RightClick_GUIAction();
    else if (swipe.Direction == SwipeDirection::Right) LeftClick_GUIAction();
}

// ---------------------------------------------------------------- the preview

bool WardrobeUIController::ShowLook(const IWardrobeBook::PresetPtr& preset, std::string_view clothId,
                                    std::string_view headId, EmotionType emotion) {
    if (preset == nullptr) {
        GameLogger::LogError("WardrobeUIController: no character preset to preview");
        return false;
    }
    // Both parts must exist in the preset before anything is drawn. If one is missing the figure
    // keeps its previous look instead of being set up by halves.
    const BodyPart* cloth = preset->FindCloth(clothId);
    const BodyPart* head = preset->FindHead(headId);
    if (cloth == nullptr || head == nullptr) {
        GameLogger::LogError(fmt::format("WardrobeUIController: the preset {} has no {} \"{}\"", preset->AssetPath,
                                         cloth == nullptr ? "outfit" : "head", cloth == nullptr ? clothId : headId));
        return false;
    }
    // The exception stops here so that a picture that fails to load costs just the preview; the
    // callers ignore the result and go on to set up the panel and its button.
    try {
        _preview->ForceSetup(preset, cloth->Image, head->Image, emotion);
    } catch (const std::exception& e) {
        GameLogger::LogError("WardrobeUIController: the preview failed", e);
        return false;
    }
    return true;
}

void WardrobeUIController::PreviewCurrentLook() {
    IWardrobeBook& book = *_services.book;
    ShowLook(book.CurrentCharacterPreset(), book.ClothId(), book.HeadId(), EmotionType::neutral);
}

void WardrobeUIController::PreviewSetup(const std::string& id) {
    if (id.empty()) return;
    IWardrobeBook& book = *_services.book;
    // Switched off before the new item is judged, so the sparkle of the previous item cannot
    // linger through the paths that return early below.
    ShowParticles(false);
    _wardrobeTogglesController->ActivateToggleById(_currentListIndex);
    // Drives both the figure's face and the sparkle: a premium item gives a happy face and
    // particles, any other outfit or head gives a sad face and none.
    bool priced = false;
    switch (_currentCustomizeType) {
        case CustomizeType::outfit:
            priced = book.ClothIsPremium(id);
            ShowLook(book.CurrentCharacterPreset(), id, book.HeadId(), priced ? EmotionType::happy : EmotionType::sad);
            ShowChoseCustomize(CustomizeType::outfit, id);
            break;
        case CustomizeType::head:
            priced = book.HeadIsPremium(id);
            ShowLook(book.CurrentCharacterPreset(), book.ClothId(), id, priced ? EmotionType::happy : EmotionType::sad);
            ShowChoseCustomize(CustomizeType::head, id);
            break;
        case CustomizeType::character:
            // Kept in a member because the button set up by ShowPhenotype needs this preset when
            // it is pressed. It may be null, in which case ShowLook logs it and the button leaves
            // the book's preset alone.
            _lastPreset = book.GetCharacterPreset(id);
            ShowLook(_lastPreset, book.ClothId(), book.HeadId(), EmotionType::neutral);
            ShowPhenotype(id);
            return;
        case CustomizeType::none: return;
    }
    ShowParticles(priced);
}

std::string WardrobeUIController::BackToStylesText() const {
    // The two texts are joined without a separator, so a space between them has to come from the
    // texts themselves.
    return Ui("back_to") + Ui(_currentCustomizeType == CustomizeType::outfit ? "outfitstyles" : "hairstyles");
}

void WardrobeUIController::ShowChoseCustomize(CustomizeType type, const std::string& id) {
    IWardrobeBook& book = *_services.book;
    std::string header = BookText(id);
    std::string description = BookText(id + "_descr");
    std::string back = BackToStylesText();
    const bool full = _isFullWardrobeMode;
    // Ownership is tested before price, so an owned item gets the free button whatever it costs,
    // and pressing it involves no sale. The lambdas copy `type` and `id`, so they stay tied to the
    // item shown.
    if (book.CustomizeIsAvailable(type, id)) {
        if (_services.currencyWindow != nullptr) _services.currencyWindow->CrystalCurrencyShow(false);
        _currentItemView->ShowFree(full, std::move(header), std::move(description), Ui("apply_free_btn_text"),
                                   [this, type, id] { FreeButtonClickAction(type, id); }, std::move(back));
        return;
    }
    const int cost = book.GetCost(id, type);
    if (cost > 0) {
        if (_services.currencyWindow != nullptr) _services.currencyWindow->CrystalCurrencyShow(true);
        _currentItemView->ShowPremium(full, std::move(header), std::move(description), Ui("buy_premium_btn_text"),
                                      [this, type, id, cost] { BuyButtonClickAction(type, id, cost); },
                                      std::to_string(cost), std::move(back));
        return;
    }
    // The item is not owned but has no positive cost. It looks like a free one, yet its button
    // takes the buying path with cost 0, so the server records it as owned before it is put on.
    if (_services.currencyWindow != nullptr) _services.currencyWindow->CrystalCurrencyShow(false);
    _currentItemView->ShowFree(full, std::move(header), std::move(description), Ui("apply_free_btn_text"),
                               [this, type, id] { BuyButtonClickAction(type, id, 0); }, std::move(back));
}

void WardrobeUIController::ShowPhenotype(const std::string& id) {
    // Characters have no sale: the crystal counter is hidden and the button applies the choice
    // directly. The empty last argument means there is no back-to-styles text.
    if (_services.currencyWindow != nullptr) _services.currencyWindow->CrystalCurrencyShow(false);
    _currentItemView->ShowFree(_isFullWardrobeMode, BookText(id), BookText(id + "_descr"), Ui("apply_free_btn_text"),
                               [this, id] {
                                   if (_busy) return;
                                   IWardrobeBook& book = *_services.book;
                                   // Read before the setters below overwrite it, since the
                                   // analytics event reports both the old and the new character.
                                   const std::string old = book.CurrentCharacterId();
                                   if (_lastPreset != nullptr) book.SetCharacterPreset(_lastPreset);
                                   else GameLogger::LogError("WardrobeUIController: no preset for the character " + id);
                                   book.SetCurrentCharacterId(_currentId);
                                   book.LocalSave();
                                   ReportChange(old, id, CustomizeType::character);
                                   // The full wardrobe stays open and can take input again at
                                   // once. A parted step locks itself in ApplyCustomize_PartedItem
                                   // and stays locked until the story takes over, so it must not
                                   // be unlocked here.
                                   if (_isFullWardrobeMode) {
                                       ApplyCustomize_FullItem(false);
                                       Unlock();
                                   } else {
                                       ApplyCustomize_PartedItem(false);
                                   }
                               },
                               std::string());
}

// ---------------------------------------------------------------- applying and buying

std::string WardrobeUIController::PutOn(CustomizeType type, const std::string& id) {
    IWardrobeBook& book = *_services.book;
    // The old id must be read before the setter replaces it. The book keeps the old id for an item
    // not owned, so a bought item may come here only after the sale has gone through.
    std::string old;
    if (type == CustomizeType::outfit) {
        old = book.ClothId();
        book.SetClothId(id);
    } else if (type == CustomizeType::head) {
        old = book.HeadId();
        book.SetHeadId(id);
    }
    book.LocalSave();
    ReportChange(old, id, type);
    return old;
}

void WardrobeUIController::Applied(CustomizeType type, const std::string& id) {
    // Chooses between the premium and the free apply animation. It asks whether the item is a
    // premium one, not whether it was paid for just now, so an owned premium item still gets the
    // premium animation.
    const bool priced = _services.book->IsPremium(id, type);
    if (_isFullWardrobeMode) {
        ApplyCustomize_FullItem(priced);
        Unlock();
    } else {
        ApplyCustomize_PartedItem(priced);
    }
}

void WardrobeUIController::FreeButtonClickAction(CustomizeType type, const std::string& id) {
    if (_busy) return;
    PutOn(type, id);
    if (!_isFullWardrobeMode) ShowParticles(false);
    Applied(type, id);
}

void WardrobeUIController::BuyButtonClickAction(CustomizeType type, const std::string& id, int cost) {
    if (_busy) return;
    // Without a player manager the balance counts as 0, so a priced item ends at the popup and a
    // cost of 0 gets as far as the null check below. With 25 crystals and a cost of 30 the popup
    // opens and no request is sent.
    const std::int32_t crystals = _services.player != nullptr ? _services.player->Crystals() : 0;
    if (crystals < cost) {
        OpenNotEnoughPopup();
        return;
    }
    if (_services.player == nullptr) {
        GameLogger::LogError("WardrobeUIController: no player manager to buy " + id);
        return;
    }
    // Locked before the request because the handler may run at once; locking afterwards would undo
    // its Unlock and leave the screen blocked.
    Lock();
    auto handler = [this, alive = std::weak_ptr<bool>(_alive), visit = _visit, type, id, cost](UnlockStatus status) {
        // The token is checked before `_visit`, because reading `_visit` already needs a living
        // controller.
        if (auto token = alive.lock(); !token || !*token) return;
        if (visit != _visit) {
            // The reader left the book meanwhile: the server has the sale, the book is not open to wear it.
            GameLogger::LogWarning(fmt::format("WardrobeUIController: {} was sold after the wardrobe closed", id));
            return;
        }
        OnUnlock(type, id, cost, status);
    };
    // The other branch stands for heads: ShowChoseCustomize, which creates the buy buttons, is
    // called for outfits and heads alone.
    if (type == CustomizeType::outfit) _services.player->UnlockOutfit(id, std::move(handler));
    else _services.player->UnlockHair(id, std::move(handler));
}

void WardrobeUIController::OnUnlock(CustomizeType type, const std::string& id, int cost, UnlockStatus status) {
    switch (status) {
        case UnlockStatus::Success:
        case UnlockStatus::SuccessFree: {
            PutOn(type, id);
            // The item is already worn and saved at this point. The apply animation and the unlock
            // wait for the crystal counter, so the lock lasts until it has finished.
            auto after = [this, alive = std::weak_ptr<bool>(_alive), type, id] {
                if (auto token = alive.lock(); !token || !*token) return;
                Applied(type, id);
            };
            // A cost of 30 is passed on as a change of -30. With cost 0 or no counter there is
            // nothing to count down, so the rest runs immediately.
            if (cost != 0 && _services.currencyWindow != nullptr) {
                _services.currencyWindow->UpdateGemsTask(
                    -cost, std::move(after),
                    type == CustomizeType::outfit ? CurrencyAccrualType::BuyOutfit : CurrencyAccrualType::BuyHair);
            } else {
                after();
            }
            return;
        }
        // The server says the item was owned before, so it is put on without touching the crystal
        // counter.
        case UnlockStatus::Already:
            PutOn(type, id);
            Applied(type, id);
            return;
        case UnlockStatus::NotEnoughCurrency:
            // Unlocked before the popup opens, so that the wardrobe can be used again once the
            // popup is closed.
            Unlock();
            OpenNotEnoughPopup();
            return;
        default:
            GameLogger::LogWarning(fmt::format("WardrobeUIController: {} could not be bought", id));
            Unlock();
            return;
    }
}

void WardrobeUIController::OpenNotEnoughPopup() {
    // Swipes would otherwise go on changing the item behind the popup. They come back when it
    // closes, provided the wardrobe is still showing, or at once when there is no popup to open.
    UnsubscribeSwipes();
    if (_services.popups == nullptr) {
        GameLogger::LogError("WardrobeUIController: no not-enough-crystals popup is bound");
        SubscribeSwipes();
        return;
    }
    _services.popups->PopupNotEnoughGems([this, alive = std::weak_ptr<bool>(_alive)] {
        if (auto token = alive.lock(); !token || !*token) return;
        if (IsShown()) SubscribeSwipes();
    });
}

void WardrobeUIController::ApplyCustomize_FullItem(bool priced) {
    ShowParticles(false);
    // The book already holds the new item here, so this redraws it as the worn look, with a
    // neutral face instead of the happy or sad one used while browsing.
    PreviewCurrentLook();
    _currentItemView->Apply(priced);
    // The panel stays: an item just bought is owned now and its button says so.
    WardrobeItemController* panel = _currentItemView->CurrentController();
    const CustomizeType type = _currentCustomizeType;
    const std::string id = _currentId;
    // Characters are left out because FreeButtonClickAction puts on outfits and heads; their
    // button keeps the action from ShowPhenotype.
    if (panel != nullptr && (type == CustomizeType::outfit || type == CustomizeType::head) && !id.empty() &&
        _services.book->CustomizeIsAvailable(type, id)) {
        panel->SetButtonFree(Ui("apply_free_btn_text"), [this, type, id] { FreeButtonClickAction(type, id); });
    }
}

void WardrobeUIController::ApplyCustomize_PartedItem(bool priced) {
    ++_visit;  // a preview still due from this step's arrows does not come back over its closing
    ShowParticles(false);
    // Reset now so that the next Open starts on the main group; another parted step sets the flag
    // to false again in PartedSetup.
    _isFullWardrobeMode = true;
    _currentItemView->Apply(priced);
    UnsubscribeSwipes();
    Lock();
    auto next = [this, alive = std::weak_ptr<bool>(_alive)] {
        if (auto token = alive.lock(); !token || !*token) return;
        // Unlocked before the next task starts, because that task may itself open a wardrobe step
        // that needs input.
        Unlock();
        _services.book->RunNextTaskAuto();
    };
    // Without a story the controller times the closing itself. Delay captures `_visit` after the
    // increment above, so this step's own increment does not cancel it.
    if (_services.story != nullptr) _services.story->ReturnFromWardrobe(std::move(next));
    else Delay(1.3, std::move(next));
}

// Changes nothing in the book: it plays the closing animation, waits for it, then unlocks the
// story's taps and shows the last line again.
void WardrobeUIController::BackToStoryClick_GuiAction() {
    if (_busy) return;
    _animation->CloseMain();
    UnsubscribeSwipes();
    _busy = true;  // until the story is back
    auto back = [this, alive = std::weak_ptr<bool>(_alive)] {
        if (auto token = alive.lock(); !token || !*token) return;
        _busy = false;
        if (_services.story != nullptr) {
            _services.story->UnlockClickPanel();
            _services.story->ShowLastDialog();
        }
        _isFullWardrobeMode = true;
    };
    if (_services.story != nullptr) _services.story->ReturnFromWardrobe(std::move(back));
    else Delay(1.3, std::move(back));
}

void WardrobeUIController::HideWardrobe() {
    ++_visit;
    // Remembered before the window is hidden, since IsShown asks the window. The crystal counter
    // is then switched off only if the wardrobe was showing, so calling this while it is closed
    // leaves the counter as it was.
    const bool shown = IsShown();
    UnsubscribeSwipes();
    ShowParticles(false);
    BackgroundShowHide(false);
    _window->Hide();
    if (shown && _services.currencyWindow != nullptr) _services.currencyWindow->CrystalCurrencyShow(false);
    // Ends a lock left by a sale or a closing still under way, because the raised `_visit` makes
    // the sale's reply return without unlocking.
    if (_busy) Unlock();
    _isFullWardrobeMode = true;
}

void WardrobeUIController::ReportChange(std::string_view oldId, std::string_view newId, CustomizeType type) {
    if (_services.analytics == nullptr) return;
    IWardrobeBook& book = *_services.book;
    _services.analytics->ChangeCustomizeEvent(book.CurrentBookId(), book.LastChapterId(), oldId, newId, type);
}

// ---------------------------------------------------------------- background

void WardrobeUIController::BackgroundShowHide(bool show) {
    if (_views.backdrop != nullptr) _views.backdrop->SetVisible(show);
}

void WardrobeUIController::SetBackground() {
    Platform::ImageView* background = _views.background;
    if (background == nullptr) return;
    std::shared_ptr<const Core::PictureAsset> picture;
    try {
        picture = _services.book->WardrobeBackground();
    } catch (const std::exception& e) {
        GameLogger::LogError("WardrobeUIController: the wardrobe background cannot be read", e);
    }
    // The backdrop's own colour fills the screen when there is no picture (and is not drawn under one).
    View* fill = _views.backdrop != nullptr ? _views.backdrop->FindChild("fill") : nullptr;
    // Keeps the picture and the fill colour opposite to each other, so that one of them is visible
    // and not both.
    auto showPicture = [&](bool shown) {
        background->SetVisible(shown);
        if (fill != nullptr) fill->SetVisible(!shown);
    };
    if (picture == nullptr) {
        showPicture(false);
        return;
    }
    Platform::ViewTree* tree = background->Tree();
    Platform::ITextureSource* textures = tree != nullptr ? tree->Textures() : nullptr;
    if (textures == nullptr) return;
    // Picture bytes are handed to the texture source once per name, so names must be unique: a
    // second picture under a known name would show the first one.
    if (_addedPictures.find(picture->name) == _addedPictures.end()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture->bytes.data());
        if (!textures->AddPicture(picture->name, std::span<const std::uint8_t>(bytes, picture->bytes.size()))) {
            GameLogger::LogError(fmt::format("WardrobeUIController: the background picture {} cannot be read",
                                             picture->name));
            // The name is not remembered after a failure, so the next call tries to add the
            // picture again, and the fill colour stands in until then.
            showPicture(false);
            return;
        }
        _addedPictures.insert(picture->name);
    }
    background->SetPicture(picture->name);
    showPicture(true);
}

}  // namespace Quillon::Game
