// The top bar's and the legacy counter's count-ups over the session state.
#include "features/home/bars/CurrencyCounters.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(CurrencyCounters, FirstRefreshAfterTheBootDoesNotCount) {
    UiSessionState session;
    const auto first = RefreshTopBarCurrency(session.UiTopBarState, 1000, 50, true, false);
    EXPECT_FALSE(first.Soft);
    EXPECT_FALSE(first.Premium);
    EXPECT_FALSE(session.UiTopBarState.m_fromBoot);
}

TEST(CurrencyCounters, RiseCountsUpWithCollectFallCountsDownWithout) {
    UiSessionState session;
    RefreshTopBarCurrency(session.UiTopBarState, 1000, 50, true, false);
    const auto earned = RefreshTopBarCurrency(session.UiTopBarState, 1500, 40, true, false);
    ASSERT_TRUE(earned.Soft);
    EXPECT_EQ(earned.Soft->From, 1000);
    EXPECT_EQ(earned.Soft->To, 1500);
    EXPECT_TRUE(earned.Soft->Collect);
    ASSERT_TRUE(earned.Premium);
    EXPECT_FALSE(earned.Premium->Collect);
    // With the overlay closed the count-up plays without "Collect".
    EXPECT_FALSE(RefreshTopBarCurrency(session.UiTopBarState, 1600, 40, false, false).Soft->Collect);
    // The first-run flow's empty currencies show no move, but the balances are taken.
    EXPECT_FALSE(RefreshTopBarCurrency(session.UiTopBarState, 2000, 40, true, true).Soft);
    EXPECT_EQ(session.UiTopBarState.PreviousSoftCurrency, 2000);
}

TEST(CurrencyCounters, EntranceStartsFromTheLastShownBalance) {
    TopBarState state;
    state.CurrentSoftCurrency = 1500;
    state.PreviousSoftCurrency = 1000;
    EXPECT_EQ(TopBarEntrance(state).Soft, 1500);  // from the boot
    state.m_fromBoot = false;
    EXPECT_EQ(TopBarEntrance(state).Soft, 1000);
    state.PreviousSoftCurrency = 1500;
    EXPECT_EQ(TopBarEntrance(state).Soft, 1500);
}

TEST(CurrencyCounters, LegacyPoints) {
    UiSessionState::CounterState state{250, 250};
    const auto up = RefreshLegacyPoints(state, 250, 400, true);
    EXPECT_EQ(up.From, 250);
    EXPECT_EQ(up.To, 400);
    EXPECT_TRUE(up.Collect);
    EXPECT_EQ(state.PreviousBalance, 400);
    EXPECT_FALSE(RefreshLegacyPoints(state, 400, 500, false).Collect);
    EXPECT_FALSE(RefreshLegacyPoints(state, 500, 500, true).Collect);
}

}  // namespace
}  // namespace pitlune
