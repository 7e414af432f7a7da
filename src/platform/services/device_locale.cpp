/*
 * Cuts a language code out of a locale name and finds that name through the injected environment
 * lookup.
 */
#include "platform/services/device_locale.h"

#include <utility>

namespace Quillon::Platform {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
    // With no separator `end` is npos, so substr keeps the whole name: "de" stays "de", while
    // "C.UTF-8" gives "C" and fails the length test.
    const std::size_t end = locale.find_first_of("_.@-");
    const std::string_view language = locale.substr(0, end);
    if (language.size() != 2 || !IsAsciiLetter(language[0]) || !IsAsciiLetter(language[1])) {
        return "en";  // also "C" and "POSIX"
    }
    std::string code(language);
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return code;
}

EnvironmentDeviceLocale::EnvironmentDeviceLocale(EnvironmentLookup environment) : _environment(std::move(environment)) {}

std::string EnvironmentDeviceLocale::Language() const {
    // The first non-empty variable decides alone: LC_ALL=C beside LANG=de_DE answers "en".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto value = _environment(name); value && !value->empty()) {
            return LanguageOfLocale(*value);
        }
    }
    return "en";
}

}  // namespace Quillon::Platform
