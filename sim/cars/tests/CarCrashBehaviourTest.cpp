/*
 * Pins the retirement logic of CarCrashBehaviour, first on its own and then inside a race. A
 * schedule in sectors is turned into an intention by the update calls, a crash moves the retired
 * state from None to Crashed, and a timer later moves it to RemovedFromTrack. The crash and
 * removal events carry these changes outward, and in the race tests the car answers them by
 * logging or by moving to its bay. The schedule has to be set before the intention is updated, and
 * the intention must stand before the hit, because it is read at the contact.
 */
#include "sim/cars/CarCrashBehaviour.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace QZSimulation {
namespace {

using pitlune::ECrashType;
using pitlune::ERetiredState;
using KilnEngineNetStandard::HVector3;

// The start is inclusive and both ends are exclusive: with 4, 10 and 12, sector 4 is ready and 10
// is not, and a leader on 11 is fine while one on 12 is not.
TEST(CarCrashBehaviourTest, CrashIntentionHoldsOnlyInsideItsWindow) {
    struct Case {
        const char* name;
        int32_t sectors;
        int32_t leaderSectors;
        bool ready;
    };
    // Crash from sector 4 until sector 10, while the leader has done fewer than 12.
    const Case cases[] = {{"before", 3, 5, false},      {"first sector", 4, 5, true}, {"last sector", 9, 11, true},
                          {"window closed", 10, 11, false}, {"leader too far", 5, 12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarCrashBehaviour crash;
        crash.ScheduleCrash(4, 10, 12);
        crash.UpdateCrashIntention(c.sectors, c.leaderSectors);
        EXPECT_EQ(crash.IsReadyToCrash, c.ready);
    }
    CarCrashBehaviour unscheduled;
    // With no schedule, even a high sector count must not make the car ready, and the lap getters
    // give 0, which no scheduled lap can be.
    unscheduled.UpdateCrashIntention(20, 0);
    EXPECT_FALSE(unscheduled.IsReadyToCrash);
    EXPECT_EQ(unscheduled.LapToCrash(), 0);
    EXPECT_EQ(unscheduled.LapToBreakdown(), 0);

    CarCrashBehaviour scheduled;
    scheduled.ScheduleCrash(7, 20, 20);
    scheduled.ScheduleBreakdown(3);
    // Sectors count from 0 and laps from 1, with three sectors to a lap: 7 / 3 is 2, plus 1 gives
    // lap 3. Breakdown sector 3 is the first of lap 2.
    EXPECT_EQ(scheduled.LapToCrash(), 3);
    EXPECT_EQ(scheduled.LapToBreakdown(), 2);
    scheduled.UpdateBreakdownIntention(2);
    EXPECT_FALSE(scheduled.IsReadyToBreakdown);
    scheduled.UpdateBreakdownIntention(3);
    EXPECT_TRUE(scheduled.IsReadyToBreakdown);
    // Sectors done minus the scheduled sector, 9 - 7.
    EXPECT_EQ(scheduled.GetCrashSectorDelta(9), 2);
    scheduled.ResetCrashSchedule();
    EXPECT_FALSE(scheduled.IsSetToCrash());
}

TEST(CarCrashBehaviourTest, ACrashedCarIsRemovedOnceFifteenSecondsHavePassed) {
    CarCrashBehaviour crash;
    std::vector<ECrashType> crashes;
    int removals = 0;
    auto crashed = crash.OnCarCrashed.Subscribe([&](ECrashType type) { crashes.push_back(type); });
    auto removed = crash.OnCarRemovedFromTrack.Subscribe([&] { ++removals; });
    // Time spent before a crash must not count. If these 20 s did, the car would be removed on the
    // first update after it crashes.
    crash.UpdateTrackRemoval(20.0f);
    EXPECT_EQ(removals, 0);
    crash.Crash(ECrashType::WallHit);
    // The first crash stands: a second one on a retired car raises no event and does not replace
    // the type.
    crash.Crash(ECrashType::CarHit);
    EXPECT_EQ(crashes, std::vector<ECrashType>{ECrashType::WallHit});
    for (int i = 0; i < 3; ++i) crash.UpdateTrackRemoval(5.0f);
    // Exactly 15 s is not yet more than 15 s.
    EXPECT_EQ(crash.RetiredState, ERetiredState::Crashed);
    crash.UpdateTrackRemoval(0.001f);
    EXPECT_EQ(crash.RetiredState, ERetiredState::RemovedFromTrack);
    EXPECT_EQ(removals, 1);
    // Removing a removed car does nothing, so listeners hear of it once.
    crash.RemoveFromTrack();
    EXPECT_EQ(removals, 1);

    crash.AddImpulse(-4.0f);
    crash.AddImpulse(-2.0f);
    EXPECT_EQ(crash.MeanCollisionImpulse(), -3.0f);
    // Clears the impulse sum along with the state. The mean over no inputs is then 0, not a
    // division by zero.
    crash.ResetRetiredState();
    EXPECT_EQ(crash.RetiredState, ERetiredState::None);
    EXPECT_EQ(crash.MeanCollisionImpulse(), 0.0f);
}

TEST(CarCrashBehaviourTest, ACarStuckForFifteenSecondsCountsAsCrashed) {
    CarCrashBehaviour crash;
    std::vector<ECrashType> crashes;
    auto crashed = crash.OnCarCrashed.Subscribe([&](ECrashType type) { crashes.push_back(type); });
    crash.UpdateStuck(true, 10.0f);
    // Free running drains the stuck time at the same rate and does not clear it: 10 - 4 + 8 = 14,
    // still under the limit.
    crash.UpdateStuck(false, 4.0f);
    crash.UpdateStuck(true, 8.0f);
    EXPECT_EQ(crash.TimeSpentStuck(), 14.0f);
    EXPECT_EQ(crash.RetiredState, ERetiredState::None);
    // The drain stops at 0. Were it to run on to 14 - 30 = -16, the 15.5 s that follow would not
    // reach the limit.
    crash.UpdateStuck(false, 30.0f);
    EXPECT_EQ(crash.TimeSpentStuck(), 0.0f);
    crash.UpdateStuck(true, 15.5f);
    EXPECT_EQ(crash.RetiredState, ERetiredState::Crashed);
    EXPECT_EQ(crashes, std::vector<ECrashType>{ECrashType::Stuck});
}

TEST(CarCrashBehaviourTest, ARemovedCarIsPlacedInItsTeamsBay) {
    testing::CarLogCapture log;
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    // Layout points are 3D with the ground in x and z, while the car lives in 2D, so z is compared
    // with the car's y below.
    const HVector3 bay = race.Layout->GetPitStopPosition(ServerCarTestAccess::PitStopPoint(car));
    car.CrashBehaviour.Crash(ECrashType::WallHit);
    EXPECT_EQ(log.Count("[Car Crash] " + car.ToString() + " in rank 1, crash type: WallHit"), 1);
    // Called on the crash behaviour alone. The car is moved to its bay as a consequence of the
    // state change.
    car.CrashBehaviour.RemoveFromTrack();
    EXPECT_TRUE(car.RemovedFromTrack());
    EXPECT_FLOAT_EQ(car.Transform.Position().x, bay.x);
    EXPECT_FLOAT_EQ(car.Transform.Position().y, bay.z);
    // Removed, it sits on its bay's span and takes no part in collisions or the race step.
    EXPECT_EQ(car.NextSpan(), race.Layout->GetPointFirstSpan(ServerCarTestAccess::PitStopPointIndex(car)));
    EXPECT_EQ(car.GetOverlapCars(), 0u);
    // A full race step must leave the removed car in place and its lap clock at 0.
    car.RaceUpdate(0.0528f);
    EXPECT_FLOAT_EQ(car.Transform.Position().x, bay.x);
    EXPECT_EQ(car.CurrentLapTime(), 0.0f);
}

// An AI car on the oval due to crash, half a car width into the left wall.
struct CarAtTheWall {
    CarAtTheWall() : race(testing::OvalLayout(), testing::MakeCarTestRules()), car(race.AddAICar(0.5f, 0, 0)) {
        race.Start();
        // The window opens at sector 0, so the car is due from the start and a row has to change
        // something to prevent the crash.
        car.CrashBehaviour.ScheduleCrash(0, 10, 10);
        car.CrashBehaviour.UpdateCrashIntention(0, 0);
    }
    // Puts the car into the wall with 5 m/s towards it and runs one track collision. Call it after
    // the conditions are arranged, since the contact decides on the retirement.
    void HitTheWall() {
        const TrackLayout& layout = *race.Layout;
        const int32_t span = testing::SpanAtDistance(layout, 60.0f);
        const float runOff = layout.GetPoint(layout.GetSpan(span).TrackPoint0).RunOffWidthLeft;
        car.TeleportToPosition(span, -(runOff + 0.5f) / layout.GetSpan(span).Width);
        car.PhysicsBody.SetVelocity(car.Transform.Right() * -5.0f);
        car.CollideWithTrack();
    }
    // Must stay declared before car: members are initialised in this order, and car is bound to
    // what race.AddAICar returns.
    testing::TestRace race;
    ServerCar& car;
};

TEST(CarCrashBehaviourTest, ACarDueToCrashRetiresOnAWallUnlessItIgnoresCollisions) {
    struct Case {
        const char* name;
        void (*arrange)(CarAtTheWall&);
        bool crashes;
    };
    const Case cases[] = {
        {"due", [](CarAtTheWall&) {}, true},
        {"window closed", [](CarAtTheWall& t) { t.car.CrashBehaviour.UpdateCrashIntention(10, 0); }, false},
        {"tutorial race", [](CarAtTheWall& t) { t.car.DisableBreakdownsAndCollisions = true; }, false},
        {"safety car out", [](CarAtTheWall& t) { t.race.State->IsSafetyCarActive = true; }, false},
        {"finished", [](CarAtTheWall& t) { ServerCarTestAccess::Finished(t.car) = true; }, false},
        {"heading for the pit lane",
         [](CarAtTheWall& t) {
             // Both flags are set so that the row describes a car past the first race sector and
             // on its way to the pits.
             ServerCarTestAccess::InFirstRaceSector(t.car) = false;
             ServerCarTestAccess::InOrHeadingForPitLane(t.car) = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarAtTheWall t;
        c.arrange(t);
        EXPECT_EQ(t.car.IsTryingToCrash(), c.crashes);
        t.HitTheWall();
        // The wall still counts the hit in the rows that do not crash, so the conditions hold back
        // the retirement and not the collision response.
        EXPECT_GT(t.car.NumWallCollisions(), 0);
        EXPECT_EQ(t.car.RetiredState(), c.crashes ? ERetiredState::Crashed : ERetiredState::None);
    }
}

TEST(CarCrashBehaviourTest, TheCrashLogNamesTheSectorsSinceTheScheduledOne) {
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    // The step limit turns a car that never gets round into a failure at the check below and not
    // an endless loop.
    for (int step = 0; step < 20000 && car.NumberOfSectorsCompleted() < 2; ++step) race.Step();
    ASSERT_EQ(car.NumberOfSectorsCompleted(), 2);
    car.CrashBehaviour.ScheduleCrash(0, 10, 10);
    car.CrashBehaviour.UpdateCrashIntention(car.NumberOfSectorsCompleted(), 0);
    // Capturing starts after the drive, so log lines written on the way are not counted.
    testing::CarLogCapture log;
    // Asks for the crash directly, without a wall. Two sectors done minus scheduled sector 0 gives
    // the delta of 2.
    car.CheckCrash(ECrashType::WallHit);
    EXPECT_EQ(car.CrashSectorDelta(), 2);
    EXPECT_EQ(log.Count("crash type: WallHit, crash sector delta = 2"), 1);
}

}  // namespace
}  // namespace QZSimulation
