#pragma once
// Shared by the tests that play a chapter headless through the real book runner and the reading
// screen (the reading screen's and the wardrobe's book tests): a fixture with the whole reading
// screen on a headless world, a DialogSystem over it bound to the runner, the crystal counter and
// the story's popups, stand-ins for the library's end screen, the request spinner and the rate-app
// window, the errors logged, and the chapter made of the test's data folder over the demo book's
// configuration. The test's player manager and book progress are `Player`, whose `crystals` the
// counter moves.

#include "ui/reading/dialog_system_test_support.h"

#include <stdexcept>

#include "app/platform_services.h"
#include "books/book_manager.h"
#include "books/currency_counter.h"
#include "books/currency_popups.h"
#include "books/prepared_chapter.h"
#include "platform/services/memory_settings_store.h"
#include "tasks/i_rate_app_controller.h"
#include "ui/reading/reading_screen_book.h"

namespace Quillon::Game::DialogTesting {

// A file of the test's data folder.
inline std::string DataFile(const std::string& name) {
    auto text = ReadFile(std::filesystem::path(QUILLON_TEST_DATA_DIR) / name);
    if (!text) throw std::runtime_error("missing test data " + name);
    return *text;
}

// The player record's side of a book's progress: each local save is kept (and counted) and read
// back; no save to the server is ever waiting.
class LocalBookRecord : public IBookProgress {
public:
    bool IsProgressSavingActive() const override { return false; }
    void LocalSaveBookProgress(std::string_view, const Core::StorySaveDataEntity& data) override {
        ++localSaves;
        record = std::make_shared<Core::StorySaveDataEntity>(data);
    }
    Core::StorySaveDataPtr GetBookData(std::string_view) const override { return record; }

    int localSaves = 0;
    Core::StorySaveDataPtr record;
};

// The library's end screen: the books whose chapter was completed.
struct EndScreen final : ILibraryWindow {
    void CompleteChapter(std::string_view bookId) override { completed.emplace_back(bookId); }
    void HideBookInfo() override {}
    std::vector<std::string> completed;
};

struct NoSpinner final : IRequestSpinner {
    void Show() override {}
    void Hide() override {}
};

struct NoRateApp final : IRateAppController {
    void Open() override { ++opened; }
    int opened = 0;
};

template <class Player>
class BookRunTest : public ::testing::Test {
protected:
    BookRunTest() : world(1080, 1920, Resources()) {}

    void SetUp() override {
        Core::GameLogger::EnabledLogs = true;
        Core::GameLogger::SetSink([this](Core::LogLevel level, std::string_view line) {
            if (level == Core::LogLevel::Error) errors.emplace_back(line);
        });
        Core::ObjectLoader::SetDownloadedAssets(std::make_shared<DemoContentAssets>());
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(Resources().string()));
        PlatformServices::SetSettings(std::make_shared<Platform::MemorySettingsStore>());

        std::string error;
        auto loaded = ReadingScreenLayout::Load(Resources(), world.Tree().Root(), &error);
        ASSERT_TRUE(loaded.has_value()) << error;
        views = *loaded;

        BookManager& runner = BookManager::Instance();
        bookSide = std::make_unique<BookManagerReadingBook>(runner);
        counter = std::make_unique<CurrencyCounter>(world.GetScheduler(),
                                                    [this](std::int32_t delta, CurrencyAccrualType) { player.crystals += delta; });
        popups = std::make_unique<CurrencyPopups>(world.GetScheduler(), [this] { return player.crystals; },
                                                  [] { return 0; });

        DialogSystemServices services;
        services.book = bookSide.get();
        services.library = &library;
        services.player = &photos;
        services.shell = &shell;
        services.views.heroLook = bookSide.get();
        services.views.optionPrices = bookSide.get();
        services.views.currencyWindow = counter.get();
        services.views.currencyPopups = popups.get();
        services.nowSeconds = [this] { return world.GetScheduler().Time().count() / 1'000'000; };
        BeforeDialog(services);
        if (this->HasFatalFailure()) return;
        dialog = Platform::Scene::Current().Create<DialogSystem>("DialogSystem", views, world.GetScheduler(),
                                                                   &world.Sound(), std::move(services));
        ASSERT_NE(dialog, nullptr);
        BindReadingScreen(*dialog, runner);
        runner.SetScheduler(&world.GetScheduler());
        runner.SetPlayerServices(&player, &player);
        runner.SetCurrencyWindow(counter.get());
        runner.SetCurrencyPopups(popups.get());
        runner.SetRateAppController(&rateApp);
        runner.SetLibraryWindow(&end);
        runner.SetRequestSpinner(&spinner);
        world.Frame(0.0);
    }

    void TearDown() override {
        Platform::TearDownAllSingletons();
        PlatformServices::Reset();
        Core::ObjectLoader::SetBuiltInResources(nullptr);
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::GameLogger::SetSink({});
        Core::GameLogger::EnabledLogs = false;
    }

    // The test's own views and services (its wardrobe above all), once the reading screen, the
    // counter and the popups stand and before the DialogSystem is made over them.
    virtual void BeforeDialog(DialogSystemServices& services) = 0;

    // The first chapter of the demo book from the data folder's chapter_config.json, scenario.json
    // and texts_en.json, on the ferry deck to the harbour's waves; `nextChapter` follows it.
    PreparedChapter Chapter(const std::string& nextChapter = {}) {
        std::string error;
        auto chapter = MakePreparedChapter("demo", "chapter_1", DataFile("chapter_config.json"),
                                           *ReadFile(SourceDir() / "content/books/demo/book_config.json"),
                                           DataFile("scenario.json"), DataFile("texts_en.json"), &error);
        if (!chapter) throw std::runtime_error(error);
        Core::InfoChapter info;
        info.Index = 1;
        info.DefaultBgImageId = "ferry_deck";
        info.DefaultSoundId = "harbour_waves";
        info.NextChapter = nextChapter;
        chapter->InfoChapter = info;
        return std::move(*chapter);
    }

    std::string TextAt(std::string_view path) {
        const auto* text = world.Tree().FindAs<Platform::TextView>(path);
        return text != nullptr ? text->Text() : std::string();
    }

    Platform::HeadlessPlatform world;
    ReadingScreenViews views;
    DialogSystem* dialog = nullptr;
    std::unique_ptr<BookManagerReadingBook> bookSide;
    std::unique_ptr<CurrencyCounter> counter;
    std::unique_ptr<CurrencyPopups> popups;
    Player player;
    FakeReadingLibrary library;
    FakeReadingPlayer photos;
    FakeReadingShell shell;
    EndScreen end;
    NoSpinner spinner;
    NoRateApp rateApp;
    std::vector<std::string> errors;
};

}  // namespace Quillon::Game::DialogTesting
