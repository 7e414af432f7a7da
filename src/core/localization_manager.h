#pragma once
// One localization table: a flat map from text key to text in one language, in file order.
// The interface table is loaded from the built-in resources and downloaded bundles by path; a
// book's table also looks among the bundle manager's cached localization bundles. A missing
// language falls back to English.
//
// A table file is a JSON object of key -> text. Texts are taken as they stand (strings; numbers
// and booleans as their text; null, arrays and objects as ""). A key that appears twice keeps one
// entry: the last text, at the first key's place. A text longer than kMaxTextBytes (more than any
// view can show) is cut to it at load, at a letter's boundary, with a warning naming its key.
//
// The texts are held once, in one buffer of a TextTable that does not change once loaded (a load
// makes a new one). The story's tasks keep the table and an index into it (Table(), IndexOf)
// instead of copies of their texts.

#include "core/assets.h"
#include "core/json.h"
#include "core/localization_bundle_lookup.h"
#include "core/text_table.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Quillon::Core {

class LocalizationManager {
public:
    static constexpr std::size_t kMaxTextBytes = 16 * 1024;

    // The table for the current language (set to the device's language first when it is empty):
    // the resource P + "_" + language, else (only with isLoadEnIfFail) P + "_en", else P + "_en".
    // If that fails: "Файл локализации не найден" goes to the crash reporter's log, the table is
    // filled from P + "_en", and the error "Error read localization" is logged. When the English
    // table cannot be loaded either, that failure is thrown to the caller.
    void Init(std::string_view genericPath, bool isLoadEnIfFail);

    // A book's table, trying in order: the resource P + "_" + language, the bundle manager's
    // cached table of `bookName` for the language, the resource P + "_en", the cached table for
    // "en". When the current language's table is found nowhere, two crash-reporter lines name its
    // path ("Файл локализации не найден. Путь: ..." and whether its bundle is open) before English
    // stands in. If nothing is found or the table fails, those lines are written (once), the table
    // is filled from P + "_en" and "Error read localization" is logged; a failing English table is
    // thrown to the caller.
    void InitBookLocalizationWithBundle(std::string_view genericPath, std::string_view bookName);

    // Fills the table from a text resource (MissingResourceError when there is none) or from an
    // already loaded text. A text that is no JSON object throws FormatError and leaves the table
    // as it was.
    void LoadFromResource(std::string_view path);
    void LoadFromTextAsset(const TextAsset& textAsset);
    void LoadFromText(std::string_view text, std::string_view nameForLog = "");

    // Replaces the table by the entries of a JSON object (FormatError for anything else).
    void InitData(const JsonNode& json);

    // The text of a key, or nothing when the table lacks it (nothing is logged).
    std::optional<std::string> GetLocaledText(std::string_view key) const;
    // The same without a copy (the view lasts as long as the table: see Table()).
    std::optional<std::string_view> FindLocaledText(std::string_view key) const;

    const TextTable& Localization() const noexcept { return *_table; }
    // The table itself, shared: it outlives this manager for as long as someone keeps it.
    const std::shared_ptr<const TextTable>& Table() const noexcept { return _table; }

    // The bundle manager's lookups, once it exists; nullptr for none (nothing is cached then).
    static void SetBundleLookup(std::shared_ptr<ILocalizationBundleLookup> lookup);
    static std::shared_ptr<ILocalizationBundleLookup> BundleLookup();

private:
    void InitTable(const JsonNode& json, std::string_view nameForLog);

    std::shared_ptr<const TextTable> _table = EmptyTable();

    static const std::shared_ptr<const TextTable>& EmptyTable();
};

}  // namespace Quillon::Core
