/*
 * Checks how a locale text becomes a two-letter language code, and which environment variable
 * supplies that text. Both tests walk a table of inputs and expected codes. The second hands
 * EnvironmentDeviceLocale a lookup function that reads the row's map, so no test has to change the
 * process environment.
 */
#include "platform/services/device_locale.h"

#include <gtest/gtest.h>

#include <map>

namespace Quillon::Platform {
namespace {

TEST(LanguageOfLocale, TwoLetterCodesOrEnglish) {
    // The part before "_", "-", "." or "@" counts, in lower case: "TR_tr.ISO-8859-9" gives "tr".
    // Unless it is exactly two ASCII letters the answer is "en", as for "fil_PH" and "r1_RU".
    const std::map<std::string, std::string> cases = {
        {"ru_RU.UTF-8", "ru"}, {"de_DE", "de"},     {"fr", "fr"},         {"pt_BR@euro", "pt"},     {"TR_tr.ISO-8859-9", "tr"},
        {"es.UTF-8", "es"},    {"it-IT", "it"},     {"C", "en"},          {"POSIX", "en"},          {"C.UTF-8", "en"},
        {"", "en"},            {"fil_PH", "en"},    {"r", "en"},          {"r1_RU", "en"},          {"\xd1\x80\xd1\x83_RU", "en"},
    };
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(LanguageOfLocale(locale), code) << locale;
    }
}

TEST(EnvironmentDeviceLocale, FollowsThePosixOrder) {
    struct Case {
        std::map<std::string, std::string> variables;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "en"},
        {{{"LANG", "ru_RU.UTF-8"}}, "ru"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "pl_PL"}}, "pl"},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}}, "ru"},  // empty means unset
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, "en"},
        {{{"LANG", "POSIX"}}, "en"},
    };
    for (const auto& c : cases) {
        // An absent name gives nullopt, a variable set to "" gives an empty string; the row with
        // the empty LC_ALL needs that difference to reach the locale.
        EnvironmentDeviceLocale locale([&](std::string_view name) -> std::optional<std::string> {
            const auto it = c.variables.find(std::string(name));
            if (it == c.variables.end()) {
                return std::nullopt;
            }
            return it->second;
        });
        EXPECT_EQ(locale.Language(), c.expected);
    }
}

}  // namespace
}  // namespace Quillon::Platform
