// The localization table (LocalizationManager.LoadFromTextAsset and InitData): a table that is no
// JSON object fails with the documented FormatError and keeps the table as it was; any object
// gives one text per distinct key, each found by lookup.

#include "fuzz_support.h"

#include "core/assets.h"
#include "core/format_error.h"
#include "core/localization_manager.h"

#include <string>

using namespace Quillon::Core;

QUILLON_FUZZ_TEXT_TARGET(text) {
    const TextAsset asset{"fuzz/localization_en", std::string(text)};
    LocalizationManager manager;
    manager.LoadFromText(R"({"kept": "before"})");
    const JsonNode json = ParseJson(asset.text);
    try {
        manager.LoadFromTextAsset(asset);
    } catch (const FormatError&) {
        QuillonFuzz::Check(!json.IsObject(), "only a text that is no object fails");
        QuillonFuzz::Check(manager.GetLocaledText("kept") == std::optional<std::string>("before"),
                           "a failed load keeps the table as it was");
        return;
    }
    QuillonFuzz::Check(json.IsObject(), "a text that is no object fails");
    QuillonFuzz::Check(manager.Localization().size() == json.Count(), "one text per distinct key");
    for (const auto& [key, value] : json.Members()) {
        const std::optional<std::string_view> text = manager.FindLocaledText(key);
        QuillonFuzz::Check(text.has_value(), "every key is found");
        QuillonFuzz::Check(*text == value.AsString(), "a text is the value as it stands");
    }
    // InitData from the tree, copying and moving, gives the same table.
    LocalizationManager copied;
    copied.InitData(json);
    JsonNode movable = json;
    LocalizationManager moved;
    moved.InitData(std::move(movable));
    QuillonFuzz::Check(copied.Localization().size() == manager.Localization().size() &&
                           moved.Localization().size() == manager.Localization().size(),
                       "InitData by copy and by move agree");
    std::size_t index = 0;
    for (const auto& [key, text] : moved.Localization()) {
        QuillonFuzz::Check(manager.Localization().KeyAt(index) == key && copied.FindLocaledText(key) == text,
                           "the same keys in the same order with the same texts");
        ++index;
    }
}
