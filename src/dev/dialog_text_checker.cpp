/*
 * Lays out the texts of a localization table in the labels meant to show them and reports those
 * that do not fit. CheckLocalization runs the whole pass: BuildTextMap loads the table,
 * MarkChoiceTexts prefixes the keys that scenarios use as choice texts, and Classify then picks a
 * label from words in the key. That order matters, because the prefix is what tells Classify about
 * a choice whose key does not say so. Overflowing texts go to the log, to _report and to
 * _overflows, and WriteReport saves the report lines.
 */
#include "dev/dialog_text_checker.h"

#include "core/game_logger.h"
#include "core/json.h"
#include "core/story_builder.h"
#include "tasks/dialog_chose_task.h"
#include "tasks/task_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace Quillon::Dev {

namespace {

constexpr std::string_view kChoicePrefix = "temp_choice";

bool ContainsAny(std::string_view key, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return key.find(w) != std::string_view::npos; });
}

// The search resumes behind the inserted text, so a replacement that contains the searched word is
// not replaced again: "aa" with "a" to "ab" gives "abab". An empty search word would match at
// every position, hence the early return.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

DialogTextChecker::DialogTextChecker(DialogTextCheckerSettings settings, Platform::ITextLayout& layout)
    : _settings(std::move(settings)), _layout(layout) {}

// The first match wins, so the order of the tests is part of the rule: "option_text" is an Option,
// not a Text. NameOrMisc takes whatever holds none of the words.
CheckedTextKind DialogTextChecker::Classify(std::string_view key) {
    if (ContainsAny(key, {"option", "ch_id"})) return CheckedTextKind::Option;
    if (ContainsAny(key, {"chose", kChoicePrefix})) return CheckedTextKind::Choice;
    if (ContainsAny(key, {"text"})) return CheckedTextKind::Text;
    return CheckedTextKind::NameOrMisc;
}

const char* DialogTextChecker::KindName(CheckedTextKind kind) {
    switch (kind) {
        case CheckedTextKind::Choice: return "Choice";
        case CheckedTextKind::Option: return "Option";
        case CheckedTextKind::Text: return "Text";
        case CheckedTextKind::NameOrMisc: return "Name or misc";
    }
    return "";
}

void DialogTextChecker::BuildTextMap() {
    _texts.clear();
    if (!_settings.textTable) return;
    Core::JsonParseError error;
    const Core::JsonNode table = Core::ParseJson(_settings.textTable->text, &error);
    if (!table.IsObject()) {
        Core::GameLogger::LogError(fmt::format("DialogTextChecker: {} is no text table: {}", _settings.textTable->name,
                                               table.IsEmpty() ? error.ToString() : std::string("not an object")));
        // The texts stay empty, so the check still runs to its end and finds nothing to report.
        return;
    }
    for (const auto& [key, value] : table.Members()) {
        // The words match anywhere in a key, so "ahead_text" is skipped because of its "head".
        if (ContainsAny(key, {"outfit", "head", "title", "descr", "hair", "style", "name"})) continue;
        // A key twice keeps one entry, its last text (as the game's table does).
        auto it = std::find_if(_texts.begin(), _texts.end(), [&](const auto& entry) { return entry.first == key; });
        if (it != _texts.end()) it->second = value.AsString();
        else _texts.emplace_back(key, value.AsString());
    }
}

void DialogTextChecker::MarkChoiceTexts() {
    for (const Core::TextAsset& file : _settings.scenarioFiles) {
        Core::ChapterScenario scenario;
        try {
            scenario = Core::StoryBuilder(std::make_shared<Game::DialogCheckerTaskBuilder>()).CreateScenario(file);
        } catch (const std::exception& e) {
            // One broken scenario does not stop the check; choice texts that only it uses just
            // stay unmarked and are classified by their own keys.
            Core::GameLogger::LogError(fmt::format("DialogTextChecker: scenario {} cannot be built", file.name), e);
            continue;
        }
        for (const auto& [partId, part] : scenario.Parts) {
            for (const Core::TaskPtr& task : part.Tasks) {
                if (task->GetTaskType() != Core::TaskType::hero_dialog_chose) continue;
                const auto* choice = dynamic_cast<const Game::DialogChoseTask*>(task.get());
                if (choice == nullptr || !choice->Text) continue;
                const std::string key(*choice->Text);
                auto it = std::find_if(_texts.begin(), _texts.end(), [&](const auto& e) { return e.first == key; });
                if (it == _texts.end() || it->second.empty()) continue;
                // The renamed key no longer equals the original, so another task with the same
                // text finds no entry and the prefix is added only once: "q1" becomes
                // "temp_choiceq1".
                it->first = std::string(kChoicePrefix) + key;
            }
        }
    }
}

void DialogTextChecker::CheckLocalization() {
    BuildTextMap();
    MarkChoiceTexts();
    _report.clear();
    _overflows.clear();
    for (const auto& [key, rawText] : _texts) {
        const CheckedTextKind kind = Classify(key);
        const TextViewSettings* view = nullptr;
        const char* viewName = "";
        // The code below dereferences view, so each kind has to set it here; a kind added to the
        // enum needs its own case.
        switch (kind) {
            case CheckedTextKind::Option:
                view = &_settings.optionLabel;
                viewName = "option label";
                if (_settings.pricedOptionLabel && _settings.pricedOptions.contains(key)) {
                    view = &*_settings.pricedOptionLabel;
                    viewName = "priced option label";
                }
                break;
            case CheckedTextKind::Choice: view = &_settings.choiceLabel, viewName = "choice label"; break;
            case CheckedTextKind::Text: view = &_settings.heroText, viewName = "hero line text"; break;
            case CheckedTextKind::NameOrMisc: view = &_settings.heroName, viewName = "hero name"; break;
        }
        // Without a player name the placeholder stays in the text and is measured as it stands.
        const std::string text = _settings.playerName.empty() ? rawText : Replaced(rawText, "PLAYER_NAME", _settings.playerName);
        Platform::TextLayoutRequest request;
        request.text = text;
        request.font = view->font;
        request.fontSize = view->fontSize;
        request.width = view->width;
        request.height = view->height;
        request.richText = view->richText;
        request.lineSpacing = view->lineSpacing;
        const Platform::TextLayoutResult layout = _layout.Layout(request);
        // Equal counts mean that the whole text fits, and such a text leaves no trace in the
        // results.
        if (layout.visibleCharacters >= layout.totalCharacters) continue;
        std::string shownKey = key;
        // Reports name the key as it stands in the table, without the internal prefix.
        if (shownKey.rfind(kChoicePrefix, 0) == 0) shownKey.erase(0, kChoicePrefix.size());
        const std::size_t hidden = layout.HiddenCharacters();
        const std::string line = fmt::format("{}: {}. Not visible characters: {}", KindName(kind), shownKey, hidden);
        _report.push_back(line);
        _overflows.push_back({kind, shownKey, text, layout.totalCharacters, hidden, viewName});
        Core::GameLogger::LogWarning(line);
    }
    // With no overflow no file is written, and a report from an earlier run stays as it is.
    if (!_report.empty()) WriteReport();
    Core::GameLogger::LogWarning("Complete");
}

void DialogTextChecker::WriteReport() const {
    std::error_code ec;
    // The error code is not examined: if the folder cannot be made, opening the file fails and the
    // check at the end logs it.
    std::filesystem::create_directories(_settings.dataFolder, ec);
    std::ofstream out(ReportPath(), std::ios::binary | std::ios::trunc);
    for (const std::string& line : _report) out << line << "\n";
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // logged as well.
    out.close();
    if (!out) Core::GameLogger::LogError(fmt::format("DialogTextChecker: cannot write {}", ReportPath().string()));
}

}  // namespace Quillon::Dev
