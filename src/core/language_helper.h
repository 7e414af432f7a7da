#pragma once
// The interface language: which two-letter lower-case code ("en", "fr", ...) the game speaks.
//
// The current language is the stored text setting "LOCALIZATION_NAME" when it holds one; otherwise
// the device's language, when the game configuration offers it, else "en". Reading never stores:
// only a completed language switch writes the setting.
//
// The engine-free core cannot reach the device's settings, the device's language or the game
// configuration itself; the app layer installs them (InstallInterfaceLanguage, app/). Until then:
// - the setting lives in memory (a fresh process has none);
// - the device language reads "en";
// - with no list of offered languages installed, every language the device table knows is
//   offered (a tool or test without a game manager); once a list is installed, an empty list
//   (the configuration not read yet) offers none, so the device language falls back to "en".

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillon::Core {

class LanguageHelper {
public:
    static constexpr std::string_view GENERIC_LANG = "en";
    static constexpr std::string_view LOCALIZATION_KEY = "LOCALIZATION_NAME";

    // The stored language when not empty, else GetSystemLanguage() (not stored). Never empty.
    static std::string CurrentLanguage();
    // Stores the code in "LOCALIZATION_NAME" ("" forgets the choice: the device decides again).
    static void SetCurrentLanguage(std::string language);
    // Whether the current language is "en".
    static bool LanguageIsGeneric();

    // The device language's code when the configuration offers it, otherwise "en" (also before
    // the configuration is read).
    static std::string GetSystemLanguage();
    // The device language by the game's table: French "fr", German "de", Italian "it", Polish
    // "pl", Portuguese "pt", Russian "ru", Spanish "es", Turkish "tr"; anything else "en".
    static std::string GetEditorSystemLanguage();
    // The code of the language the platform reports for the device, any case ("RU" reads "ru");
    // the table above maps it.
    static std::string MapDeviceLanguage(std::string_view deviceLanguage);

    // ---- what the app layer installs
    // The platform's device language (a code such as "ru"); none reads "en".
    using SystemLanguageSource = std::function<std::string()>;
    static void SetSystemLanguageSource(SystemLanguageSource source);
    // The stored text setting: read(key) answers "" for none; write(key, value) stores it.
    using SettingReader = std::function<std::string(std::string_view key)>;
    using SettingWriter = std::function<void(std::string_view key, std::string_view value)>;
    static void SetLanguageSetting(SettingReader read, SettingWriter write);
    // Whether the game configuration offers the language `code` (asked without copying its list:
    // the system language is worked out on every analytics event).
    using AvailableLanguagesSource = std::function<bool(std::string_view code)>;
    static void SetAvailableLanguagesSource(AvailableLanguagesSource source);

    // Back to the state of a fresh process (nothing stored, nothing installed).
    static void Reset();

private:
    // The system language by these sources (called outside the lock: they reach into other
    // parts of the game, which may ask for the language in turn).
    static std::string SystemLanguageOf(const SystemLanguageSource& source, const AvailableLanguagesSource& available);
};

}  // namespace Quillon::Core
