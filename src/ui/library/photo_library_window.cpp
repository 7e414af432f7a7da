/*
 * Shows a book's photo album as a three-column grid of cells and opens a chosen photo in a viewer.
 * Opening the album for another book rebuilds the cells, while opening it again for the same book
 * only refreshes their state from the player's data. A tap goes from the cell to the window, which
 * sets up the viewer; the viewer's callback then refreshes the grid and closes the viewer. Closing
 * plays an animation whose end event hides the window and runs a shared one-time callback.
 */
#include "ui/library/photo_library_window.h"

#include <fmt/format.h>

#include "app/library_ui_localization.h"
#include "books/library_manager.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"
#include "player/player_manager.h"

namespace Quillon::Game {

using Core::GameLogger;
using Platform::ButtonView;
using Platform::ImageView;
using Platform::TextView;

// Static, so it is shared by all instances of the window. OnEndHideAnimation takes it out and runs
// it at most once.
std::function<void()> PhotoLibraryWindow::onWindowClose;

namespace {
constexpr float kCellColumnSpacing = 290.0f;
constexpr float kCellRowSpacing = 325.0f;
constexpr std::size_t kColumns = 3;
}  // namespace

// ---------------------------------------------------------------- a cell

PhotoLibraryCell::PhotoLibraryCell(Platform::View& cell, PhotoLibraryWindow& window) : _cell(&cell), _window(window) {
    // The root view of the cell must itself be a button; otherwise the cast gives null.
    OnClick(dynamic_cast<ButtonView*>(&cell), [this] { OnClick_GUIAction(); });
}

void PhotoLibraryCell::Init(const std::string& photoId, const std::string& assetPath) {
    _photoId = photoId;
    _assetPath = assetPath;
    _isClosedInit = false;
    UpdateView();
}

void PhotoLibraryCell::InitClosed() {
    // A placeholder keeps no data of the photo the cell may have shown before, since cells are
    // reused between books.
    _photoId.clear();
    _assetPath.clear();
    _isClosedInit = true;
    UpdateView();
}

PhotoStatus PhotoLibraryCell::Status() const {
    // A placeholder has no photo id, so its status is fixed without asking the player manager.
    return _isClosedInit ? PhotoStatus::none : PlayerManager::Instance().GetPhotoStatus(_photoId);
}

void PhotoLibraryCell::UpdateView() {
    Platform::View* cell = _cell.Get();
    if (cell == nullptr) return;
    const PhotoStatus status = Status();
    // The picture is set for real photos in every status; the lines below decide whether the mask
    // holding it is visible.
    if (!_isClosedInit) SetPicture(cell->FindAs<ImageView>("mask/photo"), _pictures, _assetPath);
    // At most one of the three parts is shown: locked for none or locked, active for discovered,
    // mask for open.
    SetShown(cell->Find("locked"), status == PhotoStatus::none || status == PhotoStatus::locked);
    SetShown(cell->Find("active"), status == PhotoStatus::discovered);
    SetShown(cell->Find("mask"), status == PhotoStatus::open);
    // A placeholder is only a frame: no lock on it.
    SetShown(cell->Find("locked/lock"), !_isClosedInit);
}

void PhotoLibraryCell::OnClick_GUIAction() {
    const PhotoStatus status = Status();
    // Locked photos and placeholders ignore taps, so the window is asked to open only cells with a
    // real photo id.
    if (status != PhotoStatus::discovered && status != PhotoStatus::open) return;
    _window.OpenPhoto(_photoId, _assetPath);
}

// ---------------------------------------------------------------- the album

PhotoLibraryWindow::PhotoLibraryWindow(Platform::View& window, Platform::Scheduler& scheduler, IPhotoShop* photoShop)
    : BaseWindow(window, scheduler) {
    // The album's content normally sits under inner; a layout without it is searched from the
    // window itself.
    _template = FrameOf(window.Find("inner") != nullptr ? *window.Find("inner") : window).Find("panel/grid/cell_template");
    if (!_template) GameLogger::LogError("PhotoLibraryWindow: the layout lacks inner/panel/grid/cell_template");
    if (Platform::View* slot = window.Find("viewer")) {
        // The viewer slot's first child is the dialog. With no slot or an empty one, _photoView
        // stays null and OpenPhoto does nothing.
        if (Platform::View* dialog = slot->ChildCount() > 0 ? slot->ChildAt(0) : nullptr) {
            ReadingViewServices services;
            services.photoShop = photoShop;
            services.text = [](std::string_view key) { return LibraryUILocalization::Instance().GetUiLocaledText(key); };
            _photoView = std::make_unique<PhotoUIDialogBehaviour>(*dialog, services);
        }
    }
    // Close_GUIAction only starts the hide animation; this event is what finishes the closing. The
    // event name must match the one in the animation.
    if (Platform::Animator* animator = window.GetAnimator()) {
        animator->SetEventHandler([this](std::string_view name) {
            if (name == "OnEndHideAnimation") OnEndHideAnimation();
        });
    }
    OnClick(FrameOf(window.Find("inner") != nullptr ? *window.Find("inner") : window).FindAs<ButtonView>("panel/close"), [this] { Close_GUIAction(); });
    window.Hide();
    InitLocalizations();
}

PhotoLibraryWindow::~PhotoLibraryWindow() {
    // The handler captures this window while the animator belongs to the view, which may live
    // longer, so the handler is cleared here.
    if (Platform::View* window = Window())
        if (Platform::Animator* animator = window->GetAnimator()) animator->SetEventHandler({});
}

PhotoLibraryCell& PhotoLibraryWindow::CellAt(std::size_t index) {
    while (_photoCells.size() <= index) {
        Platform::View* templ = _template.Get();
        std::unique_ptr<Platform::View> copy = templ->Clone();
        copy->SetName(fmt::format("cell_{}", _photoCells.size()));
        const std::size_t i = _photoCells.size();
        // Columns are centred on x = 0. Index 5 has column 2 and row 1, so it lands at x = 290, y
        // = 325.
        const float column = static_cast<float>(i % kColumns) - (static_cast<float>(kColumns) - 1) / 2;
        // The place depends only on the index, so it is set once at creation and reuse for another
        // book does not move the cell.
        copy->SetPosition(Platform::Vec2{column * kCellColumnSpacing, static_cast<float>(i / kColumns) * kCellRowSpacing});
        Platform::View* cell = templ->Parent()->AddChild(std::move(copy));
        _photoCells.push_back(std::make_unique<PhotoLibraryCell>(*cell, *this));
    }
    return *_photoCells[index];
}

void PhotoLibraryWindow::BuildCells() {
    SetShown(_template.Get(), false);
    const Core::BookEntity* book = LibraryManager::Instance().FindBook(_currentBook);
    if (book == nullptr || !_template) {
        GameLogger::LogWarning("PhotoLibraryWindow: no book " + _currentBook);
        // An unknown book ends the showing as a finished close would, so the onWindowClose
        // callback still runs.
        OnEndHideAnimation();
        return;
    }
    std::size_t index = 0;
    for (const auto& [photoId, path] : book->PhotosPaths) {
        PhotoLibraryCell& cell = CellAt(index++);
        SetShown(cell.Cell(), true);
        cell.Init(photoId, path);
    }
    // The index carries on from the photos, so placeholders fill the remaining places up to
    // kCellCount.
    while (index < kCellCount) {
        PhotoLibraryCell& cell = CellAt(index++);
        SetShown(cell.Cell(), true);
        cell.InitClosed();
    }
    for (std::size_t i = kCellCount; i < _photoCells.size(); ++i) SetShown(_photoCells[i]->Cell(), false);
    SetText(Window() ? FrameOf(Window()->Find("inner") != nullptr ? *Window()->Find("inner") : *Window()).FindAs<TextView>("panel/subtitle") : nullptr,
            LibraryManager::Instance().GetStoriesListLocaledText(_currentBook));
}

void PhotoLibraryWindow::RefreshCells() {
    for (const auto& cell : _photoCells) cell->UpdateView();
}

void PhotoLibraryWindow::Show(const std::string& bookId) {
    Platform::View* window = Window();
    if (window == nullptr) return;
    // Only a different book needs its cells rebuilt. For the same one, the photo statuses may have
    // changed, and RefreshCells reads them again.
    if (bookId != _currentBook) {
        _currentBook = bookId;
        // Shown before the cells are built, because BuildCells hides the window again for an
        // unknown book and that hide has to come last.
        BaseWindow::Show();
        BuildCells();
        // Keeps the code below from showing the window that BuildCells has just closed.
        if (LibraryManager::Instance().FindBook(bookId) == nullptr) return;
    } else {
        RefreshCells();
    }
    BaseWindow::Show();
    PlayState(window, "appear");
}

void PhotoLibraryWindow::Show() {
    // Shows the last book again; before any book has been chosen, the window appears without
    // building cells.
    if (!_currentBook.empty()) {
        Show(_currentBook);
    } else {
        BaseWindow::Show();
    }
}

void PhotoLibraryWindow::OpenPhoto(const std::string& photoId, const std::string& assetPath) {
    if (!_photoView) return;
    // The viewer is set up before it opens. Its callback refreshes the grid first, so the new
    // status is visible once the viewer closes.
    _photoView->Setup(_currentBook, photoId, assetPath, [this] {
        RefreshCells();
        if (_photoView) _photoView->Close();
    });
    _photoView->Open();
}

void PhotoLibraryWindow::Close_GUIAction() {
    // If the state cannot be played, no end event will come, so the closing is finished directly.
    if (!PlayState(Window(), "hide")) OnEndHideAnimation();
}

void PhotoLibraryWindow::OnEndHideAnimation() {
    BaseWindow::Hide();
    // The callback is moved to a local and the static cleared before the call, so the callback may
    // set a new onWindowClose without losing it. The explicit null is needed because a moved-from
    // std::function has no specified content.
    std::function<void()> action = std::move(onWindowClose);
    onWindowClose = nullptr;
    if (action) action();
}

void PhotoLibraryWindow::InitLocalizations() {
    Platform::View* window = Window();
    if (window == nullptr) return;
    Platform::View* frame = FrameOf(window->Find("inner"));
    if (frame == nullptr) return;
    SetText(frame->FindAs<TextView>("panel/title"), UiText("photo_album_title"));
    // Before the first book is chosen there is no name to show; BuildCells sets the subtitle
    // later.
    if (!_currentBook.empty())
        SetText(frame->FindAs<TextView>("panel/subtitle"), LibraryManager::Instance().GetStoriesListLocaledText(_currentBook));
}

}  // namespace Quillon::Game
