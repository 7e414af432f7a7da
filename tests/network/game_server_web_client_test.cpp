// The web client: request ids, the sign-in lock, the headers of each request kind as they go
// over the wire, bodies, and how an answer becomes a status.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/device_id_helper.h"
#include "client_test_support.h"
#include "network/books_game_server_urls.h"
#include "network/game_server_web_client.h"
#include "platform/net/local_http_server.h"

namespace Quillon::Game {
namespace {

using Testing::ClientTest;
using Testing::ScriptedGameServer;

// Stands in for the player's record. Unlike a real sign-out, EraseSocial leaves userId as the test
// set it and only counts.
class FixedSession final : public IPlayerSession {
public:
    std::string userId;
    int erased = 0;
    std::string CurrentUserId() const override { return userId; }
    void EraseSocial() override { ++erased; }
};

// Holds what one request answered. Failed is the starting status and also a possible answer, so
// called must be checked to know that the callback ran.
struct Answered {
    bool called = false;
    GameServerStatus status = GameServerStatus::Failed;
    std::string text;
};

// Makes a callback that fills the caller's Answered. It keeps a reference, so that object has to
// live until the answer has come.
GameServerWebClient::ResponseCallback Into(Answered& answered) {
    return [&answered](GameServerStatus status, const std::string& text) {
        answered.called = true;
        answered.status = status;
        answered.text = text;
    };
}

// Sign-in callbacks get a JSON node where the others get text. The node is a string holding the
// whole response, so AsString makes both kinds comparable.
GameServerWebClient::AuthResponseCallback AuthInto(Answered& answered) {
    return [&answered](GameServerStatus status, const Core::JsonNode& content) {
        answered.called = true;
        answered.status = status;
        answered.text = content.AsString();
    };
}

class WebClientTest : public ClientTest {
protected:
    // The sessions in this file are locals of the test bodies and are gone by now, so the client
    // must forget the pointer before another request reads it.
    void TearDown() override {
        GameServerWebClient::SetPlayerSession(nullptr);
        ClientTest::TearDown();
    }
    GameServerWebClient& Client() { return GameServerWebClient::Instance(); }
    // Answers each path as the test scripts it and records what arrived. The tests call UseServer
    // themselves, because some of them need another address or none.
    ScriptedGameServer server;
};

TEST_F(WebClientTest, RequestIdsStartAtOneAndARequestRefusedWhileSigningInStillUsesOne) {
    UseServer(server.BaseUrl());
    server.Script("/api/user/social-auth", {200, ""});
    // Holding the answer back keeps the sign-in in flight, and with it the lock, while the three
    // requests below are tried.
    server.Hold("/api/user/social-auth");

    Answered signIn;
    Client().PostBodyUserSocialAuth(SocialType::guest, "", "", AuthInto(signIn));
    EXPECT_TRUE(Client().IsLocked());
    EXPECT_EQ(Client().CurrentSessionRequestCounter(), 1) << "the first request of a run is request 1";

    // Refused at once, with no text and no traffic, while the sign-in is in flight.
    Answered query;
    // The three refused calls cover the three kinds of request: a query, a form post and a JSON
    // post. None is pumped, because the refusal comes inside the call itself.
    Client().GetUserInfo(Into(query));
    EXPECT_TRUE(query.called);
    EXPECT_EQ(query.status, GameServerStatus::ClientIsLocked);
    EXPECT_EQ(query.text, "");
    Answered form;
    Client().PostBodyBuyOption(Into(form), {{"id", "x"}});
    EXPECT_EQ(form.status, GameServerStatus::ClientIsLocked);
    Answered json;
    Client().PostBodyUserStartBook(Into(json), "{}");
    EXPECT_EQ(json.status, GameServerStatus::ClientIsLocked);
    // The sign-in took id 1 and the three refused requests took 2, 3 and 4.
    EXPECT_EQ(Client().CurrentSessionRequestCounter(), 4) << "refused requests use up their ids";

    // The next id shows in the line of a refused empty JSON post once the lock is gone.
    server.Release("/api/user/social-auth");
    ASSERT_TRUE(Pump([&] { return signIn.called; }));
    EXPECT_EQ(signIn.status, GameServerStatus::ResponseBodyInvalid) << "HTTP 200 with an empty body";
    EXPECT_FALSE(Client().IsLocked()) << "the answer releases the lock whatever the status";
    Answered empty;
    // An empty body is refused before anything is sent, and it takes an id like any other request,
    // so its log line says 5.
    Client().PostJsonUserSaveBookProgress(Into(empty), "");
    EXPECT_EQ(empty.status, GameServerStatus::ClientInputInvalid);
    EXPECT_TRUE(Logged("REQUEST_ID=5_POST_JSON_URL=" + server.BaseUrl() +
                       "/api/user/save-book-progress:PostJsonRequest:postData is null or empty"));
    // Asking for the next index also advances it: the empty post was 5, so this is 6.
    EXPECT_EQ(Client().GetNextCurrentSessionRequestIndex(), 6);

    // Lets anything still on its way arrive first, so that a request sent by mistake would show in
    // the count.
    Drain();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1U) << "only the sign-in reached the server";
    EXPECT_EQ(requests[0].path, "/api/user/social-auth");
}

TEST_F(WebClientTest, AfterTheSignInAnswersOtherRequestsGoOutAgain) {
    UseServer(server.BaseUrl());
    server.ScriptResult("/api/user/auth", 1);
    server.ScriptResult("/api/user/get-user", 1);
    Answered signIn;
    Client().PostBodyUserAuth(AuthInto(signIn));
    ASSERT_TRUE(Pump([&] { return signIn.called; }));
    EXPECT_EQ(signIn.status, GameServerStatus::Ok);
    // The text has to be parsed again to get inside it. The response wraps the operation's own
    // result in result_entity, next to the status that became Ok.
    EXPECT_EQ(Core::ParseJson(signIn.text)["result_entity"]["result"].AsInt(), 1) << "the node holds the response text";

    Answered query;
    Client().GetUserInfo(Into(query));
    EXPECT_FALSE(query.called) << "answers come from a later poll, never inside the call";
    ASSERT_TRUE(Pump([&] { return query.called; }));
    EXPECT_EQ(query.status, GameServerStatus::Ok);
}

// The identifying headers in the order they went over the wire.
std::vector<std::string> IdentityHeaders(const std::vector<std::string>& lines) {
    std::vector<std::string> picked;
    for (const std::string& line : lines) {
        // A line without a colon, such as the request line, gives its whole text as the name and
        // so matches nothing below.
        const std::string name = line.substr(0, line.find(':'));
        std::string lower = name;
        // Header names ignore case, so the comparison is made on a lower-case copy, while the line
        // is returned as it was sent. The parameter is unsigned char because std::tolower must not
        // be given a negative value.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "content-type" || lower == "device-id" || lower == "game-id" || lower == "user-id") picked.push_back(line);
    }
    return picked;
}

TEST_F(WebClientTest, EveryKindSendsItsHeadersInOrder) {
    // A raw server is used because it keeps the header lines as received, so their order and
    // spelling can be compared.
    Platform::Testing::RawHttpServer raw;
    UseServer(raw.Url(""));
    FixedSession session;
    session.userId = "u-42";
    GameServerWebClient::SetPlayerSession(&session);
    const std::string device = "device-id: " + DeviceIdHelper::GetDeviceIdMd5();

    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> expected;
    };
    // The callbacks are all nullptr, as only the outgoing request matters. The sign-in sends its
    // content type alone, although a session with a user id is set.
    const std::vector<Case> cases = {
        {"query", [&] { Client().GetUserInfo(nullptr); },
         {"Content-Type: application/json", device, "game-id: quillon", "user-id: u-42"}},
        {"form post", [&] { Client().DeleteUserAccount(nullptr); },
         {"Content-Type: application/x-www-form-urlencoded", device, "game-id: quillon", "user-id: u-42"}},
        {"form post with fields", [&] { Client().PostBodyBuyHead(nullptr, {{"id", "h"}}); },
         {"Content-Type: application/x-www-form-urlencoded", device, "game-id: quillon", "user-id: u-42"}},
        {"JSON post", [&] { Client().PostBodyUserStartBook(nullptr, "{}"); },
         {"Content-Type: application/json", device, "game-id: quillon", "user-id: u-42"}},
        {"sign-in", [&] { Client().PostBodyUserAuth(nullptr); }, {"Content-Type: application/json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps the requests of all cases, so the count before sending shows that
        // exactly one was added and that back() is this case's own.
        const std::size_t before = raw.Requests().size();
        c.send();
        Drain();
        const auto requests = raw.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(IdentityHeaders(requests.back()), c.expected);
    }
}

// Three requests are compared: with no session, with a session whose id is empty, and with an id.
// The first two must look alike on the wire, and all three name the device and the game.
TEST_F(WebClientTest, NoUserIdHeaderWithoutARecordOrWithAnEmptyUserId) {
    UseServer(server.BaseUrl());
    server.ScriptResult("/api/user/check-consent", 1);
    FixedSession session;
    for (const bool withSession : {false, true}) {
        GameServerWebClient::SetPlayerSession(withSession ? &session : nullptr);
        Client().GetCheckUserConsent(nullptr);
        Drain();
    }
    session.userId = "u-7";
    Client().GetCheckUserConsent(nullptr);
    Drain();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_FALSE(requests[0].HasHeader("user-id")) << "no player yet";
    EXPECT_FALSE(requests[1].HasHeader("user-id")) << "a record whose user id is empty";
    EXPECT_EQ(requests[2].Header("user-id"), "u-7");
    for (const auto& request : requests) {
        EXPECT_EQ(request.Header("device-id"), DeviceIdHelper::GetDeviceIdMd5());
        EXPECT_EQ(request.Header("game-id"), "quillon");
    }
}

TEST_F(WebClientTest, SignInBodiesCarryTheDeviceAndTheIdentity) {
    UseServer(server.BaseUrl());
    server.ScriptResult("/api/user/auth", 1);
    server.ScriptResult("/api/user/social-auth", 1);
    Client().PostBodyUserAuth(nullptr);
    // Lets the first sign-in finish and release the lock before the second one is sent.
    Drain();
    Client().PostBodyUserSocialAuth(SocialType::google, "g-1", "reader@example.org", nullptr);
    Drain();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2U);
    const std::string device = DeviceIdHelper::GetDeviceIdMd5();
    // The bodies are compared as parsed JSON, so the order of the keys and the layout do not
    // matter here. The two sign-ins name the device type differently: "type" in the first,
    // "device_type" in the second.
    EXPECT_EQ(Core::ParseJson(requests[0].body),
              Testing::Json(R"({"type": "ios", "device_id": ")" + device + R"("})"));
    EXPECT_EQ(Core::ParseJson(requests[1].body),
              Testing::Json(R"({"device_type": "ios", "device_id": ")" + device +
                            R"(", "social_type": "google", "social_id": "g-1", "social_mail": "reader@example.org"})"));
    EXPECT_NE(requests[1].body.find('\n'), std::string::npos) << "JSON bodies go out indented";
    EXPECT_FALSE(requests[0].HasHeader("device-id")) << "the sign-in carries the content type alone";
    EXPECT_EQ(GameServerWebClient::DeviceType(), "ios") << "every platform but Android is \"ios\"";
}

TEST_F(WebClientTest, FormBodies) {
    UseServer(server.BaseUrl());
    // The log lines checked below carry request ids, so the order of the four posts matters: this
    // is request 1, and the one without fields is request 4.
    Client().DeleteUserAccount(nullptr);
    Drain();
    EXPECT_FALSE(LoggedContaining("requestData is null or empty")) << "the plain form post logs nothing";
    // This body is empty too, but the call goes through the form post that takes fields, and that
    // one logs their absence.
    Client().PostUserGetFreeDailyReward(nullptr);
    Drain();
    EXPECT_TRUE(Logged("REQUEST_ID=2_POST_URL=" + server.BaseUrl() +
                       "/api/user/get-free-daily-reward:PostRequest:requestData is null or empty"));
    // The values are chosen to need form encoding: the space becomes +, the & becomes %26 and the
    // @ becomes %40, so a value cannot be read as another field.
    Client().PostBodyUserAddSocial(nullptr, {{"social_type", "apple"}, {"social_id", "a 1&2"}, {"social_mail", "x@y.z"}});
    Drain();
    Client().PostRequest(std::nullopt, nullptr, BooksGameServerUrls::GetDestination("api/user/reset-book"));
    Drain();
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "") << "an empty form";
    EXPECT_EQ(requests[1].body, "");
    EXPECT_EQ(requests[2].body, "social_type=apple&social_id=a+1%262&social_mail=x%40y.z");
    EXPECT_EQ(requests[3].body, "") << "absent fields are sent as an empty form";
    EXPECT_TRUE(Logged("REQUEST_ID=4_POST_URL=" + server.BaseUrl() +
                       "/api/user/reset-book:PostRequest:requestData is null or empty"));
}

TEST_F(WebClientTest, AnswersBecomeStatuses) {
    UseServer(server.BaseUrl());
    struct Case {
        const char* name;
        ScriptedGameServer::Answer answer;
        GameServerStatus status;
        const char* text;  // nullptr: the body as sent
    };
    // When HTTP itself reports an error, the status is AnotherServerError and the text is the HTTP
    // status line. With HTTP 200 the number in the body's status field decides, and the text is
    // the body as received.
    const Case cases[] = {
        {"HTTP 500 with a JSON body: the body is not read", {500, R"({"status": 1})"}, GameServerStatus::AnotherServerError,
         "HTTP/1.1 500 Internal Server Error"},
        {"HTTP 404", {404, ""}, GameServerStatus::AnotherServerError, "HTTP/1.1 404 Not Found"},
        {"HTTP 200, empty body", {200, ""}, GameServerStatus::ResponseBodyInvalid, nullptr},
        {"status 3", {200, R"({"status": 3})"}, GameServerStatus::UserBanned, nullptr},
        {"status 4", {200, R"({"status": 4, "result_entity": {}})"}, GameServerStatus::AccountUsedInAnotherDevice, nullptr},
        {"a status no member has is passed on", {200, R"({"status": 77})"}, static_cast<GameServerStatus>(77), nullptr},
        {"a body that is no JSON reads as status 0", {200, "<html>busy</html>"}, GameServerStatus::Failed, nullptr},
        {"Ok", {200, R"({"status": 1, "result_entity": {"result": 1}})"}, GameServerStatus::Ok, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripting the same path again replaces the answer of the case before.
        server.Script("/api/user/get-currency", c.answer);
        Answered answered;
        Client().GetUserGetCurrency(Into(answered));
        ASSERT_TRUE(Pump([&] { return answered.called; }));
        EXPECT_EQ(answered.status, c.status);
        EXPECT_EQ(answered.text, c.text != nullptr ? std::string(c.text) : c.answer.body);
    }
}

TEST_F(WebClientTest, AnUnreachableServerIsCodeZeroAndAnotherServerError) {
    // Takes a port on which nothing listens, so the connection itself fails and no HTTP answer
    // exists.
    const std::string origin = "http://127.0.0.1:" + std::to_string(Platform::Testing::ClosedPort());
    UseServer(origin);
    Answered answered;
    Client().GetUserInfo(Into(answered));
    ASSERT_TRUE(Pump([&] { return answered.called; }));
    // The status is the same as for an HTTP 500; the code 0 in the log line below tells the two
    // apart.
    EXPECT_EQ(answered.status, GameServerStatus::AnotherServerError);
    EXPECT_FALSE(answered.text.empty()) << "the transport's error text";
    EXPECT_TRUE(LoggedContaining("/api/user/get-user, code: 0 data: "));
    // And the line a terminal shows whatever --logs says: which address did not answer, what to try.
    EXPECT_TRUE(LoggedContaining("the game server at " + origin + " did not answer (")) << origin;
    EXPECT_TRUE(LoggedContaining("or give its address with --server URL"));
}

TEST_F(WebClientTest, AnHttpErrorIsAFailureLineNamingTheAddressAndASuccessIsNone) {
    UseServer(server.BaseUrl());
    server.Script("/api/user/get-user", {503, "busy"});
    Client().GetUserInfo(nullptr);
    Drain();
    EXPECT_TRUE(LoggedContaining("the game server at " + server.BaseUrl() + " answered HTTP 503 to " + server.BaseUrl() +
                                 "/api/user/get-user"));
    // The line from the failed request would still match the last check, so the log is emptied
    // before the successful one.
    ClearLogs();
    server.Script("/api/user/get-user", {200, R"({"status": 1, "result_entity": {"result": 1}})"});
    Client().GetUserInfo(nullptr);
    Drain();
    EXPECT_FALSE(LoggedContaining("the game server at"));
}

TEST_F(WebClientTest, EveryAnswerIsLoggedWithoutTheIdentifyingHeaders) {
    UseServer(server.BaseUrl());
    FixedSession session;
    // A value that occurs nowhere else, so finding it in a log line can only mean that the user id
    // was logged.
    session.userId = "secret-user-id";
    GameServerWebClient::SetPlayerSession(&session);
    server.Script("/api/user/get-user", {200, R"({"status": 1, "result_entity": {"result": 1}})"});
    Client().GetUserInfo(nullptr);
    Drain();
    EXPECT_TRUE(Logged("Request: " + server.BaseUrl() +
                       R"(/api/user/get-user, code: 200 data: {"status": 1, "result_entity": {"result": 1}})"));
    // Goes through all the lines of the run, not just the one for the answer, and looks for the
    // user id and for the hashed device id.
    for (const auto& line : Logs()) {
        EXPECT_EQ(line.text.find("secret-user-id"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(DeviceIdHelper::GetDeviceIdMd5()), std::string::npos) << line.text;
    }
}

TEST_F(WebClientTest, DestinationsJoinTheServerAddressAndThePath) {
    UseServer("https://game.example.org");
    EXPECT_EQ(BooksGameServerUrls::GetDestination(BooksGameServerUrls::GAME_SERVER_BUY_CHAPTER_FOR_KEYS_URL),
              "https://game.example.org/api/buy/chapter-for-keys");
    // The server address comes from the settings held by the game manager. Without them the
    // address part is empty, and the path is returned with its leading slash.
    GameManager::DestroyInstance();
    EXPECT_EQ(BooksGameServerUrls::GetDestination("api/user/auth"), "/api/user/auth") << "no settings, no address";
}

TEST_F(WebClientTest, WithoutAnAddressTheRequestFailsLikeANetworkError) {
    // The request is still made, with a bare path as its URL. It fails in the transport, and its
    // answer comes from a later poll like any other.
    GameManager::DestroyInstance();
    Answered answered;
    Client().GetUserInfo(Into(answered));
    ASSERT_TRUE(Pump([&] { return answered.called; }));
    EXPECT_EQ(answered.status, GameServerStatus::AnotherServerError);
}

}  // namespace
}  // namespace Quillon::Game
