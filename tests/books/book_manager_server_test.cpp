// The book runner over the real player manager, talking to the real quillon-server started
// in-process on a free port of 127.0.0.1: a guest signs in, starts a chapter, buys an option,
// takes a reward, enters a part numbered 4 and completes the chapter; the server's record shows
// each step. Time is the headless world's: frames of 0.02 s, the HTTP client pumped between them.

#include "book_test_support.h"
#include "network/client_test_support.h"

#include "network/game_server_data_provider.h"
#include "network/game_server_web_client.h"
#include "player/player_manager.h"

namespace Quillon::Game::Testing {
namespace {

using Core::JsonNode;

constexpr const char* kScenario = R"({
    "lighthouse_1_1": [
        {"task": "narrator_dialog", "text": "line_1"},
        {"task": "hero_dialog_chose", "text": "choice_text", "emotion": "neutral", "chose": [
            {"chose_id": "lighthouse_opt_ch1_lantern", "execute": {"task": "narrator_dialog", "text": "after_lamp"}}
        ]},
        {"task": "reward_player", "reward_id": "lighthouse_reward_ch1"},
        {"task": "goto_part", "goto": "lighthouse_1_4"}
    ],
    "lighthouse_1_4": [
        {"task": "narrator_dialog", "text": "line_2"},
        {"task": "complete_chapter"}
    ]
})";

// The server's prices and rewards for the book, as its content has them.
constexpr const char* kBookConfig = R"({
    "narrator_name": "narrator_name",
    "options": {"lighthouse_opt_ch1_lantern": 15},
    "rewards": {"lighthouse_reward_ch1": 10},
    "characters": {"hero_fair": "characters/hero_fair"}
})";

class RunnerOnServerTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        UseServer(server.BaseUrl());
        GameServerWebClient::SetPlayerSession(&PlayerManager::Instance());
        AnalyticsHelper::IsEnabled = false;

        RateAppController::Settings rate;
        rate.DaysCountForRateLater = 3;
        rate.StorePageUrl = "https://store.example/quillon";
        rateApp = std::make_unique<RateAppController>(*settings, opener, rate);
        counter = std::make_unique<CurrencyCounter>(world.GetScheduler());
        popups = std::make_unique<CurrencyPopups>(world.GetScheduler());

        BookManager& runner = BookManager::Instance();
        runner.SetScheduler(&world.GetScheduler());
        runner.SetReadingScreen(&screen);
        runner.SetLibraryWindow(&libraryWindow);
        runner.SetCurrencyWindow(counter.get());
        runner.SetCurrencyPopups(popups.get());
        runner.SetRateAppController(rateApp.get());
    }
    void TearDown() override {
        GameServerWebClient::SetPlayerSession(nullptr);
        ClientTest::TearDown();
    }

    // Frames of 0.02 s, with the HTTP client moved on between them, until `done` holds (bounded).
    bool Until(const std::function<bool()>& done) {
        for (int frame = 0; frame < 3000; ++frame) {
            if (done()) return true;
            PlatformServices::Http().WaitForActivity(2);
            PlatformServices::PollHttp();
            world.Frame(0.02);
        }
        return done();
    }
    bool Idle() { return PlatformServices::Http().PendingCount() == 0 && counter->PendingChanges() == 0; }

    JsonNode ServerRecord() {
        JsonNode record;
        bool answered = false;
        GameServerDataProvider::Instance().UserGetInfo([&](ClientResult result, const JsonNode& node) {
            EXPECT_EQ(result, ClientResult::Success);
            record = node;
            answered = true;
        });
        EXPECT_TRUE(Until([&] { return answered; }));
        return record;
    }

    void SignInAndStartTheBook() {
        PlayerManager& player = PlayerManager::Instance();
        player.Instantiate();
        bool signedIn = false;
        GameServerDataProvider::Instance().UserSocialAuth(SocialType::guest, "", "",
                                                          [&](ClientResult result, const JsonNode& node) {
                                                              ASSERT_TRUE(result == ClientResult::Success ||
                                                                          result == ClientResult::Success_RegistrationComplete);
                                                              player.Initialize(node);
                                                              signedIn = true;
                                                          });
        ASSERT_TRUE(Until([&] { return signedIn; }));
        ASSERT_FALSE(player.CurrentUserId().empty());
        bool started = false;
        player.StartBook("lighthouse", "lighthouse_ch1", [&] { started = true; }, [] { FAIL() << "the start was refused"; });
        ASSERT_TRUE(Until([&] { return started; }));
    }

    InProcessGameServer server;
    Events events;
    RecordingReadingScreen screen{events};
    RecordingLibraryWindow libraryWindow{events};
    Platform::RecordingUrlOpener opener;
    std::unique_ptr<RateAppController> rateApp;
    std::unique_ptr<CurrencyCounter> counter;
    std::unique_ptr<CurrencyPopups> popups;
};

TEST_F(RunnerOnServerTest, AChapterPlayedThroughTheRealPlayerManagerIsRecordedByTheServer) {
    SignInAndStartTheBook();
    ASSERT_EQ(PlayerManager::Instance().Player()->Crystals, 20);

    std::string error;
    auto chapter = MakePreparedChapter("lighthouse", "lighthouse_ch1", ReadDataFile("chapter_config.json"), kBookConfig,
                                       kScenario, ReadDataFile("texts_en.json"), &error);
    ASSERT_TRUE(chapter) << error;
    chapter->FirstTaskDelaySeconds = 1.0;
    ASSERT_TRUE(BookManager::Instance().RunPreparedChapter(std::move(*chapter), &error)) << error;
    // The save data went into the player record at the start.
    ASSERT_NE(PlayerManager::Instance().GetBookData("lighthouse"), nullptr);
    ASSERT_TRUE(Until([&] { return screen.Lines.size() == 1; }));

    BookManager::Instance().RunNextTaskAuto();
    ASSERT_EQ(screen.Lines.size(), 2u);
    // Bought on the server for 15 crystals; the option's line after the counter's animation.
    screen.TapOption("lighthouse_opt_ch1_lantern");
    ASSERT_TRUE(Until([&] { return screen.Lines.size() == 3 && Idle(); }));
    EXPECT_EQ(screen.Lines[2], "Narrator|none|Narrator|The lamp glows in your hands.");
    EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, 5);
    EXPECT_TRUE(BookManager::Instance().OptionsCheck({"lighthouse_opt_ch1_lantern"}));

    // The reward, granted by the server; then the jump into a part numbered 4, saved on the server.
    BookManager::Instance().RunNextTaskAuto();
    ASSERT_TRUE(Until([&] { return screen.Lines.size() == 4 && Idle(); }));
    EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, 15);
    JsonNode record = ServerRecord();
    EXPECT_EQ(record["crystals"].AsInt(), 15);
    EXPECT_EQ(record["histories"]["lighthouse"]["last_part_id"].AsString(), "lighthouse_1_4");
    EXPECT_EQ(record["histories"]["lighthouse"]["last_step_id"].AsInt(), 1);
    EXPECT_EQ(record["histories"]["lighthouse"]["used_options"][0].AsString(), "lighthouse_opt_ch1_lantern");

    // Completed on the server, saved with step 0, and the library shows the end of the chapter.
    BookManager::Instance().RunNextTaskAuto();
    ASSERT_TRUE(Until([&] { return Contains(events, "library.CompleteChapter lighthouse") && Idle(); }));
    EXPECT_TRUE(Contains(events, "screen.BackToStore"));
    EXPECT_EQ(BookManager::Instance().SavedDataForBook(), nullptr);
    EXPECT_FALSE(loader->IsEnabled());
    record = ServerRecord();
    EXPECT_EQ(record["histories"]["lighthouse"]["last_step_id"].AsInt(), 0);
    EXPECT_EQ(record["histories"]["lighthouse"]["completed_chapters"][0].AsString(), "lighthouse_ch1");
    const auto local = PlayerManager::Instance().GetBookData("lighthouse");
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->CompletedChapters->Contains("lighthouse_ch1"));
}

}  // namespace
}  // namespace Quillon::Game::Testing
