// The analytics events of a playthrough, end to end: the real `quillon --autoplay` reads the demo's
// first chapter over real HTTP, and its data folder's two JSON-lines files (the game-analytics and
// the app-analytics service) must hold what the game reports for that reading, one event a line,
// each with the parameters its report carries, in the order it happened. Then the reminders it
// scheduled are listed by `quillon --notifications`, and a run opened from one reports the click.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "book_road_support.h"
#include "core/json.h"

namespace Quillon::Testing::BookRoad {
namespace {

const std::string kProgram = QUILLON_PROGRAM;
const fs::path kBook = fs::path(QUILLON_SOURCE_DIR) / "content/books/demo";

enum class Kind { Text, Integer, Number };

struct Parameter {
    const char* name;
    Kind kind;
    // A place parameter is sent only when the player's save holds the book; the optional ones
    // come last, all of them or none.
    bool optional = false;
};

// The events the game reports and the parameters of each, in their order, for each service:
// {event, game-analytics parameters, app-analytics parameters, reported to the app service}.
struct EventSchema {
    std::vector<Parameter> game;
    std::vector<Parameter> app;
    bool toApp = true;
};

const std::map<std::string, EventSchema>& ExpectedEvents() {
    static const std::vector<Parameter> bookChapter = {
        {"book_id", Kind::Text}, {"chapter_id", Kind::Text}, {"language", Kind::Text}};
    static const std::vector<Parameter> task = {{"book_id", Kind::Text},    {"chapter_id", Kind::Text},
                                                {"language", Kind::Text},   {"part_id", Kind::Text},
                                                {"step_index", Kind::Integer}, {"task_type", Kind::Text}};
    static const std::vector<Parameter> save = {
        {"book_id", Kind::Text},   {"chapter_id", Kind::Text},          {"language", Kind::Text},
        {"completed_chapters", Kind::Integer}, {"percent", Kind::Integer}, {"keys", Kind::Integer},
        {"crystals", Kind::Integer}};
    static const std::vector<Parameter> assetsEnd = {
        {"bundle", Kind::Text}, {"downloadingTime", Kind::Number}, {"url", Kind::Text}, {"network", Kind::Text}};
    static const std::vector<Parameter> purchase = {
        {"purchaseId", Kind::Text},       {"purchaseType", Kind::Text}, {"purchaseAmount", Kind::Text},
        {"purchasePrice", Kind::Text},    {"purchaseCurrency", Kind::Text}, {"current_book", Kind::Text},
        {"language", Kind::Text},         {"current_chapter", Kind::Text},  {"current_part", Kind::Text}};
    static const std::vector<Parameter> accrualTail = {{"current_book", Kind::Text},
                                                       {"language", Kind::Text},
                                                       {"current_chapter", Kind::Text, true},
                                                       {"current_part", Kind::Text, true}};
    static const std::map<std::string, EventSchema> table = [&] {
        std::map<std::string, EventSchema> t;
        t["assetsStartDownloading"] = {{{"book_id", Kind::Text}, {"chapter_id", Kind::Text}},
                                       {{"book_id", Kind::Text}, {"chapter_id", Kind::Text}}};
        t["assetsEndDownloading"] = {assetsEnd, assetsEnd};
        t["chapter_start"] = {bookChapter, bookChapter};
        t["chapter_end"] = {bookChapter, bookChapter};
        t["task_info"] = {task, task};
        t["save_extended"] = {save, save};
        t["ingame_purchases"] = {purchase, purchase};
        // The start-up's sign-in (a new guest from the login window).
        t["authorization"] = {{{"social_type", Kind::Text}, {"screen", Kind::Text}},
                              {{"social_type", Kind::Text}, {"screen", Kind::Text}}};
        std::vector<Parameter> accrualGame = {{"amount", Kind::Integer}, {"accrual_type", Kind::Text}};
        std::vector<Parameter> accrualApp = {{"amount", Kind::Integer}, {"accrual_type", Kind::Text}, {"value", Kind::Integer}};
        accrualGame.insert(accrualGame.end(), accrualTail.begin(), accrualTail.end());
        accrualApp.insert(accrualApp.end(), accrualTail.begin(), accrualTail.end());
        t["accrual_crystals"] = {accrualGame, accrualApp};
        // The game-analytics service's own payment record of each purchase and its level-ups.
        t["virtual_currency_payment"] = {{{"item_id", Kind::Text}, {"item_type", Kind::Text}, {"amount", Kind::Integer},
                                          {"price", Kind::Integer}, {"currency", Kind::Text}},
                                         {},
                                         false};
        t["level_up"] = {{{"level", Kind::Integer}, {"keys", Kind::Integer}, {"crystals", Kind::Integer}}, {}, false};
        // A wardrobe step's choice.
        const std::vector<Parameter> customize = {{"book_id", Kind::Text},          {"chapter_id", Kind::Text},
                                                  {"language", Kind::Text},         {"old_customize_id", Kind::Text},
                                                  {"new_customize_id", Kind::Text}, {"customize_type", Kind::Text}};
        t["change_customize"] = {customize, customize};
        // A new installation's starter-book cohort, game-analytics only.
        t["ab_cohort"] = {{{"cohort", Kind::Text}}, {}, false};
        // The installer's package, a game-analytics user property.
        t["install_app"] = {{{"install_app", Kind::Text}}, {}, false};
        t["notification_click"] = {{}, {}};
        t["free_gems_click"] = {{}, {}};
        return t;
    }();
    return table;
}

struct Line {
    std::string event;
    Core::JsonNode parameters;
};

std::vector<Line> ReadLines(const fs::path& file) {
    std::vector<Line> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        Core::JsonParseError error;
        Core::JsonNode line = Core::ParseJson(text, &error);
        EXPECT_TRUE(line.IsObject()) << file << ": not one JSON object a line: " << text;
        EXPECT_TRUE(line["time"].IsString()) << text;
        lines.push_back({line["event"].AsString(), line["parameters"]});
    }
    return lines;
}

void ExpectSchema(const Line& line, const std::vector<Parameter>& expected, const std::string& where) {
    SCOPED_TRACE(where + " " + line.event + " " + line.parameters.ToString());
    if (expected.empty()) {
        EXPECT_TRUE(line.parameters.IsEmpty()) << "an event without parameters";
        return;
    }
    const auto members = line.parameters.Members();
    const auto required = static_cast<std::size_t>(
        std::count_if(expected.begin(), expected.end(), [](const Parameter& p) { return !p.optional; }));
    ASSERT_TRUE(members.size() == required || members.size() == expected.size())
        << members.size() << " parameters, expected " << required << " or " << expected.size();
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].first, expected[i].name) << "parameter " << i;
        const Core::JsonNode& value = members[i].second;
        switch (expected[i].kind) {
            case Kind::Text: EXPECT_TRUE(value.IsString()) << expected[i].name; break;
            case Kind::Integer:
                EXPECT_TRUE(value.IsNumber() && value.AsDouble() == static_cast<double>(value.AsInt64()))
                    << expected[i].name;
                break;
            case Kind::Number: EXPECT_TRUE(value.IsNumber()) << expected[i].name; break;
        }
    }
    if (line.parameters.HasKey("language")) {
        EXPECT_EQ(line.parameters["language"].AsString(), "en");
    }
    // A new player's registration crystals come before any book is opened.
    const bool registration =
        line.parameters.HasKey("accrual_type") && line.parameters["accrual_type"].AsString() == "Registration";
    for (const char* book : {"book_id", "current_book"}) {
        if (line.parameters.HasKey(book)) {
            EXPECT_EQ(line.parameters[book].AsString(), registration ? "" : "demo");
        }
    }
}

// The part ids of the first chapter in the scenario's order.
std::vector<std::string> ScenarioParts() {
    std::ifstream in(kBook / "chapter_1/scenario.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> parts;
    for (const auto& [name, value] : Core::ParseJson(text.str()).Members()) {
        if (value.IsArray()) parts.push_back(name);
    }
    return parts;
}

TEST(AnalyticsEventsTest, AReadingOfTheFirstChapterIsWrittenToBothServicesInOrderWithItsParameters) {
    Scratch scratch("quillon_analytics_e2e");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok()) << server.Log();
    const fs::path data = scratch.Path() / "data";
    const ClientRun run = RunClient(kProgram, AutoplayArguments(server, data), scratch.Path() / "read.log");
    ExpectNoCrashIn(run, "the reading");
    ASSERT_EQ(run.exitCode, 0) << run.Text();

    const std::vector<Line> game = ReadLines(data / "game_analytics.jsonl");
    const std::vector<Line> app = ReadLines(data / "app_analytics.jsonl");
    ASSERT_FALSE(game.empty());

    // Every line is an event the game reports, with that event's parameters for its service.
    for (const Line& line : game) {
        const auto schema = ExpectedEvents().find(line.event);
        ASSERT_NE(schema, ExpectedEvents().end()) << "an event nobody reports: " << line.event;
        ExpectSchema(line, schema->second.game, "game");
    }
    // The app-analytics service hears the same events in the same order, without the game
    // service's own payment and level-up records; its parameters are the same but for the
    // balance event's "value".
    std::vector<const Line*> forApp;
    for (const Line& line : game) {
        if (ExpectedEvents().at(line.event).toApp) forApp.push_back(&line);
    }
    ASSERT_EQ(app.size(), forApp.size());
    for (std::size_t i = 0; i < app.size(); ++i) {
        ASSERT_EQ(app[i].event, forApp[i]->event) << "line " << i;
        ExpectSchema(app[i], ExpectedEvents().at(app[i].event).app, "app");
        if (app[i].event != "accrual_crystals") {
            EXPECT_EQ(app[i].parameters, forApp[i]->parameters) << "line " << i;
        }
    }

    // The road of the chapter: its bundles asked for, then started, its tasks, and its end last.
    const auto index = [&](const std::string& event, std::size_t from = 0) {
        for (std::size_t i = from; i < game.size(); ++i) {
            if (game[i].event == event) return i;
        }
        return game.size();
    };
    const std::size_t assets = index("assetsStartDownloading");
    const std::size_t start = index("chapter_start");
    const std::size_t firstTask = index("task_info");
    const std::size_t end = index("chapter_end");
    ASSERT_LT(assets, start);
    ASSERT_LT(start, firstTask);
    ASSERT_LT(firstTask, end);
    EXPECT_EQ(game[assets].parameters["chapter_id"].AsString(), "chapter_1");
    EXPECT_EQ(game[start].parameters["chapter_id"].AsString(), "chapter_1");
    EXPECT_EQ(game[end].parameters["chapter_id"].AsString(), "chapter_1");
    EXPECT_EQ(index("chapter_start", start + 1), game.size()) << "one chapter read";
    EXPECT_EQ(index("task_info", end), game.size()) << "no task after the chapter's end";
    // The chapter's bundle finished loading before it started.
    bool chapterBundle = false;
    for (std::size_t i = assets; i < start; ++i) {
        chapterBundle |= game[i].event == "assetsEndDownloading" && game[i].parameters["bundle"].AsString() == "chapter_1";
    }
    EXPECT_TRUE(chapterBundle);

    // The tasks go through the scenario's parts in order, forward within a part; each purchase
    // follows the wardrobe step or choice that made it, paid in crystals, named by the part it was
    // made in, after the game service's payment record of the same item.
    const std::vector<std::string> parts = ScenarioParts();
    std::size_t part = 0;
    int step = -1;
    std::string lastTaskType;
    std::string lastPart;
    for (std::size_t i = firstTask; i < end; ++i) {
        const Line& line = game[i];
        if (line.event == "task_info") {
            const std::string partId = line.parameters["part_id"].AsString();
            const int stepIndex = line.parameters["step_index"].AsInt();
            EXPECT_EQ(line.parameters["chapter_id"].AsString(), "chapter_1");
            if (partId != parts[part]) {
                const auto next = std::find(parts.begin() + static_cast<std::ptrdiff_t>(part), parts.end(), partId);
                ASSERT_NE(next, parts.end()) << partId << " is not a later part of the chapter";
                part = static_cast<std::size_t>(next - parts.begin());
                step = -1;
            }
            EXPECT_GE(stepIndex, step) << partId;
            step = stepIndex;
            lastTaskType = line.parameters["task_type"].AsString();
            lastPart = partId;
        } else if (line.event == "ingame_purchases") {
            EXPECT_TRUE(lastTaskType == "customize" || lastTaskType == "hero_dialog_chose") << lastTaskType;
            const std::string type = line.parameters["purchaseType"].AsString();
            EXPECT_TRUE(lastTaskType == "customize" ? (type == "hair" || type == "outfit") : type == "option") << type;
            EXPECT_EQ(line.parameters["purchaseCurrency"].AsString(), "crystals");
            EXPECT_EQ(line.parameters["purchaseAmount"].AsString(), "1");
            EXPECT_EQ(line.parameters["current_chapter"].AsString(), "chapter_1");
            EXPECT_EQ(line.parameters["current_part"].AsString(), lastPart);
            ASSERT_GT(i, 0u);
            const Line& payment = game[i - 1];
            EXPECT_EQ(payment.event, "virtual_currency_payment");
            EXPECT_EQ(payment.parameters["item_id"].AsString(), line.parameters["purchaseId"].AsString());
            EXPECT_EQ(payment.parameters["item_type"].AsString(), type);
            EXPECT_EQ(std::to_string(payment.parameters["price"].AsInt64()), line.parameters["purchasePrice"].AsString());
        }
    }
    EXPECT_EQ(parts[part], parts.back()) << "the reading reached the chapter's last part";

    // The reminders the start scheduled for a new guest, who has no last book: those of a book
    // taken at random, each pending, none due within the run.
    const auto listing = [&](const std::string& name) {
        const ClientRun list = RunClient(kProgram, {"--notifications", "--data-dir", data.string()}, scratch.Path() / name);
        EXPECT_EQ(list.exitCode, 0) << list.Text();
        return list.Text();
    };
    const std::string first = listing("list.log");
    EXPECT_NE(first.find("1    "), std::string::npos) << first;
    EXPECT_NE(first.find("pending"), std::string::npos) << first;
    EXPECT_EQ(first.find("shown"), std::string::npos) << "none falls due within the run: " << first;

    // Opened from the first reminder: the click is reported once, to both services.
    const std::size_t before = ReadLines(data / "game_analytics.jsonl").size();
    const ClientRun opened = RunClient(kProgram, AutoplayArguments(server, data, {"--notification", "1"}),
                                       scratch.Path() / "opened.log");
    ASSERT_EQ(opened.exitCode, 0) << opened.Text();
    for (const char* file : {"game_analytics.jsonl", "app_analytics.jsonl"}) {
        int clicks = 0;
        for (const Line& line : ReadLines(data / file)) clicks += line.event == "notification_click";
        EXPECT_EQ(clicks, 1) << file;
    }
    EXPECT_GT(ReadLines(data / "game_analytics.jsonl").size(), before);
    // Now the player's last book is the demo: its texts give two reminders though three days are
    // configured.
    const std::string second = listing("list_again.log");
    EXPECT_NE(second.find("The lantern is still dark"), std::string::npos) << second;
    EXPECT_NE(second.find("The Long Night is coming"), std::string::npos) << second;
    EXPECT_EQ(second.find("3:33 a.m."), std::string::npos) << second;
}

// Collecting the free daily gift in the rewards window schedules the reminder that it can be
// collected again, 24 h 10 min later, listed by `quillon --notifications`.
TEST(AnalyticsEventsTest, TheDailyGiftSchedulesTheFreeGiftReminder) {
    Scratch scratch("quillon_analytics_e2e");
    const fs::path data = scratch.Path() / "data";
    const fs::path script = fs::path(QUILLON_SCREENS_DIR) / "book_demo_rewards.txt";
    const ClientRun run = RunClient(kProgram, {"--script", script.string(), "--data-dir", data.string()},
                                    scratch.Path() / "rewards.log");
    ASSERT_EQ(run.exitCode, 0) << run.Text();
    const ClientRun list = RunClient(kProgram, {"--notifications", "--data-dir", data.string()}, scratch.Path() / "list.log");
    ASSERT_EQ(list.exitCode, 0) << list.Text();
    EXPECT_FALSE(list.FirstLineWith("101  ").empty()) << list.Text();
    EXPECT_NE(list.Text().find("pending  Your gift is ready"), std::string::npos) << list.Text();
    int clicks = 0;
    for (const Line& line : ReadLines(data / "game_analytics.jsonl")) clicks += line.event == "free_gems_click";
    EXPECT_EQ(clicks, 1);
}

// A chain of tasks that complete at once is reported once: the same part and step never twice in a
// row.
TEST(AnalyticsEventsTest, AChainOfInstantTasksIsReportedOnce) {
    Scratch scratch("quillon_analytics_e2e");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok()) << server.Log();
    const fs::path data = scratch.Path() / "data";
    const ClientRun run = RunClient(kProgram, AutoplayArguments(server, data), scratch.Path() / "read.log");
    ASSERT_EQ(run.exitCode, 0) << run.Text();
    std::string previous;
    for (const Line& line : ReadLines(data / "game_analytics.jsonl")) {
        if (line.event != "task_info") continue;
        const std::string at = line.parameters["part_id"].AsString() + "/" + line.parameters["step_index"].AsString();
        EXPECT_NE(at, previous) << "reported twice";
        previous = at;
    }
}

}  // namespace
}  // namespace Quillon::Testing::BookRoad
