// The HTTP transport under what a client library would never send: bodies trickled in chunks, over
// the limit or not; headers sent a line at a time or never finished; more connections than one
// address may hold; 100-continue, pipelining, byte ranges and HEAD. Every wait has a generous
// bound; the timeouts the server is given are short so the test stays quick.

#include "server_fixture.h"

#include "core/whole_file.h"
#include "server/raw_http_connection.h"

#include <fmt/format.h>

#include <thread>

namespace Quillon::Server::Testing {
namespace {

namespace fs = std::filesystem;
using Core::JsonNode;
using Millis = std::chrono::milliseconds;

std::string Chunk(std::string_view data) { return fmt::format("{:x}\r\n{}\r\n", data.size(), data); }

std::string CallerLines(const Account& a) {
    return fmt::format("device-id: {}\r\ngame-id: quillon\r\nuser-id: {}\r\n", a.Device, a.User);
}

class TransportTest : public ServerFixture {
protected:
    std::string SaveText(int step) {
        SaveProgress save;
        save.Step = step;
        return save.Body().ToString();
    }
    // A server that takes bodies of 4 KiB at most, and a reader of its first book.
    Account ReaderOfASmallBodyServer() {
        GameServerOptions options = BaseOptions();
        options.MaxBodyBytes = 4096;
        Restart(options);
        Account a = SignIn("reader");
        EXPECT_EQ(PostForm("/api/buy/chapter", {{"id", "lighthouse_ch1"}}, As(a)).Result(), 2);
        return a;
    }
    int StoredStep(const Account& a) {
        const JsonNode record = Record(a);
        const JsonNode& book = record["histories"]["lighthouse"];
        return book.IsEmpty() ? 0 : book["last_step_id"].AsInt();
    }
};

TEST_F(TransportTest, AChunkedBodyIsReadUpToTheLimitAndNoFurther) {
    Account a = ReaderOfASmallBodyServer();

    // Under the limit, in small chunks: answered as if sent with a length.
    {
        RawConnection c(_server->Port());
        const std::string body = SaveText(3);
        std::string request = RequestHead("POST", "/api/user/save-book-progress",
                                          CallerLines(a) + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n");
        for (std::size_t at = 0; at < body.size(); at += 7) request += Chunk(std::string_view(body).substr(at, 7));
        request += "0\r\n\r\n";
        ASSERT_TRUE(c.Send(request));
        auto answer = c.ReadAnswer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Status, 200);
        EXPECT_EQ(Core::ParseJson(answer->Body)["result_entity"]["result"].AsInt(), 1) << answer->Body;
        EXPECT_EQ(StoredStep(a), 3);
    }

    // Over it: 413 with the envelope once the limit is passed, while the sender still has 50 MB
    // to go; the connection is closed and nothing is stored.
    RawConnection c(_server->Port());
    ASSERT_TRUE(c.Send(RequestHead("POST", "/api/user/save-book-progress",
                                   CallerLines(a) + "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n")));
    const std::size_t sent = SendUntilAnswered(c, Chunk(std::string(1024, ' ')), 50u << 20);
    auto answer = c.ReadAnswer(Millis(5000));
    ASSERT_TRUE(answer) << "no answer after " << sent << " bytes";
    EXPECT_EQ(answer->Status, 413);
    EXPECT_EQ(Core::ParseJson(answer->Body)["status"].AsInt(), 0) << answer->Body;
    EXPECT_LT(sent, 20u << 20) << "the server kept reading past the limit";
    EXPECT_TRUE(c.ClosedWithin(Millis(10'000)));
    EXPECT_EQ(StoredStep(a), 3);
}

TEST_F(TransportTest, ALengthOverTheLimitIsRefusedBeforeTheBodyAndWithoutContinue) {
    Account a = ReaderOfASmallBodyServer();
    RawConnection c(_server->Port());
    ASSERT_TRUE(c.Send(RequestHead("POST", "/api/user/save-book-progress",
                                   CallerLines(a) + "Content-Type: application/json\r\nContent-Length: 100000000\r\n"
                                                    "Expect: 100-continue\r\n")));
    auto answer = c.ReadAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, 413) << "no 100 Continue for a body that will be refused";

    // Within the limit, 100-continue is answered and then the request.
    RawConnection ok(_server->Port());
    const std::string body = SaveText(4);
    ASSERT_TRUE(ok.Send(RequestHead("POST", "/api/user/save-book-progress",
                                    CallerLines(a) + fmt::format("Content-Type: application/json\r\nContent-Length: {}\r\n"
                                                                 "Expect: 100-continue\r\n",
                                                                 body.size()))));
    auto interim = ok.ReadAnswer();
    ASSERT_TRUE(interim);
    EXPECT_EQ(interim->Status, 100);
    ASSERT_TRUE(ok.Send(body));
    auto final = ok.ReadAnswer();
    ASSERT_TRUE(final);
    EXPECT_EQ(final->Status, 200);
    EXPECT_EQ(StoredStep(a), 4);
}

TEST_F(TransportTest, ARequestThatTakesTooLongIsCutOffWhileOthersAreAnswered) {
    GameServerOptions options = BaseOptions();
    options.RequestTimeout = Millis(400);
    Restart(options);
    // A header line every 100 ms never lets the connection fall idle, yet the request as a whole
    // runs out of time; a request that never ends its headers likewise.
    RawConnection trickle(_server->Port());
    RawConnection stalled(_server->Port());
    ASSERT_TRUE(trickle.Send("GET /info_version.json HTTP/1.1\r\n"));
    ASSERT_TRUE(stalled.Send("GET /info_version.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    const auto start = std::chrono::steady_clock::now();
    bool cut = false;
    for (int line = 0; line < 50 && !cut; ++line) {
        std::this_thread::sleep_for(Millis(100));
        cut = !trickle.Send(fmt::format("x-line-{}: {}\r\n", line, line)) || trickle.Readable();
        // Meanwhile an ordinary request is answered at once.
        if (line == 1) {
            EXPECT_EQ(Get("/api/user/check-consent", {{"device-id", "d"}}).Result(), 2);
        }
    }
    EXPECT_TRUE(trickle.ClosedWithin(Millis(5000)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_TRUE(stalled.ClosedWithin(Millis(5000)));
    EXPECT_GE(std::chrono::steady_clock::now() - start, Millis(400));
}

TEST_F(TransportTest, IdleConnectionsCloseAfterTheIdleTimeAndKeepAliveServesManyRequests) {
    GameServerOptions options = BaseOptions();
    options.IdleTimeout = Millis(300);
    Restart(options);
    RawConnection c(_server->Port());
    // Two requests in one write (pipelined) and one more after: three answers in order.
    ASSERT_TRUE(c.Send(RequestHead("GET", "/info_version.json", "") + RequestHead("GET", "/missing.json", "")));
    auto first = c.ReadAnswer();
    auto second = c.ReadAnswer();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Status, 200);
    EXPECT_EQ(Core::ParseJson(first->Body)["current_version_android"].AsInt(), 1);
    EXPECT_EQ(second->Status, 404);
    EXPECT_EQ(second->Body, "not found\n");
    ASSERT_TRUE(c.Send(RequestHead("GET", "/api/user/nothing", "")));
    auto third = c.ReadAnswer();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Status, 404);
    EXPECT_EQ(Core::ParseJson(third->Body)["message"].AsString(), "not found");
    EXPECT_TRUE(c.ClosedWithin(Millis(10'000))) << "an idle connection is closed";
}

TEST_F(TransportTest, ConnectionsOverTheCapOfAnAddressAreClosedAtOnce) {
    GameServerOptions options = BaseOptions();
    options.MaxConnectionsPerAddress = 3;
    Restart(options);
    _client.reset();  // the fixture's own connection would take one of the three
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawConnection>(_server->Port()));
        ASSERT_TRUE(held.back()->Send(RequestHead("GET", "/info_version.json", "")));
        auto answer = held.back()->ReadAnswer();
        ASSERT_TRUE(answer) << i;
        EXPECT_EQ(answer->Status, 200);
    }
    RawConnection over(_server->Port());
    over.Send(RequestHead("GET", "/info_version.json", ""));
    EXPECT_FALSE(over.ReadAnswer(Millis(5000))) << "a fourth connection from the address is not served";
    EXPECT_TRUE(over.ClosedWithin(Millis(5000)));

    held.pop_back();  // one closes: room for another
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(Millis(20));
        RawConnection again(_server->Port());
        again.Send(RequestHead("GET", "/info_version.json", ""));
        auto answer = again.ReadAnswer(Millis(2000));
        if (answer) {
            EXPECT_EQ(answer->Status, 200);
            return;
        }
    }
    ADD_FAILURE() << "no connection was admitted after one closed";
}

TEST_F(TransportTest, BrokenRequestsAreRefusedAndTheConnectionClosed) {
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    const std::vector<Case> cases = {
        {"not HTTP", "HELLO THERE\r\n\r\n", 400},
        {"a bad chunk size", RequestHead("POST", "/api/user/auth", "Transfer-Encoding: chunked\r\n") + "zz\r\n", 400},
        {"headers over 16 KiB", RequestHead("GET", "/info_version.json", "x-big: " + std::string(20000, 'a') + "\r\n"), 431},
    };
    for (const auto& c : cases) {
        RawConnection connection(_server->Port());
        ASSERT_TRUE(connection.Send(c.bytes)) << c.name;
        auto answer = connection.ReadAnswer();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->Status, c.status) << c.name;
        EXPECT_EQ(answer->Header("Connection"), "close") << c.name;
        EXPECT_TRUE(connection.ClosedWithin(Millis(5000))) << c.name;
    }
    EXPECT_EQ(Get("/api/user/check-consent", {{"device-id", "d"}}).Status(), 1) << "the server is unharmed";
}

TEST_F(TransportTest, FilesAnswerByteRangesAndHead) {
    const std::string whole = Core::ReadWholeFile(fs::path(SourceContentDir()) / "info_version.json").value_or("");
    ASSERT_GT(whole.size(), 10u);
    struct Case {
        std::string range;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"bytes=0-4", 206, whole.substr(0, 5)},
        {"bytes=3-", 206, whole.substr(3)},
        {"bytes=-4", 206, whole.substr(whole.size() - 4)},
        {"bytes=2-100000", 206, whole.substr(2)},
        {"bytes=0-1,4-5", 200, whole},  // several ranges: the whole file
        {fmt::format("bytes={}-", whole.size()), 416, ""},
    };
    for (const auto& c : cases) {
        auto res = _client->Get("/info_version.json", {{"Range", c.range}});
        ASSERT_TRUE(res) << c.range;
        EXPECT_EQ(res->status, c.status) << c.range;
        if (c.status != 416) {
            EXPECT_EQ(res->body, c.body) << c.range;
        }
    }
    auto part = _client->Get("/info_version.json", {{"Range", "bytes=1-2"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->get_header_value("Content-Range"), fmt::format("bytes 1-2/{}", whole.size()));

    RawConnection c(_server->Port());
    ASSERT_TRUE(c.Send(RequestHead("HEAD", "/info_version.json", "") + RequestHead("GET", "/info_version.json", "")));
    auto head = c.ReadAnswer();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->Status, 200);
    EXPECT_EQ(head->Header("Content-Length"), std::to_string(whole.size()));
    // ReadAnswer would take a HEAD answer's Content-Length as a body: the next answer follows at once.
    EXPECT_EQ(head->Body.substr(0, 9), "HTTP/1.1 ") << "no body after the headers of a HEAD answer";
}

}  // namespace
}  // namespace Quillon::Server::Testing
