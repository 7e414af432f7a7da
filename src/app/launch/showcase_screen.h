#pragma once
// The showcase: the screen `quillon` opens until the game's own screens exist. It shows what the
// engine layer and the window framework do, on one page (resources/ui/showcase.json):
//   messages      four buttons, one per message type (Info, Error, BundleError, BookError), that
//                 open the one message box of the messages window with its icon
//   sound         the sound switch (ToggleExtended over resources/ui/sound_toggle.json)
//   name          an input field; what is typed is greeted beside it
//   texts         an English and a Russian paragraph with rich text, wrapped by the text layout
//   panel_area    an animated panel (AnimatedViewBehaviour) that slides in and out of a
//                 clipping track, and the button that opens and closes it
//   address       a button that opens the project's address through IUrlOpener
// The header's status line says what the last tap did.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scheduler.h"
#include "platform/services/settings_store.h"
#include "platform/services/url_opener.h"
#include "platform/sound_backend.h"
#include "platform/view.h"
#include "platform/view_tree.h"
#include "ui/windows/animated_view_behaviour.h"
#include "ui/windows/i_sound_mute_target.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/toggle_extended.h"

namespace Quillon::Game {

struct ShowcaseServices {
    Platform::ViewTree& tree;
    Platform::Scheduler& scheduler;
    Platform::ISettingsStore& settings;
    Platform::ISoundBackend& sound;
    Platform::IUrlOpener& urlOpener;
    std::filesystem::path resources;  // the built-in resources folder
};

class ShowcaseScreen {
public:
    static constexpr std::string_view kAddress = "https://quillon.example/about";

    // Loads the showcase and the messages window onto the tree (the messages window on top) and
    // binds their controls. nullptr with *error when a layout cannot be read.
    static std::unique_ptr<ShowcaseScreen> Open(const ShowcaseServices& services, std::string* error = nullptr);
    ShowcaseScreen(const ShowcaseScreen&) = delete;
    ShowcaseScreen& operator=(const ShowcaseScreen&) = delete;
    // Takes the screen's views off the tree.
    ~ShowcaseScreen();

    MessagesWindow& Messages() noexcept { return *_messages; }
    ToggleExtended& SoundSwitch() noexcept { return *_toggle; }

private:
    class Panel;
    class MuteTarget;

    explicit ShowcaseScreen(const ShowcaseServices& services);
    void Bind();
    void SetStatus(std::string text);
    void SetText(std::string_view path, std::string text);
    void OpenMessage(E_UiMessageType type);
    void TogglePanel();
    void OpenAddress();

    ShowcaseServices _services;
    Platform::ViewRef _screen;
    Platform::ViewRef _messagesView;
    std::unique_ptr<MessagesWindow> _messages;
    std::unique_ptr<MuteTarget> _muteTarget;
    std::unique_ptr<ToggleExtended> _toggle;
    std::unique_ptr<Panel> _panel;
};

}  // namespace Quillon::Game
