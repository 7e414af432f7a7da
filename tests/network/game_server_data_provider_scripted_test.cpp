// The server API against a scripted server: every operation's result table, the error reports,
// the shared status handling with its messages, input checks, the callback slots, and the
// advertising identifier. The real server never answers most of these.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/advertising_id_provider.h"
#include "core/date_time.h"
#include "client_test_support.h"
#include "network/game_server_data_provider.h"
#include "network/game_server_web_client.h"

namespace Quillon::Game {
namespace {

using Core::JsonNode;
using Testing::ClientTest;
using Testing::Json;
using Testing::ScriptedGameServer;
using Provider = GameServerDataProvider;

// What a callback delivered. The result starts as Failed, which is also a genuine answer, so the
// tests look at calls first: 0 means no callback ran, 1 with Failed means the operation answered
// with a failure.
struct Recorded {
    int calls = 0;
    ClientResult result = ClientResult::Failed;
    JsonNode node;
};

// The callback keeps a reference to the recorder, so the recorder must outlive the answer. A
// second answer overwrites result and node while calls goes on counting; the slot test relies on
// this to see the last of two answers.
Provider::JsonCallback JsonInto(Recorded& r) {
    return [&r](ClientResult result, const JsonNode& node) {
        ++r.calls;
        r.result = result;
        r.node = node;
    };
}
// The form without a node stores an empty one, so the same IsEmpty() check on the recorder works
// for both callback forms.
Provider::ResultCallback ResultInto(Recorded& r) {
    return [&r](ClientResult result) {
        ++r.calls;
        r.result = result;
        r.node = JsonNode();
    };
}

// One operation of the API, called with inputs that pass its checks.
struct Operation {
    const char* name;
    // Keeps its leading slash, because the scripted server looks answers up by the exact request
    // path. The error reports name the same path without the slash.
    const char* path;
    std::function<void(Provider&, Recorded&)> call;
    bool jsonForm;  // answers (result, node)
};

// Built on first use and kept until the program ends, so the references handed out by Op() stay
// valid. The tests that loop over this list cover a new operation as soon as it has a row here.
const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations = {
        {"UserSocialAuth", "/api/user/social-auth",
         [](Provider& p, Recorded& r) { p.UserSocialAuth(SocialType::guest, "", "", JsonInto(r)); }, true},
        {"UserAuth", "/api/user/auth", [](Provider& p, Recorded& r) { p.UserAuth(JsonInto(r)); }, true},
        {"UserGetInfo", "/api/user/get-user", [](Provider& p, Recorded& r) { p.UserGetInfo(JsonInto(r)); }, true},
        {"UserAddSocial", "/api/user/add-social",
         [](Provider& p, Recorded& r) { p.UserAddSocial(SocialType::google, "g-1", "m@x.y", JsonInto(r)); }, true},
        {"DeleteAccount", "/api/user/delete", [](Provider& p, Recorded& r) { p.DeleteAccount(ResultInto(r)); }, false},
        {"CheckUserConsent", "/api/user/check-consent", [](Provider& p, Recorded& r) { p.CheckUserConsent(JsonInto(r)); }, true},
        {"AcceptUserConsent", "/api/user/accept-consent",
         [](Provider& p, Recorded& r) { p.AcceptUserConsent(ResultInto(r), 3); }, false},
        {"UserSendAdvertisingId", "/api/user/add-user-data",
         [](Provider& p, Recorded& r) { p.UserSendAdvertisingId(ResultInto(r), "ad-1", true); }, false},
        {"UserCheckIdfa", "/api/user/check-idfa", [](Provider& p, Recorded& r) { p.UserCheckIdfa(ResultInto(r)); }, false},
        {"ClearServerData", "/api/dev/user/delete", [](Provider& p, Recorded& r) { p.ClearServerData(ResultInto(r)); }, false},
        {"RequestResources", "/api/dev/user/add-resources",
         [](Provider& p, Recorded& r) { p.RequestResources(ResultInto(r)); }, false},
        {"UserStartBook", "/api/user/start-book",
         [](Provider& p, Recorded& r) { p.UserStartBook(ResultInto(r), "book", "book_ch1"); }, false},
        {"UserSaveBookProgress", "/api/user/save-book-progress",
         [](Provider& p, Recorded& r) { p.UserSaveBookProgress(ResultInto(r), R"({"last_step_id": 3, "id": "book"})"); },
         false},
        {"UserCompleteLastChapter", "/api/user/complete-last-chapter",
         [](Provider& p, Recorded& r) { p.UserCompleteLastChapter(ResultInto(r), "book", "book_ch1"); }, false},
        {"UserResetBook", "/api/user/reset-book", [](Provider& p, Recorded& r) { p.UserResetBook(ResultInto(r), "book"); },
         false},
        {"UserResetLastChapter", "/api/user/reset-last-chapter",
         [](Provider& p, Recorded& r) { p.UserResetLastChapter(JsonInto(r), "book"); }, true},
        {"BuyChapter", "/api/buy/chapter", [](Provider& p, Recorded& r) { p.BuyChapter(JsonInto(r), "book_ch2"); }, true},
        {"BuyChapterForKeys", "/api/buy/chapter-for-keys",
         [](Provider& p, Recorded& r) { p.BuyChapterForKeys(JsonInto(r), "book_ch2"); }, true},
        {"BuyOption", "/api/buy/option", [](Provider& p, Recorded& r) { p.BuyOption(JsonInto(r), "opt_ch1_a"); }, true},
        {"BuyOutfit", "/api/buy/outfit", [](Provider& p, Recorded& r) { p.BuyOutfit(JsonInto(r), "outfit"); }, true},
        {"BuyHead", "/api/buy/head", [](Provider& p, Recorded& r) { p.BuyHead(JsonInto(r), "head"); }, true},
        {"BuyPhoto", "/api/buy/photo", [](Provider& p, Recorded& r) { p.BuyPhoto(JsonInto(r), "photo"); }, true},
        {"DiscoverPhoto", "/api/user/open-photo", [](Provider& p, Recorded& r) { p.DiscoverPhoto(JsonInto(r), "photo"); },
         true},
        {"UserRewardUser", "/api/user/reward-user", [](Provider& p, Recorded& r) { p.UserRewardUser(JsonInto(r), "reward"); },
         true},
        {"UserGetCurrency", "/api/user/get-currency", [](Provider& p, Recorded& r) { p.UserGetCurrency(JsonInto(r)); }, true},
        {"UserGetFreeDailyReward", "/api/user/get-free-daily-reward",
         [](Provider& p, Recorded& r) { p.UserGetFreeDailyReward(JsonInto(r)); }, true},
        {"UserGetAdditionalCrystals", "/api/user/get-additional-crystals",
         [](Provider& p, Recorded& r) { p.UserGetAdditionalCrystals(JsonInto(r)); }, true},
        {"UserTechIssueReward", "/api/user/issue-reward",
         [](Provider& p, Recorded& r) { p.UserTechIssueReward(true, JsonInto(r)); }, true},
    };
    return operations;
}

// Compares text, not pointers, since one side is a string_view. A misspelt name in a case table
// throws, which GoogleTest reports as a failure of the running test, so a row cannot be skipped
// silently.
const Operation& Op(std::string_view name) {
    for (const Operation& op : Operations())
        if (op.name == name) return op;
    throw std::invalid_argument(std::string(name));
}

// What the callback's node must hold: nothing, the whole result entity, or just the player record
// inside it. The scripted entity has "marker" at its top level and "user_id" inside "player", so
// the two non-empty kinds cannot be mistaken for each other.
enum class Node { None, Entity, Player };

// GoogleTest builds a new fixture for each test, so scripts, held paths and the request list start
// empty. Within one test they add up, which is why loops over several cases count requests from a
// starting value or clear the reports themselves.
class ProviderScriptedTest : public ClientTest {
protected:
    // The base set-up has to run first: it creates the game manager whose configuration
    // UseServer() reads and changes. The server is already listening by then, because its
    // constructor binds the port.
    void SetUp() override {
        ClientTest::SetUp();
        UseServer(server.BaseUrl());
    }

    // An Ok answer whose entity is recognisable, with a player record inside.
    void ScriptResult(const Operation& op, int result) {
        // For result 2 the body is status 1 with the entity
        // {"result":2,"marker":"entity","player":{"user_id":"u-1"}}. The server's own ScriptResult
        // sends the bare {"result":2} instead, which keeps the expected report texts short where
        // the node does not matter.
        server.ScriptOk(op.path, Json(R"({"result": )" + std::to_string(result) +
                                      R"(, "marker": "entity", "player": {"user_id": "u-1"}})"));
    }

    // Makes one full round trip: starts the operation, then pumps frames until no request is in
    // flight. The callback writes into a local variable, so Drain() has to come before the return.
    // It also gives calls == 0 a meaning: the answer came in and was dropped, it is not merely
    // late.
    Recorded Call(const Operation& op) {
        Recorded recorded;
        op.call(Provider::Instance(), recorded);
        Drain();
        return recorded;
    }

    // As a member of the derived class it is destroyed after TearDown() but before the base's
    // members, so its threads are joined while the client world still exists.
    ScriptedGameServer server;
};

// ---------------------------------------------------------------- result tables

struct ResultCase {
    const char* operation;
    int result;
    ClientResult answer;
    Node node;
};

// Every row scripts an answer with status Ok, so just the result number decides the outcome. The
// same number means different things per operation: 0 is Error_NotEnoughKeys for BuyChapter,
// Error_AlreadyOwned for DiscoverPhoto and Success for DeleteAccount.
TEST_F(ProviderScriptedTest, EveryOperationMapsItsResultsByItsTable) {
    const ResultCase cases[] = {
        {"UserSocialAuth", 1, ClientResult::Success, Node::Player},
        {"UserSocialAuth", 2, ClientResult::Success_RegistrationComplete, Node::Player},
        {"UserAuth", 1, ClientResult::Success, Node::Player},
        {"UserAuth", 2, ClientResult::Success_RegistrationComplete, Node::Player},
        {"UserGetInfo", 1, ClientResult::Success, Node::Player},
        {"UserAddSocial", 1, ClientResult::Success, Node::None},
        {"UserAddSocial", 2, ClientResult::Error_SocialIdIsTaken, Node::Player},
        {"DeleteAccount", 1, ClientResult::Success, Node::None},
        {"DeleteAccount", 0, ClientResult::Success, Node::None},
        {"DeleteAccount", 42, ClientResult::Success, Node::None},
        {"CheckUserConsent", 1, ClientResult::Success, Node::Entity},
        {"CheckUserConsent", 2, ClientResult::Error_ActualConsentNotAccepted, Node::Entity},
        {"CheckUserConsent", 0, ClientResult::Failed, Node::Entity},
        {"AcceptUserConsent", 1, ClientResult::Success, Node::None},
        {"UserSendAdvertisingId", 1, ClientResult::Success, Node::None},
        {"UserSendAdvertisingId", 2, ClientResult::Success, Node::None},
        {"UserSendAdvertisingId", 3, ClientResult::Success, Node::None},
        {"UserCheckIdfa", 0, ClientResult::Error_IDFAEmpty, Node::None},
        {"UserCheckIdfa", 1, ClientResult::Success, Node::None},
        {"UserCheckIdfa", 2, ClientResult::Success, Node::None},
        {"ClearServerData", 1, ClientResult::Success, Node::None},
        {"ClearServerData", 0, ClientResult::Error_UserNotFound, Node::None},
        {"RequestResources", 1, ClientResult::Success, Node::None},
        {"RequestResources", 0, ClientResult::Error_UserNotFound, Node::None},
        {"UserStartBook", 1, ClientResult::Success_StartNewBook, Node::None},
        {"UserStartBook", 2, ClientResult::Success, Node::None},
        {"UserStartBook", 0, ClientResult::Failed, Node::None},
        {"UserSaveBookProgress", 1, ClientResult::Success, Node::None},
        {"UserSaveBookProgress", 0, ClientResult::Failed, Node::None},
        {"UserCompleteLastChapter", 1, ClientResult::Success_ChapterComplete, Node::None},
        {"UserCompleteLastChapter", 2, ClientResult::Success_BookComplete, Node::None},
        {"UserCompleteLastChapter", 0, ClientResult::Error_BookWasNotStarted, Node::None},
        {"UserResetBook", 1, ClientResult::Success, Node::None},
        {"UserResetBook", 0, ClientResult::Error_BookWasNotStarted, Node::None},
        {"UserResetLastChapter", 0, ClientResult::Error_BookWasNotStarted, Node::Entity},
        {"UserResetLastChapter", 1, ClientResult::Success_ProgressWasClearedForBook, Node::Entity},
        {"UserResetLastChapter", 2, ClientResult::Success_ProgressWasClearedForChapter, Node::Entity},
        {"UserResetLastChapter", 3, ClientResult::Error_NotEnoughKeysForRestartChapter, Node::Entity},
        {"BuyChapter", 0, ClientResult::Error_NotEnoughKeys, Node::Entity},
        {"BuyChapter", 1, ClientResult::Success, Node::Entity},
        {"BuyChapter", 2, ClientResult::Success_ChapterIsFree, Node::Entity},
        {"BuyChapter", 3, ClientResult::Error_AlreadyOwned, Node::Entity},
        {"BuyChapterForKeys", 0, ClientResult::Error_NotEnoughKeys, Node::Entity},
        {"BuyChapterForKeys", 1, ClientResult::Success, Node::Entity},
        {"BuyChapterForKeys", 2, ClientResult::Success_ChapterIsFree, Node::Entity},
        {"BuyChapterForKeys", 3, ClientResult::Error_AlreadyOwned, Node::Entity},
        {"BuyOption", 0, ClientResult::Error_NotEnoughCrystals, Node::Entity},
        {"BuyOption", 1, ClientResult::Success, Node::Entity},
        {"BuyOption", 2, ClientResult::Error_AlreadyOwned, Node::Entity},
        {"BuyOutfit", 0, ClientResult::Error_NotEnoughCrystals, Node::Entity},
        {"BuyOutfit", 1, ClientResult::Success, Node::Entity},
        {"BuyOutfit", 2, ClientResult::Error_AlreadyOwned, Node::Entity},
        {"BuyHead", 0, ClientResult::Error_NotEnoughCrystals, Node::Entity},
        {"BuyHead", 1, ClientResult::Success, Node::Entity},
        {"BuyHead", 2, ClientResult::Error_AlreadyOwned, Node::Entity},
        {"BuyPhoto", 0, ClientResult::Error_NotEnoughCrystals, Node::Entity},
        {"BuyPhoto", 1, ClientResult::Success, Node::Entity},
        {"BuyPhoto", 2, ClientResult::Error_AlreadyOwned, Node::Entity},
        {"DiscoverPhoto", 1, ClientResult::Success, Node::Entity},
        {"DiscoverPhoto", 0, ClientResult::Error_AlreadyOwned, Node::Entity},
        {"UserRewardUser", 1, ClientResult::Success, Node::Entity},
        {"UserRewardUser", 0, ClientResult::Error_AlreadyRewarded, Node::Entity},
        {"UserGetCurrency", 1, ClientResult::Success, Node::Entity},
        {"UserGetCurrency", 0, ClientResult::Failed, Node::Entity},
        {"UserGetFreeDailyReward", 1, ClientResult::Success, Node::Entity},
        {"UserGetFreeDailyReward", 0, ClientResult::Error_AlreadyRewarded, Node::Entity},
        {"UserGetAdditionalCrystals", 1, ClientResult::Success, Node::Entity},
        {"UserGetAdditionalCrystals", 0, ClientResult::Failed, Node::Entity},
        {"UserTechIssueReward", 1, ClientResult::Success, Node::Player},
        {"UserTechIssueReward", 0, ClientResult::Error_AlreadyRewarded, Node::Player},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " answered " + std::to_string(c.result));
        const Operation& op = Op(c.operation);
        ScriptResult(op, c.result);
        // Reports pile up over the whole test, so without this one bad row would make the rows
        // after it fail too.
        reports.clear();
        const Recorded recorded = Call(op);
        // Stops here if there was no answer or more than one, since the result and node checks
        // would then look at default or overwritten values.
        ASSERT_EQ(recorded.calls, 1);
        EXPECT_EQ(recorded.result, c.answer);
        // For the player kind the callback gets the inner record itself, so "user_id" is read at
        // the top level of the node and not under "player".
        switch (c.node) {
            case Node::None: EXPECT_TRUE(recorded.node.IsEmpty()) << recorded.node.ToString(); break;
            case Node::Entity: EXPECT_EQ(recorded.node["marker"].AsString(), "entity"); break;
            case Node::Player: EXPECT_EQ(recorded.node["user_id"].AsString(), "u-1"); break;
        }
        // The streamed reports.front() is evaluated only when the check fails, that is when there
        // is a report to show, so an empty list is no problem here.
        EXPECT_TRUE(reports.empty()) << "a known result is no error: " << reports.front();
        EXPECT_FALSE(MessageOpen());
    }
}

// Takes each operation from the shared list and answers 99, which no table holds. The caller still
// gets one Failed, this time without the entity, and one report that carries the entity in full.
TEST_F(ProviderScriptedTest, AResultMissingFromTheTableIsReportedAndFails) {
    for (const Operation& op : Operations()) {
        const std::string name = op.name;
        // These three treat unknown results differently: DeleteAccount answers Success for any of
        // the numbers in its rows, such as 42, and the two developer operations drop an unknown
        // result without calling back, which has its own test below.
        if (name == "DeleteAccount" || name == "ClearServerData" || name == "RequestResources") continue;
        SCOPED_TRACE(name);
        ScriptResult(op, 99);
        reports.clear();
        const Recorded recorded = Call(op);
        ASSERT_EQ(recorded.calls, 1);
        EXPECT_EQ(recorded.result, ClientResult::Failed);
        EXPECT_TRUE(recorded.node.IsEmpty()) << "no node with an unknown result";
        ASSERT_EQ(reports.size(), 1U);
        const std::string api = std::string(op.path).substr(1);
        // rfind with position 0 is a prefix test. The ", " after the path matters: without it
        // "api/buy/chapter" would also accept a report about "api/buy/chapter-for-keys".
        EXPECT_EQ(reports[0].rfind("ServerException: api: " + api + ", ", 0), 0U) << reports[0];
        // Searched for rather than compared whole, because a "data: ..." part may stand between
        // the path and the result, and it differs per operation.
        EXPECT_NE(reports[0].find(R"(result: {"result":99,"marker":"entity","player":{"user_id":"u-1"}}, server status: Ok)"),
                  std::string::npos)
            << reports[0];
        EXPECT_FALSE(MessageOpen());
    }
}

// Compares whole report texts, so field order, spacing and the compact form of the JSON are all
// fixed. The three balance queries at the end of the table go straight from the path to the
// result, with no data part.
TEST_F(ProviderScriptedTest, ReportsCarryTheSentDataExceptForTheBalanceQueries) {
    struct Case {
        const char* operation;
        const char* report;
    };
    const Case cases[] = {
        {"UserSaveBookProgress",
         R"(ServerException: api: api/user/save-book-progress, data: {"last_step_id":3,"id":"book"}, result: {"result":5}, server status: Ok)"},
        {"UserStartBook",
         R"(ServerException: api: api/user/start-book, data: {"book_id":"book","chapter_id":"book_ch1"}, result: {"result":5}, server status: Ok)"},
        {"BuyChapterForKeys",
         R"(ServerException: api: api/buy/chapter-for-keys, data: {"id":"book_ch2"}, result: {"result":5}, server status: Ok)"},
        {"UserTechIssueReward",
         R"(ServerException: api: api/user/issue-reward, data: {"is_new_user ":1}, result: {"result":5}, server status: Ok)"},
        {"UserSocialAuth",
         R"(ServerException: api: api/user/social-auth, data: {"device_type":"ios","device_id":"DEVICE","socialType":"guest","socialId":"","socialEmail":""}, result: {"result":5}, server status: Ok)"},
        {"UserGetCurrency", R"(ServerException: api: api/user/get-currency, result: {"result":5}, server status: Ok)"},
        {"UserGetFreeDailyReward",
         R"(ServerException: api: api/user/get-free-daily-reward, result: {"result":5}, server status: Ok)"},
        {"UserGetAdditionalCrystals",
         R"(ServerException: api: api/user/get-additional-crystals, result: {"result":5}, server status: Ok)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        const Operation& op = Op(c.operation);
        server.ScriptResult(op.path, 5);
        reports.clear();
        Call(op);
        std::string expected = c.report;
        // The device hash is computed at run time, so the table holds the six-letter placeholder
        // DEVICE and the hash is put in its place. The search is case-sensitive and passes over
        // "device_type" and "device_id"; rows without the placeholder stay as they are.
        if (const auto at = expected.find("DEVICE"); at != std::string::npos)
            expected.replace(at, 6, DeviceIdHelper::GetDeviceIdMd5());
        ASSERT_EQ(reports.size(), 1U);
        EXPECT_EQ(reports[0], expected);
    }
}

// ---------------------------------------------------------------- statuses

struct StatusCase {
    const char* name;
    ScriptedGameServer::Answer answer;
    // The text expected after "server status: " in the report. It is the status name where there
    // is one, and the bare number for a status without a name, as in the row for 9.
    const char* reportedStatus;
    // The message shown, or nullptr for none: title, text, button.
    const char* title;
    const char* text;
    const char* button;
};

// The HTTP 500 row carries a body that would count as a success (status 1, result 1), which shows
// that the HTTP code outweighs the body. The last three rows expect a report but no message.
const StatusCase kStatusCases[] = {
    {"maintenance", {200, R"({"status": 2})"}, "ServerIsOnMaintenance", "Maintenance",
     "The game server is being looked after right now. Please come back in a little while.", "Retry"},
    {"banned", {200, R"({"status": 3})"}, "UserBanned", "Account blocked",
     "This account has been blocked. Please contact support.", "Retry"},
    {"account used on another device", {200, R"({"status": 4})"}, "AccountUsedInAnotherDevice", "Signed in elsewhere",
     "Your account is now in use on another device. Sign in again to continue here.", "OK"},
    {"HTTP 500 with a body", {500, R"({"status": 1, "result_entity": {"result": 1}})"}, "AnotherServerError",
     "No connection", "We couldn't reach the game server. Check your connection and try again.", "Retry"},
    {"HTTP 200 with an empty body", {200, ""}, "ResponseBodyInvalid", nullptr, nullptr, nullptr},
    {"a status no table knows", {200, R"({"status": 9})"}, "9", nullptr, nullptr, nullptr},
    {"status Failed", {200, R"({"status": 0, "message": "unknown user"})"}, "Failed", nullptr, nullptr, nullptr},
};

// Stands in for the signed-in player and counts how often the client asks for the stored sign-in
// to be forgotten.
class FakeSession final : public IPlayerSession {
public:
    int erased = 0;
    std::string CurrentUserId() const override { return "u-9"; }
    void EraseSocial() override { ++erased; }
};

// Runs every status row against four operations, two per callback form. The message comes on top
// of the normal answer: the caller gets its Failed and one report is written whether or not a
// message opens.
TEST_F(ProviderScriptedTest, BadStatusesAnswerFailedAndShowTheirMessage) {
    // One operation of each callback form; both forms share the rows.
    for (const char* operation : {"UserGetInfo", "DeleteAccount", "BuyOption", "UserStartBook"}) {
        for (const StatusCase& c : kStatusCases) {
            SCOPED_TRACE(std::string(operation) + ": " + c.name);
            const Operation& op = Op(operation);
            server.Script(op.path, c.answer);
            reports.clear();
            const Recorded recorded = Call(op);
            ASSERT_EQ(recorded.calls, 1) << "every bad status still answers the caller once";
            EXPECT_EQ(recorded.result, ClientResult::Failed);
            EXPECT_TRUE(recorded.node.IsEmpty());
            ASSERT_EQ(reports.size(), 1U);
            EXPECT_NE(reports[0].find(std::string("server status: ") + c.reportedStatus), std::string::npos) << reports[0];
            // Rows without a message end here. Their text and button are null as well, and nothing
            // was opened that would need closing.
            if (c.title == nullptr) {
                EXPECT_FALSE(MessageOpen());
                continue;
            }
            ASSERT_TRUE(MessageOpen());
            EXPECT_TRUE(preloader->IsEnabled()) << "the main preloader goes up behind the message";
            EXPECT_EQ(MessageText("title"), c.title);
            EXPECT_EQ(MessageText("text"), c.text);
            EXPECT_EQ(MessageText("button/label"), c.button);
            // The message type is Error for maintenance and a blocked account too, not just for a
            // failed connection.
            EXPECT_EQ(messages->InfoMessage()->MessageType(), E_UiMessageType::Error);
            // Puts the screens back for the next row. The HTTP 500 row is followed by the empty
            // body, which expects no message; a box left open would make that row fail.
            messages->ErrorMessage_Close();
            preloader->Hide();
        }
    }
}

// Follows the way from a bad status to a new sign-in: the answer opens the message, the press
// closes it and runs the retry action that the fixture gave to the game manager, which counts in
// retryAuthCount.
TEST_F(ProviderScriptedTest, TheMessageButtonSignsInAgain) {
    FakeSession session;
    GameServerWebClient::SetPlayerSession(&session);
    struct Case {
        const char* status;
        int erased;  // the stored sign-in is forgotten first only for the account-moved status
    };
    // Status 4 stands between two statuses that must leave the sign-in alone, so with the counters
    // reset per row an erase that leaked into the other statuses would show up as 1 instead of 0.
    for (const Case& c : {Case{"3", 0}, Case{"4", 1}, Case{"2", 0}}) {
        SCOPED_TRACE(c.status);
        session.erased = 0;
        retryAuthCount = 0;
        server.Script("/api/user/get-currency", {200, std::string(R"({"status": )") + c.status + "}"});
        Call(Op("UserGetCurrency"));
        ASSERT_TRUE(MessageOpen());
        // Showing the message must not start anything by itself; the retry waits for the player's
        // press.
        EXPECT_EQ(retryAuthCount, 0);
        PressMessageButton();
        EXPECT_FALSE(MessageOpen()) << "the button closes the message";
        EXPECT_EQ(session.erased, c.erased);
        EXPECT_EQ(retryAuthCount, 1) << "and runs start-up again";
    }
    // The client was given the address of a local object, so the registration has to be withdrawn
    // before that object goes out of scope.
    GameServerWebClient::SetPlayerSession(nullptr);
}

// The other side of the status test above: for these two operations status 3 opens no message,
// status 0 writes no report, and the caller hears nothing in any of the four cases. Code that
// calls them cannot rely on the callback to learn of a failure.
TEST_F(ProviderScriptedTest, DeveloperOperationsAnswerOnlyForStatusOkAndKnownResults) {
    for (const char* operation : {"ClearServerData", "RequestResources"}) {
        const Operation& op = Op(operation);
        for (const ScriptedGameServer::Answer& answer :
             {ScriptedGameServer::Answer{200, R"({"status": 1, "result_entity": {"result": 7}})"},
              ScriptedGameServer::Answer{200, R"({"status": 0})"}, ScriptedGameServer::Answer{200, R"({"status": 3})"},
              ScriptedGameServer::Answer{500, ""}}) {
            SCOPED_TRACE(std::string(operation) + " " + answer.body);
            server.Script(op.path, answer);
            reports.clear();
            EXPECT_EQ(Call(op).calls, 0) << "dropped without a callback";
            EXPECT_TRUE(reports.empty()) << "and without a report";
            EXPECT_FALSE(MessageOpen());
        }
    }
}

// ---------------------------------------------------------------- inputs and slots

TEST_F(ProviderScriptedTest, MissingInputsAreRefusedAtOnceWithTheirWarning) {
    Provider& p = Provider::Instance();
    struct Case {
        std::function<void(Recorded&)> call;
        const char* warning;
    };
    // Each row leaves one required text empty. The warnings repeat the values as they were passed,
    // so "bookId=; chapterId=lighthouse_ch1" shows which one was missing.
    const Case cases[] = {
        {[&](Recorded& r) { p.UserStartBook(ResultInto(r), "", "lighthouse_ch1"); },
         "UserStartBook:One or more input values is null. bookId=; chapterId=lighthouse_ch1"},
        {[&](Recorded& r) { p.UserStartBook(ResultInto(r), "lighthouse", ""); },
         "UserStartBook:One or more input values is null. bookId=lighthouse; chapterId="},
        {[&](Recorded& r) { p.UserSaveBookProgress(ResultInto(r), ""); },
         "UserSaveBookProgress:One or more input values is null. json="},
        {[&](Recorded& r) { p.UserCompleteLastChapter(ResultInto(r), "", "c"); },
         "UserCompleteLastChapter:One or more input values is null. bookId="},
        {[&](Recorded& r) { p.UserResetBook(ResultInto(r), ""); }, "UserResetBook:One or more input values is null. bookId="},
        {[&](Recorded& r) { p.UserResetLastChapter(JsonInto(r), ""); },
         "UserResetLastChapter:One or more input values is null. bookId="},
        {[&](Recorded& r) { p.BuyChapter(JsonInto(r), ""); }, "BuyChapter:One or more input values is null. chapterId="},
        {[&](Recorded& r) { p.BuyChapterForKeys(JsonInto(r), ""); },
         "BuyChapter:One or more input values is null. chapterId="},
        {[&](Recorded& r) { p.BuyOption(JsonInto(r), ""); }, "BuyOption:One or more input values is null. optionId="},
        {[&](Recorded& r) { p.BuyOutfit(JsonInto(r), ""); }, "BuyOutfit:One or more input values is null. outfitId="},
        {[&](Recorded& r) { p.BuyHead(JsonInto(r), ""); }, "BuyHead:One or more input values is null. headId="},
        {[&](Recorded& r) { p.BuyPhoto(JsonInto(r), ""); }, "BuyPhoto:One or more input values is null. photoId="},
        {[&](Recorded& r) { p.DiscoverPhoto(JsonInto(r), ""); }, "DiscoverPhoto:One or more input values is null. photoid="},
        {[&](Recorded& r) { p.UserRewardUser(JsonInto(r), ""); },
         "UserRewardUser:One or more input values is null. rewardId="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // The check below compares the complete list of warnings, so one left from the previous
        // row would break it. It also proves that a refusal logs exactly one warning.
        ClearLogs();
        Recorded recorded;
        c.call(recorded);
        // No frame is pumped between the call and this check, so the callback must have run inside
        // the call. Callers have to be ready for an answer before the method returns.
        EXPECT_EQ(recorded.calls, 1) << "answered within the call";
        EXPECT_EQ(recorded.result, ClientResult::Failed);
        EXPECT_EQ(LinesAt(Core::LogLevel::Warning), std::vector<std::string>{std::string("[ERROR] ") + c.warning});
        EXPECT_EQ(PlatformServices::Http().PendingCount(), 0U);
    }
    // The server is new for this test, so zero covers all rows together and backs up the pending
    // count checked after each one.
    EXPECT_EQ(server.RequestCount(), 0U) << "nothing was sent";
}

// An operation has one callback slot, not one per request: a new call replaces the stored
// callback, and answers go to whatever the slot holds when they arrive. Here two purchases are
// sent and both answers reach the second recorder.
TEST_F(ProviderScriptedTest, ASecondCallBeforeTheFirstAnswerTakesBothAnswers) {
    server.ScriptResult("/api/buy/option", 1);
    // Keeps both requests unanswered until both calls have been made. The release must come before
    // Drain(): the server blocks on a held path, so the pending count would not fall to zero and
    // Drain() would use up its 2000 rounds.
    server.Hold("/api/buy/option");
    Recorded first;
    Recorded second;
    Provider::Instance().BuyOption(JsonInto(first), "a");
    Provider::Instance().BuyOption(JsonInto(second), "b");
    server.Release("/api/buy/option");
    Drain();
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 2);

    // The two chapter purchases share one slot too.
    server.ScriptResult("/api/buy/chapter", 2);
    server.ScriptResult("/api/buy/chapter-for-keys", 1);
    // Holding just this path reverses the order: the purchase for keys is answered first although
    // it was sent second. The different scripted results, 2 and 1, then tell which answer a
    // callback received.
    server.Hold("/api/buy/chapter");
    Recorded byChapter;
    Recorded byKeys;
    Provider::Instance().BuyChapter(JsonInto(byChapter), "c2");
    Provider::Instance().BuyChapterForKeys(JsonInto(byKeys), "c2");
    ASSERT_TRUE(Pump([&] { return byKeys.calls == 1; }));
    EXPECT_EQ(byKeys.result, ClientResult::Success);
    server.Release("/api/buy/chapter");
    Drain();
    EXPECT_EQ(byChapter.calls, 0);
    EXPECT_EQ(byKeys.calls, 2);
    // The late answer to BuyChapter, result 2, lands in the callback given to BuyChapterForKeys
    // and replaces the Success seen before.
    EXPECT_EQ(byKeys.result, ClientResult::Success_ChapterIsFree);
}

TEST_F(ProviderScriptedTest, AnAnswerAfterTheProviderIsGoneIsDropped) {
    server.ScriptResult("/api/user/get-user", 1);
    server.Hold("/api/user/get-user");
    Recorded recorded;
    Provider::Instance().UserGetInfo(JsonInto(recorded));
    // Destroyed while its request is still held. The HTTP client lives on and takes the answer
    // during Drain(), so this proves that the answer does not reach the callback of a provider
    // that no longer exists.
    Provider::DestroyInstance();
    server.Release("/api/user/get-user");
    Drain();
    EXPECT_EQ(recorded.calls, 0);
}

// ---------------------------------------------------------------- bodies

TEST_F(ProviderScriptedTest, BodiesAndFieldsOfTheOperations) {
    // Gives every path a known result, so that no request falls through to the 404 of an
    // unscripted path.
    for (const Operation& op : Operations()) server.ScriptResult(op.path, 1);
    Provider& p = Provider::Instance();
    // The calls from here on pass no callback, which the operations accept: the requests still go
    // out and their answers are taken without anyone to tell.
    p.UserStartBook(nullptr, "lighthouse", "lighthouse_ch2");
    p.AcceptUserConsent(nullptr, 3);
    p.UserSendAdvertisingId(nullptr, "ad-1", true);
    p.UserSaveBookProgress(nullptr, "{\n  \"id\": \"lighthouse\"\n}");
    p.UserCompleteLastChapter(nullptr, "lighthouse", "lighthouse_ch2");
    p.UserResetLastChapter(nullptr, "lighthouse");
    p.UserTechIssueReward(false, nullptr);
    p.UserAddSocial(SocialType::facebook, "fb-1", "a@b.c", nullptr);
    p.BuyPhoto(nullptr, "photo_1");
    Drain();
    std::map<std::string, std::string> bodies;
    // Looked up by path and not by position, because the requests are in flight together and the
    // server may record them in another order. A second request to the same path would overwrite
    // the first, so each path is used once here.
    for (const auto& request : server.Requests()) bodies[request.path] = request.body;
    // The bodies come in two formats, JSON and form fields, and the exact text is compared,
    // including line breaks and two-space indents. Flags travel as numbers in both: true became
    // "is_rewarded": 1 and false became is_new_user=0.
    EXPECT_EQ(bodies["/api/user/start-book"], "{\n  \"book_id\": \"lighthouse\",\n  \"chapter_id\": \"lighthouse_ch2\"\n}");
    EXPECT_EQ(bodies["/api/user/accept-consent"], R"({"consent_version":3})") << "the one compact body";
    EXPECT_EQ(bodies["/api/user/add-user-data"], "{\n  \"advertising_id\": \"ad-1\",\n  \"is_rewarded\": 1\n}");
    EXPECT_EQ(bodies["/api/user/save-book-progress"], "{\n  \"id\": \"lighthouse\"\n}") << "sent unchanged";
    EXPECT_TRUE(Logged("[ERROR] UserSaveBookProgress:json={\n  \"id\": \"lighthouse\"\n}"));
    EXPECT_EQ(bodies["/api/user/complete-last-chapter"], "book_id=lighthouse&chapter_id=lighthouse_ch2");
    EXPECT_EQ(bodies["/api/user/reset-last-chapter"], "book_id=lighthouse");
    EXPECT_EQ(bodies["/api/user/issue-reward"], "is_new_user=0");
    // Form values are percent-encoded, so the @ of the mail address arrives as %40.
    EXPECT_EQ(bodies["/api/user/add-social"], "social_type=facebook&social_id=fb-1&social_mail=a%40b.c");
    EXPECT_EQ(bodies["/api/buy/photo"], "id=photo_1");
}

TEST_F(ProviderScriptedTest, SignInAnswersLogTheirResult) {
    ScriptResult(Op("UserSocialAuth"), 2);
    Call(Op("UserSocialAuth"));
    EXPECT_TRUE(Logged("UserAuthResponseResultProcessing: result = 2"));
    // Needed for the negative check below, which would otherwise find the line logged by the
    // social sign-in.
    ClearLogs();
    ScriptResult(Op("UserAuth"), 1);
    Call(Op("UserAuth"));
    EXPECT_FALSE(LoggedContaining("UserAuthResponseResultProcessing")) << "the device sign-in logs no result";
}

// ---------------------------------------------------------------- the advertising identifier

class ScriptedAdvertisingId final : public IAdvertisingIdProvider {
public:
    ScriptedAdvertisingId(std::string id, bool tracking, bool throws = false)
        : _id(std::move(id)), _tracking(tracking), _throws(throws) {}
    // Answers inside the call, or throws before answering at all, which plays a platform where the
    // question itself fails.
    void RequestAdvertisingId(Answer answer) override {
        if (_throws) throw std::runtime_error("no advertising service");
        answer(_id, _tracking, "");
    }

private:
    std::string _id;
    bool _tracking;
    bool _throws;
};

// The sent value depends on the tracking flag: ("ad-77", true) sends "ad-77", while ("ad-77",
// false) sends "denied". The send date is stored for results 1, 2 and 3 but not for 4.
TEST_F(ProviderScriptedTest, SendAdvertisingIdSendsTheIdentifierOrDenied) {
    struct Case {
        const char* name;
        std::shared_ptr<IAdvertisingIdProvider> provider;  // nullptr: the desktop one
        int result;
        const char* sent;     // nullptr: nothing is sent
        bool storedSendDate;  // "id_was_send"
    };
    const Case cases[] = {
        {"desktop: no identifier, no tracking", nullptr, 2, "denied", true},
        {"tracking allowed", std::make_shared<ScriptedAdvertisingId>("ad-77", true), 3, "ad-77", true},
        {"tracking disabled", std::make_shared<ScriptedAdvertisingId>("ad-77", false), 1, "denied", true},
        {"the server refuses", std::make_shared<ScriptedAdvertisingId>("ad-77", true), 4, "ad-77", false},
        {"the platform cannot ask", std::make_shared<ScriptedAdvertisingId>("", true, true), 1, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvertisingIdProvider::Set(c.provider);
        // Forgets the date stored by the previous row; without this the refused row would still
        // find "id_was_send" from the one before it.
        settings->DeleteAll();
        server.ScriptResult("/api/user/add-user-data", c.result);
        const std::size_t before = server.RequestCount();
        ClearLogs();
        int done = 0;
        Provider::Instance().SendAdvertisingId(false, [&] { ++done; });
        // The completion must also run when nothing was sent, as in the last row. Pump() then
        // finds no request in flight, runs one more frame and gives up, so a forgotten completion
        // fails quickly.
        ASSERT_TRUE(Pump([&] { return done > 0; }));
        Drain();
        // Checked after a full drain, so a second completion caused by a late answer would be
        // noticed.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(settings->HasKey("id_was_send"), c.storedSendDate);
        if (c.storedSendDate) {
            EXPECT_TRUE(Core::DateTime::ParseIso8601(settings->GetString("id_was_send")).has_value());
        }
        if (c.sent == nullptr) {
            EXPECT_EQ(server.RequestCount(), before);
            EXPECT_TRUE(LoggedContaining("Send id error"));
            // With no request from this row, the last recorded body would belong to the row
            // before, so the body checks are skipped.
            continue;
        }
        // Must hold before back() is read below: it guarantees that the last request is the one
        // sent by this row.
        ASSERT_EQ(server.RequestCount(), before + 1);
        const JsonNode body = Core::ParseJson(server.Requests().back().body);
        EXPECT_EQ(body["advertising_id"].AsString(), c.sent);
        EXPECT_EQ(body["is_rewarded"].AsInt(), 0);
        EXPECT_TRUE(LoggedContaining("advertisingId "));
    }
}

TEST_F(ProviderScriptedTest, CheckIdfaSendsTheIdentifierAndTheDevice) {
    AdvertisingIdProvider::Set(std::make_shared<ScriptedAdvertisingId>("ad-5", true));
    ScriptResult(Op("UserCheckIdfa"), 2);
    EXPECT_EQ(Call(Op("UserCheckIdfa")).result, ClientResult::Success);
    const JsonNode body = Core::ParseJson(server.Requests().back().body);
    // Compared as parsed JSON, so the layout of the body does not matter here, unlike in the body
    // test above. The device goes out as its MD5 form and not as the raw identifier.
    EXPECT_EQ(body, Json(R"({"idfa": "ad-5", "device_id": ")" + DeviceIdHelper::GetDeviceIdMd5() + "\"}"));
    // Logged() compares the whole line, so the space at the end is part of the expected text.
    EXPECT_TRUE(Logged("advertisingId ad-5 true "));
}

}  // namespace
}  // namespace Quillon::Game
