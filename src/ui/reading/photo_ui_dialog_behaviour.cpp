/*
 * Drives one photo view from Setup through Open to the end of its hide animation. Setup stores the
 * photo's ids and the closing action, and Open shows the content and asks for the picture.
 * UpdateView derives the visible parts from the status the shop reports, so no status is cached
 * here. A purchase goes from Buy_GUIAction through the shop to OnUnlocked, and an animation event
 * then triggers the redraw. Setup must come before Open, which works on the ids and path stored
 * there.
 */
#include "ui/reading/photo_ui_dialog_behaviour.h"

#include <utility>

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "player/unlock_status.h"
#include "tasks/i_currency_window.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::ImageView;
using Platform::TextView;

PhotoUIDialogBehaviour::PhotoUIDialogBehaviour(Platform::View& root, ReadingViewServices services)
    : _root(&root), _services(std::move(services)) {
    ViewBinding views(root, "PhotoUIDialogBehaviour");
    _inner = views.Require<Platform::View>("inner");
    _closedImage = views.Require<ImageView>("inner/frame/closed");
    _photoMask = views.Require<Platform::View>("inner/frame/mask");
    _photoImage = views.Require<ImageView>("inner/frame/mask/photo");
    _photoCost = views.Require<TextView>("inner/buy_button/cost");
    _buyButton = views.Require<ButtonView>("inner/buy_button");
    _closeButton = views.Require<ButtonView>("inner/close_button");
    _continueButton = views.Require<ButtonView>("inner/continue_button");
    // Taken after the last Require, so that the lookups above are all done; later code still tests
    // each view for null before using it.
    _missing = views.Missing();
    if (Platform::Animator* animator = root.GetAnimator()) {
        // The handler holds a bare `this`, which is why the destructor replaces it with an empty
        // one.
        animator->SetEventHandler([this](std::string_view name) { OnAnimationEvent(name); });
    } else {
        Core::GameLogger::LogError(fmt::format("PhotoUIDialogBehaviour: \"{}\" has no animation", root.Path()));
    }
    if (auto* buy = BuyButton()) buy->SetOnClick([this] { Buy_GUIAction(); });
    for (ButtonView* button : {CloseButton(), ContinueButton()})
        if (button != nullptr) button->SetOnClick([this] { Hide_GUIAction(); });
    // The content stays hidden until Open shows it.
    if (Platform::View* inner = _inner.Get()) inner->Hide();
}

PhotoUIDialogBehaviour::~PhotoUIDialogBehaviour() {
    *_alive = false;
    // The views may live on after this object, or be gone already: handlers that hold `this` are
    // removed where the reference still resolves.
    if (Platform::View* root = _root.Get()) {
        if (Platform::Animator* animator = root->GetAnimator()) animator->SetEventHandler({});
    }
    for (ButtonView* button : {BuyButton(), CloseButton(), ContinueButton()})
        if (button != nullptr) button->RemoveAllOnClick();
}

ImageView* PhotoUIDialogBehaviour::ClosedImage() const noexcept { return _closedImage.GetAs<ImageView>(); }
ImageView* PhotoUIDialogBehaviour::PhotoImage() const noexcept { return _photoImage.GetAs<ImageView>(); }
TextView* PhotoUIDialogBehaviour::PhotoCost() const noexcept { return _photoCost.GetAs<TextView>(); }
ButtonView* PhotoUIDialogBehaviour::BuyButton() const noexcept { return _buyButton.GetAs<ButtonView>(); }
ButtonView* PhotoUIDialogBehaviour::CloseButton() const noexcept { return _closeButton.GetAs<ButtonView>(); }
ButtonView* PhotoUIDialogBehaviour::ContinueButton() const noexcept { return _continueButton.GetAs<ButtonView>(); }

void PhotoUIDialogBehaviour::Setup(std::string_view bookId, std::string_view photoId, std::string_view assetPath,
                                   std::function<void()> closeAction) {
    // The ids are stored first because UpdateView and the price lookup below read them.
    _bookId = std::string(bookId);
    _photoId = std::string(photoId);
    _assetPath = std::string(assetPath);
    _action = std::move(closeAction);
    // Cleared before UpdateView, so a picture loaded for the previous photo does not count for
    // this one.
    _photoLoaded = false;
    SetLabels();
    if (ImageView* photo = PhotoImage()) photo->SetPicture("");
    UpdateView();
    // Without a shop the price reads "0".
    const int cost = _services.photoShop != nullptr ? _services.photoShop->GetPhotoCost(_bookId, _photoId) : 0;
    if (TextView* price = PhotoCost()) price->SetText(std::to_string(cost));
}

void PhotoUIDialogBehaviour::SetLabels() {
    Platform::View* root = _root.Get();
    if (root == nullptr || !_services.text) return;
    // Each time the dialog opens: a language switch since the last time shows.
    for (const auto& [path, key] : {std::pair{"inner/frame/closed/label", "photo_dialog_closed"},
                                    std::pair{"inner/buy_button/label", "photo_dialog_open"},
                                    std::pair{"inner/continue_button/label", "photo_dialog_later"},
                                    std::pair{"inner/close_button/label", "photo_dialog_continue"}}) {
        if (auto* label = root->FindAs<TextView>(path)) {
            // A key without a text leaves the label as it is.
            if (auto text = _services.text(key)) label->SetText(*text);
        }
    }
}

void PhotoUIDialogBehaviour::UpdateView() {
    const PhotoStatus status =
        _services.photoShop != nullptr ? _services.photoShop->GetPhotoStatus(_photoId) : PhotoStatus::none;
    // With `locked` or `discovered`, the cover, buy and continue buttons show. With `open`, the
    // mask and the close button show. With any other status, such as the `none` used when there is
    // no shop, the mask shows and all three buttons are hidden.
    const bool closed = status == PhotoStatus::locked || status == PhotoStatus::discovered;
    if (auto* buy = BuyButton()) buy->SetVisible(closed);
    if (auto* onward = ContinueButton()) onward->SetVisible(closed);
    if (auto* close = CloseButton()) close->SetVisible(status == PhotoStatus::open);
    if (auto* cover = ClosedImage()) cover->SetVisible(closed);
    if (Platform::View* mask = _photoMask.Get()) mask->SetVisible(!closed);
    // A photo whose picture is missing shows its empty frame.
    if (auto* photo = PhotoImage()) photo->SetVisible(!closed && _photoLoaded);
}

void PhotoUIDialogBehaviour::Open() {
    if (Platform::View* inner = _inner.Get()) inner->Show();
    Play("appear");
    // Tries the picture at once; only when this leaves _photoLoaded false is a fetch worth
    // starting.
    ShowPicture();
    if (!_photoLoaded && !_assetPath.empty() && _services.photoPictures != nullptr) {
        // Met for the first time: its bundle comes now, and the picture with it.
        std::weak_ptr<bool> alive = _alive;
        _services.photoPictures->FetchPhotoPicture(_photoId, [this, alive, photoId = _photoId] {
            // The lifetime test must come first, since reading _photoId needs a living object. The
            // id was copied at the request, so if Setup has moved on from photo "a" to photo "b",
            // the answer for "a" is dropped.
            if (alive.expired() || photoId != _photoId) return;
            ShowPicture();
        });
    }
}

void PhotoUIDialogBehaviour::ShowPicture() {
    if (ImageView* photo = PhotoImage()) {
        const std::string key = _pictures.LoadFor(*photo, _assetPath);
        photo->SetPicture(key);
        // An empty key means the load failed. The flag must be set before UpdateView, which
        // decides by it whether the image shows.
        _photoLoaded = !key.empty();
    }
    UpdateView();
}

void PhotoUIDialogBehaviour::Close() {
    // Hides at once, without the "hide" animation, and does not itself run the closing action.
    if (Platform::View* inner = _inner.Get()) inner->Hide();
}

void PhotoUIDialogBehaviour::Buy_GUIAction() {
    IPhotoShop* shop = _services.photoShop;
    if (shop == nullptr) return;
    // The price is read once and carried to OnUnlocked, so the balance check and the later counter
    // change use the same number.
    const int cost = shop->GetPhotoCost(_bookId, _photoId);
    // With 20 crystals and a price of 30 the popup opens and nothing is locked or sent; exactly 30
    // is enough.
    if (shop->Crystals() < cost) {
        if (_services.currencyPopups) _services.currencyPopups->PopupNotEnoughGems(true);
        return;
    }
    // Locked before the request, so a second tap cannot send another purchase while the first
    // waits.
    if (_services.inputBlocker) _services.inputBlocker->RaycastLock();
    std::weak_ptr<bool> alive = _alive;
    shop->UnlockPhoto(_bookId, _photoId, [this, alive, cost](UnlockStatus status) {
        if (alive.expired()) return;
        OnUnlocked(status, cost);
    });
}

void PhotoUIDialogBehaviour::OnUnlocked(UnlockStatus status, int cost) {
    // Releases input and starts "swap"; the views change only when its middle event calls
    // UpdateView. It captures `this`, so a delayed caller has to check `_alive` first.
    auto unblockAndSwap = [this] {
        if (_services.inputBlocker) _services.inputBlocker->RaycastUnlock();
        Play("swap");
    };
    switch (status) {
        case UnlockStatus::Success:
            if (_services.currencyWindow) {
                std::weak_ptr<bool> alive = _alive;
                // A price of 30 is passed as -30. Input stays locked until the counter calls back,
                // and only then does the swap begin.
                _services.currencyWindow->UpdateGemsTask(
                    -cost,
                    [alive, unblockAndSwap] {
                        if (!alive.expired()) unblockAndSwap();
                    },
                    CurrencyAccrualType::BuyPhoto);
            } else {
                unblockAndSwap();
            }
            break;
        case UnlockStatus::Already:
        case UnlockStatus::SuccessFree:
            // Owned before (or given free): nothing was spent, so the counter does not go down.
            unblockAndSwap();
            break;
        case UnlockStatus::NotEnoughCurrency:
            // The shop can refuse even after the local balance check passed. Input is freed before
            // the popup opens, so the popup is not blocked.
            if (_services.inputBlocker) _services.inputBlocker->RaycastUnlock();
            if (_services.currencyPopups) _services.currencyPopups->PopupNotEnoughGems(true);
            break;
        default:
            // Failure (and any other answer): the photo stays locked and input is free again.
            if (_services.inputBlocker) _services.inputBlocker->RaycastUnlock();
            break;
    }
}

// Only starts the animation; the closing action waits for OnEndHideAnimation.
void PhotoUIDialogBehaviour::Hide_GUIAction() { Play("hide"); }

void PhotoUIDialogBehaviour::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "SwapAnimationMiddle") {
        UpdateView();
    } else if (eventName == "OnEndHideAnimation") {
        // Once per photo: the story's next task must not run twice.
        if (auto action = std::exchange(_action, nullptr)) action();
    }
}

void PhotoUIDialogBehaviour::Play(std::string_view state) {
    Platform::View* root = _root.Get();
    Platform::Animator* animator = root != nullptr ? root->GetAnimator() : nullptr;
    // A missing animator is passed over silently here because the constructor has already logged
    // it.
    if (animator != nullptr && !animator->Play(state)) {
        Core::GameLogger::LogError(fmt::format("PhotoUIDialogBehaviour: \"{}\" has no state \"{}\"", root->Path(), state));
    }
}

}  // namespace Quillon::Game
