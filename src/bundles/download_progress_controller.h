#pragma once
// The progress bar shown while bundles load: a screen-bound view singleton over the layout
// resources/ui/download_progress.json:
//   container              shown or hidden as a whole
//   container/bar          the bar's track; its child "fill" stretches over value / maximum of it
//   container/text_area    the area of the text line, shown only when the text is used
//   container/text_area/text
//
// Its settings (the view's own, given at creation): whether the text line is used at all
// (_needTextUpdate) and the text's prefix (_additiveText; when empty, Show() takes the interface
// text "PROGRESS_BAR_ADDITIVE_TEXT").
//
// Requesters show the bar before a bundle request and pass a progress callback that calls
// SetCurrentProgress(), which reads the bundle manager's counters.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/singleton.h"
#include "platform/view.h"

namespace Quillon::Platform {
class TextView;
}

namespace Quillon::BooksBundlesSystem {

struct DownloadProgressSettings {
    bool needTextUpdate = true;
    std::string additiveText;
};

// The interface text of a key in the current language, or nothing (the interface table).
using UiTextLookup = std::function<std::optional<std::string>(std::string_view key)>;

class DownloadProgressController final : public Platform::GenericMBSingletone<DownloadProgressController> {
public:
    static constexpr std::string_view kAdditiveTextKey = "PROGRESS_BAR_ADDITIVE_TEXT";

    // `view` is the layout's root; it belongs to the view tree.
    DownloadProgressController(Platform::View& view, DownloadProgressSettings settings, UiTextLookup uiTexts);

    // Takes the prefix from the interface texts when it has none, resets the progress and shows
    // the container.
    void Show();
    void Hide();
    // Bar value 0; text "" when the text is used.
    void ResetProgress();
    // Bar maximum max and value current (kept within 0..max); when the text is used, the text is
    // the prefix, the current count, a slash and the total ("Loading 2/5").
    void SetProgress(int current, int max);
    // SetProgress with the bundle manager's loaded and requested counters.
    void SetCurrentProgress();
    // The text line says doneText (when the text is used).
    void SetDone(const std::string& doneText);

    float BarValue() const noexcept { return _barValue; }
    float BarMaxValue() const noexcept { return _barMaxValue; }
    bool IsShown() const noexcept;
    // The text line's text ("" when the layout has none).
    std::string Text() const;
    const std::string& AdditiveText() const noexcept { return _additiveText; }
    bool NeedTextUpdate() const noexcept { return _needTextUpdate; }

protected:
    void OnAwakeAction() override;

private:
    void ApplyBar();
    void SetText(std::string text);

    Platform::ViewRef _container;
    Platform::ViewRef _fill;
    Platform::ViewRef _textArea;
    Platform::ViewRef _text;
    bool _needTextUpdate;
    std::string _additiveText;
    UiTextLookup _uiTexts;
    float _barValue = 0.0F;
    float _barMaxValue = 1.0F;
};

}  // namespace Quillon::BooksBundlesSystem
