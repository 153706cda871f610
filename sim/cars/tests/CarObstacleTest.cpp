/*
 * Places cars by hand on an oval and checks how one car reacts to the others: which sections of
 * its racing line it marks as blocked, whether it follows or overtakes, and how it queues behind
 * the safety car. Most tests go through the same order: place the cars, refresh the shared span
 * map and cached values, run the obstacle scan, then read the slots of the racing line. The
 * decision tests add the avoidance step and read the car being followed and the chosen line. The
 * last tests take the safety car through its states, first by direct calls and then by stepping
 * the whole race.
 */
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HVector2;
using Access = ServerCarTestAccess;

// Cars placed by hand on the oval: a span, a lateral line and a track distance each; then
// the span occupancy map and the cached car values are refreshed as the race pass does.
struct Scene {
    // The safety car is added first and so takes index 0, which moves the AI cars up to start at
    // 1. Without it they start at 0.
    explicit Scene(int count, bool safetyCar = false) : race(testing::OvalLayout(), testing::MakeCarTestRules()) {
        if (safetyCar) race.AddSafetyCar();
        for (int i = 0; i < count; ++i) race.AddAICar(0.5f, i, 0);
        race.Start();
    }
    ServerCar& Car(int index) { return race.Cars->CarAtIndex(index); }
    // Nothing derives trackDistance from span, so the gap between two cars is whatever the test
    // passes: 60 and 75 make the second car 15 m ahead. Call Refresh() after the last Place(), or
    // the scan works from the old positions.
    void Place(ServerCar& car, int32_t span, float line, float trackDistance, float speed = 30.0f) {
        car.TeleportToPosition(span, line);
        // A teleport leaves the corners on the old heading until the car next moves.
        car.Transform.SetPosition(car.Transform.Position());
        // Must follow the teleport, because the velocity is built from the heading the car has at
        // its new place.
        car.PhysicsBody.SetVelocity(car.Transform.Forward() * speed);
        car.TrackSpeed = speed;
        // A car starts on lap 0; lap 1 puts it in the race proper.
        Access::Lap(car) = 1;
        Access::LapDistance(car) = trackDistance;
        car.SetTrackDistance(trackDistance);
    }
    // Needed again after each change to a car's place or speed. The span map comes from the cars'
    // positions, and the cached values from their fields.
    void Refresh() {
        race.State->m_spanCarMap->UpdateTouchedSpans(race.Cars->FastServerCars());
        race.Cars->UpdateCachedCars();
    }
    testing::TestRace race;
};

TEST(CarObstacleScanTest, ACarAheadBlocksTheSectionsUnderIt) {
    Scene scene(2);
    ServerCar& car = scene.Car(0);
    ServerCar& ahead = scene.Car(1);
    const int32_t span = testing::SpanAtDistance(*scene.race.Layout, 250.0f);
    scene.Place(car, span, 0.5f, 60.0f);
    scene.Place(ahead, span + 3, 0.3f, 75.0f, 20.0f);
    scene.Refresh();
    // Sets the limit for which cars count as obstacles: the car ahead does 20 and is marked, and
    // further down it does 60 and is ignored.
    Access::MaxSpeedField(car) = 50.0f;
    car.UpdateObstacles();
    // Slots count from the car's own span, so a car placed three spans on shows up in slot 3 and
    // slot 0 stays clear.
    const SpanBlockers& blocked = car.RacingLine.GetSpans()[3].Blocked;
    EXPECT_FALSE(blocked.IsClear());
    // The car at line 0.3 covers the sections around 0.3 x 12 = 3.6.
    EXPECT_EQ(blocked.Get(3), ahead.CarIndex());
    // Get() answers -1 for a section nobody blocks.
    EXPECT_EQ(blocked.Get(9), -1);
    EXPECT_TRUE(car.RacingLine.GetSpans()[0].Blocked.IsClear());
    // Not followed (no future spans tracked): the section speeds stay free.
    for (uint8_t speed : car.SpanSectionMaxSpeed()) EXPECT_EQ(speed, ServerCar::k_maxSpanSectionSpeed);

    // A car faster than this car's maximum speed is ignored.
    ahead.TrackSpeed = 60.0f;
    scene.Refresh();
    car.UpdateObstacles();
    EXPECT_TRUE(car.RacingLine.GetSpans()[3].Blocked.IsClear());

    // With no spans to look at there is no congestion and nothing is blocked.
    ahead.TrackSpeed = 20.0f;
    // The slower speed makes the car ahead an obstacle again, so the clear slots below can only
    // come from the span count of 0.
    scene.Refresh();
    scene.race.Rules->OvertakeAndDefendSettings.MaxOvertakeLineSpanCount = 0;
    // Starts from a non-zero value to prove that the scan resets it.
    car.SetCongestion(5);
    car.UpdateObstacles();
    EXPECT_EQ(car.Congestion(), 0);
    for (const RacingSpan& slot : car.RacingLine.GetSpans()) EXPECT_TRUE(slot.Blocked.IsClear());
}

TEST(CarObstacleScanTest, ACarOverTheRightEdgeSpillsIntoTheWordsTopBits) {
    Scene scene(2);
    ServerCar& car = scene.Car(0);
    ServerCar& ahead = scene.Car(1);
    const int32_t span = testing::SpanAtDistance(*scene.race.Layout, 250.0f);
    scene.Place(car, span, 0.5f, 60.0f);
    // 0.97 x 12 = 11.64, so the car sits on the last section and its width reaches past the right
    // edge.
    scene.Place(ahead, span + 3, 0.97f, 75.0f, 20.0f);
    scene.Refresh();
    Access::MaxSpeedField(car) = 50.0f;
    car.UpdateObstacles();
    const SpanBlockers& blocked = car.RacingLine.GetSpans()[3].Blocked;
    EXPECT_EQ(blocked.Get(11), ahead.CarIndex());
    // An interval reaching 1.0 ends on section 12: four bits above the twelve sections.
    EXPECT_EQ(blocked.bits >> 60, static_cast<uint64_t>(ahead.CarIndex() + 1));
    // Twelve sections take up the low 60 bits, and the spill leaves car index 1 + 1 = 2 in the
    // bits above. That must not read as the pit garage mark.
    EXPECT_FALSE(blocked.IsPitGarage());
    // Sections 10 and 11 count as blocked; the spill on section 12 doesn't.
    EXPECT_EQ(blocked.numBlockedSections(), 12 - 10);
}

TEST(CarObstacleScanTest, OfTwoCarsOnOneSectionTheOneFurtherBackInTheRaceIsNamed) {
    Scene scene(3);
    ServerCar& car = scene.Car(0);
    ServerCar& second = scene.Car(1);
    ServerCar& third = scene.Car(2);
    const int32_t span = testing::SpanAtDistance(*scene.race.Layout, 250.0f);
    scene.Place(car, span, 0.5f, 60.0f);
    // The two cars are centred at 0.44 x 12 = 5.28 and 0.56 x 12 = 6.72. Each is wide enough to
    // reach section 5, which makes it the contested one.
    scene.Place(second, span + 4, 0.44f, 80.0f, 20.0f);
    scene.Place(third, span + 4, 0.56f, 80.5f, 20.0f);
    second.SetRaceRank(2);
    third.SetRaceRank(3);
    scene.Refresh();
    Access::MaxSpeedField(car) = 50.0f;
    car.UpdateObstacles();
    const SpanBlockers& blocked = car.RacingLine.GetSpans()[4].Blocked;
    EXPECT_EQ(blocked.Get(4), second.CarIndex());
    EXPECT_EQ(blocked.Get(6), third.CarIndex());
    // The shared middle section names the car of the larger rank number.
    EXPECT_EQ(blocked.Get(5), third.CarIndex());
}

TEST(CarObstacleScanTest, InThePitLaneACarJustBehindDoesNotCountAsBehind) {
    struct Case {
        float behind;
        int32_t congestion;
        bool marked;
    };
    // 1.375 m behind still counts as close ahead (and a moving car blocks the lane);
    // 1.376 m behind is behind.
    const Case cases[] = {{1.375f, 0, true}, {1.376f, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behind);
        Scene scene(2);
        ServerCar& car = scene.Car(0);
        ServerCar& other = scene.Car(1);
        // Pit lane spans are numbered after those of the main loop.
        const int32_t pitSpan = scene.race.Layout->NumMainLoopSpans + 5;
        scene.Place(car, pitSpan, 0.5f, 100.0f, 10.0f);
        // Both cars share span and line, so the track distance alone decides whether the other one
        // is ahead or behind.
        scene.Place(other, pitSpan, 0.5f, 100.0f - c.behind, 10.0f);
        car.InPitLane = true;
        other.InPitLane = true;
        scene.Refresh();
        car.UpdateObstacles();
        // A car that counts as behind adds to the congestion and blocks nothing. One that still
        // counts as ahead does the reverse.
        EXPECT_EQ(car.Congestion(), c.congestion);
        const SpanBlockers& blocked = car.RacingLine.GetSpans()[0].Blocked;
        // In the pit lane a marked car blocks the full width, all twelve sections, because there
        // is no room to pass.
        EXPECT_EQ(blocked.numBlockedSections(), c.marked ? 12 : 0);
    }
}

// The same approach is run twice, 15 m behind a car doing 20 against 40. Only the tyres of the car
// ahead differ, so they alone turn following into overtaking.
TEST(CarObstacleDecisionTest, FollowsACarItCannotPassAndOvertakesEasyPrey) {
    struct Case {
        const char* name;
        bool wornTyres;
        bool follows;
    };
    const Case cases[] = {{"equal car", false, true}, {"car on worn-out tyres", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(2);
        ServerCar& car = scene.Car(0);
        ServerCar& ahead = scene.Car(1);
        const int32_t span = testing::SpanAtDistance(*scene.race.Layout, 250.0f);
        scene.Place(car, span, 0.5f, 300.0f, 40.0f);
        scene.Place(ahead, span + 3, 0.5f, 315.0f, 20.0f);
        // Set before Refresh() so that values cached from the car already reflect it.
        if (c.wornTyres) ahead.TyreCondition = 0.0f;
        scene.Refresh();
        Access::MaxSpeedField(car) = 50.0f;
        car.UpdateObstacles();
        car.AvoidObstacles(0.0528f);
        EXPECT_EQ(car.SlowDownForCar().HasTarget, c.follows);
        if (c.follows) {
            EXPECT_EQ(car.SlowDownForCar().Car, &ahead);
            // -1 means that no overtaking line was chosen. In the other case a line is chosen and
            // slot 5 moves off the middle.
            EXPECT_EQ(car.Debug.BestLine, -1.0f);
        } else {
            EXPECT_GT(car.Debug.BestLine, 0.0f);
            EXPECT_NE(car.RacingLine.GetLine(5), 0.5f);
        }
    }
}

TEST(CarObstacleDecisionTest, InItsFirstSectorACarIgnoresThePitLane) {
    Scene scene(1);
    ServerCar& car = scene.Car(0);
    const TrackLayout& layout = *scene.race.Layout;
    // Ten spans before the pit lane branches off, pitting this lap.
    scene.Place(car, layout.pitLaneStartSpan - 10, 0.5f, 500.0f);
    car.SetPittingThisLap(true);
    scene.Refresh();
    // Brings the racing line up to date with the new position, so that it reaches the pit lane
    // spans.
    car.PreUpdate();
    // Both conditions are asserted first, so the false answer below is due to the first sector and
    // not to a racing line that misses the pit lane.
    ASSERT_TRUE(car.RacingLine.DoesRacingLineIntersectPitLaneSpans());
    ASSERT_TRUE(Access::InFirstRaceSector(car));
    EXPECT_FALSE(car.IsInOrHeadingForPitLane());
    Access::InFirstRaceSector(car) = false;
    EXPECT_TRUE(car.IsInOrHeadingForPitLane());
    // Heading for the pit lane the car drives down the middle of every slot.
    car.RaceUpdate(0.0528f);
    for (const RacingSpan& slot : car.RacingLine.GetSpans()) {
        if (!slot.Blocked.IsPitGarage()) {
            EXPECT_EQ(slot.Line, 0.5f);
        }
    }
}

TEST(CarSafetyCarQueueTest, CongestedCarsCloseBehindHoldTheirLine) {
    Scene scene(2);
    ServerCar& car = scene.Car(0);
    ServerCar& ahead = scene.Car(1);
    const int32_t span = testing::SpanAtDistance(*scene.race.Layout, 250.0f);
    scene.Place(car, span, 0.2f, 300.0f);
    scene.Place(ahead, span + 1, 0.5f, 302.0f);
    scene.race.State->IsSafetyCarActive = true;
    // The car to follow is set by hand, since this test calls the avoidance step without the scan
    // that would find one.
    Access::SlowDownForCar(car).Set(&ahead, 2.0f, 0.0f);
    car.SetCongestion(2);
    const float before = car.RacingLine.GetLine(10);
    car.AvoidObstaclesWhileSafetyCarOnTrack(0.0528f);
    // Exact equality, because holding the line means that the slot isn't touched at all.
    EXPECT_EQ(car.RacingLine.GetLine(10), before);
    // Without the congestion the line returns towards the ideal line.
    car.SetCongestion(1);
    // Only the congestion has changed since the first call, from 2 to 1, so it alone decides
    // between holding the line and returning.
    car.AvoidObstaclesWhileSafetyCarOnTrack(0.0528f);
    EXPECT_NE(car.RacingLine.GetLine(10), before);
}

TEST(CarSafetyCarQueueTest, TheQueueFollowsRaceOrder) {
    Scene scene(3, true);
    ServerCar& safety = scene.Car(0);
    ServerCar& leader = scene.Car(1);
    ServerCar& second = scene.Car(2);
    ServerCar& third = scene.Car(3);
    const int32_t span = testing::SpanAtDistance(*scene.race.Layout, 300.0f);
    safety.SetPittingThisLap(false);
    // The four cars stand 10 m apart, from the safety car at 330 m back to the third car at 300 m,
    // with ranks that match their order on track.
    scene.Place(safety, span + 6, 0.5f, 330.0f, 20.0f);
    scene.Place(leader, span + 4, 0.5f, 320.0f, 20.0f);
    scene.Place(second, span + 2, 0.5f, 310.0f, 20.0f);
    scene.Place(third, span, 0.5f, 300.0f, 20.0f);
    leader.SetRaceRank(1);
    second.SetRaceRank(2);
    third.SetRaceRank(3);
    scene.race.State->IsSafetyCarActive = true;
    scene.race.State->SafetyCarState = pitlune::ESafetyCarState::Racing;
    scene.Refresh();
    for (ServerCar* car : {&leader, &second, &third}) car->UpdateObstaclesWhileSafetyCarOnTrack();
    // The leader has no racing car in front and queues behind the safety car. Each of the others
    // takes the car one rank better.
    EXPECT_EQ(leader.SlowDownForCar().Car, &safety);
    EXPECT_EQ(second.SlowDownForCar().Car, &leader);
    EXPECT_EQ(third.SlowDownForCar().Car, &second);
    EXPECT_FLOAT_EQ(third.SlowDownForCar().DistanceToCar, 10.0f);
}

TEST(CarSafetyCarTest, PitDecisionsByState) {
    struct Case {
        pitlune::ESafetyCarState state;
        bool brokenDownCars;
        bool pitting;
        float pitTime;
    };
    const float largest = std::numeric_limits<float>::max();
    // Out of play the pit time is the largest float, so the stop doesn't run out. While racing,
    // the safety car comes in only when no broken-down cars are left on the track.
    const Case cases[] = {
        {pitlune::ESafetyCarState::NotInPlay, false, true, largest},
        {pitlune::ESafetyCarState::WaitingInPit, false, false, 0.0f},
        {pitlune::ESafetyCarState::Racing, false, true, 0.0f},
        {pitlune::ESafetyCarState::Racing, true, false, 0.0f},
        {pitlune::ESafetyCarState::LeavingPit, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Scene scene(1, true);
        ServerCar& safety = scene.Car(0);
        // Each case starts from the waiting state, where pitting is off, and with 2 s of queue
        // time set by hand. A pitting flag of true or a queue time of 0 afterwards must therefore
        // come from the second call.
        safety.UpdateSafetyCarAI(pitlune::ESafetyCarState::WaitingInPit, false);
        Access::RemainingPitQueueTime(safety) = 2.0f;
        safety.UpdateSafetyCarAI(c.state, c.brokenDownCars);
        EXPECT_EQ(safety.PittingThisLap(), c.pitting);
        EXPECT_EQ(Access::RemainingPitTime(safety), c.pitTime);
        if (c.state == pitlune::ESafetyCarState::WaitingInPit || c.state == pitlune::ESafetyCarState::NotInPlay) {
            EXPECT_EQ(Access::RemainingPitQueueTime(safety), 0.0f);
        }
    }
}

TEST(CarSafetyCarTest, OutOfPlayItStaysInItsBayAndWaitingItIsHeld) {
    Scene scene(1, true);
    ServerCar& safety = scene.Car(0);
    // A copy, because the transform changes as the race is stepped.
    const HVector2 bay = safety.Transform.Position();
    for (int step = 0; step < 100; ++step) scene.race.Step();
    EXPECT_EQ(safety.Transform.Position().x, bay.x);
    EXPECT_EQ(safety.Transform.Position().y, bay.y);

    scene.race.State->SafetyCarState = pitlune::ESafetyCarState::WaitingInPit;
    for (int step = 0; step < 100; ++step) scene.race.Step();
    // No pit time is left while it waits, so it is the hard stop that keeps the car in its bay.
    EXPECT_EQ(Access::RemainingPitTime(safety), 0.0f);
    EXPECT_TRUE(Access::HardStop(safety));
    EXPECT_NEAR(HVector2::Distance(safety.Transform.Position(), bay), 0.0f, 1e-3f);

    // Leaving its bay it drives off down the pit lane.
    scene.race.State->SafetyCarState = pitlune::ESafetyCarState::LeavingPit;
    for (int step = 0; step < 100; ++step) scene.race.Step();
    EXPECT_GT(HVector2::Distance(safety.Transform.Position(), bay), 10.0f);
}

}  // namespace
}  // namespace QZSimulation
