// Book progress on the server: unlocking and starting chapters, saving, completing, restarting a
// chapter for keys and resetting a book.

#include "server_fixture.h"

namespace Quillon::Server::Testing {
namespace {

using Core::JsonNode;

// Sets just the book, chapter and step; the other fields keep the defaults of SaveProgress, which
// is where the hero name Mira checked below comes from.
JsonNode SaveBody(const std::string& bookId, const std::string& chapter, int step) {
    SaveProgress save;
    save.BookId = bookId;
    save.ChapterId = chapter;
    save.Step = step;
    return save.Body();
}

JsonNode Strings(std::initializer_list<const char*> items) {
    JsonNode a = JsonNode::Array();
    for (const char* item : items) a.Push(JsonNode(item));
    return a;
}

class ProgressTest : public BackendFixture {
protected:
    Reply Save(const Account& a, const JsonNode& body) { return PostJson("/api/user/save-book-progress", body.ToString(2), As(a)); }
    Reply Start(const Account& a, const std::string& book, const std::string& chapter) {
        JsonNode body = JsonNode::Object();
        body.Set("book_id", book);
        body.Set("chapter_id", chapter);
        return PostJson("/api/user/start-book", body.ToString(2), As(a));
    }
    // Result 2 is a free chapter and 1 a chapter paid for with a key, as the tests below tell them
    // apart.
    Reply Unlock(const Account& a, const std::string& chapter) {
        return PostForm("/api/buy/chapter-for-keys", {{"id", chapter}}, As(a));
    }
    // Signs in, unlocks and starts the lighthouse at its first chapter and saves there.
    Account Reader(const std::string& device) {
        Account a = SignIn(device);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns an Account. The order counts: a start before the unlock is refused
        // with 0.
        EXPECT_EQ(Unlock(a, "lighthouse_ch1").Result(), 2);
        EXPECT_EQ(Start(a, "lighthouse", "lighthouse_ch1").Result(), 1);
        EXPECT_EQ(Save(a, SaveBody("lighthouse", "lighthouse_ch1", 1)).Result(), 1);
        return a;
    }
    // Fetches the record anew on each call, so a test sees what the server has stored and not an
    // earlier answer.
    JsonNode Book(const Account& a, const std::string& book) { return Record(a)["histories"][book]; }
};

TEST_P(ProgressTest, StartNeedsAnUnlockedChapterAndTellsANewBookFromAStartedOne) {
    Account a = SignIn("reader");
    EXPECT_EQ(Start(a, "lighthouse", "lighthouse_ch1").Result(), 0) << "the chapter is not unlocked yet";
    EXPECT_EQ(Unlock(a, "lighthouse_ch1").Result(), 2) << "a free chapter unlocks without keys";
    EXPECT_EQ(Texts(Record(a)["available_chapters"]), std::vector<std::string>{"lighthouse_ch1"});
    EXPECT_EQ(Record(a)["keys"].AsInt(), 2);

    EXPECT_EQ(Start(a, "lighthouse", "lighthouse_ch1").Result(), 1) << "Success_StartNewBook";
    EXPECT_EQ(Record(a)["last_history_id"].AsString(), "lighthouse");
    // Starting a book stores no save, so a second start still counts as new. It takes the save on
    // the next line, at step 3, to turn the answer into 2.
    EXPECT_EQ(Start(a, "lighthouse", "lighthouse_ch1").Result(), 1) << "still no save data";
    EXPECT_EQ(Save(a, SaveBody("lighthouse", "lighthouse_ch1", 3)).Result(), 1);
    EXPECT_EQ(Start(a, "lighthouse", "lighthouse_ch1").Result(), 2) << "started before";

    // Unknown books and chapters of other books are refused outright.
    EXPECT_EQ(Start(a, "nobook", "lighthouse_ch1").Status(), 0);
    EXPECT_EQ(Start(a, "lighthouse", "orchard_ch1").Status(), 0);
    EXPECT_EQ(PostJson("/api/user/start-book", R"({"book_id": "lighthouse"})", As(a)).Status(), 0);
}

TEST_P(ProgressTest, SavedProgressComesBackInTheRecordWithTheClientsKeys) {
    Account a = Reader("reader");
    JsonNode body = SaveBody("lighthouse", "lighthouse_ch1", 7);
    body.Set("completed_chapters", Strings({"lighthouse_ch1", "lighthouse_ch1"}));
    body.Set("used_options", Strings({"lighthouse_opt_ch1_lantern", "lighthouse_opt_ch1_rope"}));
    // The spelling of this key is part of the format: the record returns the same one below, so it
    // must not be corrected here alone.
    body.Set("outift_id_before_force", "outfit_raincoat");
    ASSERT_EQ(Save(a, body).Result(), 1);

    JsonNode book = Book(a, "lighthouse");
    std::vector<std::string> keys;
    for (const auto& [key, value] : book.Members()) keys.push_back(key);
    // The vectors are compared in order, so this pins the order of the keys as well as their
    // names; a new field in the save has to be added here at its place.
    EXPECT_EQ(keys, (std::vector<std::string>{"hero_name", "last_bg_image", "last_sound", "last_chapter_id",
                                              "last_part_id", "last_step_id", "last_hero_id", "last_hero_cloth_id",
                                              "last_hero_head_id", "outift_id_before_force", "head_id_before_force",
                                              "completed_chapters", "book_complete", "used_options"}));
    EXPECT_EQ(book["last_step_id"].AsInt(), 7);
    EXPECT_TRUE(book["last_step_id"].IsNumber());
    EXPECT_EQ(book["hero_name"].AsString(), "Mira");
    EXPECT_EQ(book["outift_id_before_force"].AsString(), "outfit_raincoat");
    EXPECT_EQ(Texts(book["completed_chapters"]), std::vector<std::string>{"lighthouse_ch1"}) << "duplicates collapse";
    EXPECT_EQ(Texts(book["used_options"]),
              (std::vector<std::string>{"lighthouse_opt_ch1_lantern", "lighthouse_opt_ch1_rope"}));

    // A save without a step or a completion flag reads them as 0 and false.
    JsonNode sparse = JsonNode::Object();
    sparse.Set("id", "lighthouse");
    sparse.Set("last_chapter_id", "lighthouse_ch1");
    // A save replaces the stored one and is not merged into it: step 7 becomes 0 and the hero name
    // Mira becomes empty, because this body leaves both out.
    ASSERT_EQ(Save(a, sparse).Result(), 1);
    book = Book(a, "lighthouse");
    EXPECT_EQ(book["last_step_id"].AsInt(), 0);
    EXPECT_FALSE(book["book_complete"].AsBool());
    EXPECT_EQ(book["hero_name"].AsString(), "");

    // Books keep the order in which they were first saved.
    ASSERT_EQ(Unlock(a, "orchard_ch1").Result(), 2);
    ASSERT_EQ(Save(a, SaveBody("orchard", "orchard_ch1", 1)).Result(), 1);
    // Saving the lighthouse again moves last_history_id back to it but leaves its place in
    // histories, ahead of the orchard.
    ASSERT_EQ(Save(a, SaveBody("lighthouse", "lighthouse_ch1", 2)).Result(), 1);
    std::vector<std::string> books;
    // Held in a local so that the record outlives the loop over its members.
    const JsonNode record = Record(a);
    for (const auto& [key, value] : record["histories"].Members()) books.push_back(key);
    EXPECT_EQ(books, (std::vector<std::string>{"lighthouse", "orchard"}));
    EXPECT_EQ(Record(a)["last_history_id"].AsString(), "lighthouse");
}

TEST_P(ProgressTest, RefusedSavesLeaveTheStoredSaveAsItWas) {
    Account a = Reader("reader");
    // The stored save stands at step 1, while the complete bodies below carry step 2, so one that
    // was applied by mistake would show in the comparison at the end.
    const JsonNode before = Book(a, "lighthouse");
    JsonNode otherBooksChapter = SaveBody("lighthouse", "orchard_ch1", 2);
    JsonNode foreignCompleted = SaveBody("lighthouse", "lighthouse_ch1", 2);
    foreignCompleted.Set("completed_chapters", Strings({"orchard_ch1"}));
    JsonNode badName = SaveBody("lighthouse", "lighthouse_ch1", 2);
    // The escape \x01 ends at the r, which is not a hex digit; a letter from a to f in its place
    // would be read as part of the escape.
    badName.Set("hero_name", std::string("Mi\x01ra"));
    JsonNode tooManyOptions = SaveBody("lighthouse", "lighthouse_ch1", 2);
    JsonNode options = JsonNode::Array();
    // The ids o0 to o10000 are all different, so collapsing duplicates cannot bring the list back
    // under the limit.
    for (int i = 0; i < 10001; ++i) {
        std::string id = "o";
        id += std::to_string(i);
        options.Push(JsonNode(id));
    }
    tooManyOptions.Set("used_options", options);

    struct Case {
        const char* name;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"unknown book", SaveBody("nobook", "lighthouse_ch1", 2).ToString()},
        {"no book id", R"({"last_chapter_id": "lighthouse_ch1", "last_step_id": 2})"},
        {"chapter of another book", otherBooksChapter.ToString()},
        {"completed chapter of another book", foreignCompleted.ToString()},
        {"control character in a text", badName.ToString()},
        {"too many options", tooManyOptions.ToString()},
        {"cut short", SaveBody("lighthouse", "lighthouse_ch1", 2).ToString().substr(0, 40)},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        Reply reply = PostJson("/api/user/save-book-progress", c.body, As(a));
        // A refusal still travels as HTTP 200; only the status inside the body tells it from a
        // success.
        EXPECT_EQ(reply.Http, 200) << c.name;
        EXPECT_EQ(reply.Status(), 0) << c.name << ": " << reply.Text;
    }
    EXPECT_EQ(Book(a, "lighthouse"), before);
}

TEST_P(ProgressTest, CompletingChaptersMarksTheSaveAndTheLastOneCompletesTheBook) {
    // Signed in but without a save, so there is no chapter to complete and the answer is 0.
    Account a = SignIn("reader");
    EXPECT_EQ(PostForm("/api/user/complete-last-chapter", {{"book_id", "lighthouse"}, {"chapter_id", "lighthouse_ch1"}},
                       As(a))
                  .Result(),
              0)
        << "Error_BookWasNotStarted";
    a = Reader("reader");
    Reply first = PostForm("/api/user/complete-last-chapter",
                           {{"book_id", "lighthouse"}, {"chapter_id", "lighthouse_ch1"}}, As(a));
    EXPECT_EQ(first.Result(), 1) << "Success_ChapterComplete";
    EXPECT_EQ(Texts(Book(a, "lighthouse")["completed_chapters"]), std::vector<std::string>{"lighthouse_ch1"});
    EXPECT_FALSE(Book(a, "lighthouse")["book_complete"].AsBool());

    // The client names the last chapter of the last book it read; a chapter of another book means
    // the chapter this book's save stands in.
    // A save carries the completed set the client holds (which has the chapter the server marked).
    JsonNode atLast = SaveBody("lighthouse", "lighthouse_ch3", 4);
    // Since a save replaces the stored set, leaving this out would lose lighthouse_ch1, and the
    // set after the last completion would hold lighthouse_ch3 alone.
    atLast.Set("completed_chapters", Strings({"lighthouse_ch1"}));
    ASSERT_EQ(Save(a, atLast).Result(), 1);
    Reply last = PostForm("/api/user/complete-last-chapter", {{"book_id", "lighthouse"}, {"chapter_id", "orchard_ch2"}},
                          As(a));
    EXPECT_EQ(last.Result(), 2) << "Success_BookComplete";
    JsonNode book = Book(a, "lighthouse");
    EXPECT_TRUE(book["book_complete"].AsBool());
    EXPECT_EQ(Texts(book["completed_chapters"]), (std::vector<std::string>{"lighthouse_ch1", "lighthouse_ch3"}));

    // An unknown or absent book fails with Status 0, while a known book without a save gives
    // Result 0 as at the top of this test.
    EXPECT_EQ(PostForm("/api/user/complete-last-chapter", {{"book_id", "nobook"}}, As(a)).Status(), 0);
    EXPECT_EQ(PostForm("/api/user/complete-last-chapter", {}, As(a)).Status(), 0);
}

TEST_P(ProgressTest, ResetBookForgetsTheSaveButKeepsUnlockedChapters) {
    Account a = Reader("reader");
    EXPECT_EQ(PostForm("/api/user/reset-book", {{"book_id", "lighthouse"}}, As(a)).Result(), 1);
    JsonNode record = Record(a);
    EXPECT_FALSE(record["histories"].HasKey("lighthouse"));
    EXPECT_EQ(Texts(record["available_chapters"]), std::vector<std::string>{"lighthouse_ch1"});
    // The first reset removed the save, so the second finds nothing to reset.
    EXPECT_EQ(PostForm("/api/user/reset-book", {{"book_id", "lighthouse"}}, As(a)).Result(), 0)
        << "Error_BookWasNotStarted";
    EXPECT_EQ(PostForm("/api/user/reset-book", {{"book_id", "nobook"}}, As(a)).Status(), 0);
    EXPECT_EQ(Start(a, "lighthouse", "lighthouse_ch1").Result(), 1) << "a reset book starts as new";
}

TEST_P(ProgressTest, RestartingTheFirstChapterClearsTheBook) {
    Account a = SignIn("reader");
    // Without a save there is nothing to restart, so the answer is 0.
    EXPECT_EQ(PostForm("/api/user/reset-last-chapter", {{"book_id", "lighthouse"}}, As(a)).Result(), 0);
    a = Reader("reader");
    Reply reply = PostForm("/api/user/reset-last-chapter", {{"book_id", "lighthouse"}}, As(a));
    // Result 1 means that the whole save is gone, not set back to step 0: at the first chapter
    // there is no earlier progress to keep.
    EXPECT_EQ(reply.Result(), 1) << "Success_ProgressWasClearedForBook";
    EXPECT_FALSE(Record(a)["histories"].HasKey("lighthouse"));
}

TEST_P(ProgressTest, RestartingAChapterThatNeedsUnlockingCostsKeysAndForgetsItsChoices) {
    Account a = Reader("reader");
    // The second chapter costs a key, which leaves one for the restart below and none for the
    // restart after it.
    ASSERT_EQ(Unlock(a, "lighthouse_ch2").Result(), 1);  // 2 keys -> 1
    JsonNode body = SaveBody("lighthouse", "lighthouse_ch2", 9);
    body.Set("completed_chapters", Strings({"lighthouse_ch1", "lighthouse_ch2"}));
    body.Set("book_complete", true);
    // Restarting chapter 2 must drop the two ids with _ch2_ in them, whatever stands before it,
    // and keep x_ch12_z, so that chapter 12 is not taken for chapter 2.
    body.Set("used_options", Strings({"lighthouse_opt_ch1_lantern", "lighthouse_opt_ch2_boat", "x_ch2_y", "x_ch12_z"}));
    ASSERT_EQ(Save(a, body).Result(), 1);

    // The clock moves before the key is spent, so a refill timer that started again with this
    // spend would show as kStartTime + 4200 and not as kStartTime + 3600.
    _clock->Advance(600);
    Reply reply = PostForm("/api/user/reset-last-chapter", {{"book_id", "lighthouse"}}, As(a));
    ASSERT_EQ(reply.Result(), 2) << "Success_ProgressWasClearedForChapter: " << reply.Text;
    EXPECT_EQ(reply.Entity()["keys"].AsInt(), 0);
    EXPECT_TRUE(reply.Entity()["keys"].IsNumber());
    // The refill counts from the first spend below the cap (at registration here: 2 of 3).
    EXPECT_EQ(reply.Entity()["next_keys_update"].AsString(), FormatUtcDateTime(kStartTime + 3600));

    JsonNode book = Book(a, "lighthouse");
    // The restart keeps the save and its chapter but goes back to the chapter's beginning: step 9
    // becomes 0, the book is no longer complete, and lighthouse_ch2 leaves the completed set while
    // lighthouse_ch1 stays.
    EXPECT_EQ(book["last_step_id"].AsInt(), 0);
    EXPECT_EQ(book["last_part_id"].AsString(), "__default");
    EXPECT_EQ(book["last_chapter_id"].AsString(), "lighthouse_ch2");
    EXPECT_FALSE(book["book_complete"].AsBool());
    EXPECT_EQ(Texts(book["completed_chapters"]), std::vector<std::string>{"lighthouse_ch1"});
    EXPECT_EQ(Texts(book["used_options"]), (std::vector<std::string>{"lighthouse_opt_ch1_lantern", "x_ch12_z"}));
    EXPECT_EQ(Record(a)["keys"].AsInt(), 0);

    // Without keys the restart is refused and nothing changes.
    ASSERT_EQ(Save(a, body).Result(), 1);
    Reply refused = PostForm("/api/user/reset-last-chapter", {{"book_id", "lighthouse"}}, As(a));
    EXPECT_EQ(refused.Result(), 3) << "Error_NotEnoughKeysForRestartChapter";
    EXPECT_EQ(Book(a, "lighthouse")["last_step_id"].AsInt(), 9);
}

TEST_P(ProgressTest, RestartingAFreeChapterCostsNothing) {
    Account a = SignIn("reader");
    ASSERT_EQ(Unlock(a, "orchard_ch1").Result(), 2);
    ASSERT_EQ(Unlock(a, "orchard_ch2").Result(), 2);
    ASSERT_EQ(Save(a, SaveBody("orchard", "orchard_ch2", 5)).Result(), 1);
    Reply reply = PostForm("/api/user/reset-last-chapter", {{"book_id", "orchard"}}, As(a));
    // The same Result 2 as for a paid chapter; the difference is in the keys, which stay at 2.
    EXPECT_EQ(reply.Result(), 2);
    EXPECT_EQ(reply.Entity()["keys"].AsInt(), 2);
    EXPECT_EQ(Book(a, "orchard")["last_step_id"].AsInt(), 0);
}

TEST_P(ProgressTest, ParallelSavesOfManyPlayersAreAllKept) {
    constexpr int kPlayers = 12;
    constexpr int kSaves = 20;
    std::vector<Account> players;
    // All players are signed in before the first thread starts, so the threads only read this
    // vector and it does not grow under them.
    for (int i = 0; i < kPlayers; ++i) players.push_back(Reader("parallel-" + std::to_string(i)));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < kPlayers; ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and has to live until the joins below.
        threads.emplace_back([&, i] {
            // One client for each thread, so that the requests of different players really
            // overlap. Those of one player follow one another, each waiting for its answer.
            httplib::Client client("127.0.0.1", _server->Port());
            client.set_tcp_nodelay(true);
            client.set_keep_alive(true);
            for (int step = 1; step <= kSaves; ++step) {
                const std::string body = SaveBody("lighthouse", "lighthouse_ch1", step).ToString();
                auto res = client.Post("/api/user/save-book-progress", As(players[i]), body, "application/json");
                // A missing answer is counted before its body would be touched. The threads add to
                // an atomic counter, and the main thread checks it once.
                if (!res || Core::ParseJson(res->body)["result_entity"]["result"].AsInt() != 1) failures++;
            }
        });
    }
    // Joined before the counter is read and before the captured locals go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    // Each player's last request carries step 20, so a lower number means that a save was lost or
    // an older one was written over it.
    for (const auto& p : players) EXPECT_EQ(Book(p, "lighthouse")["last_step_id"].AsInt(), kSaves);
}

QUILLON_ON_BOTH_BACKENDS(ProgressTest);

}  // namespace
}  // namespace Quillon::Server::Testing
