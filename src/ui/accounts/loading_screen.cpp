#include "ui/accounts/loading_screen.h"

#include <memory>

#include "platform/text_view.h"
#include "ui/accounts/account_window_support.h"

namespace Quillon::Game {

LoadingScreen::LoadingScreen(Platform::View& window, Platform::Scheduler& scheduler) : BaseWindow(window, scheduler) {
    auto texts = std::make_unique<LocalizationUIController>(AccountUiTexts());
    texts->Add(window, "art/title", "game_title");
    texts->Add(window, "art/tagline", "game_tagline");
    SetLocalizationUiController(std::move(texts));
}

void LoadingScreen::SetStep(std::string_view step) {
    _step = std::string(step);
    if (auto* label = Window() != nullptr ? Window()->FindAs<Platform::TextView>("step") : nullptr)
        label->SetText(UiTextOrKey("loading_step_" + _step));
}

void LoadingScreen::InitLocalizations() {
    BaseWindow::InitLocalizations();
    if (!_step.empty()) SetStep(_step);
}

}  // namespace Quillon::Game
