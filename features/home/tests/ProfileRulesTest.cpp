// The profile popup's win ratio text and its wrapping steps.
#include "features/home/profile/ProfileRules.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(ProfileRules, WinRatioHalvesToEven) {
    struct Case { double ratio; const char* want; };
    // 12.5 and 37.5 are exact ties and go to the even neighbour, 12 and 38. 12.6 is no tie and
    // rounds up to 13.
    const Case cases[] = {{0.125, "12%"}, {0.375, "38%"}, {0.0, "0%"}, {1.0, "100%"}, {0.126, "13%"}, {0.5, "50%"}};
    for (const auto& c : cases) EXPECT_EQ(WinRatioText(c.ratio), c.want) << c.ratio;
}

TEST(ProfileRules, StepsWrapAtBothEnds) {
    // One step past index 2 of 3 lands on 0, and one step before 0 lands on 2. A single profile
    // stays at 0 both ways.
    EXPECT_EQ(StepProfileIndex(2, 3, 1), 0);
    EXPECT_EQ(StepProfileIndex(0, 3, -1), 2);
    EXPECT_EQ(StepProfileIndex(1, 3, 1), 2);
    EXPECT_EQ(StepProfileIndex(0, 1, 1), 0);
    EXPECT_EQ(StepProfileIndex(0, 1, -1), 0);
}

}  // namespace
}  // namespace pitlune
