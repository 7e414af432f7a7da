#include "platform/sdl/sdl_device_locale.h"

#include <SDL.h>

#include <cctype>

#include "core/game_logger.h"
#include "platform/sdl/sdl_error.h"

namespace Quillon::Platform {

SdlDeviceLocale::SdlDeviceLocale(EnvironmentLookup environment) : _fallback(std::move(environment)) {}

std::string SdlDeviceLocale::PreferredLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (locales == nullptr) {
        // Not a failure worth an error line: SDL simply has no locale to name.
        Core::GameLogger::Log(SdlFailureText("SDL_GetPreferredLocales gave none"));
        SDL_ClearError();
        return {};
    }
    std::string found;
    for (const SDL_Locale* locale = locales; locale->language != nullptr; ++locale) {
        // SDL answers "C" for the POSIX locale; only a real two-letter language counts.
        const std::string language = LanguageOfLocale(locale->language);
        std::string raw(locale->language);
        for (char& c : raw) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (raw.size() == 2 && language == raw) {
            found = language;
            break;
        }
    }
    SDL_free(locales);
    return found;
}

std::string SdlDeviceLocale::Language() const {
    std::string language = PreferredLanguage();
    return language.empty() ? _fallback.Language() : language;
}

}  // namespace Quillon::Platform
