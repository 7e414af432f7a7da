#pragma once
// The picture shown while a chapter's bundles load: a window over the layout
// resources/ui/book_preloader.json:
//   background     the full-screen picture (it also swallows input)
//   inner          the content block: a shade, the book's icon ("inner/icon") and a spinner
//
// The book window's SetPreloader calls SetupImage with the book's preloader picture and icon
// (resource paths, looked up like every picture: downloaded bundles first).

#include <string>

#include "platform/view.h"
#include "ui/windows/base_window.h"

namespace Quillon::BooksBundlesSystem {

class BookPreloader final : public Game::BaseWindow {
public:
    BookPreloader(Platform::View& window, Platform::Scheduler& scheduler);

    // The picture becomes bg, the icon icon, and the inner block is shown.
    void SetupImage(const std::string& bg, const std::string& icon);
    // Hides the window and the inner block.
    void Hide() override;

    // The pictures now set ("" when the layout lacks the view).
    std::string BackgroundPicture() const;
    std::string IconPicture() const;
    Platform::View* Inner() const noexcept { return _inner.Get(); }

private:
    Platform::ViewRef _background;
    Platform::ViewRef _icon;
    Platform::ViewRef _inner;
};

}  // namespace Quillon::BooksBundlesSystem
