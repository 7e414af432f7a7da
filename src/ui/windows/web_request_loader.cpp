/*
 * Shows a waiting window in one of two looks, with a spinner over a tinted backdrop or with
 * neither visible. Show sets the look before the base window appears, and sets it both ways, so
 * nothing carries over from the previous call.
 */
#include "ui/windows/web_request_loader.h"

#include <cmath>

#include "core/game_logger.h"

namespace Quillon::Game {

WebRequestLoader::WebRequestLoader(Platform::View& window, Platform::Scheduler& scheduler)
    : BaseWindow(window, scheduler), _spinner(window.Find("spinner")), _backdrop(window.Find("backdrop")) {
    if (!_spinner) Core::GameLogger::LogError("WebRequestLoader: the layout has no \"spinner\"");
    if (!_backdrop) Core::GameLogger::LogError("WebRequestLoader: the layout has no \"backdrop\"");
}

void WebRequestLoader::Show(bool withLoader) {
    if (Platform::View* spinner = _spinner.Get()) spinner->SetVisible(withLoader);
    if (Platform::View* backdrop = _backdrop.Get()) {
        Platform::Color color = backdrop->GetColor();
        // The fraction is scaled to a byte and rounded, so 0.5 would give 128. Only alpha changes;
        // the layout's own colour is kept.
        color.a = withLoader ? static_cast<std::uint8_t>(std::lround(kBackdropAlphaWithLoader * 255.0F)) : 0;
        backdrop->SetColor(color);
    }
    Core::GameLogger::Log("WebRequestLoader: SHOW");
    BaseWindow::Show();
}

void WebRequestLoader::Hide() {
    Core::GameLogger::Log("WebRequestLoader: HIDE");
    BaseWindow::Hide();
}

}  // namespace Quillon::Game
