/*
 * Pins how a ServerCar answers contact with track walls and with other cars: the change of
 * velocity, the push out of the overlap, the hit counters and the crash state. A test sets
 * position, heading and velocity first, makes a collision call, then reads the result back from
 * the car. Wall contacts enter through HandleWallCollision with a ready-made contact, or through
 * CollideWithTrack, which works from the car's place on the track. Car contacts enter through
 * CollideWithCar, where a single call updates both cars.
 */
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/math/HMathf.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HVector2;
using testing::LoneCar;
using Access = ServerCarTestAccess;

// Two cars on their own, both heading along +y.
struct TwoCars {
    // Yaw 0 lays both cars along the y axis, so offsets in y are nose to tail and offsets in x are
    // side to side.
    TwoCars() {
        a.Car->Transform.SetYaw(0.0f);
        b.Car->Transform.SetYaw(0.0f);
    }
    // Moves the centres only. Velocities stay as they are, so a test can put the cars back into
    // contact after a hit has pushed them apart.
    void Place(HVector2 aPosition, HVector2 bPosition) {
        a.Car->Transform.SetPosition(aPosition);
        b.Car->Transform.SetPosition(bPosition);
    }
    LoneCar a;
    LoneCar b;
};

TEST(CarWallCollisionTest, ResponseRemovesTheApproachSpeedAndPushesTheCarBack) {
    struct Case {
        const char* name;
        HVector2 velocity;
        bool crashed;
        bool counted;
        HVector2 expectedVelocity;
        float pushOut;
    };
    // A wall on the car's left with its normal pointing right (into the track), touched at
    // the car's left side level with its centre, 0.5 m too deep.
    const Case cases[] = {
        {"sliding into it", HVector2(-4.0f, 10.0f), false, true, HVector2(0.0f, 10.0f), 0.5f},
        {"moving away", HVector2(4.0f, 10.0f), false, false, HVector2(4.0f, 10.0f), 0.5f},
        {"crashed, fast", HVector2(-4.0f, 10.0f), true, true, HVector2(0.0f, 8.0f), 0.05f},
        {"crashed, slow", HVector2(-1.0f, 2.0f), true, true, HVector2(0.0f, 0.0f), 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh car for each row, since the collision count and the crashed state would carry
        // over.
        LoneCar lone;
        ServerCar& car = *lone.Car;
        car.Transform.SetPosition(HVector2(0.0f, 0.0f));
        car.PhysicsBody.SetVelocity(c.velocity);
        // Has to come before the contact, because the response depends on whether the car has
        // already crashed.
        if (c.crashed) car.CrashBehaviour.Crash(pitlune::ECrashType::WallHit);
        car.HandleWallCollision(-0.5f, HVector2(1.0f, 0.0f), HVector2(-1.1f, 0.0f));
        EXPECT_NEAR(car.PhysicsBody.Velocity().x, c.expectedVelocity.x, 1e-4f);
        EXPECT_NEAR(car.PhysicsBody.Velocity().y, c.expectedVelocity.y, 1e-4f);
        EXPECT_NEAR(car.Transform.Position().x, c.pushOut, 1e-6f);
        EXPECT_EQ(car.NumWallCollisions(), c.counted ? 1 : 0);
        EXPECT_EQ(car.IsColliding, c.counted);
    }

    // A positive depth is no contact.
    LoneCar lone;
    lone.Car->PhysicsBody.SetVelocity(HVector2(-4.0f, 0.0f));
    lone.Car->HandleWallCollision(0.1f, HVector2(1.0f, 0.0f), HVector2(-1.1f, 0.0f));
    EXPECT_EQ(lone.Car->NumWallCollisions(), 0);
    EXPECT_EQ(lone.Car->Transform.Position().x, 0.0f);
}

TEST(CarWallCollisionTest, TrackWallsHoldTheCarExceptOnTheWayIntoItsBay) {
    const auto& layout = testing::OvalLayout();
    testing::TestRace race(layout, testing::MakeCarTestRules());
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    const int32_t span = testing::SpanAtDistance(*layout, 60.0f);
    const float width = layout->GetSpan(span).Width;
    // Lateral positions are fractions of the span width that grow to the right, with 0 at the left
    // track edge. The run-off is in metres, hence the division: 2 m of run-off on a 10 m span
    // would give -(2 + 0.5) / 10 = -0.25.
    const float runOff = layout->GetPoint(layout->GetSpan(span).TrackPoint0).RunOffWidthLeft;
    // Centre half a car width beyond the left wall: two corners are behind it.
    const float line = -(runOff + 0.5f) / width;

    car.TeleportToPosition(span, line);
    // Right() is read after the teleport, so the 5 m/s points left relative to the heading the car
    // has now.
    car.PhysicsBody.SetVelocity(car.Transform.Right() * -5.0f);
    const HVector2 before = car.Transform.Position();
    car.CollideWithTrack();
    EXPECT_GT(car.NumWallCollisions(), 0);
    EXPECT_GT(HVector2::Distance(before, car.Transform.Position()), 0.5f);
    EXPECT_GT(layout->GetLRCoordinateOnSpan(span, car.Transform.Position()), line);

    // In the pit lane within 30 m of its bay's entry the car passes through the walls.
    car.TeleportToTeamPits();
    car.BuildRacingLine(layout->GetPointFirstSpan(Access::PitStopPointIndex(car)));
    car.InferPrevSpansFromNext();
    car.PreUpdate();
    car.UpdateDriving(0.0f);
    // Without this state the unchanged count and position below would prove nothing about the
    // walls being ignored.
    ASSERT_TRUE(car.ApproachingPitStop());
    // The first half of the test has already counted wall hits, so the check is against this value
    // and not against 0.
    const int32_t walls = car.NumWallCollisions();
    const HVector2 inBay = car.Transform.Position();
    car.CollideWithTrack();
    EXPECT_EQ(car.NumWallCollisions(), walls);
    EXPECT_EQ(car.Transform.Position().x, inBay.x);
    EXPECT_EQ(car.Transform.Position().y, inBay.y);
}

TEST(CarCarCollisionTest, ApproachingCarsExchangeMomentumAndArePushedApart) {
    TwoCars cars;
    ServerCar& a = *cars.a.Car;
    ServerCar& b = *cars.b.Car;
    // a's nose is 0.5 m into b's tail.
    cars.Place(HVector2(0.0f, 0.0f), HVector2(0.0f, 5.0f));
    a.PhysicsBody.SetVelocity(HVector2(0.0f, 10.0f));
    a.CollideWithCar(b);
    const float total = a.PhysicsBody.Momentum().y + b.PhysicsBody.Momentum().y;
    // b starts at rest, so the sum must equal what a brought in: 7000 at 10 m/s, which is a mass
    // of 700.
    EXPECT_NEAR(total, 7000.0f, 0.01f);
    EXPECT_LT(a.PhysicsBody.Velocity().y, 10.0f);
    EXPECT_GT(b.PhysicsBody.Velocity().y, 0.0f);
    // Each is pushed out by a tenth of the depth, away from the other.
    EXPECT_NEAR(a.Transform.Position().y, -0.05f, 1e-5f);
    // With centres 5 m apart and 0.5 m of overlap, a tenth of the depth moves b from 5 to 5.05.
    EXPECT_NEAR(b.Transform.Position().y, 5.05f, 1e-5f);
    for (ServerCar* car : {&a, &b}) {
        EXPECT_EQ(car->NumCarCollisions(), 1);
        EXPECT_TRUE(car->IsColliding);
        EXPECT_EQ(car->CrashBehaviour.TotalCollisionImpulseInputs, 1);
        EXPECT_LT(car->CrashBehaviour.TotalCollisionImpulse, 0.0f);
    }
}

// a backs away at 3 m/s while the boxes still overlap. The push does not depend on approach, but
// the momentum exchange and the hit count do.
TEST(CarCarCollisionTest, OverlapWithoutApproachOnlyPushesApart) {
    TwoCars cars;
    ServerCar& a = *cars.a.Car;
    ServerCar& b = *cars.b.Car;
    cars.Place(HVector2(0.0f, 0.0f), HVector2(0.0f, 5.0f));
    a.PhysicsBody.SetVelocity(HVector2(0.0f, -3.0f));
    a.CollideWithCar(b);
    EXPECT_FLOAT_EQ(a.PhysicsBody.Velocity().y, -3.0f);
    EXPECT_EQ(b.Speed(), 0.0f);
    EXPECT_NEAR(b.Transform.Position().y, 5.05f, 1e-5f);
    EXPECT_EQ(a.NumCarCollisions(), 0);
    EXPECT_FALSE(a.IsColliding);
}

TEST(CarCarCollisionTest, SeparatedBoxesAreLeftAlone) {
    struct Case {
        const char* name;
        HVector2 other;
    };
    // Only one axis needs to be within a car length for the box test to run.
    const Case cases[] = {{"beside, 5 m across and 10 m along", HVector2(5.0f, 10.0f)},
                          {"just apart nose to tail", HVector2(0.0f, 5.6f)},
                          {"far on both axes", HVector2(6.0f, 6.0f)}};
    // The cars are 5.5 m long. The first row passes the distance check because 5 is below that,
    // the second because its x offset is 0, and the box test then finds the gap. The third has 6 m
    // on both axes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoCars cars;
        cars.Place(HVector2(0.0f, 0.0f), c.other);
        cars.a.Car->PhysicsBody.SetVelocity(HVector2(0.0f, 10.0f));
        cars.a.Car->CollideWithCar(*cars.b.Car);
        EXPECT_EQ(cars.a.Car->PhysicsBody.Velocity().y, 10.0f);
        EXPECT_EQ(cars.b.Car->Transform.Position().y, c.other.y);
    }
}

TEST(CarCarCollisionTest, DamageIsSkippedForCarsThatIgnoreCollisionsButMomentumIsNot) {
    TwoCars cars;
    ServerCar& a = *cars.a.Car;
    ServerCar& b = *cars.b.Car;
    a.DisableBreakdownsAndCollisions = true;
    cars.Place(HVector2(0.0f, 0.0f), HVector2(0.0f, 5.0f));
    a.PhysicsBody.SetVelocity(HVector2(0.0f, 10.0f));
    a.CollideWithCar(b);
    EXPECT_LT(a.PhysicsBody.Velocity().y, 10.0f);
    EXPECT_EQ(a.NumCarCollisions(), 0);
    EXPECT_EQ(a.CrashBehaviour.TotalCollisionImpulseInputs, 0);
    EXPECT_EQ(b.NumCarCollisions(), 1);

    // A removed car is no obstacle.
    b.CrashBehaviour.ReconcileState(pitlune::ERetiredState::RemovedFromTrack);
    const float speed = a.PhysicsBody.Velocity().y;
    // The first hit pushed the cars apart, so the 0.5 m overlap is restored before the removed car
    // is tried.
    cars.Place(HVector2(0.0f, 0.0f), HVector2(0.0f, 5.0f));
    a.CollideWithCar(b);
    EXPECT_EQ(a.PhysicsBody.Velocity().y, speed);
}

TEST(CarCarCollisionTest, ACarTryingToCrashRetiresOnItsFirstHit) {
    TwoCars cars;
    ServerCar& a = *cars.a.Car;
    a.CrashBehaviour.ScheduleCrash(0, 10, 10);
    // Scheduling only stores the window. This call compares it with the sectors done, and 1 lies
    // between 0 and 10.
    a.CrashBehaviour.UpdateCrashIntention(1, 0);
    ASSERT_TRUE(a.IsTryingToCrash());
    cars.Place(HVector2(0.0f, 0.0f), HVector2(0.0f, 5.0f));
    a.PhysicsBody.SetVelocity(HVector2(0.0f, 10.0f));
    a.CollideWithCar(*cars.b.Car);
    EXPECT_EQ(a.RetiredState(), pitlune::ERetiredState::Crashed);
    EXPECT_EQ(cars.b.Car->RetiredState(), pitlune::ERetiredState::None);
    // Crashed cars ignore collision damage from then on.
    EXPECT_TRUE(a.IsIgnoringCollisions());
    EXPECT_FALSE(a.IsTryingToCrash());
}

}  // namespace
}  // namespace QZSimulation
