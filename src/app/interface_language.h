#pragma once
// Joins the interface language (Core::LanguageHelper) to this machine: the chosen language is the
// stored setting "LOCALIZATION_NAME" of PlatformServices::Settings(), the device language comes
// from the platform's locale, and the languages offered are those of the game configuration the
// game manager holds (none while there is no game manager or no configuration, so a fresh
// installation starts in "en"). Start-up installs it once, before the first texts are loaded.

#include <memory>

#include "platform/services/device_locale.h"

namespace Quillon::Game {

// `deviceLocale` may be nullptr: the device language then reads "en".
void InstallInterfaceLanguage(std::shared_ptr<const Platform::IDeviceLocale> deviceLocale);

}  // namespace Quillon::Game
