/*
 * Works out the interface language from a stored setting, the device's language and a check of
 * which languages are offered. All of these sit in one mutex-guarded state that the setters fill
 * and the readers copy from. The installed functions run only after the lock is released, since
 * the mutex is not recursive and a callback that asked for the language again would lock it twice.
 */
#include "core/language_helper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

namespace Quillon::Core {

namespace {

struct LanguageState {
    std::mutex mutex;
    std::string storedInMemory;  // the setting while no store is installed
    LanguageHelper::SystemLanguageSource source;
    LanguageHelper::SettingReader read;
    LanguageHelper::SettingWriter write;
    LanguageHelper::AvailableLanguagesSource available;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

}  // namespace

std::string LanguageHelper::CurrentLanguage() {
    // The installed pieces are copied out under the lock and called outside it: they reach into
    // other parts of the game, which may ask for the language in turn. Without a setting store
    // (the setting then lives here) one look takes the system language's sources as well.
    LanguageHelper::SettingReader read;
    SystemLanguageSource source;
    AvailableLanguagesSource available;
    {
        std::lock_guard lock(State().mutex);
        if (State().read) {
            read = State().read;
        } else if (!State().storedInMemory.empty()) {
            // The returned string is copied while the lock is still held, so a concurrent
            // SetCurrentLanguage cannot change it midway.
            return State().storedInMemory;
        } else {
            source = State().source;
            available = State().available;
        }
    }
    if (read) {
        std::string stored = read(LOCALIZATION_KEY);
        // GetSystemLanguage takes the lock again, which works because the block above has already
        // released it.
        return stored.empty() ? GetSystemLanguage() : stored;
    }
    return SystemLanguageOf(source, available);
}

void LanguageHelper::SetCurrentLanguage(std::string language) {
    SettingWriter write;
    {
        std::lock_guard lock(State().mutex);
        // With no writer installed the code is kept in memory, where CurrentLanguage finds it as
        // long as no reader is installed either.
        if (!State().write) {
            State().storedInMemory = std::move(language);
            return;
        }
        write = State().write;
    }
    write(LOCALIZATION_KEY, language);
}

bool LanguageHelper::LanguageIsGeneric() { return CurrentLanguage() == GENERIC_LANG; }

std::string LanguageHelper::MapDeviceLanguage(std::string_view deviceLanguage) {
    static constexpr std::array<std::string_view, 8> kKnown = {"fr", "de", "it", "pl", "pt", "ru", "es", "tr"};
    std::string code(deviceLanguage);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The whole code must match: "RU" becomes "ru" and is found, while "fr-FR" becomes "fr-fr",
    // matches nothing and gives "en".
    for (std::string_view known : kKnown)
        if (code == known) return code;
    return std::string(GENERIC_LANG);
}

std::string LanguageHelper::GetEditorSystemLanguage() {
    SystemLanguageSource source;
    {
        std::lock_guard lock(State().mutex);
        source = State().source;
    }
    return MapDeviceLanguage(source ? source() : std::string());
}

std::string LanguageHelper::GetSystemLanguage() {
    SystemLanguageSource source;
    AvailableLanguagesSource available;
    {
        std::lock_guard lock(State().mutex);
        source = State().source;
        available = State().available;
    }
    return SystemLanguageOf(source, available);
}

std::string LanguageHelper::SystemLanguageOf(const SystemLanguageSource& source, const AvailableLanguagesSource& available) {
    std::string device = MapDeviceLanguage(source ? source() : std::string());
    if (!available) return device;
    // A device code of "de" that is not offered gives "en"; "en" itself is returned even when the
    // check refuses it.
    return available(device) ? device : std::string(GENERIC_LANG);
}

void LanguageHelper::SetSystemLanguageSource(SystemLanguageSource source) {
    std::lock_guard lock(State().mutex);
    State().source = std::move(source);
}

void LanguageHelper::SetLanguageSetting(SettingReader read, SettingWriter write) {
    std::lock_guard lock(State().mutex);
    State().read = std::move(read);
    State().write = std::move(write);
}

void LanguageHelper::SetAvailableLanguagesSource(AvailableLanguagesSource source) {
    std::lock_guard lock(State().mutex);
    State().available = std::move(source);
}

void LanguageHelper::Reset() {
    std::lock_guard lock(State().mutex);
    State().storedInMemory.clear();
    State().source = nullptr;
    State().read = nullptr;
    State().write = nullptr;
    State().available = nullptr;
}

}  // namespace Quillon::Core
