/*
 * Pins how a car's derived race numbers follow from rules, normalised stats and track multipliers,
 * and how the cached values compare and hash. CacheRules supplies ranges and formulas with round
 * numbers, so expected values can be worked out by hand from the stats a test sets. Two ways of
 * building are kept apart: from rules, where stats above 1 carry through, and from finished
 * numbers through MakeNormalised, which limits some of them. Comparisons use exact float equality,
 * so a rearranged calculation can fail them through rounding alone.
 */
#include "sim/race/CarPerformanceCache.h"

#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using pitlune::CarPerformanceCache;
using pitlune::GameRules;
using pitlune::MinMaxFloat;
using pitlune::NormalisedCarStats;

// The two values differ, so swapping them shows up in the wide-corner blend: 1.5 * 0.25 + 0.5 *
// 0.75 would give 0.75 instead of 1.25.
struct Track {
    float TrackSpeedMultiplier() const { return 0.25f; }
    float TrackCorneringMultiplier() const { return 0.75f; }
};

GameRules CacheRules() {
    GameRules rules;
    rules.SpeedSettings.MaxOnStraightKph = std::make_shared<MinMaxFloat>(300.0f, 400.0f);
    rules.SpeedSettings.MaxOnNarrowCornerKph = std::make_shared<MinMaxFloat>(72.0f, 144.0f);
    rules.SpeedSettings.MultiplierNarrowCorner = std::make_shared<MinMaxFloat>(0.8f, 1.0f);
    rules.SpeedSettings.MaxOnWideCornerKph = std::make_shared<MinMaxFloat>(144.0f, 288.0f);
    rules.SpeedSettings.MultiplierWideCorner = std::make_shared<MinMaxFloat>(0.5f, 1.0f);
    // Starting from 0 with one scale set to 1 makes the acceleration factor equal the speed stat,
    // and the deceleration factor below equal the cornering stat.
    rules.AccelerationSettings.AccelerationFactorFormula = pitlune::LoadoutStatsValue(0.0f);
    rules.AccelerationSettings.AccelerationFactorFormula.SpeedScale = 1.0f;
    rules.BrakeSettings.DecelerationFactorFormula = pitlune::LoadoutStatsValue(0.0f);
    rules.BrakeSettings.DecelerationFactorFormula.CorneringScale = 1.0f;
    return rules;
}

TEST(CarPerformanceCacheTest, BuiltFromTheRulesFormulasAndRanges) {
    NormalisedCarStats stats;
    stats.Speed = 0.5f;
    stats.Cornering = 1.5f;  // above the cap: the ranges extrapolate
    stats.Overtaking = 1.0f;
    stats.TyreUse = 0.5f;
    const CarPerformanceCache cache(CacheRules(), stats, Track());

    // Attack is (1 + 0.25 + 0.75) / 2 = 1. Defence has the same speed and cornering part without
    // the overtaking stat, giving 0.5.
    EXPECT_EQ(cache.DuelAttackStatScore(), (1.0f + 0.5f * 0.5f + 0.5f * 1.5f) / 2.0f);
    EXPECT_EQ(cache.DuelDefenseStatScore(), (0.5f * 0.5f + 0.5f * 1.5f) / 2.0f);
    EXPECT_EQ(cache.AccelerationFactor(), 0.5f);
    // Not limited here, whereas MakeNormalised would cut 1.5 down to 1.
    EXPECT_EQ(cache.DecelerationFactor(), 1.5f);
    // Ranges are interpolated in km/h and divided by 3.6 to give m/s: 300 + 0.5 * 100 = 350 here,
    // and 72 + 1.5 * 72 = 180 for narrow corners, past the range's upper end of 144.
    EXPECT_EQ(cache.MaxSpeedOnStraights(), 350.0f / 3.6f);
    EXPECT_EQ(cache.MaxSpeedOnNarrowCorners(), 180.0f / 3.6f);
    EXPECT_EQ(cache.SpeedMultiplierOnNarrowCorner(), 1.1f);
    // Wide corners read 1.5 * 0.75 + 0.5 * 0.25 = 1.25.
    EXPECT_EQ(cache.MaxSpeedOnWideCorners(), 324.0f / 3.6f);
    EXPECT_EQ(cache.SpeedMultiplierOnWideCorner(), 1.125f);
    EXPECT_EQ(cache.TyreUseWearScale(), 1.5f);

    // A car with nothing in the duel stats still gets the minimum duel score.
    const CarPerformanceCache empty(CacheRules(), NormalisedCarStats::Min, Track());
    EXPECT_EQ(empty.DuelAttackStatScore(), 0.001f);
}

TEST(CarPerformanceCacheTest, AbsentSpeedRangeFails) {
    GameRules rules = CacheRules();
    // One empty range pointer is enough to make construction fail, so no cache comes to exist with
    // a multiplier missing.
    rules.SpeedSettings.MultiplierWideCorner.reset();
    EXPECT_THROW(CarPerformanceCache(rules, NormalisedCarStats::Max, Track()), base::NullReferenceException);
}

TEST(CarPerformanceCacheTest, MakeNormalisedClampsOnlyTheFactors) {
    // The first two arguments are held to 0.001..1 and the next two to 0..1. Speeds, the
    // wide-corner multiplier and the wear scale pass through unchanged, even when negative.
    const auto cache = CarPerformanceCache::MakeNormalised(0.0f, 5.0f, 1.7f, -2.0f, 500.0f, -1.0f, 9.0f, 600.0f,
                                                           -3.0f, 7.0f);
    EXPECT_EQ(cache->DuelAttackStatScore(), 0.001f);
    EXPECT_EQ(cache->DuelDefenseStatScore(), 1.0f);
    EXPECT_EQ(cache->AccelerationFactor(), 1.0f);
    EXPECT_EQ(cache->DecelerationFactor(), 0.0f);
    EXPECT_EQ(cache->MaxSpeedOnStraights(), 500.0f);
    EXPECT_EQ(cache->MaxSpeedOnNarrowCorners(), -1.0f);
    EXPECT_EQ(cache->SpeedMultiplierOnWideCorner(), -3.0f);
    EXPECT_EQ(cache->TyreUseWearScale(), 7.0f);
}

TEST(CarPerformanceCacheTest, EqualityAndHash) {
    const float nan = std::nanf("");
    const CarPerformanceCache a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    const CarPerformanceCache b(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    const CarPerformanceCache c(1, 2, 3, 4, 5, 6, 7, 8, 9, 11);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a.Equals(&c));
    EXPECT_NE(a.GetHashCode(), c.GetHashCode());
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(a.Equals(&a));

    // 0.0 and -0.0 differ in their sign bit, so hashing raw bits would give equal objects
    // different hashes. The NaNs below need the same folding, because Equals treats them as equal
    // although NaN == NaN is false.
    const CarPerformanceCache plusZero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const CarPerformanceCache minusZero(-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f);
    EXPECT_TRUE(plusZero.Equals(&minusZero));
    EXPECT_EQ(plusZero.GetHashCode(), minusZero.GetHashCode());

    const CarPerformanceCache nanA(nan, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const CarPerformanceCache nanB(-nan, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(nanA.Equals(&nanB));
    EXPECT_EQ(nanA.GetHashCode(), nanB.GetHashCode());

    // h = 17, then h * 23 + bits, wrapping: the hash of all zeros is 17 * 23^10 mod 2^32.
    uint32_t expected = 17;
    // A zero field adds no bits, so ten multiplications remain, one per field. Unsigned arithmetic
    // keeps the wrap-around well defined.
    for (int i = 0; i < 10; ++i) expected *= 23u;
    EXPECT_EQ(plusZero.GetHashCode(), static_cast<int32_t>(expected));
}

}  // namespace
