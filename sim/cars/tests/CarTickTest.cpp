// A car's tick records and its reconciliation from a server record.

#include "sim/cars/TickRecords.h"
#include "sim/cars/testing/TestRace.h"
#include "sim/cars/tests/CarTestSupport.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using pitlune::EPitState;
using pitlune::ESafetyCarState;
using Messages::CarTickFast;

// A safety car and a few AI cars on the road circuit, on the grid.
struct TickStand {
    // The safety car goes in first and so has index 0, and the AI cars follow from index 1. The
    // grid arguments fill pairs: cars 0 to 3 get (0,0), (0,1), (1,0) and (1,1). Stands with the
    // same arguments start from the same seed.
    explicit TickStand(int32_t aiCars = 4, int32_t seed = 7)
        : race(testing::RoadLayout(), testing::ShippedRules(), seed, 3) {
        race.AddSafetyCar();
        for (int32_t i = 0; i < aiCars; ++i) race.AddAICar(0.5f, i / 2, i % 2);
        race.Start();
    }
    // Index 0 is the safety car, so tests of racing cars start from 1.
    ServerCar& Car(int32_t index) { return race.Cars->CarAtIndex(index); }
    void Run(int32_t steps) {
        for (int32_t i = 0; i < steps; ++i) race.Step();
    }
    testing::TestRace race;
};

TEST(CarTickTest, TheSafetyCarShowsItsStateAsAPitState) {
    // Waiting in the pit reads as None, while being out of play or on the way back reads as
    // TyreChange. The pit state therefore does not simply say whether the safety car is in the
    // pit.
    const std::vector<std::pair<ESafetyCarState, EPitState>> cases{
        {ESafetyCarState::NotInPlay, EPitState::TyreChange},  {ESafetyCarState::ReturningToPit, EPitState::TyreChange},
        {ESafetyCarState::WaitingInPit, EPitState::None},     {ESafetyCarState::LeavingPit, EPitState::None},
        {ESafetyCarState::Racing, EPitState::None},
    };
    TickStand stand(2);
    for (const auto& [state, pit] : cases) {
        EXPECT_EQ(ServerCar::ConvertSafetyStateToPitState(state), pit);
        // The state lives in the shared race state, not in the car, so changing it here is enough
        // for car 0's next record to show it.
        stand.race.State->SafetyCarState = state;
        EXPECT_EQ(stand.Car(0).GetCarFastTick().PitState, pit);
    }
    // A value outside the enum is refused by the conversion, and the same error comes out of
    // building the record, so no record with a made-up pit state is produced.
    EXPECT_THROW(ServerCar::ConvertSafetyStateToPitState(static_cast<ESafetyCarState>(9)),
                 base::ArgumentOutOfRangeException);
    stand.race.State->SafetyCarState = static_cast<ESafetyCarState>(9);
    EXPECT_THROW(stand.Car(0).GetCarFastTick(), base::ArgumentOutOfRangeException);
}

TEST(CarTickTest, TheFastRecordQuantisesTyresAndCountsSectorsFromTheFirstLap) {
    struct Case {
        float tyreCondition;
        int32_t lap;
        int32_t sector;
        uint8_t tyreByte;
        uint8_t elapsedSectors;
    };
    // Tyres are sent as a percentage rounded up: 0.001 gives 0.1 and so 1, and 0.999 gives 99.9
    // and so 100. A tyre with anything left therefore does not read as 0. Sectors count as lap x 3
    // + sector, so lap 2, sector 1 is 7, but on lap 0 the count stays 0 whatever the sector.
    const std::vector<Case> cases{
        {0.0f, 0, 2, 0, 0}, {0.001f, 0, 1, 1, 0}, {0.5f, 1, 0, 50, 3}, {1.0f, 2, 1, 100, 7}, {0.999f, 3, 2, 100, 11},
    };
    TickStand stand(2);
    ServerCar& car = stand.Car(1);
    for (const Case& c : cases) {
        car.TyreCondition = c.tyreCondition;
        // The lap is written straight into the car's private progress, so no laps have to be
        // driven to reach each case.
        ServerCarTestAccess::Lap(car) = c.lap;
        car.SetCurrentSectorInLap(c.sector);
        const CarTickFast tick = car.GetCarFastTick();
        EXPECT_EQ(tick.TyreCondition, c.tyreByte) << c.tyreCondition;
        EXPECT_EQ(tick.ElapsedSectors, c.elapsedSectors) << c.lap << "/" << c.sector;
        EXPECT_EQ(tick.index, 1);
        EXPECT_FALSE(tick.Braking);
        EXPECT_EQ(tick.WorldPosX, car.Transform.Position().x);
        EXPECT_EQ(tick.NextSpan, car.NextSpan());
        EXPECT_EQ(tick.PitProgress, 0);  // an AI car shows no pit progress
    }
}

TEST(CarTickTest, CarsLateInStartOrderShowABadStartOnTheStraight) {
    TickStand stand(6);
    auto& start = stand.race.Rules->RaceStartSettings;
    // With six cars the limit is 6 - 2 = 4, so only start index 5 shows the effect.
    start.NumberOfCarsToSkidWithBadStart = 2;
    start.RaceStartSkidFXDuration = 3.0f;
    stand.race.State->ElapsedSimTime = 1.0f;
    // Six racing cars, start indices from 0: an index above 6 - 2 shows the bad start, as the
    // race server flags it (so one car, not two).
    for (int32_t startIndex = 0; startIndex < 6; ++startIndex) {
        ServerCar& car = stand.Car(1);
        car.SetRaceStartIndex(startIndex);
        // The loop means something only while the car is on the starting straight, so the test
        // stops here if it is not.
        ASSERT_TRUE(car.OnStartingStraight());
        EXPECT_EQ(car.IsOffTrackOrSkidding(), startIndex > 4) << startIndex;
    }
    // Once the effect is over the wheels decide: on the grid none skids.
    stand.race.State->ElapsedSimTime = 3.5f;
    // Car 1 still has start index 5 from the loop, the one that showed the bad start, so only the
    // clock has changed.
    EXPECT_FALSE(stand.Car(1).IsOffTrackOrSkidding());
}

TEST(CarTickTest, TheSlowAndInitRecordsCarryTheNormalisedValues) {
    TickStand stand(2);
    ServerCar& car = stand.Car(2);
    car.PowerUnitBattery = 0.5f;
    car.GapTime = 1.25f;
    car.DrsTimers.BoostTimeMax = 4.0f;
    // Both timers are sent as the share of their maximum, scaled to 16 bits and rounded up: 1 / 4
    // x 65535 = 16383.75 gives 16384, and 3 / 4 x 65535 = 49151.25 gives 49152.
    car.DrsTimers.BoostTimeCurrent = 1.0f;
    car.DrsTimers.CooldownMax = 4.0f;
    car.DrsTimers.CooldownCurrent = 3.0f;
    ServerCarTestAccess::Lap(car) = 10;  // long past the drag reduction's activation laps
    car.SetRaceStartIndex(3);
    car.TrackProfileModifiersCache.StrongStatBuff = 0.5f;
    const auto slow = car.GetSlowTick();
    EXPECT_EQ(slow.Index, 2);
    EXPECT_EQ(slow.PowerUnitBattery, 32768);  // ceiling of 0.5 x 65535
    EXPECT_EQ(slow.DrsBoostTimeProgress, 16384);
    EXPECT_EQ(slow.DrsCooldownProgress, 49152);
    // The gap is sent as it is, unlike the battery and the drag reduction timers, so it needs no
    // rounding here.
    EXPECT_EQ(slow.GapTime, 1.25f);
    const auto init = car.GetInitTick();
    EXPECT_EQ(init.Index, 2);
    EXPECT_EQ(init.RaceStartIndex, 3);
    // The score is not the raw buff: a buff of 0.5 goes out as 0.75.
    EXPECT_EQ(init.TrackProfileScore, 0.75f);
}

TEST(CarTickTest, AReconciledCarTakesTheServersStateAndDrivesOnFromIt) {
    TickStand server;
    // Only the server's race is stepped, so the phone's cars are still on the grid and have to
    // take their new state from the records.
    server.Run(400);
    TickStand phone;
    // Starts at 1 to leave out the safety car.
    for (int32_t index = 1; index < server.race.Cars->NumCars(); ++index) {
        SCOPED_TRACE(index);
        ServerCar& source = server.Car(index);
        ServerCar& target = phone.Car(index);
        // Set before the record is taken and on the source alone, so the style has to travel in
        // the record.
        source.SetDrivingStyle(pitlune::EDrivingStyle::Attack);
        const CarTickFast tick = source.GetCarFastTick();
        target.ReconcileWithTick(tick);
        EXPECT_EQ(target.Transform.Position(), source.Transform.Position());
        // Compared without a tolerance, so the yaw must come through the record unrounded.
        EXPECT_EQ(target.Transform.Yaw(), source.Transform.Yaw());
        EXPECT_EQ(target.PhysicsBody.Velocity(), source.PhysicsBody.Velocity());
        // The record's sector count holds lap and sector in one number: 7 stands for lap 2, sector
        // 1.
        EXPECT_EQ(target.CurrentLap(), source.CurrentLap());
        EXPECT_EQ(target.CurrentSectorInLap(), source.CurrentSectorInLap());
        EXPECT_EQ(target.RaceRank(), source.RaceRank());
        EXPECT_EQ(target.DrivingStyle(), pitlune::EDrivingStyle::Attack);
        EXPECT_EQ(target.NextSpan(), source.NextSpan());
        EXPECT_EQ(target.PrevSpan(), source.PrevSpan());
        EXPECT_EQ(target.TrackDistance(), source.TrackDistance());
        EXPECT_FALSE(target.IsWaitingToBreakDown());  // a record says broken down or not, never "will"
        // The record of the reconciled car says what the server's said.
        const CarTickFast echoed = target.GetCarFastTick();
        EXPECT_EQ(echoed.WorldPosX, tick.WorldPosX);
        EXPECT_EQ(echoed.ElapsedSectors, tick.ElapsedSectors);
        EXPECT_EQ(echoed.NextSpan, tick.NextSpan);
        EXPECT_EQ(echoed.RaceRank, tick.RaceRank);
    }
    // The phone's race drives on from the server's state without leaving the track.
    phone.Run(60);
    // The server's race has not moved since the records were taken, so its distances are still the
    // ones the phone's cars started from.
    for (int32_t index = 1; index < phone.race.Cars->NumCars(); ++index) {
        EXPECT_GT(phone.Car(index).TrackDistance(), server.Car(index).TrackDistance()) << index;
    }
}

TEST(CarTickTest, APitStateFromTheServerHoldsOrReleasesTheCar) {
    struct Case {
        EPitState state;
        float queueBefore;
        float expectedQueue;
        float expectedPit;
    };
    // A held car gets a time of 999 in place of its own countdown, so it stays until a later
    // record lets it go. Queueing holds both timers, TyreChange and Repairing hold only the pit
    // time and leave the queue time as it was (2 stays 2), and None clears both, here 5 and 3 to
    // 0.
    const std::vector<Case> cases{
        {EPitState::Queueing, 0.0f, 999.0f, 999.0f},
        {EPitState::TyreChange, 2.0f, 2.0f, 999.0f},
        {EPitState::Repairing, 0.0f, 0.0f, 999.0f},
        {EPitState::None, 5.0f, 0.0f, 0.0f},
    };
    TickStand stand(2);
    ServerCar& car = stand.Car(1);
    for (const Case& c : cases) {
        // Taken afresh from the car for each case with only the pit state changed, so the other
        // fields match what the car already has.
        CarTickFast tick = car.GetCarFastTick();
        tick.PitState = c.state;
        ServerCarTestAccess::RemainingPitQueueTime(car) = c.queueBefore;
        // Starts at 3, which is neither of the expected results, so an untouched timer would fail
        // the check.
        ServerCarTestAccess::RemainingPitTime(car) = 3.0f;
        car.ReconcileWithTick(tick);
        EXPECT_EQ(ServerCarTestAccess::RemainingPitQueueTime(car), c.expectedQueue);
        EXPECT_EQ(ServerCarTestAccess::RemainingPitTime(car), c.expectedPit);
    }
}

TEST(CarTickTest, ARecordsRetirementBreakdownTyresAndDrsAreApplied) {
    TickStand stand(2);
    ServerCar& car = stand.Car(1);
    CarTickFast tick = car.GetCarFastTick();
    // These changes arrive in one record and must be applied together, without one undoing
    // another.
    tick.RetiredState = pitlune::ERetiredState::Crashed;
    tick.ComponentBreakdown = true;
    tick.CurrentTyres = pitlune::ETyreType::Hard;
    tick.NextTyres = pitlune::ETyreType::Medium;
    tick.DrsState = pitlune::ServerCarDrsState::OnCooldown;
    car.ReconcileWithTick(tick);
    EXPECT_EQ(car.RetiredState(), pitlune::ERetiredState::Crashed);
    EXPECT_TRUE(car.IsBrokenDown());
    EXPECT_EQ(car.CurrentTyres, pitlune::ETyreType::Hard);
    EXPECT_EQ(car.NextPitTyres(), pitlune::ETyreType::Medium);
    // The test sets no pit request of its own: being due in this lap goes with the next tyres
    // named by the record.
    EXPECT_TRUE(car.PittingThisLap());
    EXPECT_EQ(car.DrsBuff.DrsState, pitlune::ServerCarDrsState::OnCooldown);
}

TEST(CarTickTest, ANextSpanOutOfRangeIsLoggedOnceAndKeepsTheRacingLine) {
    TickStand stand(2);
    ServerCar& car = stand.Car(1);
    testing::CarLogCapture log;
    const int32_t nextBefore = car.NextSpan();
    CarTickFast tick = car.GetCarFastTick();
    // The two values lie just outside the valid range of 0 to NumSpans - 1. Both are given as
    // int16_t, the list needing one common type to be deduced.
    for (int16_t span : {int16_t(-1), static_cast<int16_t>(car.Layout()->NumSpans())}) {
        tick.NextSpan = span;
        car.ReconcileWithTick(tick);
        // The bad span is dropped and the car keeps its earlier one, so a wrong index does not
        // reach the layout.
        EXPECT_EQ(car.NextSpan(), nextBefore);
    }
    // Two bad records were applied, but the second adds no line.
    EXPECT_EQ(log.Count("which is out of range 0-"), 1);
}

}  // namespace
}  // namespace QZSimulation
