/*
 * Turns a pair of counts into a bar width and an optional text line. Progress calls update the
 * stored value, then pass through ApplyBar, the one place that touches the fill, and SetText, the
 * one place that writes the line. The constructor looks the views up once; later uses fetch them
 * with Get() and test for null, so a view that is gone is skipped. Show() resets the bar, so
 * progress has to be set after it.
 */
#include "bundles/download_progress_controller.h"

#include <algorithm>

#include <fmt/format.h>

#include "bundles/bundles_list_manager.h"
#include "platform/text_view.h"
#include "ui/windows/view_binding.h"

namespace Quillon::BooksBundlesSystem {

DownloadProgressController::DownloadProgressController(Platform::View& view, DownloadProgressSettings settings,
                                                       UiTextLookup uiTexts)
    : _needTextUpdate(settings.needTextUpdate), _additiveText(std::move(settings.additiveText)),
      _uiTexts(std::move(uiTexts)) {
    Game::ViewBinding views(view, "DownloadProgressController");
    _container = views.Require<Platform::View>("container");
    _fill = views.Require<Platform::View>("container/bar/fill");
    _textArea = views.Require<Platform::View>("container/text_area");
    _text = views.Require<Platform::TextView>("container/text_area/text");
}

void DownloadProgressController::OnAwakeAction() {
    if (Platform::View* area = _textArea.Get()) area->SetVisible(_needTextUpdate);
    ResetProgress();
}

void DownloadProgressController::Show() {
    // A prefix once found is kept for later calls. If the key has no text, the prefix stays empty
    // and the next Show() asks again.
    if (_additiveText.empty() && _uiTexts) _additiveText = _uiTexts(kAdditiveTextKey).value_or("");
    ResetProgress();
    if (Platform::View* container = _container.Get()) container->Show();
}

void DownloadProgressController::Hide() {
    if (Platform::View* container = _container.Get()) container->Hide();
}

bool DownloadProgressController::IsShown() const noexcept {
    const Platform::View* container = _container.Get();
    return container != nullptr && container->IsVisible();
}

void DownloadProgressController::ResetProgress() {
    // The maximum is left alone, since a value of 0 gives an empty bar whatever it is.
    _barValue = 0.0F;
    ApplyBar();
    if (_needTextUpdate) SetText("");
}

void DownloadProgressController::SetProgress(int current, int max) {
    _barMaxValue = static_cast<float>(max);
    // std::clamp needs its upper bound not below its lower one, hence the inner max for a negative
    // maximum. The text below uses the raw counts: 7 of 5 stores 5 but prints "7/5".
    _barValue = std::clamp(static_cast<float>(current), 0.0F, std::max(_barMaxValue, 0.0F));
    ApplyBar();
    if (_needTextUpdate) SetText(fmt::format("{0}{1}/{2}", _additiveText, current, max));
}

void DownloadProgressController::SetCurrentProgress() {
    if (!BundlesListManager::InstanceExist()) {
        SetProgress(0, 0);
        return;
    }
    const BundlesListManager& manager = BundlesListManager::Instance();
    SetProgress(manager.LoadedAssetsCounter(), manager.RequestedAssetsCounter());
}

void DownloadProgressController::SetDone(const std::string& doneText) {
    if (_needTextUpdate) SetText(doneText);
}

std::string DownloadProgressController::Text() const {
    const auto* text = dynamic_cast<const Platform::TextView*>(_text.Get());
    return text != nullptr ? text->Text() : std::string();
}

void DownloadProgressController::ApplyBar() {
    Platform::View* fill = _fill.Get();
    if (fill == nullptr) return;
    // The test avoids dividing by zero, so 0 of 0 is an empty bar. With 2 of 5 the right anchor is
    // 0.4 and the fill covers 40% of the track.
    const float fraction = _barMaxValue > 0.0F ? std::clamp(_barValue / _barMaxValue, 0.0F, 1.0F) : 0.0F;
    fill->SetAnchors(Platform::Vec2{0.0F, 0.0F}, Platform::Vec2{fraction, 1.0F});
    fill->SetVisible(fraction > 0.0F);
}

void DownloadProgressController::SetText(std::string text) {
    if (auto* view = dynamic_cast<Platform::TextView*>(_text.Get())) view->SetText(std::move(text));
}

}  // namespace Quillon::BooksBundlesSystem
