/*
 * Prints what a chapter folder holds: its parts and task kinds, its configuration, and the text
 * keys each language table lacks. RunInspect decides whether the given folder is one chapter or a
 * content or book folder, and calls Inspect once for each chapter it finds. Inspect reads and
 * parses the files before it prints, builds the scenario through a TaskKindRecorder, and then
 * compares the keys found there with the tables. Helpers report a folder that cannot be inspected
 * by throwing InspectionError, which RunInspect turns into a message and exit code 2.
 */
#include "inspect_command.h"

#include "task_kind_recorder.h"

#include "core/assets.h"
#include "core/chapter_config.h"
#include "core/format_error.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/localization_manager.h"
#include "core/story_builder.h"
#include "core/story_configuration_parser.h"
#include "core/whole_file.h"
#include "pack/content_location.h"
#include "pack/content_sources.h"

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace Quillon::Core;

namespace QuillonCheck {

namespace {

// A folder that cannot be inspected; the message is the whole explanation.
class InspectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `path` goes into error messages and `name` into the report, so a file taken from the book folder
// can be shown with "../" while its errors still give the real path.
struct SourceFile {
    fs::path path;
    std::string name;  // as shown: the file name inside the folder
    std::string text;
};

// An absent file is a normal answer and gives nullopt. Something of that name that is not a
// regular file, or cannot be read, throws instead, so a damaged folder is not taken for one that
// merely lacks the file.
std::optional<SourceFile> ReadIfPresent(const fs::path& folder, const std::string& name) {
    const fs::path path = folder / name;
    std::error_code ec;
    if (!fs::exists(path, ec)) return std::nullopt;
    if (!fs::is_regular_file(path, ec)) throw InspectionError(fmt::format("{}: not a file", path.string()));
    auto text = Quillon::Core::ReadWholeFile(path);
    if (!text) throw InspectionError(fmt::format("{}: cannot be read", path.string()));
    return SourceFile{path, name, std::move(*text)};
}

// An empty node is taken as the sign of failure. The message gives path, line and column, as in
// "ch1/config.json:3:7: malformed JSON: ...".
JsonNode ParseOrFail(const SourceFile& file) {
    JsonParseError error;
    JsonNode json = ParseJson(file.text, &error);
    if (json.IsEmpty())
        throw InspectionError(fmt::format("{}:{}:{}: malformed JSON: {}", file.path.string(), error.line, error.column,
                                          error.message));
    return json;
}

// Kind -> count, in the order kinds first appear.
class KindCounts {
public:
    // The linear search keeps kinds in the order they first appear, which a std::map would replace
    // by name order: adding b, a, b gives "b 2, a 1".
    void Add(const std::string& kind, int count = 1) {
        for (auto& [name, n] : _counts)
            if (name == kind) {
                n += count;
                return;
            }
        _counts.emplace_back(kind, count);
    }
    int Total() const {
        int total = 0;
        for (const auto& entry : _counts) total += entry.second;
        return total;
    }
    std::string ToString() const {
        std::string out;
        for (const auto& [name, n] : _counts) out += fmt::format("{}{} {}", out.empty() ? "" : ", ", name, n);
        return out;
    }
    bool Empty() const { return _counts.empty(); }

private:
    // Names are unique, because Add appends one only after finding no match.
    std::vector<std::pair<std::string, int>> _counts;
};

// The separator is put before an item once there is text: a and b give "a, b", and an empty list
// gives "".
std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// One map of the book configuration as its section is named in the file.
struct MapView {
    // The section's name as the book configuration spells it; it points to a string literal, so
    // nothing has to own it.
    const char* section;
    // Turns the section's map into pairs of key and printable value. This hides the differing
    // value types, so that Inspect can print the sections in one loop.
    std::function<std::vector<std::pair<std::string, std::string>>(const ChapterConfig&)> entries;
};

// Keeps the map's own order of keys; `show` turns one value into text.
template <typename Map, typename Show>
std::vector<std::pair<std::string, std::string>> EntriesOf(const Map& map, Show show) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : map) out.emplace_back(key, show(value));
    return out;
}

// The table is built once, on the first call, and its order is the order of the printed sections.
// A new map in ChapterConfig appears in the report only after it gets a row here.
const std::vector<MapView>& BookMaps() {
    // These three are static so that the lambdas in the table can use them without a capture.
    static const auto text = [](const std::string& value) { return value; };
    static const auto number = [](std::int32_t value) { return std::to_string(value); };
    static const auto list = [](const std::vector<std::string>& value) { return "[" + Join(value) + "]"; };
    static const std::vector<MapView> maps = {
        {"actors", [](const ChapterConfig& c) {
             return EntriesOf(c.Actors, [](const StoryConfigurationActorEntity& actor) {
                 return fmt::format("name {}, character_preset {}", actor.Name, actor.CharacterPreset);
             });
         }},
        {"rewards", [](const ChapterConfig& c) { return EntriesOf(c.Rewards, number); }},
        {"options", [](const ChapterConfig& c) { return EntriesOf(c.Options, number); }},
        {"clothes", [](const ChapterConfig& c) { return EntriesOf(c.Clothes, number); }},
        {"heads", [](const ChapterConfig& c) { return EntriesOf(c.Heads, number); }},
        {"sounds", [](const ChapterConfig& c) { return EntriesOf(c.Sounds, text); }},
        {"backgrounds", [](const ChapterConfig& c) { return EntriesOf(c.Backgrounds, text); }},
        {"characters", [](const ChapterConfig& c) { return EntriesOf(c.Characters, text); }},
        {"images", [](const ChapterConfig& c) { return EntriesOf(c.Images, text); }},
        {"heads_sets", [](const ChapterConfig& c) { return EntriesOf(c.HairStyles, list); }},
        {"clothes_sets", [](const ChapterConfig& c) { return EntriesOf(c.OutfitStyles, list); }},
        {"wardrobe_backgrounds_for_parts", [](const ChapterConfig& c) { return EntriesOf(c.WardrobeBackgroundsForParts, text); }},
        {"customize_task_heads_sets", [](const ChapterConfig& c) { return EntriesOf(c.CustomizeTaskHairStyles, list); }},
        {"customize_task_clothes_sets", [](const ChapterConfig& c) { return EntriesOf(c.CustomizeTaskOutfitStyles, list); }},
        {"min_level_availability_hairs_mapping",
         [](const ChapterConfig& c) { return EntriesOf(c.MinLevelAvailabilityHairsMapping, text); }},
        {"min_level_availability_outfits_mapping",
         [](const ChapterConfig& c) { return EntriesOf(c.MinLevelAvailabilityOutfitsMapping, text); }},
        {"real_chapter_index", [](const ChapterConfig& c) { return EntriesOf(c.RealChapterIndex, number); }},
    };
    return maps;
}

struct Language {
    std::string code;
    SourceFile file;
};

// localization_<xx>.json files in language-code order; other localization_* names are noted.
std::vector<Language> FindLanguages(const fs::path& folder, std::vector<std::string>& ignored) {
    // The whole name has to match: localization_ru.json is a table, while localization_RU.json,
    // localization_rus.json and localization_ru.json.bak go to `ignored`.
    static const std::regex tableName(R"(localization_([a-z]{2})\.json)");
    std::vector<Language> languages;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("localization_", 0) == 0) names.push_back(name);
    }
    // A directory is listed in no fixed order. Sorting the names makes the report the same from
    // run to run, and as the names differ only in the code, it also sorts the languages.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::smatch match;
        if (std::regex_match(name, match, tableName)) {
            if (auto file = ReadIfPresent(folder, name)) languages.push_back({match[1].str(), std::move(*file)});
        } else {
            ignored.push_back(name);
        }
    }
    return languages;
}

// The readers' error lines, gathered while the folder is read.
class LogCapture {
public:
    LogCapture() {
        _wasEnabled = GameLogger::EnabledLogs;
        GameLogger::EnabledLogs = true;
        // The sink keeps `this`, so the object must stay where it was made; that is why copying is
        // deleted below.
        GameLogger::SetSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) _errors.emplace_back(text);
        });
    }
    // Runs also when Inspect throws, so the sink never outlives the object. It sets an empty sink,
    // not the one from before, so two captures must not overlap.
    ~LogCapture() {
        GameLogger::SetSink({});
        GameLogger::EnabledLogs = _wasEnabled;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& Errors() const { return _errors; }

private:
    bool _wasEnabled = false;
    std::vector<std::string> _errors;
};

// Puts the indent at the start and after each line break: "a\nb" with two spaces gives "  a\n  b".
std::string Indented(const std::string& text, const char* indent) {
    std::string out = indent;
    for (const char c : text) {
        out.push_back(c);
        if (c == '\n') out += indent;
    }
    return out;
}

// Reports on one chapter folder. Returns 1 only in strict mode, for missing texts or logged
// errors, and otherwise 0; a folder it cannot inspect ends in an InspectionError.
int Inspect(const InspectOptions& options, std::ostream& out) {
    const fs::path& folder = options.folder;
    std::error_code ec;
    if (!fs::exists(folder, ec)) throw InspectionError(fmt::format("no chapter folder at {}", folder.string()));
    if (!fs::is_directory(folder, ec)) throw InspectionError(fmt::format("{} is not a folder", folder.string()));

    // Made before the first file is read and kept to the end, so errors logged by the parsers and
    // by the table loading below are all counted.
    LogCapture logs;
    const auto scenarioFile = ReadIfPresent(folder, "scenario.json");
    if (!scenarioFile) throw InspectionError(fmt::format("{}: no scenario.json in the chapter folder", folder.string()));
    const auto configFile = ReadIfPresent(folder, "config.json");
    // In a content folder the book's files lie in the book folder above the chapter's.
    const fs::path bookFolder = folder.has_parent_path() ? fs::absolute(folder).lexically_normal().parent_path() : folder;
    // The chapter's own book_config.json wins, and the book folder is tried only when there is
    // none. The new name shows in the report where the file came from.
    auto bookFile = ReadIfPresent(folder, "book_config.json");
    if (!bookFile) {
        bookFile = ReadIfPresent(bookFolder, "book_config.json");
        if (bookFile) bookFile->name = "../book_config.json";
    }
    std::vector<std::string> ignored;
    std::vector<Language> languages = FindLanguages(folder, ignored);
    // The book's tables are used only if the chapter folder has none; the two sets are never
    // mixed. Names ignored in either folder end up in the same list.
    if (languages.empty()) {
        languages = FindLanguages(bookFolder, ignored);
        for (Language& language : languages) language.file.name = "../" + language.file.name;
    }

    // Every document first, so that a malformed one stops the run before anything is printed.
    ParseOrFail(*scenarioFile);
    // An empty optional means the file is absent, which the report states; a file that is present
    // but malformed has already thrown.
    std::optional<JsonNode> configJson, bookJson;
    if (configFile) configJson = ParseOrFail(*configFile);
    if (bookFile) bookJson = ParseOrFail(*bookFile);
    // tables[i] belongs to languages[i]; the text section below walks both by the same index.
    std::vector<JsonNode> tables;
    for (const Language& language : languages) tables.push_back(ParseOrFail(language.file));

    // Shared with the builder and kept here as well, because the records are read long after the
    // builder, a temporary, is gone.
    auto recorder = std::make_shared<TaskKindRecorder>();
    ChapterScenario scenario;
    try {
        scenario = StoryBuilder(recorder).CreateScenario(TextAsset{scenarioFile->name, scenarioFile->text});
    } catch (const FormatError& e) {
        // FormatError carries no path, so it is rethrown with the scenario's path in front.
        throw InspectionError(fmt::format("{}: {}", scenarioFile->path.string(), e.what()));
    }

    out << "Chapter folder: " << folder.string() << "\n";
    std::vector<std::string> present = {"scenario.json"};
    if (configFile) present.push_back("config.json");
    if (bookFile) present.push_back(bookFile->name);
    for (const Language& language : languages) present.push_back(language.file.name);
    out << "  files: " << Join(present) << "\n";
    for (const std::string& name : ignored)
        out << "  ignored: " << name << " (a table is named localization_<xx>.json, xx two lower-case letters)\n";

    // ---- parts
    const std::vector<TaskRecord>& records = recorder->Records();
    // `all` counts the tasks that stand directly in a part, `nested` the kinds recorded inside
    // them, so the two totals do not overlap.
    KindCounts all, nested;
    std::size_t taskCount = 0;
    for (const auto& [partId, part] : scenario.Parts) taskCount += part.Tasks.size();
    out << fmt::format("\nParts: {}, {} tasks\n", scenario.Parts.size(), taskCount);
    // Text key -> where it is first used.
    struct Use {
        std::string part;
        std::size_t task;
        TaskRecord::Key key;
    };
    std::vector<Use> uses;
    // Used as a set: the value is not read.
    std::map<std::string, bool, std::less<>> seen;
    for (const auto& [partId, part] : scenario.Parts) {
        KindCounts kinds;
        std::size_t number = 0;
        for (const TaskPtr& task : part.Tasks) {
            // Numbers start at 1 and count each task of the part, including those skipped below,
            // so "task 3" is the third in the part.
            ++number;
            // The recorder's tasks carry an index into its records. A task of another type has no
            // record and adds no kinds or keys, but it still counts in the part's total.
            const auto* recorded = dynamic_cast<const RecordedTask*>(task.get());
            if (recorded == nullptr) continue;
            const TaskRecord& record = records.at(recorded->Record());
            kinds.Add(record.kind);
            all.Add(record.kind);
            for (const std::string& kind : record.nestedKinds) nested.Add(kind);
            // Only the first use of a key is kept: one used in task 2 of a part and again in a
            // later part is listed once, with task 2.
            for (const TaskRecord::Key& key : record.textKeys)
                if (seen.emplace(key.key, true).second) uses.push_back({partId, number, key});
        }
        out << fmt::format("  {}: {} task{}{}{}\n", partId, part.Tasks.size(), part.Tasks.size() == 1 ? "" : "s",
                           kinds.Empty() ? "" : " - ", kinds.ToString());
    }
    out << "  all parts: " << (all.Empty() ? std::string("no tasks") : all.ToString()) << "\n";
    if (!nested.Empty())
        out << fmt::format("  nested in branches, options and defaults: {} ({})\n", nested.Total(), nested.ToString());

    // ---- configuration
    ChapterConfig config;
    // config.json and book_config.json fill the same `config`, one after the other, and either may
    // be absent.
    if (configJson) {
        StoryConfigurationParser::Parse(config, *configJson);
        out << "\nDefault save data (config.json \"default\"):\n  " << config.Default->ToString() << "\n";
    } else {
        out << "\nDefault save data: no config.json\n";
    }
    if (bookJson) {
        StoryConfigurationParser::ParseBook(config, *bookJson);
        out << "\nBook configuration (" << bookFile->name << "):\n";
        out << "  narrator_name: " << config.NarratorName << "\n";
        out << "  wardrobe_background: " << config.WardrobeBackground << "\n";
        // A section without entries is printed too, with (0), so the report has the same sections
        // for each book.
        for (const MapView& map : BookMaps()) {
            const auto entries = map.entries(config);
            out << fmt::format("  {} ({})\n", map.section, entries.size());
            for (const auto& [key, value] : entries) out << fmt::format("    {}: {}\n", key, value);
        }
    } else {
        out << "\nBook configuration: no book_config.json\n";
    }

    // ---- texts
    bool missingAny = false;
    out << fmt::format("\nText keys used by the scenario: {}\n", uses.size());
    if (languages.empty()) out << "  no localization_<xx>.json tables\n";
    // Each language is checked against all the keys by itself, so a key absent from two tables is
    // listed under both.
    for (std::size_t i = 0; i < languages.size(); ++i) {
        LocalizationManager table;
        // Parts of the report are already out at this point; a table that InitData refuses still
        // ends the run with code 2.
        try {
            table.InitData(std::move(tables[i]));
        } catch (const FormatError& e) {
            throw InspectionError(fmt::format("{}: {}", languages[i].file.path.string(), e.what()));
        }
        // Points into `uses`, which no longer grows here, so the pointers stay valid.
        std::vector<const Use*> missing;
        for (const Use& use : uses)
            if (!table.FindLocaledText(use.key.key)) missing.push_back(&use);
        // Leaves the line open; "none missing" or the number of missing keys completes it.
        out << fmt::format("  {} ({}, {} texts): ", languages[i].code, languages[i].file.name, table.Localization().size());
        if (missing.empty()) {
            out << "none missing\n";
            continue;
        }
        missingAny = true;
        out << fmt::format("{} missing\n", missing.size());
        for (const Use* use : missing)
            out << fmt::format("    {}  ({}, task {}: {} \"{}\")\n", use->key.key, use->part, use->task, use->key.kind,
                               use->key.jsonKey);
    }

    out << "\nErrors logged while reading: " << (logs.Errors().empty() ? "none" : std::to_string(logs.Errors().size()))
        << "\n";
    for (const std::string& line : logs.Errors()) out << Indented(line, "  ") << "\n";

    // Without strict, missing texts and logged errors are only reported and the result stays 0.
    return options.strict && (missingAny || !logs.Errors().empty()) ? 1 : 0;
}

}  // namespace

int RunInspect(const InspectOptions& options, std::ostream& out, std::ostream& err) {
    try {
        std::error_code ec;
        // A folder with its own scenario.json is taken as one chapter; a folder without it is
        // tried as a content or book folder first.
        if (fs::is_directory(options.folder, ec) && !fs::exists(options.folder / "scenario.json", ec)) {
            // A content folder or a book folder: each chapter folder in the book list's order.
            std::string error;
            const auto where = Quillon::Pack::LocateContent(options.folder, &error);
            if (!where) return Inspect(options, out);  // says what a chapter folder needs
            // If the list cannot be read, an empty node takes its place; with no chapter to walk,
            // the run ends in the error after the loop.
            const auto listText = Quillon::Core::ReadWholeFile(where->root / Quillon::Pack::kStoriesListFile);
            const JsonNode list = listText ? ParseJson(*listText) : JsonNode();
            int code = 0;
            bool first = true;
            for (const auto& [book, entry] : list.Members()) {
                // An empty book means the whole content folder; otherwise only the named book is
                // walked.
                if (!where->book.empty() && book != where->book) continue;
                for (const auto& [chapter, info] : entry["chapters"].Members()) {
                    const fs::path chapterFolder = where->root / "books" / book / chapter;
                    // A chapter may be listed before its folder has a scenario; it is passed over
                    // without a message.
                    if (!fs::exists(chapterFolder / "scenario.json", ec)) continue;
                    if (!first) out << "\n";
                    first = false;
                    // A copy with only the folder changed, so strict and the other options hold
                    // for each chapter.
                    InspectOptions one = options;
                    one.folder = chapterFolder;
                    // One chapter with code 1 makes the whole run 1. An exception leaves the loop
                    // instead, so later chapters are not inspected and the result is 2.
                    code = std::max(code, Inspect(one, out));
                }
            }
            // `first` is still true only if no chapter was inspected.
            if (first) throw InspectionError(fmt::format("{}: no chapter folder with a scenario.json", options.folder.string()));
            return code;
        }
        return Inspect(options, out);
    } catch (const InspectionError& e) {
        err << "quillon-check inspect: " << e.what() << "\n";
        return 2;
    } catch (const fs::filesystem_error& e) {
        // Listing a folder in FindLanguages can throw this, as can making the path absolute, since
        // neither call takes an error_code.
        err << "quillon-check inspect: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace QuillonCheck
