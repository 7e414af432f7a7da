#pragma once
// What a window asks of the component that fills its fixed labels from the interface texts
// (the localization controller set up with the window's layout). The window calls it whenever
// it re-applies its texts: BaseWindow.InitLocalizations, which GUIController runs for every
// window when the language changes.

namespace Quillon::Game {

class ILocalizationUiController {
public:
    virtual ~ILocalizationUiController() = default;
    // Sets every label the controller knows to its text in the current language.
    virtual void SetLocalizationTexts() = 0;
};

}  // namespace Quillon::Game
