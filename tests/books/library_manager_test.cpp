// The wardrobe lock the library keeps per book: its log lines, the stored setting book id +
// "_wlock", the lock surviving a new process, and a failing settings store.

#include "book_test_support.h"

#include <stdexcept>

namespace Quillon::Game::Testing {
namespace {

// Settings that fail: reads throw, writes are refused.
class BrokenSettings final : public Platform::ISettingsStore {
public:
    // Writes fail by returning false while reads fail by throwing, so one store drives two
    // different error paths: the return value in LockWardrobeInBook and the exception in
    // CheckWardrobeWasLockedInBook.
    bool SetInt(std::string_view, int) override { return false; }
    bool SetFloat(std::string_view, float) override { return false; }
    bool SetString(std::string_view, std::string_view) override { return false; }
    // The exception text matters, because the last test expects it word for word on the second
    // line of the logged message.
    int GetInt(std::string_view, int) const override { throw std::runtime_error("the settings file is corrupt"); }
    float GetFloat(std::string_view, float) const override { throw std::runtime_error("the settings file is corrupt"); }
    std::string GetString(std::string_view, std::string_view) const override {
        throw std::runtime_error("the settings file is corrupt");
    }
    bool HasKey(std::string_view) const override { return false; }
    bool DeleteKey(std::string_view) override { return false; }
    bool DeleteAll() override { return false; }
};

class LibraryManagerTest : public BookTest {
protected:
    // Reduces each log entry to its text so a test can compare the whole sequence at once. An
    // extra, missing or reordered line fails the comparison, which a search for single lines would
    // not notice.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const BookLogLine& line : logs) out.push_back(line.text);
        return out;
    }
};

TEST_F(LibraryManagerTest, ALockIsStoredPerBookAndRemembered) {
    LibraryManager& library = LibraryManager::Instance();
    EXPECT_FALSE(library.CheckWardrobeWasLockedInBook("harbour"));
    library.LockWardrobeInBook("harbour");
    // The repeated call is deliberate: a second lock of the same book logs ALREADY LOCK instead of
    // LOCK and leaves the book locked.
    library.LockWardrobeInBook("harbour");
    EXPECT_TRUE(library.CheckWardrobeWasLockedInBook("harbour"));
    // A lock on one book must not leak into another, so a second id is asked about while the first
    // is locked.
    EXPECT_FALSE(library.CheckWardrobeWasLockedInBook("orchard"));
    // Five calls give eight lines: each of the three checks logs the question and its answer, and
    // each of the two lock calls logs one line. HASH SET EXIST marks an answer taken from the
    // manager's memory, not from the settings.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"CHECK LOCK WARDROBE FOR harbour", "WARDROBE IS UNLOCKED FOR harbour",
                                                 "LOCK WARDROBE FOR harbour", "ALREADY LOCK WARDROBE FOR harbour",
                                                 "CHECK LOCK WARDROBE FOR harbour",
                                                 "HASH SET EXIST. WARDROBE IS LOCKED FOR harbour",
                                                 "CHECK LOCK WARDROBE FOR orchard", "WARDROBE IS UNLOCKED FOR orchard"}));
    EXPECT_EQ(settings->GetInt("harbour_wlock"), 1);
    // Asking about a book writes nothing; only a lock creates the key.
    EXPECT_FALSE(settings->HasKey("orchard_wlock"));
}

TEST_F(LibraryManagerTest, ALockSurvivesANewProcessUntilItIsLifted) {
    // This lock has to reach the settings, since the manager that holds it in memory is destroyed
    // next.
    LibraryManager::Instance().LockWardrobeInBook("harbour");
    // The next launch: a new manager over the same stored settings.
    LibraryManager::DestroyInstance();
    // Drops the first manager's lines so that the list below starts with the second one.
    logs.clear();
    LibraryManager& library = LibraryManager::Instance();
    EXPECT_TRUE(library.CheckWardrobeWasLockedInBook("harbour"));
    // The same question twice shows the caching: the first answer is READ PREFS from the store,
    // the second HASH SET EXIST from memory.
    EXPECT_TRUE(library.CheckWardrobeWasLockedInBook("harbour"));
    // Lifting has to clear the remembered lock as well as the stored one, or the next check would
    // still answer true.
    library.UnlockWardrobeInBook("harbour");
    EXPECT_FALSE(library.CheckWardrobeWasLockedInBook("harbour"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"CHECK LOCK WARDROBE FOR harbour",
                                                 "READ PREFS. WARDROBE IS LOCKED FOR harbour",
                                                 "CHECK LOCK WARDROBE FOR harbour",
                                                 "HASH SET EXIST. WARDROBE IS LOCKED FOR harbour",
                                                 "UNLOCK WARDROBE FOR harbour", "CHECK LOCK WARDROBE FOR harbour",
                                                 "WARDROBE IS UNLOCKED FOR harbour"}));
    // A lifted lock is stored as 0, so a later launch does not bring it back.
    EXPECT_EQ(settings->GetInt("harbour_wlock"), 0);
}

TEST_F(LibraryManagerTest, AnUnreadableSettingForcesTheWardrobeOpen) {
    // The broken store goes in before this test first asks for the manager.
    PlatformServices::SetSettings(std::make_shared<BrokenSettings>());
    LibraryManager& library = LibraryManager::Instance();
    // A failed read counts as unlocked, and the exception does not reach the caller.
    EXPECT_FALSE(library.CheckWardrobeWasLockedInBook("harbour"));
    EXPECT_TRUE(Logged("Error check wardrobe lock for book harbour\nthe settings file is corrupt"));
    EXPECT_TRUE(Logged("[ERROR] ERROR WARDROBE FORCED UNLOCK FOR harbour"));
    // A lock the store refuses still holds for this run, and says it was not kept.
    library.LockWardrobeInBook("harbour");
    EXPECT_TRUE(Logged("[ERROR] LockWardrobeInBook: the lock of harbour could not be stored"));
    // Reads still throw here, so true can only come from the lock held in memory.
    EXPECT_TRUE(library.CheckWardrobeWasLockedInBook("harbour"));
}

}  // namespace
}  // namespace Quillon::Game::Testing
