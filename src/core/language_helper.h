#pragma once
// The current interface language and the device's language (two-letter lower-case codes; "en"
// is the fallback). The stored setting and the game configuration's list of languages join this
// when the interface-language code exists; until then the current language lives in memory and
// the device language comes from an injectable source.

#include <functional>
#include <string>
#include <string_view>

namespace Quillon::Core {

class LanguageHelper {
public:
    static constexpr std::string_view GENERIC_LANG = "en";

    // The current language; "" until someone sets it.
    static std::string CurrentLanguage();
    static void SetCurrentLanguage(std::string language);

    // The device's language, as the installed source answers it ("en" when none is installed or
    // it answers "").
    static std::string GetSystemLanguage();
    using SystemLanguageSource = std::function<std::string()>;
    static void SetSystemLanguageSource(SystemLanguageSource source);

    // Back to the state of a fresh process (no current language, no source).
    static void Reset();
};

}  // namespace Quillon::Core
