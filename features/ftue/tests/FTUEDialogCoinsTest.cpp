// The season-change dialog's coins step and the parameter cap.

#include "features/ftue/FTUEDialogCoins.h"

#include <gtest/gtest.h>

#include <vector>

namespace pitlune::test {
namespace {

TEST(FTUEDialogCoins, RowsByLastSeasonCoins) {
    // Keys are the lowest coin totals of the rows and values the points they give. The row with
    // the highest key not above the total wins: 19999 stays on 5000 and gives 20.
    const std::map<int64_t, int64_t> table = {{1000, 5}, {5000, 20}, {20000, 60}};
    struct Case {
        int64_t coins;
        const char* points;
        std::optional<int64_t> row;
    };
    // Below the first key no row is highlighted and the points are 0, while totals past the last
    // key stay on the last row.
    const Case cases[] = {{0, "<b>0</b>", std::nullopt}, {999, "<b>0</b>", std::nullopt}, {1000, "<b>5</b>", 1000},
                          {19999, "<b>20</b>", 5000}, {250000, "<b>60</b>", 20000}};
    for (const Case& k : cases) {
        const CoinsStepParameters p = BuildCoinsStepParameters(k.coins, table);
        EXPECT_EQ(p.points, k.points) << k.coins;
        EXPECT_EQ(p.highlightedRow, k.row) << k.coins;
    }
    EXPECT_EQ(BuildCoinsStepParameters(0, table).coins, "<b>0</b>");
    EXPECT_EQ(BuildCoinsStepParameters(1500, table).coins, "<b>1.5K</b>");
}

TEST(FTUEDialogCoins, AtMostTwoParameters) {
    using V = std::vector<std::string>;
    EXPECT_EQ(FirstTwoParameters(V{}), V{});
    EXPECT_EQ(FirstTwoParameters(V{"a"}), V{"a"});
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(FirstTwoParameters(V{"a", "b", "c"}), (V{"a", "b"}));
}

}  // namespace
}  // namespace pitlune::test
