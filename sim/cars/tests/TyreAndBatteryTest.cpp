// The car's consumables: tyre wear per sub-step and the range figures, the power-unit
// battery's drain and recharge by style and under the safety car, and the team's boost.

#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/race/BoostRaceData.h"
#include "sim/race/GameRules.h"
#include "sim/race/MinMaxFloat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace QZSimulation {
namespace {

using Access = ServerCarTestAccess;
using pitlune::ECarType;
using pitlune::EDrivingStyle;
using pitlune::ETyreType;
using pitlune::PowerUnitPrototypeSafetyCarOptions;

// A car on its own whose driver and track leave the tyre life alone (wear scale 1) and whose
// air temperature gives the rules' low-temperature wear scale.
struct TyreCar : testing::LoneCar {
    // The base car is built first, so the body can rewrite its rules. The order below matters:
    // rules, then cached stats, then the values set straight on the car.
    explicit TyreCar(ECarType type = ECarType::AI) : LoneCar(type) {
        Rules->DriverTyreWearScale = std::make_shared<pitlune::MinMaxFloat>(0.0f, 0.0f);
        // Only the Soft range in Attack is set here, so the tyre and style chosen at the end must
        // stay that pair. 20 km is 20000 m, so 50 m costs 50 / 20000 = 0.0025 of the set.
        Rules->TyreRangeKM_DrivingAttack.Soft = 20.0f;
        Rules->TyreGripWearScaleAtLowTemperatures = 1.0f;
        Rules->TyreGripWearScaleAtHighTemperatures = 3.0f;
        // Well above the weather's air temperature: the low end of the scale.
        Rules->ColdTyreTemperature = State->m_weather->CurrentTemperature() + 10.0f;
        // The cold-hot band is 20 degrees wide and starts 10 above the air. Moving both ends down
        // by 20 puts the air at its middle, where the scale lies half way between 1 and 3, that is
        // 2.
        Rules->HotTyreTemperature = State->m_weather->CurrentTemperature() + 30.0f;
        Rules->SafetyLapTyreWearMultiplier = 0.5f;
        // The stats are cached, so they are rebuilt once the rules above hold their test values.
        // The multiplier below is written afterwards, so whatever the rebuild leaves there does
        // not count.
        Car->UpdatedCachedStats(true);
        Car->TrackProfileModifiersCache.TyreUseMultiplier = 1.0f;
        Car->CurrentTyres = ETyreType::Soft;
        Access::Style(*Car) = EDrivingStyle::Attack;
    }
};

// Each row gets a new TyreCar and one UpdateTyres call, so no wear carries over. Wear is distance
// divided by range, times the temperature scale and, behind the safety car, times 0.5: 0.0025 * 2
// = 0.005 in the middle of the band, 0.0025 * 0.5 = 0.00125 behind the safety car.
TEST(TyreWearTest, WearFollowsRangeTemperatureSafetyCarAndPitLane) {
    struct Case {
        const char* name;
        float condition;
        float tyreUseMultiplier;
        float temperatureShift;  // moves the air temperature into the rules' cold-hot band
        bool safetyCar;
        bool inPitLane;
        float expectedCondition;
        float expectedMeters;
    };
    // 50 m in one sub-step on a 20 km set.
    const Case cases[] = {
        {"20 km in attack loses 0.0025 per 50 m", 1.0f, 1.0f, 0.0f, false, false, 0.9975f, 50.0f},
        {"a track that doubles tyre life halves the wear", 1.0f, 2.0f, 0.0f, false, false, 0.99875f, 50.0f},
        {"half way between cold and hot wears twice as fast", 1.0f, 1.0f, 20.0f, false, false, 0.995f, 50.0f},
        {"behind the safety car at half the rate", 1.0f, 1.0f, 0.0f, true, false, 0.99875f, 50.0f},
        {"wear goes on in the pit lane, distance does not count", 1.0f, 1.0f, 0.0f, false, true, 0.9975f, 0.0f},
        {"nearly worn tyres stop at 0", 0.001f, 1.0f, 0.0f, false, false, 0.0f, 50.0f},
        {"worn-out tyres add no distance and stay at 0", 0.0f, 1.0f, 0.0f, false, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TyreCar car;
        // Both limits move together, which keeps the band 20 degrees wide; the weather's own
        // temperature is left alone.
        car.Rules->ColdTyreTemperature -= c.temperatureShift;
        car.Rules->HotTyreTemperature -= c.temperatureShift;
        // The multiplier stretches the range: 2 turns 20 km into 40 km, and 50 / 40000 = 0.00125.
        car.Car->TrackProfileModifiersCache.TyreUseMultiplier = c.tyreUseMultiplier;
        car.Car->TyreCondition = c.condition;
        car.Car->InPitLane = c.inPitLane;
        car.Car->UpdateTyres(1.0f, 50.0f, c.safetyCar);
        EXPECT_NEAR(car.Car->TyreCondition, c.expectedCondition, 1e-6f);
        EXPECT_FLOAT_EQ(car.Car->TyreMetersTravelled, c.expectedMeters);
        // LastTickTyreWear is the signed change times 10000, so going from 1 to 0.9975 gives -25.
        // It is the change after the stop at 0: from 0.001 it is -10, not the -25 that the
        // distance alone would give.
        EXPECT_NEAR(car.Car->LastTickTyreWear, (c.expectedCondition - c.condition) * 10000.0f, 0.01f);
    }
}

// The first step would take 0.0025 from 0.001, so it reaches 0 and logs. The next two steps start
// from 0 and must stay silent.
TEST(TyreWearTest, APlayersTyresWearingOutIsLoggedOnce) {
    testing::CarLogCapture log;
    TyreCar car(ECarType::Player);
    car.Car->TyreCondition = 0.001f;
    for (int step = 0; step < 3; ++step) car.Car->UpdateTyres(1.0f, 50.0f, false);
    EXPECT_EQ(log.Count("Tyre Level 0.0 %"), 1);

    // The same capture is still running, so the count of 1 is the player's earlier line: an AI car
    // that wears out adds none. The shorter search text would also catch a line with another
    // level.
    TyreCar ai;
    ai.Car->TyreCondition = 0.001f;
    ai.Car->UpdateTyres(1.0f, 50.0f, false);
    EXPECT_EQ(log.Count("Tyre Level"), 1);
}

// The range is 20 km times 0, so a plain division would give 0 / 0 for a car at rest, and a NaN
// would then stay in the condition. Standing still has to leave the tyres whole, while rolling
// forward uses them up at once.
TEST(TyreWearTest, ATyreWithoutRangeWearsOutWhenItRollsAndNeverBecomesNaN) {
    // Before the race director fills the track-profile buffs the tyre-use multiplier is 0.
    TyreCar car;
    car.Car->TrackProfileModifiersCache.TyreUseMultiplier = 0.0f;
    car.Car->UpdateTyres(0.05f, 0.0f, false);
    EXPECT_EQ(car.Car->TyreCondition, 1.0f);
    // Backward movement must neither wear the tyres nor lift the condition above 1.
    car.Car->UpdateTyres(0.05f, -2.0f, false);
    EXPECT_EQ(car.Car->TyreCondition, 1.0f);
    car.Car->UpdateTyres(0.05f, 30.0f, false);
    EXPECT_EQ(car.Car->TyreCondition, 0.0f);
}

TEST(TyreWearTest, RangeFiguresAndInitialTyres) {
    testing::TestRace race(testing::RoadLayout(), testing::ShippedRules());
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    car.TrackProfileModifiersCache.TyreUseMultiplier = 2.0f;
    // The wear scale is the car's own factor times the track's multiplier, here 2. Reading the
    // first from the performance cache keeps the expected figure right whatever the shipped rules
    // and the car's stats give.
    const float scale = car.GetCarPerformanceCache().TyreUseWearScale() * 2.0f;
    EXPECT_FLOAT_EQ(car.GetDriverTyreWearScale(), scale);
    // The rules hold kilometres and the range methods return metres, hence the 1000.
    const float hardNeutral = race.Rules->TyreRangeKM_DrivingNeutral.Hard * 1000.0f * scale;
    EXPECT_FLOAT_EQ(car.GetTyreRangeMeters(ETyreType::Hard, EDrivingStyle::Neutral), hardNeutral);
    EXPECT_EQ(car.GetTyreRangeMeters(ETyreType::Hard, EDrivingStyle::None), 0.0f);

    car.SetInitialTyres(ETyreType::Hard);
    // The range methods without arguments use the fitted tyre and the current style. hardNeutral
    // is the right figure only in Neutral, so the test stops here if the style differs.
    ASSERT_EQ(car.DrivingStyle(), EDrivingStyle::Neutral);
    car.TyreCondition = 0.25f;
    // The range is that of a full set and ignores the condition, while the remaining distance is
    // scaled by it: at 0.25 a quarter is left. The lap figures are the same metres divided by the
    // track's length.
    EXPECT_FLOAT_EQ(car.TyreRangeMeters(), hardNeutral);
    EXPECT_FLOAT_EQ(car.RemainingTyreDistance(), hardNeutral * 0.25f);
    EXPECT_NEAR(car.RemainingTyreLaps(), hardNeutral * 0.25f / race.Layout->TrackDistance, 1e-5f);
    EXPECT_NEAR(car.GetTyreRangeInLaps(ETyreType::Hard, EDrivingStyle::Neutral),
                hardNeutral / race.Layout->TrackDistance, 1e-5f);

    // Starting tyres replace the whole history with one fitting on the current lap.
    car.SetInitialTyres(ETyreType::Medium);
    EXPECT_EQ(car.CurrentTyres, ETyreType::Medium);
    // This has to stop the test on failure, because the next line reads the first record.
    ASSERT_EQ(car.TyreChangeRecords().size(), 1u);
    EXPECT_EQ(car.TyreChangeRecords()[0], TyreChangeRecord(ETyreType::Medium, car.CurrentLap()));
}

TEST(TyreWearTest, TheRaceStepWearsOnlyCarsStillRacing) {
    enum class Kind { Racing, Retired, Finished };
    for (Kind kind : {Kind::Racing, Kind::Retired, Kind::Finished}) {
        SCOPED_TRACE(static_cast<int>(kind));
        testing::TestRace race(testing::RoadLayout(), testing::ShippedRules());
        ServerCar& safety = race.AddSafetyCar();
        ServerCar& car = race.AddAICar(0.5f, 0, 0);
        race.Start();
        // The first 200 steps get the cars going before the state changes, so the Retired and
        // Finished cases show the figures of a running car coming to a stop.
        for (int step = 0; step < 200; ++step) race.Step();
        if (kind == Kind::Retired) car.CrashBehaviour.RetiredState = pitlune::ERetiredState::Crashed;
        if (kind == Kind::Finished) Access::Finished(car) = true;
        // The figures are noted after the state change, so only the second 200 steps count. For a
        // car that is out of the race they are compared exactly: not one step may touch them.
        const float condition = car.TyreCondition;
        const float meters = car.TyreMetersTravelled;
        const float battery = car.PowerUnitBattery;
        for (int step = 0; step < 200; ++step) race.Step();
        if (kind == Kind::Racing) {
            EXPECT_LT(car.TyreCondition, condition);
            EXPECT_GT(car.TyreMetersTravelled, meters + 100.0f);
            // The level may go either way, depending on the driving style, so only a change is
            // asked for.
            EXPECT_NE(car.PowerUnitBattery, battery);
        } else {
            EXPECT_EQ(car.TyreCondition, condition);
            EXPECT_EQ(car.TyreMetersTravelled, meters);
            EXPECT_EQ(car.PowerUnitBattery, battery);
        }
        EXPECT_EQ(safety.TyreCondition, 1.0f);
        EXPECT_EQ(safety.TyreMetersTravelled, 0.0f);
    }
}

// A car on a circuit whose battery a test drives by hand: a lap share per sub-step.
struct BatteryCar {
    BatteryCar() : race(testing::RoadLayout(), testing::ShippedRules()), car(race.AddAICar(0.5f, 0, 0)) {
        // The race starts before the settings are replaced, so nothing that the start writes can
        // displace the test's values.
        race.Start();
        pitlune::PowerUnitSettings& settings = race.Rules->PowerUnitSettings;
        // Each pair runs from a power-unit stat of 0 to a stat of 1. At the 0.5 set below,
        // Conserve gives -0.6 a lap, Neutral -0.2 and Attack 0.8; a positive figure drains and a
        // negative one recharges.
        settings.DrainagePerLapScale.Conserve = std::make_shared<pitlune::MinMaxFloat>(-0.4f, -0.8f);
        settings.DrainagePerLapScale.Neutral = std::make_shared<pitlune::MinMaxFloat>(-0.2f, -0.2f);
        settings.DrainagePerLapScale.Attack = std::make_shared<pitlune::MinMaxFloat>(1.0f, 0.6f);
        settings.DisableDrainageAndRecharge = false;
        settings.SafetyCarInteraction = PowerUnitPrototypeSafetyCarOptions::IgnoreSafetyCar;
        car.NormalisedStats.PowerUnit = 0.5f;
        car.TrackProfileModifiersCache.PowerUnitDurationBuff = 0.0f;
        car.InPitLane = false;
        car.PowerUnitBattery = 0.5f;
    }

    // One sub-step that moved the car by the given share of a lap.
    void Drive(float lapShare) {
        car.SetTrackDistance(1000.0f);
        // The battery update works from the change in lap distance, so the first call sets where
        // the move starts and the second where it ends.
        car.SetLapDistance(100.0f);
        car.SetLapDistance(100.0f + lapShare * race.Layout->TrackDistance);
        car.UpdatePowerUnitBattery();
    }

    // Members are initialised in the order of their declaration. race must stay ahead of car,
    // because the reference is bound to a car that race creates.
    testing::TestRace race;
    ServerCar& car;
};

TEST(PowerUnitBatteryTest, DrainAndRechargeByStyleBuffAndSafetyCar) {
    struct Case {
        const char* name;
        EDrivingStyle style;
        float buff;
        bool disabled;
        bool safetyCar;
        PowerUnitPrototypeSafetyCarOptions option;
        float lapShare;
        float expected;
    };
    constexpr auto kIgnore = PowerUnitPrototypeSafetyCarOptions::IgnoreSafetyCar;
    constexpr auto kFreeze = PowerUnitPrototypeSafetyCarOptions::FreezeWhenSafetyCarInTrack;
    constexpr auto kRecharge = PowerUnitPrototypeSafetyCarOptions::RechargeWhenSafetyCarInTrack;
    // The change is lap share times rate, from a start of 0.5. A buff b multiplies a drain by 1 -
    // b and a recharge by 1 + b, so 0.25 turns Attack's 0.04 into 0.03 and Neutral's 0.01 into
    // 0.0125.
    const Case cases[] = {
        // Attack drains 0.8 a lap at a power-unit stat of 0.5.
        {"attack drains by the share of the lap", EDrivingStyle::Attack, 0.0f, false, false, kIgnore, 0.05f, 0.46f},
        {"a power-unit track slows the drain", EDrivingStyle::Attack, 0.25f, false, false, kIgnore, 0.05f, 0.47f},
        {"neutral recharges", EDrivingStyle::Neutral, 0.0f, false, false, kIgnore, 0.05f, 0.51f},
        {"a power-unit track speeds up a recharge", EDrivingStyle::Neutral, 0.25f, false, false, kIgnore, 0.05f,
         0.5125f},
        {"conserve recharges faster", EDrivingStyle::Conserve, 0.0f, false, false, kIgnore, 0.05f, 0.53f},
        {"disabled", EDrivingStyle::Attack, 0.0f, true, false, kIgnore, 0.05f, 0.5f},
        {"safety car ignored", EDrivingStyle::Attack, 0.0f, false, true, kIgnore, 0.05f, 0.46f},
        {"safety car freezes", EDrivingStyle::Attack, 0.0f, false, true, kFreeze, 0.05f, 0.5f},
        {"safety car recharges at the conserve rate", EDrivingStyle::Attack, 0.0f, false, true, kRecharge, 0.05f,
         0.53f},
        {"even with drainage disabled", EDrivingStyle::Attack, 0.0f, true, true, kRecharge, 0.05f, 0.53f},
        {"a tenth of a lap in one step is a jump", EDrivingStyle::Attack, 0.0f, false, false, kIgnore, 0.1f, 0.5f},
        {"a backward jump as well", EDrivingStyle::Attack, 0.0f, false, false, kIgnore, -0.15f, 0.5f},
        {"just under a tenth of a lap still counts", EDrivingStyle::Conserve, 0.0f, false, false, kIgnore, 0.099f, 0.5594f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatteryCar b;
        Access::Style(b.car) = c.style;
        b.car.TrackProfileModifiersCache.PowerUnitDurationBuff = c.buff;
        b.race.Rules->PowerUnitSettings.DisableDrainageAndRecharge = c.disabled;
        b.race.Rules->PowerUnitSettings.SafetyCarInteraction = c.option;
        // No safety car drives in this race; the flag in the race state stands in for one.
        b.race.State->IsSafetyCarActive = c.safetyCar;
        b.Drive(c.lapShare);
        EXPECT_NEAR(b.car.PowerUnitBattery, c.expected, 1e-5f);
        EXPECT_NEAR(b.car.LastPowerUnitBatteryDelta, c.expected - 0.5f, 1e-5f);
    }
}

// 0.99 plus 0.05 * 0.6 would be 1.02, so the level has to stop at exactly 1. In the pit lane,
// Attack would otherwise have drained 0.04.
TEST(PowerUnitBatteryTest, ClampedToOneAndUntouchedInThePitLane) {
    BatteryCar full;
    Access::Style(full.car) = EDrivingStyle::Conserve;
    full.car.PowerUnitBattery = 0.99f;
    full.Drive(0.05f);
    EXPECT_EQ(full.car.PowerUnitBattery, 1.0f);

    BatteryCar pitting;
    Access::Style(pitting.car) = EDrivingStyle::Attack;
    pitting.car.InPitLane = true;
    pitting.Drive(0.05f);
    EXPECT_EQ(pitting.car.PowerUnitBattery, 0.5f);
}

// 0.2 of a lap is past the limit of a tenth, so the drain of 0.16 is dropped whole, not cut down
// to the limit.
TEST(PowerUnitBatteryTest, AJumpIsLoggedAndIgnored) {
    testing::CarLogCapture log;
    BatteryCar b;
    Access::Style(b.car) = EDrivingStyle::Attack;
    b.Drive(0.2f);
    EXPECT_EQ(b.car.PowerUnitBattery, 0.5f);
    EXPECT_EQ(log.Count("Power Unit Battery: track progress too big for one tick, ignoring"), 1);
}

TEST(PowerUnitBatteryTest, AnEmptyBatteryEndsAttackAndAPlayersIsLogged) {
    for (ECarType type : {ECarType::AI, ECarType::Player}) {
        SCOPED_TRACE(static_cast<int>(type));
        testing::CarLogCapture log;
        BatteryCar b;
        // BatteryCar builds an AI car, so the type is changed before the drive.
        b.car.SetType(type);
        Access::Style(b.car) = EDrivingStyle::Attack;
        // 0.01 - 0.04 would be -0.03, so the level stops at 0 and the style falls back to Neutral
        // for both types.
        b.car.PowerUnitBattery = 0.01f;
        b.Drive(0.05f);
        EXPECT_EQ(b.car.PowerUnitBattery, 0.0f);
        EXPECT_EQ(b.car.DrivingStyle(), EDrivingStyle::Neutral);
        EXPECT_EQ(log.Count("Power Unit Battery Level 0.0 %"), type == ECarType::Player ? 1 : 0);
    }
}

TEST(PowerUnitBatteryTest, RechargeAndDebugSetters) {
    testing::LoneCar lone;
    ServerCar& car = *lone.Car;
    // 0.3 is below full, so the pit-stop checks can tell an untouched battery from a refilled one:
    // with the rule off it stays at 0.3, with it on it goes to 1.
    car.RechargePowerUnit(0.3f);
    EXPECT_EQ(car.PowerUnitBattery, 0.3f);
    lone.Rules->PowerUnitSettings.RechargeBatteryAtPitstop = false;
    car.RechargePowerUnitBatteryAtPitStop();
    EXPECT_EQ(car.PowerUnitBattery, 0.3f);
    lone.Rules->PowerUnitSettings.RechargeBatteryAtPitstop = true;
    car.RechargePowerUnitBatteryAtPitStop();
    EXPECT_EQ(car.PowerUnitBattery, 1.0f);
    // Values outside 0 to 1 are clamped to the nearer end, not refused.
    car.DebugSetNormalizedPowerUnitBattery(-2.0f);
    EXPECT_EQ(car.PowerUnitBattery, 0.0f);
    car.DebugSetNormalizedPowerUnitBattery(7.0f);
    EXPECT_EQ(car.PowerUnitBattery, 1.0f);
}

TEST(BoostTest, ABotsBoostIsOnWithoutBeingUsedUpOthersSpendTheirs) {
    struct Case {
        ECarType type;
        bool consumes;
    };
    const Case cases[] = {{ECarType::AIBot, false}, {ECarType::PlayerBot, false}, {ECarType::Player, true},
                          {ECarType::AI, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        testing::CarLogCapture log;
        testing::LoneCar lone(c.type);
        // Two uses are allowed and none is spent yet. The test keeps its own pointer to the object
        // it hands to the car, so it can read the count afterwards.
        auto boost = std::make_shared<pitlune::BoostRaceData>("b00575", false, 2, 0);
        lone.Car->SetBoost(boost);
        // Three calls are one more than the two uses, so the last one meets an empty boost. A
        // bot's boost has to stay active with a count of 0 after all three.
        for (int stop = 0; stop < 3; ++stop) lone.Car->ApplyBoost();
        if (c.consumes) {
            EXPECT_EQ(boost->Used(), 2);
            EXPECT_EQ(log.Count(" used boost b00575. Used: 1/2"), 1);
            EXPECT_EQ(log.Count(" used boost b00575. Used: 2/2"), 1);
            EXPECT_FALSE(boost->IsActive());  // the third stop found no use left
        } else {
            EXPECT_EQ(boost->Used(), 0);
            EXPECT_TRUE(boost->IsActive());
            EXPECT_EQ(log.Count("used boost"), 0);
        }
    }
    testing::LoneCar none;
    // No assertion follows: the check is that the call returns.
    none.Car->ApplyBoost();  // a car without a boost has nothing to apply
}

}  // namespace
}  // namespace QZSimulation
