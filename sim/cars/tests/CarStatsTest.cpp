/*
 * Builds single cars in code and checks how their stats turn into normalised stats and then into
 * the shared performance cache. A stat query works from the car's present boost, while the cache
 * follows only when UpdatedCachedStats runs, so the tests set a boost or a debug override first
 * and update after. A plain false asks for a rebuild only if something changed, and true forces
 * one. Most cases use a LoneCar, whose clock stands well past the start, so no start bonus mixes
 * in. The start bonus itself needs a car with a track distance and is tested in a small race.
 */
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/race/BoostRaceData.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <memory>

namespace QZSimulation {
namespace {

using pitlune::ECarStat;
using testing::LoneCar;

// Each call makes a new object that differs only in its speed modifier. The modifier is in raw
// stat units: it is divided by the stat's cap before it is added to the base value.
std::shared_ptr<pitlune::BoostRaceData> SpeedBoost(float modifier) {
    auto boost = std::make_shared<pitlune::BoostRaceData>("b0057", true, 3, 0);
    boost->SpeedModifier = modifier;
    return boost;
}

TEST(CarStatsTest, NormalisedStatsAreTheStatOverItsCapPlusBoostAndStartBonusCappedAtOne) {
    LoneCar lone(pitlune::ECarType::AI, 0.5f);
    ServerCar& car = *lone.Car;
    // The cap is the divisor for both the stat and the boost, so the expected values below are
    // written in terms of it and hold for other rule values too.
    const float total = lone.Rules->MinMaxStats.MaxedStatValues.GetTotal(ECarStat::Speed);
    const float stat = car.CarStats().GetStat(ECarStat::Speed, 0);
    const pitlune::StatCalculationData plain = car.GetStatCalculationData(ECarStat::Speed, true);
    EXPECT_FLOAT_EQ(plain.BaseValue(), stat / total);
    EXPECT_EQ(plain.BoostBonus(), 0.0f);
    EXPECT_EQ(plain.RaceStartBonus(), 0.0f);
    // Read before the test asks for any update: a new car already has its normalised stats filled
    // in.
    EXPECT_FLOAT_EQ(car.NormalisedStats.Speed, stat / total);

    car.SetBoost(SpeedBoost(30.0f));
    // No cache update is needed between setting the boost and this query.
    const pitlune::StatCalculationData boosted = car.GetStatCalculationData(ECarStat::Speed, true);
    EXPECT_FLOAT_EQ(boosted.BoostBonus(), 30.0f / total);
    EXPECT_FLOAT_EQ(boosted.FinalValue(), (30.0f / total + stat / total));
    // A modifier far above the cap must give exactly 1, which is why this is compared without a
    // tolerance.
    car.SetBoost(SpeedBoost(10000.0f));
    EXPECT_EQ(car.GetStatCalculationData(ECarStat::Speed, true).FinalValue(), 1.0f);
}

TEST(CarStatsTest, TurningABoostOnFlagsTheRaceAndRebuildsTheCacheAtOnce) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    // This copy is a second owner of the cache. It keeps the object alive and stops a rebuild from
    // writing into it, so comparing pointers tells a rebuild from no rebuild.
    const auto before = car.CarPerformanceCache;
    car.UpdatedCachedStats(false);
    EXPECT_EQ(car.CarPerformanceCache, before);
    EXPECT_FALSE(lone.State->NeedsToUpdateTrackProfileBuffs);

    car.SetBoost(SpeedBoost(40.0f));
    car.UpdatedCachedStats(false);
    EXPECT_TRUE(lone.State->NeedsToUpdateTrackProfileBuffs);
    EXPECT_NE(car.CarPerformanceCache, before);
    EXPECT_GT(car.GetCarPerformanceCache().MaxSpeedOnStraights(), before->MaxSpeedOnStraights());
    // Callers holding the old cache keep its values.
    EXPECT_LT(before->MaxSpeedOnStraights(), car.GetCarPerformanceCache().MaxSpeedOnStraights());

    // Lowered by hand so that the next update would show if it raised the flag again. With the
    // boost unchanged it must neither raise it nor replace the cache.
    lone.State->NeedsToUpdateTrackProfileBuffs = false;
    const auto boosted = car.CarPerformanceCache;
    car.UpdatedCachedStats(false);
    EXPECT_EQ(car.CarPerformanceCache, boosted);
    EXPECT_FALSE(lone.State->NeedsToUpdateTrackProfileBuffs);
    car.UpdatedCachedStats(true);
    EXPECT_NE(car.CarPerformanceCache, boosted);
}

TEST(CarStatsTest, ARebuildReusesTheReplacedCacheOnlyWhileNothingElseHoldsIt) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    car.UpdatedCachedStats(true);
    // Raw pointers are kept on purpose: a shared_ptr here would count as a holder and prevent the
    // reuse being tested. Two objects take turns, so the third forced update is back in the first
    // one.
    const pitlune::CarPerformanceCache* first = car.CarPerformanceCache.get();
    car.UpdatedCachedStats(true);
    const pitlune::CarPerformanceCache* second = car.CarPerformanceCache.get();
    EXPECT_NE(second, first);
    car.UpdatedCachedStats(true);
    EXPECT_EQ(car.CarPerformanceCache.get(), first) << "the replaced cache, held by no one, is written again";

    // From here the current cache, the object called first, has an outside owner. The next rebuild
    // may still use second, which is the spare at that point, but the one after it finds first
    // held and needs a third object.
    const std::shared_ptr<pitlune::CarPerformanceCache> held = car.CarPerformanceCache;
    const float heldSpeed = held->MaxSpeedOnStraights();
    car.SetBoost(SpeedBoost(40.0f));
    car.UpdatedCachedStats(false);
    EXPECT_EQ(car.CarPerformanceCache.get(), second);
    // The next spare is the held cache: the rebuild makes a new one and the holder's stays as it was.
    car.UpdatedCachedStats(true);
    EXPECT_NE(car.CarPerformanceCache.get(), first);
    EXPECT_NE(car.CarPerformanceCache.get(), second);
    EXPECT_EQ(held->MaxSpeedOnStraights(), heldSpeed);
    EXPECT_GT(car.GetCarPerformanceCache().MaxSpeedOnStraights(), heldSpeed);
}

TEST(CarStatsTest, DebugStatsOverrideBoostAndStartBonus) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    pitlune::NormalisedCarStats forced;
    forced.Speed = 0.25f;
    forced.Cornering = 0.75f;
    car.SetDebugNormalisedStats(forced);
    car.SetBoost(SpeedBoost(60.0f));
    car.UpdatedCachedStats(true);
    // Compares the whole set, so the boost of 60 must not leak into the forced speed.
    EXPECT_EQ(car.NormalisedStats, forced);
    car.ClearDebugNormalisedStats();
    car.UpdatedCachedStats(true);
    EXPECT_NE(car.NormalisedStats.Speed, 0.25f);
}

TEST(CarStatsTest, RaceStartBonusFadesWithProgressAndItsDuelBonusHoldsUntilItEnds) {
    struct Case {
        const char* name;
        bool scaleWithDistance;
        float trackDistance;  // of a 800 m lap, with a duration of one lap
        float expectedAmount;
        float expectedDuelBonus;
    };
    const Case cases[] = {
        {"start, unscaled", false, 0.0f, 1.0f, 10.0f},
        {"half a lap, unscaled", false, 400.0f, 0.5f, 10.0f},
        {"half a lap, scaled", true, 400.0f, 0.5f, 5.0f},
        {"over", false, 800.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
        race.Rules->RaceStartSettings.ScaleBuffWithDistance = c.scaleWithDistance;
        // The bonus falls linearly over this one lap: at 400 of 800 m the amount is 1 - 400 / 800
        // = 0.5. The duel bonus stays at 10 unless scaled, when it is 10 x 0.5 = 5, and it rests
        // at 1, not 0, once the bonus is over.
        race.Rules->RaceStartSettings.BuffDurationThreshold = {1.0f, 0.0f, 0.0f};
        race.Rules->RaceStartSettings.CarDuelBuff = {10.0f, 9.0f};
        ServerCar& car = race.AddAICar(0.5f, 0, 0);
        race.Start();
        // The table's distances are for a notional 800 m lap, so 400 becomes half of the real
        // layout's length.
        car.SetTrackDistance(c.trackDistance * race.Layout->TrackDistance / 800.0f);
        car.UpdatedCachedStats(false);
        EXPECT_NEAR(car.StartOfRaceBonusAmount(), c.expectedAmount, 1e-4f);
        EXPECT_NEAR(car.StartOfRaceDuelBonus(), c.expectedDuelBonus, 1e-3f);
        EXPECT_EQ(car.IsRaceStartBonusActive(), c.expectedAmount > 0.0f);
        if (c.expectedAmount > 0.0f) {
            EXPECT_GT(car.GetStatCalculationData(ECarStat::Speed, true).RaceStartBonus(), 0.0f);
        }
    }
}

TEST(CarStatsTest, CachesRebuiltBeforeTheGridIsFormedAreNotLogged) {
    // Made before the car, so lines written while the car is built would be counted as well.
    testing::CarLogCapture log;
    LoneCar lone;
    lone.Car->SetRaceRank(ServerCar::DefaultRank);
    lone.Car->UpdatedCachedStats(true);
    EXPECT_EQ(log.Count("cached stats updated"), 0);
    lone.Car->SetRaceRank(4);
    lone.Car->UpdatedCachedStats(true);
    EXPECT_EQ(log.Count("cached stats updated"), 1);
}

TEST(CarStatsTest, NewStatsBringAnInactiveDragReductionWithTheRulesConfiguration) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    // Changed after the car was built, so the car can show 1.25 only if it follows the rules as
    // they are when its stats are set.
    lone.Rules->DrsConfig.ActivationConfig.MaxGapTime = 1.25f;
    car.DrsBuff.DrsState = pitlune::ServerCarDrsState::Active;
    car.SetCarStats(lone.Rules->CreateLoadout(0.9f, false));
    EXPECT_EQ(car.DrsBuff.DrsState, pitlune::ServerCarDrsState::Inactive);
    EXPECT_EQ(car.DrsBuff.Config.ActivationConfig.MaxGapTime, 1.25f);
    EXPECT_EQ(car.CarStats(), lone.Rules->CreateLoadout(0.9f, false));
}

TEST(CarStatsTest, RaceStartValueAddsTheTablesRandomFactor) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    car.CalculateRaceStartStats();
    // The table gives the same value for the same car index, which lets the test work out the
    // random part by itself.
    const float r = lone.State->LookupTable->GetRaceStartRandomValue(car.CarIndex()) *
                    lone.Rules->RaceStartSettings.RandomScale;
    EXPECT_EQ(car.RaceStartInfo.RaceStartOriginalDriverStat, car.Driver().RaceStart);
    EXPECT_FLOAT_EQ(car.RaceStartInfo.RaceStartRandomFactor, r);
    // The sum starts from the normalised stat, not from the raw driver stat that is recorded
    // beside it.
    EXPECT_FLOAT_EQ(car.RaceStartInfo.RaceStartFinalValue, car.NormalisedStats.RaceStart + r);
}

}  // namespace
}  // namespace QZSimulation
