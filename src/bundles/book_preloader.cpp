/*
 * Fills and clears the loading picture of a chapter. The constructor looks up three views once and
 * keeps references to them; the other methods resolve those references at each use and skip a view
 * that does not resolve. SetupImage shows only the inner block, not the window itself.
 */
#include "bundles/book_preloader.h"

#include "platform/image_view.h"
#include "ui/windows/view_binding.h"

namespace Quillon::BooksBundlesSystem {

BookPreloader::BookPreloader(Platform::View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    Game::ViewBinding views(window, "BookPreloader");
    _background = views.Require<Platform::ImageView>("background");
    _icon = views.Require<Platform::ImageView>("inner/icon");
    _inner = views.Require<Platform::View>("inner");
}

void BookPreloader::SetupImage(const std::string& bg, const std::string& icon) {
    if (auto* background = _background.GetAs<Platform::ImageView>()) background->SetPicture(bg);
    if (auto* iconView = _icon.GetAs<Platform::ImageView>()) iconView->SetPicture(icon);
    if (Platform::View* inner = _inner.Get()) inner->Show();
}

void BookPreloader::Hide() {
    // The base hides the window; the inner block is hidden separately, so it stays hidden if the
    // window is shown again before SetupImage.
    BaseWindow::Hide();
    if (Platform::View* inner = _inner.Get()) inner->Hide();
}

std::string BookPreloader::BackgroundPicture() const {
    const auto* background = _background.GetAs<Platform::ImageView>();
    return background != nullptr ? background->Picture() : std::string();
}

std::string BookPreloader::IconPicture() const {
    const auto* icon = _icon.GetAs<Platform::ImageView>();
    return icon != nullptr ? icon->Picture() : std::string();
}

}  // namespace Quillon::BooksBundlesSystem
