/*
 * Passes the player manager's events on to AnalyticsHelper, adding the player's place to balance
 * changes and purchases. Those two test the helper's switch first, so no text is built and no
 * record is read while it is off; the other methods forward their arguments untested. The record
 * is asked for anew at each event, so one replaced by a later sign-in is picked up.
 */
#include "player/player_analytics.h"

#include "services/analytics_helper.h"

namespace Quillon::Game {

namespace {

AnalyticsHelper::PlayerPlace PlaceOf(const Core::PlayerEntity* player) {
    AnalyticsHelper::PlayerPlace place;
    if (player == nullptr) return place;
    place.currentBook = player->LastBookId;
    // The book may have no entry, or an entry whose pointer is empty, so both are tested before
    // the save is read. In either case the place still names the book, with the chapter and part
    // left at their defaults.
    if (const Core::StorySaveDataPtr* save = player->Books.Find(player->LastBookId); save != nullptr && *save) {
        place.hasSave = true;
        place.currentChapter = (*save)->LastChapterId;
        place.currentPart = (*save)->LastPartId;
    }
    return place;
}

}  // namespace

void PlayerAnalytics::AccrualCrystals(std::int32_t amount, CurrencyAccrualType accrualType) {
    if (!AnalyticsHelper::IsEnabled) return;
    // Calling an empty std::function throws, so a missing source is treated like a missing record
    // and gives a default place. The place is read now: LastBookId must already be the book the
    // event belongs to.
    AnalyticsHelper::AccrualCrystalsAt(amount, ToString(accrualType), PlaceOf(_player ? _player() : nullptr));
}

void PlayerAnalytics::InAppPurchases(const std::string& purchaseId, InAppPurchasesType type,
                                     std::int32_t purchasePrice) {
    if (!AnalyticsHelper::IsEnabled) return;
    AnalyticsHelper::InAppPurchasesAt(purchaseId, ToString(type), purchasePrice, PlaceOf(_player ? _player() : nullptr));
}

void PlayerAnalytics::LevelUp(std::int32_t level, std::int32_t keys, std::int32_t crystals) {
    AnalyticsHelper::LevelUp(level, keys, crystals);
}

void PlayerAnalytics::ChapterStartEvent(const std::string& bookId, const std::string& chapterId) {
    AnalyticsHelper::ChapterStartEvent(bookId, chapterId);
}

void PlayerAnalytics::ChapterEndEvent(const std::string& bookId, const std::string& chapterId) {
    AnalyticsHelper::ChapterEndEvent(bookId, chapterId);
}

void PlayerAnalytics::RestartBook(const std::string& bookId, const std::string& lastChapterId,
                                  const std::string& lastPartId) {
    AnalyticsHelper::RestartBook(bookId, lastChapterId, lastPartId);
}

void PlayerAnalytics::RestartChapter(const std::string& bookId, const std::string& lastChapterId,
                                     const std::string& lastPartId) {
    AnalyticsHelper::RestartChapter(bookId, lastChapterId, lastPartId);
}

void PlayerAnalytics::SaveExtendedEvent(const std::string& bookId, const std::string& chapterId,
                                        std::int32_t completedChapters, std::int32_t percent, std::int32_t keys,
                                        std::int32_t crystals) {
    AnalyticsHelper::SaveExtendedEvent(bookId, chapterId, completedChapters, percent, keys, crystals);
}

}  // namespace Quillon::Game
