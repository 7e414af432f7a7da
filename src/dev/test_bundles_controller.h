#pragma once
// The bundle-loading test of the developer panel (`TestBundlesController`): when made it switches
// the logger on (GameLogger::EnabledLogs); its button requests the bundles of the book and chapter
// it is given from the content server the game runs against, with the progress line showing the
// loaded and requested asset counts. Once loaded the line says "Done" and every cached bundle's
// name is listed and logged; the error LoadBundles_BundleListJsonNullOrEmpty forces an update of
// the bundle list; every error is logged as "BundlesLoadingError: {0}".
// Laid out under "bundle_test" in resources/ui/developer_panel.json: info, request, progress, assets.

#include "bundles/bundles_error.h"
#include "platform/view.h"

#include <functional>
#include <string>
#include <vector>

namespace Quillon::Platform {
class TextView;
}

namespace Quillon::Dev {

// What the test asks of the bundle manager (BundlesListManager in the game).
class IBundleTestSource {
public:
    virtual ~IBundleTestSource() = default;
    virtual void Request(const std::string& bookId, const std::string& chapterId, std::function<void()> loaded,
                         std::function<void(BooksBundlesSystem::BundlesError)> failed, std::function<void(float)> progress) = 0;
    virtual int LoadedAssets() const = 0;
    virtual int RequestedAssets() const = 0;
    virtual std::vector<std::string> CachedBundles() const = 0;
    virtual void ForceUpdateBundlesList() = 0;
};

// The game's bundle manager.
class BundlesListManagerSource final : public IBundleTestSource {
public:
    void Request(const std::string& bookId, const std::string& chapterId, std::function<void()> loaded,
                 std::function<void(BooksBundlesSystem::BundlesError)> failed, std::function<void(float)> progress) override;
    int LoadedAssets() const override;
    int RequestedAssets() const override;
    std::vector<std::string> CachedBundles() const override;
    void ForceUpdateBundlesList() override;
};

class TestBundlesController {
public:
    static constexpr std::size_t kListedBundles = 12;

    TestBundlesController(Platform::View& view, IBundleTestSource& source, std::function<std::string()> bookId,
                          std::function<std::string()> chapterId);

    void RequestBundles_GUIAction();
    // Names the book and chapter the button will request.
    void ShowTarget();

    const std::string& Progress() const noexcept { return _progress; }

private:
    void SetProgress(std::string text);
    void OnLoaded();
    void OnError(BooksBundlesSystem::BundlesError error);

    Platform::ViewRef _view;
    IBundleTestSource& _source;
    std::function<std::string()> _bookId, _chapterId;
    Platform::TextView* _info = nullptr;
    Platform::TextView* _progressText = nullptr;
    Platform::TextView* _assets = nullptr;
    std::string _progress;
};

}  // namespace Quillon::Dev
