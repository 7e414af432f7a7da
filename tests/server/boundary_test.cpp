// The server's boundary: the content folder served with its path checks, body size limits,
// malformed forms and JSON, hostile ids, and logs that carry nothing secret.

#include "server_fixture.h"

#include "core/whole_file.h"

#include <fstream>

namespace Quillon::Server::Testing {
namespace {

namespace fs = std::filesystem;
using Core::JsonNode;

// Sends a running server requests that are oversized, malformed or aimed outside its content
// folder, and checks both the answer and what the account holds afterwards. File requests go
// straight through `_client`, where the bare HTTP status and body matter, while API calls use the
// fixture's helpers. Tests that need other options or their own content folder restart the server
// before their first request, and the start-up test calls GameServer::Create directly to read its
// error. ReadFile gives an empty string for a file it cannot read, without an error of its own.
std::string ReadFile(const fs::path& path) { return Core::ReadWholeFile(path).value_or(""); }

// Adds nothing to the fixture; the separate type gives these tests their own suite name for
// TEST_P.
class BoundaryTest : public BackendFixture {};

TEST_P(BoundaryTest, ContentFolderFilesAreServedAsTheyAre) {
    auto res = _client->Get("/android/bundles_list.json");
    // The result is false when no response arrived at all, and reading its status or body would
    // then be invalid, so this has to be an ASSERT.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, ReadFile(fs::path(SourceContentDir()) / "android" / "bundles_list.json"));
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
    auto version = _client->Get("/info_version.json");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200);
    EXPECT_EQ(Core::ParseJson(version->body)["current_version_android"].AsInt(), 1);
}

TEST_P(BoundaryTest, NothingOutsideTheFolderNorAListingIsServed) {
    // A content folder of our own with a secret beside it and a link pointing at it.
    Restart(ReadFile(fs::path(SourceContentDir()) / "server_catalog.json"), BaseOptions());
    std::ofstream(_temp / "secret.txt") << "do not serve";
    std::ofstream(_contentDir / ".hidden") << "hidden";
    // The folder, the hidden file and inside.txt must really exist: otherwise the paths that name
    // them would get 404 for being missing, and the checks would prove nothing.
    fs::create_directories(_contentDir / "android" / "sub");
    std::error_code ec;
    fs::create_symlink(_temp / "secret.txt", _contentDir / "android" / "link.txt", ec);
    // If the link could not be made, /android/link.txt would be refused as a missing file and the
    // test would pass without trying a link.
    ASSERT_FALSE(ec) << ec.message();
    std::ofstream(_contentDir / "android" / "inside.txt") << "inside";
    fs::create_symlink(_contentDir / "android" / "inside.txt", _contentDir / "android" / "inner-link.txt", ec);

    // Folders with and without a slash, climbing paths both plain and percent-encoded, a link
    // leading out, a hidden file, and two odd spellings of a file that does exist. The last two
    // are an unknown API path and a missing file.
    const std::vector<std::string> refused = {
        "/",
        "/android",
        "/android/",
        "/android/sub",
        "/../secret.txt",
        "/android/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/android/%2e%2e/%2e%2e/secret.txt",
        "/android/..%2f..%2fsecret.txt",
        "/android/link.txt",
        "/.hidden",
        "/android//inside.txt",
        "/android/./inside.txt",
        "/api/user/nothing",
        "/missing.json",
    };
    for (const auto& path : refused) {
        auto res = _client->Get(path.c_str());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        // The body is checked besides the status, so an error reply that carried the file's text
        // would fail too.
        EXPECT_EQ(res->body.find("do not serve"), std::string::npos) << path;
    }
    // What counts is where a link leads: link.txt above is refused because its target lies outside
    // the folder.
    auto inside = _client->Get("/android/inner-link.txt");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->status, 200) << "a link that stays inside the folder is served";
    EXPECT_EQ(inside->body, "inside");
}

TEST_P(BoundaryTest, BodiesOverTheLimitAreRefusedAndChangeNothing) {
    GameServerOptions options = BaseOptions();
    options.MaxBodyBytes = 4096;
    Restart(options);
    Account a = SignIn("reader");
    // A short form is still handled under the lowered limit, so the refusals below come from size
    // alone.
    ASSERT_EQ(PostForm("/api/buy/chapter", {{"id", "lighthouse_ch1"}}, As(a)).Result(), 2);
    JsonNode save = JsonNode::Object();
    save.Set("id", "lighthouse");
    save.Set("last_chapter_id", "lighthouse_ch1");
    // This one field of 5000 characters takes an otherwise ordinary save past the limit of 4096
    // bytes.
    save.Set("hero_name", std::string(5000, 'x'));
    Reply big = PostJson("/api/user/save-book-progress", save.ToString(), As(a));
    // An oversized body gets a real HTTP error, unlike the malformed bodies of the next test,
    // which are answered with 200 and status 0.
    EXPECT_EQ(big.Http, 413);
    EXPECT_EQ(big.Status(), 0) << "the refusal is an envelope too: " << big.Text;
    EXPECT_FALSE(Record(a)["histories"].HasKey("lighthouse"));
    Reply bigForm = PostForm("/api/buy/option", {{"id", std::string(5000, 'o')}}, As(a));
    EXPECT_EQ(bigForm.Http, 413);
    EXPECT_EQ(Texts(Record(a)["available_options"]).size(), 0u);
}

TEST_P(BoundaryTest, MalformedFormsAndJsonGetACleanFailure) {
    Account a = SignIn("reader");
    struct Case {
        const char* name;
        const char* path;
        std::string body;
        const char* type;
    };
    // The nested case has its brackets balanced, so it is refused for depth and not for being cut
    // short. The binary case gives its length of 4 because a string built from the literal alone
    // would end at the leading NUL and be empty.
    const std::vector<Case> cases = {
        {"bad percent escape", "/api/buy/option", "id=%zz%", "application/x-www-form-urlencoded"},
        {"invalid UTF-8", "/api/buy/option", "id=%ff%fe", "application/x-www-form-urlencoded"},
        {"NUL byte", "/api/buy/option", "id=a%00b", "application/x-www-form-urlencoded"},
        {"no fields", "/api/user/reward-user", "", "application/x-www-form-urlencoded"},
        {"JSON where a form belongs", "/api/buy/head", R"({"id": "head_braid"})", "application/json"},
        {"truncated JSON", "/api/user/start-book", R"({"book_id": "lighthouse", "chap)", "application/json"},
        {"JSON nested too deep", "/api/user/save-book-progress", std::string(1000, '[') + std::string(1000, ']'),
         "application/json"},
        {"a form where JSON belongs", "/api/user/save-book-progress", "id=lighthouse", "application/x-www-form-urlencoded"},
        {"binary garbage", "/api/user/add-user-data", std::string("\x00\x01\x02\xff", 4), "application/json"},
        {"JSON with a bad string", "/api/user/check-idfa", "{\"idfa\": \"\xc3\x28\"}", "application/json"},
    };
    for (const auto& c : cases) {
        // PostRaw takes the body and content type separately, so a case can pair a body with the
        // wrong type.
        Reply reply = PostRaw(c.path, c.body, c.type, As(a));
        EXPECT_EQ(reply.Http, 200) << c.name;
        EXPECT_EQ(reply.Status(), 0) << c.name << ": " << reply.Text;
    }
    // After all ten cases the account is still as new, with 20 crystals and nothing bought, so no
    // bad request was partly applied.
    JsonNode record = Record(a);
    EXPECT_EQ(record["crystals"].AsInt(), 20);
    EXPECT_EQ(Texts(record["available_options"]).size(), 0u);
    EXPECT_EQ(Texts(record["available_heads"]).size(), 0u);
    EXPECT_EQ(record["histories"].Count(), 0u);
    EXPECT_EQ(record["idfa_status"].AsInt(), 0);
}

TEST_P(BoundaryTest, HostileIdsAreJustIds) {
    Account a = SignIn("reader");
    // Pasted into an SQL statement, this text would close the string literal and start a statement
    // of its own, and the next would widen a condition to match every row. Both must come back
    // from the record unchanged, as plain ids.
    const std::string quote = "x'); DROP TABLE accounts; --";
    const std::string like = "%' OR '1'='1";
    EXPECT_EQ(PostForm("/api/buy/option", {{"id", quote}}, As(a)).Result(), 1);
    EXPECT_EQ(PostForm("/api/user/open-photo", {{"id", like}}, As(a)).Result(), 1);
    EXPECT_EQ(PostForm("/api/user/add-social", {{"social_type", "google"}, {"social_id", like}}, As(a)).Result(), 1);
    JsonNode record = Record(a);
    EXPECT_EQ(Texts(record["available_options"]), std::vector<std::string>{quote});
    EXPECT_EQ(Texts(record["discovered_photos"]), std::vector<std::string>{like});
    EXPECT_EQ(record["google_id"].AsString(), like);
    // The tables are all there and a "matching everything" id matched nothing else.
    Account b = SignIn("other");
    EXPECT_EQ(Record(b)["google_id"].AsString(), "");
    // A lone % matches everything in an SQL LIKE. Here it is bought as a new id, and the list then
    // holds just that one.
    EXPECT_EQ(PostForm("/api/buy/option", {{"id", "%"}}, As(b)).Result(), 1);
    EXPECT_EQ(Texts(Record(b)["available_options"]), std::vector<std::string>{"%"});
    // The pointer is null when the server runs on the other backend, so the database check is made
    // on SQLite alone, where "ok" means no damage was found.
    if (SqlitePlayerStorage* sqlite = _server->Sqlite()) {
        EXPECT_EQ(sqlite->IntegrityCheck(), "ok");
    }
}

TEST_P(BoundaryTest, LogsNameRequestsButNoIdsOrMails) {
    JsonNode body = JsonNode::Object();
    body.Set("device_type", "android");
    body.Set("device_id", "device-5f0e1c");
    body.Set("social_type", "google");
    body.Set("social_id", "google-8842113");
    body.Set("social_mail", "someone@example.org");
    // The sign-in is built by hand so that the device id, social id and mail are distinctive
    // strings that can be searched for. The user id comes from the server, so it is read from the
    // reply.
    Reply signIn = PostJson("/api/user/social-auth", body.ToString());
    const std::string user = signIn.Player()["user_id"].AsString();
    Account a{"device-5f0e1c", user};
    PostJson("/api/user/add-user-data", R"({"advertising_id":"ad-77aa-secret","is_rewarded":0})", As(a));
    PostForm("/api/user/add-social", {{"social_type", "apple"}, {"social_id", "apple-991"}, {"social_mail", "x@y.z"}},
             As(a));
    // A failed lookup must keep quiet as well. The wrong id contains the real one, so logging this
    // header would also be caught by the search below.
    Get("/api/user/get-user", {{"device-id", "device-5f0e1c"}, {"user-id", "not-" + user}});

    const auto lines = LogLines();
    // With no lines captured the loop would check nothing and still find no secrets.
    ASSERT_FALSE(lines.empty());
    bool sawSignIn = false;
    for (const auto& line : lines) {
        sawSignIn = sawSignIn || line.find("/api/user/social-auth 200") != std::string::npos;
        // An empty user id would not slip through: find on an empty string gives 0, not npos, so
        // every line would fail.
        for (const std::string& secret : {std::string("device-5f0e1c"), user, std::string("google-8842113"),
                                          std::string("someone@example.org"), std::string("ad-77aa-secret"),
                                          std::string("apple-991"), std::string("x@y.z")})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    EXPECT_TRUE(sawSignIn);
}

TEST_P(BoundaryTest, DataOutlivesARestartOfTheServer) {
    Account a = SignIn("reader");
    // The reward adds 5 to the starting 20, which makes the 25 expected after the restart.
    ASSERT_EQ(PostForm("/api/user/reward-user", {{"id", "lighthouse_reward_ch2"}}, As(a)).Result(), 1);
    Restart(BaseOptions());
    JsonNode record = Record(a);
    EXPECT_EQ(record["crystals"].AsInt(), 25);
    EXPECT_EQ(Texts(record["rewards"]), std::vector<std::string>{"lighthouse_reward_ch2"});
}

TEST_P(BoundaryTest, StartingWithoutACatalogueOrWithABadOneNamesTheProblem) {
    struct Case {
        const char* name;
        std::optional<std::string> catalog;  // nothing: no file at all
        const char* expected;
    };
    // Each expected text is the part of the message that leads to the problem: the file name, the
    // chapter id used by two books, or the option priced 1 in one book and 2 in another. The
    // option is looked for with its quotes, since a bare letter o would turn up in almost any
    // message.
    const std::vector<Case> cases = {
        {"missing", std::nullopt, "server_catalog.json"},
        {"not JSON", std::string("{ books: "), "server_catalog.json"},
        {"chapter twice",
         std::string(R"({"books": {"a": {"chapters": [{"id": "c1"}]}, "b": {"chapters": [{"id": "c1"}]}}})"), "c1"},
        {"two prices", std::string(R"({"books": {"a": {"options": {"o": 1}}, "b": {"options": {"o": 2}}}})"), "\"o\""},
    };
    for (const auto& c : cases) {
        // Every case has its own folder, so no catalogue from an earlier case can be picked up. In
        // the missing case the folder exists and only the file is absent.
        const fs::path content = _temp / (std::string("bad-") + c.name);
        fs::create_directories(content);
        if (c.catalog) std::ofstream(content / "server_catalog.json") << *c.catalog;
        GameServerOptions options = BaseOptions();
        options.ContentDir = content.string();
        std::string error;
        EXPECT_FALSE(GameServer::Create(options, _clock, &error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
    // Here the folder itself is absent, and the error must say so instead of naming the catalogue.
    GameServerOptions noContent = BaseOptions();
    noContent.ContentDir = (_temp / "nowhere").string();
    std::string error;
    EXPECT_FALSE(GameServer::Create(noContent, _clock, &error));
    EXPECT_NE(error.find("content folder"), std::string::npos) << error;
}

// As TEST_P tests, the ones above run only for the backends their suite is instantiated with.
QUILLON_ON_BOTH_BACKENDS(BoundaryTest);

}  // namespace
}  // namespace Quillon::Server::Testing
