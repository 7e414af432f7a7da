// The content checks an author meets in `quillon-check lint` and before every pack, one kind of
// mistake a case on the small book: each names its file, JSON path, kind and a fix. Then the scope
// of a lint, a forced pack, and the demo content, which passes without a single problem.

#include "pack/packer.h"

#include "pack/pack_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Quillon::Pack {
namespace {

namespace fs = std::filesystem;
using Testing::PackWorkspace;

// One change to a copy of the small book. A case can hold several, and they are applied in the
// order listed, so a later edit works on what an earlier one left.
struct Edit {
    const char* file;
    const char* from;  // "" writes `to` as the whole file
    // A std::string, unlike its neighbours, because some cases build the new text at run time: the
    // 16 KB text and the extended Russian file are concatenations, not literals.
    std::string to;
};

// A mistake and the problem it must produce. The severity, kind, file and path have to match
// exactly, while message and fix are looked up as substrings, so the wording around them can
// change without breaking a case.
struct LintCase {
    // Printed when a case fails and also turned into the test's name, so two cases must still
    // differ after punctuation and blanks become underscores.
    const char* what;
    std::vector<Edit> edits;
    bool isError;
    const char* kind;
    const char* file;      // as the problem names it
    const char* jsonPath;
    const char* message;   // a piece of its text
    const char* fix;       // a piece of its fix line
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// a dump of the struct's raw bytes.
void PrintTo(const LintCase& c, std::ostream* out) { *out << c.what; }

// Text for failure messages: one line per problem with its kind and fix, then the report's own
// failure reason, so a run that stopped without listing a problem still explains itself.
std::string Problems(const PackReport& report) {
    std::string text;
    for (const auto& p : report.problems) text += p.ToString() + " [" + p.kind + "] fix: " + p.fix + "\n";
    return text + report.failure;
}

// Runs the packer in check-only mode, so no output folder is set. The label "content" replaces the
// workspace's real folder in reported names, which is what lets the expected files be fixed
// strings. The default scope covers the whole content; a caller narrows it with a book and a
// chapter id.
PackReport Lint(const PackWorkspace& ws, CheckScope scope = {}) {
    PackOptions options;
    options.source = ws.source;
    options.sourceLabel = "content";
    options.checkOnly = true;
    options.scope = std::move(scope);
    return Pack(options);
}

// Makes the edits on disk, so the next Lint call reads them. Write is given a full path under the
// sources, while ws.Edit takes the path relative to them.
void Apply(const PackWorkspace& ws, const std::vector<Edit>& edits) {
    for (const Edit& edit : edits) {
        // The pointer is wrapped in a std::string because comparing it with "" directly would
        // compare addresses, not text.
        if (std::string(edit.from).empty()) PackWorkspace::Write(ws.source / edit.file, edit.to);
        else ws.Edit(edit.file, edit.from, edit.to);
    }
}

// Adds no state of its own; it ties the parameter type to the suite name that TEST_P and the
// instantiation share.
class LintFindingTest : public ::testing::TestWithParam<LintCase> {};

// Lints the same workspace twice, before and after the edits, so whatever is new in the second
// report comes from the case. Each case builds its own workspace and cannot disturb another.
TEST_P(LintFindingTest, NamesTheFileThePathTheKindAndAFix) {
    const LintCase& c = GetParam();
    PackWorkspace ws;
    const PackReport clean = Lint(ws);
    // Stops here if the unedited book already fails, since an error found later would then prove
    // nothing about the edit.
    ASSERT_TRUE(clean.ok) << Problems(clean);
    // A passing lint can still hold warnings, so the number before the edit is kept for the
    // comparison at the end of the test.
    const std::size_t cleanWarnings = clean.problems.size();

    Apply(ws, c.edits);
    const PackReport report = Lint(ws);
    // One matching problem is enough. An edit may have side effects, such as a text key left
    // unused after its line was pointed elsewhere, and those extra problems do not fail the case.
    const auto found = std::find_if(report.problems.begin(), report.problems.end(), [&](const PackProblem& p) {
        return p.isError == c.isError && p.kind == c.kind && p.file == c.file && p.jsonPath == c.jsonPath &&
               p.message.find(c.message) != std::string::npos && p.fix.find(c.fix) != std::string::npos;
    });
    // On failure the wanted fields come first and the full list of problems after them, which
    // makes a changed path or wording easy to spot.
    EXPECT_NE(found, report.problems.end()) << "wanted " << (c.isError ? "error" : "warning") << " [" << c.kind
                                            << "] " << c.file << ": " << c.jsonPath << ": ..." << c.message
                                            << "... fix: ..." << c.fix << "...\ngot:\n"
                                            << Problems(report);
    // An error fails the lint (and so refuses the pack); a warning does not.
    EXPECT_EQ(report.ok, !c.isError) << Problems(report);
    // With a warning, ok stays true, so it says nothing about the edit. The count must grow too,
    // which shows that a problem was added and the match was not simply there from the start.
    if (!c.isError) {
        EXPECT_GT(report.problems.size(), cleanWarnings);
    }
}

// Paths come in pairs: the plain one is relative to the sources and is used for editing, the Label
// one is how a problem names the same file, with the "content" prefix set in Lint. Change both
// together.
constexpr const char* kScenario1 = "books/mini/mini_1/scenario.json";
constexpr const char* kScenario1Label = "content/books/mini/mini_1/scenario.json";
// Two cases rewrite the end of this chapter. Turning only complete_chapter into a jump back to
// mini_2_1 keeps the narrator line in the circle, so the problem is no-ending. Replacing that line
// as well and going through mini_2_2, which holds just a save and a jump, leaves nothing to read
// and gives jump-loop.
constexpr const char* kScenario2 = "books/mini/mini_2/scenario.json";
constexpr const char* kScenario2Label = "content/books/mini/mini_2/scenario.json";
// In the priced-choice case tea already costs 5, and the edit gives coffee a price of 3. That
// leaves no free option, so the warning lands on the choice itself, $.mini_1_1[4], in the scenario
// and not in this file.
constexpr const char* kBookConfig = "books/mini/book_config.json";
constexpr const char* kBookConfigLabel = "content/books/mini/book_config.json";
// The long-text case puts 16 * 1024 + 1 = 16385 letters in place of "A key.", one byte past 16 KB,
// so it pins the limit from just above.
constexpr const char* kTextsEn = "books/mini/localization_en.json";
constexpr const char* kTextsEnLabel = "content/books/mini/localization_en.json";
// The tail of chapter 1's scenario, from its last task to the closing brace. The cases swap it to
// add a task after the completion, reported as $.mini_1_2[5], or a whole part mini_1_3 that
// nothing jumps to. It has to match the book's file to the blank, or there is nothing to replace.
constexpr const char* kLastTask = "    { \"task\": \"complete_chapter\" }\n  ]\n}";

// Leaves out mini_key on purpose: chapter 1 uses that key, so offering Russian with this file is
// an error. The last character must stay the closing brace, because another case cuts it off with
// substr and appends mini_key and mini_extra; mini_extra then exists in Russian alone and is used
// nowhere, which is just a warning.
const std::string kTextsRu =
    R"({ "NARRATOR": "Рассказчик", "TEO": "Тео", "HERO": "Сэм", "mini_l1": "Дождь.", "mini_l2": "Привет!",
  "mini_opt_ch1_tea": "Чай", "mini_opt_ch1_coffee": "Кофе", "mini_q": "Что теперь?" })";

// Indexes in the expected paths count from 0: $.mini_1_1[4].chose[1] is the second option of the
// fifth task in part mini_1_1. Adding a task to the small book ahead of those named here shifts
// the numbers and breaks the cases that use them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LintFindingTest,
    ::testing::Values(
        LintCase{"a jump to a missing part",
                 {{kScenario1, "\"goto\": \"mini_1_2\"", "\"goto\": \"mini_1_9\""}},
                 true, "missing-part", kScenario1Label, "$.mini_1_1[4].chose[1].execute.goto",
                 "\"mini_1_9\" is not a part of this scenario", "use one of: mini_1_1, mini_1_2"},
        LintCase{"a price written as text",
                 {{kBookConfig, "\"mini_opt_ch1_tea\": 5", "\"mini_opt_ch1_tea\": \"5\""}},
                 true, "not-a-number", kBookConfigLabel, "$.options.mini_opt_ch1_tea",
                 "\"5\" is text: the game reads it as 0", "write 5 without quotes"},
        LintCase{"a background with no picture file",
                 {{kBookConfig, "\"stories/mini/backgrounds/beach\"", "\"stories/mini/backgrounds/beech\""}},
                 true, "missing-asset", kBookConfigLabel, "$.backgrounds.beach",
                 "\"stories/mini/backgrounds/beech\" is missing", "content/books/mini/backgrounds/beech"},
        LintCase{"an item id the book does not have",
                 {{kScenario1, "\"image\": \"key\"", "\"image\": \"lock\""}},
                 true, "missing-id", kScenario1Label, "$.mini_1_1[6].image", "\"lock\" is not an image", "use one of: key"},
        LintCase{"a sound id the book does not have",
                 {{kScenario1, "\"sound\": \"rain\"", "\"sound\": \"thunder\""}},
                 true, "missing-id", kScenario1Label, "$.mini_1_1[1].sound", "\"thunder\" is not a sound", "rain"},
        LintCase{"a line's text key missing",
                 {{kScenario1, "\"text\": \"mini_l1\"", "\"text\": \"mini_l9\""}},
                 true, "missing-text", kScenario1Label, "$.mini_1_1[2].text",
                 "text key \"mini_l9\" is missing in language en (content/books/mini/localization_en.json)",
                 "add \"mini_l9\" to content/books/mini/localization_en.json"},
        LintCase{"an option's label missing",
                 {{kScenario1, "\"chose_id\": \"mini_opt_ch1_coffee\"", "\"chose_id\": \"mini_opt_ch1_milk\""}},
                 true, "missing-text", kScenario1Label, "$.mini_1_1[4].chose[1].chose_id",
                 "\"mini_opt_ch1_milk\" is missing in language en", "add \"mini_opt_ch1_milk\""},
        LintCase{"the narrator's name missing",
                 {{kBookConfig, "\"narrator_name\": \"NARRATOR\"", "\"narrator_name\": \"NARRATOR_X\""}},
                 true, "missing-text", kBookConfigLabel, "$.narrator_name", "\"NARRATOR_X\" is missing in language en",
                 "localization_en.json"},
        LintCase{"a key missing in a second language the chapter offers",
                 {{"game/stories_list.json", "\"available_localizations\": [\"en\"]",
                   "\"available_localizations\": [\"en\", \"ru\"]"},
                  {"books/mini/localization_ru.json", "", kTextsRu}},
                 true, "missing-text", kScenario1Label, "$.mini_1_1[6].text",
                 "text key \"mini_key\" is missing in language ru (content/books/mini/localization_ru.json)",
                 "add \"mini_key\" to content/books/mini/localization_ru.json"},
        LintCase{"a key one language has and another lacks, used nowhere",
                 {{"game/stories_list.json", "\"available_localizations\": [\"en\"]",
                   "\"available_localizations\": [\"en\", \"ru\"]"},
                  {"books/mini/localization_ru.json", "",
                   kTextsRu.substr(0, kTextsRu.size() - 1) + ", \"mini_key\": \"Ключ.\", \"mini_extra\": \"Ещё\" }"}},
                 false, "missing-text", kTextsEnLabel, "$.mini_extra",
                 "\"mini_extra\" is in language ru (content/books/mini/localization_ru.json) but not in language en",
                 "translate it into en"},
        LintCase{"a text over 16 KB",
                 {{kTextsEn, "\"A key.\"", "\"" + std::string(16 * 1024 + 1, 'x') + "\""}},
                 true, "long-text", kTextsEnLabel, "$.mini_key", "the text is 16385 bytes", "split it"},
        LintCase{"a text key nothing uses",
                 {{kTextsEn, "\"mini_key\": \"A key.\"", "\"mini_key\": \"A key.\", \"mini_old_line\": \"Gone.\""}},
                 false, "unused-text", kTextsEnLabel, "$.mini_old_line", "no chapter, actor or wardrobe item uses",
                 "check the spelling"},
        LintCase{"a part no jump reaches",
                 {{kScenario1, kLastTask,
                   "    { \"task\": \"complete_chapter\" }\n  ],\n  \"mini_1_3\": [ { \"task\": \"narrator_dialog\", "
                   "\"text\": \"mini_l1\" } ]\n}"}},
                 false, "unreachable-part", kScenario1Label, "$.mini_1_3", "no reader sees it", "add a goto_part to it"},
        LintCase{"a task after the chapter's completion",
                 {{kScenario1, kLastTask,
                   "    { \"task\": \"complete_chapter\" },\n    { \"task\": \"narrator_dialog\", \"text\": \"mini_l1\" }\n  "
                   "]\n}"}},
                 false, "dead-task", kScenario1Label, "$.mini_1_2[5]", "never runs", "move it before the jump"},
        LintCase{"a chapter that cannot end",
                 {{kScenario2, "{ \"task\": \"complete_chapter\" }", "{ \"task\": \"goto_part\", \"goto\": \"mini_2_1\" }"}},
                 true, "no-ending", kScenario2Label, "$", "the chapter cannot end", "add a complete_chapter"},
        LintCase{"a jump loop with nothing to read",
                 {{kScenario2, "{ \"task\": \"narrator_dialog\", \"text\": \"mini_l1\" },\n    { \"task\": \"complete_chapter\" }",
                   "{ \"task\": \"goto_part\", \"goto\": \"mini_2_2\" }\n  ],\n  \"mini_2_2\": [\n    { \"task\": "
                   "\"save\" },\n    { \"task\": \"goto_part\", \"goto\": \"mini_2_1\" }"}},
                 true, "jump-loop", kScenario2Label, "$.mini_2_2[1].goto",
                 "the parts mini_2_1 -> mini_2_2 -> mini_2_1 jump in a loop with nothing for the reader",
                 "put a line or a choice on the way"},
        LintCase{"a wardrobe style with nothing in it",
                 {{kBookConfig, "\"clothes_sets\": {", "\"clothes_sets\": { \"style_empty\": [],"}},
                 false, "empty-style", kBookConfigLabel, "$.clothes_sets.style_empty", "the set is empty",
                 "add the ids of its heads or outfits"},
        LintCase{"a choice whose every option costs crystals",
                 {{kBookConfig, "\"mini_opt_ch1_tea\": 5", "\"mini_opt_ch1_tea\": 5, \"mini_opt_ch1_coffee\": 3"}},
                 false, "priced-choice", kScenario1Label, "$.mini_1_1[4]", "a reader without crystals is stuck here",
                 "make at least one option free"}),
    [](const ::testing::TestParamInfo<LintCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "a
        // line's text key missing" becomes a_line_s_text_key_missing.
        std::string name = info.param.what;
        // The cast matters: isalnum is undefined for a negative value, which a plain char outside
        // ASCII can be.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// Breaks a jump in chapter 1, then lints with scopes that include that chapter and one that does
// not.
TEST(LintScopeTest, ABookOrChapterScopeChecksOnlyItsOwnChapters) {
    PackWorkspace ws;
    ws.Edit(kScenario1, "\"goto\": \"mini_1_2\"", "\"goto\": \"mini_1_9\"");
    // Counts errors of one file by its exact label, leaving warnings and other files aside, so the
    // expected 1 also shows that the mistake is not reported twice.
    const auto errorsIn = [](const PackReport& report, const std::string& file) {
        return std::count_if(report.problems.begin(), report.problems.end(),
                             [&](const PackProblem& p) { return p.isError && p.file == file; });
    };
    EXPECT_EQ(errorsIn(Lint(ws), kScenario1Label), 1);
    // An empty chapter id stands for the whole book, so chapter 1 is still checked.
    EXPECT_EQ(errorsIn(Lint(ws, {"mini", ""}), kScenario1Label), 1);
    EXPECT_EQ(errorsIn(Lint(ws, {"mini", "mini_1"}), kScenario1Label), 1);
    // Scoped to chapter 2, the lint must pass although the broken jump is still on disk.
    const PackReport other = Lint(ws, {"mini", "mini_2"});
    EXPECT_TRUE(other.ok) << Problems(other);
    // A chapter's lint says nothing of keys only the other chapters use.
    for (const PackProblem& p : other.problems) EXPECT_NE(p.kind, "unused-text") << p.ToString();
}

// Walks one workspace through three packs: refused for the broken jump, written once force is set,
// and refused again when a file cannot be parsed.
TEST(ForcedPackTest, PacksADraftWithItsErrorsCountedAndNeverWhatCannotBeRead) {
    PackWorkspace ws;
    ws.Edit(kScenario1, "\"goto\": \"mini_1_2\"", "\"goto\": \"mini_1_9\"");
    PackOptions options;
    options.source = ws.source;
    options.sourceLabel = "content";
    options.output = ws.out;
    const PackReport refused = Pack(options);
    EXPECT_FALSE(refused.ok);
    // The refused pack must not even create the output folder; otherwise the forced pack's files
    // could not be told from leftovers.
    EXPECT_FALSE(fs::exists(ws.out));

    // The same options are used again with just this flag changed, so force alone accounts for the
    // different outcome.
    options.force = true;
    const PackReport forced = Pack(options);
    EXPECT_TRUE(forced.ok) << Problems(forced);
    // The error is not dropped by forcing: ok is true, yet the report still counts the one broken
    // jump.
    EXPECT_EQ(forced.forcedErrors, 1u);
    EXPECT_TRUE(fs::is_regular_file(ws.out / "android" / "bundles_list.json"));

    // A book list that does not parse cannot be packed, forced or not.
    ws.Edit("game/stories_list.json", "\"stars\": 5,", "\"stars\": 5,,");
    // Force is still on here, so this refusal comes from the doubled comma that makes the book
    // list invalid JSON.
    const PackReport unreadable = Pack(options);
    EXPECT_FALSE(unreadable.ok);
}

// Lints the repository's real content, found through a source folder macro the build has to
// define, so a change to the demo books can fail this test without any change in code.
TEST(DemoContentLintTest, TheDemoBooksHaveNoProblemAtAll) {
    PackOptions options;
    options.source = fs::path(QUILLON_SOURCE_DIR) / "content";
    options.sourceLabel = "content";
    options.checkOnly = true;
    const PackReport report = Pack(options);
    EXPECT_TRUE(report.ok) << Problems(report);
    // Stricter than ok, which warnings do not affect: here even a single warning fails.
    EXPECT_TRUE(report.problems.empty()) << Problems(report);
}

}  // namespace
}  // namespace Quillon::Pack
