// The settings window over a real game server: a guest whose account the server has linked to a
// Google identity sees, on the next launch, the linked mark with the e-mail, the sign-in reward
// gone and the account deletion offered; deleting the account there asks the agreement again and
// starts the game over as a new guest at the beginning of the book.

#include <gtest/gtest.h>

#include "platform/net/http_client.h"

#include <fstream>
#include <regex>

#include "book_road_support.h"

namespace Quillon::Testing::BookRoad {
namespace {

const std::string kProgram = QUILLON_PROGRAM;

// The first `"name":"value"` of the client's logged server answers.
std::string LoggedField(const ClientRun& run, const std::string& name) {
    const std::regex pattern("\"" + name + "\":\"([0-9a-f]+)\"");
    for (const std::string& line : run.lines) {
        std::smatch match;
        if (std::regex_search(line, match, pattern)) return match[1];
    }
    return {};
}

TEST(SettingsAccountTest, ALinkedAccountShowsItsMarkAndDeletingItStartsOver) {
    Scratch scratch("quillon_settings_e2e");
    DemoServer server(scratch.Path());
    ASSERT_TRUE(server.Ok()) << server.Log();
    const fs::path data = scratch.Path() / "data";
    const auto run = [&](const std::string& name, const std::string& script) {
        const fs::path file = scratch.Path() / (name + ".txt");
        std::ofstream(file) << "# book: demo\nstep 0.04\n" << script;
        return RunClient(kProgram,
                         {"--script", file.string(), "--server", server.Url(), "--cdn", server.Url(), "--data-dir",
                          data.string(), "--logs"},
                         scratch.Path() / (name + ".log"));
    };
    const std::string consent = "messages_window/user_consent_message/user_consent_message/inner/";
    const std::string agreeAsGuest = "wait 3.3\n"
                                     "expect-shown " + consent + "\n"
                                     "tap " + consent + "panel/consent_box\n"
                                     "tap " + consent + "panel/send\n"
                                     "wait 1.0\n"
                                     "tap login_window/start_view/guest\n";
    // A first launch: the agreement, then a new guest opens the book.
    const ClientRun first = run("first", agreeAsGuest + "wait 8\n");
    ASSERT_EQ(first.exitCode, 0) << first.Text();
    const std::string deviceId = LoggedField(first, "device_id");
    const std::string userId = LoggedField(first, "user_id");
    ASSERT_EQ(deviceId.size(), 32u) << first.Text();
    ASSERT_FALSE(userId.empty());

    // The server links the guest to a Google identity, as a sign-in would.
    Platform::HttpClient http;
    auto request = Platform::HttpRequest::PostForm(
        server.Url() + "/api/user/add-social",
        {{"social_type", "google"}, {"social_id", "g-1001"}, {"social_mail", "ada@example.org"}});
    request.SetHeader("device-id", deviceId).SetHeader("user-id", userId).SetHeader("game-id", "quillon");
    std::optional<Platform::HttpResponse> linked;
    request.onComplete = [&](Platform::HttpResponse response) { linked = std::move(response); };
    http.Send(std::move(request));
    for (int i = 0; i < 500 && !linked; ++i) {
        http.WaitForActivity(20);
        http.Poll();
    }
    ASSERT_TRUE(linked);
    ASSERT_EQ(linked->code, 200) << linked->body;

    const std::string box = "settings_window/panel/box/";
    // The next launch signs the same player in silently.
    const ClientRun second = run("second", "wait 8\n"
                                           "tap reading_screen/top_group/settings_button\n"
                                           "wait 0.5\n"
                                           "expect-shown " + box + "google/linked\n"
                                           "expect-hidden " + box + "google/link\n"
                                           "expect-text " + box + "google/mail \"ada@example.org\"\n"
                                           "expect-shown " + box + "facebook/link\n"
                                           "expect-hidden " + box + "social_reward\n"
                                           "expect-shown " + box + "delete_account\n"
                                           "tap " + box + "delete_account\n"
                                           "wait 0.6\n"
                                           "expect-hidden settings_window/panel\n"
                                           "expect-text delete_account_popup/view/title \"Delete your account?\"\n"
                                           "tap delete_account_popup/view/buttons/accept\n"
                                           "wait 0.2\n" + agreeAsGuest +
                                           "wait 8\n"
                                           "tap reading_screen/top_click_panel\n"
                                           "wait 0.4\n"
                                           "tap reading_screen/top_group/settings_button\n"
                                           "wait 0.5\n"
                                           "expect-shown " + box + "google/link\n"
                                           "expect-shown " + box + "social_reward\n"
                                           "expect-hidden " + box + "delete_account\n");
    ExpectNoCrashIn(second, "the deletion");
    ASSERT_EQ(second.exitCode, 0) << second.Text();
    EXPECT_FALSE(first.FirstLineWith("(a new player)").empty()) << first.Text();
    EXPECT_FALSE(second.FirstLineWith("(a returning player)").empty()) << second.Text();
    EXPECT_FALSE(second.FirstLineWith("DeleteAccount: Success").empty()) << second.Text();
    EXPECT_FALSE(second.FirstLineWith("(a new player)").empty()) << "signed in again as a new guest";
    // The book started over at its beginning for the new player.
    const std::vector<LoggedPosition> starts = LoggedPositions(second);
    ASSERT_EQ(starts.size(), 2u) << second.Text();
    const auto fresh = FirstLoggedPosition(first);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(starts[1].partId, fresh->partId) << "where a new guest starts";
    EXPECT_EQ(starts[1].stepId, fresh->stepId) << "where a new guest starts";

    server.Stop();
    std::string error;
    const auto players = ReadServerPlayers(server.Database(), &error);
    ASSERT_TRUE(players) << error;
    EXPECT_TRUE(std::none_of(players->begin(), players->end(),
                             [&](const ServerPlayer& player) { return player.userId == userId; }))
        << "the deleted player is gone from the server";
}

}  // namespace
}  // namespace Quillon::Testing::BookRoad
