// The player storages on their own (SQLite, and PostgreSQL where it is installed): transactions
// that commit whole or not at all, ordered lists, the one-step save, cascading deletion, and data
// that is still there after the storage is reopened.

#include <gtest/gtest.h>

#include <filesystem>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "server/postgres_player_storage.h"
#include "server/sqlite_player_storage.h"
#include "server/test_postgres.h"

namespace Quillon::Server {
namespace {

namespace fs = std::filesystem;

// Runs one set of tests against SQLite and PostgreSQL through PlayerStorage, without a server in
// between; the parameter picks the backend. Work happens in Write and Read callbacks that receive
// a StorageSession, and results are mostly read in a later call, so they show what was committed.
// An exception thrown in a Write callback undoes that write and reaches the caller. Two further
// tests cover SQLite alone: a file that is no database, and the size of its write-ahead log.
enum class Backend { Sqlite, Postgres };

// Gives every test an empty storage of its own, under a path or URL that stays the same for the
// whole test, so the storage can be closed and opened again on the same data.
class StorageTest : public ::testing::TestWithParam<Backend> {
protected:
    // GTEST_SKIP and ASSERT return from here early, and GoogleTest still calls TearDown
    // afterwards, so that has to cope with members that were never set.
    void SetUp() override {
        if (GetParam() == Backend::Postgres) {
            Testing::TestPostgres& postgres = Testing::TestPostgres::Shared();
            // A machine without PostgreSQL skips these tests with the reason and does not fail
            // them.
            if (!postgres.Available()) GTEST_SKIP() << postgres.Reason();
            std::string error;
            _url = postgres.NewDatabase(&error);
            ASSERT_FALSE(_url.empty()) << error;
        }
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Names of parameterized tests contain a slash before the parameter, as in "/Sqlite",
        // which would otherwise become a folder level in the path.
        for (char& c : name)
            if (c == '/') c = '-';
        // The process id keeps test runs going on at the same time apart, and the test name keeps
        // the tests of one run apart.
        _dir = fs::temp_directory_path() / ("quillon-storage-test-" + std::to_string(::getpid()) + "-" + name);
        // Process ids are reused, so a folder left by an earlier run could otherwise bring old
        // data into this test.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        Open();
    }
    // The storage is closed before its folder is removed, because the SQLite files in it are open
    // until then. _dir is still empty when SetUp was skipped.
    void TearDown() override {
        _storage.reset();
        if (!_dir.empty()) fs::remove_all(_dir);
    }
    // Called by SetUp, and by a test that wants to see what is left after closing the storage.
    void Open() {
        // The old storage has to be gone first. Assigning alone would open the new one while the
        // old was still open, since the right-hand side is evaluated before the old object is
        // destroyed.
        _storage.reset();
        std::string error;
        if (GetParam() == Backend::Postgres)
            _storage = PostgresPlayerStorage::Open({_url}, &error);
        else
            _storage = SqlitePlayerStorage::Open({(_dir / "db.sqlite").string(), SqliteSynchronous::Full}, &error);
        // A fatal failure during SetUp keeps the test body from running, so the tests use _storage
        // without checking it.
        ASSERT_TRUE(_storage) << error;
    }
    // Makes an account with 5 crystals, one claimed video and one device, named dev-u1 for u1.
    // BindDevice and AddAccountDevice are separate calls: one serves the lookup by device, the
    // other the account's list of devices.
    void AddAccount(const std::string& id) {
        _storage->Write([&](StorageSession& s) {
            AccountRow row;
            row.UserId = id;
            row.Crystals = 5;
            row.DailyVideosClaimed = {"daily_gems_1"};
            s.InsertAccount(row);
            s.BindDevice("dev-" + id, id);
            s.AddAccountDevice(id, "dev-" + id);
        });
    }

    fs::path _dir;
    std::string _url;
    std::unique_ptr<PlayerStorage> _storage;
};

// Changes a balance, an item and a history before it throws, so the rollback has to cover all
// three and not just the last statement.
TEST_P(StorageTest, AFailingTransactionKeepsNothing) {
    AddAccount("u1");
    // The same exception type must come out of Write, so the storage may neither swallow nor
    // replace it.
    EXPECT_THROW(_storage->Write([&](StorageSession& s) {
        auto row = s.LoadAccount("u1");
        row->Crystals = 999;
        s.UpdateAccount(*row);
        s.AddItem("u1", ItemKind::Option, "opt");
        s.SaveHistory("u1", "book", "{}");
        throw std::runtime_error("a rule failed half way");
    }),
                 std::runtime_error);
    _storage->Read([&](StorageSession& s) {
        EXPECT_EQ(s.LoadAccount("u1")->Crystals, 5);
        EXPECT_FALSE(s.HasItem("u1", ItemKind::Option, "opt"));
        EXPECT_FALSE(s.LoadHistory("u1", "book"));
    });
    // The connection went back to the pool clean: the next write works.
    _storage->Write([&](StorageSession& s) { EXPECT_TRUE(s.AddItem("u1", ItemKind::Option, "opt")); });
}

// Twelve threads make 60 writes each, 720 in all, and some fail after they have already written. A
// failing write has to lose its own item without costing another thread's write, even when they
// run at the same time.
TEST_P(StorageTest, ConcurrentWritesCommitTogetherButFailAlone) {
    AddAccount("u1");
    constexpr int kThreads = 12;
    constexpr int kWrites = 60;
    std::atomic<int> thrown{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                // The id is unique to the thread and the step, so each item tells whether its own
                // write was kept.
                const std::string id = "item-" + std::to_string(t) + "-" + std::to_string(i);
                try {
                    _storage->Write([&](StorageSession& s) {
                        s.AddItem("u1", ItemKind::Option, id);
                        // Thrown after AddItem, so there is something to undo. This hits i = 0, 3,
                        // 6 and so on, 20 times per thread.
                        if (i % 3 == 0) throw std::runtime_error("refused after writing");
                        // A constraint the database itself enforces: a second account with one id.
                        if (i % 7 == 1) {
                            AccountRow again;
                            // This account already exists, so here a statement fails inside the
                            // database and not just the callback.
                            again.UserId = "u1";
                            s.InsertAccount(again);
                        }
                    });
                } catch (const std::exception&) {
                    // An exception that left the thread function would end the whole process, so
                    // it is caught and counted. The counter is atomic because all threads share
                    // it.
                    thrown++;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    int expectedThrown = 0;
    _storage->Read([&](StorageSession& s) {
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kWrites; ++i) {
                // Repeats the two conditions of the writers and must be kept in step with them.
                // Per thread 20 + 9 writes match, less the 3 that match both (15, 36 and 57),
                // which makes 26, or 312 over twelve threads.
                const bool fails = i % 3 == 0 || i % 7 == 1;
                expectedThrown += fails ? 1 : 0;
                EXPECT_EQ(s.HasItem("u1", ItemKind::Option, "item-" + std::to_string(t) + "-" + std::to_string(i)), !fails)
                    << t << " " << i;
            }
        }
    });
    EXPECT_EQ(thrown.load(), expectedThrown);
}

// Lists are ordered by first insertion, not by name: c2 comes before c1. A repeated AddItem
// returns false and does not move the item.
TEST_P(StorageTest, ListsKeepTheirOrderAndItemsAreOwnedOnce) {
    AddAccount("u1");
    _storage->Write([&](StorageSession& s) {
        EXPECT_TRUE(s.AddItem("u1", ItemKind::Chapter, "c2"));
        EXPECT_TRUE(s.AddItem("u1", ItemKind::Chapter, "c1"));
        EXPECT_FALSE(s.AddItem("u1", ItemKind::Chapter, "c2"));
        EXPECT_TRUE(s.AddItem("u1", ItemKind::Option, "c1")) << "kinds are separate lists";
        s.SaveHistory("u1", "zeta", R"({"last_step_id":1})");
        s.SaveHistory("u1", "alpha", "{}");
        // Replaces the text of zeta without moving it behind alpha.
        s.SaveHistory("u1", "zeta", R"({"last_step_id":2})");
        s.AddAccountDevice("u1", "second");
        // AddAccount has already listed this device, so the repeat must neither duplicate it nor
        // move it behind "second".
        s.AddAccountDevice("u1", "dev-u1");
    });
    _storage->Read([&](StorageSession& s) {
        EXPECT_EQ(s.Items("u1", ItemKind::Chapter), (std::vector<std::string>{"c2", "c1"}));
        // Counts one kind only; the option that is also called c1 is not included.
        EXPECT_EQ(s.CountItems("u1", ItemKind::Chapter), 2);
        const auto histories = s.Histories("u1");
        // Stops here on a wrong size, because the lines below index into the list.
        ASSERT_EQ(histories.size(), 2u);
        EXPECT_EQ(histories[0].first, "zeta") << "a book keeps the place of its first save";
        EXPECT_EQ(histories[0].second, R"({"last_step_id":2})");
        EXPECT_EQ(s.AccountDevices("u1"), (std::vector<std::string>{"dev-u1", "second"}));
        EXPECT_EQ(s.LoadAccount("u1")->DailyVideosClaimed, std::vector<std::string>{"daily_gems_1"});
    });
}

// SaveHistoryOfLastBook checks and stores in one call. It returns true only if the device is
// linked, the book is the account's last one and, when asked for, the device is the active one. On
// false the stored text has to stay as it was.
TEST_P(StorageTest, TheOneStepSaveStoresOnlyForALinkedDeviceAndTheLastBook) {
    AddAccount("u1");
    _storage->Write([&](StorageSession& s) {
        auto row = s.LoadAccount("u1");
        row->ActiveDevice = "dev-u1";
        s.UpdateAccount(*row);
        s.SetLastHistory("u1", "book");
        s.SaveHistory("u1", "book", "before");
        s.AddAccountDevice("u1", "second");  // linked, but not the active device "dev-u1"
        s.SaveHistory("u1", "other", "other before");
    });
    // activeDeviceOnly is passed to the call, and stored is the answer expected from it.
    struct Case {
        const char* name;
        const char* user;
        const char* device;
        const char* book;
        bool activeDeviceOnly;
        bool stored;
    };
    const Case cases[] = {
        {"the active device, the last book", "u1", "dev-u1", "book", true, true},
        {"another linked device", "u1", "second", "book", false, true},
        {"another linked device, one active device only", "u1", "second", "book", true, false},
        {"a device that is not the account's", "u1", "stranger", "book", false, false},
        {"a book that is not the last", "u1", "dev-u1", "other", false, false},
        {"an unknown account", "nobody", "dev-u1", "book", false, false},
    };
    for (const Case& c : cases) {
        // Each case writes a text of its own, so what an earlier case stored cannot pass for this
        // one's.
        const std::string text = std::string("saved by ") + c.name;
        bool stored = false;
        _storage->Write([&](StorageSession& s) {
            stored = s.SaveHistoryOfLastBook(c.user, c.device, c.book, text, c.activeDeviceOnly);
        });
        EXPECT_EQ(stored, c.stored) << c.name;
        _storage->Read([&](StorageSession& s) {
            const auto kept = s.LoadHistory(c.user, c.book);
            if (c.stored) {
                EXPECT_EQ(kept, text) << c.name;
            } else {
                // For the unknown account kept is an empty optional, which also compares unequal
                // to the text.
                EXPECT_NE(kept, text) << c.name;
            }
            // Checked in every case, because neither a stored nor a refused save may touch another
            // book.
            EXPECT_EQ(s.LoadHistory("u1", "other"), std::string("other before")) << c.name;
        });
    }
    // A first save of the last book (no row yet) is stored too.
    _storage->Write([&](StorageSession& s) {
        s.SetLastHistory("u1", "fresh");
        EXPECT_TRUE(s.SaveHistoryOfLastBook("u1", "dev-u1", "fresh", "first", true));
    });
    _storage->Read([&](StorageSession& s) { EXPECT_EQ(s.LoadHistory("u1", "fresh"), std::string("first")); });
}

// Both accounts own the same reward id, so the last checks show that deletion goes by account and
// not by item.
TEST_P(StorageTest, DeletingAnAccountTakesEverythingOfItAndNothingElse) {
    AddAccount("u1");
    AddAccount("u2");
    _storage->Write([&](StorageSession& s) {
        s.LinkSocial(SocialKind::Google, "g1", "u1");
        s.AddItem("u1", ItemKind::Reward, "r");
        s.AddItem("u2", ItemKind::Reward, "r");
        s.SaveHistory("u1", "b", "{}");
        EXPECT_TRUE(s.DeleteAccount("u1"));
        // Runs in the same transaction, which already sees the account as gone.
        EXPECT_FALSE(s.DeleteAccount("u1"));
    });
    _storage->Read([&](StorageSession& s) {
        EXPECT_FALSE(s.LoadAccount("u1"));
        // A device or identity that still pointed to the deleted id would lead a later sign-in to
        // an account that does not exist.
        EXPECT_FALSE(s.FindAccountByDevice("dev-u1"));
        EXPECT_FALSE(s.FindAccountBySocial(SocialKind::Google, "g1"));
        EXPECT_TRUE(s.Items("u1", ItemKind::Reward).empty());
        EXPECT_TRUE(s.Histories("u1").empty());
        EXPECT_TRUE(s.AccountDevices("u1").empty());
        EXPECT_TRUE(s.HasItem("u2", ItemKind::Reward, "r"));
        EXPECT_EQ(s.FindAccountByDevice("dev-u2"), std::optional<std::string>("u2"));
    });
}

// Only the storage object is replaced, while the path or URL stays the same, so what is read
// afterwards must come from the database.
TEST_P(StorageTest, CommittedDataIsThereAfterReopening) {
    AddAccount("u1");
    _storage->Write([&](StorageSession& s) {
        s.SetDeviceConsentVersion("dev-u1", 3);
        s.AddItem("u1", ItemKind::Photo, "p");
    });
    Open();
    if (auto* sqlite = dynamic_cast<SqlitePlayerStorage*>(_storage.get())) {
        EXPECT_EQ(sqlite->IntegrityCheck(), "ok");
        EXPECT_EQ(_storage->Durability(), "sqlite WAL synchronous=FULL");
    } else {
        // Searching backwards from position 0 is a prefix test: it gives 0 only if the text starts
        // this way. What follows the equals sign is left open.
        EXPECT_EQ(_storage->Durability().rfind("postgresql synchronous_commit=", 0), 0u) << _storage->Durability();
    }
    _storage->Read([&](StorageSession& s) {
        EXPECT_EQ(s.LoadAccount("u1")->Crystals, 5);
        EXPECT_EQ(s.DeviceConsentVersion("dev-u1"), 3);
        // A device that never accepted anything reads as version 0, without an error.
        EXPECT_EQ(s.DeviceConsentVersion("someone"), 0);
        EXPECT_TRUE(s.HasItem("u1", ItemKind::Photo, "p"));
    });
}

// Failure is reported by an empty result together with an error text, not by an exception.
TEST(SqliteStorageTest, AFileThatIsNoDatabaseIsRefused) {
    const fs::path dir = fs::temp_directory_path() / ("quillon-storage-bogus-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path bogus = dir / "bogus.sqlite";
    {
        std::FILE* f = std::fopen(bogus.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("this is not a database file, not even close, and it is long enough to be read", f);
        std::fclose(f);
    }
    std::string error;
    EXPECT_FALSE(SqlitePlayerStorage::Open({bogus.string(), SqliteSynchronous::Normal}, &error));
    EXPECT_FALSE(error.empty());
    // The parent folders do not exist, and Open must fail here as well.
    EXPECT_FALSE(SqlitePlayerStorage::Open({(dir / "no" / "such" / "folder.db").string()}, &error));
    fs::remove_all(dir);
}

// Writes that never pause still let the WAL start over: it stays within a few times the
// checkpoint threshold (1,000 pages, about 4 MB; more while a checkpoint's syncs take long)
// instead of growing by most commits (40,000 commits of a page each: about 100 MB).
TEST(SqliteStorageTest, TheWalStartsOverWhileWritesGoOn) {
    const fs::path dir = fs::temp_directory_path() / ("quillon-storage-wal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = dir / "db.sqlite";
    std::string error;
    auto storage = SqlitePlayerStorage::Open({path.string(), SqliteSynchronous::Normal}, &error);
    ASSERT_TRUE(storage) << error;
    storage->Write([](StorageSession& s) {
        AccountRow row;
        row.UserId = "u1";
        s.InsertAccount(row);
    });
    // One writer, so that every write is a commit of its own.
    const std::string text(600, 's');
    // The counter at the end makes every text different. It runs from 0, so the last one saved
    // ends in 39999.
    for (int i = 0; i < 40'000; ++i)
        storage->Write([&](StorageSession& s) { s.SaveHistory("u1", "book", text + std::to_string(i)); });
    // 32u << 20 is 33,554,432 bytes, several times the usual 4 MB but far below the 100 MB of a
    // log that never starts over. The size is taken while the storage is open, because SQLite
    // normally deletes the log when the last connection closes.
    EXPECT_LT(fs::file_size(dir / "db.sqlite-wal"), 32u << 20);
    // Skips the 600 filler characters, which leaves just the counter of the last save.
    storage->Read([](StorageSession& s) { EXPECT_EQ(s.LoadHistory("u1", "book")->substr(600), "39999"); });
    EXPECT_EQ(storage->IntegrityCheck(), "ok");
    storage.reset();
    fs::remove_all(dir);
}

// Runs each StorageTest once per backend. The SqliteStorageTest cases are plain tests and need no
// entry here.
INSTANTIATE_TEST_SUITE_P(Storage, StorageTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             // Names the parameter, so a test is reported with /Postgres or
                             // /Sqlite at its end and not with a bare index.
                             return info.param == Backend::Postgres ? std::string("Postgres") : std::string("Sqlite");
                         });

}  // namespace
}  // namespace Quillon::Server
