/*
 * Checks the drop rate screen's helpers on plain values: how rates are rounded to text, what a
 * rarity without data shows, and how asset and boost rows are ordered.
 */
#include "features/crates/ui/CrateDropRateScreen.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(CrateDropRateTest, RatesReadWithOneDecimal) {
    struct Case {
        float rate;
        const char* text;
    };
    // 12.25 is exact in binary, so "12.3" shows that a half goes up rather than to the even digit.
    // 0.05 and 0.04 lie on either side of the step from 0.0 to 0.1, and 99.96 rounds up to 100.0.
    const Case cases[] = {{0.0f, "0.0%"}, {12.25f, "12.3%"}, {0.05f, "0.1%"}, {99.96f, "100.0%"},
                          {33.333f, "33.3%"}, {7.0f, "7.0%"},  {0.04f, "0.0%"}};
    for (const Case& c : cases) EXPECT_EQ(FormatDropRate(c.rate), c.text) << c.rate;
    const auto none = RarityRow(std::nullopt);
    EXPECT_EQ(none.rate, "0.0%");
    EXPECT_EQ(none.min, "0");
    EXPECT_EQ(none.max, "0");
}

std::vector<std::string> Ids(const std::vector<DropRateRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
}

TEST(CrateDropRateTest, AssetsWithAChanceComeFirstThenSeriesRarityAndName) {
    std::vector<DropRateRow> rows{
        {"zero-s1", {0.0f, 0, 0}, 1, Rarity::Common, "Aa"},
        {"s3-rare", {1.0f, 1, 1}, 3, Rarity::Rare, "Bo"},
        {"s2-epic", {2.0f, 1, 1}, 2, Rarity::Epic, "Cy"},
        {"s2-common-z", {2.0f, 1, 1}, 2, Rarity::Common, "Zed"},
        {"s2-common-a", {2.0f, 1, 1}, 2, Rarity::Common, "Ann"},
    };
    // The rows start far from the wanted order. The zero rate goes last despite the lowest series;
    // series 2 precedes 3, common precedes epic, and Ann precedes Zed.
    OrderAssetRows(rows);
    EXPECT_EQ(Ids(rows), (std::vector<std::string>{"s2-common-a", "s2-common-z", "s2-epic", "s3-rare", "zero-s1"}));
    std::vector<DropRateRow> boosts;
    for (auto [id, rate] : {std::pair{"b0", 0.0f}, {"b1", 5.0f}, {"b2", 0.0f}, {"b3", 1.0f}}) {
        DropRateRow row;
        row.id = id;
        row.rate.DropRate = rate;
        boosts.push_back(row);
    }
    OrderBoostRows(boosts);
    // b1 and b3 have a chance and come first; b0 and b2 have none and keep their given order
    // behind them.
    EXPECT_EQ(Ids(boosts), (std::vector<std::string>{"b1", "b3", "b0", "b2"}));
}

}  // namespace
}  // namespace pitlune
