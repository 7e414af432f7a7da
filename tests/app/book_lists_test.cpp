// The game manager's book lists: the current language's books less those the book list lacks,
// those locked for the player's country and removed ones; new and old books; the starter book.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/game_manager.h"
#include "core/game_logger.h"
#include "core/language_helper.h"
#include "platform/singleton_registry.h"

namespace Quillon::Game {
namespace {

using Strings = std::vector<std::string>;

// Checks how the game manager combines a configuration, a book catalogue and a player into the
// lists of books on offer. The fixture installs all three, with one book for each reason to be
// left out, and keeps its own pointers to the fakes, so a test can change the country or the saves
// and simply ask again. The lists keep the order of the current language's entry. A book that
// passes the filters then counts as new or old by that language's flags, and the starter book is
// chosen from the same offer.
class FakeCatalog final : public IBookListCatalog {
public:
    void Add(const std::string& id, Strings lockedCountries = {}) {
        Core::BookEntity book;
        book.LockedCountries = std::move(lockedCountries);
        _books[id] = std::move(book);
    }
    const Core::BookEntity* FindBook(std::string_view bookId) const override {
        const auto it = _books.find(std::string(bookId));
        // The pointer leads into the map, whose nodes stay in place when other books are added.
        // Adding the same id again overwrites the entry it points to.
        return it == _books.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Core::BookEntity> _books;
};

// The fields are read on each call, so a test changes them between queries without installing the
// player again. An empty country means that it is unknown.
class FakePlayer final : public IBookListPlayer {
public:
    std::string country;
    std::set<std::string> saves;
    std::string Country() const override { return country; }
    bool HasBookData(std::string_view bookId) const override { return saves.count(std::string(bookId)) > 0; }
};

// Takes the books as a vector of pairs because their order matters: the expected lists are
// compared element by element, and a sorted container would lose the order written in the fixture.
Core::LocalizationConfig Language(const std::string& starter,
                                  std::vector<std::pair<std::string, Core::BookLocalizationConfig>> books) {
    Core::LocalizationConfig language;
    language.StarterBook = starter;
    for (auto& [id, flags] : books) language.AvailableBooks.Set(id, flags);
    return language;
}

constexpr Core::BookLocalizationConfig kOld{false, false};
constexpr Core::BookLocalizationConfig kNew{false, true};
// The flag order is finished, then new. A finished book is not new, so it ends up in the old list,
// as "classic" does.
constexpr Core::BookLocalizationConfig kFinished{true, false};

class BookListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            if (level == Core::LogLevel::Error) errors.emplace_back(line);
        });
        manager = GameManager::CreateInstance();
        GameConfiguration settings;
        // The last resort for the starter book, used when the current language has no entry at
        // all.
        settings.AndroidDefaultBookId = "build_default";
        manager->SetGameConfiguration(settings);

        Core::GameConfig config;
        // "ghost" is configured but not in the book list; "gone" is removed; "banned" is locked in "tr".
        config.AvailableLanguages.Set(
            "en", Language("starter", {{"starter", kOld}, {"fresh", kNew}, {"ghost", kNew}, {"gone", kOld},
                                       {"banned", kNew}, {"classic", kFinished}}));
        // "fresh" is new in English and old in Russian, so a change of language shows in the flags
        // as well as in the list.
        config.AvailableLanguages.Set("ru", Language("fresh", {{"fresh", kOld}}));
        config.RemovedBooks = {"gone"};
        config.MustPlayBook = {"starter", "ghost"};
        config.PromotedBooks = {"fresh"};
        manager->SetConfig(config);

        catalog = std::make_shared<FakeCatalog>();
        for (const char* id : {"starter", "fresh", "gone", "classic"}) catalog->Add(id);
        // The lock is a list of countries, and a single match is enough to hide the book.
        catalog->Add("banned", {"tr", "kz"});
        player = std::make_shared<FakePlayer>();
        manager->SetBookListCatalog(catalog);
        manager->SetBookListPlayer(player);
        Core::LanguageHelper::SetCurrentLanguage("en");
    }
    void TearDown() override {
        Platform::TearDownAllSingletons();
        Core::LanguageHelper::Reset();
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }

    // Owned by the singleton registry, not by the fixture: usable from SetUp until
    // TearDownAllSingletons.
    GameManager* manager = nullptr;
    std::shared_ptr<FakeCatalog> catalog;
    std::shared_ptr<FakePlayer> player;
    Strings errors;
};

// Runs all rows against one manager and changes only the player. The "tr" row has a save for
// "banned" and still does not see it: a save outweighs removal, as the "gone" row shows, but not a
// country lock.
TEST_F(BookListsTest, TheListsLeaveOutUnpublishedLockedAndRemovedBooks) {
    struct Case {
        const char* name;
        const char* country;
        Strings saves;
        Strings available, fresh, old;
    };
    // In each row the new and old lists together make up the available one. In the first, fresh
    // and banned plus starter and classic give the four books on offer.
    const Case cases[] = {
        {"no save, no locked country", "de", {}, {"starter", "fresh", "banned", "classic"}, {"fresh", "banned"},
         {"starter", "classic"}},
        {"a save keeps the removed book on offer", "de", {"gone"}, {"starter", "fresh", "gone", "banned", "classic"},
         {"fresh", "banned"}, {"starter", "gone", "classic"}},
        {"a locked country sees the book in no list", "tr", {"banned"}, {"starter", "fresh", "classic"}, {"fresh"},
         {"starter", "classic"}},
        {"an unknown country locks nothing", "", {}, {"starter", "fresh", "banned", "classic"}, {"fresh", "banned"},
         {"starter", "classic"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->country = c.country;
        // Replaces the whole set, so a save from the row before cannot keep a removed book on
        // offer.
        player->saves = {c.saves.begin(), c.saves.end()};
        EXPECT_EQ(manager->GetAvailableBooks(), c.available);
        EXPECT_EQ(manager->GetNewBooks(), c.fresh);
        EXPECT_EQ(manager->GetOldBooks(), c.old);
    }
    EXPECT_TRUE(errors.empty()) << "an id the book list lacks is skipped quietly";
}

TEST_F(BookListsTest, RemovedNewAndFinishedBooks) {
    EXPECT_TRUE(manager->IsBookRemoved("gone"));
    EXPECT_FALSE(manager->IsBookRemoved("starter"));
    player->saves = {"gone"};
    EXPECT_FALSE(manager->IsBookRemoved("gone")) << "a removed book stays for the player who started it";
    manager->SetBookListPlayer(nullptr);
    // Without a player nobody can have started the book, so the configuration's removal list
    // decides alone.
    EXPECT_TRUE(manager->IsBookRemoved("gone")) << "no player: no saves";

    EXPECT_TRUE(manager->IsBookNew("fresh"));
    EXPECT_FALSE(manager->IsBookNew("starter"));
    EXPECT_TRUE(manager->IsBookFinished("classic"));
    EXPECT_FALSE(manager->IsBookFinished("nowhere")) << "a book the language lacks";
    Core::LanguageHelper::SetCurrentLanguage("ru");
    EXPECT_FALSE(manager->IsBookNew("fresh")) << "the flags are the current language's";
    EXPECT_EQ(manager->GetAvailableBooks(), Strings{"fresh"});
    Core::LanguageHelper::SetCurrentLanguage("de");
    EXPECT_FALSE(manager->IsBookNew("fresh")) << "a language without an entry";
    // The lists do not fall back to English: a language without an entry offers nothing.
    EXPECT_TRUE(manager->GetAvailableBooks().empty());
    EXPECT_TRUE(manager->GetNewBooks().empty());
    EXPECT_TRUE(manager->GetOldBooks().empty());
}

// The candidate wins if it is on offer in the current language, otherwise the language's own
// starter book is taken, and without a language entry the build's default. For "ru" and "starter",
// the Russian list holds only "fresh", so the candidate is refused and the Russian starter "fresh"
// comes back. For "de", even a candidate that other languages offer gives "build_default".
TEST_F(BookListsTest, TheStarterBook) {
    struct Case {
        const char* language;
        const char* candidate;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "fresh", "fresh"},         // offered: taken as it is
        {"en", "default", "starter"},     // the remote-config default names no book
        {"en", "", "starter"},
        {"en", "gone", "starter"},        // removed and not started
        {"en", "ghost", "starter"},       // configured but not published
        {"ru", "starter", "fresh"},       // not offered in this language
        {"de", "fresh", "build_default"}, // the language has no entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + "/" + c.candidate);
        Core::LanguageHelper::SetCurrentLanguage(c.language);
        EXPECT_EQ(manager->GetStarterBook(c.candidate), c.expected);
    }
}

TEST_F(BookListsTest, TheConfigurationsListsAsStoredAndNoCatalogueOffersNothing) {
    // "ghost" is not in the catalogue and is still returned, so a caller that shows these lists
    // has to check the offer itself.
    EXPECT_EQ(manager->MustPlayBooks(), (Strings{"starter", "ghost"}));
    EXPECT_EQ(manager->PromotedBooks(), Strings{"fresh"});
    manager->SetBookListCatalog(nullptr);
    EXPECT_TRUE(manager->GetAvailableBooks().empty());
    // An exact comparison: the calls above must log nothing, and the one query without a catalogue
    // logs one line.
    EXPECT_EQ(errors, Strings{"GameManager.GetAvailableBooks: no book catalogue installed"});
}

}  // namespace
}  // namespace Quillon::Game
