#pragma once
// The wardrobe bound to the real book runner and managers: BookManager seen as the wardrobe's
// book, PlayerManager as its player (balance and sales), the reading screen's DialogSystem as its
// story, LibraryUILocalization as its interface texts, and the not-enough popup.
//
// Header only, on purpose: the wardrobe's library does not depend on the book runner's, the
// player manager's or the app shell's libraries, so only a program or test that links them
// (the game, its tests) includes this.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/library_ui_localization.h"
#include "books/book_manager.h"
#include "books/currency_popups.h"
#include "books/library_manager.h"
#include "core/game_logger.h"
#include "player/player_manager.h"
#include "ui/reading/dialog_system.h"
#include "ui/wardrobe/wardrobe_services.h"

namespace Quillon::Game {

class BookManagerWardrobeBook final : public IWardrobeBook {
public:
    explicit BookManagerWardrobeBook(BookManager& runner) : _runner(runner) {}

    PresetPtr CurrentCharacterPreset() const override { return _runner.CurrentCharacterPreset(); }
    PresetPtr GetCharacterPreset(std::string_view characterId) const override {
        return _runner.GetCharacterPreset(characterId);
    }
    void SetCharacterPreset(PresetPtr preset) override { _runner.SetCharacterPreset(std::move(preset)); }
    std::string CurrentCharacterId() const override { return _runner.CurrentCharacterId(); }
    void SetCurrentCharacterId(std::string_view id) override { _runner.SetCurrentCharacterId(id); }
    std::string ClothId() const override { return _runner.ClothId(); }
    void SetClothId(std::string_view id) override { _runner.SetClothId(id); }
    std::string HeadId() const override { return _runner.HeadId(); }
    void SetHeadId(std::string_view id) override { _runner.SetHeadId(id); }

    const Core::IdSetMap& FilteredOutfitsStyles() override { return _runner.FilteredOutfitsStyles(); }
    const Core::IdSetMap& FilteredHairsStyles() override { return _runner.FilteredHairsStyles(); }

    std::int32_t GetCost(std::string_view id, CustomizeType type) const override { return _runner.GetCost(id, type); }
    bool ClothIsPremium(std::string_view id) const override { return _runner.ClothIsPremium(id); }
    bool HeadIsPremium(std::string_view id) const override { return _runner.HeadIsPremium(id); }
    bool IsPremium(std::string_view id, CustomizeType type) const override { return _runner.IsPremium(id, type); }
    bool CustomizeIsAvailable(CustomizeType type, std::string_view id) const override {
        return _runner.CustomizeIsAvailable(type, id);
    }

    Core::TaskType PreviousTaskType() const override { return _runner.PreviousTaskType(); }
    std::shared_ptr<const Core::PictureAsset> WardrobeBackground() override { return _runner.WardrobeBackground(); }
    std::optional<std::string> GetLocaledText(std::string_view key) const override {
        return _runner.GetLocaledText(key);
    }
    void LocalSave() override { _runner.LocalSave(); }
    void RunNextTaskAuto() override { _runner.RunNextTaskAuto(); }
    std::string CurrentBookId() const override { return _runner.CurrentBookId(); }
    // The catalogue's last chapter of the book; "" (logged) when the catalogue has no such book.
    std::string LastChapterId() const override {
        try {
            return LibraryManager::Instance().GetLastChapterIdForBook(_runner.CurrentBookId());
        } catch (const std::exception& e) {
            Core::GameLogger::LogWarning(std::string("Wardrobe: no last chapter for the event: ") + e.what());
            return {};
        }
    }

private:
    BookManager& _runner;
};

class PlayerManagerWardrobePlayer final : public IWardrobePlayer {
public:
    std::int32_t Crystals() const override {
        const Core::PlayerEntity* player = PlayerManager::Instance().Player();
        return player != nullptr ? player->Crystals : 0;
    }
    void UnlockOutfit(std::string_view id, UnlockHandler handler) override {
        PlayerManager::Instance().UnlockOutfit(std::string(id), std::move(handler));
    }
    void UnlockHair(std::string_view id, UnlockHandler handler) override {
        PlayerManager::Instance().UnlockHair(std::string(id), std::move(handler));
    }
};

class DialogSystemWardrobeStory final : public IWardrobeStory {
public:
    void ReturnFromWardrobe(std::function<void()> action) override {
        if (DialogSystem* dialog = DialogSystem::Instance()) dialog->ReturnFromWardrobe(std::move(action));
    }
    void UnlockClickPanel() override {
        if (DialogSystem* dialog = DialogSystem::Instance()) dialog->UnlockClickPanel();
    }
    void ShowLastDialog() override {
        if (DialogSystem* dialog = DialogSystem::Instance()) dialog->ShowLastDialog();
    }
};

class InterfaceWardrobeTexts final : public IWardrobeTexts {
public:
    std::optional<std::string> GetUiLocaledText(std::string_view key) const override {
        return LibraryUILocalization::Instance().GetUiLocaledText(key);
    }
};

// Any not-enough popup with PopupNotEnoughGems(bool show, onClose): the story's CurrencyPopups,
// or a window that shows it.
template <class Popups>
class NotEnoughGemsWardrobePopups final : public IWardrobePopups {
public:
    explicit NotEnoughGemsWardrobePopups(Popups& popups) : _popups(popups) {}
    void PopupNotEnoughGems(std::function<void()> onClose) override { _popups.PopupNotEnoughGems(true, std::move(onClose)); }

private:
    Popups& _popups;
};

using CurrencyPopupsWardrobePopups = NotEnoughGemsWardrobePopups<CurrencyPopups>;

}  // namespace Quillon::Game
