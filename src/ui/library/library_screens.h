#pragma once
// Puts the library's windows on screen: loads their layouts from <resources>/ui (library.json with
// the screens it hosts, photo_library.json with the photo viewer, start_screen.json), adds them
// to a parent view, creates the windows in the current scene and hands them to GUIController
// (made when the scene has none). Start-up, the book launch and the tests build the library this
// one way.

#include <filesystem>
#include <optional>
#include <string>

#include "ui/library/gui_controller.h"
#include "ui/library/library_window.h"
#include "ui/library/photo_library_window.h"
#include "ui/library/start_screen_window.h"

namespace Quillon::Game {

class IPhotoShop;

struct LibraryScreens {
    LibraryWindow* library = nullptr;
    PhotoLibraryWindow* photoLibrary = nullptr;
    StartScreenWindow* startScreen = nullptr;
    GUIController* gui = nullptr;
};

// The windows, or nothing with *error (a layout that cannot be read). `windows` are the other
// windows of the registry; the library's own are filled in.
std::optional<LibraryScreens> BuildLibraryScreens(const std::filesystem::path& resources, Platform::View& parent,
                                                  Platform::Scheduler& scheduler, IPhotoShop* photoShop,
                                                  LibraryWindowServices services, GUIControllerWindows windows,
                                                  std::string* error);

}  // namespace Quillon::Game
