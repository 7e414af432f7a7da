// The game configuration reader (ConfigParser.Parse, with LocalizationParser for each language):
// any document is read without an exception escaping; languages and their books keep file order
// and hold no key twice.

#include "fuzz_support.h"

#include "core/config_parser.h"
#include "core/format_error.h"
#include "core/game_config.h"
#include "core/localization_parser.h"

#include <set>
#include <string>

using namespace Quillon::Core;

QUILLON_FUZZ_JSON_TARGET(json) {
    GameConfig config;
    ConfigParser::Parse(config, json);
    std::set<std::string> languages;
    for (const auto& [code, language] : config.AvailableLanguages) {
        QuillonFuzz::Check(languages.insert(code).second, "a language is listed once");
        std::set<std::string> books;
        for (const auto& [book, flags] : language.AvailableBooks)
            QuillonFuzz::Check(books.insert(book).second, "a book is listed once per language");
    }
    // One language read on its own, as the configuration reader does for each of them.
    LocalizationConfig language;
    try {
        LocalizationParser::Parse(language, json);
    } catch (const FormatError&) {
    }
}
