// The analytics sink of this machine (one JSON-lines file per service) and the facade's fan-out
// rules, with the three bundle events.

#include "core/game_logger.h"
#include "core/json.h"
#include "platform/services/temp_folder.h"
#include "services/analytics_file_services.h"
#include "services/analytics_helper.h"
#include "services/analytics_task_events.h"
#include "services/analytics_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Quillon::Game {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Parses one JSON value per line, so a torn or half-written line throws and fails the calling
// test. A file that is missing gives an empty vector, because the stream does not open and the
// loop does not run. Callers therefore assert the size before they index the result.
std::vector<Core::JsonNode> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Core::JsonNode> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(Core::ParseJsonOrThrow(line));
    return lines;
}

// What one service heard, as "name" or "name{a=..,b=..}".
struct Recorded {
    // Kept in order of arrival, so tests can check the sequence as well as the content.
    std::vector<std::string> events;
};

// The two overloads leave different traces. DescribeEvent gets a null pointer for the bare-name
// call and writes "e", while a call with an empty parameter set would be written as "e{}". A
// fan-out that picked the wrong overload would therefore show up in the comparison.
class RecordingGameAnalytics final : public IGameAnalyticsService, public Recorded {
public:
    // When set, both overloads throw before they record, so a failed call leaves nothing in
    // events.
    bool fail = false;
    void SendCustomEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        if (fail) throw std::runtime_error("game analytics is down");
        events.push_back(Testing::DescribeEvent(name, &parameters));
    }
    void SendCustomEvent(std::string_view name) override {
        if (fail) throw std::runtime_error("game analytics is down");
        events.push_back(Testing::DescribeEvent(name, nullptr));
    }
};

// The counterpart for the app service. It has no failure switch, since the failure test breaks the
// game service and watches this one.
class RecordingAppAnalytics final : public IAppAnalyticsService, public Recorded {
public:
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        events.push_back(Testing::DescribeEvent(name, &parameters));
    }
    void LogEvent(std::string_view name) override { events.push_back(Testing::DescribeEvent(name, nullptr)); }
};

// AnalyticsHelper and GameLogger keep static state shared by the whole test program, so the
// fixture sets that state up before a test and puts it back afterwards. Analytics stays disabled
// after SetUp; a test that expects reports sets IsEnabled itself.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsHelper::Reset();
        AnalyticsHelper::SetServices(game, app);
        // A fixed answer keeps the tests independent of the machine's real network. The bundle
        // event test relies on this value for its "wi-fi" text.
        SetNetworkReachabilitySource(NetworkReachability::ReachableViaLocalAreaNetwork);
        Core::GameLogger::EnabledLogs = true;
        // The lambda captures the fixture and keeps error lines alone, which lets a test state
        // exactly how many errors it expects.
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            if (level == Core::LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        AnalyticsHelper::Reset();
        // The sink installed in SetUp points at this fixture, so it has to be replaced before the
        // fixture is destroyed. A later log line would otherwise write into a dead object.
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }
    void SetNetworkReachabilitySource(NetworkReachability reachability) {
        // The value is captured by copy because the helper calls the source later, when this
        // function's parameter no longer exists.
        AnalyticsHelper::SetNetworkReachabilitySource([reachability] { return reachability; });
    }

    // Shared with the helper, so the test can still read what was recorded after handing the
    // services over.
    std::shared_ptr<RecordingGameAnalytics> game = std::make_shared<RecordingGameAnalytics>();
    std::shared_ptr<RecordingAppAnalytics> app = std::make_shared<RecordingAppAnalytics>();
    std::vector<std::string> errors;
};


// SetUp has installed both services, so the disabled flag is what holds the events back here. The
// errors check adds that a disabled helper stays silent and does not log the dropped reports.
TEST_F(AnalyticsTest, NothingIsReportedBeforeStartUpEnablesAnalytics) {
    AnalyticsHelper::AssetsStartLoading("demo", "chapter_1");
    AnalyticsHelper::AssetsEndLoading("chapter_1", 1.5);
    AnalyticsHelper::AssetsLoadingError("stories/demo/chapter_1/scenario");
    AnalyticsParameters parameters;
    parameters.Add("a", 1);
    AnalyticsHelper::SendCustomEvent("custom", &parameters, &parameters);
    EXPECT_THAT(game->events, IsEmpty());
    EXPECT_THAT(app->events, IsEmpty());
    EXPECT_THAT(errors, IsEmpty());
}

TEST_F(AnalyticsTest, FanOutFollowsWhichParameterSetsAreGiven) {
    AnalyticsHelper::IsEnabled = true;
    AnalyticsParameters some;
    some.Add("n", 2);
    // An empty set is a different input from a null pointer: the table below passes both for the
    // app parameters, next to the null pair that sends the bare name.
    const AnalyticsParameters none;
    struct Case {
        // Goes to the game service; the other pointer goes to the app service. The two lists after
        // them are what each service should have heard.
        const AnalyticsParameters* eventParams;
        const AnalyticsParameters* parameters;
        std::vector<std::string> game;
        std::vector<std::string> app;
    };
    const std::vector<Case> cases = {
        {&some, &some, {"e{n=2i}"}, {"e{n=2i}"}},
        {&some, &none, {"e{n=2i}"}, {}},     // empty app parameters: the app service hears nothing
        {&some, nullptr, {"e{n=2i}"}, {}},
        {nullptr, nullptr, {"e"}, {"e"}},   // the bare name to both
        {nullptr, &some, {}, {"e{n=2i}"}},  // app parameters only: the app service only
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The recorders live as long as the fixture, so without clearing them a case would also
        // see the events of the cases before it.
        game->events.clear();
        app->events.clear();
        AnalyticsHelper::SendCustomEvent("e", cases[i].eventParams, cases[i].parameters);
        EXPECT_EQ(game->events, cases[i].game) << "case " << i;
        EXPECT_EQ(app->events, cases[i].app) << "case " << i;
    }
}

// Walks through the three bundle events in one run and checks names, parameter order and value
// types. The URL set at the start reappears as "url" in the end event, although AssetsEndLoading
// does not take it as an argument.
TEST_F(AnalyticsTest, BundleEventsCarryTheirParametersToBothServices) {
    AnalyticsHelper::IsEnabled = true;
    AnalyticsHelper::SetBundlesUrl("http://127.0.0.1:8080");
    AnalyticsHelper::AssetsStartLoading("demo", "chapter_1");
    AnalyticsHelper::AssetsLoadingError("stories/demo/chapter_1/scenario");
    AnalyticsHelper::AssetsEndLoading("chapter_1", 1.25);
    EXPECT_THAT(game->events,
                ElementsAre("assetsStartDownloading{book_id=\"demo\",chapter_id=\"chapter_1\"}",
                            "assetsLoadingError{assetName=\"stories/demo/chapter_1/scenario\"}",
                            "assetsEndDownloading{bundle=\"chapter_1\",downloadingTime=1.25d,url=\"http://127.0.0.1:8080\","
                            "network=\"wi-fi\"}"));
    // The lists can be equal here because both services use the word "wi-fi" for a local network.
    // On a carrier link the last event would differ, which the next test covers.
    EXPECT_EQ(app->events, game->events);
}

TEST_F(AnalyticsTest, EndOfLoadingNamesTheNetworkEachServiceItsOwnWay) {
    AnalyticsHelper::IsEnabled = true;
    struct Case {
        // The source is replaced for each case, and the report made right after it has to use the
        // new answer.
        NetworkReachability reachability;
        std::string gameSuffix;
        std::string appSuffix;
    };
    const std::vector<Case> cases = {
        {NetworkReachability::ReachableViaLocalAreaNetwork, ",network=\"wi-fi\"}", ",network=\"wi-fi\"}"},
        {NetworkReachability::ReachableViaCarrierDataNetwork, ",network=\"cellular\"}", ",network=\"carrier\"}"},
        {NetworkReachability::NotReachable, "}", "}"},  // no connection: no "network" at all
    };
    for (const Case& c : cases) {
        game->events.clear();
        app->events.clear();
        SetNetworkReachabilitySource(c.reachability);
        AnalyticsHelper::AssetsEndLoading("icons", 0.5);
        // Bundle, time and URL are the same for both services, so they form a common head and just
        // the ending varies. On a carrier link the game service gets "cellular" and the app
        // service "carrier".
        const std::string head = "assetsEndDownloading{bundle=\"icons\",downloadingTime=0.5d,url=\"\"";
        EXPECT_THAT(game->events, ElementsAre(head + c.gameSuffix));
        EXPECT_THAT(app->events, ElementsAre(head + c.appSuffix));
    }
}

// The exception from one service must not reach the caller or stop the other service.
// AssetsLoadingError returns normally here, and the failure can be seen in the log alone.
TEST_F(AnalyticsTest, AFailingServiceIsLoggedAndTheOtherStillHearsTheEvent) {
    AnalyticsHelper::IsEnabled = true;
    game->fail = true;
    AnalyticsHelper::AssetsLoadingError("config");
    EXPECT_THAT(app->events, ElementsAre("assetsLoadingError{assetName=\"config\"}"));
    // An assertion that stops the test, because the next lines index errors[0]. It also pins one
    // log line per failed call.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("SendCustomEvent: assetsLoadingError"));
    EXPECT_THAT(errors[0], HasSubstr("game analytics is down"));
}

TEST(AnalyticsParametersTest, KeepsOrderAndReplacesARepeatedNameInItsPlace) {
    AnalyticsParameters parameters;
    // The second "b" overwrites "x" with 2.5 in slot 0 and also changes the stored type from text
    // to double. The result is b=2.5, a=1 with size 2, not three entries.
    parameters.Add("b", "x").Add("a", 1).Add("b", 2.5);
    ASSERT_EQ(parameters.Size(), 2u);
    EXPECT_EQ(parameters.Entries()[0].first, "b");
    EXPECT_EQ(std::get<double>(parameters.Entries()[0].second), 2.5);
    // std::get throws if the variant holds another type, so this also proves that the plain int 1
    // was stored as a 64-bit integer and not as a double. Find returns a pointer, null for an
    // unknown name.
    EXPECT_EQ(std::get<std::int64_t>(*parameters.Find("a")), 1);
    EXPECT_EQ(parameters.Find("c"), nullptr);
}

TEST(AnalyticsFileTest, EachServiceAppendsOneTypedJsonLinePerEventToItsOwnFile) {
    Platform::Testing::TempFolder folder("quillon-services");
    // A fixed clock makes the written lines predictable: 1714555800125 milliseconds is 09:30:00
    // UTC on 1 May 2024 plus 125 ms, which gives the ".125Z" ending expected below.
    const auto fixedTime = [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1714555800125)); };
    {
        // The test does not create the "data" folder, so the service has to do that itself. The
        // enclosing block ends both services, and with that their queued lines are written before
        // the same file is opened again.
        FileGameAnalyticsService game(folder.Path() / "data" / FileGameAnalyticsService::kFileName, fixedTime);
        FileAppAnalyticsService app(folder.Path() / "data" / FileAppAnalyticsService::kFileName, fixedTime);
        AnalyticsParameters parameters;
        // One value of each stored type, plus a text whose quote mark and line break must be
        // escaped. An unescaped line break would split the event over two lines and break the
        // one-line-per-event format.
        parameters.Add("bundle", "chapter_1").Add("downloadingTime", 1.5).Add("count", 3).Add("quote", "a\"b\n");
        game.SendCustomEvent("assetsEndDownloading", parameters);
        game.SendCustomEvent("notification_click");
        app.LogEvent("assetsEndDownloading", parameters);
    }
    // A service made later on the same file appends (a restart of the game).
    FileGameAnalyticsService again(folder.Path() / "data" / FileGameAnalyticsService::kFileName, fixedTime);
    again.SendCustomEvent("offerwall_click");
    // This service is still alive when the file is read, so its queued line has to be pushed out
    // explicitly.
    again.Flush();

    // The file names are spelled out here instead of taken from kFileName, so a changed constant
    // would fail the test.
    const auto gameLines = ReadLines(folder.Path() / "data/game_analytics.jsonl");
    ASSERT_EQ(gameLines.size(), 3u);
    EXPECT_EQ(gameLines[0].ToString(),
              R"({"time":"2024-05-01T09:30:00.125Z","event":"assetsEndDownloading",)"
              R"("parameters":{"bundle":"chapter_1","downloadingTime":1.5,"count":3,"quote":"a\"b\n"}})");
    // An event sent without parameters has no "parameters" member at all, not an empty object.
    EXPECT_EQ(gameLines[1].ToString(), R"({"time":"2024-05-01T09:30:00.125Z","event":"notification_click"})");
    EXPECT_EQ(gameLines[2]["event"].AsString(), "offerwall_click");
    const auto appLines = ReadLines(folder.Path() / "data/app_analytics.jsonl");
    ASSERT_EQ(appLines.size(), 1u);
    // Same clock and same parameters, so the two services must produce the same line for the
    // event.
    EXPECT_EQ(appLines[0], gameLines[0]);
}

// Compares the raw text of the file with what JsonNode writes for the same content. Parsing the
// line back would hide differences in escaping or number format, so the bytes themselves are
// compared.
TEST(AnalyticsFileTest, EachLineReadsAsTheJsonTreeWouldWriteIt) {
    struct Case {
        const char* what;
        // Milliseconds since 1970, negative for earlier moments.
        std::int64_t millis;
        std::string eventName;
        AnalyticsParameters parameters;
    };
    AnalyticsParameters texts;
    // Covers quotes, a backslash, control characters with and without a short escape, and an entry
    // whose name and value are both empty.
    texts.Add("quote", "say \"hi\" \\ back").Add("controls", "tab\t\x01\x1f\r\n").Add("", "");
    // The last text is invalid UTF-8: 0xff cannot occur in it, and 0xc3 starts a sequence that is
    // never completed. The literal is split in two because "b" is a hex digit and would otherwise
    // be read as part of the \xff escape.
    texts.Add("russian", "Привет, мир").Add("broken", "a\xff" "b\xc3");
    AnalyticsParameters numbers;
    // The ends of the 64-bit range would lose digits if they passed through a double. The whole
    // number 3.0 is stored as a double, so it must be written the way the tree writes a double.
    numbers.Add("zero", 0).Add("negative", -5).Add("largest", std::numeric_limits<std::int64_t>::max());
    numbers.Add("smallest", std::numeric_limits<std::int64_t>::min()).Add("half", 1.5).Add("whole", 3.0);
    // JSON has no notation for NaN or infinity. The test does not fix a spelling for them; it
    // requires the service to make the same choice as the tree.
    numbers.Add("big", 1e20).Add("tiny", -1e-7).Add("nan", std::nan("")).Add("infinite", HUGE_VAL);
    const std::vector<Case> cases = {
        {"texts", 1714555800125, "texts", texts},
        {"numbers", 1714555800007, "numbers", numbers},
        {"an odd name before 1970", -1, "na\"me\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform::Testing::TempFolder folder("quillon-services");
        const fs::path path = folder.Path() / FileGameAnalyticsService::kFileName;
        const std::int64_t millis = c.millis;
        {
            FileGameAnalyticsService game(path, [millis] {
                return std::chrono::system_clock::time_point(std::chrono::milliseconds(millis));
            });
            // An empty set goes through the bare-name overload, matching the expected object
            // below, which then gets no "parameters" member.
            if (c.parameters.Empty()) game.SendCustomEvent(c.eventName);
            else game.SendCustomEvent(c.eventName, c.parameters);
        }
        // Opened after the block above has ended the service, so the queued line is already in the
        // file.
        std::ifstream in(path);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));

        // Rounds down to a whole second for negative times too, where % gives a negative
        // remainder. For -1 the remainder is made 999, and (-1 - 999) / 1000 is -1, so the text
        // reads 1969-12-31T23:59:59.999Z. Plain division would give second 0, in the wrong year.
        const std::time_t seconds = static_cast<std::time_t>((millis - ((millis % 1000 + 1000) % 1000)) / 1000);
        std::tm tm{};
        // Converts to UTC, as the "Z" suffix promises; a local-time conversion would make the
        // result depend on the machine's time zone.
        gmtime_r(&seconds, &tm);
        char date[32];
        std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
        Core::JsonNode expected = Core::JsonNode::Object();
        // The order of the Set calls matters, because the comparison is made on text: time, event,
        // then parameters.
        expected.Set("time", Core::JsonNode(fmt::format("{}.{:03}Z", date, (millis % 1000 + 1000) % 1000)));
        expected.Set("event", Core::JsonNode(c.eventName));
        if (!c.parameters.Empty()) {
            Core::JsonNode values = Core::JsonNode::Object();
            for (const auto& [name, value] : c.parameters.Entries()) {
                // The variant holds a text, a 64-bit integer or a double. Integers get their own
                // branch so that they are not turned into doubles on the way into the tree.
                if (const auto* text = std::get_if<std::string>(&value)) values.Set(name, Core::JsonNode(*text));
                else if (const auto* integer = std::get_if<std::int64_t>(&value)) values.Set(name, Core::JsonNode(*integer));
                else values.Set(name, Core::JsonNode(std::get<double>(value)));
            }
            expected.Set("parameters", std::move(values));
        }
        EXPECT_EQ(line, expected.ToString());
    }
}

TEST(AnalyticsFileTest, AFileThatCannotBeWrittenFailsTheServiceCall) {
    Platform::Testing::TempFolder folder("quillon-services");
    fs::create_directories(folder.Path() / "taken.jsonl");  // a folder where the file should be
    // Construction stands outside the EXPECT_THROW, so it has to succeed even with a path that
    // cannot be opened. The error belongs to the first event, where the helper can catch and log
    // it.
    FileAppAnalyticsService app(folder.Path() / "taken.jsonl");
    EXPECT_THROW(app.LogEvent("language_click"), std::runtime_error);
}

// Runs without the fixture, so it resets the shared helper itself, before installing the services
// and again before reading.
TEST(AnalyticsFileTest, InstalledServicesWriteIntoTheDataFolderThroughTheHelper) {
    Platform::Testing::TempFolder folder("quillon-services");
    AnalyticsHelper::Reset();
    InstallFileAnalyticsServices(folder.Path());
    AnalyticsHelper::IsEnabled = true;
    AnalyticsHelper::AssetsStartLoading("demo", "chapter_2");
    // With both files open, one packing for both: the same line, time included.
    AnalyticsTaskEvents::SendTaskInfo("demo", "chapter_2", "demo_2_1", 7, Core::TaskType::hero_dialog);
    // The files are read straight after this with no Flush, so the test depends on Reset letting
    // go of the installed services, whose end writes what is queued.
    AnalyticsHelper::Reset();
    std::vector<Core::JsonNode> taskLines;
    for (const char* file : {"game_analytics.jsonl", "app_analytics.jsonl"}) {
        const auto lines = ReadLines(folder.Path() / file);
        ASSERT_EQ(lines.size(), 2u) << file;
        EXPECT_EQ(lines[0]["event"].AsString(), "assetsStartDownloading");
        // Just the parameters are compared for the first event. It is the one that opens the
        // files, so it is not packed once for both, and its two times may differ.
        EXPECT_EQ(lines[0]["parameters"].ToString(), R"({"book_id":"demo","chapter_id":"chapter_2"})");
        EXPECT_EQ(lines[1]["event"].AsString(), "task_info");
        // The language is not an argument of SendTaskInfo, yet it is part of the event, and the
        // task type is written by name and not as a number.
        EXPECT_EQ(lines[1]["parameters"].ToString(),
                  R"({"book_id":"demo","chapter_id":"chapter_2","language":"en","part_id":"demo_2_1",)"
                  R"("step_index":7,"task_type":"hero_dialog"})");
        taskLines.push_back(lines[1]);
    }
    // These services run on the real clock, so whole-line equality, time included, is what shows
    // that the event was stamped once for both files.
    EXPECT_EQ(taskLines[0], taskLines[1]);
}

// Follows the pair writer from refusal to use. Two file services of one folder can be paired; an
// event sent to both is then taken in one step and keeps its place among the events sent to one
// service alone.
TEST(AnalyticsFileTest, TheServicesOfOneFolderWriteAnEventForBothInOneStepInReportOrder) {
    Platform::Testing::TempFolder folder("quillon-services");
    const auto fixedTime = [] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(1714555800125)); };
    const fs::path data = folder.Path() / "data";
    AnalyticsParameters parameters;
    parameters.Add("book_id", "demo").Add("step_index", 4).Add("big", std::string(40000, 'x'));
    {
        FileGameAnalyticsService game(data / FileGameAnalyticsService::kFileName, fixedTime);
        FileAppAnalyticsService app(data / FileAppAnalyticsService::kFileName, fixedTime);
        // Has the right type and file name but lies in another folder, so pairing with it must be
        // refused. The recorder below is refused because it is not a file service.
        FileAppAnalyticsService elsewhere(folder.Path() / "other" / FileAppAnalyticsService::kFileName, fixedTime);
        RecordingAppAnalytics recorder;
        EXPECT_EQ(game.PairedWith(elsewhere), nullptr);
        EXPECT_EQ(game.PairedWith(recorder), nullptr);
        IAnalyticsPairWriter* pair = game.PairedWith(app);
        ASSERT_NE(pair, nullptr);

        // Until both files are open the pair takes nothing: each service opens its own file.
        EXPECT_FALSE(pair->SendToBoth("early", parameters));
        game.SendCustomEvent("game_only");
        // Still refused, since just the game file has been opened by now. A refusal must also
        // leave nothing behind: "early" appears in neither list at the end.
        EXPECT_FALSE(pair->SendToBoth("early", parameters));
        app.LogEvent("app_only");
        EXPECT_TRUE(pair->SendToBoth("both", parameters));  // bigger than a block of the queue
        game.SendCustomEvent("game_after");
        app.Flush();
    }
    const auto gameLines = ReadLines(data / FileGameAnalyticsService::kFileName);
    const auto appLines = ReadLines(data / FileAppAnalyticsService::kFileName);
    std::vector<std::string> gameEvents, appEvents;
    for (const auto& line : gameLines) gameEvents.push_back(line["event"].AsString());
    for (const auto& line : appLines) appEvents.push_back(line["event"].AsString());
    // "both" sits between the two game events, in the order of the calls, although it took a
    // different route into the file.
    EXPECT_THAT(gameEvents, ElementsAre("game_only", "both", "game_after"));
    EXPECT_THAT(appEvents, ElementsAre("app_only", "both"));
    ASSERT_EQ(gameLines.size(), 3u);
    ASSERT_EQ(appLines.size(), 2u);
    EXPECT_EQ(gameLines[1], appLines[1]);
    EXPECT_EQ(gameLines[1]["time"].AsString(), "2024-05-01T09:30:00.125Z");
    EXPECT_EQ(gameLines[1]["parameters"]["step_index"].AsInt(), 4);
    // The full length shows that a line too big for one block was not cut.
    EXPECT_EQ(gameLines[1]["parameters"]["big"].AsString().size(), 40000u);
}

TEST(AnalyticsFileTest, ReportsFromTwoThreadsLandWholeInEachThreadsOrderAndInTheSameOrderInBothFiles) {
    Platform::Testing::TempFolder folder("quillon-services");
    constexpr int kPerThread = 3000;  // a burst of more blocks than the writer waits for
    {
        FileGameAnalyticsService game(folder.Path() / FileGameAnalyticsService::kFileName);
        FileAppAnalyticsService app(folder.Path() / FileAppAnalyticsService::kFileName);
        IAnalyticsPairWriter* pair = game.PairedWith(app);
        ASSERT_NE(pair, nullptr);
        // Each service opens its own file with its first event, and the pair refuses until both
        // are open. Without these two events the SendToBoth calls in the threads would fail.
        game.SendCustomEvent("start");
        app.LogEvent("start");
        auto report = [&](std::int64_t thread) {
            // One set per thread, reused for the whole loop: Add replaces the values in place, so
            // the three entries keep their order and do not pile up.
            AnalyticsParameters parameters;
            for (int i = 0; i < kPerThread; ++i) {
                // Texts are 100 to 149 characters long, of 'a' for thread 0 and 'b' for thread 1.
                // Changing lengths move the line ends around, and a mix of two threads' output
                // would show in the letters.
                parameters.Add("thread", thread).Add("n", i).Add("text", std::string(100 + i % 50, static_cast<char>('a' + thread)));
                // Every tenth report goes to the game file alone: 300 of the 3000 per thread,
                // leaving 2700 for both files.
                if (i % 10 == 0) game.SendCustomEvent("game_line", parameters);
                else ASSERT_TRUE(pair->SendToBoth("both_line", parameters));
            }
        };
        std::thread first(report, 0);
        std::thread second(report, 1);
        // Both threads must be finished before the block ends, because they use the services and
        // the pair by reference.
        first.join();
        second.join();
    }  // the services' end writes what is queued

    std::vector<std::vector<std::string>> bothLines(2);
    for (const char* file : {"game_analytics.jsonl", "app_analytics.jsonl"}) {
        SCOPED_TRACE(file);
        std::ifstream in(folder.Path() / file);
        // The number expected next from each thread. The threads may interleave freely, but within
        // one thread the numbers must rise without a gap.
        int next[2] = {0, 0};
        int lines = 0;
        // Index 0 collects the game file's lines and index 1 the app file's.
        std::vector<std::string>& both = bothLines[std::string(file).starts_with("game") ? 0 : 1];
        for (std::string text; std::getline(in, text); ++lines) {
            const Core::JsonNode line = Core::ParseJsonOrThrow(text);
            if (line["event"].AsString() == "start") continue;
            const auto thread = line["parameters"]["thread"].AsInt();
            const auto n = line["parameters"]["n"].AsInt();
            // Guards the indexing of next below against a damaged line.
            ASSERT_TRUE(thread == 0 || thread == 1) << text;
            // The game file has every line of each thread; the app file skips its game-only ones.
            if (file == std::string("app_analytics.jsonl")) {
                while (next[thread] % 10 == 0) ++next[thread];
            }
            ASSERT_EQ(n, next[thread]) << text;
            ++next[thread];
            // Rebuilds the text from the line's own number and thread, for example 107 characters
            // for n = 57, so a shortened or mixed line fails.
            EXPECT_EQ(line["parameters"]["text"].AsString(), std::string(static_cast<std::size_t>(100 + n % 50), static_cast<char>('a' + thread)));
            // The raw text is kept, so the final comparison covers the time and the way the two
            // threads interleave, not just the content.
            if (line["event"].AsString() == "both_line") both.push_back(text);
        }
        EXPECT_EQ(next[0], kPerThread);
        EXPECT_EQ(next[1], kPerThread);
    }
    // 2 * (3000 - 300) = 5400 lines from the two threads together.
    EXPECT_EQ(bothLines[0].size(), 2u * (kPerThread - kPerThread / 10));
    EXPECT_EQ(bothLines[0], bothLines[1]);
}

TEST(AnalyticsFileTest, ReplacingOneInstalledServiceStillGivesTheEventToEach) {
    Platform::Testing::TempFolder folder("quillon-services");
    AnalyticsHelper::Reset();
    InstallFileAnalyticsServices(folder.Path());
    AnalyticsHelper::IsEnabled = true;
    AnalyticsHelper::AssetsStartLoading("demo", "chapter_1");
    const auto recorder = std::make_shared<RecordingGameAnalytics>();
    // Replaces the game service and passes the installed app service back in. The new pair is a
    // recorder and a file service, which cannot share one write, so the helper has to send the
    // event to each separately.
    AnalyticsHelper::SetServices(recorder, AnalyticsHelper::AppAnalytics());
    AnalyticsHelper::AssetsStartLoading("demo", "chapter_2");
    AnalyticsHelper::Reset();
    EXPECT_THAT(recorder->events, ElementsAre("assetsStartDownloading{book_id=\"demo\",chapter_id=\"chapter_2\"}"));
    const auto gameLines = ReadLines(folder.Path() / "game_analytics.jsonl");
    const auto appLines = ReadLines(folder.Path() / "app_analytics.jsonl");
    // The replaced game file keeps just the chapter_1 event, while the app file has both. The
    // chapter_2 event for the game service went to the recorder.
    ASSERT_EQ(gameLines.size(), 1u);
    ASSERT_EQ(appLines.size(), 2u);
    // Compares parameters and not whole lines, since the two times may differ on the real clock.
    EXPECT_EQ(gameLines[0]["parameters"], appLines[0]["parameters"]);
    EXPECT_EQ(appLines[1]["parameters"]["chapter_id"].AsString(), "chapter_2");
}

TEST(NetworkReachabilityTest, MobileBroadbandInterfacesAreCarrierLinks) {
    // The decision is made on the name alone, so no such interface has to exist on the machine.
    // Numbers and suffixes after the known beginnings must not matter.
    for (const char* name : {"wwan0", "rmnet_data0", "ccmni1", "ppp0"}) EXPECT_TRUE(IsCarrierInterfaceName(name)) << name;
    // A tunnel, the loopback interface and an empty name also count as not carrier.
    for (const char* name : {"eth0", "wlan0", "enp3s0", "tun0", "lo", ""}) EXPECT_FALSE(IsCarrierInterfaceName(name)) << name;
}

}  // namespace
}  // namespace Quillon::Game
