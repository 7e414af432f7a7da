#pragma once
// The reading screen bound to the real book runner and managers: BookManager seen as the
// screen's book (IReadingBook), as the hero's look of the figures (IHeroLook) and as the prices of
// the choice buttons (IOptionPrices); LibraryManager and PlayerManager seen as the screen's library,
// its player and the photo view's shop; and the binding that makes a DialogSystem the runner's
// reading screen and the tasks' dialog system.
//
// Header only, on purpose: the reading-screen library does not depend on the book runner's
// library, so only a program or test that links quillon_books (the game, its tests, the bench)
// includes this.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/library_ui_localization.h"
#include "books/book_manager.h"
#include "books/book_start_services.h"
#include "bundles/bundles_list_manager.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "books/library_manager.h"
#include "core/object_loader.h"
#include "player/player_manager.h"
#include "ui/reading/character_preset.h"
#include "ui/reading/dialog_system.h"
#include "ui/reading/reading_screen_services.h"
#include "ui/reading/reading_view_services.h"

namespace Quillon::Game {

class BookManagerReadingBook final : public IReadingBook, public IHeroLook, public IOptionPrices {
public:
    explicit BookManagerReadingBook(BookManager& runner) : _runner(runner) {}

    // ---- IReadingBook
    void RunNextTaskAuto() override { _runner.RunNextTaskAuto(); }
    std::string CurrentCharacterId() const override {
        return _runner.Customization().HasBook() ? _runner.CurrentCharacterId() : std::string();
    }
    const Core::ChapterConfig* StoryConfiguration() const override { return _runner.StoryConfiguration(); }
    std::optional<std::string> GetLocaledText(std::string_view key) const override { return _runner.GetLocaledText(key); }
    std::shared_ptr<const Core::PictureAsset> ChangeBgImage(std::string_view id) override {
        return _runner.ChangeBgImage(id);
    }
    void CloseBook() override { _runner.CloseBook(); }
    void Reset() override { _runner.Reset(); }

    // ---- IHeroLook
    const std::string& ClothId() const override {
        return _runner.Customization().HasBook() ? _runner.ClothId() : NoLook();
    }
    const std::string& HeadId() const override { return _runner.Customization().HasBook() ? _runner.HeadId() : NoLook(); }

    // ---- IOptionPrices
    bool OptionIsAvailable(std::string_view choseId) const override {
        return _runner.Customization().HasBook() && _runner.OptionIsAvailable(choseId);
    }
    int GetOptionCost(std::string_view choseId) const override {
        return _runner.Customization().HasBook() ? _runner.GetOptionCost(choseId) : 0;
    }
    std::string CurrentHeroName() const override { return _runner.CurrentHeroName(); }

private:
    static const std::string& NoLook() {
        static const std::string none;
        return none;
    }
    BookManager& _runner;
};

// The book catalogue and the player record as the reading screen and its photo view ask them.
class LibraryReadingServices final : public IReadingLibrary, public IReadingPlayer, public IPhotoShop {
public:
    // ---- IReadingLibrary
    std::string CurrentBookId() const override { return LibraryManager::Instance().CurrentBookId(); }
    // The chapter being read: the player record may still stand on the chapter before it (a
    // chapter started with Next chapter, before its first save came back from the server).
    std::string MakeHeaderForCurrentBook() const override {
        const BookManager* runner = BookManager::InstanceExist() ? &BookManager::Instance() : nullptr;
        const Core::StorySaveDataPtr save = runner != nullptr ? runner->SavedDataForBook() : nullptr;
        return LibraryManager::Instance().MakeHeaderForCurrentBook(save != nullptr ? save->LastChapterId : "");
    }
    PhotoStatus GetBookPhotosStatus(std::string_view bookId) const override {
        return LibraryManager::Instance().GetBookPhotosStatus(bookId);
    }
    std::optional<std::string> GetPhotoPath(std::string_view bookId, std::string_view photoId) const override {
        const Core::BookEntity* book = LibraryManager::Instance().FindBook(bookId);
        const std::string* path = book != nullptr ? book->PhotosPaths.Find(photoId) : nullptr;
        if (path == nullptr) return std::nullopt;
        return *path;
    }

    // ---- IReadingPlayer
    PhotoStatus GetPhotoStatus(std::string_view photoId) const override {
        return PlayerManager::Instance().GetPhotoStatus(photoId);
    }
    void DiscoverPhoto(std::string_view photoId) override { PlayerManager::Instance().DiscoverPhoto(std::string(photoId)); }
    void CheckCurrency(Action onSuccess, Action onFailure) override {
        PlayerManager::Instance().CheckCurrency(std::move(onSuccess), std::move(onFailure));
    }

    // ---- IPhotoShop
    int GetPhotoCost(std::string_view bookId, std::string_view photoId) const override {
        return LibraryManager::Instance().GetPhotoCost(bookId, photoId);
    }
    std::int32_t Crystals() const override {
        const Core::PlayerEntity* player = PlayerManager::Instance().Player();
        return player != nullptr ? player->Crystals : 0;
    }
    void UnlockPhoto(std::string_view bookId, std::string_view photoId,
                     std::function<void(UnlockStatus)> handler) override {
        PlayerManager::Instance().UnlockPhoto(std::string(bookId), std::string(photoId), std::move(handler));
    }
};

// Makes `dialog` the runner's reading screen (and so the tasks' dialog system) and lets the
// runner load character presets; undone when the dialog system is destroyed.
inline void BindReadingScreen(DialogSystem& dialog, BookManager& runner) {
    runner.SetReadingScreen(&dialog);
    runner.SetCharacterPresetLoader(
        [](std::string_view path) { return Core::ObjectLoader::LoadResource<CharacterPreset>(path); });
    dialog.SetOnDestroy([screen = static_cast<IReadingScreen*>(&dialog)] {
        if (!BookManager::InstanceExist()) return;
        BookManager& current = BookManager::Instance();
        if (current.ReadingScreen() == screen) current.SetReadingScreen(nullptr);
    });
}

// A photo met for the first time: its photo bundle from the content server, with the book
// start's progress bar and, when it fails, the "bundles_error" message whose button tries again.
class BundlePhotoPictures final : public IPhotoPictures {
public:
    void FetchPhotoPicture(std::string_view photoId, std::function<void()> onReady) override {
        const std::string id(photoId);
        Core::GameLogger::Log("BundlePhotoPictures: fetching the photo bundle of " + id);
        BookStartServices ui = MakeDefaultBookStartServices();
        ui.progress->Show();
        std::weak_ptr<bool> alive = _alive;
        BooksBundlesSystem::BundlesListManager::Instance().BookPhotosRequest(
            std::vector<std::string>{id},
            [alive, id, onReady, progress = ui.progress] {
                progress->Hide();
                Core::GameLogger::Log("BundlePhotoPictures: the photo bundle of " + id + " is open");
                if (!alive.expired() && onReady) onReady();
            },
            [this, alive, id, onReady, ui](BooksBundlesSystem::BundlesError error) {
                ui.progress->Hide();
                if (alive.expired()) return;
                const std::string name(BooksBundlesSystem::BundlesErrorName(error));
                Core::GameLogger::LogWarning("BundlePhotoPictures: the photo bundle of " + id + " did not load (" + name + ")");
                Core::CrashReporter::Log("Ошибка загрузки фоток. Фото " + id + ". Ошибка " + name);
                auto text = [](const char* key) {
                    return LibraryUILocalization::Instance().GetUiLocaledText(key).value_or(key);
                };
                ui.messages->InfoMessage(
                    text("bundles_error"), text("bundles_error_desc"), text("retry"),
                    [this, alive, id, onReady, messages = ui.messages] {
                        messages->CloseInfoMessage();
                        if (!alive.expired()) FetchPhotoPicture(id, onReady);
                    },
                    E_UiMessageType::BundleError);
            },
            [progress = ui.progress](float) { progress->SetCurrentProgress(); });
    }

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Quillon::Game
