/*
 * Builds the library's view trees under one parent, creates the window objects on them and
 * registers these with GUIController. Loading comes before the windows are made, so a layout that
 * fails to load leaves no window behind. The controller's services are not set here; that takes a
 * separate SetServices call.
 */
#include "ui/library/library_screens.h"

#include "platform/scene.h"
#include "platform/view_loader.h"
#include "platform/view_tree.h"

namespace Quillon::Game {

std::optional<LibraryScreens> BuildLibraryScreens(const std::filesystem::path& resources, Platform::View& parent,
                                                  Platform::Scheduler& scheduler, IPhotoShop* photoShop,
                                                  LibraryWindowServices services, GUIControllerWindows windows,
                                                  std::string* error) {
    Platform::View* libraryView = BuildLibraryViews(resources, parent, error);
    if (libraryView == nullptr) return std::nullopt;
    Platform::ViewLoadResult photos = Platform::LoadScreen(resources, "photo_library");
    Platform::ViewLoadResult viewer = Platform::LoadScreen(resources, "reading_photo_dialog");
    Platform::ViewLoadResult start = Platform::LoadScreen(resources, "start_screen");
    for (const Platform::ViewLoadResult* loaded : {&photos, &viewer, &start}) {
        if (!loaded->Ok()) {
            if (error) *error = loaded->error;
            // The library's views are already under the parent at this point, so they are taken
            // out again; the other three layouts are still held by their local results. The first
            // failed layout is the one reported.
            parent.RemoveChild(libraryView);
            return std::nullopt;
        }
    }
    // Has to happen while `photos.root` still owns its tree, before the move below. Without a
    // "viewer" slot the viewer layout is dropped.
    if (Platform::View* slot = photos.root->Find("viewer")) slot->AddChild(std::move(viewer.root));
    Platform::View* photosView = parent.AddChild(std::move(photos.root));
    Platform::View* startView = parent.AddChild(std::move(start.root));
    // A parent outside any tree has no canvas size to fit to, so the frames then keep the scale
    // from their layouts.
    if (Platform::ViewTree* tree = parent.Tree())
        for (Platform::View* view : {photosView, startView}) FitFramesToCanvas(*view, tree->CanvasWidth(), tree->CanvasHeight());

    Platform::Scene& scene = Platform::Scene::Current();
    LibraryScreens screens;
    screens.library = scene.Create<LibraryWindow>("LibraryWindow", *libraryView, scheduler, std::move(services));
    screens.photoLibrary = scene.Create<PhotoLibraryWindow>("PhotoLibraryWindow", *photosView, scheduler, photoShop);
    screens.startScreen = scene.Create<StartScreenWindow>("StartScreenWindow", *startView, scheduler);
    screens.gui = GUIController::CreateInstance();
    windows.LibraryWindow = screens.library;
    windows.PhotoLibraryWindow = screens.photoLibrary;
    windows.StartScreenWindow = screens.startScreen;
    // Replaces the whole registry rather than merging, so a window the caller leaves null in
    // `windows` becomes null in the controller too.
    screens.gui->SetWindows(windows);
    return screens;
}

}  // namespace Quillon::Game
