/*
 * Turns the wardrobe's screen description into live views and hands back a struct of typed
 * pointers into that tree. Loading reads the screen, looks up the views by path, checks that the
 * two animated containers can play, and attaches the tree to the parent as the last step, so a
 * failure at an earlier step leaves the parent as it was. The lookups share one string that keeps
 * the first problem found, and that string decides between success and failure. Unloading detaches
 * the tree and blanks the struct.
 */
#include "ui/wardrobe/wardrobe_layout.h"

#include <fmt/format.h>

#include "platform/button_view.h"
#include "platform/image_view.h"
#include "platform/text_view.h"

namespace Quillon::Game {

using Platform::View;

namespace {

// Leaves `out` null on failure and writes `missing` just for the first failure, so the error names
// the earliest broken path. The second, untyped lookup separates an absent view from one of the
// wrong class, such as a plain view where a ButtonView is asked for.
template <class T>
bool Find(View& root, std::string_view path, T*& out, std::string& missing) {
    out = root.FindAs<T>(path);
    if (out == nullptr && missing.empty()) {
        const bool there = root.Find(path) != nullptr;
        missing = fmt::format("ui/{}.json: the view \"{}\" {}", WardrobeLayout::kScreenName, path,
                              there ? "is not of the kind the wardrobe drives" : "is missing");
    }
    return out != nullptr;
}

}  // namespace

std::optional<WardrobeViews> WardrobeLayout::Load(const std::filesystem::path& resources, View& parent,
                                                  std::string* error, const Platform::AnimationLibrary* library) {
    auto fail = [&](std::string text) -> std::optional<WardrobeViews> {
        if (error != nullptr) *error = std::move(text);
        return std::nullopt;
    };
    Platform::ViewLoadResult screen = Platform::LoadScreen(resources, kScreenName, library);
    if (!screen.Ok()) return fail(screen.error);
    View& root = *screen.root;
    WardrobeViews v;
    std::string missing;
    Find(root, "backdrop", v.backdrop, missing);
    Find(root, "backdrop/picture", v.background, missing);
    Find(root, "swipe_area", v.swipeArea, missing);
    Find(root, "preview", v.preview, missing);
    Find(root, "preview/figure", v.figure, missing);
    Find(root, "preview/sparkle", v.premiumParticles, missing);
    Find(root, "panels", v.panels, missing);
    Find(root, "panels/main_group", v.mainGroup, missing);
    Find(root, "panels/styles", v.styles, missing);
    Find(root, "panels/full_item", v.fullItem, missing);
    Find(root, "panels/parted_item", v.partedItem, missing);
    Find(root, "panels/dots", v.dots, missing);
    Find(root, "panels/full_item/arrows", v.fullArrows, missing);
    Find(root, "panels/parted_item/arrows", v.partedArrows, missing);
    Find(root, "panels/main_group/box/heading", v.heading, missing);
    Find(root, "panels/main_group/back_to_story", v.backToStory, missing);
    Find(root, "panels/main_group/box/hair", v.hairStyles, missing);
    Find(root, "panels/main_group/box/outfits", v.outfitStyles, missing);
    Find(root, "panels/main_group/box/toggle", v.mainToggle, missing);
    Find(root, "panels/styles/box/back", v.backToMain, missing);
    Find(root, "panels/styles/box/toggle", v.stylesToggle, missing);
    Find(root, "panels/full_item/box/back_to_styles", v.backToStyles, missing);
    Find(root, "panels/full_item/arrows/left", v.fullLeft, missing);
    Find(root, "panels/full_item/arrows/right", v.fullRight, missing);
    Find(root, "panels/full_item/box/toggle", v.fullToggle, missing);
    Find(root, "panels/parted_item/arrows/left", v.partedLeft, missing);
    Find(root, "panels/parted_item/arrows/right", v.partedRight, missing);
    Find(root, "panels/parted_item/box/toggle", v.partedToggle, missing);
    // These have no field in WardrobeViews and are checked for existence alone: asking for a plain
    // View lets every kind of view pass, so a wrong kind is not reported here.
    for (const char* path : {"panels/styles/box/header", "panels/styles/box/more/text", "panels/styles/box/elements",
                             "panels/full_item/box/header", "panels/full_item/box/description",
                             "panels/full_item/box/option/free/text", "panels/full_item/box/option/premium/cost",
                             "panels/full_item/box/back_to_styles/text", "panels/parted_item/box/header",
                             "panels/parted_item/box/description", "panels/parted_item/box/option/free/text",
                             "panels/parted_item/box/option/premium/cost"}) {
        View* view = nullptr;
        Find(root, path, view, missing);
    }
    // Tested after the lookups because a null container has already been recorded as missing;
    // `missing.empty()` keeps that earlier message.
    if (v.panels != nullptr && v.panels->GetAnimator() == nullptr && missing.empty())
        missing = fmt::format("ui/{}.json: \"panels\" has no animation", kScreenName);
    if (v.preview != nullptr && v.preview->GetAnimator() == nullptr && missing.empty())
        missing = fmt::format("ui/{}.json: \"preview\" has no animation", kScreenName);
    if (!missing.empty()) return fail(missing);
    // The tree is moved, not copied, so the pointers gathered above stay valid under the new
    // parent.
    v.window = parent.AddChild(std::move(screen.root));
    return v;
}

// A struct with a null window, such as one already unloaded, is just blanked again. Copies of the
// struct held elsewhere keep their old pointers, so their holders must stop using them before this
// call.
void WardrobeLayout::Unload(WardrobeViews& views) {
    if (views.window != nullptr) {
        if (View* parent = views.window->Parent()) parent->RemoveChild(views.window);
    }
    views = WardrobeViews{};
}

}  // namespace Quillon::Game
