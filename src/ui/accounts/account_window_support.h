#pragma once
// What the start-up and account windows share: the interface texts of the current language, the
// component that fills a window's fixed labels from them (LocalizationUIController), and playing
// a named state of a view's animated container.

#include <string>
#include <string_view>
#include <vector>

#include "app/library_ui_localization.h"
#include "platform/view.h"
#include "ui/windows/i_localization_ui_controller.h"

namespace Quillon::Game {

// UiTextOrKey(key) (app/library_ui_localization.h) with "{0}" replaced by `argument`.
std::string UiFormat(std::string_view key, std::string_view argument);

struct LocalizationUIEntity {
    std::string LocalizationKey;
    Platform::ViewRef TextBox;  // a text view; may be absent
};

class LocalizationUIController final : public ILocalizationUiController {
public:
    // The label at `path` under `root` shows the text of `key` (a missing label is skipped).
    void Add(Platform::View& root, std::string_view path, std::string key);
    void SetLocalizationTexts() override;
    const std::vector<LocalizationUIEntity>& LocalizationUiEntities() const noexcept { return _entities; }

private:
    std::vector<LocalizationUIEntity> _entities;
};

// Plays `state` from its start on the view's animated container; false when it has none.
bool PlayWindowState(Platform::View* view, std::string_view state);

}  // namespace Quillon::Game
