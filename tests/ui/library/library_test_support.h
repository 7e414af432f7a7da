#pragma once
// The library screens in a headless world, talking to the real quillon-server over HTTP:
//   DemoServer         the demo content packed by the real packer (once per test program) and
//                      served by the quillon-server library on a free port of 127.0.0.1, with a
//                      manual clock; a fresh database for every test
//   LibraryTest        the fixture: the client world of ClientTest (messages window, preloader,
//                      spinner, game manager, settings, HTTP pumped), the book list and the game
//                      configuration read, the player's own books installed, the library's windows
//                      built from resources/ui and registered in GUIController, the windows of
//                      other helpers recorded (link-account popup, reward popups, ads, counters)
// Book starts are recorded at the book runner's door (LibraryServices::InitBook): the chapter
// itself is the book runner's, tested with it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_manager.h"
#include "books/book_manager.h"
#include "books/library_book_catalog.h"
#include "books/library_manager.h"
#include "bundles/book_preloader.h"
#include "core/config_parser.h"
#include "core/date_time_helper.h"
#include "core/json.h"
#include "network/client_test_support.h"
#include "network/game_server_data_provider.h"
#include "network/game_server_web_client.h"
#include "pack/packer.h"
#include "services/analytics_helper.h"
#include "platform/services/temp_folder.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"
#include "player/player_manager.h"
#include "ui/library/book_window.h"
#include "ui/library/library_screens.h"
#include "ui/reading/reading_screen_book.h"
#include "ui/library/demo_content_assets.h"

namespace Quillon::Game::Testing {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, with no line-ending conversion. A file that
// cannot be opened gives an empty string, not an error, so a wrong path shows up later, in
// whatever parses the text.
inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The packed demo content, made once for the whole test program.
inline const fs::path& PackedDemo() {
    // The folder is a static declared before the path, so it exists when the packing lambda runs
    // and stays until the program ends. The lambda runs on the first call only; later calls return
    // the same path.
    static Platform::Testing::TempFolder folder("quillon_library_pack");
    static const fs::path packed = [] {
        Pack::PackOptions pack;
        pack.source = SourceDir() / "content";
        pack.output = folder.Path() / "packed";
        const Pack::PackReport report = Pack::Pack(pack);
        // A throw stops the caller before it can serve half-packed content. The static then counts
        // as not initialized, and the next call packs again.
        if (!report.ok) throw std::runtime_error("the demo content does not pack: " + report.FailureText());
        return pack.output;
    }();
    return packed;
}

// Owns one running server with its data folder and clock. The object is ready for requests once
// constructed, because construction throws if the server cannot be created or started.
class DemoServer {
public:
    DemoServer() : _data("quillon_library_server") {
        // The clock is shared with the server and public, so a test can move server time. It is
        // separate from TestDateClock: moving one leaves the other where it was.
        clock = std::make_shared<Server::ManualServerClock>(InProcessGameServer::kStartTime);
        Server::GameServerOptions options;
        options.Host = "127.0.0.1";
        // Port 0 asks the system for a free port, which lets several test programs run side by
        // side. The real number is known only after Start, and BaseUrl asks the server for it.
        options.Port = 0;
        options.DataDir = (_data.Path() / "data").string();
        options.ContentDir = PackedDemo().string();
        options.Threads = 4;
        options.LogRequests = false;
        options.Log = [](std::string_view) {};
        std::string error;
        _server = Server::GameServer::Create(options, clock, &error);
        if (!_server || !_server->Start(&error)) throw std::runtime_error("the game server does not start: " + error);
    }
    ~DemoServer() {
        // The server is stopped before any member goes. Members are destroyed in reverse order of
        // declaration, so the server object is also released before its data folder.
        if (_server) _server->Stop();
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_server->Port()); }
    std::shared_ptr<Server::ManualServerClock> clock;

private:
    Platform::Testing::TempFolder _data;
    std::unique_ptr<Server::GameServer> _server;
};

// ---- the windows of other parts of the game, recorded

struct RecordingLinkPopup final : ILinkAccountPopup {
    void Show(std::function<void(SocialType)> onSignIn) override {
        ++shows;
        shown = true;
        signIn = std::move(onSignIn);
    }
    void Hide() override { shown = false; }
    bool IsShown() const override { return shown; }
    void InitLocalizations() override {}
    int shows = 0;
    bool shown = false;
    std::function<void(SocialType)> signIn;
};

// `opens` counts calls while `open` is the present state, so opening twice can be told from
// staying open. Close runs neither callback and keeps the content; a test calls `action` or
// `discard` itself to press a button.
struct RecordingRewardPopup final : IRewardPopup {
    void Open(const Content& c, Action onAction, Action onDiscard) override {
        ++opens;
        open = true;
        content = c;
        action = std::move(onAction);
        discard = std::move(onDiscard);
    }
    void Close() override { open = false; }
    int opens = 0;
    bool open = false;
    Content content;
    Action action;
    Action discard;
};

struct FakeAds final : IRewardedAds {
    bool IsEnabled() const override { return enabled; }
    // The video ends at once and successfully: the callback gets true before this call returns, so
    // the reward code runs inside the caller's own call. The placement is noted first and is
    // already in the list when that code runs.
    void ShowRewardedVideo(std::string_view placement, std::function<void(bool)> onEnd) override {
        placements.emplace_back(placement);
        if (onEnd) onEnd(true);
    }
    bool enabled = true;
    std::vector<std::string> placements;
};

struct RecordingNotEnoughKeys final : INotEnoughKeys {
    void PopupNotEnoughKeys(bool show) override {
        // Only requests to show are counted; a request to hide leaves no trace.
        if (show) ++shows;
    }
    int shows = 0;
};

// Holds the last state asked for, not a history. ShowCounters and ShowKeys both write `withKeys`,
// and HideCounters leaves it alone, so it has a meaning for the screen only while `shown` is true.
struct RecordingCounters final : ICurrencyCounters {
    void ShowCounters(bool keys) override {
        shown = true;
        withKeys = keys;
    }
    void HideCounters() override { shown = false; }
    void ShowKeys(bool show) override { withKeys = show; }
    void UpdateLocalization() override { ++localizations; }
    bool shown = false;
    bool withKeys = false;
    int localizations = 0;
};

// A UTC clock the test moves.
struct TestDateClock final : Core::IDateTimeClock {
    // Local time equals UTC here, which keeps day changes and countdowns the same in whatever time
    // zone the tests run.
    Core::DateTime LocalNow() const override { return Core::DateTime::FromUnixMilliseconds(nowMs); }
    Core::DateTime UtcNow() const override { return Core::DateTime::FromUnixMilliseconds(nowMs); }
    // Fractions are allowed and cut to whole milliseconds: 0.5 hours adds 1,800,000. Time moves
    // only through these calls or a write to `nowMs`, never by itself.
    void AdvanceHours(double hours) { nowMs += static_cast<std::int64_t>(hours * 3600.0 * 1000.0); }
    void AdvanceSeconds(double seconds) { nowMs += static_cast<std::int64_t>(seconds * 1000.0); }
    std::int64_t nowMs = 1740823200000;  // 2025-03-01T10:00:00Z
};

struct BookStart {
    std::string bookId;
    std::string chapterId;
};

// Google Test makes a new fixture object for each test, so the server, the recorders and the lists
// start fresh. The windows hold plain pointers to the recorders, which are members and therefore
// still exist while TearDown runs.
class LibraryTest : public ClientTest {
protected:
    void SetUp() override {
        // The base goes first: the world, manager, preloader, messages window and settings used
        // below come from it.
        ClientTest::SetUp();
        dateClock = std::make_shared<TestDateClock>();
        Core::DateTimeHelper::SetClock(dateClock);
        UseServer(server.BaseUrl());
        GameServerWebClient::SetPlayerSession(&PlayerManager::Instance());
        AnalyticsHelper::IsEnabled = false;
        Core::ObjectLoader::SetDownloadedAssets(std::make_shared<DemoContentAssets>());

        // The configuration is read, changed and set back, so the fields not named here keep the
        // values they had.
        GameConfiguration configuration = manager->GetGameConfiguration();
        configuration.EnabledKeys = true;
        configuration.AdsRewardCount = 7;
        configuration.AndroidDefaultBookId = "demo";
        manager->SetGameConfiguration(configuration);
        Core::GameConfig config;
        Core::ConfigParser::Parse(config, Core::ParseJson(ReadText(SourceDir() / "content/game/config.json")));
        manager->SetConfig(config);

        PlayerManager::Instance().Instantiate();
        InstallLibraryBookCatalog();
        LibraryManager& library = LibraryManager::Instance();
        LibraryServices services;
        // The start of a book is only noted down. No chapter runs, and tests wait for an entry in
        // `starts` to learn that the library asked for one.
        services.InitBook = [this](const std::string& bookId, const std::string& chapterId) {
            starts.push_back(BookStart{bookId, chapterId});
        };
        services.GetStarterBook = [this](const std::string& candidate) { return manager->GetStarterBook(candidate); };
        services.DefaultBookId = [this] { return manager->DefaultStarterBook(); };
        // Stored under the key that IsFirstLaunch reads. The two spellings must stay the same, or
        // the flag set by the library would not be seen by the windows.
        services.SetIsFirstLaunch = [this](bool first) { settings->SetInt("is_fisrt_launch", first ? 1 : 0); };
        services.Messages = messages;
        // The services are in place before Initialize loads the book list, so anything it needs
        // from them is already there.
        library.SetServices(services);
        library.Initialize(LibraryManager::STORIES_LIST);

        Platform::View& root = world.Tree().Root();
        preloaderView = &AddScreen("book_preloader");
        // The book preloader is created before the book window because the window takes a
        // reference to it. Both then go into the controller's windows further down.
        bookPreloader = Platform::Scene::Current().Create<BooksBundlesSystem::BookPreloader>("BookPreloader", *preloaderView,
                                                                                               world.GetScheduler());
        readingView = root.AddChild(std::make_unique<Platform::View>("reading_screen"));
        bookWindow = Platform::Scene::Current().Create<BookWindow>("BookWindow", *readingView, world.GetScheduler(),
                                                                  *bookPreloader, nullptr);
        bookWindow->Hide();

        LibraryWindowServices libraryServices;
        libraryServices.AnotherReward = &anotherReward;
        libraryServices.TechReward = &techReward;
        libraryServices.Ads = &ads;
        libraryServices.NotEnoughKeys = &notEnoughKeys;
        libraryServices.IsFirstLaunch = [this] { return IsFirstLaunch(); };
        GUIControllerWindows windows;
        windows.MainPreloader = preloader;
        windows.BookPreloader = bookPreloader;
        windows.BookWindow = bookWindow;
        windows.WebRequestLoader = loader;
        windows.MessagesWindow = messages;
        windows.CurrencyWindow = &counters;
        windows.LoginPopupMessage = &linkPopup;
        windows.RewardPopup = &offerwallPopup;
        std::string error;
        auto built = BuildLibraryScreens(SourceDir() / "resources", root, world.GetScheduler(), &photoShop,
                                         libraryServices, windows, &error);
        // A failed build stops SetUp here with its message, before the empty result is
        // dereferenced on the next line. Google Test then skips the test body, which would
        // otherwise use null screens.
        ASSERT_TRUE(built.has_value()) << error;
        screens = *built;
        GUIControllerServices guiServices;
        guiServices.IsFirstLaunch = [this] { return IsFirstLaunch(); };
        guiServices.AddSocial = [this](SocialType type) { addedSocial.push_back(type); };
        // These services can be set only now, because the controller is itself one of the built
        // screens.
        screens.gui->SetServices(guiServices);
        // The messages window, the spinner and the preloader stay over the library.
        messages->Window()->BringToFront();
        // A frame of zero length gives the new windows one pass without moving game time, so timed
        // tests still begin at the start of their waits.
        world.Frame(0.0);
    }

    void TearDown() override {
        // The session, clock and assets were set in static places during SetUp and would otherwise
        // reach into the next test. They are cleared while the server still runs, since fixture
        // members are destroyed only after TearDown.
        GameServerWebClient::SetPlayerSession(nullptr);
        Core::DateTimeHelper::SetClock(nullptr);
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        ClientTest::TearDown();
    }

    // A missing key reads as 1, so a new player counts as a first launch until the setting is
    // written as 0.
    bool IsFirstLaunch() const { return settings->GetInt("is_fisrt_launch", 1) == 1; }

    // Frames of 0.02 s with the HTTP client moved on between them, until `done` holds (bounded).
    bool Until(const std::function<bool()>& done, int frames = 2000) {
        for (int frame = 0; frame < frames; ++frame) {
            // The condition is checked before the frame, so one that already holds costs no time.
            // The default bound of 2000 frames is 40 seconds of game time; after it the condition
            // is checked once more, because the last frame may have met it.
            if (done()) return true;
            PlatformServices::Http().WaitForActivity(2);
            PlatformServices::PollHttp();
            world.Frame(0.02);
        }
        return done();
    }
    // Frames until nothing is in flight and `seconds` of game time have passed.
    void Settle(double seconds = 1.0) {
        const double end = world.GetScheduler().TimeSeconds() + seconds;
        // Both conditions must hold at the same moment, so a request sent late in the wait, for
        // instance by another's callback, is waited for too. With the default of one second this
        // takes about 50 frames. The result of Until is dropped, and a caller must check for
        // itself what it waited for.
        Until([&] { return PlatformServices::Http().PendingCount() == 0 && world.GetScheduler().TimeSeconds() >= end; });
    }

    // Signs in as a guest; the fresh database makes this a registration, hence the two accepted
    // results. An ASSERT inside the callback leaves only the callback: `signedIn` stays false and
    // the outer wait fails in turn. In the same way, a failure here returns from the helper, not
    // from the test that called it.
    void SignIn() {
        PlayerManager& player = PlayerManager::Instance();
        bool signedIn = false;
        GameServerDataProvider::Instance().UserSocialAuth(SocialType::guest, "", "", [&](ClientResult result, const Core::JsonNode& node) {
            ASSERT_TRUE(result == ClientResult::Success || result == ClientResult::Success_RegistrationComplete) << ToString(result);
            player.Initialize(node);
            signedIn = true;
        });
        ASSERT_TRUE(Until([&] { return signedIn; }));
    }

    // The player's record as the server holds it now.
    Core::JsonNode ServerRecord() {
        Core::JsonNode record;
        bool answered = false;
        GameServerDataProvider::Instance().UserGetInfo([&](ClientResult result, const Core::JsonNode& node) {
            EXPECT_EQ(result, ClientResult::Success);
            record = node;
            answered = true;
        });
        EXPECT_TRUE(Until([&] { return answered; }));
        return record;
    }

    // Starts a chapter on the server (as the book runner does) with a save standing in it.
    void StartChapter(const std::string& bookId, const std::string& chapterId) {
        PlayerManager& player = PlayerManager::Instance();
        LibraryManager::Instance().SetCurrentBookId(bookId);
        // Only a book without a save gets a default one. An existing save is kept with what it
        // holds, and just its chapter is moved below.
        if (player.GetBookData(bookId) == nullptr) {
            Core::StorySaveDataEntity data;
            data.LastChapterId = chapterId;
            data.LastPartId = std::string(PlayerManager::PART_DEFAULT);
            player.MakeDefaultDataForBook(bookId, data);
        }
        bool started = false;
        // A refusal reports a failure but does not raise the flag, so the wait runs to its bound
        // and the ASSERT then ends the helper. The callbacks refer to locals, which is why each
        // request is waited for before going on.
        player.StartBook(bookId, chapterId, [&] { started = true; }, [] { ADD_FAILURE() << "the server refused the start"; });
        ASSERT_TRUE(Until([&] { return started; }));
        // The save is fetched after the start has been answered, then pointed at the chapter. This
        // matters for a book that already had a save, which may stand in another chapter; the
        // second request brings the server into line.
        Core::StorySaveDataPtr save = player.GetBookData(bookId);
        save->LastChapterId = chapterId;
        bool saved = false;
        player.SaveBookProgress(bookId, save, [&] { saved = true; }, [] { ADD_FAILURE() << "the save was refused"; });
        ASSERT_TRUE(Until([&] { return saved; }));
    }
    // Completes the chapter the player is on, on the server.
    void CompleteCurrentChapter(const std::string& bookId) {
        bool done = false;
        PlayerManager::Instance().CompleteChapter(bookId, [&] { done = true; }, [] { ADD_FAILURE() << "completion refused"; });
        ASSERT_TRUE(Until([&] { return done; }));
    }
    // The end of a chapter: completed, then moved on as the chapter-complete screen's Continue does.
    void FinishChapterAndMoveOn(const std::string& bookId) {
        CompleteCurrentChapter(bookId);
        bool moved = false;
        // Both callbacks raise the flag. The helper waits for an answer of either kind and does
        // not report a refusal, unlike the completion before it.
        PlayerManager::Instance().SaveChapterIsComplete(bookId, [&] { moved = true; }, [&] { moved = true; });
        ASSERT_TRUE(Until([&] { return moved; }));
    }

    // Chapters 1 and 2 read, chapter 3 unlocked for keys and started on the server.
    void ReadToChapterThree() {
        StartChapter("demo", "chapter_1");
        FinishChapterAndMoveOn("demo");
        FinishChapterAndMoveOn("demo");
        bool unlocked = false;
        // Any unlock status ends the wait; whether chapter 3 is really open shows in the
        // StartChapter below, which fails if the server refuses. Settle lets remaining requests
        // finish before that start is sent.
        PlayerManager::Instance().UnlockChapter("demo", "chapter_3", [&](UnlockStatus) { unlocked = true; });
        ASSERT_TRUE(Until([&] { return unlocked; }));
        Settle();
        StartChapter("demo", "chapter_3");
    }

    // A path with no text view gives a marker that contains the path, so a failed comparison names
    // the view that was not found instead of showing an empty string.
    std::string Text(std::string_view path) {
        const auto* text = world.Tree().FindAs<Platform::TextView>(path);
        return text != nullptr ? text->Text() : "<missing " + std::string(path) + ">";
    }
    // A view counts as shown only if its parents are shown too. A path that does not exist gives
    // false, the same as a hidden view, so a check for false needs a path known to be right.
    bool Shown(std::string_view path) {
        const auto* view = world.Tree().Find(path);
        return view != nullptr && view->IsShownInHierarchy();
    }

    // Usable only after SetUp has filled `screens`; before that there is no window behind the
    // reference. The same holds for Gui().
    LibraryWindow& Library() { return *screens.library; }
    GUIController& Gui() { return *screens.gui; }

    // Declared first among these members, so the server is up before the rest is built and goes
    // last, after the recorders and the lists.
    DemoServer server;
    std::shared_ptr<TestDateClock> dateClock;
    LibraryScreens screens;
    Platform::View* preloaderView = nullptr;
    Platform::View* readingView = nullptr;
    BooksBundlesSystem::BookPreloader* bookPreloader = nullptr;
    BookWindow* bookWindow = nullptr;
    LibraryReadingServices photoShop;
    RecordingLinkPopup linkPopup;
    RecordingRewardPopup offerwallPopup;
    RecordingRewardPopup anotherReward;
    RecordingRewardPopup techReward;
    FakeAds ads;
    RecordingNotEnoughKeys notEnoughKeys;
    RecordingCounters counters;
    // Filled in the order the library asked for starts. Chapters begun through the StartChapter
    // helper go straight to PlayerManager and not through the InitBook service set in SetUp.
    std::vector<BookStart> starts;
    std::vector<SocialType> addedSocial;
};

}  // namespace Quillon::Game::Testing
