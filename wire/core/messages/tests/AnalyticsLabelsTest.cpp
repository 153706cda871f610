// The built source labels: their texts are analytics vocabulary the dashboards group by.
#include "wire/core/messages/AnalyticsLabels.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Compares whole strings, so a changed space, underscore or capital fails the test. The separators
// differ between builders on purpose of the format: "Position 4" uses a space,
// "CollectionMilestone_2" an underscore.
TEST(AnalyticsLabelsTest, BuiltLabelsHaveTheirFixedTexts) {
    // Nearly every row pairs a call with literal text. The
    // AnalyticsRewardSource::CollectionMilestone row instead compares two builders, which ties the
    // reward source to the source info: both must give the same label for 5.
    const std::pair<std::string, std::string> cases[] = {
        {AnalyticsSource::PitPassMilestone(true, 12), "Milestone Premium 12"},
        {AnalyticsSource::PitPassMilestone(false, 3), "Milestone Free 3"},
        {AnalyticsSource::PitPassMilestoneType(false), "Milestone Free"},
        {AnalyticsSource::SprintRaceLeaderboardPosition(4), "Position 4"},
        {AnalyticsSourceInfo::PitPassMilestone(12), "Milestone 12"},
        {AnalyticsSourceInfo::CollectionMilestone(2), "CollectionMilestone_2"},
        {AnalyticsSourceInfo::SprintRacePosition(3), "SprintRace Position 3"},
        {AnalyticsSourceInfo::League("ChallengerII"), "League_ChallengerII"},
        {AnalyticsSourceInfo::GPRaceCrate("Gold", "Champion"), "Gold_Champion"},
        {AnalyticsRewardSource::CollectionMilestone(5), AnalyticsSourceInfo::CollectionMilestone(5)},
        {AnalyticsRewardSource::PitPassMilestone(true, 1), "Milestone Premium 1"},
        {AnalyticsRewardSource::LoadoutChallenge("Hard", "gp7"), "Hard_gp_loadout_challenge_gp7"},
        {AnalyticsRewardSource::LoadoutChallenge("", "gp7"), "_gp_loadout_challenge_gp7"},
    };
    // EXPECT_EQ doesn't stop the loop, so one run reports every label that differs.
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

}  // namespace
}  // namespace pitlune
