// The in-race challenge panel: rows by the challenge's own index, availability by driver, the
// progress bar only above an amount of 1, and completion.

#include "features/race_events/ui/RaceChallengesGameplayPanel.h"

#include "sim/race/RaceChallenges.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

namespace rc = QZSimulation::FeatureRaces::RaceChallenges;

TEST(RaceChallengesGameplayPanel, RowsFollowChallengeIndexes) {
    // Challenge 0 was completed before the race and is not listed: the rows hold 1 and 2.
    auto overtakes = std::make_shared<rc::RaceChallengePerformOvertakes>(5);
    overtakes->SetIndex(1);
    overtakes->SetDriverRestriction(RaceChallengeDriverRestriction::Driver2);
    auto podium = std::make_shared<rc::RaceChallengeFinishOnPodium>();
    podium->SetIndex(2);
    std::vector<std::string> errors;
    RaceChallengesGameplayPanel panel([&](const std::string& e) { errors.push_back(e); });
    panel.Init({overtakes, podium}, {[](int32_t p) { return std::to_string(p) + "/5 overtakes"; }, {}});
    ASSERT_EQ(panel.Rows().size(), 2u);
    EXPECT_FALSE(panel.Rows()[0].available);  // the second driver's challenge while the first is focused
    EXPECT_FLOAT_EQ(panel.Rows()[0].progressBarAlpha, 0.0f);
    EXPECT_FLOAT_EQ(panel.Rows()[1].progressBarAlpha, 0.0f);  // amount 1: never a bar
    panel.UpdateFocusedDriver(1);
    EXPECT_TRUE(panel.Rows()[0].available);
    EXPECT_FLOAT_EQ(panel.Rows()[0].progressBarAlpha, 1.0f);

    panel.UpdateChallengeProgress({9, 3, 1});  // index 0's progress is ignored
    EXPECT_EQ(panel.Rows()[0].description, "3/5 overtakes");
    EXPECT_FALSE(panel.Rows()[0].complete);
    EXPECT_TRUE(panel.Rows()[1].complete);
    EXPECT_TRUE(panel.Rows()[1].tick);
    panel.UpdateChallengeProgress({0, 5});
    EXPECT_TRUE(panel.Rows()[0].complete);
    panel.UpdateChallenge(2, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"Can't update challenge outside of bounds 2 - Length = 2"});
}

}  // namespace
}  // namespace pitlune
