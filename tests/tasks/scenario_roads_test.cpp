// A chapter's scenario and text table read on both roads: the document tree (ParseJson, then the
// task builder and the scenario parts over JsonNode) and the parser's own document (JsonDom, the
// road a chapter start takes). Over every chapter of content/, every JSON fixture the fuzzers
// are seeded with and a table of texts written to hit the reading rules, both roads must give the
// same parts in the same order, the same tasks with the same fields, texts and defaults, the same
// failure (or none) and the same log and crash-report lines.

#include "task_test_support.h"

#include "tasks/background_tasks.h"
#include "tasks/branch_tasks.h"
#include "tasks/customize_tasks.h"
#include "tasks/dialog_chose_task.h"
#include "tasks/dialog_tasks.h"
#include "tasks/flow_tasks.h"
#include "tasks/input_hero_name_task.h"
#include "tasks/item_tasks.h"
#include "tasks/look_tasks.h"
#include "tasks/sound_tasks.h"

#include "core/crash_reporter.h"
#include "core/format_error.h"
#include "core/json_dom.h"
#include "core/json_processor.h"

#include <filesystem>
#include <fmt/format.h>

namespace Quillon::Game::Testing {
namespace {

namespace fs = std::filesystem;

// A missing text and an empty one must not look alike: null gives "(none)", an empty text gives
// "[]".
std::string Optional(const BookText& text) { return text ? "[" + std::string(*text) + "]" : "(none)"; }

// Every field a task was built with, nested tasks and options included.
std::string Describe(const Core::TaskPtr& task) {
    // Nested tasks come back through here, so a null branch or inner task prints as "null" instead
    // of being dereferenced.
    if (task == nullptr) return "null";
    std::string out = std::string(Core::TaskTypeName(task->GetTaskType())) + "{";
    const Core::ITask* t = task.get();
    // The first cast that succeeds wins, so a type derived from another listed here must stand
    // before its base. A type with no entry prints only its name, as in "save{}", and a difference
    // in its fields would then go unnoticed: a new task type with data needs its own entry.
    if (auto* x = dynamic_cast<const HeroDialogTask*>(t)) out += Optional(x->Text) + " " + std::string(EmotionTypeName(x->Emotion));
    else if (auto* x = dynamic_cast<const NarratorDialogTask*>(t)) out += Optional(x->Text);
    else if (auto* x = dynamic_cast<const TutorialDialogTask*>(t)) out += Optional(x->Text);
    else if (auto* x = dynamic_cast<const OtherHeroDialog*>(t))
        out += Optional(x->Text) + " " + x->HeroId + " " + std::string(EmotionTypeName(x->Emotion));
    else if (auto* x = dynamic_cast<const HeroDialogChoseTask*>(t)) {
        out += Optional(x->Text) + " " + std::string(EmotionTypeName(x->Emotion));
        // Options are written in their stored order, each with its inner task described by the
        // same function, so a swapped option or a changed nested field alters the string.
        for (const auto& option : x->Options)
            out += " option(" + option->ChoseId + " " + Optional(option->Text) + " " + Describe(option->InnerTask) + ")";
    } else if (auto* x = dynamic_cast<const InputHeroNameTask*>(t)) out += Optional(x->Text);
    else if (auto* x = dynamic_cast<const ShowItemTask*>(t)) out += x->Image + " " + Optional(x->Text);
    else if (auto* x = dynamic_cast<const ShowPhotoTask*>(t)) out += x->Image;
    else if (auto* x = dynamic_cast<const SetBgTask*>(t)) out += x->Image;
    else if (auto* x = dynamic_cast<const ChangeBgTask*>(t))
        out += fmt::format("{} {} {},{},{},{}", x->Image, BgAnimTypeName(x->AnimType), x->Color.r, x->Color.g, x->Color.b, x->Color.a);
    else if (auto* x = dynamic_cast<const PlayAnimationTask*>(t)) out += x->Animation;
    else if (auto* x = dynamic_cast<const BranchTask*>(t)) out += Describe(x->BranchTrue) + " " + Describe(x->BranchFalse);
    else if (auto* x = dynamic_cast<const GoToPartTask*>(t)) out += x->Goto;
    else if (auto* x = dynamic_cast<const RewardPlayerTask*>(t)) out += x->RewardId;
    else if (auto* x = dynamic_cast<const ForceChangeClothTask*>(t)) out += x->Id;
    else if (auto* x = dynamic_cast<const ForceChangeHeadTask*>(t)) out += x->Id;
    else if (auto* x = dynamic_cast<const ForceChangeCharacterTask*>(t)) out += x->Id;
    else if (auto* x = dynamic_cast<const PlaySoundTask*>(t)) out += x->SoundId;
    else if (auto* x = dynamic_cast<const CustomizeTask*>(t))
        out += std::string(CustomizeTypeName(x->Type)) + " " + x->Id + " " + x->DefaultId;
    else if (auto* x = dynamic_cast<const OptionsCheckTask*>(t)) {
        out += Describe(x->DefaultTask);
        // Each required id is followed by a comma, so a branch needing "a" that runs a save task
        // prints as " branch(a, save{})", and one with no requirement as " branch( save{})".
        for (const ExtendedTaskInfo& branch : x->Brunches) {
            out += " branch(";
            for (const std::string& required : branch.RequaredOptions) out += required + ",";
            out += " " + Describe(branch.Task) + ")";
        }
    }
    return out + "}";
}

// What one road made of a text: its parts and tasks, or its failure, and what it logged.
struct Reading {
    // One line per part in the scenario's order: the id, a colon, then each task's description,
    // for example "p: save{}".
    std::vector<std::string> parts;
    // Stays empty when the text was read without a FormatError.
    std::string failure;
    // The level as a number and then the text, crash reports among them, in the order they were
    // raised.
    std::vector<std::string> logs;

    // Compares all three members in full. Since the vectors compare by position, the same parts or
    // log lines in another order count as a difference.
    bool operator==(const Reading&) const = default;
};

// GoogleTest prints both readings through this operator when they differ. The cut at 400 bytes is
// for display only: two lines that print alike may still differ further on.
std::ostream& operator<<(std::ostream& out, const Reading& reading) {
    out << "failure: " << reading.failure << "\n";
    for (const std::string& part : reading.parts) out << "  " << part.substr(0, 400) << "\n";
    for (const std::string& line : reading.logs) out << "  log: " << line.substr(0, 400) << "\n";
    return out;
}

// Adds two readers of the same text to the task fixture, both building tasks against its one
// context, and gathers crash reports into the fixture's own log list so that a single comparison
// covers everything.
class ScenarioRoadsTest : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        Core::CrashReporter::SetObserver([this](std::string_view kind, std::string_view text) {
            // Crash reports join the ordinary log lines rather than a list of their own, so their
            // place among those lines is compared too. The "crash" prefix keeps them apart from
            // plain errors.
            logs.push_back({Core::LogLevel::Error, "crash " + std::string(kind) + ": " + std::string(text)});
        });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it must be removed before the fixture
        // is destroyed, or a later crash report would write to a dead object.
        Core::CrashReporter::SetObserver(nullptr);
        TaskTest::TearDown();
    }

    // Runs one reading and flattens it into strings. The work comes as a callable because it has
    // to happen between clearing the log and copying it. Only FormatError counts as a result;
    // another exception escapes and fails the test.
    template <class Read>
    Reading Take(Read read) {
        logs.clear();
        Reading reading;
        try {
            // When this call throws, no scenario exists and the parts stay empty. What was read
            // before the failure can then show only in the log lines.
            const Core::ChapterScenario scenario = read();
            for (const auto& [id, part] : scenario.Parts) {
                std::string line = id + ":";
                for (const Core::TaskPtr& task : part.Tasks) line += " " + Describe(task);
                reading.parts.push_back(std::move(line));
            }
        } catch (const Core::FormatError& e) {
            reading.failure = std::string("FormatError: ") + e.what();
        }
        // Copied after the try block, so a failed reading keeps its log lines as well.
        for (const LogLine& line : logs) reading.logs.push_back(fmt::format("{} {}", static_cast<int>(line.level), line.text));
        return reading;
    }

    // The document tree's road, as a chapter was read before it took the parser's document.
    Reading TreeRoad(const Core::TextAsset& file) {
        // Built before Take clears the log, so only what is logged during the reading itself is
        // compared.
        TaskBuilder tree(context);
        return Take([&] {
            const Core::JsonNode document = Core::JsonProcessor::Parse(file);
            return Core::BuildScenarioParts(document, [&](const Core::JsonNode& task) { return tree.MakeTask(task); });
        });
    }

    Reading DocumentRoad(const Core::TextAsset& file) {
        // A fresh builder for each reading, as on the tree's road, so no builder state passes from
        // one text to the next.
        Core::StoryBuilder story(std::make_shared<TaskBuilder>(context));
        return Take([&] { return story.CreateScenario(file); });
    }

    // Both roads get the same asset, name included, so messages that quote the name can match word
    // for word. The check is an EXPECT, so one differing text does not stop the texts after it.
    void ExpectSameOnBothRoads(const std::string& name, const std::string& text) {
        const Core::TextAsset file{name, text};
        const Reading tree = TreeRoad(file);
        const Reading document = DocumentRoad(file);
        EXPECT_EQ(tree, document) << name;
    }
};

std::vector<fs::path> JsonFiles(const std::vector<fs::path>& roots, bool scenariosOnly) {
    std::vector<fs::path> files;
    for (const fs::path& root : roots) {
        // The directory iterator throws on a folder that does not exist, so an absent root is
        // passed over and adds no files.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            if (scenariosOnly && entry.path().filename() != "scenario.json") continue;
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting makes each run visit the files in the same
    // sequence.
    std::sort(files.begin(), files.end());
    return files;
}

// The fuzzers' seeds: every JSON fixture under a tests/**/data folder, samples/ and content/.
std::vector<fs::path> FuzzSeeds() {
    const fs::path source = QUILLON_SOURCE_DIR;
    std::vector<fs::path> seeds;
    for (const fs::path& file : JsonFiles({source / "tests"}, false))
        if (file.string().find("/data/") != std::string::npos) seeds.push_back(file);
    for (const fs::path& file : JsonFiles({source / "samples", source / "content"}, false)) seeds.push_back(file);
    return seeds;
}

std::string ReadFile(const fs::path& file) {
    // Binary mode hands the parsers the file's exact bytes, with no line-end translation. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ScenarioRoadsTest, EveryChapterOfTheContentReadsTheSameOnBothRoads) {
    const fs::path books = fs::path(QUILLON_SOURCE_DIR) / "content/books";
    const std::vector<fs::path> chapters = JsonFiles({books}, true);
    // JsonFiles returns an empty list for a missing folder, and the loop below would then pass
    // without checking anything.
    ASSERT_GE(chapters.size(), 3u);
    for (const fs::path& chapter : chapters) {
        // The chapter's own book texts, so that every line finds its text.
        const fs::path book = chapter.parent_path().parent_path();
        // The book's folder is two levels above the scenario file: for books/x/y/scenario.json the
        // table is books/x/localization_en.json. It must be loaded before the chapter is read.
        runner.Texts.LoadFromText(ReadFile(book / "localization_en.json"), "book");
        // Read once on its own because the comparison below is also satisfied when both roads fail
        // alike, and a shipped chapter has to load with at least one part.
        const Reading reading = DocumentRoad(Core::TextAsset{chapter.string(), ReadFile(chapter)});
        EXPECT_TRUE(reading.failure.empty()) << chapter << ": " << reading.failure;
        EXPECT_FALSE(reading.parts.empty()) << chapter;
        ExpectSameOnBothRoads(chapter.string(), ReadFile(chapter));
    }
}

// A seed need not be a scenario: a file that both roads refuse with the same message and the same
// log lines passes.
TEST_F(ScenarioRoadsTest, EveryFuzzSeedReadsTheSameOnBothRoads) {
    const std::vector<fs::path> seeds = FuzzSeeds();
    ASSERT_GE(seeds.size(), 20u);
    for (const fs::path& seed : seeds) ExpectSameOnBothRoads(seed.string(), ReadFile(seed));
}

TEST_F(ScenarioRoadsTest, TheReadingRulesHoldOnBothRoads) {
    // The part's array and the task's object are levels 2 and 3: 253 arrays inside reach 256.
    const std::string deepest = std::string(253, '[') + std::string(253, ']');
    // The document object is level 1, so the 253 arrays fill levels 4 to 256. The number inside
    // the innermost one would be level 257.
    const std::string deepestWithValue = std::string(253, '[') + "1" + std::string(253, ']');
    // The names tell what each text is meant to show, but the loop checks only that both roads
    // agree. The deep nesting case is picked out below by its position, cases[16] counting from
    // zero, so a case added before it shifts that index.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a repeated part id keeps its first place and its last tasks",
         R"({"b": [{"task": "save"}], "a": [], "b": [{"task": "goto_part", "goto": "a"}]})"},
        {"a repeated key of a task reads its last value",
         R"({"p": [{"task": "hero_dialog", "text": "line_hello", "emotion": "sad", "emotion": "happy", "text": "line_plain"}]})"},
        {"numbers, booleans and null read as text", R"({"p": [{"task": "goto_part", "goto": 12}, {"task": "set_bg", "image": 1.5},
            {"task": "play_sound", "sound": true}, {"task": "show_photo", "image": null}, {"task": "reward_player", "reward_id": [1]},
            {"task": "force_change_outfit", "id": 18446744073709551615}, {"task": "force_change_head", "id": -0.0},
            {"task": "change_bg", "image": "x", "anim_type": 7, "color": "#00FF0080"}]})"},
        {"keys a task lacks take their defaults", R"({"p": [{"task": "hero_dialog"}, {"task": "change_bg"}, {"task": "customize", "type": "outfit"},
            {"task": "other_hero_dialog", "text": "line_hello", "emotion": "none"}, {"task": "show_item"}]})"},
        {"objects that cannot be built are logged and stand as empty tasks",
         R"({"p": [{"task": "no_such_kind"}, {"text": "x"}, 3, "s", [], null, {"task": 5}, {"task": "hero_dialog", "emotion": "mad"},
            {"task": "customize", "type": "shoes"}, {"task": "hero_dialog_chose", "emotion": "sad", "chose": {"a": 1}},
            {"task": "options_check", "brunches": [{"required": "a"}]}, {"task": "change_bg", "anim_type": "spin"}]})"},
        {"nested tasks that cannot be built spoil only themselves",
         R"({"p": [{"task": "hero_dialog_chose", "text": "choice_q", "emotion": "happy", "chose": [
            {"chose_id": "opt_free", "execute": {"task": "narrator_dialog", "text": "line_plain"}}, {"chose_id": "opt_paid"},
            {"execute": {"task": "nope"}}, 7]},
            {"task": "auto_check_premium", "branch_true": {"task": "save"}, "branch_false": [1, 2]},
            {"task": "options_check", "default_task": {"task": "narrator_dialog", "text": "missing_key"},
             "brunches": [{"required": ["a", 2, null], "execute": {"task": "save"}}, {"required": []}, "x"]}]})"},
        {"a part that is no array fails the scenario after the parts before it", R"({"p": [{"task": "nope"}], "q": {"task": "save"}})"},
        {"a document that is no object fails", R"([{"task": "save"}])"},
        {"a scalar document fails", "12"},
        {"a null document is no document", "null"},
        {"blank text is no document", "  \n "},
        {"a text that does not parse is no document", R"({"p": [{"task": "save"},]})"},
        {"an integer beyond 64 bits does not parse", R"({"p": [{"task": "save", "n": 123456789012345678901234567890}]})"},
        {"a byte-order mark is no part of the document", "\xEF\xBB\xBF{\"p\": [{\"task\": \"save\"}]}"},
        {"a broken letter does not parse", "{\"p\": [{\"task\": \"set_bg\", \"image\": \"\xC3\"}]}"},
        {"escapes read as their letters", R"({"p\u0031": [{"task": "set_bg", "image": "a\"b\\c\u00e9"}]})"},
        {"nesting as deep as the tree allows parses", "{\"p\": [{\"task\": \"save\", \"deep\": " + deepest + "}]}"},
        {"a value inside the deepest container does not parse", "{\"p\": [{\"task\": \"save\", \"deep\": " + deepestWithValue + "}]}"},
        {"a container below the deepest does not parse", std::string(257, '[') + std::string(257, ']')},
    };
    for (const auto& [name, text] : cases) ExpectSameOnBothRoads(name, text);
    // The deepest nesting is read, past the first parser's limit.
    const Reading deep = DocumentRoad(Core::TextAsset{"deep", cases[16].second});
    // Two equal failures would have satisfied the loop, so here the deep text must really load.
    // The unknown key "deep" leaves no trace in the task's description.
    EXPECT_EQ(deep.failure, "");
    // An ASSERT, because the next line indexes the first part.
    ASSERT_EQ(deep.parts.size(), 1u);
    EXPECT_EQ(deep.parts[0], "p: save{}");
}

// The text table: the parser's document road (a table of strings) against the tree's road.
TEST_F(ScenarioRoadsTest, TextTablesReadTheSameOnBothRoads) {
    std::vector<std::pair<std::string, std::string>> tables;
    // Files that are not text tables are kept in, since both roads must also refuse them with the
    // same message.
    for (const fs::path& seed : FuzzSeeds()) tables.emplace_back(seed.string(), ReadFile(seed));
    tables.emplace_back("repeated keys", R"({"a": "1", "b": "2", "a": "3"})");
    // Nine bytes over the limit, which makes the table cut the text.
    tables.emplace_back("a text too long for any view", R"({"long": ")" + std::string(Core::LocalizationManager::kMaxTextBytes + 9, 'x') + "\"}");
    tables.emplace_back("escapes", R"({"k\u00e9": "line\nnext \"quoted\""})");
    for (const auto& [name, text] : tables) {
        logs.clear();
        Core::LocalizationManager document;
        std::string documentFailure;
        try {
            // The name "table" goes into the failure message, so it has to match the one used for
            // the tree's road below.
            document.LoadFromText(text, "table");
        } catch (const std::exception& e) {
            documentFailure = e.what();
        }
        // Saved before the log is cleared for the second road, which writes to the same list.
        const auto documentLogs = logs.size();
        logs.clear();
        Core::LocalizationManager tree;
        std::string treeFailure;
        Core::JsonParseError error;
        Core::JsonNode json = Core::ParseJson(text, &error);
        try {
            // InitData takes a tree that is already parsed, so the parse failure is raised here by
            // hand. Its wording must stay equal to that of LoadFromText, because the two messages
            // are compared as whole strings.
            if (json.IsEmpty()) throw Core::FormatError(fmt::format("localization table {}: {}", "table", error.ToString()));
            tree.InitData(std::move(json));
        } catch (const std::exception& e) {
            treeFailure = e.what();
        }
        // The tree road logs a cut text without the table's name; only the count of lines is the same.
        EXPECT_EQ(documentLogs, logs.size()) << name;
        EXPECT_EQ(documentFailure, treeFailure) << name;
        // After a failure there is no finished table to compare, and a failure on one road only
        // has already been reported by the message check above.
        if (documentFailure.empty() && treeFailure.empty()) {
            EXPECT_EQ(document.Localization(), tree.Localization()) << name;
        }
    }
}

}  // namespace
}  // namespace Quillon::Game::Testing
