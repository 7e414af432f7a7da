// Parsing speed of the content formats against the raw parser under them.
//
//   scenario: a generated 4 MB chapter scenario (200 parts of about 100 tasks of every common
//             kind) parsed into the JSON document tree, beside simdjson's DOM parse of the same
//             bytes;
//   localization: a generated 20,000-key table of Russian texts loaded into a
//             LocalizationManager (parse plus the key -> text map), beside the same raw parse;
//   small:    a 300-byte player record (the size of a server answer) parsed into the tree, beside
//             the raw parse: what one document costs apart from its size (no bar; printed).
//
// Each pair runs five times; the medians give the ratios, and the program ends with one bar line
// each: "bar: json_tree_vs_raw <ratio> 3 pass|fail", "bar: localization_vs_raw <ratio> 5 pass|fail".

#include "bench_support.h"
#include "core/json.h"
#include "core/localization_manager.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <simdjson.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using Quillon::Core::JsonNode;
using Quillon::Core::LocalizationManager;
using Quillon::Core::ParseJson;

namespace {

// The number of generated parts, and the number of top-level keys that Docs() expects when it
// reads the scenario back.
constexpr int kParts = 200;
constexpr int kLocalizationKeys = 20000;
// The highest ratios to the raw parse that still pass; a ratio equal to the limit passes.
constexpr double kTreeBar = 3.0;
constexpr double kLocalizationBar = 5.0;

// A small fixed generator, so every run measures the same documents.
class Dice {
public:
    std::uint32_t Next() {
        // A linear congruential step; the unsigned product wraps modulo 2^64, which the method
        // relies on. The low bits of such a generator repeat after short periods, so the shift
        // drops 33 of them and returns the top 31.
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(_state >> 33);
    }
    // Gives 0 to bound - 1, and bound must be above zero. A draw of 205 with bound 100 gives 5.
    // The slight bias of the remainder doesn't matter for test documents.
    int Below(int bound) { return static_cast<int>(Next() % static_cast<std::uint32_t>(bound)); }
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items) { return items[static_cast<std::size_t>(Below(static_cast<int>(N)))]; }

private:
    // The fixed start makes the draws the same in each run. A draw added or removed anywhere in
    // the generator shifts those after it, and so changes the documents and their sizes.
    std::uint64_t _state = 0x5eed;
};

constexpr std::array<const char*, 9> kEmotions = {"neutral", "sad", "happy", "shocked", "angry",
                                                   "suspicious", "flirty", "surprised", "none"};
constexpr std::array<const char*, 6> kActors = {"mia", "alex", "grandma_rose", "officer_kim", "lucas", "nora"};
constexpr std::array<const char*, 8> kBackgrounds = {"bg_cafe_day", "bg_cafe_night", "bg_street_rain", "bg_apartment",
                                                     "bg_office", "bg_beach_sunset", "bg_train", "bg_park"};
constexpr std::array<const char*, 5> kSounds = {"music_calm", "music_tense", "sfx_door", "sfx_phone", "music_party"};

// Used for the keys of the scenario and for the goto targets alike, so a jump names a part that
// exists. Part 7 gives "summer_nights_1_7".
std::string PartId(int part) { return fmt::format("summer_nights_1_{}", part); }

// Builds the spoken line that the dialog tasks, the answers and the branches share. It draws
// nothing for narrator and tutorial lines, one number for the emotion of the others, and a second
// one for hero_id of other_hero_dialog.
JsonNode Line(const char* kind, const std::string& key, Dice& dice) {
    JsonNode task = JsonNode::Object();
    task.Set("task", kind);
    task.Set("text", key);
    // The comparison goes through string_view because == on two const char* would compare
    // addresses, not text.
    if (std::string_view(kind) != "narrator_dialog" && std::string_view(kind) != "tutorial_dialog")
        task.Set("emotion", dice.Pick(kEmotions));
    if (std::string_view(kind) == "other_hero_dialog") task.Set("hero_id", dice.Pick(kActors));
    return task;
}

// One task object as a chapter author writes it.
JsonNode MakeTask(int part, int step, Dice& dice) {
    // Part 3, step 7 gives "summer_nights_ch1_p3_line_007". The option, answer and branch texts
    // below add their endings to this key, so they stay distinct within the scenario.
    const std::string key = fmt::format("summer_nights_ch1_p{}_line_{:03}", part, step);
    // One roll from 0 to 99 chooses the kind. The limits below are running totals, so their order
    // matters: 0 to 26 is a hero line (27 in 100), 27 to 47 another hero's (21 in 100), and a roll
    // of 50 is a narrator line.
    const int roll = dice.Below(100);
    JsonNode task = JsonNode::Object();
    if (roll < 27) return Line("hero_dialog", key, dice);
    if (roll < 48) return Line("other_hero_dialog", key, dice);
    if (roll < 63) return Line("narrator_dialog", key, dice);
    if (roll < 65) return Line("tutorial_dialog", key, dice);
    if (roll < 71) {
        // Replaces the empty object with a complete line, text and emotion included; the list of
        // options is added to it afterwards.
        task = Line("hero_dialog_chose", key, dice);
        JsonNode options = JsonNode::Array();
        // Two to four options, each with an id and a nested hero line as its answer, which gives
        // the document deeper nesting than plain lines do.
        const int count = 2 + dice.Below(3);
        for (int i = 0; i < count; ++i) {
            JsonNode option = JsonNode::Object();
            option.Set("chose_id", fmt::format("{}_option_{}", key, i));
            option.Set("execute", Line("hero_dialog", fmt::format("{}_answer_{}", key, i), dice));
            options.Push(std::move(option));
        }
        task.Set("chose", std::move(options));
        return task;
    }
    if (roll < 75) {
        task.Set("task", "set_bg");
        task.Set("image", dice.Pick(kBackgrounds));
        return task;
    }
    if (roll < 80) {
        task.Set("task", "change_bg");
        task.Set("image", dice.Pick(kBackgrounds));
        task.Set("anim_type", "disolve");
        task.Set("color", "#000000FF");
        return task;
    }
    if (roll < 85) {
        task.Set("task", "play_sound");
        task.Set("sound", dice.Pick(kSounds));
        return task;
    }
    if (roll < 88) {
        task.Set("task", "save");
        return task;
    }
    if (roll < 90) {
        task.Set("task", "show_item");
        task.Set("text", key + "_item");
        task.Set("image", fmt::format("item_{}", dice.Below(40)));
        return task;
    }
    if (roll < 91) {
        task.Set("task", "reward_player");
        task.Set("reward_id", fmt::format("reward_{}", dice.Below(10)));
        return task;
    }
    if (roll < 92) {
        task.Set("task", "customize");
        task.Set("type", dice.Below(2) == 0 ? "outfit" : "head");
        task.Set("id", "summer_styles");
        task.Set("default_id", fmt::format("outfit_{}", dice.Below(12)));
        return task;
    }
    if (roll < 94) {
        task.Set("task", "options_check");
        // The nested lines draw from the same dice in statement order, so moving these statements
        // can change the document.
        task.Set("default_task", Line("narrator_dialog", key + "_default", dice));
        JsonNode branches = JsonNode::Array();
        JsonNode branch = JsonNode::Object();
        JsonNode required = JsonNode::Array();
        // The required id has the form of a first option's chose_id, at the same step of the part
        // before: part 5, step 12 asks for "summer_nights_ch1_p4_line_012_option_0". Part 1 has no
        // part before it and names itself. Nothing looks up whether that step offered a choice,
        // since the scenario is parsed here and not played.
        required.Push(fmt::format("summer_nights_ch1_p{}_line_{:03}_option_0", part > 1 ? part - 1 : part, step));
        branch.Set("required", std::move(required));
        branch.Set("execute", Line("hero_dialog", key + "_remembered", dice));
        branches.Push(std::move(branch));
        task.Set("brunches", std::move(branches));
        return task;
    }
    if (roll < 95) {
        task.Set("task", "auto_check_premium");
        // Two statements and not one expression, so the order of the draws is fixed: the premium
        // line first, then the free one.
        task.Set("branch_true", Line("narrator_dialog", key + "_premium", dice));
        task.Set("branch_false", Line("narrator_dialog", key + "_free", dice));
        return task;
    }
    if (roll < 97) {
        task.Set("task", "force_change_outfit");
        task.Set("id", fmt::format("outfit_{}", dice.Below(12)));
        return task;
    }
    // The rolls 97 to 99 that no branch above took.
    task.Set("task", "stop_sounds");
    return task;
}

// The two texts that are measured, already written out as JSON, and a count of the scenario's
// tasks for the line main prints.
struct Documents {
    std::string scenario;
    std::string localization;
    std::size_t scenarioTasks = 0;
};

// 200 parts of 95 to 105 tasks, written with the four-space indentation of an authoring tool;
// the last task of each part jumps to the next.
Documents MakeDocuments() {
    Documents docs;
    // One generator serves both documents, so the localization texts depend on how many numbers
    // the scenario has drawn.
    Dice dice;
    JsonNode scenario = JsonNode::Object();
    for (int part = 1; part <= kParts; ++part) {
        JsonNode tasks = JsonNode::Array();
        // Gives 94 to 104 generated tasks; the jump added below makes it 95 to 105.
        const int count = 94 + dice.Below(11);
        for (int step = 1; step <= count; ++step) tasks.Push(MakeTask(part, step, dice));
        JsonNode jump = JsonNode::Object();
        // The last part has no next one: it ends with complete_chapter and gets no goto.
        jump.Set("task", part < kParts ? "goto_part" : "complete_chapter");
        if (part < kParts) jump.Set("goto", PartId(part + 1));
        tasks.Push(std::move(jump));
        // Counted after the jump is in and before the list is moved into the scenario, which may
        // leave tasks empty.
        docs.scenarioTasks += tasks.Count();
        scenario.Set(PartId(part), std::move(tasks));
    }
    docs.scenario = scenario.ToString(4);

    // Cyrillic letters take two bytes each in UTF-8, so the parsers work on mostly multi-byte text
    // here, unlike in the ASCII scenario.
    static constexpr std::array<const char*, 24> kWords = {
        "Мия",      "посмотрела", "на",       "меня",   "и",        "улыбнулась", "дождь",  "стучал",
        "по",       "крыше",      "кафе",     "ты",     "правда",   "думаешь",    "что",    "это",
        "случайно", "«Конечно»",  "ответил",  "Алекс",  "ёлка",     "вечером",    "щёки",   "подъезд"};
    JsonNode table = JsonNode::Object();
    for (int i = 0; i < kLocalizationKeys; ++i) {
        std::string text;
        // Four to 25 words, so the texts differ in length as real lines do.
        const int words = 4 + dice.Below(22);
        for (int w = 0; w < words; ++w) {
            if (w > 0) text += ' ';
            text += dice.Pick(kWords);
        }
        if (i % 17 == 0) text += ", {0}!";  // the hero's name goes here
        // The line break and the quotes must be escaped in JSON, so that some of the texts make
        // the parser undo escapes. Text 493 is the first after text 0 to get both this ending and
        // the one above, as 17 * 29 = 493.
        if (i % 29 == 0) text += "\n\"Правда?\"";
        text += dice.Below(3) == 0 ? "?" : ".";
        // The key splits i into a part and a line, which keeps the keys unique: 12345 gives
        // "summer_nights_ch1_p124_line_045". The check in Docs() needs that, since a repeated key
        // would leave the map short of kLocalizationKeys.
        table.Set(fmt::format("summer_nights_ch1_p{}_line_{:03}", 1 + i / 100, i % 100), std::move(text));
    }
    docs.localization = table.ToString(4);
    return docs;
}

// Makes the documents on the first call and returns the same ones afterwards, so both sides of a
// pair parse identical bytes. main calls it before the benchmarks run, which keeps the generation
// out of their time.
const Documents& Docs() {
    static const Documents docs = [] {
        Documents made = MakeDocuments();
        // The measured work must be the real thing: check once that both documents read fully.
        const JsonNode scenario = ParseJson(made.scenario);
        LocalizationManager manager;
        manager.LoadFromText(made.localization, "bench");
        // Compares the top-level counts: 200 parts and 20,000 keys. A text that was cut short or
        // lost keys would make a benchmark look faster than it is, so the program ends instead.
        if (scenario.Count() != static_cast<std::size_t>(kParts) ||
            manager.Localization().size() != static_cast<std::size_t>(kLocalizationKeys)) {
            std::fprintf(stderr, "parse_bench: the generated documents did not read back whole\n");
            std::exit(1);
        }
        return made;
    }();
    return docs;
}

// The baseline of each pair. The parser lives outside the loop, so its buffers are reused after
// the first pass and the baseline is not charged for allocating them each time.
void RawParse(benchmark::State& state, const std::string& text) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        // The last argument lets simdjson copy the text into a padded buffer of its own when the
        // memory after its end can't be read. A std::string doesn't promise such padding, so a
        // copy can be part of the raw time. root points into the parser and is valid until the
        // next parse.
        if (parser.parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    // The total of bytes read, from which the library works out the bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ScenarioTree(benchmark::State& state) {
    const std::string& text = Docs().scenario;
    for (auto _ : state) {
        // The tree is made and destroyed inside the loop, so the ratio includes freeing its nodes
        // as well as building them.
        JsonNode tree = ParseJson(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ScenarioRawSimdjson(benchmark::State& state) { RawParse(state, Docs().scenario); }

void BM_LocalizationManager(benchmark::State& state) {
    const std::string& text = Docs().localization;
    for (auto _ : state) {
        // A new manager for each pass: the map is filled from empty every time, and its
        // destruction is measured too.
        LocalizationManager manager;
        manager.LoadFromText(text, "bench");
        benchmark::DoNotOptimize(manager);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LocalizationRawSimdjson(benchmark::State& state) { RawParse(state, Docs().localization); }

// One compact line without indentation, unlike the two large documents. The adjacent literals join
// into a single string, which is built once.
const std::string& SmallDocument() {
    static const std::string text =
        R"({"id":"player_8f2a61c0","name":"Mia","crystals":120,"keys":3,"social":{"type":"google","id":"1184467123",)"
        R"("email":"mia@example.org"},"books":[{"id":"summer_nights","chapter":3,"part":"summer_nights_3_2",)"
        R"("options":["summer_nights_ch1_p3_line_012_option_1","summer_nights_ch1_p2_line_040_option_0"],"completed":[1,2]}]})";
    return text;
}

void BM_SmallTree(benchmark::State& state) {
    const std::string& text = SmallDocument();
    for (auto _ : state) {
        JsonNode tree = ParseJson(text);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_SmallRawSimdjson(benchmark::State& state) { RawParse(state, SmallDocument()); }

// The two sides of a pair need the same time unit, because their times are divided by each other.
// The unit also has to match the printed text: Bar writes ms for the two large pairs, and main
// writes ns for the small one.
BENCHMARK(BM_ScenarioTree)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScenarioRawSimdjson)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LocalizationManager)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LocalizationRawSimdjson)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SmallTree)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SmallRawSimdjson)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints the times and the verdict for one pair. The result tells whether both sides were
// measured, not whether the bar was met: a ratio above the limit still returns true.
bool Bar(const QuillonBench::MedianReporter& reporter, const char* measured, const char* raw, const char* barName,
         double limit, const std::string& what) {
    const auto* a = reporter.Find(measured);
    const auto* b = reporter.Find(raw);
    // A filter on the command line can leave out either side. The check for zero protects the
    // division below.
    if (a == nullptr || b == nullptr || b->realTime <= 0) {
        QuillonBench::PrintNotMeasured(barName);
        return false;
    }
    // With medians of 12.6 ms and 4.5 ms the ratio is 2.80, which passes a limit of 3.
    const double ratio = a->realTime / b->realTime;
    std::printf("%s: %.3f ms against raw simdjson %.3f ms, ratio %.2f\n", what.c_str(), a->realTime, b->realTime, ratio);
    QuillonBench::PrintBar(barName, ratio, 2, limit, ratio <= limit);
    return true;
}

void PrintHelp() {
    std::printf(
        "parse_bench: parsing speed of a generated 4 MB chapter scenario into the JSON tree and of a\n"
        "20,000-key Russian localization table into LocalizationManager, each against simdjson's raw\n"
        "DOM parse of the same bytes, and of a 300-byte document likewise (printed, no bar). Ends with\n"
        "one line per bar:\n"
        "  bar: json_tree_vs_raw <ratio> 3 pass|fail\n"
        "  bar: localization_vs_raw <ratio> 5 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
    if (!QuillonBench::Initialize(&argc, argv, PrintHelp)) return 2;
    // Generates and checks both documents before anything is timed; if they don't read back whole,
    // the program ends here.
    const Documents& docs = Docs();
    std::printf("scenario: %.2f MB, %d parts, %zu tasks; localization: %.2f MB, %d keys\n",
                static_cast<double>(docs.scenario.size()) / (1 << 20), kParts, docs.scenarioTasks,
                static_cast<double>(docs.localization.size()) / (1 << 20), kLocalizationKeys);
    // Gathers the results while RunAll runs; Find then looks them up by benchmark name, so the
    // names below must match the registered functions.
    QuillonBench::MedianReporter reporter;
    QuillonBench::RunAll(&reporter);
    const auto* small = reporter.Find("BM_SmallTree");
    const auto* smallRaw = reporter.Find("BM_SmallRawSimdjson");
    // The small pair is printed for information and has no bar, so nothing is said when one side
    // is missing.
    if (small != nullptr && smallRaw != nullptr && smallRaw->realTime > 0)
        std::printf("small document: %.0f ns against raw simdjson %.0f ns, ratio %.2f\n", small->realTime, smallRaw->realTime,
                    small->realTime / smallRaw->realTime);
    // The results of Bar are not used, and the program returns 0 for a failed bar too. A caller
    // has to read the bar lines.
    Bar(reporter, "BM_ScenarioTree", "BM_ScenarioRawSimdjson", "json_tree_vs_raw", kTreeBar, "scenario tree");
    Bar(reporter, "BM_LocalizationManager", "BM_LocalizationRawSimdjson", "localization_vs_raw", kLocalizationBar,
        "localization table");
    return 0;
}
