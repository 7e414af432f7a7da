#pragma once
// The text checker: finds the book's texts that do not fit the reading screen's views. It is given
// the chapters' scenario files, the book's text table in one language and the layout settings of
// four text views (the hero's line text, the hero's name, an option label and a choice label,
// each with its width and height), and CheckLocalization():
//
// 1. takes every text of the table whose key contains none of "outfit", "head", "title", "descr",
//    "hair", "style" and "name" (the wardrobe's and the library's texts are laid out elsewhere);
// 2. marks the choices' texts: each hero_dialog_chose task of the scenarios (built by the
//    DialogCheckerTaskBuilder, which keeps its raw text key) moves its text to "temp_choice" + key;
// 3. lays each text out in the view its key calls for: "option" or "ch_id" an option label,
//    "chose" or "temp_choice" a choice label, "text" the hero's line, anything else the name view;
// 4. reports each text with characters beyond the view ("Choice: KEY. Not visible characters: N",
//    "Option: ...", "Text: ...", "Name or misc: ..."), logged as a warning too;
// 5. writes a report that is not empty, line by line, to "_result.json" in the data folder
//    (replacing an earlier one), and logs the warning "Complete".
//
// Two settings go beyond that: `playerName` is put in place of "PLAYER_NAME" before a text is laid
// out (the reader sees the name there), and options that cost crystals can be measured in the
// narrower label of a priced option.

#include "core/assets.h"
#include "platform/text_layout.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Quillon::Dev {

// One text view's layout: font, size and box.
struct TextViewSettings {
    std::string font = "default";
    float fontSize = 32.0f;
    float width = 0.0f;   // <= 0: no wrapping
    float height = 0.0f;  // <= 0: unbounded
    bool richText = false;
    float lineSpacing = 1.0f;
};

enum class CheckedTextKind { Choice, Option, Text, NameOrMisc };

struct TextOverflow {
    CheckedTextKind kind = CheckedTextKind::Text;
    std::string key;            // as the table names it ("temp_choice" removed)
    std::string text;           // as laid out
    std::size_t characters = 0;
    std::size_t hiddenCharacters = 0;
    const char* view = "";      // which view it was laid out in
};

struct DialogTextCheckerSettings {
    std::vector<Core::TextAsset> scenarioFiles;  // the chapters' scenario files that are present
    std::optional<Core::TextAsset> textTable;    // the book's table in one language
    TextViewSettings heroText, heroName, optionLabel, choiceLabel;
    std::filesystem::path dataFolder;            // where "_result.json" goes
    std::string playerName;                      // put in place of "PLAYER_NAME" ("" leaves it)
    std::set<std::string> pricedOptions;         // option keys laid out in pricedOptionLabel
    std::optional<TextViewSettings> pricedOptionLabel;
};

class DialogTextChecker {
public:
    static constexpr const char* kReportFile = "_result.json";

    DialogTextChecker(DialogTextCheckerSettings settings, Platform::ITextLayout& layout);

    void CheckLocalization();

    // The report of the last check, its lines in table order, and the same as details.
    const std::vector<std::string>& Report() const noexcept { return _report; }
    const std::vector<TextOverflow>& Overflows() const noexcept { return _overflows; }
    // The texts the last check measured, by key (choices under "temp_choice" + key).
    const std::vector<std::pair<std::string, std::string>>& TextMap() const noexcept { return _texts; }
    std::filesystem::path ReportPath() const { return _settings.dataFolder / kReportFile; }

    static CheckedTextKind Classify(std::string_view key);
    static const char* KindName(CheckedTextKind kind);

private:
    void BuildTextMap();
    void MarkChoiceTexts();
    void WriteReport() const;

    DialogTextCheckerSettings _settings;
    Platform::ITextLayout& _layout;
    std::vector<std::pair<std::string, std::string>> _texts;
    std::vector<std::string> _report;
    std::vector<TextOverflow> _overflows;
};

}  // namespace Quillon::Dev
