#include "core/localization_manager.h"

#include "core/crash_reporter.h"
#include "core/format_error.h"
#include "core/game_logger.h"
#include "core/json_dom.h"
#include "core/json_processor.h"
#include "core/language_helper.h"
#include "core/object_loader.h"

#include <fmt/format.h>
#include <mutex>
#include <simdjson.h>

namespace Quillon::Core {

namespace {

struct LookupState {
    std::mutex mutex;
    std::shared_ptr<ILocalizationBundleLookup> lookup;
};

LookupState& Lookup() {
    static LookupState state;
    return state;
}

// The current language, set to the device's language first when it is empty.
std::string EnsureCurrentLanguage() {
    std::string language = LanguageHelper::CurrentLanguage();
    if (language.empty()) {
        language = LanguageHelper::GetSystemLanguage();
        LanguageHelper::SetCurrentLanguage(language);
    }
    return language;
}

std::string TablePath(std::string_view genericPath, std::string_view language) {
    return fmt::format("{}_{}", genericPath, language);
}

std::string EnglishPath(std::string_view genericPath) { return TablePath(genericPath, LanguageHelper::GENERIC_LANG); }

// A text longer than a view can show is cut before the letter that would pass the limit, never
// inside it, with a warning naming its key.
void CutLongTexts(TextTable& table, std::string_view nameForLog) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string_view text = table.TextAt(i);
        if (text.size() <= LocalizationManager::kMaxTextBytes) continue;
        std::size_t end = LocalizationManager::kMaxTextBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        GameLogger::LogWarning(fmt::format("localization table {0}: the text of \"{1}\" is {2} bytes, more than the {3} "
                                           "a view can show; it is cut to {4} bytes",
                                           nameForLog.empty() ? std::string_view("(unnamed)") : nameForLog,
                                           table.KeyAt(i), text.size(), LocalizationManager::kMaxTextBytes, end));
        table.CutText(i, end);
    }
}

// The common case, a table whose values are all strings, goes straight from simdjson's DOM into
// the table without building the document tree first. Anything else (a parse error, a value that
// is no string) answers nothing and the caller takes the tree, whose rules and error messages then
// apply; a key that appears twice ends the same way on both roads: the last text at the first
// key's place.
std::shared_ptr<TextTable> TryReadStringTable(std::string_view text) {
    const std::optional<JsonDom> document = JsonDom::Parse(text);
    if (!document) return nullptr;
    simdjson::dom::object object;
    if (document->Root().Element().get_object().get(object) != simdjson::SUCCESS) return nullptr;
    auto table = std::make_shared<TextTable>();
    // The keys and texts take at most the bytes of the text they were written in.
    table->Reserve(object.size(), text.size());
    for (const simdjson::dom::key_value_pair field : object) {
        std::string_view value;
        if (field.value.get_string().get(value) != simdjson::SUCCESS) return nullptr;
        table->Set(field.key, value);
    }
    return table;
}

}  // namespace

void LocalizationManager::SetBundleLookup(std::shared_ptr<ILocalizationBundleLookup> lookup) {
    std::lock_guard lock(Lookup().mutex);
    Lookup().lookup = std::move(lookup);
}

std::shared_ptr<ILocalizationBundleLookup> LocalizationManager::BundleLookup() {
    std::lock_guard lock(Lookup().mutex);
    return Lookup().lookup;
}

void LocalizationManager::Init(std::string_view genericPath, bool isLoadEnIfFail) {
    try {
        const std::string language = EnsureCurrentLanguage();
        auto asset = ObjectLoader::LoadResource<TextAsset>(TablePath(genericPath, language));
        if (!asset && isLoadEnIfFail) asset = ObjectLoader::LoadResource<TextAsset>(EnglishPath(genericPath));
        if (asset) LoadFromTextAsset(*asset);
        else LoadFromResource(EnglishPath(genericPath));
    } catch (const std::exception& e) {
        CrashReporter::Log("Файл локализации не найден");
        LoadFromResource(EnglishPath(genericPath));  // a missing English table reaches the caller
        GameLogger::LogError("Error read localization", e);
    }
}

void LocalizationManager::InitBookLocalizationWithBundle(std::string_view genericPath, std::string_view bookName) {
    const auto lookup = BundleLookup();
    // The crash reporter hears once per load that the current language's table is missing: when
    // English stands in for it, and when nothing could be loaded at all.
    bool reported = false;
    const auto reportMissing = [&] {
        if (reported) return;
        reported = true;
        const std::string path = TablePath(genericPath, LanguageHelper::CurrentLanguage());
        CrashReporter::Log("Файл локализации не найден. Путь: " + path);
        bool present = false;
        try {
            present = lookup && lookup->AssetExist(ObjectLoader::ToLower(path));  // bundles are named in lower case
        } catch (const std::exception&) {
            present = false;
        }
        CrashReporter::Log("Файл " + path + (present ? " загружен" : " не загружен"));
    };
    try {
        const std::string language = EnsureCurrentLanguage();
        auto asset = ObjectLoader::LoadResource<TextAsset>(TablePath(genericPath, language));
        if (!asset && lookup) asset = lookup->FindLocalizationAssetFromCache(bookName, language);
        if (!asset) {
            reportMissing();
            asset = ObjectLoader::LoadResource<TextAsset>(EnglishPath(genericPath));
            if (!asset && lookup) asset = lookup->FindLocalizationAssetFromCache(bookName, LanguageHelper::GENERIC_LANG);
        }
        if (!asset)
            throw MissingResourceError(
                fmt::format("no localization table {} for book {}", TablePath(genericPath, language), bookName));
        LoadFromTextAsset(*asset);
    } catch (const std::exception& e) {
        reportMissing();
        LoadFromResource(EnglishPath(genericPath));  // a missing English table reaches the caller
        GameLogger::LogError("Error read localization", e);
    }
}

void LocalizationManager::LoadFromResource(std::string_view path) {
    const auto asset = ObjectLoader::LoadResource<TextAsset>(path);
    if (!asset) throw MissingResourceError(fmt::format("text resource not found: {}", path));
    LoadFromTextAsset(*asset);
}

void LocalizationManager::LoadFromTextAsset(const TextAsset& textAsset) { LoadFromText(textAsset.text, textAsset.name); }

void LocalizationManager::LoadFromText(std::string_view text, std::string_view nameForLog) {
    if (std::shared_ptr<TextTable> table = TryReadStringTable(text)) {
        CutLongTexts(*table, nameForLog);
        _table = std::move(table);
        return;
    }
    JsonParseError error;
    const JsonNode json = ParseJson(text, &error);
    if (json.IsEmpty()) throw FormatError(fmt::format("localization table {}: {}", nameForLog, error.ToString()));
    InitTable(json, nameForLog);
}

void LocalizationManager::InitData(const JsonNode& json) { InitTable(json, ""); }

void LocalizationManager::InitTable(const JsonNode& json, std::string_view nameForLog) {
    if (!json.IsObject()) throw FormatError("a localization table is not an object");
    auto table = std::make_shared<TextTable>();
    table->Reserve(json.Count(), 0);
    for (const auto& [key, value] : json.Members()) table->Set(key, value.AsString());
    CutLongTexts(*table, nameForLog);
    _table = std::move(table);
}

std::optional<std::string> LocalizationManager::GetLocaledText(std::string_view key) const {
    if (const std::size_t at = _table->IndexOf(key); at != TextTable::npos) return std::string(_table->TextAt(at));
    return std::nullopt;
}

std::optional<std::string_view> LocalizationManager::FindLocaledText(std::string_view key) const {
    if (const std::size_t at = _table->IndexOf(key); at != TextTable::npos) return _table->TextAt(at);
    return std::nullopt;
}

const std::shared_ptr<const TextTable>& LocalizationManager::EmptyTable() {
    static const std::shared_ptr<const TextTable> empty = std::make_shared<const TextTable>();
    return empty;
}

}  // namespace Quillon::Core
