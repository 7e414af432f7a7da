// The book runner's analytics events: "task_info" and the three forms of "book_error", their
// parameters to both services, and nothing sent while analytics is off.

#include "core/language_helper.h"
#include "services/analytics_helper.h"
#include "services/analytics_task_events.h"
#include "services/analytics_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Quillon::Game {
namespace {

// One recorder stands in for both services and tells them apart by entry point: SendCustomEvent
// fills game, LogEvent fills app. Events are kept as text in order of arrival, so comparing a
// whole list also catches a missing, repeated or reordered event.
class Heard final : public IGameAnalyticsService, public IAppAnalyticsService {
public:
    void SendCustomEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        game.push_back(Testing::DescribeEvent(name, &parameters));
    }
    // An event sent without parameters is stored as its bare name, so it cannot equal an expected
    // text such as task_info{...}.
    void SendCustomEvent(std::string_view name) override { game.emplace_back(name); }
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters) override {
        app.push_back(Testing::DescribeEvent(name, &parameters));
    }
    void LogEvent(std::string_view name) override { app.emplace_back(name); }
    std::vector<std::string> game, app;
};

class TaskEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        heard = std::make_shared<Heard>();
        AnalyticsHelper::SetServices(heard, heard);
        AnalyticsHelper::IsEnabled = true;
        // The send calls take no language argument; fixing it here is what makes language="ru" in
        // the expected texts predictable.
        Core::LanguageHelper::SetCurrentLanguage("ru");
    }
    // The helpers' state is static and outlives the fixture. GoogleTest runs TearDown even after a
    // failed assertion, so the next test does not inherit this one's services or language.
    void TearDown() override {
        AnalyticsHelper::Reset();
        Core::LanguageHelper::Reset();
    }
    std::shared_ptr<Heard> heard;
};

TEST_F(TaskEventsTest, EachEventCarriesItsParametersToBothServices) {
    struct Case {
        const char* what;
        std::function<void()> send;
        std::string expected;
    };
    // The number of arguments picks the form of SendBookError: two give book and error, three add
    // the chapter, six give the full event. An id that was not passed must leave no key at all,
    // not an empty value. In the expected text strings are quoted and integers end in i, so step 3
    // reads step_index=3i.
    const std::vector<Case> cases = {
        {"task_info",
         [] { AnalyticsTaskEvents::SendTaskInfo("demo", "chapter_1", "demo_1_2", 3, Core::TaskType::hero_dialog); },
         R"(task_info{book_id="demo",chapter_id="chapter_1",language="ru",part_id="demo_1_2",step_index=3i,task_type="hero_dialog"})"},
        {"book_error, full",
         [] {
             // Step 0 is a real index and must still appear, as step_index=0i.
             AnalyticsTaskEvents::SendBookError("demo", "chapter_1", "demo_1_2", 0, Core::TaskType::goto_part,
                                                "Попытка перехода в несуществующий part");
         },
         R"(book_error{book_id="demo",chapter_id="chapter_1",language="ru",part_id="demo_1_2",step_index=0i,task_type="goto_part",error="Попытка перехода в несуществующий part"})"},
        {"book_error, book only",
         [] { AnalyticsTaskEvents::SendBookError("demo", "no save"); },
         R"(book_error{book_id="demo",language="ru",error="no save"})"},
        {"book_error, book and chapter",
         [] { AnalyticsTaskEvents::SendBookError("demo", "chapter_2", "no scenario"); },
         R"(book_error{book_id="demo",chapter_id="chapter_2",language="ru",error="no scenario"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one recorder; without clearing, the second case would find two events
        // where one is expected.
        heard->game.clear();
        heard->app.clear();
        c.send();
        EXPECT_EQ(heard->game, (std::vector<std::string>{c.expected}));
        EXPECT_EQ(heard->app, (std::vector<std::string>{c.expected}));
    }
}

TEST_F(TaskEventsTest, EachTaskInfoCarriesItsOwnValuesAndTheLanguageOfTheMoment) {
    AnalyticsTaskEvents::SendTaskInfo("demo", "chapter_1", "demo_1_2", 3, Core::TaskType::hero_dialog);
    // The language changes between two sends with no new set-up, so the second event must say "en"
    // while the first keeps "ru". Every argument differs too, which would expose a value carried
    // over from the first call.
    Core::LanguageHelper::SetCurrentLanguage("en");
    AnalyticsTaskEvents::SendTaskInfo("another_book", "c2", "p", 12, Core::TaskType::other_hero_dialog);
    const std::vector<std::string> expected = {
        R"(task_info{book_id="demo",chapter_id="chapter_1",language="ru",part_id="demo_1_2",step_index=3i,task_type="hero_dialog"})",
        R"(task_info{book_id="another_book",chapter_id="c2",language="en",part_id="p",step_index=12i,task_type="other_hero_dialog"})"};
    EXPECT_EQ(heard->game, expected);
    EXPECT_EQ(heard->app, expected);
}

TEST_F(TaskEventsTest, NothingIsSentWhileAnalyticsIsOff) {
    // The services stay registered, so the empty lists below are due to this flag alone.
    AnalyticsHelper::IsEnabled = false;
    AnalyticsTaskEvents::SendTaskInfo("demo", "chapter_1", "demo_1_1", 0, Core::TaskType::save);
    AnalyticsTaskEvents::SendBookError("demo", "no save");
    AnalyticsTaskEvents::SendBookError("demo", "chapter_1", "no scenario");
    AnalyticsTaskEvents::SendBookError("demo", "chapter_1", "demo_1_1", 0, Core::TaskType::save, "failed");
    EXPECT_TRUE(heard->game.empty());
    EXPECT_TRUE(heard->app.empty());
}

}  // namespace
}  // namespace Quillon::Game
