#pragma once
// The services a screen test's windows read their texts through, set up as the game sets them:
// a settings store in memory, the current language, the source tree's built-in resources, the
// downloaded assets, and the interface texts of that language loaded from them. For tests that
// link the app library.

#include <memory>
#include <string>

#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "core/language_helper.h"
#include "platform/services/memory_settings_store.h"
#include "platform/singleton_registry.h"
#include "support/offscreen_screen.h"

namespace Quillon::Testing {

inline void UseInterfaceTexts(const std::string& language, std::shared_ptr<Core::IAssetProvider> downloaded) {
    Game::PlatformServices::SetSettings(std::make_shared<Platform::MemorySettingsStore>());
    Core::LanguageHelper::SetCurrentLanguage(language);
    ServeAssets(SourceResources(), std::move(downloaded));
    Game::LibraryUILocalization::Instance().Initialize();
}

// The scene's singletons torn down and all of the above undone.
inline void ForgetInterfaceTexts() {
    Platform::TearDownAllSingletons();
    Game::PlatformServices::Reset();
    ForgetAssets();
    Core::LanguageHelper::Reset();
}

}  // namespace Quillon::Testing
