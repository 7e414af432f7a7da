#pragma once
// The reading screen's background: a scene picture wider than the screen that pans toward the
// speaker, changes at once, through a coloured fade or by a cross-dissolve, and plays the scene
// animations the books name ("shake", "flash").
//
// Layout (resources/ui/reading_background.json), paths from the view's root:
//   "main"                       the main animated container: "idle" and the scene animations
//   "main/pan"                   the pan container: "proxy_left", "proxy_left_idle", "proxy_right",
//                                "proxy_right_idle" (it starts resting on the right)
//   "main/pan/background"        the picture behind
//   "main/pan/front"             the front container: "foreground_show" fades the front picture in
//                                and reports ForegroundShowDone_AnimEvent at its end
//   "main/pan/front/foreground"  the picture in front (the same as behind when no dissolve runs)
//   "overlay"                    the fade overlay's container: "fade_to_black" (covers the screen in
//                                the overlay's colour by 1.6 s and uncovers it after), the fades
//                                started by name ("fade_from_black", ...), "clear"
//   "overlay/fade"               the full-screen overlay whose colour is set before a fade
//
// Pictures are keys of the view tree's picture source (PictureLoader); "" is no picture, and a
// view without one shows nothing.

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/scheduler.h"
#include "platform/view.h"
#include "tasks/html_color.h"
#include "ui/reading/fore_ground_controller.h"
#include "ui/windows/routine_group.h"

namespace Quillon::Platform {
class ImageView;
}

namespace Quillon::Game {

class BackgroundUIBehaviour {
public:
    // Seconds from the start of "fade_to_black" to the picture swap.
    static constexpr double kFadeSwapDelay = 1.6;

    BackgroundUIBehaviour(Platform::View& root, Platform::Scheduler& scheduler);
    ~BackgroundUIBehaviour();
    BackgroundUIBehaviour(const BackgroundUIBehaviour&) = delete;
    BackgroundUIBehaviour& operator=(const BackgroundUIBehaviour&) = delete;

    // Both pictures at once.
    void SetImage(std::string_view image);
    // Fades through `color`: "fade_to_black" on the overlay, the picture swapped 1.6 s later.
    void ChangeImageAnimated(std::string_view image, Platform::Color color);
    // Cross-dissolves from the current front picture to `image`.
    void ChangeImageDisolve(std::string_view image);
    // The overlay's colour, then the named state on the overlay container.
    void PlayFadeAnimation(std::string_view animation, Platform::Color color);
    // A named state of the main container (a play-animation task's scene animation).
    void PlayAnimation(std::string_view animation);
    // Pans toward the speaker: left for the hero, right for another character.
    void Move(bool toLeft);

    bool IsLeft() const noexcept { return _isLeft; }
    std::string BackgroundPicture() const;
    std::string ForegroundPicture() const;

    Platform::View* Root() const noexcept { return _root.Get(); }
    Platform::View* MainContainer() const noexcept { return _main.Get(); }
    Platform::View* PanContainer() const noexcept { return _pan.Get(); }
    Platform::View* FrontContainer() const noexcept { return _front.Get(); }
    Platform::View* OverlayContainer() const noexcept { return _overlay.Get(); }
    Platform::ImageView* BackgroundImage() const noexcept;
    Platform::ImageView* ForegroundImage() const noexcept;
    Platform::ImageView* FadeImage() const noexcept;
    ForeGroundController& ForeGround() noexcept { return _foreGroundController; }
    const std::vector<std::string>& MissingViews() const noexcept { return _missing; }

private:
    void Play(Platform::View* container, std::string_view state);

    Platform::ViewRef _root;
    Platform::ViewRef _main;
    Platform::ViewRef _pan;
    Platform::ViewRef _backgroundImage;
    Platform::ViewRef _front;
    Platform::ViewRef _foregroundImage;
    Platform::ViewRef _overlay;
    Platform::ViewRef _fadeImage;
    Platform::Scheduler* _scheduler;
    ForeGroundController _foreGroundController;
    RoutineGroup _routines;
    std::vector<std::string> _missing;
    bool _isLeft = false;
};

// A scenario's colour (0..1 components) as the view layer's 8-bit colour.
Platform::Color ToViewColor(const ColorRgba& color) noexcept;

}  // namespace Quillon::Game
