// The season score hub: the fraction toward the next milestone, the labels when every milestone
// is reached (a single milestone names itself), and the ladders' highlighted row.

#include "features/season/ui/SeasonScoreHub.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(SeasonScoreHub, FractionsAndNames) {
    const std::vector<HubMilestone> three = {{"Bronze", 10.0f}, {"Silver", 30.0f}, {"Gold", 60.0f}};
    auto h = ComputeHubProgress(45.0f, three, 1);
    EXPECT_FLOAT_EQ(h.fraction, 0.5f);
    EXPECT_TRUE(h.barAnimated);
    EXPECT_FLOAT_EQ(h.barSpeed, 1.5f);
    EXPECT_EQ(h.achievedName, "Silver");
    EXPECT_EQ(h.nextName, "Gold");
    h = ComputeHubProgress(5.0f, three, -1);
    EXPECT_FLOAT_EQ(h.fraction, 0.5f);
    EXPECT_TRUE(h.achievedName.empty());
    EXPECT_FALSE(ComputeHubProgress(0.2f, three, -1).barAnimated);
    h = ComputeHubProgress(80.0f, three, 2);
    EXPECT_TRUE(h.allReached);
    EXPECT_EQ(h.achievedMiniName, "Silver");
    EXPECT_EQ(h.nextName, "Gold");
    EXPECT_FLOAT_EQ(h.barSpeed, 1.0f);
    h = ComputeHubProgress(80.0f, {{"Only", 50.0f}}, 0);
    EXPECT_EQ(h.achievedMiniName, "Only");
}

TEST(SeasonScoreHub, LadderRows) {
    const std::vector<int64_t> steps = {10, 50, 100, 250};
    EXPECT_FALSE(LadderHighlightRow(0, steps).has_value());
    EXPECT_FALSE(LadderHighlightRow(9, steps).has_value());
    EXPECT_EQ(LadderHighlightRow(10, steps), 3);
    EXPECT_EQ(LadderHighlightRow(99, steps), 2);
    EXPECT_EQ(LadderHighlightRow(1000, steps), 0);
    EXPECT_FALSE(LadderHighlightRow(5, {}).has_value());
}

}  // namespace
}  // namespace pitlune
