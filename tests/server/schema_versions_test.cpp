// Schema versions on both storages (created at the latest on a new database, nothing run again
// on the next start, an older file brought up without losing its players, a newer database
// refused), and the PostgreSQL URL's password kept out of every message.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <thread>

#include "server/postgres_player_storage.h"
#include "server/sqlite_player_storage.h"
#include "test_postgres.h"

namespace Quillon::Server {
namespace {

namespace fs = std::filesystem;
using Testing::TestPostgres;

constexpr int kLatest = 1;

void AddPlayer(PlayerStorage& storage, const std::string& id) {
    storage.Write([&](StorageSession& s) {
        AccountRow row;
        row.UserId = id;
        row.Crystals = 7;
        s.InsertAccount(row);
        s.BindDevice("dev-" + id, id);
        s.AddAccountDevice(id, "dev-" + id);
    });
}

std::int64_t CrystalsOf(PlayerStorage& storage, const std::string& id) {
    std::int64_t crystals = -1;
    storage.Read([&](StorageSession& s) {
        if (auto row = s.LoadAccount(id)) crystals = row->Crystals;
    });
    return crystals;
}

class SqliteSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("quillon-schema-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }
    std::string Path() const { return (_dir / "players.db").string(); }
    void Sql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    fs::path _dir;
};

TEST_F(SqliteSchemaTest, ANewFileIsAtTheLatestVersionAndReopeningChangesNothing) {
    std::string error;
    {
        auto storage = SqlitePlayerStorage::Open({Path()}, &error);
        ASSERT_TRUE(storage) << error;
        EXPECT_EQ(storage->SchemaVersion(), kLatest);
        AddPlayer(*storage, "u1");
    }
    auto again = SqlitePlayerStorage::Open({Path()}, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->SchemaVersion(), kLatest);
    EXPECT_EQ(CrystalsOf(*again, "u1"), 7);
}

TEST_F(SqliteSchemaTest, AFileFromBeforeVersionsIsUpgradedWithItsPlayers) {
    std::string error;
    {
        auto storage = SqlitePlayerStorage::Open({Path()}, &error);
        ASSERT_TRUE(storage) << error;
        AddPlayer(*storage, "u1");
    }
    Sql("PRAGMA user_version = 0");  // the tables of version 1, as the first release wrote them
    auto storage = SqlitePlayerStorage::Open({Path()}, &error);
    ASSERT_TRUE(storage) << error;
    EXPECT_EQ(storage->SchemaVersion(), kLatest);
    EXPECT_EQ(CrystalsOf(*storage, "u1"), 7);
}

TEST_F(SqliteSchemaTest, AFileOfANewerServerIsRefused) {
    std::string error;
    ASSERT_TRUE(SqlitePlayerStorage::Open({Path()}, &error)) << error;
    Sql("PRAGMA user_version = 99");
    EXPECT_FALSE(SqlitePlayerStorage::Open({Path()}, &error));
    EXPECT_NE(error.find("schema version 99, newer than this server's 1"), std::string::npos) << error;
}

class PostgresSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestPostgres& postgres = TestPostgres::Shared();
        if (!postgres.Available()) GTEST_SKIP() << postgres.Reason();
        std::string error;
        _url = postgres.NewDatabase(&error);
        ASSERT_FALSE(_url.empty()) << error;
    }
    std::string _url;
};

TEST_F(PostgresSchemaTest, ServersStartingTogetherCreateTheSchemaOnceAndKeepItsPlayers) {
    // Four servers starting at once on an empty database: one creates, the others find it made.
    std::vector<std::unique_ptr<PostgresPlayerStorage>> storages(4);
    std::vector<std::string> errors(4);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < storages.size(); ++i)
        threads.emplace_back([&, i] { storages[i] = PostgresPlayerStorage::Open({_url}, &errors[i]); });
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < storages.size(); ++i) {
        ASSERT_TRUE(storages[i]) << errors[i];
        EXPECT_EQ(storages[i]->SchemaVersion(), kLatest);
    }
    AddPlayer(*storages[0], "u1");
    EXPECT_EQ(CrystalsOf(*storages[3], "u1"), 7);
    storages.clear();
    std::string error;
    auto again = PostgresPlayerStorage::Open({_url}, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(CrystalsOf(*again, "u1"), 7);
    EXPECT_EQ(again->SchemaVersion(), kLatest);
    EXPECT_NE(again->Durability().find("postgresql synchronous_commit="), std::string::npos);
}

TEST_F(PostgresSchemaTest, ADatabaseOfANewerServerIsRefused) {
    std::string error;
    ASSERT_TRUE(PostgresPlayerStorage::Open({_url}, &error)) << error;
    ASSERT_TRUE(TestPostgres::Execute(_url, "UPDATE schema_version SET version = 99", &error)) << error;
    EXPECT_FALSE(PostgresPlayerStorage::Open({_url}, &error));
    EXPECT_NE(error.find("schema version 99, newer than this server's 1"), std::string::npos) << error;
}

TEST(PostgresUrlTest, ThePasswordIsMaskedWhereverItIsWritten) {
    struct Case {
        const char* url;
        const char* masked;
    };
    const Case cases[] = {
        {"postgresql://quillon:s3cret@db.example:5432/game", "postgresql://quillon:***@db.example:5432/game"},
        {"postgres://quillon:p%40ss:w@127.0.0.1/game?sslmode=require", "postgres://quillon:***@127.0.0.1/game?sslmode=require"},
        {"postgresql://quillon@127.0.0.1/game", "postgresql://quillon@127.0.0.1/game"},
        {"postgresql://127.0.0.1/game?user=q&password=s3cret&sslmode=disable",
         "postgresql://127.0.0.1/game?user=q&password=***&sslmode=disable"},
        {"host=127.0.0.1 password='s3 cret' dbname=game", "host=127.0.0.1 password=*** dbname=game"},
        {"postgresql:///game", "postgresql:///game"},
    };
    for (const Case& c : cases) EXPECT_EQ(PostgresPlayerStorage::MaskedUrl(c.url), c.masked) << c.url;
    EXPECT_TRUE(PostgresPlayerStorage::IsPostgresUrl("postgresql://x/y"));
    EXPECT_FALSE(PostgresPlayerStorage::IsPostgresUrl("/var/lib/quillon"));
}

TEST(PostgresUrlTest, AFailedConnectionNamesTheDatabaseButNotItsPassword) {
    // Port 1 of the loopback: nothing listens there.
    std::string error;
    EXPECT_FALSE(PostgresPlayerStorage::Open({"postgresql://quillon:s3cret@127.0.0.1:1/game?connect_timeout=5"}, &error));
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    EXPECT_NE(error.find("postgresql://quillon:***@127.0.0.1:1/game"), std::string::npos) << error;
}

}  // namespace
}  // namespace Quillon::Server
