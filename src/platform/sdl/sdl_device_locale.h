#pragma once
// The device language from SDL_GetPreferredLocales: the first locale whose language is two
// letters. SDL answers nothing when LANG and the other locale variables are unset (and on some
// desktops); then the POSIX locale variables decide, and "en" when they name none either.

#include <string>

#include "platform/services/device_locale.h"

namespace Quillon::Platform {

class SdlDeviceLocale final : public IDeviceLocale {
public:
    explicit SdlDeviceLocale(EnvironmentLookup environment = ProcessEnvironment());
    std::string Language() const override;

    // SDL's first usable language, or "" when SDL names none.
    static std::string PreferredLanguage();

private:
    EnvironmentDeviceLocale _fallback;
};

}  // namespace Quillon::Platform
