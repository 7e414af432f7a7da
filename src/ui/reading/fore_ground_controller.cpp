/*
 * Ends a dissolve by giving the back image the front image's picture; if either image is missing,
 * nothing is changed.
 */
#include "ui/reading/fore_ground_controller.h"

#include "platform/image_view.h"
#include "ui/reading/picture_loader.h"

namespace Quillon::Game {

void ForeGroundController::ForegroundShowDone_AnimEvent() {
    auto* background = _background.GetAs<Platform::ImageView>();
    const auto* foreground = _foreground.GetAs<Platform::ImageView>();
    if (background == nullptr || foreground == nullptr) return;
    SetPictureOrHide(*background, foreground->Picture());
}

}  // namespace Quillon::Game
