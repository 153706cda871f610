/*
 * Tests a car's motion from the bottom up: the transform that holds its pose, the body that turns
 * forces and impulses into momentum, then the car's own physics, its tyre friction and the
 * surfaces under its wheels. A physics step has two halves, which the tests run apart:
 * UpdatePhysicsA gathers the pedal and tyre forces and changes the velocity, and UpdatePhysicsB
 * moves and turns the car with that velocity. Tyre friction is refreshed before the first half,
 * since the grip limit of a wheel scales with it.
 */
#include "base/Exceptions.h"
#include "sim/cars/CarPhysicsBody2D.h"
#include "sim/cars/CarTransform2D.h"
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

// 0.0528 s, built like the step of TestRace: 0.033 s of real time multiplied by a time factor.
constexpr float k_dt = 0.033f * 1.6f;
constexpr float k_degrees = 0.017453292f;

// Compares each axis on its own. Checks on forces pass a wider tolerance, because float rounding
// grows with the size of the values.
void ExpectNear(HVector2 actual, HVector2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(CarTransform2DTest, PoseFramesAndCornersFollowThePositionSetterOnly) {
    CarTransform2D transform;
    transform.SetYaw(90.0f * k_degrees);
    transform.SetPosition(HVector2(10.0f, 20.0f));
    // Yaw 0 looks along +y and a positive yaw turns towards +x, so 90 degrees gives forward (1, 0)
    // and right (0, -1).
    ExpectNear(transform.Forward(), HVector2(1.0f, 0.0f));
    ExpectNear(transform.Right(), HVector2(0.0f, -1.0f));
    // Corner 0 is front right: 2.75 m forward, 1.1 m to the right.
    ExpectNear(transform.GetWorldCorner(0), HVector2(12.75f, 18.9f));
    // Corner 3 is rear left, diagonally opposite corner 0: (10 - 2.75, 20 + 1.1).
    ExpectNear(transform.GetWorldCorner(3), HVector2(7.25f, 21.1f));
    const HVector2 local(0.5f, -2.0f);
    ExpectNear(transform.WorldPosToLocal(transform.LocalPosToWorld(local)), local);
    ExpectNear(transform.LocalVectorToWorld(HVector2(0.0f, 1.0f)), HVector2(1.0f, 0.0f));

    // Turning leaves the corners on the old heading until the car moves.
    transform.SetYaw(0.0f);
    ExpectNear(transform.GetWorldCorner(0), HVector2(12.75f, 18.9f));
    // Setting even the same position recomputes the corners, now for yaw 0: (10 + 1.1, 20 + 2.75).
    // Code that needs the corners after a turn must set the position first.
    transform.SetPosition(HVector2(10.0f, 20.0f));
    ExpectNear(transform.GetWorldCorner(0), HVector2(11.1f, 22.75f));
    EXPECT_THROW(transform.GetWorldCorner(4), base::IndexOutOfRangeException);
}

TEST(CarPhysicsBody2DTest, ForcesTorquesAndImpulsesIntegrateIntoMomentum) {
    CarPhysicsBody2D body;
    const HVector2 centre(0.0f, 0.0f);
    // A sideways push at the nose turns the car.
    body.AddForceAtPosition(HVector2(700.0f, 0.0f), HVector2(0.0f, 2.0f), centre);
    // Torque is the lever arm times the sideways force: 2 m x 700 N = 1400.
    EXPECT_FLOAT_EQ(body.TorqueSum(), 1400.0f);
    body.Update(0.5f);
    // 700 N for 0.5 s on a mass of 700 kg gives 0.5 m/s, and the yaw momentum is 1400 x 0.5 = 700.
    ExpectNear(body.Velocity(), HVector2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(body.Speed(), 0.5f);
    EXPECT_FLOAT_EQ(body.YawVelocity(), 700.0f * CarPhysicsBody2D::k_invInertia);
    // The sums are spent only when cleared.
    body.ResetInputsFromPreviousFrame();
    body.Update(1.0f);
    ExpectNear(body.Velocity(), HVector2(0.5f, 0.0f));

    body.AddMomentumAtPosition(HVector2(0.0f, 1400.0f), HVector2(1.0f, 0.0f), centre);
    // An impulse acts at once, without an Update: 1400 / 700 = 2 m/s along y. It is applied
    // off-centre and so changes the spin as well, which is why the check below reads the yaw
    // velocity again.
    ExpectNear(body.Velocity(), HVector2(0.5f, 2.0f));
    // Velocity at a point includes the spin: Perp2d(r) x yaw velocity.
    const HVector2 atNose = body.GetWorldVelocityAtWorldPos(HVector2(0.0f, 1.0f), centre);
    ExpectNear(atNose, body.Velocity() + HVector2(1.0f, 0.0f) * body.YawVelocity());

    // Denominator of a normal impulse: at the centre the mass alone, off-centre the spin too.
    EXPECT_FLOAT_EQ(CarPhysicsBody2D::ComputeImpulseDenominator(HVector2(1.0f, 0.0f), centre, centre),
                    CarPhysicsBody2D::k_invMass);
    // The lever arm enters squared: 2 m across the normal gives 2 x 2 = 4 times the inverse
    // inertia.
    EXPECT_FLOAT_EQ(CarPhysicsBody2D::ComputeImpulseDenominator(HVector2(1.0f, 0.0f), HVector2(0.0f, 2.0f), centre),
                    4.0f * CarPhysicsBody2D::k_invInertia + CarPhysicsBody2D::k_invMass);

    body.Stop();
    EXPECT_EQ(body.Speed(), 0.0f);
    EXPECT_EQ(body.YawVelocity(), 0.0f);
    EXPECT_EQ(body.YawMomentum(), 0.0f);
}

TEST(CarPhysicsTest, AtRestTheAcceleratorDrivesTheRearWheelsOnly) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    car.UpdateTyreFriction(false);
    Access::Accelerator(car) = 1.0f;
    car.UpdatePhysicsA(k_dt);
    // The step has already changed the car's speed, so the expected force is worked out for speed
    // 0, at which the step began.
    const float drive = car.GetMaxAcceleration(0.0f) * CarPhysicsBody2D::k_mass;
    EXPECT_FLOAT_EQ(car.Debug.DriveForce, drive);
    // The front wheels get no force (and no skid); the rear ones half the drive force each,
    // straight ahead, so the car does not turn.
    for (const ServerCar::Wheel& wheel : car.Wheels()) EXPECT_EQ(wheel.m_skid, 0.0f);
    ExpectNear(car.PhysicsBody.ForceSum(), HVector2(0.0f, drive), 0.01f);
    EXPECT_NEAR(car.PhysicsBody.TorqueSum(), 0.0f, 0.01f);
    EXPECT_NEAR(car.PhysicsBody.Velocity().y, drive / CarPhysicsBody2D::k_mass * k_dt, 1e-4f);
}

TEST(CarPhysicsTest, AboveItsCapTheCarIsPulledBackEvenWithoutThrottle) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    car.UpdateTyreFriction(false);
    const float cap = car.GetMaxSpeedOnStraights();
    car.PhysicsBody.SetVelocity(HVector2(0.0f, cap + 10.0f));
    car.UpdatePhysicsA(k_dt);
    // The pull is the excess speed times the mass: -10 x 700 = -7000 N.
    EXPECT_NEAR(car.Debug.DriveForce, -10.0f * CarPhysicsBody2D::k_mass, 0.5f);
    EXPECT_LT(car.PhysicsBody.Velocity().y, cap + 10.0f);
}

TEST(CarPhysicsTest, BrakingFadesBelowOneMetrePerSecondOfTrackSpeed) {
    struct Case {
        float trackSpeed;
        float share;
    };
    // The share is the track speed clamped to 0 to 1, so a car going backwards along the track
    // gets no brake force.
    const Case cases[] = {{2.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-3.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackSpeed);
        LoneCar lone;
        ServerCar& car = *lone.Car;
        car.UpdateTyreFriction(false);
        Access::Brake(car) = 1.0f;
        // The body itself stays at rest, so the full force is the one for speed 0 in each case and
        // only the fade differs.
        car.TrackSpeed = c.trackSpeed;
        car.UpdatePhysicsA(k_dt);
        const float full = car.GetMaxDeceleration(0.0f) * CarPhysicsBody2D::k_mass;
        EXPECT_NEAR(car.PhysicsBody.ForceSum().y, -full * c.share, 0.05f);
    }
}

TEST(CarPhysicsTest, TyreForceIsCappedByGripAndTheExcessIsSkid) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    car.SetFixedFriction(1.0f);
    EXPECT_FLOAT_EQ(car.TotalTyreFriction(), 4.0f);
    // The grip limit of a wheel at rest is the car's weight x 1.25 x its friction.
    const float grip = ServerCar::CalculateDownforce(0.0f, car.HalfLift()) * 1.25f * 1.0f;
    // At speed 0 the downforce is the weight alone, 6860 N, and 6860 x 1.25 = 8575.
    EXPECT_FLOAT_EQ(grip, 8575.0f);
    // The return value is the part of the request above the grip, here 10000 - 8575 = 1425. The
    // force sum is checked before the 5000 N call because that call adds to it.
    EXPECT_FLOAT_EQ(car.ApplyTyreForces(HVector2(1.1f, -2.31f), grip, 10000.0f, false), 10000.0f - grip);
    EXPECT_NEAR(car.PhysicsBody.ForceSum().y, grip, 0.01f);
    EXPECT_EQ(car.ApplyTyreForces(HVector2(1.1f, -2.31f), grip, 5000.0f, false), 0.0f);
    EXPECT_EQ(car.ApplyTyreForces(HVector2(1.1f, -2.31f), grip, 0.0f, false), 0.0f);

    // A sliding car: the lateral part cancels the wheel's sideways momentum.
    car.PhysicsBody.SetVelocity(HVector2(1.0f, 0.0f));
    // Clears the drive forces gathered above, so the sum checked next holds the lateral part
    // alone: 1 m/s x 700 kg, against the slide.
    car.PhysicsBody.ResetInputsFromPreviousFrame();
    EXPECT_EQ(car.ApplyTyreForces(HVector2(1.1f, -2.31f), grip, 0.0f, false), 0.0f);
    ExpectNear(car.PhysicsBody.ForceSum(), HVector2(-700.0f, 0.0f), 0.01f);

    car.PhysicsBody.SetVelocity(HVector2(std::nanf(""), 0.0f));
    EXPECT_THROW(car.ApplyTyreForces(HVector2(1.1f, -2.31f), grip, 0.0f, false), base::ArithmeticException);
}

TEST(CarPhysicsTest, HeadingWrapsLikeTheRaceServer) {
    // The wrap keeps the sign of the dividend: -190 degrees stays, 190 becomes -170.
    struct Case {
        float degrees;
        float expected;
    };
    // The figures match a half turn added before the remainder and taken off after it: 190 + 180 =
    // 370 leaves 10, then -170, while -190 + 180 = -10 is its own remainder, then -190. A heading
    // can therefore lie well below -180 degrees, and readers of Yaw must not assume a range of one
    // turn.
    const Case cases[] = {{-190.0f, -190.0f}, {190.0f, -170.0f}, {10.0f, 10.0f}, {-10.0f, -10.0f},
                          {540.0f, -180.0f}, {-530.0f, -530.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        LoneCar lone;
        ServerCar& car = *lone.Car;
        car.Transform.SetYaw(c.degrees * k_degrees);
        car.UpdatePhysicsB(k_dt);
        EXPECT_NEAR(car.Transform.Yaw() / k_degrees, c.expected, 1e-3f);
    }
}

TEST(CarPhysicsTest, MoveUsesTheVelocityAndTurnsByTheYawVelocity) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    car.Transform.SetPosition(HVector2(5.0f, 5.0f));
    car.PhysicsBody.SetVelocity(HVector2(2.0f, -4.0f));
    car.PhysicsBody.SetYawVelocity(0.5f);
    car.UpdatePhysicsB(0.5f);
    // (5 + 2 x 0.5, 5 - 4 x 0.5) = (6, 3): the car moves along its velocity, whatever its heading.
    // The yaw gains 0.5 x 0.5 = 0.25 rad.
    ExpectNear(car.Transform.Position(), HVector2(6.0f, 3.0f));
    EXPECT_NEAR(car.Transform.Yaw(), 0.25f, 1e-5f);
}

TEST(CarPhysicsTest, HardStopHoldsTheBodyStill) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    car.UpdateTyreFriction(false);
    car.PhysicsBody.SetVelocity(HVector2(0.0f, 30.0f));
    Access::Accelerator(car) = 1.0f;
    Access::HardStop(car) = true;
    car.UpdatePhysicsA(k_dt);
    // Exactly 0 in spite of 30 m/s and a full accelerator. Debug.Speed keeps the speed from before
    // the stop, in km/h: 30 x 3.6 = 108.
    EXPECT_EQ(car.Speed(), 0.0f);
    EXPECT_FLOAT_EQ(car.Debug.Speed, 30.0f * 3.6f);
}

TEST(CarPhysicsTest, SteeredWheelsTurnBySteeringTimesAQuarterTurn) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    car.Transform.SetYaw(0.0f);
    car.SetSteering(1.0f);
    // Full steering turns the wheel directions by 45 degrees, from +y towards +x, hence both parts
    // are sqrt(0.5).
    ExpectNear(car.ForwardSteered(), HVector2(std::sqrt(0.5f), std::sqrt(0.5f)));
    ExpectNear(car.RightSteered(), HVector2(std::sqrt(0.5f), -std::sqrt(0.5f)));
    car.SetSteering(std::nanf(""));
    EXPECT_THROW(car.ForwardSteered(), base::Exception);
}

TEST(CarFrictionTest, FixedFrictionCasesComeFirst) {
    struct Case {
        const char* name;
        pitlune::ECarType type;
        bool inPitLane;
        bool crashed;
        float expected;
    };
    // The order of the checks shows in the last case: a crashed car in the pit lane keeps 10 and
    // does not drop to 0.2.
    const Case cases[] = {
        {"in the pit lane", pitlune::ECarType::AI, true, false, 10.0f},
        {"safety car", pitlune::ECarType::SafetyCar, false, false, 10.0f},
        {"crashed", pitlune::ECarType::AI, false, true, 0.2f},
        {"pit lane before crash", pitlune::ECarType::AI, true, true, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoneCar lone(c.type);
        ServerCar& car = *lone.Car;
        car.InPitLane = c.inPitLane;
        if (c.crashed) car.CrashBehaviour.Crash(pitlune::ECrashType::WallHit);
        car.UpdateTyreFriction(true);
        for (int32_t wheel = 0; wheel < 4; ++wheel) EXPECT_FLOAT_EQ(car.TyreFriction(wheel), c.expected);
        EXPECT_FLOAT_EQ(car.TotalTyreFriction(), 4.0f * c.expected);
    }
}

TEST(CarFrictionTest, TrackFrictionIsTemperatureTimesStyleTimesSurfaceTimesStartRamp) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    const pitlune::GameRules& rules = *lone.Rules;
    const float temperature = rules.TyreWearAndGripAtTemperature(lone.State->m_weather->CurrentTemperature());
    const float style = rules.DrivingStyleSettings.DrivingStyleGripScale.Neutral;
    const float soft = rules.TyreFrictionSettings.TrackDry.Soft;
    car.UpdateTyreFriction(false);
    // The start ramp is still at 1, as checked below, so only temperature, style and compound
    // count here.
    EXPECT_FLOAT_EQ(car.TyreFriction(0), temperature * (style * soft));
    EXPECT_FLOAT_EQ(car.TotalTyreFriction(), 4.0f * (temperature * (style * soft)));

    // Qualifying rank 2 and start index 1 reach full grip after 1 x 2 + 0.2 x 1 = 2.2 s.
    EXPECT_EQ(car.StartingGrip(), 1.0f);
    car.SetQualifyingRank(2);
    car.SetRaceStartIndex(1);
    lone.State->ElapsedSimTime = 1.1f;
    // Half of the 2.2 s has passed: 1.1 / 2.2 = 0.5.
    EXPECT_NEAR(car.StartingGrip(), 0.5f, 1e-6f);
    car.UpdateTyreFriction(true);
    EXPECT_NEAR(car.TyreFriction(2), temperature * (style * soft) * 0.5f, 1e-5f);
    car.TrackProfileModifiersCache.RaceStartBadStartWaitSeconds = 2.0f;
    // A bad start holds the ramp back: at 1.1 s the wait of 2 s is not over, so there is no grip
    // yet.
    EXPECT_EQ(car.StartingGrip(), 0.0f);
    lone.State->ElapsedSimTime = 10.0f;
    EXPECT_EQ(car.StartingSpeedMult(), 1.0f);

    // No compound is an argument error of the tyre table.
    car.CurrentTyres = pitlune::ETyreType::None;
    EXPECT_THROW(car.UpdateTyreFriction(false), base::ArgumentException);
}

TEST(CarWheelTest, WheelSurfacesFollowTheKerbAsphaltAndGravelWidths) {
    const auto& layout = testing::OvalLayout();
    testing::TestRace race(layout, testing::MakeCarTestRules());
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    const int32_t spanIndex = testing::SpanAtDistance(*layout, 60.0f);
    const Span& span = layout->GetSpan(spanIndex);
    const AITrackPoint& point = layout->GetPoint(span.TrackPoint0);
    // What lies beyond the left edge, by distance from it.
    auto surfaceAt = [&](float beyond) {
        // Both widths are measured from the track edge, so the gravel begins where the asphalt
        // ends. A negative distance lies on the track and also passes this first test.
        if (beyond <= point.AsphaltWidthLeft) return pitlune::WheelSurface::TrackDry;
        if (beyond <= point.GravelWidthLeft) return pitlune::WheelSurface::Gravel;
        return pitlune::WheelSurface::Grass;
    };
    struct Case {
        const char* name;
        float centreBeyondLeftEdge;  // metres; the wheels sit 1.1 m either side
        pitlune::WheelSurface outerWheels;
    };
    // The grass case lies 3 m past the gravel so that the wheels nearer the track, 1.1 m closer
    // in, stand on grass too.
    const Case cases[] = {
        {"on track", -span.Width * 0.5f, pitlune::WheelSurface::TrackDry},
        {"on the asphalt run-off", point.AsphaltWidthLeft * 0.5f, pitlune::WheelSurface::TrackDry},
        {"in the gravel", (point.AsphaltWidthLeft + point.GravelWidthLeft) * 0.5f, pitlune::WheelSurface::Gravel},
        {"on the grass", point.GravelWidthLeft + 3.0f, pitlune::WheelSurface::Grass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lateral coordinate is 0 at the left edge and grows to the right, so a centre beyond
        // that edge is negative. On track, -(-width / 2) / width = 0.5 is the middle.
        car.TeleportToPosition(spanIndex, -c.centreBeyondLeftEdge / span.Width);
        const float gravelBefore = car.CumulativeWheelTimeOnGravel;
        car.UpdateWheels(pitlune::TrackWetness::Dry, false, 0.5f);
        int32_t outer = 0;
        for (int32_t i = 0; i < 4; ++i) {
            const HVector2 w = car.GetWorldWheelPos(i, car.Transform.Position(), car.Transform.Yaw());
            // The same conversion backwards, done for each wheel, because the two sides of the car
            // can stand on different surfaces.
            const float beyond = -layout->GetLRCoordinateOnSpan(spanIndex, w) * span.Width;
            const pitlune::WheelSurface surface = car.Wheels()[static_cast<size_t>(i)].m_surface;
            EXPECT_EQ(surface, surfaceAt(beyond)) << "wheel " << i << " at " << beyond << " m";
            outer += surface == c.outerWheels ? 1 : 0;
        }
        // Two matches are enough: near a border the pair on the other side may stand on the
        // neighbouring surface.
        EXPECT_GE(outer, 2);
        if (c.outerWheels == pitlune::WheelSurface::Gravel) {
            EXPECT_GT(car.CumulativeWheelTimeOnGravel, gravelBefore);
        }
    }
    // A wet track makes the track surfaces wet.
    car.TeleportToPosition(spanIndex, 0.5f);
    // A step of 0 s is enough to set the surfaces.
    car.UpdateWheels(pitlune::TrackWetness::Wet, false, 0.0f);
    for (const ServerCar::Wheel& wheel : car.Wheels()) EXPECT_EQ(wheel.m_surface, pitlune::WheelSurface::TrackWet);
}

TEST(CarWheelTest, OffTrackShareIsNaNWithoutAnyWheelTime) {
    LoneCar lone;
    // With no wheel time at all the share is 0 / 0, so callers must expect NaN until some time has
    // been counted.
    EXPECT_TRUE(std::isnan(lone.Car->GetPercentageOfTimeOutsideOfTrack()));
    lone.Car->CumulativeWheelTimeOnTrack = 3.0f;
    lone.Car->CumulativeWheelTimeOnGrass = 1.0f;
    // 1 s on grass out of 3 + 1 s in all gives 0.25.
    EXPECT_FLOAT_EQ(lone.Car->GetPercentageOfTimeOutsideOfTrack(), 0.25f);
}

}  // namespace
}  // namespace QZSimulation
