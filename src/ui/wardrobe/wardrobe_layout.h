#pragma once
// The wardrobe as views: resources/ui/wardrobe.json, bottom to top:
//   backdrop                       the part's wardrobe background (hidden until its moment):
//                                  fill (a colour), picture (the background's picture)
//   swipe_area                     the swipes over the preview; it takes every press that nothing
//                                  above takes (the panels and buttons over it keep theirs), so
//                                  the reading screen under the wardrobe gets none
//   preview                        the preview container ("preview" states): figure (the preview
//                                  figure's layers) and sparkle (the sparkle shown on priced items)
//   panels                         the wardrobe container ("wardrobe" states), holding
//     main_group                   back_to_story, box/heading, box/hair, box/outfits, box/toggle
//     styles                       box/header, box/back, box/elements/element_0.., box/more (text),
//                                  box/toggle
//     full_item, parted_item       arrows/left, arrows/right, box/header, box/description,
//                                  box/option (the option button: free, premium), box/toggle;
//                                  the full one also box/back_to_styles (text)
//     dots                         the position dots dot_0.. (each lit by its "on")
// The window starts hidden, its containers in "idle_closed_all" and "hidden".

#include <filesystem>
#include <optional>
#include <string>

#include "platform/view.h"
#include "platform/view_loader.h"

namespace Quillon::Platform {
class ButtonView;
class ImageView;
class TextView;
}  // namespace Quillon::Platform

namespace Quillon::Game {

struct WardrobeViews {
    Platform::View* window = nullptr;
    Platform::View* backdrop = nullptr;
    Platform::ImageView* background = nullptr;
    Platform::View* swipeArea = nullptr;
    Platform::View* preview = nullptr;
    Platform::View* figure = nullptr;
    Platform::View* premiumParticles = nullptr;
    Platform::View* panels = nullptr;
    Platform::View* mainGroup = nullptr;
    Platform::View* styles = nullptr;
    Platform::View* fullItem = nullptr;
    Platform::View* partedItem = nullptr;
    Platform::View* dots = nullptr;
    Platform::View* fullArrows = nullptr;
    Platform::View* partedArrows = nullptr;
    Platform::TextView* heading = nullptr;
    Platform::ButtonView* backToStory = nullptr;
    Platform::ButtonView* hairStyles = nullptr;
    Platform::ButtonView* outfitStyles = nullptr;
    Platform::ButtonView* mainToggle = nullptr;
    Platform::ButtonView* backToMain = nullptr;
    Platform::ButtonView* stylesToggle = nullptr;
    Platform::ButtonView* backToStyles = nullptr;
    Platform::ButtonView* fullLeft = nullptr;
    Platform::ButtonView* fullRight = nullptr;
    Platform::ButtonView* fullToggle = nullptr;
    Platform::ButtonView* partedLeft = nullptr;
    Platform::ButtonView* partedRight = nullptr;
    Platform::ButtonView* partedToggle = nullptr;
};

class WardrobeLayout {
public:
    static constexpr const char* kScreenName = "wardrobe";

    // Reads <resources>/ui/wardrobe.json and adds it to `parent` (drawn over what it holds).
    // Nothing, with *error naming the file or the missing view, when the layout cannot be read
    // or lacks a view the wardrobe drives; `parent` is then unchanged.
    static std::optional<WardrobeViews> Load(const std::filesystem::path& resources, Platform::View& parent,
                                             std::string* error = nullptr,
                                             const Platform::AnimationLibrary* library = nullptr);
    // Takes a loaded wardrobe off its parent (and destroys its views).
    static void Unload(WardrobeViews& views);
};

}  // namespace Quillon::Game
