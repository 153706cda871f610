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
using KilnEngineNetStandard::HVector3;
using testing::LoneCar;
using Access = ServerCarTestAccess;

// Cars on the oval's grid, started, with the race clock well past the start.
struct OvalCars {
    explicit OvalCars(int count) : race(testing::OvalLayout(), testing::MakeCarTestRules()) {
        for (int i = 0; i < count; ++i) race.AddAICar(0.5f, i, 0);
        race.Start();
    }
    ServerCar& Car(int index) { return race.Cars->CarAtIndex(index); }
    testing::TestRace race;
};

SpanBlockers BlockedExcept(std::initializer_list<int32_t> freeSections) {
    SpanBlockers blockers;
    for (int32_t section = 0; section < SpanBlockers::SectionsPerSpan; ++section) blockers.Set(section, 5);
    for (int32_t section : freeSections) blockers.Set(section, -1);
    return blockers;
}

TEST(CarCornerSpeedTest, RadiiOutsideTheModelAreStraights) {
    LoneCar lone;
    lone.Car->UpdateTyreFriction(false);
    for (float radius : {0.4f, 201.0f, 0.0f, -5.0f, 1000.0f}) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(lone.Car->GetMaxSpeedForCorner(radius), ServerCar::k_corneringMaxVelocityMS);
    }
    EXPECT_LT(lone.Car->GetMaxSpeedForCorner(200.4f), ServerCar::k_corneringMaxVelocityMS);
}

TEST(CarCornerSpeedTest, WornTyresSafetyCarAndNoGripChangeTheCornerSpeed) {
    LoneCar lone;
    ServerCar& car = *lone.Car;
    pitlune::SpeedSettings& speeds = lone.Rules->SpeedSettings;
    speeds.MaxOnWideCornerKph = std::make_shared<pitlune::MinMaxFloat>(1000.0f, 1000.0f);
    speeds.MaxOnNarrowCornerKph = std::make_shared<pitlune::MinMaxFloat>(1000.0f, 1000.0f);
    speeds.MinCorneringSpeedKph = 0.0f;
    car.SetCarStats(lone.Rules->CreateLoadout(0.5f, false));
    car.UpdateTyreFriction(false);
    const float fresh = car.GetMaxSpeedForCorner(5.0f);
    EXPECT_GT(fresh, 10.0f);
    // Worn out tyres corner at the worn-tyre friction share of the speed.
    car.TyreCondition = 0.0f;
    const float worn = lone.Rules->TyreFrictionSettings.WornTyre.Soft;
    EXPECT_NEAR(car.GetMaxSpeedForCorner(5.0f), fresh * worn, fresh * 1e-5f);

    // The minimum cornering speed is a floor, except behind the safety car.
    car.TyreCondition = 1.0f;
    speeds.MinCorneringSpeedKph = 300.0f;
    EXPECT_FLOAT_EQ(car.GetMaxSpeedForCorner(5.0f), 300.0f / 3.6f);
    lone.State->IsSafetyCarActive = true;
    EXPECT_FLOAT_EQ(car.GetMaxSpeedForCorner(5.0f), fresh);

    // Without grip no speed holds: the minimum cornering speed.
    car.SetFixedFriction(0.0f);
    EXPECT_FLOAT_EQ(car.GetMaxSpeedForCorner(5.0f), 300.0f / 3.6f);
}

TEST(CarGapSearchTest, FarthestGapAndBestLine) {
    OvalCars cars(1);
    ServerCar& car = cars.Car(0);
    car.RacingLine.SetLine(0, 0.2f);
    EXPECT_EQ(car.FindFarthestGap(3, BlockedExcept({})), -1.0f);
    // A gap of three sections ends at its highest section; the candidate is that section's centre.
    EXPECT_FLOAT_EQ(car.FindFarthestGap(3, BlockedExcept({9, 10, 11})), 11.5f / 12.0f);
    // Equal distances from the car's line: the lower section wins.
    car.RacingLine.SetLine(0, 0.5f);
    EXPECT_FLOAT_EQ(car.FindFarthestGap(1, BlockedExcept({2, 9})), 2.5f / 12.0f);
    // A gap can never end below its own width.
    EXPECT_FALSE(BlockedExcept({0, 1, 2}).IsGapClear(3, 2));

    float best = 0.0f;
    // Wide open track: the line nearest the car's own length wins when under the threshold.
    EXPECT_TRUE(car.TryToFindOpenLine(10.0f, 10.0f, 3, SpanBlockers{}, false, false, best));
    EXPECT_GT(best, 0.0f);
    EXPECT_LT(best, 1.0f);
    // A deviation bound below every candidate's relative length finds nothing.
    EXPECT_FALSE(car.TryToFindOpenLine(0.5f, 10.0f, 3, SpanBlockers{}, false, false, best));
    // The near threshold rejects a best that deviates too much.
    EXPECT_FALSE(car.TryToFindOpenLine(10.0f, 0.5f, 3, SpanBlockers{}, false, false, best));
    EXPECT_EQ(car.FindBestLine(false, 10.0f, SpanBlockers{}, 12, 10.0f), -1.0f);
    // Forcing distance takes the farthest gap instead.
    EXPECT_TRUE(car.TryToFindOpenLine(0.5f, 0.5f, 3, BlockedExcept({9, 10, 11}), true, false, best));
    EXPECT_FLOAT_EQ(best, 11.5f / 12.0f);

    // The section speed of a gap is its slowest section; 0 for a gap that cannot be, 255 without width.
    Access::SectionSpeeds(car).fill(111);
    Access::SectionSpeeds(car)[4] = 30;
    EXPECT_EQ(car.GetMaxSpeedInSpanSectionGap(5, 3), 30);
    EXPECT_EQ(car.GetMaxSpeedInSpanSectionGap(8, 3), 111);
    EXPECT_EQ(car.GetMaxSpeedInSpanSectionGap(1, 3), 0);
    EXPECT_EQ(car.GetMaxSpeedInSpanSectionGap(1, 0), 255);
}

TEST(CarLineMovesTest, OpenLineSmoothingAndTheSafetyCarWeave) {
    OvalCars cars(1);
    ServerCar& car = cars.Car(0);
    const TrackLayout& layout = *cars.race.Layout;
    auto& spans = car.RacingLine.GetSpans();
    for (RacingSpan& span : spans) span.Line = 0.5f;

    // Moving to an open line starts at the first blocked slot; past slot 29 it does nothing.
    car.MoveToOpenLine(0.5f, 30, 0.9f);
    EXPECT_EQ(spans[29].Line, 0.5f);
    car.MoveToOpenLine(0.5f, 25, 0.9f);
    EXPECT_EQ(spans[24].Line, 0.5f);
    EXPECT_NEAR(spans[25].Line, 0.7f, 1e-6f);

    // Outside the blocked window each slot returns towards the ideal line plus its slack.
    for (RacingSpan& span : spans) span.Line = 0.5f;
    spans[20].LineSlack = 0.1f;
    const float ideal = layout.GetSpanRacingLine(spans[20].TrackSpanIndex);
    car.SmoothRacingLine(0.5f, 30, 1.0f);
    EXPECT_NEAR(spans[20].Line, 0.5f + (ideal + 0.1f - 0.5f) * 0.5f, 1e-5f);
    // Slot 29 is left alone.
    EXPECT_EQ(spans[29].Line, 0.5f);
    // On worn-out tyres a car does not return to the line.
    for (RacingSpan& span : spans) span.Line = 0.5f;
    car.TyreCondition = 0.0f;
    car.SmoothRacingLine(0.5f, 30, 1.0f);
    EXPECT_EQ(spans[10].Line, 0.5f);
    car.TyreCondition = 1.0f;

    // The weave behind the safety car: w = speed / 3.6 / (safety car limit in km/h) / 3.6.
    car.PhysicsBody.SetVelocity(HVector2(0.0f, 20.0f));
    for (RacingSpan& span : spans) span.Line = 0.5f;
    car.KeepTyresWarm();
    const float w = 20.0f / 3.6f / cars.race.Rules->SpeedSettings.SafetyCarMaxSpeedKph() / 3.6f;
    const float distance = std::fmod(layout.GetSpan(spans[3].TrackSpanIndex).Distance, 85.0f);
    const float weave = 0.5f + 0.5f * HMathf::Sin(HMathf::PI * 2.0f * distance / 85.0f);
    EXPECT_FLOAT_EQ(spans[3].Line, 0.5f * (1.0f - w) + w * weave);
}

TEST(CarPullOverTest, PullsToTheNearerSideUntilTwoSecondsOrElevenMetres) {
    struct Case {
        const char* name;
        float line;
        float side;
    };
    const Case cases[] = {{"left of centre", 0.3f, 0.15f}, {"right of centre", 0.6f, 0.85f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OvalCars cars(2);
        ServerCar& car = cars.Car(0);
        ServerCar& other = cars.Car(1);
        for (RacingSpan& span : car.RacingLine.GetSpans()) span.Line = c.line;
        car.SetCarToPullOverFor(&other);
        ASSERT_TRUE(car.ShouldPullOver());
        car.UpdatePullOver(0.5f);
        EXPECT_NEAR(car.RacingLine.GetLine(5), c.line + (c.side - c.line) * 0.5f, 1e-6f);
        EXPECT_TRUE(car.ShouldPullOver());
        cars.race.State->ElapsedRealTime += 2.01f;
        car.UpdatePullOver(0.0f);
        EXPECT_FALSE(car.ShouldPullOver());
        EXPECT_EQ(car.PullOverForCar(), nullptr);

        car.SetCarToPullOverFor(&other);
        other.Transform.SetPosition(car.Transform.Position() + HVector2(0.0f, 11.5f));
        car.UpdatePullOver(0.0f);
        EXPECT_FALSE(car.ShouldPullOver());
    }
}

TEST(CarWindowTest, OutOfRangeSlotsAreLoggedAndClamped) {
    testing::CarLogCapture log;
    OvalCars cars(1);
    ServerCar& car = cars.Car(0);
    EXPECT_EQ(car.GetRacingLineSpan(30).TrackSpanIndex, car.RacingLine.GetSpanIndex(29));
    EXPECT_EQ(car.GetRacingLineSpan(-1).TrackSpanIndex, car.RacingLine.GetSpanIndex(0));
    EXPECT_EQ(log.Count("Invalid racing line index 30/30"), 1);
    EXPECT_EQ(log.Count("Invalid racing line index -1/30"), 1);
    EXPECT_EQ(car.GetRacingLineSpan(7).TrackSpanIndex, car.RacingLine.GetSpanIndex(7));
}

TEST(CarWindowTest, RebuildingKeepsLinesOfSpansStillInTheWindow) {
    OvalCars cars(1);
    ServerCar& car = cars.Car(0);
    const TrackLayout& layout = *cars.race.Layout;
    auto& spans = car.RacingLine.GetSpans();
    spans[3].Line = 0.31f;
    spans[3].LineSlack = 0.04f;
    const int32_t third = spans[3].TrackSpanIndex;
    car.RebuildRacingLine(spans[1].TrackSpanIndex);
    // The old slot 3 is now slot 2, but lines are kept only where a slot held the same span.
    EXPECT_EQ(spans[2].TrackSpanIndex, third);
    EXPECT_FLOAT_EQ(spans[2].Line, HMathf::Clamp(layout.GetSpanRacingLine(third), 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(spans[3].LineSlack, 0.04f);
}

TEST(CarRelationsTest, DistancesAlongTheTrackAndTheSlowDownChain) {
    OvalCars cars(3);
    ServerCar& a = cars.Car(0);
    ServerCar& b = cars.Car(1);
    ServerCar& c = cars.Car(2);
    const float length = cars.race.Layout->TrackDistance;
    struct Case {
        const char* name;
        int32_t lapA, lapB;
        float lapDistanceA, lapDistanceB;
        float expected;
    };
    const Case cases[] = {
        {"same lap", 2, 2, 100.0f, 130.0f, 30.0f},
        {"other a lap up", 2, 3, 100.0f, 90.0f, length - 10.0f},
        {"other a lap down, just ahead", 3, 2, 100.0f, 130.0f, 30.0f},
        {"other a lap down, across the line", 3, 2, length - 10.0f, 20.0f, 30.0f},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Access::Lap(a) = t.lapA;
        Access::Lap(b) = t.lapB;
        Access::LapDistance(a) = t.lapDistanceA;
        Access::LapDistance(b) = t.lapDistanceB;
        a.SetTrackDistance(t.lapDistanceA + length * static_cast<float>(t.lapA - 1));
        b.SetTrackDistance(t.lapDistanceB + length * static_cast<float>(t.lapB - 1));
        EXPECT_NEAR(a.GetTrackDistanceToOtherCar(b), t.expected, 1e-3f);
    }

    // a slows for b, b for c: c is in a's chain, so c would be slowing down for itself.
    Access::SlowDownForCar(a).Set(&b, 5.0f, 0.0f);
    Access::SlowDownForCar(b).Set(&c, 5.0f, 0.0f);
    EXPECT_TRUE(c.CheckIsCarSlowingDownForThisCarInSlowingDownQueue(a));
    EXPECT_TRUE(b.CheckIsCarSlowingDownForThisCarInSlowingDownQueue(a));
    EXPECT_FALSE(a.CheckIsCarSlowingDownForThisCarInSlowingDownQueue(b));
}

TEST(CarOvertakingPredicatesTest, LappingTyresAndTeamOrders) {
    OvalCars cars(2);
    ServerCar& car = cars.Car(0);
    ServerCar& other = cars.Car(1);
    Access::Lap(car) = 3;
    Access::Lap(other) = 2;
    // A lapped car three car lengths ahead is asked to pull over; a little further it is not.
    EXPECT_TRUE(car.IsBlueFlag(other));
    EXPECT_TRUE(car.ShouldOtherCarPullOver(other, 16.5f));
    EXPECT_FALSE(car.ShouldOtherCarPullOver(other, 16.6f));
    Access::Lap(other) = 3;
    EXPECT_FALSE(car.IsBlueFlag(other));
    EXPECT_FALSE(car.ShouldOtherCarPullOver(other, 5.0f));
    Access::Finished(other) = true;
    EXPECT_TRUE(car.IsBlueFlag(other));
    EXPECT_TRUE(car.IsCarEasyToOvertake(other));
    Access::Finished(other) = false;

    // Softer tyres than the other car's on a dry track: superior, but no pull-over.
    car.CurrentTyres = pitlune::ETyreType::Soft;
    other.CurrentTyres = pitlune::ETyreType::Hard;
    bool pullOver = true;
    EXPECT_TRUE(car.IsTyreSuperiorThanOtherCar(other, pullOver));
    EXPECT_FALSE(pullOver);
    EXPECT_FALSE(other.IsTyreSuperiorThanOtherCar(car, pullOver));
    // The other car on wets on a dry track must pull over.
    other.CurrentTyres = pitlune::ETyreType::Wet;
    EXPECT_TRUE(car.IsTyreSuperiorThanOtherCar(other, pullOver));
    EXPECT_TRUE(pullOver);
    EXPECT_TRUE(car.IsCarEasyToOvertake(other));
    other.CurrentTyres = pitlune::ETyreType::Soft;

    // Worn-out tyres make a car easy prey; a car on them cannot pick on others.
    other.TyreCondition = 0.0f;
    EXPECT_TRUE(car.IsCarEasyToOvertake(other));
    EXPECT_FALSE(other.IsCarEasyToOvertake(car));
    other.TyreCondition = 1.0f;
    EXPECT_FALSE(car.IsCarEasyToOvertake(other));
}

TEST(CarOvertakingPredicatesTest, TeammatesLetTheMoreAggressiveDriverThrough) {
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
    ServerCar& first = race.AddAICar(0.5f, 0, 0);
    ServerCar& second = race.AddAICar(0.5f, 0, 1);
    ServerCar& stranger = race.AddAICar(0.5f, 1, 0);
    race.Start();
    Access::Style(first) = pitlune::EDrivingStyle::Attack;
    Access::Style(second) = pitlune::EDrivingStyle::Conserve;
    EXPECT_TRUE(first.ShouldTeamOrderPass(second));
    EXPECT_FALSE(second.ShouldTeamOrderPass(first));
    EXPECT_TRUE(first.IsCarEasyToOvertake(second));
    Access::Style(stranger) = pitlune::EDrivingStyle::Conserve;
    EXPECT_FALSE(first.ShouldTeamOrderPass(stranger));
}

TEST(CarSteeringTest, TheTargetLiesAlongTheLineAtTheLookAheadDistance) {
    OvalCars cars(1);
    ServerCar& car = cars.Car(0);
    car.RacingLine.UpdateRacingSpans(*cars.race.Layout, 0.0f, car.Transform.Position());
    // At rest the look-ahead is its minimum, unless a corner ahead stretches it to the
    // corner's radius (which may exceed the maximum: the clamp's lower bound wins).
    const HVector2 target = car.GetSteeringTarget(0.0528f);
    EXPECT_GE(car.Debug.LookaheadDistance, cars.race.Rules->LookaheadSettings.MinDist);
    if (car.Debug.LookaheadDistance > cars.race.Rules->LookaheadSettings.MinDist) {
        EXPECT_FLOAT_EQ(car.Debug.LookaheadDistance, car.Debug.Radius);
    }
    // The target is ahead of the car.
    EXPECT_GT(car.Transform.WorldPosToLocal(target).y, 0.0f);
    // A car queueing for its bay steers at the bay's entry.
    Access::RemainingPitQueueTime(car) = 1.0f;
    const HVector3 entry = cars.race.Layout->GetPitStopEntryPosition(Access::PitStopPoint(car));
    const HVector2 pitTarget = car.GetSteeringTarget(0.0528f);
    EXPECT_EQ(pitTarget.x, entry.x);
    EXPECT_EQ(pitTarget.y, entry.z);
}

}  // namespace
}  // namespace QZSimulation
