/*
 * Shows the start-up art and the text of the running step, fitted to the current canvas. Title and
 * tagline go through the shared text controller, while the step line changes at run time: SetStep
 * remembers the step's name so that InitLocalizations can look its text up again.
 */
#include "ui/accounts/loading_screen.h"

#include <memory>

#include "platform/text_view.h"
#include "platform/view_tree.h"
#include "ui/accounts/account_window_support.h"

namespace Quillon::Game {

LoadingScreen::LoadingScreen(Platform::View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    auto texts = std::make_unique<LocalizationUIController>(AccountUiTexts());
    texts->Add(window, "art/title", "game_title");
    texts->Add(window, "art/tagline", "game_tagline");
    SetLocalizationUiController(std::move(texts));
}

void LoadingScreen::Show() {
    BaseWindow::Show();
    Platform::View* window = Window();
    if (window == nullptr || window->Tree() == nullptr) return;
    UseCanvasShapedPicture(window->FindChild("background"));
    const Platform::Rect canvas = window->Tree()->CanvasRect();
    // On a canvas of 1080 by 1920 at the origin with the dots at y 1600, bottom becomes 1560 and
    // the art gets 1000 by 1520 pixels starting at 40, 40. Without dots bottom stays 1880.
    float bottom = canvas.Bottom() - kCanvasMargin;
    if (const Platform::View* dots = window->FindChild("dots")) bottom = dots->LayoutRect(canvas).y - kCanvasMargin;
    FitContentToRegion(window->FindChild("art"), {"emblem", "title", "tagline"}, {},
                       Platform::Rect{canvas.x + kCanvasMargin, canvas.y + kCanvasMargin, canvas.width - 2 * kCanvasMargin,
                                      bottom - canvas.y - kCanvasMargin});
}

void LoadingScreen::SetStep(std::string_view step) {
    // The argument is copied before the assignment, so InitLocalizations can pass _step itself.
    _step = std::string(step);
    if (auto* label = Window() != nullptr ? Window()->FindAs<Platform::TextView>("step") : nullptr)
        label->SetText(UiTextOrKey("loading_step_" + _step));
}

void LoadingScreen::InitLocalizations() {
    BaseWindow::InitLocalizations();
    if (!_step.empty()) SetStep(_step);
}

}  // namespace Quillon::Game
