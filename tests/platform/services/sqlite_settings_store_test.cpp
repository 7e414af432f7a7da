/*
 * Checks a settings store kept in an SQLite file, working on real files in temporary folders. Most
 * tests write through one store, let it close at the end of a scope and open the file again, so
 * the answers have to come from disk and not from memory. Plain sqlite3 connections act as the
 * outsider: they read the file back, plant triggers that refuse writes, or create a table of the
 * wrong shape. One test kills a writing child process to see what survives. The last ones cover
 * opening itself: which files are refused, which are moved aside, and where the game's own file
 * lives.
 */
#include "platform/services/sqlite_settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/services/data_folder.h"
#include "platform/services/temp_folder.h"

namespace Quillon::Platform {
namespace {

using Testing::TempFolder;

// ASSERT_NE returns from the function without a value and so cannot be used here. A failure is
// recorded with its message, and the null pointer is handed on to the caller.
std::unique_ptr<SqliteSettingsStore> OpenOrFail(const std::filesystem::path& file) {
    std::string error;
    auto store = SqliteSettingsStore::Open(file, &error);
    EXPECT_NE(store, nullptr) << error;
    return store;
}

// Runs any query on a read-only connection of its own and returns the first column of the first
// row as text; the tests also use it for a count. If the query fails or gives no row, "<no
// answer>" comes back and shows up in the failed comparison.
std::string Pragma(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    std::string answer = "<no answer>";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        // Copied into a string at once, because SQLite's text pointer is no longer valid after the
        // finalize below.
        answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    // The statement goes before the connection, as sqlite3_close refuses to close while one is
    // open. Finalizing a null statement does nothing, so a failed prepare needs no special case.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

TEST(SqliteSettingsStore, ValuesSurviveReopening) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    {
        auto store = OpenOrFail(file);
        ASSERT_TRUE(store->SetInt("sound", 0));
        ASSERT_TRUE(store->SetFloat("volume", 0.75F));
        ASSERT_TRUE(store->SetString("LOCALIZATION_NAME", "de"));
        ASSERT_TRUE(store->SetInt("sound", 1));  // replaces
    }
    auto store = OpenOrFail(file);
    EXPECT_EQ(store->GetInt("sound"), 1);
    EXPECT_EQ(store->GetFloat("volume"), 0.75F);
    EXPECT_EQ(store->GetString("LOCALIZATION_NAME"), "de");
    // WAL mode is recorded in the database file, which is why a separate connection can see it.
    EXPECT_EQ(Pragma(file, "PRAGMA journal_mode"), "wal");
}

TEST(SqliteSettingsStore, ValuesKeepTheirExactForm) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    // The length is given because the text holds a NUL at its second byte. The byte 0xff never
    // occurs in UTF-8, so the store may not treat its strings as text to be checked or cut.
    const std::string binaryText("a\0b\xff\n", 5);
    {
        auto store = OpenOrFail(file);
        store->SetInt("max", std::numeric_limits<int>::max());
        store->SetInt("min", std::numeric_limits<int>::min());
        store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store->SetFloat("third", 1.0F / 3.0F);
        store->SetFloat("inf", -std::numeric_limits<float>::infinity());
        // SQLite turns a NaN bound as a number into NULL, so this value comes back only if the
        // store takes care of it.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->SetString("empty", "");
        store->SetString("binary", binaryText);
    }
    auto store = OpenOrFail(file);
    EXPECT_EQ(store->GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store->GetFloat("third"), 1.0F / 3.0F);
    EXPECT_EQ(store->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is not equal to itself, hence isnan. The default is 1, so a lost value would not pass.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0F)));
    EXPECT_TRUE(store->HasKey("empty"));
    // An empty text must not be mistaken for a missing key, which would give "default".
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("binary"), binaryText);
}

TEST(SqliteSettingsStore, OddKeysAreKeptApart) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    // Keys that are easy to mix up or to misread as SQL. The two with a NUL share the start "nul":
    // cut at the NUL they would be one key, and the second write would replace the first. Other
    // pairs differ only in a trailing space or in case.
    const std::vector<std::string> keys = {
        "",
        "'",
        "\"",
        "key'; DROP TABLE settings; --",
        "%",
        "_",
        "Книга_wlock",
        "名前",
        "emoji \xF0\x9F\x93\x96",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        "trailing space ",
        "trailing space",
        "CASE",
        "case",
    };
    {
        auto store = OpenOrFail(file);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // The value carries the key's own index, so if two keys were merged, the value read
            // back would name the wrong one.
            ASSERT_TRUE(store->SetString(keys[i], "value " + std::to_string(i))) << store->LastError();
        }
    }
    auto store = OpenOrFail(file);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetString(keys[i]), "value " + std::to_string(i)) << "key #" << i;
    }
    // "%" and "_" are not patterns: deleting them leaves the others.
    store->DeleteKey("%");
    // Read as a LIKE pattern, "_" would also match the one-character key "'", and "%" would match
    // them all.
    store->DeleteKey("_");
    EXPECT_FALSE(store->HasKey("%"));
    EXPECT_TRUE(store->HasKey("'"));
    EXPECT_TRUE(store->HasKey(""));
    // 15 keys less the two deleted leave 13 rows. They are counted by a second connection while
    // the store is still open.
    EXPECT_EQ(Pragma(file, "SELECT count(*) FROM settings"), std::to_string(keys.size() - 2));
}

TEST(SqliteSettingsStore, DeleteKeyAndDeleteAll) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    {
        auto store = OpenOrFail(file);
        store->SetInt("a", 1);
        store->SetFloat("b", 2.0F);
        store->SetString("c", "3");
        EXPECT_TRUE(store->DeleteKey("a"));
        // Deleting a key that is not there counts as success.
        EXPECT_TRUE(store->DeleteKey("never there"));
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("a", -1), -1);
        EXPECT_TRUE(store->HasKey("b"));
    }
    {
        // Opened anew, so the check for "a" shows that the deletion reached the file.
        auto store = OpenOrFail(file);
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->DeleteAll());
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_FALSE(store->HasKey("c"));
        // The store stays usable after a wipe.
        EXPECT_TRUE(store->SetInt("is_fisrt_launch", 1));
    }
    auto store = OpenOrFail(file);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_EQ(store->GetInt("is_fisrt_launch"), 1);
}

// Reads are served from the values read at open and kept with every write; a write the file
// refuses (here a trigger another connection added) must leave the value it had, in memory as in
// the file.
TEST(SqliteSettingsStore, AWriteTheFileRefusesLeavesTheValueItHad) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    auto store = OpenOrFail(file);
    ASSERT_TRUE(store->SetString("locked", "old"));
    ASSERT_TRUE(store->SetInt("other", 7));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        for (const char* when : {"INSERT", "UPDATE", "DELETE"}) {
            // A DELETE trigger can only see the OLD row and an INSERT trigger only the NEW one, so
            // the name in the condition has to follow the operation.
            const std::string row = std::string(when) == "DELETE" ? "OLD" : "NEW";
            const std::string sql = std::string("CREATE TRIGGER refuse_") + when + " BEFORE " + when + " ON settings WHEN " +
                                    row + ".key = 'locked' BEGIN SELECT RAISE(ABORT, 'refused'); END";
            // Triggers are stored in the database itself, so they also fire for the store's open
            // connection. ABORT undoes the whole statement, which is why a refused DeleteAll
            // leaves "other" in place too.
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        }
        sqlite3_close(db);
    }
    EXPECT_FALSE(store->SetString("locked", "new"));
    // Has to be checked before the reads below, since a read clears the error.
    EXPECT_FALSE(store->LastError().empty());
    EXPECT_FALSE(store->SetInt("locked", 1));
    EXPECT_FALSE(store->DeleteKey("locked"));
    EXPECT_FALSE(store->DeleteAll());  // one statement: nothing is deleted
    EXPECT_EQ(store->GetString("locked"), "old");
    // Asking for a number where a text is stored gives the default, so -1 shows that the refused
    // SetInt changed neither the value nor its type.
    EXPECT_EQ(store->GetInt("locked", -1), -1) << "still a text";
    EXPECT_EQ(store->GetInt("other"), 7);
    EXPECT_TRUE(store->LastError().empty()) << "a read clears the last failure";
    // Other keys are still written, and the file holds what the store answered.
    EXPECT_TRUE(store->SetInt("other", 8));
    store.reset();
    auto reopened = OpenOrFail(file);
    EXPECT_EQ(reopened->GetString("locked"), "old");
    EXPECT_EQ(reopened->GetInt("other"), 8);
}

// A child writes in a loop and reports each write that returned through a pipe; it is killed in the
// middle of its work. Every reported value must be there afterwards, in a sound database.
TEST(SqliteSettingsStore, KilledWriterLosesNothingItReported) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    // The fork comes before any store is opened, because an SQLite connection must not be carried
    // into a child process. Parent and child open their own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(reports[0]);
        auto store = SqliteSettingsStore::Open(file);
        // The child leaves through _exit, which skips destructors and exit handlers, so it does
        // not tear down the temporary folder object it shares with the parent. The codes 2, 3 and
        // 4 tell in the wait status which step failed.
        if (!store) {
            ::_exit(2);
        }
        for (int i = 0;; ++i) {
            const std::string index = std::to_string(i);
            // The text's length varies with i: for 7 it is 107 times "x" and then "7". The loop
            // has no end of its own; the parent's signal stops it.
            if (!store->SetInt("int_" + index, i) || !store->SetString("text_" + index, std::string(100 + i % 50, 'x') + index)) {
                ::_exit(3);
            }
            // The number is sent only after both writes have returned, so one report vouches for
            // the int and the text. Writes this small to a pipe are not split, so the parent reads
            // whole numbers.
            if (::write(reports[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                ::_exit(4);
            }
        }
    }
    ::close(reports[1]);
    int last = -1;
    int value = 0;
    bool killed = false;
    // Goes on after the kill, because numbers still in the pipe were reported and count too. It
    // ends when the write end has no holder left, which is why the parent closed its own copy
    // first.
    while (::read(reports[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
        last = value;
        if (!killed && last >= 300) {
            ::kill(child, SIGKILL);  // lands while the child is inside its next writes
            killed = true;
        }
    }
    ::close(reports[0]);
    int status = 0;
    // Waits until the child is really gone, and its file locks with it, before the file is opened
    // again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a death by signal from an early _exit, which would mean that the writer was not
    // interrupted at all.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
    ASSERT_GE(last, 300);

    auto store = OpenOrFail(file);
    ASSERT_NE(store, nullptr);
    // Stops at the last reported number. Later writes may or may not have reached the file, and
    // either is fine.
    for (int i = 0; i <= last; ++i) {
        const std::string index = std::to_string(i);
        ASSERT_EQ(store->GetInt("int_" + index, -1), i) << "lost write " << i << " of " << last;
        ASSERT_EQ(store->GetString("text_" + index), std::string(100 + i % 50, 'x') + index);
    }
    EXPECT_EQ(Pragma(file, "PRAGMA integrity_check"), "ok");
    // And the reopened store writes on.
    EXPECT_TRUE(store->SetInt("after", 1));
}

TEST(SqliteSettingsStore, ANonDatabaseFileIsRefusedUntouched) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    const std::string garbage = "this is not a database, it is the player's notes\n";
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // Open looks at the file.
    std::ofstream(file) << garbage;
    std::string error;
    EXPECT_EQ(SqliteSettingsStore::Open(file, &error), nullptr);
    EXPECT_NE(error.find("settings.sqlite"), std::string::npos) << error;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST(SqliteSettingsStore, RecoveryMovesADamagedFileAsideAndStartsAfresh) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    const std::string garbage(4096, '\x5a');
    std::ofstream(file, std::ios::binary) << garbage;
    std::string error;
    std::filesystem::path movedTo;
    auto store = SqliteSettingsStore::OpenOrRecover(file, &error, &movedTo);
    ASSERT_NE(store, nullptr) << error;
    // The damaged file keeps its name and gains a numbered ending, which leaves the original path
    // free for the new database.
    EXPECT_EQ(movedTo, folder / "settings.sqlite.corrupt-1");
    std::ifstream in(movedTo, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
    EXPECT_TRUE(store->SetString("k", "v"));
    EXPECT_EQ(store->GetString("k"), "v");

    // A sound database is opened as it is, nothing moved.
    store.reset();
    // Emptied by hand so that the check below shows what this call did and not what the first one
    // left behind.
    movedTo.clear();
    auto again = SqliteSettingsStore::OpenOrRecover(file, &error, &movedTo);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(movedTo.empty());
    EXPECT_EQ(again->GetString("k"), "v");
}

TEST(SqliteSettingsStore, ADatabaseWithAForeignSettingsTableIsNotOurs) {
    TempFolder folder;
    const auto file = folder / "settings.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // A valid database, but its table has a name column and no key column. It has to be refused
    // for the shape of its table, not for its file format.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings(name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    EXPECT_EQ(SqliteSettingsStore::Open(file, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(SqliteSettingsStore, TheGamesStoreLivesInTheDataFolder) {
    TempFolder folder;
    // The test does not create share/quillon itself, unlike a plain path in a missing folder,
    // which the last test expects to fail.
    const DataFolder data(folder / "share" / "quillon");
    std::string error;
    {
        auto store = SqliteSettingsStore::OpenInDataFolder(data, &error);
        ASSERT_NE(store, nullptr) << error;
        EXPECT_EQ(store->File(), folder / "share" / "quillon" / "settings.sqlite");
        store->SetInt("sound", 0);
    }
    auto again = SqliteSettingsStore::OpenInDataFolder(data, &error);
    ASSERT_NE(again, nullptr) << error;
    // The stored 0 differs from the default 1, so a lost value would be noticed.
    EXPECT_EQ(again->GetInt("sound", 1), 0);
}

TEST(SqliteSettingsStore, AMissingFolderIsAnErrorNotACrash) {
    TempFolder folder;
    std::string error;
    std::filesystem::path movedTo;
    // Recovery helps with a damaged file, but here there is nothing to move aside and nowhere to
    // create a new one. The result is null with an error, and movedTo stays empty.
    EXPECT_EQ(SqliteSettingsStore::OpenOrRecover(folder / "no" / "such" / "settings.sqlite", &error, &movedTo), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(movedTo.empty());
}

}  // namespace
}  // namespace Quillon::Platform
