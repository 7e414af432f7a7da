#pragma once
// The interface texts of the rewards windows: a text by key in the current language, and the
// controller that fills a window's fixed labels (view path -> text key) whenever the window
// re-applies its texts.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/view.h"
#include "ui/windows/i_localization_ui_controller.h"

namespace Quillon::Game {

// The text of `key`; the key itself (logged as a warning) when the table lacks it.
std::string RewardsText(std::string_view key);

class RewardsLabels final : public ILocalizationUiController {
public:
    using Labels = std::vector<std::pair<std::string, std::string>>;  // view path, text key
    RewardsLabels(Platform::View& root, Labels labels);
    void SetLocalizationTexts() override;

private:
    Platform::ViewRef _root;
    Labels _labels;
};

}  // namespace Quillon::Game
