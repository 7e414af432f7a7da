/*
 * Runs the HTTP client against servers on the local machine and checks what is sent, what comes
 * back and when callbacks run. A request is queued by Send, moves forward while Poll is called,
 * and hands its result to onComplete from inside Poll, so the tests pump the client in a loop as a
 * frame would. One server parses requests and answers by route; the raw one keeps the lines it
 * received, for tests about the exact bytes sent. Failures without an HTTP answer are reported in
 * the response, with a code of 0 and an error text.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/net/local_http_server.h"

namespace Quillon::Platform {
namespace {

using Testing::LocalHttpServer;
using Testing::RawHttpServer;

// Polls as the frame loop does, waiting on the sockets in between (never sleeping), until `done`
// holds; gives up after at most 2000 waits of 10 ms.
bool PollUntil(HttpClient& client, const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        client.Poll();
        // Checked again after the poll, so that an answer that has just arrived doesn't cost
        // another wait. If every wait runs its full length, the limit is about 20 s.
        if (!done()) {
            client.WaitForActivity(10);
        }
    }
    return done();
}

// Turns the callback interface into a plain call: sends the request, polls until its answer is
// there and returns it. An onComplete set by the caller is overwritten.
HttpResponse Fetch(HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> answer;
    request.onComplete = [&](HttpResponse response) { answer = std::move(response); };
    client.Send(std::move(request));
    EXPECT_TRUE(PollUntil(client, [&] { return answer.has_value(); })) << "no answer";
    // Without an answer the test is already marked as failed. An empty response lets it run on
    // instead of reading an empty optional.
    return answer.value_or(HttpResponse{});
}

// Holds every byte value, including zero and line breaks, so a body treated as text anywhere on
// the way would come out changed. With a repeat of 4 it is 1024 bytes long.
std::string AllBytes(std::size_t repeat) {
    std::string bytes;
    for (std::size_t r = 0; r < repeat; ++r) {
        // The counter is an int because it has to reach 256, which a byte can't hold.
        for (int b = 0; b < 256; ++b) {
            bytes.push_back(static_cast<char>(b));
        }
    }
    return bytes;
}

// Starts a server whose routes echo, stream, redirect or hold back an answer, together with one
// client. Handlers run on the server's threads, so what they share with the test, the held count
// and the release flag, is guarded by one mutex. TearDown has a fixed order: let held handlers go,
// destroy the client, then stop the server.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& server = _server.Server();
        server.Get("/status/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            // The "status" in the body stays 0 whatever the HTTP code, so a mix-up of the two
            // would show.
            response.set_content("{\"status\": 0, \"code\": " + std::string(request.matches[1]) + "}", "application/json");
        });
        server.Get("/binary", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(AllBytes(4), "application/octet-stream");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& response) {
            response.status = 200;
            response.set_header("X-Answer", "42");
        });
        server.Get("/target", [](const httplib::Request& request, httplib::Response& response) {
            // The first line is the request target as it was sent; the lines after it are the
            // parameters as the server decoded them. Tests can thus check the encoding and its
            // meaning apart.
            std::string text = request.target + "\n";
            for (const auto& [name, value] : request.params) {
                text += name + "=" + value + "\n";
            }
            response.set_content(text, "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            // Content type, raw body, then decoded form fields, each on its own line. A JSON body
            // yields no fields.
            std::string text = request.get_header_value("Content-Type") + "\n" + request.body + "\n";
            for (const auto& [name, value] : request.params) {
                text += name + "=" + value + "\n";
            }
            response.set_content(text, "text/plain");
        });
        server.Get("/sized/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::string(std::stoul(request.matches[1]), 'q'), "application/octet-stream");
        });
        server.Get("/chunked/(\\d+)", [](const httplib::Request& request, httplib::Response& response) {
            const std::size_t size = std::stoul(request.matches[1]);
            // The size is captured by value because the provider is called after this handler has
            // returned. It sends pieces of at most 64 KiB, starting where the last one ended, and
            // announces no total length.
            response.set_chunked_content_provider("application/octet-stream", [size](std::size_t offset, httplib::DataSink& sink) {
                const std::size_t piece = std::min<std::size_t>(64 * 1024, size - offset);
                const std::string chunk(piece, 'c');
                sink.write(chunk.data(), chunk.size());
                if (offset + piece >= size) {
                    sink.done();
                }
                return true;
            });
        });
        // Points to a path on the same server, so following it ends at the /binary body.
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/binary"); });
        server.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock<std::mutex> lock(_holdMutex);
            ++_held;
            _holdChanged.notify_all();
            // Waiting gives up the mutex, which lets the test read the count meanwhile. The
            // condition is checked again after each wake-up, so a stray one doesn't let the answer
            // out.
            _holdChanged.wait(lock, [this] { return _released; });
            response.set_content("late", "text/plain");
        });
        // Comes last, so that every route exists before the first request can arrive.
        _server.Start();
    }

    void TearDown() override {
        // A handler still waiting in /hold would keep its server thread busy, so it is let go
        // before the server stops.
        Release();
        // The client first: its kept-alive connections would hold server threads until they time out.
        _clientHolder.reset();
        _server.Stop();
    }

    void Release() {
        std::lock_guard<std::mutex> lock(_holdMutex);
        // Stays true from here on, so a later /hold request is answered at once. Set under the
        // mutex, so a handler about to wait can't miss it.
        _released = true;
        _holdChanged.notify_all();
    }

    int Held() {
        std::lock_guard<std::mutex> lock(_holdMutex);
        return _held;
    }

    LocalHttpServer _server;
    // Held by pointer so that TearDown can destroy the client while the server still runs. The
    // reference below is invalid from then on.
    std::unique_ptr<HttpClient> _clientHolder = std::make_unique<HttpClient>();
    HttpClient& _client = *_clientHolder;
    std::mutex _holdMutex;
    std::condition_variable _holdChanged;
    int _held = 0;
    bool _released = false;
};

TEST_F(HttpClientTest, AnswersCarryTheCodeAndTheBodyWhateverTheStatus) {
    struct Case {
        int code;
        std::string statusLine;
    };
    const Case cases[] = {{200, "HTTP/1.1 200 OK"}, {404, "HTTP/1.1 404 Not Found"}, {500, "HTTP/1.1 500 Internal Server Error"}};
    for (const auto& c : cases) {
        const auto response = Fetch(_client, HttpRequest::Get(_server.Url("/status/" + std::to_string(c.code))));
        EXPECT_EQ(response.code, c.code);
        EXPECT_EQ(response.body, "{\"status\": 0, \"code\": " + std::to_string(c.code) + "}");
        EXPECT_EQ(response.statusLine, c.statusLine);
        EXPECT_FALSE(response.TransportFailed()) << response.error;
        EXPECT_EQ(response.IsHttpError(), c.code >= 400);
        // For an HTTP error the status line serves as the error text; for code 200 the text is
        // empty.
        EXPECT_EQ(response.ErrorText(), c.code >= 400 ? c.statusLine : "");
        // The server sent "Content-Type", so header names are matched without regard to case.
        EXPECT_EQ(response.Header("content-type"), "application/json");
    }
}

TEST_F(HttpClientTest, BodiesAreBytes) {
    const auto binary = Fetch(_client, HttpRequest::Get(_server.Url("/binary")));
    EXPECT_EQ(binary.code, 200);
    EXPECT_EQ(binary.body, AllBytes(4));

    const auto empty = Fetch(_client, HttpRequest::Get(_server.Url("/empty")));
    EXPECT_EQ(empty.code, 200);
    EXPECT_TRUE(empty.body.empty());
    EXPECT_FALSE(empty.TransportFailed());
    EXPECT_EQ(empty.Header("X-ANSWER"), "42");
    // A header that wasn't sent reads as empty text, the same as one with an empty value.
    EXPECT_EQ(empty.Header("X-Missing"), "");
}

TEST_F(HttpClientTest, QueryParametersArriveAsGivenWhateverTheirCharacters) {
    // Each value would break a query if sent as it is: separators, a percent sign, letters outside
    // ASCII, quotes, nothing at all, and a space in the name.
    const HttpFields query = {
        {"text", "a b&c=d+e%f"},
        {"unicode", "Привет, мир ✓"},
        {"quotes", "\"'<>#?/"},
        {"empty", ""},
        {"name with space", "1"},
    };
    const auto response = Fetch(_client, HttpRequest::Get(_server.Url("/target"), query));
    ASSERT_EQ(response.code, 200);
    const std::string firstLine = response.body.substr(0, response.body.find('\n'));
    EXPECT_EQ(firstLine, "/target?" + EncodeQuery(query));
    for (const auto& [name, value] : query) {
        // The line breaks on both sides make the match cover a whole line, so a value cut short or
        // run together with another isn't found.
        EXPECT_NE(response.body.find("\n" + name + "=" + value + "\n"), std::string::npos) << name;
    }
}

TEST_F(HttpClientTest, FormPostsSendTheFieldsInOrder) {
    // "z" stands before "a" on purpose: fields sent in sorted order would not match the text
    // below.
    const HttpFields fields = {{"book_id", "demo book"}, {"price", "+5"}, {"chapter", "глава&1=2"}, {"z", "last"}, {"a", "after z"}};
    const auto response = Fetch(_client, HttpRequest::PostForm(_server.Url("/echo"), fields));
    ASSERT_EQ(response.code, 200);
    EXPECT_EQ(response.body.substr(0, response.body.find('\n')), "application/x-www-form-urlencoded");
    // In a form a space becomes "+", so a real plus has to be sent as %2B. "&" and "=" inside a
    // value become %26 and %3D, and Cyrillic letters become two escaped bytes each.
    const std::string sent = "book_id=demo+book&price=%2B5&chapter=%D0%B3%D0%BB%D0%B0%D0%B2%D0%B0%261%3D2&z=last&a=after+z";
    EXPECT_NE(response.body.find("\n" + sent + "\n"), std::string::npos) << response.body;
    for (const auto& [name, value] : fields) {
        EXPECT_NE(response.body.find("\n" + name + "=" + value + "\n"), std::string::npos) << name;
    }
}

TEST_F(HttpClientTest, AnEmptyFormIsAnEmptyBody) {
    const auto response = Fetch(_client, HttpRequest::PostForm(_server.Url("/echo"), {}));
    ASSERT_EQ(response.code, 200);
    // The second line break ends an empty body line, and no field lines follow.
    EXPECT_EQ(response.body, "application/x-www-form-urlencoded\n\n");
}

TEST_F(HttpClientTest, JsonPostsSendTheTextAsItIs) {
    const std::string json = "{\n  \"book_id\": \"книга\",\n  \"parts\": [1, 2],\n  \"quote\": \"a\\\"b\"\n}";
    const auto response = Fetch(_client, HttpRequest::PostJson(_server.Url("/echo"), json));
    ASSERT_EQ(response.code, 200);
    EXPECT_EQ(response.body, "application/json\n" + json + "\n");
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToTheWeb) {
    const auto followed = Fetch(_client, HttpRequest::Get(_server.Url("/redirect")));
    EXPECT_EQ(followed.code, 200);
    EXPECT_EQ(followed.body, AllBytes(4));
    // The response carries the address it finally came from, not the one that was asked for.
    EXPECT_EQ(followed.url, _server.Url("/binary"));

    const auto refused = Fetch(_client, HttpRequest::Get(_server.Url("/redirect-to-file")));
    EXPECT_TRUE(refused.TransportFailed());
    // The redirect answer did come from a web server, but its target is a file, so the request
    // fails and nothing of that file is returned.
    EXPECT_TRUE(refused.body.empty());
    EXPECT_EQ(refused.ErrorText(), refused.error);
}

TEST_F(HttpClientTest, CallbacksRunOnlyFromPollOnTheCallersThread) {
    bool completed = false;
    std::thread::id callbackThread;
    auto request = HttpRequest::Get(_server.Url("/binary"));
    request.onComplete = [&](HttpResponse) {
        completed = true;
        callbackThread = std::this_thread::get_id();
    };
    const auto id = _client.Send(std::move(request));
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(_client.IsPending(id));
    // The server answers on its own thread meanwhile; only Poll hands the answer on.
    for (int i = 0; i < 50 && _client.WaitForActivity(10); ++i) {
    }
    // Waiting on the sockets alone hands over nothing, however long it lasts.
    EXPECT_FALSE(completed);
    ASSERT_TRUE(PollUntil(_client, [&] { return completed; }));
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_FALSE(_client.IsPending(id));
    EXPECT_EQ(_client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComplete) {
    constexpr int kCount = 64;
    std::map<int, HttpResponse> answers;
    std::vector<HttpRequestId> ids;
    for (int i = 0; i < kCount; ++i) {
        auto request = HttpRequest::Get(_server.Url("/target"), {{"i", std::to_string(i)}});
        // The number is captured by value, since the loop variable changes before any callback
        // runs. The map is captured by reference and outlives the polling.
        request.onComplete = [&answers, i](HttpResponse response) { answers.emplace(i, std::move(response)); };
        ids.push_back(_client.Send(std::move(request)));
    }
    // A set drops duplicates, so equal sizes mean that all 64 ids differ.
    EXPECT_EQ(std::set<HttpRequestId>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(_client.PendingCount(), static_cast<std::size_t>(kCount));
    ASSERT_TRUE(PollUntil(_client, [&] { return answers.size() == kCount; })) << answers.size() << " answered";
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(answers[i].code, 200);
        // Every request asks for its own number, so an answer given to the wrong callback would
        // show here.
        EXPECT_EQ(answers[i].body, "/target?i=" + std::to_string(i) + "\ni=" + std::to_string(i) + "\n");
    }
}

TEST(HttpClientTransport, ARefusedConnectionHasCodeZeroAndTheTransportsText) {
    HttpClient client;
    const std::string url = "http://127.0.0.1:" + std::to_string(Testing::ClosedPort()) + "/api/user/auth";
    // GET and POST are both tried, since a failed connection has to look the same for a request
    // with a body.
    for (auto request : {HttpRequest::Get(url), HttpRequest::PostJson(url, "{}")}) {
        const auto response = Fetch(client, std::move(request));
        EXPECT_EQ(response.code, 0);
        EXPECT_TRUE(response.TransportFailed());
        EXPECT_FALSE(response.error.empty());
        EXPECT_EQ(response.ErrorText(), response.error);
        // Tells a failed connection from a request the caller ended, which also has code 0.
        EXPECT_FALSE(response.aborted);
        EXPECT_TRUE(response.statusLine.empty());
    }
}

TEST(HttpClientTransport, AnUnknownHostHasCodeZero) {
    HttpClient client;
    // ".invalid" never resolves (RFC 2606); the lookup runs on libcurl's resolver thread, Poll never waits for it.
    const auto response = Fetch(client, HttpRequest::Get("http://quillon-test.invalid/info_version.json"));
    EXPECT_EQ(response.code, 0);
    EXPECT_FALSE(response.error.empty());
    EXPECT_TRUE(response.body.empty());
}

TEST(HttpClientTransport, AddressesThatCannotBeUsedAnswerCodeZero) {
    HttpClient client;
    // A broken IPv6 bracket, two schemes that aren't HTTP, an empty address and plain words. They
    // fail through the normal callback, so callers need no separate check.
    for (const char* url : {"http://[::1", "ftp://127.0.0.1/file", "file:///etc/passwd", "", "not a url at all"}) {
        const auto response = Fetch(client, HttpRequest::Get(url));
        EXPECT_EQ(response.code, 0) << url;
        EXPECT_FALSE(response.error.empty()) << url;
        EXPECT_TRUE(response.body.empty()) << url;
    }
}

TEST(HttpClientTransport, HeadersGoOutInTheOrderGiven) {
    RawHttpServer server;
    HttpClient client;
    auto request = HttpRequest::PostJson(server.Url("/api/user/start-book"), "{}");
    request.SetHeader("device-id", "0123456789abcdef0123456789abcdef")
        .SetHeader("game-id", "quillon")
        .SetHeader("user-id", "42")
        .SetHeader("X-Empty", "")
        .SetHeader("GAME-ID", "replaced");  // same name: replaces the value in its place
    const auto response = Fetch(client, std::move(request));
    ASSERT_EQ(response.code, 200) << response.error;
    EXPECT_EQ(response.body, "ok");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& lines = requests[0];
    EXPECT_EQ(lines[0], "POST /api/user/start-book HTTP/1.1");
    std::vector<std::string> ours;
    for (const auto& line : lines) {
        // The client adds other lines as well, so only these names are compared. "GAME-ID:" is
        // listed to catch a second copy of the replaced header, and "Expect:" because libcurl can
        // add it to a POST by itself.
        for (const char* name : {"Content-Type:", "device-id:", "game-id:", "GAME-ID:", "user-id:", "X-Empty:", "Expect:"}) {
            if (line.rfind(name, 0) == 0) {
                ours.push_back(line);
            }
        }
    }
    // The replaced value keeps the place and the spelling of the first "game-id". The header with
    // an empty value is still sent.
    EXPECT_EQ(ours, (std::vector<std::string>{"Content-Type: application/json", "device-id: 0123456789abcdef0123456789abcdef",
                                             "game-id: replaced", "user-id: 42", "X-Empty:"}));
    // The body "{}" has two bytes, and its length must be announced once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("Content-Length: 2", 0) == 0; }),
              1);
}

TEST(HttpClientTransport, AHeaderThatWouldBreakTheRequestIsNotSent) {
    RawHttpServer server;
    HttpClient client;
    auto request = HttpRequest::Get(server.Url("/api/user/get-user"));
    // The line break would turn the rest of the value into a header of its own, so the whole
    // request is refused instead of being sent without it.
    request.SetHeader("user-id", "42\r\nX-Injected: yes");
    const auto response = Fetch(client, std::move(request));
    EXPECT_EQ(response.code, 0);
    EXPECT_FALSE(response.error.empty());
    EXPECT_EQ(response.error.find("42"), std::string::npos) << "the value must not be quoted: " << response.error;

    auto badName = HttpRequest::Get(server.Url("/x"));
    // A space isn't allowed in a header name.
    badName.SetHeader("user id", "1");
    EXPECT_EQ(Fetch(client, std::move(badName)).code, 0);
    // Neither request reached the server; both were refused before sending.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, ProgressCountsTheBodyAndKnowsTheTotalWhenAnnounced) {
    struct Case {
        std::string path;
        std::optional<std::uint64_t> total;
    };
    constexpr std::uint64_t kSize = 3 * 1024 * 1024;
    // The first route announces its length, so every report has the total. The second streams 48
    // pieces of 64 KiB with no length, so the total stays unset to the end.
    const Case cases[] = {{"/sized/" + std::to_string(kSize), kSize}, {"/chunked/" + std::to_string(kSize), std::nullopt}};
    for (const auto& c : cases) {
        std::vector<HttpProgress> reports;
        auto request = HttpRequest::Get(_server.Url(c.path));
        request.onProgress = [&](const HttpProgress& progress) { reports.push_back(progress); };
        const auto response = Fetch(_client, std::move(request));
        ASSERT_EQ(response.code, 200) << c.path;
        EXPECT_EQ(response.body.size(), kSize);
        ASSERT_FALSE(reports.empty());
        for (std::size_t i = 1; i < reports.size(); ++i) {
            // Strictly greater: a report without new bytes since the last one would fail here.
            EXPECT_GT(reports[i].received, reports[i - 1].received);
        }
        EXPECT_EQ(reports.back().received, kSize) << c.path;
        for (const auto& report : reports) {
            EXPECT_EQ(report.total, c.total) << c.path;
        }
    }
}

TEST_F(HttpClientTest, ABodyOverTheCapEndsTheDownload) {
    struct Case {
        std::string path;
        std::uint64_t cap;
        bool fits;
    };
    // The cap itself is still allowed: 1000 bytes fit a cap of 1000, and an empty body fits a cap
    // of 0.
    const Case cases[] = {
        {"/sized/100000", 1000, false},  // refused from its announced length
        {"/chunked/300000", 100000, false},  // caught while it streams
        {"/sized/1000", 1000, true},
        {"/chunked/1000", 1000, true},
        {"/empty", 0, true},
    };
    for (const auto& c : cases) {
        auto request = HttpRequest::Get(_server.Url(c.path));
        request.maxBodyBytes = c.cap;
        const auto response = Fetch(_client, std::move(request));
        // The status arrives ahead of the body, so it is kept even when the body is refused.
        // Callers must look at TransportFailed too, not just at the code.
        EXPECT_EQ(response.code, 200) << c.path;
        EXPECT_EQ(response.bodyTooLarge, !c.fits) << c.path;
        EXPECT_EQ(response.TransportFailed(), !c.fits) << c.path;
        if (c.fits) {
            EXPECT_EQ(response.body.size(), c.path == "/empty" ? 0u : 1000u) << c.path;
        } else {
            // What had arrived before the cap was passed is dropped, so half a body can't be taken
            // for a whole one.
            EXPECT_TRUE(response.body.empty()) << c.path;
            EXPECT_NE(response.error.find(std::to_string(c.cap)), std::string::npos) << response.error;
        }
    }
}

TEST_F(HttpClientTest, AbortEndsARequestBeforeOrAfterTheServerHasIt) {
    // Before anything was sent.
    std::optional<HttpResponse> early;
    auto first = HttpRequest::Get(_server.Url("/binary"));
    first.onComplete = [&](HttpResponse response) { early = std::move(response); };
    const auto firstId = _client.Send(std::move(first));
    EXPECT_TRUE(_client.Abort(firstId));
    EXPECT_FALSE(early.has_value());  // completions run from Poll only
    _client.Poll();
    ASSERT_TRUE(early.has_value());
    EXPECT_TRUE(early->aborted);
    EXPECT_EQ(early->code, 0);
    EXPECT_EQ(early->error, "Request aborted");
    // The request has already completed, so there is nothing left to abort.
    EXPECT_FALSE(_client.Abort(firstId));

    // While the server holds it.
    int completions = 0;
    std::optional<HttpResponse> late;
    auto second = HttpRequest::Get(_server.Url("/hold"));
    second.onComplete = [&](HttpResponse response) {
        ++completions;
        late = std::move(response);
    };
    const auto secondId = _client.Send(std::move(second));
    // Polls until the handler has counted the request, so the abort is sure to come while the
    // server is working on it.
    ASSERT_TRUE(PollUntil(_client, [&] { return Held() == 1; }));
    EXPECT_TRUE(_client.Abort(secondId));
    // A single poll must deliver the abort, although the server's handler is still waiting.
    _client.Poll();
    ASSERT_TRUE(late.has_value());
    EXPECT_TRUE(late->aborted);
    EXPECT_TRUE(late->body.empty());
    Release();
    // The answer that comes now goes nowhere: the completion ran once.
    const auto after = Fetch(_client, HttpRequest::Get(_server.Url("/binary")));
    EXPECT_EQ(after.code, 200);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(_client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, CallbacksMaySendAndAbort) {
    std::vector<std::string> events;
    // Read by the trigger's callback through a reference. It is filled in further down, before the
    // first poll, so the callback finds the real id.
    HttpRequestId held = 0;
    auto trigger = HttpRequest::Get(_server.Url("/binary"));
    trigger.onComplete = [&](HttpResponse response) {
        events.push_back("trigger " + std::to_string(response.code));
        // Aborts another request from inside a completion. The client's own list of requests
        // changes while it is handing out answers.
        EXPECT_TRUE(_client.Abort(held));
        auto follow = HttpRequest::Get(_server.Url("/empty"));
        follow.onComplete = [&](HttpResponse answer) { events.push_back("follow " + std::to_string(answer.code)); };
        _client.Send(std::move(follow));
    };
    auto hold = HttpRequest::Get(_server.Url("/hold"));
    hold.onComplete = [&](HttpResponse response) { events.push_back(std::string("hold ") + (response.aborted ? "aborted" : "answered")); };
    held = _client.Send(std::move(hold));
    _client.Send(std::move(trigger));
    ASSERT_TRUE(PollUntil(_client, [&] { return events.size() == 3; }));
    EXPECT_EQ(events[0], "trigger 200");
    // The abort needs no reply from the server, so it is reported before the follow-up request,
    // which has to travel there and back.
    EXPECT_EQ(events[1], "hold aborted");
    EXPECT_EQ(events[2], "follow 200");
}

TEST(HttpClientTransport, DestroyingTheClientDropsWhatIsInFlight) {
    RawHttpServer server;
    // Declared outside the inner block, so that a callback run by the client's destructor would
    // still be noticed.
    bool called = false;
    {
        HttpClient client;
        auto request = HttpRequest::Get(server.Url("/x"));
        request.onComplete = [&](HttpResponse) { called = true; };
        client.Send(std::move(request));
        // One poll gets the request going; the block then ends and destroys the client before the
        // completion has run.
        client.Poll();
    }
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace Quillon::Platform
