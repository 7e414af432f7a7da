/*
 * Shows and hides the scene's web request loader, looking it up at each call and doing nothing
 * when none is found.
 */
#include "books/book_runner_services.h"

#include "platform/scene.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::Game {

void SceneRequestSpinner::Show() {
    if (auto* loader = Platform::Scene::Current().FindObjectOfType<WebRequestLoader>()) loader->Show();
}

void SceneRequestSpinner::Hide() {
    if (auto* loader = Platform::Scene::Current().FindObjectOfType<WebRequestLoader>()) loader->Hide();
}

}  // namespace Quillon::Game
