// Every operation of the server API against the real quillon-server, started in-process on a
// free port of 127.0.0.1: sign-in and the record, linking, consent, the advertising identifier,
// book progress, spending, rewards and balances, the developer operations, deletion, and the
// account that moved to another device.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "client_test_support.h"
#include "network/game_server_data_provider.h"
#include "network/game_server_web_client.h"

namespace Quillon::Game {
namespace {

using Core::JsonNode;
using Testing::ClientTest;
using Testing::InProcessGameServer;
using Testing::Json;
using Provider = GameServerDataProvider;

// The signed-in player as the web client sees it.
class Session final : public IPlayerSession {
public:
    // SignInAs fills this from the answer of a sign-in. A test may also write it directly to act
    // as a player whose sign-in is already stored.
    std::string userId;
    int erased = 0;
    std::string CurrentUserId() const override { return userId; }
    // Counts the calls so a test can check how often the sign-in was dropped, and clears the id so
    // CurrentUserId returns an empty string from then on.
    void EraseSocial() override {
        ++erased;
        userId.clear();
    }
};

// Holds what one operation answered. Because result starts as Failed, which is also a real answer,
// only called tells a refusal from no answer at all. For operations that answer with a code alone,
// node stays empty.
struct Answer {
    bool called = false;
    ClientResult result = ClientResult::Failed;
    JsonNode node;
};

class ProviderServerTest : public ClientTest {
protected:
    // Hands both switches to the server: dev turns on the developer operations, and catalog
    // replaces the content text the server runs on. The derived fixtures at the end of the file
    // differ from this one only in these two arguments.
    explicit ProviderServerTest(bool dev = false, std::optional<std::string> catalog = std::nullopt)
        : server(dev, std::move(catalog)) {}

    // The base class sets up first, then the client is pointed at the server. The server is a
    // member, so it already exists and its address is known when this runs.
    void SetUp() override {
        ClientTest::SetUp();
        UseServer(server.BaseUrl());
        GameServerWebClient::SetPlayerSession(&session);
    }
    void TearDown() override {
        // The web client is reached through static functions and outlives the fixture, while
        // session is a member of it. The pointer has to be withdrawn before the fixture is
        // destroyed.
        GameServerWebClient::SetPlayerSession(nullptr);
        ClientTest::TearDown();
    }

    Provider& P() { return Provider::Instance(); }

    // Runs one operation to its answer.
    Answer Json(const std::function<void(Provider::JsonCallback)>& call) {
        Answer answer;
        // The callback writes into the local answer by reference, so the operation has to be
        // pumped to its end before this function returns.
        call([&answer](ClientResult result, const JsonNode& node) {
            answer.called = true;
            answer.result = result;
            answer.node = node;
        });
        // This is EXPECT and not ASSERT because the function returns a value, and the ASSERT
        // macros work only in functions returning void.
        EXPECT_TRUE(Pump([&] { return answer.called; })) << "no answer";
        return answer;
    }
    // The same as Json, for operations whose callback carries only a result code.
    Answer Result(const std::function<void(Provider::ResultCallback)>& call) {
        Answer answer;
        call([&answer](ClientResult result) {
            answer.called = true;
            answer.result = result;
        });
        EXPECT_TRUE(Pump([&] { return answer.called; })) << "no answer";
        return answer;
    }

    // Signs in as a guest from `device` and takes the record's user id.
    JsonNode SignInAs(const std::string& device, SocialType type = SocialType::guest, const std::string& id = "") {
        // The device is captured by value, since the source stays installed after this function
        // returns and is asked again by later requests.
        DeviceIdHelper::SetDeviceIdSource([device] { return device; });
        // The sign-in starts with no player, and the id is set again only from the answer, so an
        // id left from an earlier SignInAs cannot be mistaken for the new one.
        session.userId.clear();
        const Answer answer = Json([&](auto cb) { P().UserSocialAuth(type, id, "", cb); });
        // Both codes are fine here: a device or identity the server has not seen gives
        // Success_RegistrationComplete, a known one gives Success. Tests that care about the
        // difference call UserSocialAuth themselves.
        EXPECT_TRUE(answer.result == ClientResult::Success || answer.result == ClientResult::Success_RegistrationComplete);
        session.userId = answer.node["user_id"].AsString();
        // With an empty id the web client sends no user-id header, so the operations that follow
        // would run without a player.
        EXPECT_FALSE(session.userId.empty());
        return answer.node;
    }

    // Reads the player's record from the server again, so tests can check what was stored and not
    // just what an operation answered. It expects a signed-in player and fails the test on any
    // result but Success.
    JsonNode Record() {
        const Answer answer = Json([&](auto cb) { P().UserGetInfo(cb); });
        EXPECT_EQ(answer.result, ClientResult::Success);
        return answer.node;
    }

    // Builds the text of a save of the book "lighthouse" that stands at the given chapter with the
    // given options used. The step is 4 and not 0, so a test can see both that a save was stored
    // and that a restart set it back.
    static std::string SaveJson(const std::string& chapter, const std::vector<std::string>& options = {}) {
        JsonNode save = Json(R"({"hero_name": "Mara", "last_bg_image": "bg", "last_sound": "", "last_chapter_id": "",
            "last_part_id": "__default", "last_step_id": 4, "last_hero_id": "hero", "last_hero_cloth_id": "",
            "last_hero_head_id": "", "outift_id_before_force": "", "head_id_before_force": "",
            "completed_chapters": [], "book_complete": false, "used_options": [], "id": "lighthouse"})");
        save.Set("last_chapter_id", chapter);
        // The list is filled first and then set as a whole. With no options the save still carries
        // used_options, as an empty array.
        JsonNode list = JsonNode::Array();
        for (const auto& option : options) list.Push(option);
        save.Set("used_options", list);
        return save.ToString(2);
    }

    // The member Json that runs an operation hides Testing::Json inside the class and its tests.
    // This overload brings the text form back; a string literal selects it, a lambda selects the
    // other. It is static because SaveJson is.
    static JsonNode Json(std::string_view text) { return Testing::Json(text); }

    // GoogleTest makes a new fixture for each test, so every test gets its own server. That is why
    // they can all sign in as "phone-a" and count from the same starting balances.
    InProcessGameServer server;
    Session session;
};

// SignInAs is not called, so there is no user id at any point. The check answers Failed but still
// hands on a node, and its actual_version is what AcceptUserConsent must be given: 1 is refused, 2
// is accepted, and the next check is then a Success.
TEST_F(ProviderServerTest, ConsentIsAskedAndAcceptedBeforeSignIn) {
    // A device that never accepted any version: result 0, a first start.
    Answer check = Json([&](auto cb) { P().CheckUserConsent(cb); });
    EXPECT_EQ(check.result, ClientResult::Failed);
    const int version = check.node["actual_version"].AsInt();
    EXPECT_EQ(version, 2);
    EXPECT_EQ(Result([&](auto cb) { P().AcceptUserConsent(cb, version - 1); }).result, ClientResult::Failed)
        << "an older version is refused";
    // Two answers were Failed by now, but only one report exists. A Failed check is an expected
    // outcome and goes unreported; a Failed acceptance does not.
    EXPECT_EQ(reports.size(), 1U) << "and that result is reported";
    EXPECT_EQ(Result([&](auto cb) { P().AcceptUserConsent(cb, version); }).result, ClientResult::Success);
    EXPECT_EQ(Json([&](auto cb) { P().CheckUserConsent(cb); }).result, ClientResult::Success);
}

// Calls UserSocialAuth directly instead of SignInAs, because the point is which of the two success
// codes comes back: registration the first time, plain Success the second time with the same user
// id.
TEST_F(ProviderServerTest, SignInRegistersOnceAndTheRecordFollows) {
    DeviceIdHelper::SetDeviceIdSource([] { return std::string("phone-a"); });
    const Answer first = Json([&](auto cb) { P().UserSocialAuth(SocialType::guest, "", "", cb); });
    EXPECT_EQ(first.result, ClientResult::Success_RegistrationComplete);
    const std::string userId = first.node["user_id"].AsString();
    EXPECT_FALSE(userId.empty());
    // A new account starts with 20 crystals and 2 keys. The sums in the later tests start from
    // these two numbers.
    EXPECT_EQ(first.node["crystals"].AsInt(), 20);
    EXPECT_EQ(first.node["keys"].AsInt(), 2);
    EXPECT_TRUE(first.node.HasKey("user_devices ")) << "the key with its blank";

    const Answer again = Json([&](auto cb) { P().UserSocialAuth(SocialType::guest, "", "", cb); });
    EXPECT_EQ(again.result, ClientResult::Success);
    EXPECT_EQ(again.node["user_id"].AsString(), userId);
    // UserAuth names no identity, so the server has only the device to go by, and it finds the
    // same account.
    const Answer byDevice = Json([&](auto cb) { P().UserAuth(cb); });
    EXPECT_EQ(byDevice.result, ClientResult::Success);
    EXPECT_EQ(byDevice.node["user_id"].AsString(), userId);

    // The direct calls above leave the session empty, so the id must be set by hand before Record
    // can ask for this player.
    session.userId = userId;
    EXPECT_EQ(Record()["user_id"].AsString(), userId);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProviderServerTest, LinkingRewardsOnceAndATakenIdentityHandsOnItsOwner) {
    // The id is kept because the session moves on to the second phone's account below, and both
    // later checks compare against the first owner.
    const std::string first = SignInAs("phone-a")["user_id"].AsString();
    EXPECT_EQ(Json([&](auto cb) { P().UserAddSocial(SocialType::google, "g-100", "mara@example.org", cb); }).result,
              ClientResult::Success);
    const JsonNode record = Record();
    EXPECT_EQ(record["google_id"].AsString(), "g-100");
    EXPECT_EQ(record["crystals"].AsInt(), 20 + 25) << "the one-time link reward";

    // This registers a separate guest account, so the next attempt to link "g-100" comes from a
    // player who does not own it.
    SignInAs("phone-b");
    const Answer taken = Json([&](auto cb) { P().UserAddSocial(SocialType::google, "g-100", "", cb); });
    EXPECT_EQ(taken.result, ClientResult::Error_SocialIdIsTaken);
    EXPECT_EQ(taken.node["user_id"].AsString(), first) << "the record of the account that owns the identity";

    // Signing in with that identity on the second phone reaches the first account.
    EXPECT_EQ(SignInAs("phone-b", SocialType::google, "g-100")["user_id"].AsString(), first);
}

TEST_F(ProviderServerTest, TheAdvertisingIdentifierOfADesktopIsARefusal) {
    SignInAs("phone-a");
    // This is a count and not a flag, so the condition below holds only if the callback ran
    // exactly once.
    int done = 0;
    P().SendAdvertisingId(false, [&] { ++done; });
    ASSERT_TRUE(Pump([&] { return done == 1; }));
    EXPECT_TRUE(settings->HasKey("id_was_send")) << "\"denied\" is stored (result 2), a success";
    EXPECT_EQ(Result([&](auto cb) { P().UserSendAdvertisingId(cb, "ad-1234", true); }).result, ClientResult::Success);
    EXPECT_EQ(Result([&](auto cb) { P().UserCheckIdfa(cb); }).result, ClientResult::Error_IDFAEmpty)
        << "a desktop has no identifier to check";
    // Error_IDFAEmpty is an expected outcome here, so it leaves no report either.
    EXPECT_TRUE(reports.empty());
}

// Walks one book through its life in order, and each step depends on the one before. The account
// starts with 2 keys: the free chapter takes none, chapter 2 takes one, and the key left over does
// not pay for chapter 3.
TEST_F(ProviderServerTest, ABookFromItsFreeChapterToItsEnd) {
    SignInAs("phone-a");
    const std::string book = "lighthouse";
    EXPECT_EQ(Result([&](auto cb) { P().UserStartBook(cb, book, "lighthouse_ch2"); }).result, ClientResult::Failed)
        << "a chapter not unlocked cannot start";
    EXPECT_TRUE(reports.empty()) << "result 0 is a known failure";

    // The free chapter goes through BuyChapter as well and answers with a code of its own. It
    // costs nothing: after chapter 2 is bought below, 1 of the 2 keys is left.
    Answer free = Json([&](auto cb) { P().BuyChapter(cb, "lighthouse_ch1"); });
    EXPECT_EQ(free.result, ClientResult::Success_ChapterIsFree);
    EXPECT_EQ(Result([&](auto cb) { P().UserStartBook(cb, book, "lighthouse_ch1"); }).result,
              ClientResult::Success_StartNewBook);
    EXPECT_EQ(Result([&](auto cb) { P().UserSaveBookProgress(cb, SaveJson("lighthouse_ch1")); }).result,
              ClientResult::Success);
    EXPECT_EQ(Result([&](auto cb) { P().UserStartBook(cb, book, "lighthouse_ch1"); }).result, ClientResult::Success)
        << "started before";
    // The 4 is the step written by SaveJson, so the save reached the record under the book's id.
    EXPECT_EQ(Record()["histories"][book]["last_step_id"].AsInt(), 4);

    Answer bought = Json([&](auto cb) { P().BuyChapterForKeys(cb, "lighthouse_ch2"); });
    EXPECT_EQ(bought.result, ClientResult::Success);
    EXPECT_EQ(bought.node["keys"].AsInt(), 1);
    EXPECT_TRUE(bought.node.HasKey("next_keys_update"));
    // The chapter was bought with BuyChapterForKeys, yet BuyChapter knows it as owned, so both
    // operations share one record of ownership.
    EXPECT_EQ(Json([&](auto cb) { P().BuyChapter(cb, "lighthouse_ch2"); }).result, ClientResult::Error_AlreadyOwned);
    EXPECT_EQ(Json([&](auto cb) { P().BuyChapter(cb, "lighthouse_ch3"); }).result, ClientResult::Error_NotEnoughKeys);

    EXPECT_EQ(Result([&](auto cb) { P().UserCompleteLastChapter(cb, book, "lighthouse_ch1"); }).result,
              ClientResult::Success_ChapterComplete);
    EXPECT_EQ(Result([&](auto cb) { P().UserCompleteLastChapter(cb, book, "lighthouse_ch3"); }).result,
              ClientResult::Success_BookComplete)
        << "the book's last chapter";
    // The save sent above said book_complete false, so the true read here was set by completing
    // the last chapter.
    EXPECT_TRUE(Record()["histories"][book]["book_complete"].AsBool());
    EXPECT_EQ(Result([&](auto cb) { P().UserCompleteLastChapter(cb, "orchard", "orchard_ch1"); }).result,
              ClientResult::Error_BookWasNotStarted);

    // The first reset removes the book's entry from histories altogether, which is why the second
    // one finds a book that was never started and HasKey is false.
    EXPECT_EQ(Result([&](auto cb) { P().UserResetBook(cb, book); }).result, ClientResult::Success);
    EXPECT_EQ(Result([&](auto cb) { P().UserResetBook(cb, book); }).result, ClientResult::Error_BookWasNotStarted);
    EXPECT_FALSE(Record()["histories"].HasKey(book));
    // All the refusals above, including the plain Failed of the first start, are known outcomes of
    // their operations and produce no report.
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProviderServerTest, RestartingAChapterForKeys) {
    SignInAs("phone-a");
    // The results of these two purchases are ignored because they only prepare the account:
    // chapter 1 is free and chapter 2 takes one of the 2 keys.
    Json([&](auto cb) { P().BuyChapter(cb, "lighthouse_ch1"); });
    Json([&](auto cb) { P().BuyChapterForKeys(cb, "lighthouse_ch2"); });  // one key left
    // Owning chapters does not make a book started. The refusal takes no key either, since the
    // restart below still finds one to spend.
    EXPECT_EQ(Json([&](auto cb) { P().UserResetLastChapter(cb, "lighthouse"); }).result,
              ClientResult::Error_BookWasNotStarted);

    // A save alone is enough for the book to count as started; UserStartBook is never called in
    // this test. The two options belong to different chapters, so the restart can be seen to keep
    // one and drop the other.
    Result([&](auto cb) {
        P().UserSaveBookProgress(cb, SaveJson("lighthouse_ch2", {"lighthouse_opt_ch1_lantern", "lighthouse_opt_ch2_boat"}));
    });
    const Answer restarted = Json([&](auto cb) { P().UserResetLastChapter(cb, "lighthouse"); });
    EXPECT_EQ(restarted.result, ClientResult::Success_ProgressWasClearedForChapter);
    // The restart spends the last key: 2 at the start, 1 after chapter 2, 0 now.
    EXPECT_EQ(restarted.node["keys"].AsInt(), 0);
    EXPECT_TRUE(restarted.node.HasKey("next_keys_update"));
    const JsonNode save = Record()["histories"]["lighthouse"];
    EXPECT_EQ(save["last_step_id"].AsInt(), 0);
    // Only the option of the restarted chapter 2 is taken back; the one chosen in chapter 1 stays.
    EXPECT_EQ(save["used_options"], Json(R"(["lighthouse_opt_ch1_lantern"])"));
    EXPECT_EQ(Json([&](auto cb) { P().UserResetLastChapter(cb, "lighthouse"); }).result,
              ClientResult::Error_NotEnoughKeysForRestartChapter);

    // Moves the save back to chapter 1. The restart then succeeds with no key left, right after
    // the same call was refused for chapter 2, so restarting the whole book costs no key.
    Result([&](auto cb) { P().UserSaveBookProgress(cb, SaveJson("lighthouse_ch1")); });
    EXPECT_EQ(Json([&](auto cb) { P().UserResetLastChapter(cb, "lighthouse"); }).result,
              ClientResult::Success_ProgressWasClearedForBook)
        << "restarting the first chapter restarts the book";
}

// The order of the purchases matters, because each one runs on the crystals the earlier ones left.
TEST_F(ProviderServerTest, SpendingCrystalsOnStoryItems) {
    SignInAs("phone-a");  // 20 crystals
    const Answer option = Json([&](auto cb) { P().BuyOption(cb, "lighthouse_opt_ch1_lantern"); });
    EXPECT_EQ(option.result, ClientResult::Success);
    // The option costs 15, so 5 of the 20 crystals are left. That is too little for the second
    // option, the head and the photo below.
    EXPECT_EQ(option.node["crystals"].AsInt(), 5);
    EXPECT_EQ(Json([&](auto cb) { P().BuyOption(cb, "lighthouse_opt_ch1_lantern"); }).result,
              ClientResult::Error_AlreadyOwned);
    const Answer poor = Json([&](auto cb) { P().BuyOption(cb, "lighthouse_opt_ch2_boat"); });
    EXPECT_EQ(poor.result, ClientResult::Error_NotEnoughCrystals);
    EXPECT_EQ(poor.node["crystals"].AsInt(), 5) << "the entity comes with the refusal";
    EXPECT_EQ(Json([&](auto cb) { P().BuyOutfit(cb, "outfit_plain"); }).result, ClientResult::Success);
    EXPECT_EQ(Json([&](auto cb) { P().BuyHead(cb, "head_braid"); }).result, ClientResult::Error_NotEnoughCrystals);
    EXPECT_EQ(Json([&](auto cb) { P().BuyPhoto(cb, "lighthouse_photo_dawn"); }).result,
              ClientResult::Error_NotEnoughCrystals);
    // Discovering is separate from buying: the same photo was just refused for lack of crystals
    // and can still be discovered, once.
    EXPECT_EQ(Json([&](auto cb) { P().DiscoverPhoto(cb, "lighthouse_photo_dawn"); }).result, ClientResult::Success);
    EXPECT_EQ(Json([&](auto cb) { P().DiscoverPhoto(cb, "lighthouse_photo_dawn"); }).result,
              ClientResult::Error_AlreadyOwned);
    // The record lists what succeeded and nothing else: the option refused for its price is
    // missing from available_options.
    const JsonNode record = Record();
    EXPECT_EQ(record["available_options"], Json(R"(["lighthouse_opt_ch1_lantern"])"));
    EXPECT_EQ(record["available_outfits"], Json(R"(["outfit_plain"])"));
    EXPECT_EQ(record["discovered_photos"], Json(R"(["lighthouse_photo_dawn"])"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProviderServerTest, RewardsAndBalances) {
    SignInAs("phone-a");
    EXPECT_EQ(Json([&](auto cb) { P().UserRewardUser(cb, "lighthouse_reward_ch1"); }).result, ClientResult::Success);
    EXPECT_EQ(Json([&](auto cb) { P().UserRewardUser(cb, "lighthouse_reward_ch1"); }).result,
              ClientResult::Error_AlreadyRewarded);
    const Answer currency = Json([&](auto cb) { P().UserGetCurrency(cb); });
    EXPECT_EQ(currency.result, ClientResult::Success);
    // The reward is 10 crystals, paid once: 20 + 10 = 30. Had the repeated claim paid too, this
    // would be 40.
    EXPECT_EQ(currency.node["crystals"].AsInt(), 30);
    EXPECT_EQ(currency.node["keys"].AsInt(), 2);
    EXPECT_EQ(currency.node["available_daily_ads_rewards"].Count(), 3U);

    const Answer daily = Json([&](auto cb) { P().UserGetFreeDailyReward(cb); });
    EXPECT_EQ(daily.result, ClientResult::Success);
    EXPECT_EQ(daily.node["available_daily_free_reward"].AsInt(), 0);
    const Answer dailyAgain = Json([&](auto cb) { P().UserGetFreeDailyReward(cb); });
    EXPECT_EQ(dailyAgain.result, ClientResult::Error_AlreadyRewarded);
    EXPECT_TRUE(dailyAgain.node.HasKey("next_update")) << "the reward state comes with the refusal";
    // Moves the server's own clock forward by 86400 seconds, one day, so the daily reward comes
    // due without waiting.
    server.clock->Advance(24 * 3600);
    EXPECT_EQ(Json([&](auto cb) { P().UserGetFreeDailyReward(cb); }).result, ClientResult::Success) << "a new day";

    const Answer offerwall = Json([&](auto cb) { P().UserGetAdditionalCrystals(cb); });
    EXPECT_EQ(offerwall.result, ClientResult::Failed) << "no offerwall crystals to credit";
    EXPECT_TRUE(offerwall.node.HasKey("result")) << "Failed still hands on the entity";

    const Answer tech = Json([&](auto cb) { P().UserTechIssueReward(true, cb); });
    EXPECT_EQ(tech.result, ClientResult::Success);
    EXPECT_EQ(tech.node["user_id"].AsString(), session.userId) << "the player record";
    EXPECT_EQ(Json([&](auto cb) { P().UserTechIssueReward(true, cb); }).result, ClientResult::Error_AlreadyRewarded);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProviderServerTest, DeletingTheAccount) {
    SignInAs("phone-a");
    EXPECT_EQ(Result([&](auto cb) { P().DeleteAccount(cb); }).result, ClientResult::Success);
    // Record is not used here because it expects Success, and the account is gone.
    const Answer gone = Json([&](auto cb) { P().UserGetInfo(cb); });
    EXPECT_EQ(gone.result, ClientResult::Failed);
    // ASSERT stops the test if there is no report, since the next lines index the list.
    ASSERT_EQ(reports.size(), 1U);
    // The report quotes the path and the raw response. Here the status of the whole response is 0,
    // unlike the refusals in other tests, which leave no report.
    EXPECT_NE(reports[0].find("api: api/user/get-user, result: {\"status\":0"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("server status: Failed"), std::string::npos);
    EXPECT_FALSE(MessageOpen()) << "status Failed shows no message";
}

TEST_F(ProviderServerTest, DeveloperOperationsAreNotServedWithoutDev) {
    SignInAs("phone-a");
    // The Result helper would fail this test, because it expects an answer. A flag and Drain are
    // used instead, so that everything outstanding has run before the absence of a call is
    // checked.
    bool answered = false;
    P().RequestResources([&](ClientResult) { answered = true; });
    Drain();
    EXPECT_FALSE(answered) << "HTTP 404: dropped without a callback";
    EXPECT_FALSE(MessageOpen());
}

// The same fixture with the developer operations switched on.
class ProviderDevServerTest : public ProviderServerTest {
protected:
    ProviderDevServerTest() : ProviderServerTest(true) {}
};

TEST_F(ProviderDevServerTest, DeveloperOperations) {
    SignInAs("phone-a");
    EXPECT_EQ(Result([&](auto cb) { P().RequestResources(cb); }).result, ClientResult::Success);
    EXPECT_EQ(Record()["crystals"].AsInt(), 20 + 1000);
    EXPECT_EQ(Result([&](auto cb) { P().ClearServerData(cb); }).result, ClientResult::Success);
    // The first call removed the player, so the same session now asks for one the server does not
    // know.
    EXPECT_EQ(Result([&](auto cb) { P().ClearServerData(cb); }).result, ClientResult::Error_UserNotFound);
}

// Takes the server catalog of the test data, switches on single_active_device and returns the
// result as text, so the test follows the rest of the catalog as it is.
std::string SingleDeviceCatalog() {
    std::ifstream in(std::string(QUILLON_SOURCE_DIR) + "/tests/data/server_content/server_catalog.json");
    std::stringstream text;
    text << in.rdbuf();
    JsonNode catalog = Core::ParseJsonOrThrow(text.str());
    // Find gives a pointer into catalog, so the Set below changes the document that is written out
    // at the end.
    JsonNode* game = catalog.Find("game");
    game->Set("single_active_device", true);
    return catalog.ToString(2);
}

class ProviderSingleDeviceTest : public ProviderServerTest {
protected:
    ProviderSingleDeviceTest() : ProviderServerTest(false, SingleDeviceCatalog()) {}
};

TEST_F(ProviderSingleDeviceTest, AnAccountSignedInElsewhereAsksForAFreshSignIn) {
    // Signing in with an identity instead of as a guest lets both phones reach one account; the
    // second sign-in then makes "phone-b" the active device.
    const std::string user = SignInAs("phone-a", SocialType::apple, "apple-1")["user_id"].AsString();
    SignInAs("phone-b", SocialType::apple, "apple-1");
    // Back on the first phone, with its old session.
    DeviceIdHelper::SetDeviceIdSource([] { return std::string("phone-a"); });
    // The account is the same on both phones, so the request below differs from an accepted one
    // only in the device it comes from.
    session.userId = user;
    const Answer answer = Json([&](auto cb) { P().UserGetCurrency(cb); });
    EXPECT_EQ(answer.result, ClientResult::Failed);
    // The text checks and the button press need an open message, so the test stops here if there
    // is none.
    ASSERT_TRUE(MessageOpen());
    EXPECT_EQ(MessageText("title"), "Signed in elsewhere");
    EXPECT_EQ(MessageText("button/label"), "OK");
    // Pressing the button is what drops the sign-in and asks for a new one; the counts below are
    // read only afterwards.
    PressMessageButton();
    EXPECT_EQ(session.erased, 1) << "the stored sign-in is forgotten";
    EXPECT_EQ(retryAuthCount, 1) << "and start-up signs in afresh";
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_NE(reports[0].find("server status: AccountUsedInAnotherDevice"), std::string::npos);
}

}  // namespace
}  // namespace Quillon::Game
