/*
 * Checks how a broken-down car loses power and which requests it refuses. The fixture holds one AI
 * car in a started TestRace with its breakdown already due, so a call to Drive, which moves the
 * lap distance and runs one breakdown update, first triggers the fault and then worsens it.
 * ServerCarTestAccess writes the car's internal state where a case needs a given start.
 * BreakdownRaceTest schedules the breakdown and steps a whole race instead.
 */
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

namespace QZSimulation {
namespace {

using pitlune::EDrivingStyle;
using State = ServerCar::EBreakdownState;

// One AI car on the oval, due to break down from sector 0, with a lap distance the test moves
// by hand so that each breakdown step sees a known distance driven.
class BreakdownTest : public ::testing::Test {
protected:
    // The car member is a reference to a car that race owns, so race has to be declared, and
    // therefore built, before it.
    BreakdownTest() : race(testing::OvalLayout(), testing::MakeCarTestRules()), car(race.AddAICar(0.5f, 0, 0)) {
        race.Rules->DegradationFactor = 0.6f;
        race.Start();
        car.DebugSetTrackDistance(1.0f);
        car.DebugSetLapDistance(10.0f);
        car.CrashBehaviour.ScheduleBreakdown(0);
        car.CrashBehaviour.UpdateBreakdownIntention(0);
    }

    // A step of the car's breakdown after it drove `metres` along the track.
    void Drive(float metres) {
        car.DebugSetLapDistance(car.LapDistance() + metres);
        car.UpdateBreakdowns();
    }

    // Metres after which the fault is at full severity: 5 % of the lap, so 250 m on a lap of 5000
    // m.
    float FullDistance() const { return race.Layout->TrackDistance * 0.05f; }

    testing::TestRace race;
    ServerCar& car;
};

TEST_F(BreakdownTest, PowerFadesOverATwentiethOfALapThenHolds) {
    // Attack is written straight into the car so that the Neutral style checked below can come
    // only from the breakdown.
    ServerCarTestAccess::Style(car) = EDrivingStyle::Attack;
    EXPECT_EQ(car.PowerReductionFactor(), 0.0f);
    Drive(5.0f);
    EXPECT_EQ(car.BreakdownState(), State::BrokenDown);
    EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Neutral);
    EXPECT_EQ(car.DistanceToReachFullBreakdownSeverity(), FullDistance());
    EXPECT_EQ(car.BreakdownSeverity(), 0.0f);
    EXPECT_EQ(car.PowerReductionFactor(), 1.0f);

    // The distances are measured again from the step after the breakdown, so the distance
    // driven in the breakdown's own step does not count.
    const float full = FullDistance();
    struct Point {
        float share;
        float severity;
        float factor;
    };
    // Each share is driven on top of the ones before, and severity is their sum capped at 1: 0.25
    // + 0.25 + 0.25 + 0.5 = 1.25 counts as 1. The factor is 1 - severity x (1 - 0.6), so severity
    // 0.25 gives 0.9 and 0.75 gives 0.7.
    const Point points[] = {{0.25f, 0.25f, 0.9f}, {0.25f, 0.5f, 0.8f}, {0.25f, 0.75f, 0.7f}, {0.5f, 1.0f, 0.6f},
                            {1.0f, 1.0f, 0.6f}};
    for (const Point& p : points) {
        SCOPED_TRACE(p.severity);
        Drive(full * p.share);
        EXPECT_NEAR(car.BreakdownSeverity(), p.severity, 1e-5f);
        EXPECT_NEAR(car.PowerReductionFactor(), p.factor, 1e-5f);
    }
    EXPECT_EQ(car.RemainingTrackToReachFullBreakdownSeverity(), 0.0f);
}

TEST_F(BreakdownTest, OnlyAWaitingCarInTheRaceBreaksDownWhenItsSectorIsDue) {
    struct Case {
        const char* name;
        State state;
        bool ready;
        bool retired;
        bool finished;
        State expected;
    };
    const Case cases[] = {
        {"due", State::WaitingToBreakDown, true, false, false, State::BrokenDown},
        {"not yet due", State::WaitingToBreakDown, false, false, false, State::WaitingToBreakDown},
        {"repaired or barred", State::CantBreakDown, true, false, false, State::CantBreakDown},
        {"retired", State::WaitingToBreakDown, true, true, false, State::WaitingToBreakDown},
        {"finished", State::WaitingToBreakDown, true, false, true, State::WaitingToBreakDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one car, so each sets all four conditions anew; a value left from the
        // case before would change the outcome.
        ServerCarTestAccess::BreakdownState(car) = c.state;
        car.CrashBehaviour.IsReadyToBreakdown = c.ready;
        car.CrashBehaviour.RetiredState = c.retired ? pitlune::ERetiredState::Crashed : pitlune::ERetiredState::None;
        ServerCarTestAccess::Finished(car) = c.finished;
        car.UpdateBreakdowns();
        EXPECT_EQ(car.BreakdownState(), c.expected);
        // A direct breakdown call is refused the same way.
        ServerCarTestAccess::BreakdownState(car) = State::WaitingToBreakDown;
        car.Breakdown();
        // The direct call ignores the due flag: with the state back at waiting, the case that is
        // not yet due breaks down here too.
        EXPECT_EQ(car.BreakdownState() == State::BrokenDown, !c.retired && !c.finished);
    }
}

TEST_F(BreakdownTest, ABrokenDownCarBrakesOnAFixedFrictionBySpeedBand) {
    struct Case {
        float kph;
        float severity;
        float friction;
    };
    // Severity blends from 1 towards the friction of the speed band. At 250 km/h that is 1.5, so
    // severity 0.5 gives 1 + 0.5 x 0.5 = 1.25 and severity 0 gives 1.
    const Case cases[] = {{-20.0f, 1.0f, 1.0f}, {50.0f, 1.0f, 1.0f},   {150.0f, 1.0f, 1.3f},
                          {250.0f, 1.0f, 1.5f}, {250.0f, 0.5f, 1.25f}, {350.0f, 1.0f, 1.75f},
                          {800.0f, 1.0f, 1.75f}, {250.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kph);
        ServerCarTestAccess::BreakdownSeverity(car) = c.severity;
        EXPECT_FLOAT_EQ(car.GetBreakdownTyreFriction(c.kph / 3.6f), c.friction);
    }
}

TEST_F(BreakdownTest, ABrokenDownCarCannotAttackUntilItIsRepaired) {
    testing::CarLogCapture log;
    car.PowerUnitBattery = 1.0f;
    car.Breakdown();
    car.SetDrivingStyle(EDrivingStyle::Attack);
    EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Neutral);
    EXPECT_EQ(log.Count(car.ToString() + " trying to set driving style to Attack when broken down!"), 1);

    // The pit crew's repair.
    ServerCarTestAccess::PowerReductionFactor(car) = 1.0f;
    ServerCarTestAccess::BreakdownState(car) = State::CantBreakDown;
    // Only the power factor and the breakdown state changed since the refused call, so it was the
    // breakdown that blocked Attack.
    car.SetDrivingStyle(EDrivingStyle::Attack);
    EXPECT_EQ(car.DrivingStyle(), EDrivingStyle::Attack);
    // Its sector is still due, but a repaired car does not break down again.
    Drive(50.0f);
    EXPECT_EQ(car.BreakdownState(), State::CantBreakDown);
    EXPECT_EQ(car.PowerReductionFactor(), 1.0f);
}

TEST_F(BreakdownTest, ANotANumberPowerFactorStopsTheStepNamingEveryFigure) {
    race.Rules->DegradationFactor = std::numeric_limits<float>::quiet_NaN();
    try {
        car.Breakdown();
        FAIL() << "a NaN power reduction factor was accepted";
    } catch (const base::Exception& e) {
        // Nothing has been driven yet, so the remaining distance still equals the full one and the
        // same text appears twice.
        const std::string full = base::FormatValue(FullDistance());
        EXPECT_EQ(std::string(e.what()), "Power Reduction Factor is NaN, m_breakdownCurrentSeverity = 0, "
                                         "m_distanceToReachFullBreakdownSeverity = " + full +
                                             ", m_remainingTrackToReachFullBreakdownSeverity = " + full);
    }
}

TEST(BreakdownRaceTest, InARaceADueCarReachesFullSeverityAfterATwentiethOfALap) {
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
    race.Rules->DegradationFactor = 0.6f;
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    car.CrashBehaviour.ScheduleBreakdown(0);
    const float full = race.Layout->TrackDistance * 0.05f;
    float brokeDownAt = -1.0f;
    float drivenBefore = 0.0f;
    for (int step = 0; step < 20000 && car.BreakdownSeverity() < 1.0f; ++step) {
        // Taken ahead of the step, so after the loop it holds the distance driven before the last
        // step.
        drivenBefore = brokeDownAt < 0.0f ? 0.0f : car.TrackDistance() - brokeDownAt;
        race.Step();
        // The distance of the breakdown's own step does not count.
        if (brokeDownAt < 0.0f && car.IsBrokenDown()) brokeDownAt = car.TrackDistance();
    }
    // Without a breakdown this is still -1 and the distances below would mean nothing, so the test
    // ends here.
    ASSERT_GE(brokeDownAt, 0.0f);
    EXPECT_EQ(car.BreakdownSeverity(), 1.0f);
    // Full severity has to come in the very step that passes the full distance: less was driven
    // before it, at least as much after it, with 0.01 m allowed for rounding.
    EXPECT_LT(drivenBefore, full + 0.01f);
    EXPECT_GE(car.TrackDistance() - brokeDownAt, full - 0.01f);
    EXPECT_EQ(car.PowerReductionFactor(), 0.6f);
    EXPECT_EQ(car.CrashBehaviour.LapToBreakdown(), 1);
}

}  // namespace
}  // namespace QZSimulation
