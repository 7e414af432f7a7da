/*
 * Plays the chapters of the located content one after another and reports each as text or as one
 * element of a JSON array. For a chapter, its source files are read into an input, the headless
 * player turns that input into a report, and a printer formats the report. A chapter that cannot
 * be played still gets a report, carrying only a failure text, so it shows up in the output and
 * the remaining chapters go on. The exit code gathers the outcome over all chapters.
 */
#include "playtest_command.h"

#include "core/chapter_parser.h"
#include "core/json.h"
#include "core/whole_file.h"
#include "dev/chapter_playtest.h"
#include "dev/content_books.h"
#include "pack/content_location.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace QuillonCheck {

namespace fs = std::filesystem;
using namespace Quillon;

namespace {

// Joins with ", ": {"a", "b"} gives "a, b", and an empty list gives the `none` text, so a report
// line is not left blank.
std::string Joined(const std::vector<std::string>& items, std::string_view none = "none") {
    if (items.empty()) return std::string(none);
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Takes a map of names to numbers and lists each with its number behind it: an entry end_a with 3
// becomes "end_a (3)". The order is the map's own.
template <typename Map>
std::string Counted(const Map& map, std::string_view none = "none") {
    std::vector<std::string> items;
    for (const auto& [key, count] : map) items.push_back(fmt::format("{} ({})", key, count));
    return Joined(items, none);
}

// The time is passed in because the report does not carry it. A failure ends the output after the
// heading line, since no counts were gathered for a chapter that was not played.
void PrintText(const std::string& book, const std::string& chapter, const Dev::PlaytestReport& r, double seconds,
               std::ostream& out) {
    out << fmt::format("\nchapter {} of book {}: ", chapter, book);
    if (!r.failure.empty()) {
        out << r.failure << "\n";
        return;
    }
    // Not exhausted means ways through the choices were left when the run limit was hit, so the
    // "never" lists below may shrink with more runs.
    out << fmt::format("{} run{} in {:.1f} s{}\n", r.runs.size(), r.runs.size() == 1 ? "" : "s", seconds,
                       r.exhausted ? ", every way through the choices" : " (the run limit stopped it; --runs N plays more)");
    const auto partsMissed = r.PartsNeverReached();
    out << fmt::format("  parts reached      {} of {}{}\n", r.partsReached.size(), r.parts.size(),
                       partsMissed.empty() ? "" : "; never: " + Joined(partsMissed));
    const auto optionsMissed = r.OptionsNeverTaken();
    // The number taken is the total less the missed ones: 10 options with 3 missed print "7 of
    // 10".
    out << fmt::format("  options taken      {} of {}{}\n", r.options.size() - optionsMissed.size(), r.options.size(),
                       optionsMissed.empty() ? "" : "; never: " + Joined(optionsMissed));
    out << "  endings            " << Counted(r.endings) << "\n";
    std::vector<std::string> rewards;
    // The number beside a reward is its crystals, not how often it was granted, hence the "+" and
    // no call to Counted.
    for (const auto& [id, crystals] : r.rewards) rewards.push_back(fmt::format("{} (+{})", id, crystals));
    const auto rewardsMissed = r.RewardsNeverGranted();
    out << "  rewards            " << Joined(rewards)
        << (rewardsMissed.empty() ? "" : "; never granted: " + Joined(rewardsMissed)) << "\n";
    out << "  items shown        " << Counted(r.items) << "\n";
    out << "  photos shown       " << Counted(r.photos) << "\n";
    std::vector<std::string> prices;
    for (const auto& [id, price] : r.prices) prices.push_back(fmt::format("{} ({} crystals)", id, price));
    out << "  options bought     " << Joined(prices) << fmt::format("; the most one run spent: {}\n", r.MostCrystalsSpent());
    if (!r.errors.empty()) {
        out << "  errors the game logged:\n";
        for (const auto& [text, runs] : r.errors) out << fmt::format("    {} (in {} run{})\n", text, runs, runs == 1 ? "" : "s");
    }
    // Only runs that did not complete are listed, with the choices that led there, so the same way
    // can be followed again.
    for (const Dev::PlaytestRun& run : r.runs) {
        if (run.completed) continue;
        out << fmt::format("  run not completed: {}\n    choices: {}\n", run.ending, Joined(run.choices));
    }
}

// Keeps the report's numbers unformatted for tools. The elapsed time is left out, so it does not
// make two otherwise equal reports differ.
Core::JsonNode ToJson(const std::string& book, const std::string& chapter, const Dev::PlaytestReport& r) {
    using Core::JsonNode;
    auto list = [](const auto& items) {
        JsonNode array = JsonNode::Array();
        for (const auto& item : items) array.Push(JsonNode(item));
        return array;
    };
    // Also serves rewards and prices, where the number is an amount of crystals and not a count.
    auto counts = [](const auto& map) {
        JsonNode object = JsonNode::Object();
        for (const auto& [key, count] : map) object.Set(key, JsonNode(static_cast<std::int64_t>(count)));
        return object;
    };
    JsonNode doc = JsonNode::Object();
    doc.Set("book", JsonNode(book));
    doc.Set("chapter", JsonNode(chapter));
    // With a failure the object holds just book, chapter and failure, so a reader of the JSON has
    // to look for "failure" before expecting the other keys.
    if (!r.failure.empty()) {
        doc.Set("failure", JsonNode(r.failure));
        return doc;
    }
    doc.Set("runs", JsonNode(static_cast<std::int64_t>(r.runs.size())));
    doc.Set("exhausted", JsonNode(r.exhausted));
    doc.Set("parts", list(r.parts));
    doc.Set("parts_never_reached", list(r.PartsNeverReached()));
    doc.Set("options", list(r.options));
    doc.Set("options_taken", counts(r.optionsTaken));
    doc.Set("options_never_taken", list(r.OptionsNeverTaken()));
    doc.Set("endings", counts(r.endings));
    doc.Set("rewards", counts(r.rewards));
    doc.Set("rewards_never_granted", list(r.RewardsNeverGranted()));
    doc.Set("items", counts(r.items));
    doc.Set("photos", counts(r.photos));
    doc.Set("prices", counts(r.prices));
    doc.Set("most_crystals_spent", JsonNode(static_cast<std::int64_t>(r.MostCrystalsSpent())));
    doc.Set("errors", counts(r.errors));
    // Every run goes in here, completed or not, unlike the text report, which lists only the
    // incomplete ones.
    JsonNode runs = JsonNode::Array();
    for (const Dev::PlaytestRun& run : r.runs) {
        JsonNode item = JsonNode::Object();
        item.Set("ending", JsonNode(run.ending));
        item.Set("completed", JsonNode(run.completed));
        item.Set("actions", JsonNode(run.actions));
        item.Set("choices", list(run.choices));
        item.Set("crystals_spent", JsonNode(static_cast<std::int64_t>(run.crystalsSpent)));
        runs.Push(std::move(item));
    }
    doc.Set("playthroughs", std::move(runs));
    return doc;
}

}  // namespace

// Adjacent literals join into one string with nothing between them, so the space at the end of a
// piece is what keeps two words apart.
std::string PlaytestHelp() {
    return "Plays each chapter headlessly through the game's own book runner, again and again: lines are tapped, the "
           "name prompt gets a name, items and photos are closed, wardrobe steps keep what they show first, and each "
           "run takes another way through the choices (options no run took yet first), until every way is played or "
           "--runs is reached. The report says which parts, options, endings, rewards, items, photos and prices the "
           "runs reached and which none did, and lists runs that got stuck (nothing to read for 30 s of game time, or "
           "--steps reader actions without an end).\n"
           "Examples:\n"
           "  quillon-check playtest content/books/demo\n"
           "  quillon-check playtest content --book demo --chapter chapter_2 --runs 200 --json\n"
           "Exit codes: 0 every run completed its chapter; 1 a run got stuck or a chapter could not be played; 2 the "
           "content cannot be read.";
}

// Problems with the content or the arguments return 2 before anything goes to `out`; from the
// first chapter on, trouble is noted in that chapter's report and the loop continues.
int RunPlaytest(const PlaytestOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    auto where = Pack::LocateContent(options.content, options.book, options.chapter, &error);
    if (!where) {
        err << "quillon-check playtest: " << error << "\n";
        return 2;
    }
    const auto books = Dev::ReadContentBooks(*where, &error);
    if (!books) {
        err << "quillon-check playtest: " << error << "\n";
        return 2;
    }
    // Tested after the content is read, so when both are wrong the message is about the content.
    if (options.runs < 1 || options.steps < 1) {
        err << "quillon-check playtest: --runs and --steps are at least 1\n";
        return 2;
    }
    Dev::PlaytestSettings settings;
    settings.runs = options.runs;
    settings.steps = options.steps;
    settings.crystals = options.crystals;
    settings.language = options.language;
    // Read once, since the interface texts are shared by all books. A missing file counts as an
    // empty text and does not stop the playtest, whereas an unreadable chapter file does stop its
    // chapter.
    const std::string interfaceTexts =
        Core::ReadWholeFile(where->root / "localization" / ("ui_localization_" + options.language + ".json")).value_or("");

    // Goes from 0 to 1 and is not set back, so a good chapter cannot hide an earlier bad one.
    int code = 0;
    Core::JsonNode all = Core::JsonNode::Array();
    // Left out for JSON, where `out` must hold a single document and nothing else.
    if (!options.json)
        out << fmt::format("playtest of {} in language {}, {} crystals a run\n", where->rootLabel, options.language,
                           options.crystals);
    for (const Dev::ContentBook& book : *books) {
        for (const Dev::ContentChapter& chapter : book.chapters) {
            Dev::PlaytestChapter input;
            input.bookId = book.id;
            input.chapterId = chapter.id;
            Core::InfoChapter info;
            Core::ChapterParser::Parse(info, chapter.entry);
            input.info = info;
            // Starts empty and first serves to carry a failure found while reading; a real
            // playtest replaces it as a whole.
            Dev::PlaytestReport report;
            // Keeps the first unreadable file as the reason. The later files are still read, but
            // their failures do not overwrite it.
            auto read = [&](const fs::path& file, std::string& into) {
                auto text = Core::ReadWholeFile(file);
                if (!text && report.failure.empty()) report.failure = "not played: " + file.string() + " cannot be read";
                into = text.value_or("");
            };
            read(chapter.scenario, input.scenarioText);
            read(chapter.config, input.chapterConfigText);
            read(chapter.bookConfig, input.bookConfigText);
            read(book.Texts(options.language), input.textsText);
            input.interfaceTextsText = interfaceTexts;
            // Comes after the reads and replaces their failure on purpose of order: a language the
            // chapter is not offered in may well have no texts file, and "not offered" tells more
            // than "cannot be read".
            if (std::find(chapter.languages.begin(), chapter.languages.end(), options.language) == chapter.languages.end())
                report.failure = fmt::format("not played: the chapter is not offered in language {}", options.language);
            const auto started = std::chrono::steady_clock::now();
            // Skipped when a failure is set, both to avoid playing half-read input and to keep the
            // reason from being overwritten.
            if (report.failure.empty()) report = Dev::PlaytestChapterRuns(input, settings);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // A run that got stuck and a chapter that was not played weigh the same in the exit
            // code.
            if (!report.failure.empty() || report.StuckRuns() > 0) code = 1;
            // JSON is held back until all chapters are done, because they form one array; text
            // appears chapter by chapter while the others are still to be played.
            if (options.json) all.Push(ToJson(book.id, chapter.id, report));
            else PrintText(book.id, chapter.id, report, seconds, out);
        }
    }
    if (options.json) out << all.ToString(2) << "\n";
    else out << (code == 0 ? "\nevery run completed its chapter\n" : "\nsome chapters were not played or got stuck (above)\n");
    return code;
}

}  // namespace QuillonCheck
