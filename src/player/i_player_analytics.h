/*
 * An abstract receiver for balance changes, purchases, level-ups and reading progress, which lets
 * the player code report without knowing the service behind it. Crystal accruals are reported
 * before the balance changes, purchases after the server has accepted them.
 */
#pragma once
// The analytics events the player manager reports. The analytics service installs itself with
// PlayerManager::SetAnalytics; without one nothing is reported.

#include <cstdint>
#include <string>

#include "player/currency_types.h"

namespace Quillon::Game {

class IPlayerAnalytics {
public:
    virtual ~IPlayerAnalytics() = default;
    // The amount is the signed change, not the new balance; IncrementCrystals filters out zero.
    virtual void AccrualCrystals(std::int32_t amount, CurrencyAccrualType accrualType) = 0;
    // The price is the one looked up before the request, and is 0 when no price was found.
    virtual void InAppPurchases(const std::string& purchaseId, InAppPurchasesType type, std::int32_t purchasePrice) = 0;
    virtual void LevelUp(std::int32_t level, std::int32_t keys, std::int32_t crystals) = 0;
    virtual void ChapterStartEvent(const std::string& bookId, const std::string& chapterId) = 0;
    virtual void ChapterEndEvent(const std::string& bookId, const std::string& chapterId) = 0;
    virtual void RestartBook(const std::string& bookId, const std::string& lastChapterId, const std::string& lastPartId) = 0;
    virtual void RestartChapter(const std::string& bookId, const std::string& lastChapterId,
                                const std::string& lastPartId) = 0;
    virtual void SaveExtendedEvent(const std::string& bookId, const std::string& chapterId,
                                   std::int32_t completedChapters, std::int32_t percent, std::int32_t keys,
                                   std::int32_t crystals) = 0;
};

}  // namespace Quillon::Game
