/*
 * Pins down the static tyre, stat, race-mode and car-type helpers by calling them with fixed enum
 * values and comparing the results. No state is shared between the tests, so they can run in any
 * order. The tyre tests cover comparison under a given track wetness and stepping through the enum
 * with exclusions. The others cover the stat codes and the yes/no groupings, where one value may
 * belong to two groups or to none.
 */
#include "sim/race/ETyreTypeExtensions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pitlune::ECarStat;
using pitlune::ECarType;
using pitlune::ETyreType;
using pitlune::RaceMode;
using pitlune::TrackWetness;
using QZSimulation::Helpers::ETyreTypeExtensions;

TEST(ETyreTypeExtensionsTest, CompareToWeighsOnlyTheTyreThatSuitsTheTrack) {
    struct Case {
        ETyreType self, other;
        TrackWetness wetness;
        int32_t result;
    };
    // A tyre that does not suit the track counts as 0. On a wet track Soft is worth 0, so Soft
    // against Wet gives -1 and the reverse gives 1.
    const Case cases[] = {
        {ETyreType::Soft, ETyreType::Hard, TrackWetness::Dry, 2},
        {ETyreType::Soft, ETyreType::Wet, TrackWetness::Wet, -1},
        {ETyreType::Wet, ETyreType::Soft, TrackWetness::Wet, 1},
        {ETyreType::Wet, ETyreType::Wet, TrackWetness::Dry, 0},
        {ETyreType::Medium, ETyreType::Wet, TrackWetness::Dry, 2},
        {ETyreType::Hard, ETyreType::Soft, TrackWetness::Damp, -2},  // neither is wet: plain values
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ETyreTypeExtensions::CompareTo(c.self, c.other, c.wetness), c.result)
            << static_cast<int>(c.self) << " vs " << static_cast<int>(c.other);
    }
    EXPECT_TRUE(ETyreTypeExtensions::MatchesTrackWetness(ETyreType::Wet, TrackWetness::Damp));
    EXPECT_TRUE(ETyreTypeExtensions::MatchesTrackWetness(ETyreType::None, TrackWetness::Dry));
    EXPECT_FALSE(ETyreTypeExtensions::MatchesTrackWetness(ETyreType::Soft, TrackWetness::Damp));
    EXPECT_EQ(ETyreTypeExtensions::GetComparativeValue(ETyreType::Soft, TrackWetness::Wet), 0);
}

TEST(ETyreTypeExtensionsTest, CycleValueSkipsExcludedValues) {
    // Medium is the last value, so the step wraps to None; that is excluded, and the search goes
    // on to Soft.
    const std::vector<ETyreType> none{ETyreType::None};
    EXPECT_EQ(ETyreTypeExtensions::CycleValue(ETyreType::Medium, none), ETyreType::Soft);
    EXPECT_EQ(ETyreTypeExtensions::CycleValue(ETyreType::Soft, {}), ETyreType::Hard);
    // With every value excluded the search must still end, and it gives back the value it started
    // from.
    const std::vector<ETyreType> all{ETyreType::None, ETyreType::Soft, ETyreType::Hard, ETyreType::Wet,
                                     ETyreType::Medium};
    EXPECT_EQ(ETyreTypeExtensions::CycleValue(ETyreType::Soft, all), ETyreType::Soft);
}

TEST(ETyreTypeExtensionsTest, StatCodesAndKinds) {
    EXPECT_EQ(ETyreTypeExtensions::ToShortString(ECarStat::Blocking), "BLC");
    EXPECT_EQ(ETyreTypeExtensions::ToShortString(ECarStat::Drs), "DRS");
    // A value with no declared name falls back to its number as text.
    EXPECT_EQ(ETyreTypeExtensions::ToShortString(static_cast<ECarStat>(12)), "12");
    // Qualifying belongs to both groups, so the two tests are not opposites of each other.
    EXPECT_TRUE(ETyreTypeExtensions::IsDriverStat(ECarStat::Qualifying));
    EXPECT_TRUE(ETyreTypeExtensions::IsComponentStat(ECarStat::Qualifying));
    EXPECT_FALSE(ETyreTypeExtensions::IsDriverStat(ECarStat::Drs));
    EXPECT_FALSE(ETyreTypeExtensions::IsComponentStat(ECarStat::TyreUse));
}

TEST(ETyreTypeExtensionsTest, RacePhasesAndPlayers) {
    EXPECT_TRUE(ETyreTypeExtensions::IsInRace(RaceMode::FeatureRace));
    EXPECT_FALSE(ETyreTypeExtensions::IsInRace(RaceMode::RaceCountdown));
    EXPECT_TRUE(ETyreTypeExtensions::IsStartingRace(RaceMode::RaceCountdown));
    EXPECT_TRUE(ETyreTypeExtensions::IsInRaceOrStartingRace(RaceMode::Race));
    EXPECT_FALSE(ETyreTypeExtensions::IsInRaceOrStartingRace(RaceMode::Finished));
    EXPECT_TRUE(ETyreTypeExtensions::IsPlayer(ECarType::PlayerBot));
    EXPECT_FALSE(ETyreTypeExtensions::IsPlayer(ECarType::AIBot));
}

}  // namespace
