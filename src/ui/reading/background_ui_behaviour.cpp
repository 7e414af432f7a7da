/*
 * Drives the reading background by setting pictures on two stacked image views and starting named
 * animator states on four containers. A picture change either sets both views at once, waits for
 * the overlay to cover them, or moves the front picture behind and fades the new one in above it.
 * Panning is separate and remembers its side in a flag, so repeated requests for one side start
 * nothing. Delayed swaps and the animator's event handler call back into this object, which is why
 * the destructor cancels both.
 */
#include "ui/reading/background_ui_behaviour.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/image_view.h"
#include "ui/reading/picture_loader.h"
#include "ui/windows/view_binding.h"

namespace Quillon::Game {

using Platform::ImageView;
using Platform::View;

namespace {

std::uint8_t Channel(float value) noexcept {
    // Clamping comes first because a value outside 0..1 would not fit the byte: 1.2 becomes 255
    // and -0.1 becomes 0. Halves round up, so 0.5 gives 127.5 and then 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Platform::Color ToViewColor(const ColorRgba& color) noexcept {
    return Platform::Color{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
}

BackgroundUIBehaviour::BackgroundUIBehaviour(View& root, Platform::Scheduler& scheduler)
    : _root(&root),
      _scheduler(&scheduler),
      _foreGroundController(root.Find("main/pan/background"), root.Find("main/pan/front/foreground")) {
    ViewBinding views(root, "BackgroundUIBehaviour");
    _main = views.Require<View>("main");
    _pan = views.Require<View>("main/pan");
    _backgroundImage = views.Require<ImageView>("main/pan/background");
    _front = views.Require<View>("main/pan/front");
    _foregroundImage = views.Require<ImageView>("main/pan/front/foreground");
    _overlay = views.Require<View>("overlay");
    _fadeImage = views.Require<ImageView>("overlay/fade");
    _missing = views.Missing();
    for (View* container : {_main.Get(), _pan.Get(), _front.Get(), _overlay.Get()}) {
        // An absent container is skipped here; one that exists without an animator is logged once,
        // since Play later passes over it silently.
        if (container != nullptr && container->GetAnimator() == nullptr)
            Core::GameLogger::LogError(fmt::format("BackgroundUIBehaviour: \"{}\" has no animation", container->Path()));
    }
    if (View* front = _front.Get()) {
        if (Platform::Animator* animator = front->GetAnimator()) {
            // The dissolve's end is known from the animation's own event, not from a timer, so the
            // state must keep reporting this exact name. Other events are ignored.
            animator->SetEventHandler([this](std::string_view name) {
                if (name == "ForegroundShowDone_AnimEvent") _foreGroundController.ForegroundShowDone_AnimEvent();
            });
        }
    }
    // Until a book sets one, there is no picture.
    SetImage("");
}

BackgroundUIBehaviour::~BackgroundUIBehaviour() {
    // The pending swaps and the handler hold a bare this, and the views may outlive this object,
    // so both are cut off before the members go.
    _routines.StopAll();
    if (View* front = _front.Get()) {
        if (Platform::Animator* animator = front->GetAnimator()) animator->SetEventHandler({});
    }
}

ImageView* BackgroundUIBehaviour::BackgroundImage() const noexcept { return _backgroundImage.GetAs<ImageView>(); }
ImageView* BackgroundUIBehaviour::ForegroundImage() const noexcept { return _foregroundImage.GetAs<ImageView>(); }
ImageView* BackgroundUIBehaviour::FadeImage() const noexcept { return _fadeImage.GetAs<ImageView>(); }

std::string BackgroundUIBehaviour::BackgroundPicture() const {
    const ImageView* image = BackgroundImage();
    return image != nullptr ? image->Picture() : std::string();
}

std::string BackgroundUIBehaviour::ForegroundPicture() const {
    const ImageView* image = ForegroundImage();
    return image != nullptr ? image->Picture() : std::string();
}

void BackgroundUIBehaviour::SetImage(std::string_view image) {
    for (ImageView* picture : {BackgroundImage(), ForegroundImage()})
        if (picture != nullptr) SetPictureOrHide(*picture, image);
}

void BackgroundUIBehaviour::ChangeImageAnimated(std::string_view image, Platform::Color color) {
    if (ImageView* fade = FadeImage()) fade->SetColor(color);
    Play(_overlay.Get(), "fade_to_black");
    // The swap waits until the overlay covers the screen, so the change itself is not seen. The
    // name is copied into a string because the caller's view may be gone 1.6 s later.
    _routines.Add(_scheduler->Delay(kFadeSwapDelay, [this, picture = std::string(image)] { SetImage(picture); }));
}

void BackgroundUIBehaviour::ChangeImageDisolve(std::string_view image) {
    ImageView* background = BackgroundImage();
    ImageView* foreground = ForegroundImage();
    // The front picture must be copied behind before it is replaced. Going from A to B, the back
    // takes A, the front takes B, and the animation then fades B in over A.
    if (background != nullptr && foreground != nullptr) SetPictureOrHide(*background, foreground->Picture());
    if (foreground != nullptr) SetPictureOrHide(*foreground, image);
    Play(_front.Get(), "foreground_show");
}

void BackgroundUIBehaviour::PlayFadeAnimation(std::string_view animation, Platform::Color color) {
    if (ImageView* fade = FadeImage()) fade->SetColor(color);
    Play(_overlay.Get(), animation);
}

void BackgroundUIBehaviour::PlayAnimation(std::string_view animation) { Play(_main.Get(), animation); }

void BackgroundUIBehaviour::Move(bool toLeft) {
    View* pan = _pan.Get();
    const Platform::Animator* animator = pan != nullptr ? pan->GetAnimator() : nullptr;
    if (toLeft && !_isLeft) {
        // The pan is skipped when the container already rests on that side, but the flag is still
        // updated. It starts false, matching the layout's rest on the right, so a first
        // Move(false) plays nothing.
        if (animator == nullptr || !animator->IsPlaying("proxy_left_idle")) Play(pan, "proxy_left");
        _isLeft = true;
    } else if (!toLeft && _isLeft) {
        if (animator == nullptr || !animator->IsPlaying("proxy_right_idle")) Play(pan, "proxy_right");
        _isLeft = false;
    } else {
        _isLeft = toLeft;
    }
}

void BackgroundUIBehaviour::Play(View* container, std::string_view state) {
    Platform::Animator* animator = container != nullptr ? container->GetAnimator() : nullptr;
    if (animator == nullptr) return;
    // A state name can come from a book, so an unknown one is logged and the scene goes on.
    if (!animator->Play(state)) {
        Core::GameLogger::LogError(
            fmt::format("BackgroundUIBehaviour: \"{}\" has no state \"{}\"", container->Path(), state));
    }
}

}  // namespace Quillon::Game
