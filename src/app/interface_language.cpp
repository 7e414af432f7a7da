/*
 * Connects the language helper to the device locale, the settings store and the downloaded
 * configuration by installing callbacks, so values are fetched when the helper asks.
 */
#include "app/interface_language.h"

#include "app/game_manager.h"
#include "app/platform_services.h"
#include "core/language_helper.h"

namespace Quillon::Game {

void InstallInterfaceLanguage(std::shared_ptr<const Platform::IDeviceLocale> deviceLocale) {
    using Core::LanguageHelper;
    // The lambda's copy of the shared pointer keeps the locale alive; passing null replaces a
    // source from an earlier call.
    if (deviceLocale)
        LanguageHelper::SetSystemLanguageSource([deviceLocale] { return deviceLocale->Language(); });
    else
        LanguageHelper::SetSystemLanguageSource(nullptr);
    // The store is looked up on every use: start-up may install the real one later.
    LanguageHelper::SetLanguageSetting(
        [](std::string_view key) { return PlatformServices::Settings().GetString(key); },
        [](std::string_view key, std::string_view value) { PlatformServices::Settings().SetString(key, value); });
    // Until a GameManager exists, no code counts as available.
    LanguageHelper::SetAvailableLanguagesSource([](std::string_view code) {
        const GameManager* manager = GameManager::Instance();
        return manager != nullptr && manager->GetConfig().AvailableLanguages.Contains(code);
    });
}

}  // namespace Quillon::Game
