/*
 * Pins the longitudinal control of a ServerCar: its acceleration and braking limits, the pedals
 * chosen from them, and the speed it aims for behind another car. The limits come from tables of
 * times per 100 km/h band, and the pedal and follow tests load the current limits or run PreUpdate
 * before asking for a decision. Tests of the limits use a car on its own, while the others need a
 * started race on the oval. Private state such as the pit time or the slow-down target is set
 * through Access, so a situation can be built without driving into it.
 */
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using testing::LoneCar;
using Access = ServerCarTestAccess;

// Turns km/h into m/s by multiplication, so 90 * k_kph is 25.
constexpr float k_kph = 1.0f / 3.6f;

// The race-step fixture: one or more cars on the oval's grid, started.
struct OvalRace {
    // The cars are added before Start, so they are part of the race when it begins.
    explicit OvalRace(int cars = 1) : race(testing::OvalLayout(), testing::MakeCarTestRules()) {
        for (int i = 0; i < cars; ++i) race.AddAICar(0.5f, i, 0);
        race.Start();
    }
    ServerCar& Car(int index) { return race.Cars->CarAtIndex(index); }
    testing::TestRace race;
};

// The tables hold running times at steps of 100 km/h, so the difference of two neighbours is the
// time spent in one band, and 27.777779 m/s is 100 km/h. A band of 2 s gives 27.78 / (2 * 1.2) =
// 11.6 m/s² of acceleration, but 27.78 / (2 / 1.2) = 16.7 m/s² of braking. The lower edge belongs
// to the band, so 100 km/h is already in band 1, and negative speeds use band 0.
TEST(CarLimitsTest, AccelerationAndBrakingComeFromTheBandOfTheSpeed) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    const auto& accel = car.AccelSpeedTime();
    const auto& decel = car.DecelSpeedTime();
    struct Case {
        float kph;
        int band;
    };
    // Speeds are clamped to 399 km/h, so 400 km/h and above stay in the top band.
    const Case cases[] = {{0.0f, 0}, {99.0f, 0}, {100.0f, 1}, {250.0f, 2}, {399.0f, 3}, {400.0f, 3}, {550.0f, 3}, {-20.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kph);
        const size_t b = static_cast<size_t>(c.band);
        EXPECT_FLOAT_EQ(car.GetMaxAcceleration(c.kph * k_kph), 27.777779f / ((accel[b + 1] - accel[b]) * 1.2f));
        // The 0.01 s floor keeps the division finite when two neighbouring braking times are
        // equal.
        EXPECT_FLOAT_EQ(car.GetMaxDeceleration(c.kph * k_kph),
                        27.777779f / (HMathf::Max(decel[b + 1] - decel[b], 0.01f) / 1.2f));
    }
    // NaN cannot be placed in a band, so it is refused with an exception and not clamped.
    EXPECT_THROW(car.GetMaxAcceleration(std::nanf("")), base::ArgumentException);
    EXPECT_THROW(car.GetMaxDeceleration(std::nanf("")), base::ArgumentException);
}

TEST(CarLimitsTest, AHealthyCarAcceleratesOnTheMinimumRowWhateverItsStats) {
    // The power reduction factor starts at 0 and only a breakdown or a repair changes it.
    LoneCar slow(pitlune::ECarType::AI, 0.0f);
    LoneCar fast(pitlune::ECarType::AI, 1.0f);
    EXPECT_EQ(Access::PowerReductionFactor(*slow.Car), 0.0f);
    const pitlune::KphValue& minimum = slow.Rules->AccelerationSettings.AccelerationPerKphMin;
    const float scale = slow.Rules->DrivingStyleSettings.DrivingStyleAccelerationScale.Neutral;
    // Entry 2 is the time to 200 km/h. The style scale divides it, so a scale of 1.25 would turn 5
    // s into 4 s.
    EXPECT_FLOAT_EQ(slow.Car->AccelSpeedTime()[2], (1.0f / scale) * minimum.Kph_200);
    EXPECT_EQ(slow.Car->AccelSpeedTime(), fast.Car->AccelSpeedTime());
    // Braking does follow the stats.
    EXPECT_NE(slow.Car->DecelSpeedTime(), fast.Car->DecelSpeedTime());

    // The new factor is followed by UpdateAccelerationScale, which rebuilds the table from it. A
    // smaller last entry means a quicker car.
    Access::PowerReductionFactor(*fast.Car) = 1.0f;
    fast.Car->UpdateAccelerationScale();
    EXPECT_LT(fast.Car->AccelSpeedTime()[4], slow.Car->AccelSpeedTime()[4]);
}

TEST(CarLimitsTest, TheSafetyCarReaches100KphIn3SecondsAndThenBarelyAccelerates) {
    LoneCar lone(pitlune::ECarType::SafetyCar);
    ServerCar& car = *lone.Car;
    EXPECT_FLOAT_EQ(car.GetMaxAcceleration(50.0f * k_kph), 27.777779f / (3.0f * 1.2f));
    // To stay under 0.0001 m/s² the second band must last more than about 231,000 s, as 27.78 /
    // (231,000 * 1.2) is roughly 0.0001.
    EXPECT_LT(car.GetMaxAcceleration(150.0f * k_kph), 0.0001f);
    EXPECT_FLOAT_EQ(car.DownForceScale(), 0.2f);
    EXPECT_FLOAT_EQ(car.HalfLift(), 0.2f * 0.9f);
    // The race step never rewrites its tables.
    const auto before = car.AccelSpeedTime();
    car.SetDrivingStyle(pitlune::EDrivingStyle::Neutral);
    EXPECT_EQ(car.AccelSpeedTime(), before);
}

TEST(CarPedalTest, ACarAtRestAlwaysPullsAway) {
    OvalRace oval(2);
    ServerCar& car = oval.Car(1);
    ServerCar& ahead = oval.Car(0);
    // Even told to keep behind a car right in front of it.
    Access::SlowDownForCar(car).Set(&ahead, 0.0f, 0.0f);
    car.PreUpdate();
    car.UpdateDriverPedalControl(0.0f);
    EXPECT_EQ(car.AcceleratorPedal(), 1.0f);
    EXPECT_EQ(car.BrakePedal(), 0.0f);
}

TEST(CarPedalTest, ACarInItsPitStopBrakesFullyAndIsHeld) {
    OvalRace oval;
    ServerCar& car = oval.Car(0);
    car.PhysicsBody.SetVelocity(car.Transform.Forward() * 20.0f);
    Access::RemainingPitTime(car) = 3.0f;
    car.PreUpdate();
    car.UpdateDriving(0.0528f);
    EXPECT_EQ(car.BrakePedal(), 1.0f);
    EXPECT_EQ(car.AcceleratorPedal(), 0.0f);
    EXPECT_TRUE(Access::HardStop(car));
    // UpdateDriving has raised the hard stop by now, and this physics step acts on it. Losing 20
    // m/s within 0.0528 s would take about 379 m/s², so the speed is set to zero and not braked
    // away.
    car.UpdatePhysicsA(0.0528f);
    EXPECT_EQ(car.Speed(), 0.0f);
}

// The window runs from the first slot over count slots, so 4 and 4 cover slots 4 to 7. Slot 29 is
// the last one looked at: 28 with a count of 5 would end at 32 but is cut to 28 and 29, and a
// first slot of 30 leaves nothing to search.
TEST(CarPedalTest, EarlyBrakingLooksOnlyAtTheConfiguredSlotsOfTheWindow) {
    struct Case {
        const char* name;
        int first;
        int count;
        int slowSlot;
        bool brakes;
    };
    const Case cases[] = {
        {"slow slot inside", 4, 4, 6, true},
        {"slow slot beyond the count", 4, 4, 8, false},
        {"slow slot before the first", 4, 4, 3, false},
        {"first 28, count 5 reaches 29", 28, 5, 29, true},
        {"first 28, count 5 stops at 29", 28, 5, 27, false},
        {"first 30 disables the search", 30, 5, 29, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OvalRace oval;
        ServerCar& car = oval.Car(0);
        pitlune::BrakingSettings& brakes = oval.race.Rules->BrakeSettings;
        // Straights and corners get the same values, so the outcome does not hang on which pair
        // applies.
        brakes.FirstSpanForEarlyBrakingOnStraights = brakes.FirstSpanForEarlyBrakingOnCorners = c.first;
        brakes.SpansAheadForEarlyBrakingOnStraights = brakes.SpansAheadForEarlyBrakingOnCorners = c.count;
        for (RacingSpan& span : car.RacingLine.GetSpans()) {
            span.Direction = SpanDirection::Straight;
            span.ReferenceSpeed = 100.0f;
            span.TimeSqr = 1.0f;
        }
        // Set after the loop, which would overwrite it. At 60 m/s the car is below the 100 of the
        // other slots, so this one alone can call for braking.
        car.RacingLine.GetSpans()[static_cast<size_t>(c.slowSlot)].ReferenceSpeed = 20.0f;
        car.PhysicsBody.SetVelocity(car.Transform.Forward() * 60.0f);
        // UpdateDriverPedalControl is called without a PreUpdate here, so the current limits are
        // filled in by hand.
        Access::CurrentMaxAcceleration(car) = car.GetMaxAcceleration(60.0f);
        Access::CurrentMaxDeceleration(car) = car.GetMaxDeceleration(60.0f);
        car.UpdateDriverPedalControl(60.0f);
        EXPECT_EQ(car.Debug.IsEarlyBraking, c.brakes);
        EXPECT_EQ(car.BrakePedal() > 0.0f, c.brakes);
        if (c.brakes) {
            EXPECT_EQ(car.Debug.EarlyBrakingMaxSpeed, 20.0f);
            EXPECT_EQ(car.AcceleratorPedal(), 0.0f);
        }
    }
}

TEST(CarFollowTest, SpeedTargetBehindAnotherCar) {
    OvalRace oval(2);
    ServerCar& car = oval.Car(1);
    ServerCar& other = oval.Car(0);
    car.PhysicsBody.SetVelocity(car.Transform.Forward() * 50.0f);
    other.PhysicsBody.SetVelocity(other.Transform.Forward() * 30.0f);
    Access::CurrentMaxAcceleration(car) = car.GetMaxAcceleration(50.0f);
    Access::CurrentMaxDeceleration(car) = car.GetMaxDeceleration(50.0f);
    float time = 1.0f;

    // An obstacle without a car is a caller's error and throws.
    EXPECT_THROW(car.GetMaxSpeedToOtherCar(ServerCar::CarObstacleInfo{}, 60.0f, 5.0f, false, time),
                 base::ArgumentException);
    ServerCar::CarObstacleInfo info;
    info.Set(&other, 500.0f, 0.0f);
    // Far away: the car's own target.
    EXPECT_EQ(car.GetMaxSpeedToOtherCar(info, 60.0f, 5.0f, false, time), 60.0f);
    EXPECT_GT(time, 0.0f);
    // No target and a faster car ahead give the target unchanged.
    EXPECT_EQ(car.GetMaxSpeedToOtherCar(info, 0.0f, 5.0f, false, time), 0.0f);
    // A target of 20 is already below the 30 m/s of the car ahead, so following has nothing to
    // limit.
    EXPECT_EQ(car.GetMaxSpeedToOtherCar(info, 20.0f, 5.0f, false, time), 20.0f);
    // Close behind: below the car's own speed.
    info.Set(&other, 8.0f, 0.0f);
    const float close = car.GetMaxSpeedToOtherCar(info, 60.0f, 5.0f, true, time);
    EXPECT_LT(close, 50.0f);
    EXPECT_GE(time, 0.01f);
    // Keeping a distance never asks for less than max(u x 0.1, 5).
    info.Set(&other, 2.0f, 12.0f);
    EXPECT_GE(car.GetMaxSpeedToOtherCar(info, 60.0f, 5.0f, false, time), 5.0f);

    // A defender that lost its duel follows the winner at the nerf share of its track speed.
    car.StartDuel(EDuelRole::Defender, &other, EDuelOutcome::AttackWin);
    other.TrackSpeed = 40.0f;
    // Back to the gap that gave the full 60 above, so the lower result comes from the lost duel
    // and not from closeness. A nerf of 0.9 would give 36.
    info.Set(&other, 500.0f, 0.0f);
    EXPECT_FLOAT_EQ(car.GetMaxSpeedToOtherCar(info, 60.0f, 5.0f, false, time),
                    oval.race.Rules->DuelSettings.DuelDefenderSpeedNerf * 40.0f);
}

TEST(CarFollowTest, TimeToTheOtherCarIsTheRaceServersEstimate) {
    // distance / mean speed + (r - v / a) when not speeding up; at least 0.01 s.
    EXPECT_FLOAT_EQ(ServerCar::GetTimeToOtherCar(10.0f, 10.0f, 10.0f, 5.0f, 5.0f), 9.0f);
    EXPECT_FLOAT_EQ(ServerCar::GetTimeToOtherCar(100.0f, 10.0f, 20.0f, 5.0f, 4.0f), 100.0f / 15.0f - (10.0f - 20.0f / 4.0f));
    EXPECT_FLOAT_EQ(ServerCar::GetTimeToOtherCar(-100.0f, 10.0f, 10.0f, 5.0f, 5.0f), 0.01f);
}

}  // namespace
}  // namespace QZSimulation
