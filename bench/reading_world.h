#pragma once
// Shared by the benchmark programs that read a chapter on the reading screen headless (reading,
// big_chapter): the demo book's source folder as story assets, a player manager that answers at
// once, and a world of the reading screen (DialogSystem over ReadingScreenLayout's views) bound
// to the real book runner (BookManager), into which a prepared chapter is run.

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/interface_language.h"
#include "app/platform_services.h"
#include "books/book_manager.h"
#include "books/currency_counter.h"
#include "books/prepared_chapter.h"
#include "core/assets.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "offscreen_bench_support.h"
#include "platform/headless/headless_platform.h"
#include "platform/scene.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/singleton_registry.h"
#include "tasks/i_rate_app_controller.h"
#include "ui/reading/dialog_system.h"
#include "ui/reading/reading_screen_book.h"
#include "ui/reading/reading_screen_layout.h"

namespace QuillonBench {

[[noreturn]] inline void Die(const char* program, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    std::exit(1);
}

// The content folder beside the built-in resources.
inline std::filesystem::path ContentRoot(const char* program) {
    const std::filesystem::path content = OffscreenResources(program).Root().parent_path() / "content";
    if (!std::filesystem::is_directory(content / "books/demo"))
        Die(program, "the demo book is not found at " + content.string());
    return content;
}

inline std::string ReadWholeFile(const char* program, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Die(program, "cannot read " + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The demo's source folder as story assets ("stories/<book>/<path>").
class DemoAssets final : public Quillon::Core::IAssetProvider {
public:
    explicit DemoAssets(std::filesystem::path books) : _books(std::move(books)) {}
    std::optional<Quillon::Core::AssetData> FindAsset(std::string_view name, Quillon::Core::AssetKind kind) override {
        using Quillon::Core::AssetKind;
        constexpr std::string_view prefix = "stories/";
        if (name.substr(0, prefix.size()) != prefix || !Quillon::Core::IsSafeRelativeName(name)) return std::nullopt;
        std::filesystem::path file = _books / std::string(name.substr(prefix.size()));
        if (kind == AssetKind::Picture) file += ".png";
        else if (kind == AssetKind::CharacterPreset) file /= "preset.json";
        else if (kind == AssetKind::Sound) file += ".ogg";
        else return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        return Quillon::Core::AssetData{std::string(name), kind,
                                        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
    }

private:
    std::filesystem::path _books;
};

// The player manager and its progress, answering at once: an option is unlocked when asked (the
// reader has no crystals, so only free ones get that far); saves copy the save data as the player
// record does.
class BenchPlayer final : public Quillon::Game::IPlayerManager, public Quillon::Game::IBookProgress {
public:
    using UnlockStatus = Quillon::Game::UnlockStatus;
    bool OptionIsAvailable(std::string_view) const override { return false; }
    bool OutfitIsAvailable(std::string_view) const override { return true; }
    bool HeadIsAvailable(std::string_view) const override { return true; }
    std::int32_t Crystals() const override { return 0; }
    void UnlockOption(std::string_view, std::function<void(UnlockStatus)> handler) override { handler(UnlockStatus::Success); }
    void MakeChose(std::string_view, std::string_view) override {}
    void SaveBookProgress(std::string_view, const Quillon::Core::StorySaveDataPtr&, Action onSuccess, Action) override {
        if (onSuccess) onSuccess();
    }
    bool IsProgressSavingActive() const override { return false; }
    void LocalSaveBookProgress(std::string_view, const Quillon::Core::StorySaveDataEntity& data) override { _record = data; }
    Quillon::Core::StorySaveDataPtr GetBookData(std::string_view) const override { return nullptr; }
    void CompleteChapter(std::string_view, Action onSuccess, Action) override {
        if (onSuccess) onSuccess();
    }
    void RewardPlayer(std::string_view, std::function<void(UnlockStatus)> handler) override { handler(UnlockStatus::Already); }

private:
    Quillon::Core::StorySaveDataEntity _record;
};

struct NoWindows final : Quillon::Game::ILibraryWindow, Quillon::Game::IRequestSpinner, Quillon::Game::IRateAppController {
    void CompleteChapter(std::string_view) override {}
    void HideBookInfo() override {}
    void Show() override {}
    void Hide() override {}
    void Open() override {}
};

// The reading screen at 1080x1920, headless, bound to the book runner, with the demo book's
// assets and the built-in resources, and the game's own settings store (a fresh settings.sqlite in
// a temporary data folder, the interface language read through it, as the game reads it). Run()
// hands it a chapter; the runner plays it on this screen.
class ReadingWorld {
public:
    explicit ReadingWorld(const char* program)
        : _program(program), _world(1080, 1920, OffscreenResources(program).Root()) {
        using namespace Quillon;
        using namespace Quillon::Game;
        const Platform::ResourceLocator resources = OffscreenResources(program);
        Core::ObjectLoader::SetDownloadedAssets(std::make_shared<DemoAssets>(ContentRoot(program) / "books"));
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::FolderAssetProvider>(resources.Root().string()));
        std::string error;
        _dataFolder = std::filesystem::temp_directory_path() / ("quillon-" + std::string(std::filesystem::path(program).filename()) + "-" +
                                                                std::to_string(static_cast<long>(::getpid())) + "-" +
                                                                std::to_string(++WorldCount()));
        std::filesystem::create_directories(_dataFolder);
        std::shared_ptr<Platform::SqliteSettingsStore> settings =
            Platform::SqliteSettingsStore::Open(_dataFolder / Platform::SqliteSettingsStore::kFileName, &error);
        if (!settings) Die(program, error);
        PlatformServices::SetSettings(settings);
        InstallInterfaceLanguage(nullptr);
        auto views = ReadingScreenLayout::Load(resources.Root(), _world.Tree().Root(), &error);
        if (!views) Die(program, error);
        BookManager& runner = BookManager::Instance();
        _book = std::make_unique<BookManagerReadingBook>(runner);
        _counter = std::make_unique<CurrencyCounter>(_world.GetScheduler(), [](std::int32_t, CurrencyAccrualType) {});
        DialogSystemServices services;
        services.book = _book.get();
        services.views.heroLook = _book.get();
        services.views.optionPrices = _book.get();
        services.views.currencyWindow = _counter.get();
        _dialog = Platform::Scene::Current().Create<DialogSystem>("DialogSystem", *views, _world.GetScheduler(),
                                                                    &_world.Sound(), std::move(services));
        BindReadingScreen(*_dialog, runner);
        runner.SetScheduler(&_world.GetScheduler());
        runner.SetPlayerServices(&_player, &_player);
        runner.SetCurrencyWindow(_counter.get());
        runner.SetRateAppController(&_windows);
        runner.SetLibraryWindow(&_windows);
        runner.SetRequestSpinner(&_windows);
    }
    ~ReadingWorld() {
        using namespace Quillon;
        Platform::TearDownAllSingletons();
        Game::PlatformServices::Reset();
        Core::LanguageHelper::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataFolder, ignored);
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        Core::ObjectLoader::SetBuiltInResources(nullptr);
    }
    ReadingWorld(const ReadingWorld&) = delete;
    ReadingWorld& operator=(const ReadingWorld&) = delete;

    // Hands the chapter to the book runner (which leaves a chapter being read first).
    void Run(Quillon::Game::PreparedChapter chapter) {
        std::string error;
        if (!Quillon::Game::BookManager::Instance().RunPreparedChapter(std::move(chapter), &error)) Die(_program, error);
    }

    // Whether the line shown is typed out and a tap goes on.
    bool Ready() {
        return !_dialog->IsClickLocked() && _dialog->HeroDialog().IsCompleted() &&
               _dialog->OtherHeroDialog().IsCompleted() && _dialog->NarratorDialog().IsCompleted();
    }
    // Frames of 0.02 s until Ready().
    void WaitUntilReady() {
        for (int i = 0; i < 2000; ++i) {
            _world.Frame(0.02);
            if (Ready()) return;
        }
        Die(_program, "the story stopped: a line never became ready for a tap");
    }
    Quillon::Game::DialogSystem& Dialog() { return *_dialog; }
    Quillon::Platform::HeadlessPlatform& Platform() { return _world; }
    const char* Program() const { return _program; }

private:
    static int& WorldCount() {
        static int count = 0;
        return count;
    }
    const char* _program;
    std::filesystem::path _dataFolder;
    Quillon::Platform::HeadlessPlatform _world;
    BenchPlayer _player;
    NoWindows _windows;
    std::unique_ptr<Quillon::Game::BookManagerReadingBook> _book;
    std::unique_ptr<Quillon::Game::CurrencyCounter> _counter;
    Quillon::Game::DialogSystem* _dialog = nullptr;
};

}  // namespace QuillonBench
