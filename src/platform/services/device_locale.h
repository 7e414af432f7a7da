#pragma once
// The device language as a two-letter lower-case code ("ru", "de"); "en" when the device names none.
// The game maps it onto the languages its configuration offers.

#include <string>
#include <string_view>

#include "platform/services/environment.h"

namespace Quillon::Platform {

class IDeviceLocale {
public:
    virtual ~IDeviceLocale() = default;
    // Two lower-case ASCII letters, always.
    virtual std::string Language() const = 0;
};

// The language of a POSIX locale name: "ru_RU.UTF-8" -> "ru", "de" -> "de", "pt_BR@euro" -> "pt";
// "C", "POSIX", "C.UTF-8", "" and anything whose language is not two letters ("fil_PH") -> "en".
std::string LanguageOfLocale(std::string_view locale);

// The locale the program's messages would use, by the POSIX order: the first non-empty of LC_ALL,
// LC_MESSAGES and LANG.
class EnvironmentDeviceLocale final : public IDeviceLocale {
public:
    explicit EnvironmentDeviceLocale(EnvironmentLookup environment = ProcessEnvironment());
    std::string Language() const override;

private:
    EnvironmentLookup _environment;
};

}  // namespace Quillon::Platform
