#include "features/race_events/feature_races/FeatureRaceTiers.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using T = FeatureRaceDifficultyType;

TEST(FeatureRaceTiers, MinSeriesGivesTheTierAndOpenIsListedFirst) {
    const std::vector<std::pair<int32_t, T>> table = {{-1, T::Open},      {0, T::Junior},    {2, T::Junior},
                                                      {3, T::Challenger}, {8, T::Contender}, {12, T::Champion}};
    for (auto [minSeries, type] : table) {
        EXPECT_EQ(FeatureRaceDifficultyRules::GetDifficultyTypeFromMinSeries(minSeries), type) << minSeries;
    }
    EXPECT_EQ(FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(T::Champion), 9);
    EXPECT_EQ(FeatureRaceDifficultyRules::GetMinSeriesFromDifficultyType(T::Open), 0);

    std::vector<std::string> errors;
    FeatureRaceTierOrder order({T::Junior, T::Champion, T::Open, T::Champion},
                               [&](const std::string& line) { errors.push_back(line); });
    EXPECT_EQ(order.DifficultyTiers(), (std::vector<T>{T::Open, T::Junior, T::Champion}));
    EXPECT_EQ(order.AddedOrder(), (std::vector<T>{T::Junior, T::Champion, T::Open}));
    EXPECT_EQ(order.IndexOfDifficulty(T::Champion), 2);
    EXPECT_EQ(order.IndexOfDifficulty(T::Contender), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Duplicate difficulty with tier: 3 - ignoring entry...");
}

TEST(FeatureRaceTiers, HighestTierForASeries) {
    FeatureRaceTierOrder order({T::Open, T::Junior, T::Challenger, T::Champion});
    const std::vector<std::pair<int32_t, std::optional<T>>> table = {
        {0, T::Junior}, {2, T::Junior}, {3, T::Challenger}, {8, T::Challenger}, {9, T::Champion}};
    for (auto [series, expected] : table) {
        std::optional<T> tier;
        EXPECT_TRUE(order.TryGetHighestDifficultyAvailableAtSeries(series, tier));
        EXPECT_EQ(tier, expected) << series;
    }
    std::optional<T> tier;
    FeatureRaceTierOrder hard({T::Contender, T::Champion});
    EXPECT_FALSE(hard.TryGetHighestDifficultyAvailableAtSeries(5, tier));
    EXPECT_FALSE(tier);
    FeatureRaceTierOrder open({T::Open});
    EXPECT_FALSE(open.TryGetHighestDifficultyAvailableAtSeries(-1, tier));
    EXPECT_TRUE(open.TryGetHighestDifficultyAvailableAtSeries(0, tier));
    EXPECT_EQ(tier, T::Open);
}

TEST(FeatureRaceTiers, AServerRaceClosesFiveMinutesEarlyBothEndsInclusive) {
    const base::DateTime start(2026, 6, 1, 9, 0, 0), end(2026, 6, 1, 18, 0, 0);
    BoundedAvailabilityWindow window(start, end, base::TimeSpan::FromMinutes(-FeatureRaceTierOrder::FeatureRaceMinutesOffset));
    EXPECT_TRUE(window.IsAvailable(start));
    EXPECT_FALSE(window.IsAvailable(start.AddTicks(-1)));
    EXPECT_TRUE(window.IsAvailable(base::DateTime(2026, 6, 1, 17, 55, 0)));
    EXPECT_FALSE(window.IsAvailable(base::DateTime(2026, 6, 1, 17, 55, 1)));
    base::DateTime closes;
    EXPECT_TRUE(window.TryGetEndTime(start, closes));
    EXPECT_EQ(closes, base::DateTime(2026, 6, 1, 17, 55, 0));
    EXPECT_FALSE(window.TryGetEndTime(end, closes));
    EXPECT_EQ(closes, base::DateTime::MinValue);
    UnboundedAvailabilityWindow always;
    EXPECT_TRUE(always.IsAvailable(base::DateTime::MinValue));
    EXPECT_FALSE(always.TryGetEndTime(start, closes));
}

}  // namespace
}  // namespace pitlune
