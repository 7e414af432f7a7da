#pragma once
// The component that fills a window's fixed labels from the interface texts
// (`LocalizationUIController`). A layout marks a fixed label by writing its text key with a
// leading "@" as the label's text ("@settings_title"); FromLayout finds every such label under
// the window and remembers its key, so the labels can be refilled in any language later.
//
// SetLocalizationTexts(): for every entity, in list order, the label's text becomes the
// interface text of its key; entities whose label is gone are skipped; an empty list does
// nothing. A key the table lacks shows what the table answers for a missing key.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/view.h"
#include "ui/windows/i_localization_ui_controller.h"

namespace Quillon::Game {

// An interface text of the current language; nothing when the table has none.
using UiTextLookup = std::function<std::optional<std::string>(std::string_view key)>;

struct LocalizationUIEntity {
    std::string LocalizationKey;
    Platform::ViewRef TextBox;  // a text view; may be gone
};

class LocalizationUIController final : public ILocalizationUiController {
public:
    explicit LocalizationUIController(UiTextLookup text) : _text(std::move(text)) {}

    // The labels of `root` (and below) whose text is "@" + key, in tree order.
    static std::vector<LocalizationUIEntity> FindEntities(Platform::View& root);
    // A controller over those labels.
    static std::unique_ptr<LocalizationUIController> FromLayout(Platform::View& root, UiTextLookup text);

    // The label at `path` under `root` shows the text of `key` (a missing label is skipped): for
    // a window whose labels are named in code rather than marked in its layout.
    void Add(Platform::View& root, std::string_view path, std::string key);

    void SetLocalizationTexts() override;

    std::vector<LocalizationUIEntity> LocalizationUiEntities;

private:
    UiTextLookup _text;
};

// A window's box taller than the canvas allows (a landscape screen) is scaled down to fit it with a
// margin; on a tall screen it keeps its size.
void FitBoxToCanvas(Platform::View* box, float margin = 40.0f);

}  // namespace Quillon::Game
