// A language switch in the middle of a chapter, in book mode over real HTTP: the demo is read by
// the real `quillon --autoplay` well into chapter 1 and left; then a script run on the same data
// folder (the real renderer offscreen) resumes there, switches the interface language from English
// to Russian with the settings panel's buttons, and must show the same line in Russian: the
// chapter is rebuilt with the Russian texts at the same place, and the server's save and balances
// are what they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "book_road_support.h"
#include "core/json.h"

namespace Quillon::Testing::BookRoad {
namespace {

const std::string kProgram = QUILLON_PROGRAM;
const fs::path kBook = fs::path(QUILLON_SOURCE_DIR) / "content/books/demo";

Core::JsonNode ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Core::ParseJson(text.str());
}

// A book text as the reading screen shows it for a hero named "Ada".
std::string BookText(const Core::JsonNode& table, const std::string& key) {
    std::string text = table[key].AsString();
    for (auto at = text.find("PLAYER_NAME"); at != std::string::npos; at = text.find("PLAYER_NAME", at)) {
        text.replace(at, 11, "Ada");
    }
    return text;
}

// One double-quoted script word.
std::string ScriptWord(const std::string& text) {
    std::string word = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') word += '\\';
        word += c;
    }
    return word + "\"";
}

// The reading screen's view for a line task of the scenario ("" for a task that is no line).
std::string DialogFor(const std::string& task) {
    if (task == "narrator_dialog" || task == "tutorial_dialog") return "reading_narrator_dialog";
    if (task == "hero_dialog") return "reading_hero_dialog";
    if (task == "other_hero_dialog") return "reading_other_hero_dialog";
    return {};
}

TEST(BookRoadTest, ALanguageSwitchMidChapterRebuildsItInRussianAtTheSamePlace) {
    Scratch scratch("quillon_book_road_language");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok());
    const fs::path data = scratch.Path() / "client";

    // Well into the chapter, past its first save points, and out of the book.
    const ClientRun reading =
        RunClient(kProgram, AutoplayArguments(server, data, {"--autoplay-leave-after", "30"}), scratch.Path() / "read.log");
    ExpectNoCrashIn(reading, "the reading");
    ASSERT_EQ(reading.exitCode, 0) << reading.Text();

    server.Stop();
    std::string error;
    const auto before = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(before.has_value()) << error;
    ASSERT_EQ(before->size(), 1u);
    const ServerSave* save = before->front().Save("demo");
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->chapterId, "chapter_1") << save->json;
    ASSERT_NE(save->partId, "demo_1_1") << "the reading should have gone past the first part: " << save->json;

    // The line the book resumes on: the saved step, or the one before when that is a line.
    const Core::JsonNode scenario = ReadJson(kBook / "chapter_1/scenario.json");
    const Core::JsonNode& part = scenario[save->partId];
    ASSERT_TRUE(part.IsArray()) << save->partId;
    int step = save->stepId;
    const std::string previous = step >= 2 ? part[step - 1]["task"].AsString() : std::string();
    if (!DialogFor(previous).empty() || previous == "show_item" || previous == "show_photo") --step;
    const Core::JsonNode& task = part[step];
    const std::string dialog = DialogFor(task["task"].AsString());
    ASSERT_FALSE(dialog.empty()) << "the save " << save->json << " resumes on a " << task.ToString()
                                 << ", not a line: change the number of actions read";
    const std::string key = task["text"].AsString();
    const std::string english = BookText(ReadJson(kBook / "localization_en.json"), key);
    const std::string russian = BookText(ReadJson(kBook / "localization_ru.json"), key);
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(russian.empty());
    ASSERT_NE(english, russian);

    std::printf("switching at %s step %d (save %s step %d): \"%s\" -> \"%s\"\n", save->partId.c_str(), step,
                save->partId.c_str(), save->stepId, english.c_str(), russian.c_str());
    const std::string text = "reading_screen/dialogs/" + dialog + "/message/message_text";
    const fs::path script = scratch.Path() / "e2e_language_switch.txt";
    std::ofstream(script) << "# book: demo\n"
                          << "step 0.04\n"
                          // The book reopens at the save; the control groups have hidden themselves.
                          << "wait 12\n"
                          << "expect-text " << text << " " << ScriptWord(english) << "\n"
                          << "tap reading_screen/top_click_panel\n"
                          << "wait 0.4\n"
                          << "tap reading_screen/top_group/settings_button\n"
                          << "wait 0.4\n"
                          << "tap settings_window/panel/box/language_cell\n"
                          << "wait 0.4\n"
                          << "tap language_window/panel/box/cells/cell_ru\n"
                          << "tap language_window/panel/box/apply\n"
                          << "wait 4\n"
                          << "expect-hidden language_window/panel\n"
                          << "tap settings_window/panel/box/apply\n"
                          << "wait 0.6\n"
                          << "expect-hidden settings_window/panel\n"
                          << "expect-text " << text << " " << ScriptWord(russian) << "\n";
    ASSERT_TRUE(server.Start());
    const ClientRun switched = RunClient(kProgram,
                                         {"--script", script.string(), "--server", server.Url(), "--cdn", server.Url(),
                                          "--data-dir", data.string(), "--logs"},
                                         scratch.Path() / "switch.log");
    ExpectNoCrashIn(switched, "the language switch");
    ASSERT_EQ(switched.exitCode, 0) << switched.Text();
    EXPECT_FALSE(switched.FirstLineWith("switching the interface language to ru").empty()) << switched.Text();

    // The chapter started twice, at the same part: once in English, once rebuilt in Russian.
    const std::vector<LoggedPosition> starts = LoggedPositions(switched);
    ASSERT_EQ(starts.size(), 2u) << switched.Text();
    EXPECT_EQ(starts[0].partId, save->partId);
    EXPECT_EQ(starts[0].stepId, save->stepId);
    EXPECT_EQ(starts[1].partId, save->partId) << "rebuilt in the same part";

    server.Stop();
    const auto after = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(after.has_value()) << error;
    ASSERT_EQ(after->size(), 1u) << "the script run signed in as the same guest";
    const ServerSave* kept = after->front().Save("demo");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->partId, save->partId) << kept->json;
    EXPECT_GE(kept->stepId, save->stepId) << kept->json;
    EXPECT_EQ(after->front().crystals, before->front().crystals);
    ExpectBalancesMatchTheRecord(after->front(), server.Catalog(), "after the language switch");
}

}  // namespace
}  // namespace Quillon::Testing::BookRoad
