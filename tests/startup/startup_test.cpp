// The start-up from launch to the library against the real game server: consent, the login
// window, guest and network sign-in, silent sign-in on a later run, linking and its reward,
// switching to the account that owns an identity, account deletion, the failure rows (a server
// that does not answer, a failed check, failed sign-ins) and the retries after the server comes
// back, and the launch language.

#include <fstream>

#include "startup_world.h"

#include "core/json.h"
#include "services/analytics_file_services.h"
#include "startup/game_manager_flows.h"

namespace Quillon::Game::Testing {
namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test serves its own copy of the packed demo (a test may change its catalogue).
        fs::copy(PackedDemo(), _folder.Path() / "content", fs::copy_options::recursive);
        server = std::make_unique<ServerUnderTest>(_folder.Path() / "content", _folder.Path() / "server");
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }
    void TearDown() override { server.reset(); }

    fs::path Data(const std::string& name) const { return _folder.Path() / name; }
    std::unique_ptr<Client> Launch(const std::string& folder, ClientOptions options = {}) {
        return std::make_unique<Client>(Data(folder), server->Url(), std::move(options));
    }
    // The server's catalogue with another consent version (the server reads it at start).
    void SetConsentVersion(int version) {
        const fs::path catalog = server->Content() / "server_catalog.json";
        Core::JsonNode json = Core::ParseJsonOrThrow([&] {
            std::ifstream in(catalog);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }());
        Core::JsonNode* game = json.Find("game");
        if (game == nullptr) game = &json.Set("game", Core::JsonNode::Object());
        game->Set("consent_version", Core::JsonNode(static_cast<std::int64_t>(version)));
        std::ofstream(catalog, std::ios::trunc) << json.ToString(2);
    }
    void RestartServer() {
        server->Stop();
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
    }

    Platform::Testing::TempFolder _folder{"quillon-startup"};
    std::unique_ptr<ServerUnderTest> server;
};

TEST_F(StartupTest, FirstLaunchAcceptsTheAgreementAndSignsInAsAGuestFromTheLoginWindow) {
    auto client = Launch("device");
    // The agreement comes first: nothing signs in until it is accepted, and the send button waits
    // for the tick.
    ASSERT_TRUE(client->Pump([&] { return client->ConsentOpen(); }));
    EXPECT_FALSE(client->LoginShown());
    EXPECT_EQ(PlayerManager::Instance().Player(), nullptr);
    client->Tap("messages_window/user_consent_message/user_consent_message/inner/panel/send");
    client->Wait(0.5);
    EXPECT_TRUE(client->ConsentOpen()) << "send worked without the tick";
    EXPECT_TRUE(client->game->Consent().IsAccept() == false);
    EXPECT_GT(client->Controller().ActualUserConsentVersion(), 0);
    client->Tap("messages_window/user_consent_message/user_consent_message/inner/panel/consent_box");
    client->Tap("messages_window/user_consent_message/user_consent_message/inner/panel/send");

    ASSERT_TRUE(client->Pump([&] { return client->LoginShown(); }));
    EXPECT_FALSE(client->ConsentOpen());
    EXPECT_TRUE(client->Controller().IsServicesInit());
    EXPECT_EQ(client->ads.inits, 1);
    EXPECT_TRUE(client->game->SocialSdk().LinksChecked());
    client->Tap("login_window/start_view/guest");
    ASSERT_TRUE(client->Pump([&] { return client->AtLibrary(); }));

    EXPECT_TRUE(client->store.firstLaunchAtShow);
    EXPECT_TRUE(client->Controller().IsNewUser());
    EXPECT_FALSE(client->Controller().IsNewGdrp());
    EXPECT_FALSE(client->UserId().empty());
    EXPECT_EQ(PlayerManager::Instance().LastSocialType(), SocialType::guest);
    EXPECT_EQ(client->settings->GetInt("is_fisrt_launch"), 1);
    EXPECT_FALSE(client->game->Login().IsEnabled());
    // The remote values came from the content server's remote_config.json.
    EXPECT_EQ(RemoteConfigReader::GetRemoteConfigInt("ask_idfa_reminder_days"), 3);
    EXPECT_EQ(client->game->Manager().StarterBook(), "default");
    // The analytics of a first launch land in the data folder's file sink (written in the
    // background: flushed here before reading).
    const auto sink = std::dynamic_pointer_cast<FileGameAnalyticsService>(AnalyticsHelper::GameAnalytics());
    ASSERT_NE(sink, nullptr) << "the game-analytics service is not the data folder's file";
    sink->Flush();
    std::ifstream analytics(Data("device") / "game_analytics.jsonl");
    const std::string events((std::istreambuf_iterator<char>(analytics)), {});
    EXPECT_NE(events.find("\"authorization\""), std::string::npos) << events;
    EXPECT_NE(events.find("startup_login"), std::string::npos);
    std::printf("[ measure ] a first launch to the library: %d requests, %d frames\n", server->requests.load(),
                client->frames);
}

TEST_F(StartupTest, ASecondRunOnTheSameDataSignsInSilentlyAsTheSamePlayer) {
    std::string first;
    {
        auto client = Launch("device");
        client->FirstLaunchAsGuest();
        first = client->UserId();
    }
    auto again = Launch("device");
    ASSERT_TRUE(again->Pump([&] { return again->AtLibrary(); }));
    EXPECT_EQ(again->UserId(), first);
    EXPECT_FALSE(again->loginEverShown);
    EXPECT_FALSE(again->consentEverShown);
    EXPECT_FALSE(again->store.firstLaunchAtShow);
    EXPECT_FALSE(again->Controller().IsNewUser());
}

TEST_F(StartupTest, ALaterAgreementVersionAsksAgainWithoutCountingANewUser) {
    {
        auto client = Launch("device");
        client->FirstLaunchAsGuest();
    }
    SetConsentVersion(7);
    RestartServer();
    auto again = Launch("device");
    again->AcceptConsent();
    ASSERT_TRUE(again->Pump([&] { return again->AtLibrary(); }));
    EXPECT_TRUE(again->Controller().IsNewGdrp());
    EXPECT_FALSE(again->Controller().IsNewUser());
    EXPECT_EQ(again->Controller().ActualUserConsentVersion(), 7);
    EXPECT_FALSE(again->loginEverShown);
}

TEST_F(StartupTest, LinkingGrantsTheRewardOnceAndTheIdentityReachesTheSamePlayerFromAnotherDevice) {
    std::string userId;
    int crystalsAfterLink = 0;
    {
        auto client = Launch("phone", {.identities = {"facebook:fb-1001:ann@example.com", "google:g-77:ann@example.com"}});
        client->FirstLaunchAsGuest();
        userId = client->UserId();
        const int before = PlayerManager::Instance().Player()->Crystals;
        const int reward = PlayerManager::Instance().Player()->AddSocialReward;
        ASSERT_GT(reward, 0);
        // Book progress to find again on the other device.
        std::optional<ClientResult> bought, started;
        GameServerDataProvider::Instance().BuyChapter([&](ClientResult r, const Core::JsonNode&) { bought = r; },
                                                      "chapter_1");
        ASSERT_TRUE(client->Pump([&] { return bought.has_value(); }));
        GameServerDataProvider::Instance().UserStartBook([&](ClientResult r) { started = r; }, "demo", "chapter_1");
        ASSERT_TRUE(client->Pump([&] { return started.has_value(); }));
        ASSERT_EQ(*started, ClientResult::Success_StartNewBook);

        bool linked = false;
        client->game->Manager().AddSocial(SocialType::facebook, AuthorizationScreenType::settings, [&] { linked = true; });
        ASSERT_TRUE(client->Pump([&] { return client->linkReward.IsOpen(); })) << "no reward popup";
        EXPECT_EQ(client->linkReward.amount, reward);
        EXPECT_EQ(client->linkReward.title, "Account linked");
        EXPECT_FALSE(linked);
        client->linkReward.Collect();
        ASSERT_TRUE(client->Pump([&] { return linked; }));
        crystalsAfterLink = PlayerManager::Instance().Player()->Crystals;
        EXPECT_EQ(crystalsAfterLink, before + reward);
        EXPECT_EQ(PlayerManager::Instance().LastSocialType(), SocialType::facebook);
        EXPECT_EQ(PlayerManager::Instance().LastSocialId(), "fb-1001");

        // A second network on a linked player: no popup, no reward.
        bool second = false;
        client->game->Manager().AddSocial(SocialType::google, AuthorizationScreenType::settings, [&] { second = true; });
        ASSERT_TRUE(client->Pump([&] { return second; }));
        EXPECT_EQ(client->linkReward.shown, 1);
        EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, crystalsAfterLink);
    }
    // Another data folder (another device) signing in with that identity from the login window.
    auto tablet = Launch("tablet", {.identities = {"facebook:fb-1001:ann@example.com"}});
    tablet->AcceptConsent();
    ASSERT_TRUE(tablet->Pump([&] { return tablet->LoginShown(); }));
    tablet->Tap("login_window/start_view/sign_in");
    tablet->Wait(0.4);
    tablet->Tap("login_window/login_view/facebook");
    ASSERT_TRUE(tablet->Pump([&] { return tablet->AtLibrary(); }));
    EXPECT_EQ(tablet->UserId(), userId);
    EXPECT_EQ(PlayerManager::Instance().Player()->Crystals, crystalsAfterLink);
    EXPECT_EQ(PlayerManager::Instance().Player()->LastBookId, "demo");
    EXPECT_TRUE(PlayerManager::Instance().ChapterIsAvailable("chapter_1"));
    EXPECT_FALSE(tablet->store.firstLaunchAtShow);
}

TEST_F(StartupTest, ATakenIdentityOffersTheOtherAccountAndSwitchingSignsInAsIt) {
    std::string owner;
    {
        auto first = Launch("first", {.identities = {"apple:ap-5:bo@example.com"}});
        first->FirstLaunchAsGuest();
        owner = first->UserId();
        bool linked = false;
        first->game->Manager().AddSocial(SocialType::apple, AuthorizationScreenType::login_popup, [&] { linked = true; });
        ASSERT_TRUE(first->Pump([&] { return first->linkReward.IsOpen(); }));
        first->linkReward.Collect();
        ASSERT_TRUE(first->Pump([&] { return linked; }));
    }
    auto second = Launch("second", {.identities = {"apple:ap-5:bo@example.com"}});
    second->FirstLaunchAsGuest();
    const std::string guest = second->UserId();
    ASSERT_NE(guest, owner);
    second->game->Manager().AddSocial(SocialType::apple, AuthorizationScreenType::settings, nullptr);
    ASSERT_TRUE(second->Pump([&] { return second->game->SocialUsed().IsOpen(); }));
    EXPECT_EQ(second->UserId(), guest) << "nothing changes before the player chooses";
    second->Tap("social_used_message/inner/panel/load");
    second->Wait(0.4);
    second->Tap("social_used_message/inner/confirm/accept");
    const int shownBefore = second->store.shown;
    ASSERT_TRUE(second->Pump([&] { return second->store.shown > shownBefore; }));
    EXPECT_EQ(second->UserId(), owner);
    EXPECT_EQ(PlayerManager::Instance().LastSocialType(), SocialType::apple);
    EXPECT_FALSE(second->game->SocialUsed().IsOpen());
}

TEST_F(StartupTest, DeletingTheAccountWipesTheSettingsAsksForConsentAgainAndOpensTheLoginWindow) {
    auto client = Launch("device");
    client->FirstLaunchAsGuest();
    const std::string deleted = client->UserId();
    client->settings->SetString("launch_date", "2027-01-01");
    client->game->DeletePopup().Show();
    client->Wait(0.6);
    client->Tap("delete_account_popup/view/buttons/accept");
    ASSERT_TRUE(client->Pump([&] { return client->ConsentOpen(); }));
    EXPECT_EQ(client->store.closed, 1);
    EXPECT_FALSE(client->settings->HasKey("is_fisrt_launch"));
    EXPECT_FALSE(client->settings->HasKey("launch_date"));
    EXPECT_FALSE(client->settings->HasKey("last_social_type"));
    EXPECT_EQ(PlayerManager::Instance().Player(), nullptr);
    client->AcceptConsent();
    ASSERT_TRUE(client->Pump([&] { return client->LoginShown(); }));
    client->Wait(0.6);  // the deletion popup's hide is over by the time a player taps
    client->Tap("login_window/start_view/guest");
    ASSERT_TRUE(client->Pump([&] { return client->store.shown == 2; }));
    EXPECT_NE(client->UserId(), deleted);
    EXPECT_TRUE(client->store.firstLaunchAtShow);
    EXPECT_EQ(client->ads.inits, 1) << "the services start once per run";
}

// ---- the failure table

TEST_F(StartupTest, ContentThatDoesNotLoadShowsTheBundleErrorAndTheRetryGoesOnOnceItIsBack) {
    server->Stop();
    auto client = Launch("device");
    ASSERT_TRUE(client->Pump([&] { return client->MessageOpen(); }));
    EXPECT_EQ(client->MessageTitle(), "Download failed");
    EXPECT_EQ(client->Controller().CurrentStep(), LoadingController::Step::Config);
    // A retry while it is still down fails again.
    client->PressMessageButton();
    ASSERT_TRUE(client->Pump([&] { return client->MessageOpen(); }));
    std::string error;
    ASSERT_TRUE(server->Start(&error)) << error;
    client->PressMessageButton();
    client->FirstLaunchAsGuest();
}

TEST_F(StartupTest, AGameServerThatDoesNotAnswerKeepsTheConsentMessageUntilItIsBack) {
    ServerUnderTest game(server->Content(), Data("game-server"));
    std::string error;
    ASSERT_TRUE(game.Start(&error)) << error;
    game.Stop();
    auto client = Launch("device", {.gameServer = game.Url()});
    auto failureShown = [&] {
        return client->MessageOpen() && client->MessageTitle() == "No connection" && client->ConsentOpen();
    };
    // The failed check: the network message over the consent message, whose retry runs the
    // start-up again; while the server is down that ends in the same place.
    ASSERT_TRUE(client->Pump(failureShown)) << client->State();
    EXPECT_EQ(client->Controller().CurrentStep(), LoadingController::Step::Consent);
    client->PressMessageButton();
    ASSERT_TRUE(client->Pump(failureShown)) << client->State();
    EXPECT_FALSE(client->LoginShown());
    EXPECT_EQ(PlayerManager::Instance().Player(), nullptr);
    // Back: the retry reaches the consent message alone, and the acceptance goes through.
    ASSERT_TRUE(game.Start(&error)) << error;
    client->PressMessageButton();
    ASSERT_TRUE(client->Pump([&] { return client->ConsentOpen() && !client->MessageOpen() &&
                                          client->http->PendingCount() == 0; }))
        << client->State();
    client->AcceptConsent();
    ASSERT_TRUE(client->Pump([&] { return client->LoginShown(); })) << client->State();
    // The server goes away again during sign-in: the network message, whose retry runs the
    // start-up again once the server is back; the agreement is known then and the login window
    // comes straight after it.
    game.Stop();
    client->Wait(0.4);
    client->Tap("login_window/start_view/guest");
    ASSERT_TRUE(client->Pump([&] { return client->MessageOpen() && client->MessageTitle() == "No connection"; }));
    ASSERT_TRUE(game.Start(&error)) << error;
    client->PressMessageButton();
    ASSERT_TRUE(client->Pump([&] {
        return client->Controller().CurrentStep() == LoadingController::Step::SignIn && client->LoginShown() &&
               !client->MessageOpen() && client->http->PendingCount() == 0;
    })) << client->State();
    EXPECT_FALSE(client->ConsentOpen());
    client->Wait(0.4);
    client->Tap("login_window/start_view/guest");
    ASSERT_TRUE(client->Pump([&] { return client->AtLibrary(); })) << client->State();
}

TEST_F(StartupTest, FailedSignInsLeadBackToTheLoginWindow) {
    {
        auto client = Launch("device");
        client->FirstLaunchAsGuest();
    }
    // A silent sign-in whose provider fails (Apple with no remembered id) opens the login window.
    auto client = Launch("device");
    PlatformServices::Settings().SetInt("last_social_type", static_cast<int>(SocialType::apple));
    PlatformServices::Settings().SetString("launch_date", "2027-01-01");
    ASSERT_TRUE(client->Pump([&] { return client->LoginShown(); }));
    // An interactive sign-in the player cancels in the network's view: the login window stays.
    client->Tap("login_window/start_view/sign_in");
    client->Wait(0.4);
    client->Tap("login_window/login_view/google");
    ASSERT_TRUE(client->Pump([&] { return client->game->SignInPrompt().IsAsking(); }));
    client->Tap("sign_in_view/panel/cancel");
    client->Wait(0.4);
    EXPECT_TRUE(client->LoginShown()) << client->State();
    EXPECT_FALSE(client->game->SignInPrompt().IsAsking());
    EXPECT_EQ(client->store.shown, 0);
    // Typed in the view, the identity signs in (a new player: Google was never linked).
    client->Tap("login_window/login_view/google");
    ASSERT_TRUE(client->Pump([&] { return client->game->SignInPrompt().IsAsking(); })) << client->State();
    auto* id = client->world.Tree().FindAs<Platform::InputFieldView>("sign_in_view/panel/account_id");
    ASSERT_NE(id, nullptr);
    id->SetText("bad id!");
    client->Tap("sign_in_view/panel/sign_in");
    EXPECT_TRUE(client->game->SignInPrompt().IsAsking()) << "an id with a space and ! was taken";
    id->SetText("g-4242");
    client->Tap("sign_in_view/panel/sign_in");
    ASSERT_TRUE(client->Pump([&] { return client->AtLibrary(); })) << client->State();
    EXPECT_EQ(PlayerManager::Instance().LastSocialType(), SocialType::google);
    EXPECT_EQ(PlayerManager::Instance().LastSocialId(), "g-4242");
}

TEST_F(StartupTest, ASilentSignInTheServerRefusesShowsTheErrorThenTheLoginWindow) {
    {
        auto client = Launch("device");
        client->FirstLaunchAsGuest();
    }
    // The remembered way is a Facebook session whose account id the server refuses (longer than
    // any id it keeps): the provider answers, the server sign-in fails.
    auto client = Launch("device");
    PlatformServices::Settings().SetInt("last_social_type", static_cast<int>(SocialType::facebook));
    PlatformServices::Settings().SetString("last_social_id", std::string(300, '7'));
    PlatformServices::Settings().SetString(DesktopIdentityService::SessionKey(SocialType::facebook),
                                           "{\"id\":\"" + std::string(300, '7') + "\",\"email\":\"\"}");
    ASSERT_TRUE(client->Pump([&] { return client->MessageOpen(); })) << client->State();
    EXPECT_EQ(client->MessageTitle(), "No connection");
    EXPECT_FALSE(client->LoginShown());
    client->PressMessageButton();
    ASSERT_TRUE(client->Pump([&] { return client->LoginShown(); })) << client->State();
    client->Wait(0.4);
    client->Tap("login_window/start_view/guest");
    ASSERT_TRUE(client->Pump([&] { return client->AtLibrary(); })) << client->State();
    EXPECT_EQ(PlayerManager::Instance().LastSocialType(), SocialType::guest);
}

// ---- the launch language

TEST_F(StartupTest, AnUnknownLaunchLanguageDoesNotStickAndAKnownOneIsKeptOnceItsTextsAreIn) {
    {
        auto client = Launch("device", {.language = "xx"});
        client->FirstLaunchAsGuest();
        EXPECT_EQ(Core::LanguageHelper::CurrentLanguage(), "en");
        EXPECT_FALSE(client->settings->HasKey("LOCALIZATION_NAME"));
        EXPECT_TRUE(client->Logged("offers no interface language \"xx\""));
    }
    {
        auto client = Launch("device", {.language = "ru"});
        ASSERT_TRUE(client->Pump([&] { return client->AtLibrary(); }));
        EXPECT_EQ(client->settings->GetString("LOCALIZATION_NAME"), "ru");
        EXPECT_EQ(Core::LanguageHelper::CurrentLanguage(), "ru");
    }
    // The next run keeps it without being asked.
    auto client = Launch("device");
    ASSERT_TRUE(client->Pump([&] { return client->AtLibrary(); }));
    EXPECT_EQ(Core::LanguageHelper::CurrentLanguage(), "ru");
}

}  // namespace
}  // namespace Quillon::Game::Testing
