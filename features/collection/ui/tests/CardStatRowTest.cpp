/*
 * Feeds number pairs to UICardStat rows and reads back the labels, the bar's end and the colour.
 * The fixture fills the palette with distinct colours before each test, so a wrongly chosen colour
 * cannot pass for the right one. One test reuses a single row through a gain, a loss and a tie;
 * the other builds a new row per mode.
 */
#include "features/collection/ui/CardStatRow.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct CardStatRowFixture : ::testing::Test {
    Palette palette;
    const kiln::Color same{0.5f, 0.5f, 0.5f, 1.0f};
    void SetUp() override {
        palette.CompareDeltaPositive = {0.0f, 1.0f, 0.0f, 1.0f};
        palette.CompareDeltaNegative = {1.0f, 0.0f, 0.0f, 1.0f};
        palette.UpgradeCardComparison = {0.0f, 0.0f, 1.0f, 1.0f};
        palette.FeaturedAssetStatBuffCardComparison = {1.0f, 1.0f, 0.0f, 1.0f};
        palette.LoadoutChallengeStatBuffCardComparison = {0.0f, 1.0f, 1.0f, 1.0f};
    }
};

TEST_F(CardStatRowFixture, ComparedValuesAreClampedAndColouredByTheirDelta) {
    UICardStat row(palette, same);
    // The new value is held to 100 before the subtraction, so the label reads 100 - 40 = +60 and
    // not +110.
    row.Compare(40.0f, 150.0f, 100.0f);
    EXPECT_EQ(row.DeltaBar().to, 100.0f) << "clamped to the stat's maximum";
    EXPECT_EQ(row.DeltaLabel(), "<mspace=0.75em>+60");
    EXPECT_TRUE(row.DidChange());
    EXPECT_EQ(row.DeltaColour(), palette.CompareDeltaPositive);
    row.Compare(40.0f, 25.5f, 100.0f);
    EXPECT_EQ(row.DeltaLabel(), "<mspace=0.75em>-14.5");
    EXPECT_EQ(row.DeltaColour(), palette.CompareDeltaNegative);
    // The row still holds the loss from the call before, so a tie has to clear the label and
    // restore the neutral colour.
    row.Compare(40.0f, 40.0f, 100.0f);
    EXPECT_FALSE(row.DidChange());
    EXPECT_EQ(row.DeltaLabel(), "");
    EXPECT_EQ(row.DeltaColour(), same);
    row.ShowEquipped(250.0f, 100.0f);
    EXPECT_EQ(row.ValueLabel(), "<mspace=0.75em>100");
    EXPECT_FALSE(row.DeltaLabelShown());
}

TEST_F(CardStatRowFixture, ABetterValueTakesTheColourOfItsModes) {
    struct Case {
        Palette::ComparisonMode mode;
        Palette::StatBoostMode boost;
        kiln::Color colour;
    };
    const Case cases[] = {
        {Palette::ComparisonMode::Normal, Palette::StatBoostMode::None, palette.CompareDeltaPositive},
        {Palette::ComparisonMode::Upgrade, Palette::StatBoostMode::None, palette.UpgradeCardComparison},
        {Palette::ComparisonMode::Boost, Palette::StatBoostMode::FeaturedAssetBoost, palette.FeaturedAssetStatBuffCardComparison},
        {Palette::ComparisonMode::Boost, Palette::StatBoostMode::LoadoutChallengeBoost,
         palette.LoadoutChallengeStatBuffCardComparison},
        {Palette::ComparisonMode::Boost, Palette::StatBoostMode::DualBoost, kiln::Color{1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        UICardStat row(palette, same, c.mode);
        // The boost is a field, not a constructor argument, so it is set before SideBySide and the
        // colour check.
        row.m_statBoostMode = c.boost;
        // 2.25 beats 1.5 in each case, so only the modes decide the colour.
        row.SideBySide(1.5f, 2.25f, 10.0f, std::string("0.##s"));
        EXPECT_EQ(row.DeltaColour(), c.colour) << static_cast<int>(c.mode) << "/" << static_cast<int>(c.boost);
        EXPECT_EQ(row.ValueLabel(), "1.5s");
        EXPECT_EQ(row.DeltaLabel(), "2.25s");
        EXPECT_EQ(row.DualBoostSprite(), c.boost == Palette::StatBoostMode::DualBoost);
    }
}

}  // namespace
}  // namespace pitlune
