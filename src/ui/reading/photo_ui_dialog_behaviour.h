#pragma once
// The story photo: shown locked (a cover, with its price and a buy button) until the player owns
// it, then the photo itself. Buying pays in crystals through the player manager; while the sale
// is on the server all input is blocked, and every answer ends the block.
//
// Layout, under the view's animated root ("appear", "idle", "hide" reporting OnEndHideAnimation at
// its end, "swap" reporting SwapAnimationMiddle, "hidden_idle"):
//   "inner"                      the content
//   "inner/frame/closed"         the locked cover
//   "inner/frame/mask"           the photo's clipping frame; "inner/frame/mask/photo" the photo
//   "inner/buy_button"           buy; "inner/buy_button/cost" the price
//   "inner/continue_button"      go on without buying
//   "inner/close_button"         go on (an owned photo)

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/view.h"
#include "ui/reading/i_dialog_element.h"
#include "ui/reading/picture_loader.h"
#include "ui/reading/reading_view_services.h"

namespace Quillon::Platform {
class ButtonView;
class ImageView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

class PhotoUIDialogBehaviour : public IDialogElement {
public:
    explicit PhotoUIDialogBehaviour(Platform::View& root, ReadingViewServices services);
    ~PhotoUIDialogBehaviour() override;
    PhotoUIDialogBehaviour(const PhotoUIDialogBehaviour&) = delete;
    PhotoUIDialogBehaviour& operator=(const PhotoUIDialogBehaviour&) = delete;

    // `closeAction` runs when the view has finished hiding (once per Setup).
    void Setup(std::string_view bookId, std::string_view photoId, std::string_view assetPath,
               std::function<void()> closeAction);
    // Shows the content, plays "appear" and loads the photo picture.
    void Open() override;
    // Hides the content.
    void Close() override;

    void Buy_GUIAction();
    void Hide_GUIAction();

    const std::string& BookId() const noexcept { return _bookId; }
    const std::string& PhotoId() const noexcept { return _photoId; }
    const std::string& AssetPath() const noexcept { return _assetPath; }

    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::View* Inner() const noexcept { return _inner.Get(); }
    Platform::ImageView* ClosedImage() const noexcept;
    Platform::View* PhotoMask() const noexcept { return _photoMask.Get(); }
    Platform::ImageView* PhotoImage() const noexcept;
    Platform::TextView* PhotoCost() const noexcept;
    Platform::ButtonView* BuyButton() const noexcept;
    Platform::ButtonView* CloseButton() const noexcept;
    Platform::ButtonView* ContinueButton() const noexcept;
    const std::vector<std::string>& MissingViews() const noexcept { return _missing; }

private:
    // Loads the photo's picture into its view (when it can be found) and updates the view.
    void ShowPicture();
    void OnAnimationEvent(std::string_view eventName);
    // Buttons and picture from the photo's status.
    void UpdateView();
    void SetLabels();
    void OnUnlocked(UnlockStatus status, int cost);
    void Play(std::string_view state);

    Platform::ViewRef _root;
    Platform::ViewRef _inner;
    Platform::ViewRef _closedImage;
    Platform::ViewRef _photoMask;
    Platform::ViewRef _photoImage;
    Platform::ViewRef _photoCost;
    Platform::ViewRef _buyButton;
    Platform::ViewRef _closeButton;
    Platform::ViewRef _continueButton;
    ReadingViewServices _services;
    PictureLoader _pictures;
    std::vector<std::string> _missing;
    // Lets a server answer that comes after this view is gone find nothing to do.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    std::function<void()> _action;
    std::string _bookId;
    std::string _photoId;
    std::string _assetPath;
    bool _photoLoaded = false;
};

}  // namespace Quillon::Game
