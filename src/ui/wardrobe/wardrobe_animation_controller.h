#pragma once
// The named states of the wardrobe's two animated containers, and the moments they report:
//   the wardrobe container (main group, styles list, full and parted item panels, dots):
//     main group  "appear_wardrobe_full" "idle_main" "hide_main" "hidden_main" "show_main"
//                 "close_main" "change_main_to_styles"
//     styles      "appear_styles" "idle_styles" "hide_styles" "hidden_styles" "show_styles"
//                 "close_styles" "change_styles_to_full_item" "change_styles_page"
//     full item   "appear_full_item" "idle_full_item" "hide_full_item" "hidden_full_item"
//                 "show_full_item" "close_full_item" "apply_free_full_item" "apply_premium_full_item"
//     parted item "appear_wardrobe_parted" "idle_parted_item" "hide_parted_item"
//                 "hidden_parted_item" "show_parted_item" "close_parted_item"
//                 "apply_free_parted_item" "apply_premium_parted_item"
//     all closed  "idle_closed_all"
//   the preview container (the figure and its sparkle): "appear" "wardrobe_idle" "hide" "hidden"
//     "wardrobe_change_left_click" "wardrobe_change_right_click"
// Every state sets every panel it concerns, so a state that replaces another at once (a close
// followed by an appear in the same tap) leaves the screen as the later one says.
//
// Moments the wardrobe container's states report (resources/ui/wardrobe.json places them):
//   AppearPreview_AnimationEvent            the preview plays "appear" unless it idles already
//   AppearActivateBackground_AnimationEvent the wardrobe background is shown
//   CloseBackground_AnimationEvent          the background is hidden and the preview plays "hide"
//   HideWindow_Event / HideWindowParted_Event  the wardrobe window hides (after the full
//                                           wardrobe / after a parted step)

#include <functional>
#include <string>
#include <string_view>

#include "platform/view.h"

namespace Quillon::Game {

class WardrobeAnimationController {
public:
    struct Events {
        std::function<void(bool show)> backgroundShowHide;
        std::function<void()> hideWindow;
        std::function<void()> hideWindowParted;
    };

    // The two animated containers; a container without an animator is logged and never plays.
    WardrobeAnimationController(Platform::View& wardrobe, Platform::View& preview);
    ~WardrobeAnimationController();
    WardrobeAnimationController(const WardrobeAnimationController&) = delete;
    WardrobeAnimationController& operator=(const WardrobeAnimationController&) = delete;

    void SetEvents(Events events) { _events = std::move(events); }

    // ---- main group
    void AppearMain() { PlayWardrobeAnimation("appear_wardrobe_full"); }
    void ChangeMainToStyles() { PlayWardrobeAnimation("change_main_to_styles"); }
    void CloseMain();
    void HideMain() { PlayWardrobeAnimation("hide_main"); }
    void ShowMain() { PlayWardrobeAnimation("show_main"); }
    // ---- styles list
    void AppearStyles() { PlayWardrobeAnimation("appear_styles"); }
    void CloseStyles() { PlayWardrobeAnimation("close_styles"); }
    void ChangeStylesPage() { PlayWardrobeAnimation("change_styles_page"); }
    void ChangeStylesToFullItem() { PlayWardrobeAnimation("change_styles_to_full_item"); }
    void HideStyles() { PlayWardrobeAnimation("hide_styles"); }
    void ShowStyles() { PlayWardrobeAnimation("show_styles"); }
    // ---- full item panel ("appear_full_item" unless it idles or is minimized already)
    void AppearFullItem();
    void CloseFullItem() { PlayWardrobeAnimation("close_full_item"); }
    void HideFullItem() { PlayWardrobeAnimation("hide_full_item"); }
    void ShowFullItem() { PlayWardrobeAnimation("show_full_item"); }
    void ApplyFreeFullItem() { PlayWardrobeAnimation("apply_free_full_item"); }
    void ApplyPremiumFullItem() { PlayWardrobeAnimation("apply_premium_full_item"); }
    // ---- parted item panel
    void AppearPartedItem();
    void ClosePartedItem();
    void HidePartedItem() { PlayWardrobeAnimation("hide_parted_item"); }
    void ShowPartedItem() { PlayWardrobeAnimation("show_parted_item"); }
    void ApplyFreePartedItem() { PlayWardrobeAnimation("apply_free_parted_item"); }
    void ApplyPremiumPartedItem() { PlayWardrobeAnimation("apply_premium_parted_item"); }
    // ---- minimize / restore: in the panel's idle state its hide state, in its hidden state its
    // show state, otherwise nothing
    void ChangeStateMain() { ChangeState("idle_main", "hide_main", "hidden_main", "show_main"); }
    void ChangeStateStyles() { ChangeState("idle_styles", "hide_styles", "hidden_styles", "show_styles"); }
    void ChangeStateFullItem() {
        ChangeState("idle_full_item", "hide_full_item", "hidden_full_item", "show_full_item");
    }
    void ChangeStatePartedItem() {
        ChangeState("idle_parted_item", "hide_parted_item", "hidden_parted_item", "show_parted_item");
    }
    // ---- the preview
    void LeftClick() { PlayPreviewAnimation("wardrobe_change_left_click"); }
    void RightClick() { PlayPreviewAnimation("wardrobe_change_right_click"); }
    void PreviewHide() { PlayPreviewAnimation("hide"); }
    // Everything closed: the preview "hidden", the wardrobe "idle_closed_all".
    void ClosedAll();

    void PlayWardrobeAnimation(std::string_view state);
    void PlayPreviewAnimation(std::string_view state);

    // The states playing now ("" when a container cannot play).
    std::string WardrobeState() const;
    std::string PreviewState() const;

    // ---- the moments the states report (also called by the view layer's event handler)
    void AppearPreview_AnimationEvent();
    void AppearActivateBackground_AnimationEvent();
    void CloseBackground_AnimationEvent();
    void HideWindow_Event();
    void HideWindowParted_Event();

private:
    void ChangeState(std::string_view idle, std::string_view hide, std::string_view hidden, std::string_view show);
    void OnWardrobeEvent(std::string_view name);
    static void Play(const Platform::ViewRef& container, std::string_view state, const char* which);
    static std::string StateOf(const Platform::ViewRef& container);

    Platform::ViewRef _wardrobe;
    Platform::ViewRef _preview;
    Events _events;
};

}  // namespace Quillon::Game
