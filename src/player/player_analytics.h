#pragma once
// The player manager's analytics events, reported through AnalyticsHelper to both analytics
// services. The balance and purchase events say where the player is: the player record's
// LastBookId and, when its save data holds that book, the book's last chapter and part.

#include <functional>

#include "core/player_entity.h"
#include "player/i_player_analytics.h"

namespace Quillon::Game {

class PlayerAnalytics final : public IPlayerAnalytics {
public:
    // `player` answers the current player record (nullptr before sign-in).
    explicit PlayerAnalytics(std::function<const Core::PlayerEntity*()> player) : _player(std::move(player)) {}

    void AccrualCrystals(std::int32_t amount, CurrencyAccrualType accrualType) override;
    void InAppPurchases(const std::string& purchaseId, InAppPurchasesType type, std::int32_t purchasePrice) override;
    void LevelUp(std::int32_t level, std::int32_t keys, std::int32_t crystals) override;
    void ChapterStartEvent(const std::string& bookId, const std::string& chapterId) override;
    void ChapterEndEvent(const std::string& bookId, const std::string& chapterId) override;
    void RestartBook(const std::string& bookId, const std::string& lastChapterId, const std::string& lastPartId) override;
    void RestartChapter(const std::string& bookId, const std::string& lastChapterId,
                        const std::string& lastPartId) override;
    void SaveExtendedEvent(const std::string& bookId, const std::string& chapterId, std::int32_t completedChapters,
                           std::int32_t percent, std::int32_t keys, std::int32_t crystals) override;

private:
    std::function<const Core::PlayerEntity*()> _player;
};

}  // namespace Quillon::Game
