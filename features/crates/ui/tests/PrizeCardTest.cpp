/*
 * Checks the figures a prize card counts between and the text beside them, with each case's
 * numbers given by hand and no widgets built.
 */
#include "features/crates/ui/PrizeCard.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using T = RewardData::Type;

TEST(PrizeCardTest, ACardDroppingInTwoCratesCountsOnFromTheFirst) {
    // 3 held before the opening, 2 in the first crate and 4 in the second: 9 held now.
    const RewardData first(T::Driver, "d", 2), second(T::Driver, "d", 4);
    for (int64_t needed : {10, 8}) {
        // Start is held now, less all dropped, plus dropped before this card: 9 - 6 + 0 = 3, then
        // 9 - 6 + 2 = 5.
        const auto a = ComputePrizeCounter(first, {0, 9, 6, 2, needed, false});
        const auto b = ComputePrizeCounter(second, {0, 9, 6, 6, needed, false});
        EXPECT_EQ(a.start, 3);
        EXPECT_EQ(a.end, 5);
        EXPECT_EQ(b.start, 5);
        EXPECT_EQ(b.end, 9);
        EXPECT_FALSE(a.upgradeReady);
        // The second card ends on 9, which reaches 8 but not 10; the first ends on 5.
        EXPECT_EQ(b.upgradeReady, needed == 8);
    }
    EXPECT_EQ(PrizeCounterText(ComputePrizeCounter(first, {0, 12, 2, 2, 50, false}), 12), "12/50");
}

TEST(PrizeCardTest, CurrenciesAndBoostsCountFromBeforeToAfter) {
    const auto coins = ComputePrizeCounter(RewardData(T::SoftCurrency, "", 500), {2500, 0, 0, 0, 0, false});
    EXPECT_EQ(coins.start, 2000);
    EXPECT_EQ(coins.end, 2500);
    // With the last flag set, the balance of 2500 is ignored.
    const auto starter = ComputePrizeCounter(RewardData(T::SoftCurrency, "", 500), {2500, 0, 0, 0, 0, true});
    EXPECT_EQ(starter.start, 0);
    EXPECT_EQ(starter.end, 500);
    const auto boost = ComputePrizeCounter(RewardData(T::Boost, "b", 3), {0, 7, 0, 0, 0, false});
    EXPECT_EQ(boost.start, 4);
    EXPECT_EQ(boost.end, 7);
}

}  // namespace
}  // namespace pitlune
