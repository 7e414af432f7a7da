// The crystal counter's animated change and the not-enough popups, on the stepped scheduler.

#include "book_test_support.h"

namespace Quillon::Game::Testing {
namespace {

using CurrencyTest = BookTest;

TEST_F(CurrencyTest, AChangeOfZeroRunsItsActionAtOnceAndChangesNothing) {
    int after = 0;
    // A change of zero skips the scheduler altogether: the action has run by the time the call
    // returns, and no crystal event is logged.
    counter->UpdateGemsTask(0, [&] { ++after; }, CurrencyAccrualType::Award);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(counter->IsShown());
    EXPECT_TRUE(Starting(events, "crystals").empty());
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(CurrencyTest, AChangeShowsTheCounterChangesTheBalanceAfterATenthAndGoesOnASecondLater) {
    player.CrystalBalance = 40;
    std::vector<bool> visibility;
    counter->VisibilityChanged.AddListener([&](bool shown) { visibility.push_back(shown); });
    int after = 0;
    counter->UpdateGemsTask(-25, [&] { ++after; }, CurrencyAccrualType::BuyOutfit);
    EXPECT_TRUE(counter->IsShown());
    EXPECT_EQ(visibility, (std::vector<bool>{true}));
    // At 0.08 s the tenth has not passed, so the balance is still 40; at 0.10 s it becomes 40 - 25
    // = 15.
    Wait(0.08);
    EXPECT_EQ(player.CrystalBalance, 40);
    Wait(0.02);
    EXPECT_EQ(Starting(events, "crystals"), (Events{"crystals -25 BuyOutfit"}));
    EXPECT_EQ(player.CrystalBalance, 15);
    // The second is counted from the balance change, not from the call: the action is still
    // waiting at 1.08 s and has run at 1.10 s.
    Wait(0.98);
    EXPECT_EQ(after, 0);
    Wait(0.02);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(counter->PendingChanges(), 0);
    counter->CrystalCurrencyShow(false);
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
}

TEST_F(CurrencyTest, TwoChangesStartedTogetherEachWaitTheirOwnTime) {
    std::vector<int> finished;
    counter->UpdateGemsTask(5, [&] { finished.push_back(1); }, CurrencyAccrualType::Award);
    Wait(0.5);
    counter->UpdateGemsTask(10, [&] { finished.push_back(2); }, CurrencyAccrualType::Daily);
    EXPECT_EQ(counter->PendingChanges(), 2);
    // The first change ends at 1.1 s (0.5 + 0.6). The second began at 0.5 s, so it ends at 1.6 s
    // and is not hurried by the first.
    Wait(0.6);
    EXPECT_EQ(finished, (std::vector<int>{1}));
    Wait(0.5);
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
    EXPECT_EQ(player.CrystalBalance, 15);
}

TEST_F(CurrencyTest, AChangeStillWaitingWhenTheCounterGoesDoesNothing) {
    int after = 0;
    counter->UpdateGemsTask(5, [&] { ++after; }, CurrencyAccrualType::Award);
    // The counter goes before the tenth has passed, so both the balance change and the action are
    // still waiting and must be dropped.
    counter.reset();
    Wait(2.0);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(Starting(events, "crystals").empty());
}

TEST_F(CurrencyTest, TheNotEnoughPopupOpensWithTheBalanceAndRunsItsCloseActionWhenItHasClosed) {
    player.CrystalBalance = 7;
    int closed = 0;
    popups->PopupNotEnoughGems(true, [&] { ++closed; });
    EXPECT_TRUE(popups->Gems().Open);
    EXPECT_EQ(popups->Gems().Count, 7);
    EXPECT_TRUE(Logged("PopupNotEnoughGems: open, balance 7"));
    popups->PopupNotEnoughGems(false);
    EXPECT_TRUE(popups->Gems().Closing);
    // Closing takes about half a second. At 0.48 s the popup still counts as open, and by 0.52 s
    // it has closed and run its action.
    Wait(0.48);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(popups->Gems().Open);
    Wait(0.04);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(popups->Gems().Open);
    // Closing a closed popup does nothing.
    popups->PopupNotEnoughGems(false);
    Wait(1.0);
    EXPECT_EQ(closed, 1);
}

TEST_F(CurrencyTest, APopupOpenedAgainWhileClosingStaysOpen) {
    popups->PopupNotEnoughGems(true);
    popups->PopupNotEnoughGems(false);
    Wait(0.2);
    player.CrystalBalance = 3;
    // The earlier close, 0.2 s old here, would have ended within the wait below. Opening again has
    // to cancel it and read the balance afresh, giving 3.
    popups->PopupNotEnoughGems(true);
    Wait(1.0);
    EXPECT_TRUE(popups->Gems().Open);
    EXPECT_EQ(popups->Gems().Count, 3);
    EXPECT_EQ(popups->Gems().TimesOpened, 2);
    EXPECT_FALSE(popups->Keys().Open);
}

}  // namespace
}  // namespace Quillon::Game::Testing
