#pragma once
// The photo album of one book (resources/ui/photo_library.json): twelve cells, the book's photos
// first (locked, found, or owned) and placeholders after them; a found or owned photo opens the
// photo viewer (the reading screen's story photo view, resources/ui/reading_photo_dialog.json,
// loaded into "viewer"), where a found photo can be bought.
//
// Layout, under the window's root (animated "appear", "hide" reporting "OnEndHideAnimation"):
//   inner/panel/{title, subtitle, close, grid/cell_template}
//   viewer  the photo viewer's slot
// A cell: locked, active, mask/photo, and the cell itself a button.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/view.h"
#include "ui/library/library_view_helpers.h"
#include "ui/reading/photo_ui_dialog_behaviour.h"
#include "ui/windows/base_window.h"

namespace Quillon::Game {

class IPhotoShop;
class PhotoLibraryWindow;

class PhotoLibraryCell {
public:
    PhotoLibraryCell(Platform::View& cell, PhotoLibraryWindow& window);
    void Init(const std::string& photoId, const std::string& assetPath);
    void InitClosed();
    void UpdateView();
    void OnClick_GUIAction();

    const std::string& PhotoId() const noexcept { return _photoId; }
    bool IsClosed() const noexcept { return _isClosedInit; }
    PhotoStatus Status() const;
    Platform::View* Cell() const noexcept { return _cell.Get(); }

private:
    Platform::ViewRef _cell;
    PhotoLibraryWindow& _window;
    std::string _photoId;
    std::string _assetPath;
    bool _isClosedInit = true;
    PictureLoader _pictures;
};

class PhotoLibraryWindow : public BaseWindow {
public:
    static constexpr std::size_t kCellCount = 12;
    // Run once when the album has closed (set by GUIController.OpenPhotoView).
    static std::function<void()> onWindowClose;

    // `photoShop` sells a found photo in the viewer (may be null: the viewer then only shows).
    PhotoLibraryWindow(Platform::View& window, Platform::Scheduler& scheduler, IPhotoShop* photoShop);
    ~PhotoLibraryWindow() override;

    void Show(const std::string& bookId);
    void Show() override;
    void Close_GUIAction();
    void OnEndHideAnimation();
    void InitLocalizations() override;

    const std::string& CurrentBook() const noexcept { return _currentBook; }
    const std::vector<std::unique_ptr<PhotoLibraryCell>>& Cells() const noexcept { return _photoCells; }
    PhotoUIDialogBehaviour* PhotoView() const noexcept { return _photoView.get(); }
    void OpenPhoto(const std::string& photoId, const std::string& assetPath);

private:
    void BuildCells();
    void RefreshCells();
    PhotoLibraryCell& CellAt(std::size_t index);

    std::string _currentBook;
    Platform::ViewRef _template;
    std::vector<std::unique_ptr<PhotoLibraryCell>> _photoCells;
    std::unique_ptr<PhotoUIDialogBehaviour> _photoView;
};

}  // namespace Quillon::Game
