/*
 * Forwards the calls of two interfaces to the player manager, turning string views into owned
 * strings where the call passes a std::string and moving callbacks along. The one answer worked
 * out here is the crystal balance, which needs a fallback.
 */
#include "books/player_manager_adapter.h"

#include <string>

#include "player/player_manager.h"

namespace Quillon::Game {

namespace {
// Asks for the instance on each call, so no pointer to it is kept between calls.
PlayerManager& Player() { return PlayerManager::Instance(); }
}  // namespace

bool PlayerManagerAdapter::OptionIsAvailable(std::string_view id) const { return Player().OptionIsAvailable(id); }

bool PlayerManagerAdapter::OutfitIsAvailable(std::string_view id) const { return Player().OutfitIsAvailable(id); }

bool PlayerManagerAdapter::HeadIsAvailable(std::string_view id) const { return Player().HeadIsAvailable(id); }

// The null check lets callers read the balance before a player record exists.
std::int32_t PlayerManagerAdapter::Crystals() const {
    const Core::PlayerEntity* player = Player().Player();
    return player != nullptr ? player->Crystals : 0;
}

void PlayerManagerAdapter::UnlockOption(std::string_view id, std::function<void(UnlockStatus)> rewardHandler) {
    Player().UnlockOption(std::string(id), std::move(rewardHandler));
}

void PlayerManagerAdapter::MakeChose(std::string_view bookId, std::string_view optionId) {
    Player().MakeChose(std::string(bookId), std::string(optionId));
}

// Both callbacks are moved into the call, so neither may be used here afterwards.
void PlayerManagerAdapter::SaveBookProgress(std::string_view bookId, const Core::StorySaveDataPtr& data,
                                            Action onSuccess, Action onFailure) {
    Player().SaveBookProgress(std::string(bookId), data, std::move(onSuccess), std::move(onFailure));
}

bool PlayerManagerAdapter::IsProgressSavingActive() const { return Player().IsProgressSavingActive(); }

void PlayerManagerAdapter::LocalSaveBookProgress(std::string_view bookId, const Core::StorySaveDataEntity& data) {
    Player().LocalSaveBookProgress(std::string(bookId), data);
}

// The result can be empty: LibraryManager tests it and treats an empty one as a book without a
// save.
Core::StorySaveDataPtr PlayerManagerAdapter::GetBookData(std::string_view bookId) const {
    return Player().GetBookData(bookId);
}

void PlayerManagerAdapter::CompleteChapter(std::string_view bookId, Action onSuccess, Action onFailure) {
    Player().CompleteChapter(std::string(bookId), std::move(onSuccess), std::move(onFailure));
}

void PlayerManagerAdapter::RewardPlayer(std::string_view id, std::function<void(UnlockStatus)> rewardHandler) {
    Player().RewardPlayer(std::string(id), std::move(rewardHandler));
}

}  // namespace Quillon::Game
