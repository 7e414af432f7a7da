/*
 * Sets up tests of the player manager so that what it asks for and what it reports stay in the
 * test's hands. The base fixture plugs a catalogue, an analytics recorder and a story
 * configuration into the PlayerManager singleton, then listens to its events before a player
 * exists. The fixture derived from it decides who answers requests: the real server in this
 * process, where a test calls SignIn first, or a scripted one, where the player gets a user id by
 * hand. Tests then run operations through Outcome and compare the player, the recorded lines, the
 * event counts and the server's own record.
 */
#pragma once
// The player manager's world: the client world of the network tests, the real game server, a
// book catalogue made of the server's test books (the library's catalogue is another subsystem),
// the analytics events recorded, and a player signed in through the real sign-in.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/book_entity.h"
#include "core/language_helper.h"
#include "network/client_test_support.h"
#include "network/game_server_data_provider.h"
#include "player/player_manager.h"

namespace Quillon::Game {
// Readable values in test failures.
inline void PrintTo(UnlockStatus value, std::ostream* os) { *os << ToString(value); }
// The test framework finds PrintTo by argument-dependent lookup, so these overloads have to stay
// in the namespace of the enums; moved into Testing they would no longer be picked up.
inline void PrintTo(BookState value, std::ostream* os) { *os << ToString(value); }
}  // namespace Quillon::Game

namespace Quillon::Game::Testing {

// The books of tests/data/server_content as the library would describe them.
class FakeBookCatalog final : public IBookCatalog {
public:
    FakeBookCatalog() {
        // A chapter that names itself as the next one ends its book, as lighthouse_ch3 and
        // orchard_ch2 do; GetNextChapterForBook relies on this to stay at the end.
        AddBook("lighthouse", {{"lighthouse_ch1", 1, false, "lighthouse_ch2"},
                               {"lighthouse_ch2", 2, true, "lighthouse_ch3"},
                               {"lighthouse_ch3", 3, true, "lighthouse_ch3"}});
        // Has to follow AddBook, which assigns a whole new entity and would drop a photo set
        // earlier.
        books["lighthouse"].Photos.Set("lighthouse_photo_dawn", 12);
        AddBook("orchard", {{"orchard_ch1", 1, false, "orchard_ch2"}, {"orchard_ch2", 2, false, "orchard_ch2"}});
        // Kept apart from `books`: a book a test adds with AddBook is not listed by
        // GetAvailableBooks until its id is put in here too.
        available = {"lighthouse", "orchard"};
    }

    // One chapter in short form, so that a book can be written as a table.
    struct ChapterRow {
        std::string id;
        int index;
        bool needBuy;
        std::string next;
    };
    // Replaces a book already held under the same id, photos included. Rows are given in reading
    // order, since the lookups below take the front entry as the first chapter.
    void AddBook(const std::string& id, const std::vector<ChapterRow>& chapters) {
        Core::BookEntity book;
        for (const ChapterRow& row : chapters) {
            Core::InfoChapter info;
            info.Index = row.index;
            info.NeedBuy = row.needBuy;
            info.NextChapter = row.next;
            info.Localizations = {"en"};
            book.Chapters.Set(row.id, info);
        }
        books[id] = std::move(book);
    }

    // ---- IBookCatalog
    void UnlockWardrobeInBook(const std::string& bookId) override {
        // Recorded before the throw, so a test can see that the unlock was attempted even when it
        // is made to fail.
        wardrobeUnlocks.push_back(bookId);
        if (wardrobeFails) throw std::runtime_error("the wardrobe lock is not stored");
    }
    // The chapter after the one of the save (the first without a save), the same at the end.
    std::string GetNextChapterForBook(const std::string& bookId) const override {
        const auto book = books.find(bookId);
        if (book == books.end() || book->second.Chapters.empty()) return {};
        std::string last = book->second.Chapters.front().first;
        // The save is read from the live PlayerManager, so the answer moves on as the test's
        // player does: with lighthouse_ch1 saved it is lighthouse_ch2.
        if (const auto data = PlayerManager::Instance().GetBookData(bookId)) last = data->LastChapterId;
        const Core::InfoChapter* info = book->second.Chapters.Find(last);
        // A save that names a chapter the book does not have falls back to the first chapter.
        if (info == nullptr) return book->second.Chapters.front().first;
        // A next id that is not in the book keeps the player where the save is. At lighthouse_ch3
        // the next id is the chapter itself, which gives the same result.
        return book->second.Chapters.Find(info->NextChapter) != nullptr ? info->NextChapter : last;
    }
    std::string GetFirstChapterIdForBook(const std::string& bookId) const override {
        const auto book = books.find(bookId);
        return book == books.end() || book->second.Chapters.empty() ? std::string() : book->second.Chapters.front().first;
    }
    // The pointer leads into `books`, so don't hold it across an AddBook of the same book. An
    // unknown book or chapter gives null.
    const Core::InfoChapter* GetInfoChapter(const std::string& bookId, const std::string& chapterId) const override {
        const auto book = books.find(bookId);
        return book == books.end() ? nullptr : book->second.Chapters.Find(chapterId);
    }
    std::int32_t GetCountChaptersForBook(const std::string& bookId) const override {
        const auto book = books.find(bookId);
        return book == books.end() ? 0 : static_cast<std::int32_t>(book->second.Chapters.size());
    }
    // lighthouse_ch2 gives "_ch2_". The closing underscore keeps chapter 1 apart from chapter 10,
    // as "_ch1_" does not occur in "_ch10_". An unknown chapter gives an empty pattern.
    std::string GetPatternForOptions(const std::string& bookId, const std::string& chapterId) const override {
        const Core::InfoChapter* info = GetInfoChapter(bookId, chapterId);
        return info == nullptr ? std::string() : "_ch" + std::to_string(info->Index) + "_";
    }
    // An unknown book or photo costs 0, which a caller cannot tell from a free one;
    // lighthouse_photo_dawn costs 12.
    std::int32_t GetPhotoCost(const std::string& bookId, const std::string& photoId) const override {
        const auto book = books.find(bookId);
        if (book == books.end()) return 0;
        const std::int32_t* cost = book->second.Photos.Find(photoId);
        return cost == nullptr ? 0 : *cost;
    }
    std::vector<std::string> GetAvailableBooks() const override { return available; }

    std::map<std::string, Core::BookEntity> books;
    std::vector<std::string> available;
    // Book ids in the order of the calls, failed ones and repeats included.
    std::vector<std::string> wardrobeUnlocks;
    // Set by a test to make UnlockWardrobeInBook throw after it has recorded the call.
    bool wardrobeFails = false;
};

// Every event as one line, "Name(arg, arg, ...)".
class RecordingAnalytics final : public IPlayerAnalytics {
public:
    // Enum arguments are written with ToString, so expected lines in tests hold their names and
    // not their numbers.
    void AccrualCrystals(std::int32_t amount, CurrencyAccrualType type) override {
        Add("AccrualCrystals(" + std::to_string(amount) + ", " + ToString(type) + ")");
    }
    void InAppPurchases(const std::string& id, InAppPurchasesType type, std::int32_t price) override {
        Add("InAppPurchases(" + id + ", " + ToString(type) + ", " + std::to_string(price) + ")");
    }
    void LevelUp(std::int32_t level, std::int32_t keys, std::int32_t crystals) override {
        Add("LevelUp(" + std::to_string(level) + ", " + std::to_string(keys) + ", " + std::to_string(crystals) + ")");
    }
    void ChapterStartEvent(const std::string& bookId, const std::string& chapterId) override {
        Add("ChapterStartEvent(" + bookId + ", " + chapterId + ")");
    }
    void ChapterEndEvent(const std::string& bookId, const std::string& chapterId) override {
        Add("ChapterEndEvent(" + bookId + ", " + chapterId + ")");
    }
    void RestartBook(const std::string& bookId, const std::string& chapter, const std::string& part) override {
        Add("RestartBook(" + bookId + ", " + chapter + ", " + part + ")");
    }
    void RestartChapter(const std::string& bookId, const std::string& chapter, const std::string& part) override {
        Add("RestartChapter(" + bookId + ", " + chapter + ", " + part + ")");
    }
    void SaveExtendedEvent(const std::string& bookId, const std::string& chapterId, std::int32_t completed,
                           std::int32_t percent, std::int32_t keys, std::int32_t crystals) override {
        Add("SaveExtendedEvent(" + bookId + ", " + chapterId + ", " + std::to_string(completed) + ", " +
            std::to_string(percent) + ", " + std::to_string(keys) + ", " + std::to_string(crystals) + ")");
    }

    std::vector<std::string> events;
    // Compares the whole line, so the spaces after the commas count. It says nothing of order or
    // repeats; a test that cares about those reads `events` directly.
    bool Has(const std::string& event) const {
        for (const auto& e : events)
            if (e == event) return true;
        return false;
    }

private:
    void Add(std::string event) { events.push_back(std::move(event)); }
};

// Counts of the player manager's events.
struct EventCounts {
    int booksChanged = 0;
    // The flag each event carried, in order of arrival, so the size is the number of events and
    // the values tell up from down.
    std::vector<bool> keys;
    std::vector<bool> crystals;
    int silent = 0;
};

class PlayerTestBase : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        catalog = std::make_shared<FakeBookCatalog>();
        analytics = std::make_shared<RecordingAnalytics>();
        Players().SetBookCatalog(catalog);
        Players().SetAnalytics(analytics);
        // Hands out the address of the fixture's own member, so a change a test makes to `story`
        // later is what the manager sees when it asks again.
        Players().SetStoryConfigurationSource([this] { return &story; });
        // The listeners are in place before SignIn, so events raised while the record is being
        // filled are counted as well.
        Players().PlayerBooksDataWasChanged.AddListener([this] { ++counts.booksChanged; });
        Players().PlayerKeysUpdate.AddListener([this](bool up) { counts.keys.push_back(up); });
        Players().PlayerCrystalsUpdate.AddListener([this](bool up) { counts.crystals.push_back(up); });
        Players().PlayerCurrencyDataSilentUpdate.AddListener([this] { ++counts.silent; });
    }

    static PlayerManager& Players() { return PlayerManager::Instance(); }
    // Dereferences at once, so Instantiate has to have run; SignIn and the scripted fixture both
    // call it before they come here.
    Core::PlayerEntity& Player() { return *Players().Player(); }

    // Signs in as a guest through the real sign-in and fills the record from its answer.
    void SignIn() {
        Players().Instantiate();
        bool done = false;
        GameServerDataProvider::Instance().UserSocialAuth(SocialType::guest, "", "",
                                                          [&](ClientResult result, const Core::JsonNode& node) {
                                                              // A failed assertion here leaves just this callback
                                                              // with `done` still false, so the wait below fails
                                                              // too and the record stays unfilled.
                                                              ASSERT_TRUE(result == ClientResult::Success ||
                                                                          result == ClientResult::Success_RegistrationComplete);
                                                              Players().Initialize(node);
                                                              done = true;
                                                          });
        // A fatal failure returns from SignIn but does not end the test that called it.
        ASSERT_TRUE(Pump([&] { return done; }));
        ASSERT_FALSE(Player().UserId.empty());
    }

    // The save data of a book as the book runner would make it on opening the book.
    static Core::StorySaveDataEntity NewSave(const std::string& chapter, std::vector<std::string> options = {}) {
        Core::StorySaveDataEntity data;
        data.HeroName = "Mara";
        data.LastChapterId = chapter;
        data.LastPartId = std::string(PlayerManager::PART_DEFAULT);
        data.LastStepId = 3;
        *data.UsedOptions = std::move(options);
        return data;
    }

    // Runs an operation that answers once through Action callbacks; "success", "failure" or
    // the name of another callback, "" when none came.
    template <class Start>
    std::string Outcome(Start start) {
        std::string outcome;
        start([&] { outcome = "success"; }, [&] { outcome = "failure"; });
        // The result of the wait is not needed: without an answer the outcome stays empty, and the
        // caller's comparison shows it.
        Pump([&] { return !outcome.empty(); });
        // The callbacks hold `outcome` by reference, so late ones should run before this function
        // returns. A second callback overwrites the first, so an operation that answers twice
        // reports its last answer.
        Drain();
        return outcome;
    }

    std::shared_ptr<FakeBookCatalog> catalog;
    std::shared_ptr<RecordingAnalytics> analytics;
    Core::ChapterConfig story;
    EventCounts counts;
};

// With the real server.
class PlayerServerTest : public PlayerTestBase {
protected:
    void SetUp() override {
        PlayerTestBase::SetUp();
        UseServer(server.BaseUrl());
    }

    // The record as the server keeps it.
    Core::JsonNode ServerRecord() {
        // Asks the server and leaves the local player out of it, so a test can compare the two.
        // The node is copied out because the callback is handed a reference, and the result code
        // is not looked at.
        Core::JsonNode record;
        bool done = false;
        GameServerDataProvider::Instance().UserGetInfo([&](ClientResult, const Core::JsonNode& node) {
            record = node;
            done = true;
        });
        Pump([&] { return done; });
        return record;
    }

    InProcessGameServer server;
};

// With a scripted server, for answers the real one does not give at will.
class PlayerScriptedTest : public PlayerTestBase {
protected:
    void SetUp() override {
        PlayerTestBase::SetUp();
        UseServer(server.BaseUrl());
        Players().Instantiate();
        // Stands in for a sign-in, so a test scripts the answers it is about and no sign-in answer
        // first.
        Player().UserId = "u-1";
    }
    ScriptedGameServer server;
};

}  // namespace Quillon::Game::Testing
