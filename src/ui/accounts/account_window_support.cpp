#include "ui/accounts/account_window_support.h"

#include <set>

#include "app/library_ui_localization.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/text_view.h"

namespace Quillon::Game {

std::string UiFormat(std::string_view key, std::string_view argument) {
    std::string text = UiTextOrKey(key);
    for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + argument.size()))
        text.replace(at, 3, argument);
    return text;
}

UiTextLookup AccountUiTexts() {
    return [](std::string_view key) -> std::optional<std::string> { return UiTextOrKey(key); };
}

bool PlayWindowState(Platform::View* view, std::string_view state) {
    if (view == nullptr) return false;
    Platform::Animator* animator = view->GetAnimator();
    return animator != nullptr && animator->Play(state);
}

}  // namespace Quillon::Game
