/*
 * Loads three layouts, joins them into one demo page on the tree and wires its controls to small
 * actions that answer with text on the page. Open checks the layouts and the switch's slot before
 * it touches the tree, then attaches the views, makes the controllers over them and calls Bind.
 * From then on control comes in through callbacks (clicks, edits of the name, animation events,
 * the sound switch) that write through SetText and SetStatus. Those look views up by path from the
 * tree at each call, so the callbacks hold the screen's address, which must stay valid as long as
 * they can fire.
 */
#include "app/launch/showcase_screen.h"

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/input_field_view.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"

namespace Quillon::Game {

using Platform::ButtonView;
using Platform::TextView;
using Platform::View;

// The animated panel: reports its moments on the panel's status line.
class ShowcaseScreen::Panel final : public AnimatedViewBehaviour {
public:
    Panel(View& container, Platform::Scheduler& scheduler, ShowcaseScreen& screen)
        : AnimatedViewBehaviour(container, scheduler), _screen(screen) {}

protected:
    // An event name outside these four changes nothing, and the line keeps its last text.
    void OnAnimationEvent(std::string_view eventName) override {
        if (eventName == "AppearAnimationStart") _screen.SetText("showcase/panel_area/state", "The panel slides in");
        else if (eventName == "AppearAnimationEnd") _screen.SetText("showcase/panel_area/state", "The panel is open");
        else if (eventName == "HideAnimationStart") _screen.SetText("showcase/panel_area/state", "The panel slides out");
        else if (eventName == "HideAnimationEnd") _screen.SetText("showcase/panel_area/state", "The panel is closed");
    }

private:
    // The screen owns this panel and resets it first in its destructor, so the reference holds for
    // the panel's whole life.
    ShowcaseScreen& _screen;
};

// What the sound switch mutes: every channel of the sound backend, with the switch's line kept
// in step.
class ShowcaseScreen::MuteTarget final : public ISoundMuteTarget {
public:
    MuteTarget(Platform::ISoundBackend& sound, ShowcaseScreen& screen) : _sound(sound), _screen(screen) {}
    void Mute(bool mute) override {
        _sound.Mute(mute);
        _screen.SetText("showcase/sound/state", mute ? "Sound is off" : "Sound is on");
    }

private:
    SoundBackendMuteTarget _sound;
    ShowcaseScreen& _screen;
};

namespace {
// The word for a message type in the status line. OpenMessage spells the same words by hand for
// its button and close actions, so a changed word has to be changed in both places.
std::string_view KindName(E_UiMessageType type) {
    switch (type) {
        case E_UiMessageType::Info: return "info";
        case E_UiMessageType::Error: return "error";
        case E_UiMessageType::BundleError: return "bundle error";
        case E_UiMessageType::BookError: return "book error";
    }
    // Reached only by a value outside the enumerators, which then reads as "info".
    return "info";
}
}  // namespace

// Copies a struct made mostly of references: the tree, scheduler, settings, sound and opener must
// outlive the screen.
ShowcaseScreen::ShowcaseScreen(const ShowcaseServices& services) : _services(services) {}

std::unique_ptr<ShowcaseScreen> ShowcaseScreen::Open(const ShowcaseServices& services, std::string* error) {
    Platform::ViewLoadResult showcase = Platform::LoadScreen(services.resources, "showcase");
    Platform::ViewLoadResult toggle = Platform::LoadScreen(services.resources, "sound_toggle");
    Platform::ViewLoadResult messages = Platform::LoadScreen(services.resources, "messages_window");
    // The first failure in this order is the one reported. Nothing is on the tree yet, so
    // returning here has nothing to undo.
    for (const auto* loaded : {&showcase, &toggle, &messages}) {
        if (!loaded->Ok()) {
            if (error != nullptr) *error = loaded->error;
            return nullptr;
        }
    }
    // The showcase is still detached, so this path starts below its root; lookups through the tree
    // begin with "showcase/" instead.
    View* slot = showcase.root->Find("sound/toggle_slot");
    if (slot == nullptr) {
        if (error != nullptr) *error = "ui/showcase.json: no view \"sound/toggle_slot\" for the sound switch";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ShowcaseScreen> screen(new ShowcaseScreen(services));
    // The switch goes into its slot while the showcase is still detached. Handing the showcase to
    // the tree below does not move the views themselves, so toggleView stays usable.
    View* toggleView = slot->AddChild(std::move(toggle.root));
    screen->_screen = services.tree.Root().AddChild(std::move(showcase.root));
    screen->_messagesView = services.tree.Root().AddChild(std::move(messages.root));
    screen->_messages = std::make_unique<MessagesWindow>(*screen->_messagesView.Get(), services.scheduler);
    // The mute target comes before the switch, which is given a reference to it, and after the
    // showcase is attached, since its Mute looks for the state line in the tree.
    screen->_muteTarget = std::make_unique<MuteTarget>(services.sound, *screen);
    screen->_toggle = std::make_unique<ToggleExtended>(*toggleView, services.settings, *screen->_muteTarget);
    // Unlike the switch's slot, the panel is optional: without it the screen still opens and
    // TogglePanel does nothing.
    if (View* panel = services.tree.Find("showcase/panel_area/track/panel")) {
        screen->_panel = std::make_unique<Panel>(*panel, services.scheduler, *screen);
    }
    // Bind finds the controls by their tree paths, so it has to wait until the showcase is
    // attached.
    screen->Bind();
    return screen;
}

ShowcaseScreen::~ShowcaseScreen() {
    // Controllers first: they let go of their views and routines.
    _panel.reset();
    // The switch goes before the mute target it refers to, which is left to the members' own
    // destruction.
    _toggle.reset();
    _messages.reset();
    // A view may already be gone or detached, hence both checks. The views must not stay on the
    // tree: the actions set by Bind capture this screen.
    for (const Platform::ViewRef& ref : {_messagesView, _screen}) {
        if (View* view = ref.Get(); view != nullptr && view->Parent() != nullptr) view->Parent()->RemoveChild(view);
    }
}

// A path with no text view is passed over silently, while Bind logs a missing button.
void ShowcaseScreen::SetText(std::string_view path, std::string text) {
    if (auto* view = _services.tree.FindAs<TextView>(path)) view->SetText(std::move(text));
}

void ShowcaseScreen::SetStatus(std::string text) { SetText("showcase/header/status", std::move(text)); }

void ShowcaseScreen::Bind() {
    // A missing button is logged and the remaining ones are still bound.
    auto bind = [this](std::string_view path, std::function<void()> action) {
        if (auto* button = _services.tree.FindAs<ButtonView>(path)) {
            button->SetOnClick(std::move(action));
        } else {
            Core::GameLogger::LogError(fmt::format("ShowcaseScreen: no button \"{}\"", path));
        }
    };
    bind("showcase/messages/info", [this] { OpenMessage(E_UiMessageType::Info); });
    bind("showcase/messages/error", [this] { OpenMessage(E_UiMessageType::Error); });
    bind("showcase/messages/bundle_error", [this] { OpenMessage(E_UiMessageType::BundleError); });
    bind("showcase/messages/book_error", [this] { OpenMessage(E_UiMessageType::BookError); });
    bind("showcase/panel_area/toggle", [this] { TogglePanel(); });
    bind("showcase/address/open", [this] { OpenAddress(); });
    if (auto* field = _services.tree.FindAs<Platform::InputFieldView>("showcase/name/field")) {
        // Follows the typing: "abc" shows "Hello, abc!", and an emptied field clears the greeting.
        // The status line waits for the end of the edit.
        field->SetOnValueChanged([this](const std::string& name) {
            SetText("showcase/name/greeting", name.empty() ? "" : fmt::format("Hello, {}!", name));
        });
        field->SetOnEndEdit([this](const std::string& name) {
            SetStatus(name.empty() ? "No name typed." : fmt::format("Typed the name “{}”.", name));
        });
    }
}

// Fills the message box for the type, opens it and then names it in the status line. The box's
// actions run later, after this call has returned.
void ShowcaseScreen::OpenMessage(E_UiMessageType type) {
    MessagesWindow& messages = *_messages;
    // Makes the action of a message's main button. It owns copies of both words, because the
    // parameters here are gone by the time the button is pressed.
    auto pressed = [this](std::string button, std::string_view kind) {
        return [this, button = std::move(button), kind = std::string(kind)] {
            _messages->InfoMessage_Close();
            SetStatus(fmt::format("Pressed “{}” on the {} message.", button, kind));
        };
    };
    // The same for dismissing a message without its main button. Only Error and BundleError use
    // it; Info and BookError pass nullptr and so have no close action.
    auto closed = [this](std::string_view kind) {
        return [this, kind = std::string(kind)] {
            _messages->InfoMessage_Close();
            SetStatus(fmt::format("Closed the {} message.", kind));
        };
    };
    switch (type) {
        case E_UiMessageType::Info:
            messages.InfoMessage_Setup("Chapter saved", "Your place in <b>Tide and Lantern</b> is kept. Come back any time.",
                                       "OK", pressed("OK", "info"), E_UiMessageType::Info, nullptr);
            messages.InfoMessage_Open();
            break;
        case E_UiMessageType::Error:
            messages.ErrorMessage_Setup("No connection",
                                        "The game server did not answer. Check the network and try again.", "Retry",
                                        pressed("Retry", "error"), closed("error"));
            messages.ErrorMessage_Open();
            break;
        // Goes through the Info setup with its own type as an argument; only Error has a separate
        // setup and open call. Pressing the button gives "Pressed “Try again” on the bundle error
        // message."
        case E_UiMessageType::BundleError:
            messages.InfoMessage_Setup("Download failed",
                                       "The pictures of this chapter could not be downloaded. <i>Nothing was lost.</i>",
                                       "Try again", pressed("Try again", "bundle error"), E_UiMessageType::BundleError,
                                       closed("bundle error"));
            messages.InfoMessage_Open();
            break;
        case E_UiMessageType::BookError:
            messages.InfoMessage_Setup("Book unavailable", "This chapter cannot be opened right now. It has been reported.",
                                       "To the library", pressed("To the library", "book error"),
                                       E_UiMessageType::BookError, nullptr);
            messages.InfoMessage_Open();
            break;
    }
    SetStatus(fmt::format("The {} message is open.", KindName(type)));
}

void ShowcaseScreen::TogglePanel() {
    if (!_panel) return;
    View* inner = _panel->Inner();
    // Asks the panel for its state instead of keeping a flag. A panel that is still sliding out
    // counts as closed, so a tap during that animation opens it again; a missing inner view counts
    // as closed too.
    const bool open = inner != nullptr && inner->IsVisible() && !_panel->IsClosingActive();
    if (open) {
        _panel->Close();
        SetText("showcase/panel_area/toggle/label", "Show panel");
    } else {
        _panel->Open();
        SetText("showcase/panel_area/toggle/label", "Hide panel");
    }
}

void ShowcaseScreen::OpenAddress() {
    // One answer decides both texts, so the state line and the status line cannot disagree.
    const bool opened = _services.urlOpener.Open(kAddress);
    SetText("showcase/address/state", opened ? "Sent to the browser" : "Nothing could open it");
    SetStatus(opened ? fmt::format("Opened {}", kAddress) : fmt::format("No program could open {}", kAddress));
}

}  // namespace Quillon::Game
