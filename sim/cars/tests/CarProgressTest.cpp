/*
 * Checks what a car records about its own race: sector, lap and finish notifications, lap and
 * track distance, rank, score and name, its grid place, its speed and pit lane times, and the
 * spans under a point. The race tests add their cars to an oval race, start it, and then either
 * step it or call a single update. Where a test needs an exact earlier state, it writes the car's
 * private values through the test access type and makes one call. The rank and metrics tests use a
 * lone car that never runs in a race.
 */
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using testing::LoneCar;
using Access = ServerCarTestAccess;

TEST(CarLapTest, SectorLapAndRaceNotificationsComeInTheRaceServersOrder) {
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules(), 7, 2);
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    // A car starts in sector 2 of lap 0.
    ASSERT_EQ(car.CurrentLap(), 0);
    // The grid lies before the start line, so the first event is the end of sector 2 of lap 0, and
    // crossing the line there raises no lap event.
    ASSERT_EQ(car.CurrentSectorInLap(), 2);

    // All three handlers write to one list, so the order between different kinds of events is
    // checked as well.
    std::vector<std::string> events;
    auto sectors = car.OnFinishSector.Subscribe([&](int32_t index, int32_t lap, int32_t sector, float) {
        EXPECT_EQ(index, car.CarIndex());
        events.push_back("sector " + std::to_string(lap) + "." + std::to_string(sector));
    });
    float movingErrorAtLap = -1.0f;
    auto laps = car.OnFinishLap.Subscribe([&](int32_t, int32_t lap, float) {
        // Overwritten on each lap, so the value compared below belongs to lap 2. The -1 it starts
        // with would show that no lap event came.
        movingErrorAtLap = car.movingError;
        events.push_back("lap " + std::to_string(lap));
    });
    // Starts as true, so a false afterwards proves that the handler ran and that the car wasn't
    // yet marked as finished at that moment.
    bool finishedWhenRaised = true;
    auto finish = car.OnFinishRace.Subscribe([&] {
        finishedWhenRaised = car.FinishedRace();
        events.push_back("race");
    });
    // The step limit keeps a car that gets stuck from hanging the test; the checks below then fail
    // instead.
    for (int step = 0; step < 20000 && !car.FinishedRace(); ++step) race.Step();

    const std::vector<std::string> expected = {"sector 0.2", "sector 1.0", "sector 1.1", "sector 1.2", "lap 1",
                                               "sector 2.0", "sector 2.1", "sector 2.2", "race",       "lap 2"};
    // The finish is announced between the last sector and the last lap event, so a lap handler
    // runs after the race handlers on the final lap.
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(finishedWhenRaised);
    EXPECT_TRUE(car.FinishedRace());
    // The lap event sees the moving error already recomputed from the lap that ended.
    EXPECT_FLOAT_EQ(movingErrorAtLap, race.State->LookupTable->GetPerformanceFactor(car.CarIndex(), 2) * 12.0f);
    EXPECT_EQ(car.DrivingStyle(), pitlune::EDrivingStyle::Conserve);
    // The lap counter moves on at the end of each lap, so after a two-lap race it stands at 3.
    EXPECT_EQ(car.CurrentLap(), 3);
    // One sector before the start line and three in each of two laps: 1 + 2 x 3 = 7.
    EXPECT_EQ(car.SectorTimes().size(), 7u);
    EXPECT_GT(car.BestLapTime(), 0.0f);
    EXPECT_LE(car.BestLapTime(), car.LastLapTime());

    // A finished car keeps driving but stops counting sectors.
    const int32_t sectorsAtFinish = car.NumberOfSectorsCompleted();
    for (int step = 0; step < 600; ++step) race.Step();
    EXPECT_EQ(car.NumberOfSectorsCompleted(), sectorsAtFinish);
    EXPECT_GE(car.CurrentLap(), 3);
}

TEST(CarLapTest, TheLapNumberStopsAtThirtyAndSaysSoOnce) {
    testing::CarLogCapture log;
    // The race is set to 40 laps, so the stop at 30 comes from the limit on the lap number and not
    // from the finish.
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules(), 7, 40);
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    car.DebugSetLap(30);
    // With three sectors to a lap, seven calls reach the end of a lap at least twice. The message
    // must still appear only once.
    for (int i = 0; i < 7; ++i) car.FinishSector();
    EXPECT_EQ(car.CurrentLap(), 30);
    EXPECT_EQ(log.Count("wants to set 30 laps, race is probably stuck!"), 1);
}

TEST(CarLapDistanceTest, GainAcrossTheLineAndBackwardMoves) {
    struct Case {
        const char* name;
        float trackDistance;
        float oldLapDistance;
        float lapTime;
        float value;
        float expectedGain;
    };
    // The previous gain is 3 m; the lap is the oval's.
    const float length = testing::OvalLayout()->TrackDistance;
    // A track distance of 0 or less counts as the grid and gives no gain, even from 100 to 110.
    // Across the line the gain is 2 m before it plus 1 m after it = 3 m. A step back with the lap
    // time still 0 keeps the previous gain of 3 m, while later in the lap it gives 49 - 50 = -1 m.
    const Case cases[] = {
        {"on the grid", 0.0f, 100.0f, 0.0f, 110.0f, 0.0f},
        {"forward", 500.0f, 100.0f, 5.0f, 104.0f, 4.0f},
        {"lap just begun, line crossed", 500.0f, length - 2.0f, 0.0f, 1.0f, 3.0f},
        {"lap just begun, small step back", 500.0f, 50.0f, 0.0f, 49.0f, 3.0f},
        {"during the lap, backwards", 500.0f, 50.0f, 5.0f, 49.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
        ServerCar& car = race.AddAICar(0.5f, 0, 0);
        race.Start();
        // A positive track distance is needed here too, or the move from 10 to 13 would give 0 and
        // not the previous gain of 3 m.
        car.SetTrackDistance(500.0f);
        Access::LapDistance(car) = 10.0f;
        car.SetLapDistance(13.0f);
        ASSERT_FLOAT_EQ(car.GetLapDistanceTravelledLastTick(), 3.0f);
        car.SetTrackDistance(c.trackDistance);
        Access::LapDistance(car) = c.oldLapDistance;
        Access::CurrentLapTime(car) = c.lapTime;
        car.SetLapDistance(c.value);
        EXPECT_NEAR(car.GetLapDistanceTravelledLastTick(), c.expectedGain, 1e-3f);
        // The new lap distance is stored as given, whatever becomes of the gain.
        EXPECT_EQ(car.LapDistance(), c.value);
    }
}

TEST(CarLapDistanceTest, OnTheGridTheTrackDistanceIsNegative) {
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    car.UpdateTrackDistance();
    EXPECT_LT(car.TrackDistance(), 0.0f);
    // On the grid one full lap is taken off: a slot 8 m short of the line has a lap distance of
    // the track length - 8 and so a track distance of -8.
    EXPECT_FLOAT_EQ(car.TrackDistance(), car.LapDistance() - race.Layout->TrackDistance);
}

TEST(CarRankTest, RankTextsScoresAndCarNames) {
    struct RankCase {
        int32_t rank;
        const char* text;
    };
    // Every rank past the third ends in "th", 21 and 22 included, as the race server writes them.
    const RankCase ranks[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {21, "21th"}, {22, "22th"}};
    LoneCar lone;
    ServerCar& car = *lone.Car;
    // Indexed by rank, so entry 0 is a filler and rank 1 scores 25.
    lone.Rules->RankScores = {0, 25, 18, 15};
    for (const RankCase& r : ranks) {
        car.SetRaceRank(r.rank);
        EXPECT_EQ(car.RaceRankString(), r.text);
    }
    car.SetRaceRank(2);
    EXPECT_EQ(car.Score(), 18);
    car.SetRaceRank(9);
    // Rank 9 is beyond the table and gets its last entry, 15.
    EXPECT_EQ(car.Score(), 15);
    car.CrashBehaviour.Crash(pitlune::ECrashType::WallHit);
    // A car out of the race without finishing scores 0. Once it is marked as finished, the crash
    // no longer costs it the points.
    EXPECT_EQ(car.Score(), 0);
    Access::Finished(car) = true;
    EXPECT_EQ(car.Score(), 15);

    struct NameCase {
        pitlune::ECarType type;
        std::string playerId;
        std::string overrideName;
        std::string expected;
    };
    const NameCase names[] = {
        {pitlune::ECarType::AIBot, "", "", "[3] [Pos:5] Rival (BOT) Car 1"},
        {pitlune::ECarType::AI, "", "", "[3] [Pos:5] Rival Car 1"},
        {pitlune::ECarType::Player, "p-7", "", "[3] [Pos:5] Rival (p-7) Car 1"},
        {pitlune::ECarType::AIBot, "", "Night Owls", "[3] [Pos:5] Night Owls (BOT) Car 1"},
    };
    for (const NameCase& n : names) {
        // The last number of the identity is the car index, shown in the first brackets. The name
        // needs no manager or race, so those pointers can stay null.
        ServerCar named(ServerCar::CarIdentity(n.type, pitlune::Team::Rival, n.playerId, 1, 1, 3), lone.State, nullptr,
                        lone.Rules, lone.Rules->CreateLoadout(0.5f, false), nullptr, nullptr);
        named.SetRaceRank(5);
        // Replaces only the team name; the mark for a bot stays.
        named.OverrideTeamName = n.overrideName;
        EXPECT_EQ(named.ToString(), n.expected);
    }
}

TEST(CarRaceSetupTest, ACarWithoutAGridSlotStartsFromItsCarIndex) {
    testing::CarLogCapture log;
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
    // Takes index 0, so the car under test has index 1 and the fallback differs from a plain zero.
    race.AddAICar(0.5f, 0, 0);
    ServerCar& car = race.AddAICar(0.5f, 0, 1);
    // Only the teams are set up here. No starting position is handed out, which the log message
    // below confirms.
    race.Cars->SetUpTeams();
    car.SetupRace();
    EXPECT_EQ(log.Count("Starting position not set, defaulting to CarIndex"), 1);
    EXPECT_EQ(car.QualifyingRank(), 1);
    EXPECT_EQ(car.RaceRank(), 1);
    HVector3 slot;
    KilnEngineNetStandard::HQuaternion rotation;
    race.Layout->GetGridPositionAndRotation(1, slot, rotation);
    EXPECT_NEAR(car.Transform.Position().x, slot.x, 1e-4f);
    // The grid slot is a 3D point whose z is the y of the car's 2D position.
    EXPECT_NEAR(car.Transform.Position().y, slot.z, 1e-4f);
    EXPECT_EQ(car.CurrentSectorInLap(), 2);

    // Each setup accepts only its own kind of car and throws for the other.
    EXPECT_THROW(race.AddSafetyCar().SetupRace(), base::Exception);
    EXPECT_THROW(car.SetupSafety(), base::Exception);
}

TEST(CarMetricsTest, SlowTimeAndPitLaneTimeAccumulate) {
    struct Case {
        float trackSpeed;
        bool inPitLane;
        float below10;
        float below50;
        float below100;
        float pitTime;
    };
    // Track speed is in metres per second and the limits in km/h: 1 is 3.6 km/h and counts for all
    // three, 20 is 72 and counts only below 100, 30 is 108 and counts for none, and 10 is 36.
    const Case cases[] = {{1.0f, false, 0.5f, 0.5f, 0.5f, 0.0f},
                          {20.0f, false, 0.0f, 0.0f, 0.5f, 0.0f},
                          {30.0f, false, 0.0f, 0.0f, 0.0f, 0.0f},
                          {10.0f, true, 0.0f, 0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trackSpeed);
        LoneCar lone;
        ServerCar& car = *lone.Car;
        car.TrackSpeed = c.trackSpeed;
        car.InPitLane = c.inPitLane;
        car.UpdateCarMetrics(0.5f);
        EXPECT_EQ(car.CarMetrics.Speed.TotalTimeBelow10kph, c.below10);
        EXPECT_EQ(car.CarMetrics.Speed.TotalTimeBelow50kph, c.below50);
        EXPECT_EQ(car.CarMetrics.Speed.TotalTimeBelow100kph, c.below100);
        EXPECT_EQ(car.CarMetrics.PitStops.TotalTimeInPitLane, c.pitTime);
        if (c.inPitLane) {
            EXPECT_FLOAT_EQ(car.CarMetrics.PitStops.AveragePitLaneSpeedKph(), c.trackSpeed * 3.6f);
        }
    }
    // With no time spent in the pit lane the average is 0 and not a division by zero.
    EXPECT_EQ(ServerCar::PitStopMetrics{}.AveragePitLaneSpeedKph(), 0.0f);
}

TEST(CarSpanDataTest, APointBetweenTwoSpanLinesGivesItsFraction) {
    testing::TestRace race(testing::OvalLayout(), testing::MakeCarTestRules());
    ServerCar& car = race.AddAICar(0.5f, 0, 0);
    race.Start();
    const TrackLayout& layout = *race.Layout;
    const int32_t prev = car.PrevSpan();
    const int32_t next = car.NextSpan();
    const HVector2 middle = (layout.GetSpanPosition2d(prev, 0.5f) + layout.GetSpanPosition2d(next, 0.5f)) * 0.5f;
    // Both start at -1, which is no span, so the checks below prove that the call fills them in.
    int32_t span0 = -1;
    int32_t span1 = -1;
    EXPECT_NEAR(car.GetSpanDataForPointOnCar(middle, span0, span1), 0.5f, 0.02f);
    EXPECT_EQ(span0, prev);
    EXPECT_EQ(span1, next);
    // Past the next span's line the pair moves on.
    const HVector2 beyond = layout.GetSpanPosition2d(car.NextNextSpan(), 0.5f);
    // A point on the line of the span after next is the end of the pair (next, next but one),
    // fraction 1, and not the start of the pair after it.
    EXPECT_NEAR(car.GetSpanDataForPointOnCar(beyond, span0, span1), 1.0f, 0.02f);
    EXPECT_EQ(span0, next);
    EXPECT_EQ(span1, car.NextNextSpan());
}

}  // namespace
}  // namespace QZSimulation
