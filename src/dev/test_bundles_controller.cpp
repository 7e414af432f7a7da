/*
 * Connects a developer panel to the bundle manager: a button press asks the source for the current
 * book and chapter, and the source's callbacks drive the progress line and the list of bundle
 * names. The controller reaches the manager only through IBundleTestSource, so another source can
 * stand in for the game's. The ids come from functions called at each use, so the panel follows
 * whatever book is open at that moment. Text views are checked for null before use, and a request
 * still runs when one is absent.
 */
#include "dev/test_bundles_controller.h"

#include "app/library_ui_localization.h"
#include "bundles/bundles_list_manager.h"
#include "core/game_logger.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "ui/windows/view_binding.h"

#include <fmt/format.h>

namespace Quillon::Dev {

using Game::UiTextOr;

using BooksBundlesSystem::BundlesError;

void BundlesListManagerSource::Request(const std::string& bookId, const std::string& chapterId,
                                       std::function<void()> loaded, std::function<void(BundlesError)> failed,
                                       std::function<void(float)> progress) {
    BooksBundlesSystem::BundlesListManager::Instance().BundlesRequest(bookId, chapterId, std::move(loaded), std::move(failed),
                                                        std::move(progress));
}
int BundlesListManagerSource::LoadedAssets() const { return BooksBundlesSystem::BundlesListManager::Instance().LoadedAssetsCounter(); }
int BundlesListManagerSource::RequestedAssets() const {
    return BooksBundlesSystem::BundlesListManager::Instance().RequestedAssetsCounter();
}
std::vector<std::string> BundlesListManagerSource::CachedBundles() const {
    return BooksBundlesSystem::BundlesListManager::Instance().OpenBundleNames();
}
void BundlesListManagerSource::ForceUpdateBundlesList() { BooksBundlesSystem::BundlesListManager::Instance().ForceUpdateBundlesList(); }

TestBundlesController::TestBundlesController(Platform::View& view, IBundleTestSource& source,
                                             std::function<std::string()> bookId, std::function<std::string()> chapterId)
    : _view(&view), _source(source), _bookId(std::move(bookId)), _chapterId(std::move(chapterId)) {
    // The flag is shared by the whole program and nothing in this class switches it off again, so
    // logging stays on after the panel is gone.
    Core::GameLogger::EnabledLogs = true;
    Game::ViewBinding binding(view, "TestBundlesController");
    _info = binding.Require<Platform::TextView>("info");
    _progressText = binding.Require<Platform::TextView>("progress");
    _assets = binding.Require<Platform::TextView>("assets");
    if (auto* request = binding.Require<Platform::ButtonView>("request"))
        request->SetOnClick([this] { RequestBundles_GUIAction(); });
    ShowTarget();
}

// An id function that is not set counts as an empty id. Book "b1" without a chapter reads "b1 /
// -"; without a book the chapter is not shown at all.
void TestBundlesController::ShowTarget() {
    if (_info == nullptr) return;
    const std::string book = _bookId ? _bookId() : std::string();
    const std::string chapter = _chapterId ? _chapterId() : std::string();
    _info->SetText(book.empty() ? UiTextOr("dev_bundles_no_book", "No book is open")
                                : fmt::format("{} / {}", book, chapter.empty() ? "-" : chapter));
}

// The old list and counts are replaced before the request goes out, so a source that answers
// during the call does not have its result overwritten.
void TestBundlesController::RequestBundles_GUIAction() {
    ShowTarget();
    if (_assets != nullptr) _assets->SetText("");
    SetProgress(fmt::format("{}/{}", _source.LoadedAssets(), _source.RequestedAssets()));
    // The callbacks capture this controller, so it must outlive the request. The fraction passed
    // to the progress callback is ignored in favour of the source's own counts.
    _source.Request(
        _bookId ? _bookId() : std::string(), _chapterId ? _chapterId() : std::string(), [this] { OnLoaded(); },
        [this](BundlesError error) { OnError(error); },
        [this](float) { SetProgress(fmt::format("{}/{}", _source.LoadedAssets(), _source.RequestedAssets())); });
}

void TestBundlesController::OnLoaded() {
    SetProgress("Done");
    std::string listed;
    const std::vector<std::string> names = _source.CachedBundles();
    // Each name is logged, but only the first kListedBundles reach the screen: with 15 names the
    // view shows 12 lines and then "(+3)".
    for (std::size_t i = 0; i < names.size(); ++i) {
        Core::GameLogger::Log(names[i]);
        if (i < kListedBundles) listed += (listed.empty() ? "" : "\n") + names[i];
    }
    if (names.size() > kListedBundles) listed += fmt::format("\n(+{})", names.size() - kListedBundles);
    if (_assets != nullptr) _assets->SetText(listed);
}

void TestBundlesController::OnError(BundlesError error) {
    const std::string name(BooksBundlesSystem::BundlesErrorName(error));
    Core::GameLogger::LogError(fmt::format("BundlesLoadingError: {0}", name));
    SetProgress(name);
    // Only the list is updated here; the bundles are not requested again, so the button has to be
    // pressed once more.
    if (error == BundlesError::LoadBundles_BundleListJsonNullOrEmpty) _source.ForceUpdateBundlesList();
}

// The text is kept even without a view to show it, so Progress() still reports the current state.
void TestBundlesController::SetProgress(std::string text) {
    _progress = std::move(text);
    if (_progressText != nullptr) _progressText->SetText(_progress);
}

}  // namespace Quillon::Dev
