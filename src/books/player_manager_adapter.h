#pragma once
// The player manager (`PlayerManager`, a process-wide singleton) as the story tasks and the book
// runner see it: ownership, the crystal balance, option sales and picked options (IPlayerManager)
// and the book progress the runner saves, completes and rewards through (IBookProgress). Every
// call goes straight to PlayerManager::Instance(); the adapter holds no state of its own.

#include "books/book_runner_services.h"
#include "tasks/i_player_manager.h"

namespace Quillon::Game {

class PlayerManagerAdapter final : public IPlayerManager, public IBookProgress {
public:
    // ---- IPlayerManager
    bool OptionIsAvailable(std::string_view id) const override;
    bool OutfitIsAvailable(std::string_view id) const override;
    bool HeadIsAvailable(std::string_view id) const override;
    // 0 while there is no player record.
    std::int32_t Crystals() const override;
    void UnlockOption(std::string_view id, std::function<void(UnlockStatus)> rewardHandler) override;
    void MakeChose(std::string_view bookId, std::string_view optionId) override;

    // ---- IBookProgress
    void SaveBookProgress(std::string_view bookId, const Core::StorySaveDataPtr& data, Action onSuccess,
                          Action onFailure) override;
    bool IsProgressSavingActive() const override;
    void LocalSaveBookProgress(std::string_view bookId, const Core::StorySaveDataEntity& data) override;
    Core::StorySaveDataPtr GetBookData(std::string_view bookId) const override;
    void CompleteChapter(std::string_view bookId, Action onSuccess, Action onFailure) override;
    void RewardPlayer(std::string_view id, std::function<void(UnlockStatus)> rewardHandler) override;
};

}  // namespace Quillon::Game
