/*
 * Builds the reading screen as a detached view tree and hands it over only when it is complete.
 * Load reads the base layout, hangs the element layouts in its slots, then looks up the views the
 * controller drives and keeps plain pointers to them in ReadingScreenViews. A failure on the way
 * returns before the tree reaches the parent, so the half-built tree is dropped with its local
 * owner. The pointers refer to views inside that tree, so they are usable only until Unload takes
 * the screen off its parent and clears them.
 */
#include "ui/reading/reading_screen_layout.h"

#include <fmt/format.h>

#include <array>
#include <memory>
#include <utility>

#include "platform/button_view.h"
#include "platform/text_view.h"

namespace Quillon::Game {

using Platform::View;

namespace {

struct Slot {
    const char* slot;    // path under the screen's root
    const char* layout;  // the element's layout file (and its root's name)
};

// In drawing order within each slot.
constexpr std::array<Slot, 7> kSlots{{
    {"background_slot", "reading_background"},
    {"dialogs", "reading_other_hero_dialog"},
    {"dialogs", "reading_hero_dialog"},
    {"dialogs", "reading_narrator_dialog"},
    {"elements", "reading_item_dialog"},
    {"elements", "reading_photo_dialog"},
    {"elements", "reading_input_dialog"},
}};

// Keeps only the first failure in `missing`; later ones still leave their own pointer null but do
// not overwrite the message. That lets the caller run a whole series of lookups and check once at
// the end.
template <class T>
bool Find(View& root, std::string_view path, T*& out, std::string& missing) {
    out = root.FindAs<T>(path);
    if (out == nullptr && missing.empty()) {
        // The second, untyped lookup tells a view of the wrong class from one that is absent, so
        // the message points at the right mistake in the layout.
        const bool there = root.Find(path) != nullptr;
        missing = fmt::format("ui/{}.json: the view \"{}\" {}", ReadingScreenLayout::kScreenName, path,
                              there ? "is not of the kind the reading screen drives" : "is missing");
    }
    return out != nullptr;
}

}  // namespace

std::optional<ReadingScreenViews> ReadingScreenLayout::Load(const std::filesystem::path& resources, View& parent,
                                                            std::string* error,
                                                            const Platform::AnimationLibrary* library) {
    auto fail = [&](std::string text) -> std::optional<ReadingScreenViews> {
        if (error != nullptr) *error = std::move(text);
        return std::nullopt;
    };
    Platform::ViewLoadResult screen = Platform::LoadScreen(resources, kScreenName, library);
    if (!screen.Ok()) return fail(screen.error);
    for (const Slot& slot : kSlots) {
        Platform::ViewLoadResult element = Platform::LoadScreen(resources, slot.layout, library);
        if (!element.Ok()) return fail(element.error);
        // The holder is searched in the base screen, so each slot path has to exist there before
        // an element can be attached.
        View* holder = screen.root->Find(slot.slot);
        if (holder == nullptr) {
            return fail(fmt::format("ui/{}.json: the slot \"{}\" for {} is missing", kScreenName, slot.slot, slot.layout));
        }
        holder->AddChild(std::move(element.root));
    }

    View& root = *screen.root;
    ReadingScreenViews views;
    std::string missing;
    const std::string dialogs = "dialogs/";
    const std::string elements = "elements/";
    // These paths go through the slot to the element's root, so they resolve only after the loop
    // above has attached the elements.
    Find(root, "background_slot/reading_background", views.background, missing);
    Find(root, dialogs + "reading_hero_dialog", views.heroDialog, missing);
    Find(root, dialogs + "reading_other_hero_dialog", views.otherHeroDialog, missing);
    Find(root, dialogs + "reading_narrator_dialog", views.narratorDialog, missing);
    Find(root, elements + "reading_input_dialog", views.inputDialog, missing);
    Find(root, elements + "reading_item_dialog", views.itemDialog, missing);
    Find(root, elements + "reading_photo_dialog", views.photoDialog, missing);
    Find(root, "tap_area", views.tapArea, missing);
    Find(root, "top_group", views.topGroup, missing);
    Find(root, "bottom_group", views.bottomGroup, missing);
    Find(root, "top_click_panel", views.topClickPanel, missing);
    Find(root, "bottom_click_panel", views.bottomClickPanel, missing);
    Find(root, "top_group/title", views.title, missing);
    Find(root, "tap_on_screen", views.tapOnScreen, missing);
    Find(root, "top_group/photo_button_active", views.photoButtonActive, missing);
    Find(root, "top_group/photo_button_normal", views.photoButtonNormal, missing);
    Find(root, "bottom_group/wardrobe_button", views.wardrobeButton, missing);
    Find(root, "top_group/back_button", views.backButton, missing);
    Find(root, "top_group/settings_button", views.settingsButton, missing);
    if (!missing.empty()) return fail(missing);
    // Both group pointers are known to be set here, because an empty `missing` means that every
    // lookup succeeded.
    for (View* group : {views.topGroup, views.bottomGroup}) {
        if (group->GetAnimator() == nullptr) {
            return fail(fmt::format("ui/{}.json: the control group \"{}\" has no animation", kScreenName, group->Name()));
        }
    }
    // The last step, after which nothing can fail, so the parent is never left with a partial
    // screen.
    views.screen = parent.AddChild(std::move(screen.root));
    return views;
}

void ReadingScreenLayout::Unload(ReadingScreenViews& views) {
    if (views.screen != nullptr && views.screen->Parent() != nullptr) views.screen->Parent()->RemoveChild(views.screen);
    // Clearing the pointers also makes a second call find a null screen and remove nothing.
    views = ReadingScreenViews{};
}

}  // namespace Quillon::Game
