// Pit stops: the road into the bay, the stop's length and the work done 0.1 s before its end,
// the teammate queueing behind, repairs, the pit commands a car accepts, and the timers.

#include "sim/cars/TickRecords.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/tests/CarTestSupport.h"

#include "sim/math/HMathf.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using Access = ServerCarTestAccess;
using pitlune::ECarType;
using pitlune::EPitState;
using pitlune::ETyreType;

// Drives cars through pit stops in two ways. The PitStopDriveTest cases race a TeamRace until the
// cars reach the bay by themselves, then check position, timers and tyres step by step. The
// PitStopTest cases mostly call StartPitting, StartQueuing or the timer methods directly, after
// setting hidden car state through Access. Expected lengths come from ExpectedStopSeconds, which
// recomputes the stop from the rules in doubles, so a test sets its rules before the stop begins.
// A car's remaining time runs in simulated seconds, while its best stop is kept in real seconds,
// and TimeWarp converts between them.
pitlune::CarStats WithPitStopTime(pitlune::CarStats stats, float seconds) {
    for (pitlune::ComponentStats* component : {&stats.m_frontWing, &stats.m_rearWing, &stats.m_suspension,
                                               &stats.m_engine, &stats.m_gearbox, &stats.m_brakes}) {
        // The team's time is the sum over the components, so the other five must be zero for the
        // sum to be exactly the seconds asked for.
        component->PitStopTime = 0.0f;
    }
    stats.m_engine.PitStopTime = seconds;
    return stats;
}

// The stop's length in simulated seconds as the crew's time gives it, computed here in
// doubles from the rules.
double ExpectedStopSeconds(const ServerCar& car, const pitlune::GameRules& rules, float teamTime, float boostScale,
                           float repair) {
    // The random factor belongs to a car and a lap, so call this while the car is still on the lap
    // of its stop; a lap later the lookup may give another factor.
    const double f = static_cast<double>(car.RaceState()->LookupTable->GetPerformanceFactor(car.CarIndex(), car.CurrentLap()));
    const double r = static_cast<double>(rules.PitTimeRandomness);
    // The factor runs from 0 to 1 and spreads the time evenly around the team's own. With a
    // randomness of 0.2 the spread is 0.8 at factor 0, 1.0 at 0.5 and 1.2 at 1.
    const double spread = (1.0 - r) + 2.0 * r * f;
    // The 0.1 s floor is applied before the spread and the boost, so the result can still fall
    // below 0.1. A boost divides the time: a team time of 5 s with a scale of 0.4 and a spread of
    // 1 gives 5 / 1.4 = 3.57 s.
    const double crew = spread * static_cast<double>(HMathf::Max(teamTime, 0.1f)) / (1.0 + static_cast<double>(boostScale));
    // The repair is added after the spread and the boost, so neither changes it, and only the time
    // warp scales it. A crew time of 6 s and a repair of 2 s at a warp of 1.6 make (6 + 2) * 1.6 =
    // 12.8 simulated seconds.
    return (crew + static_cast<double>(repair)) * static_cast<double>(rules.TimeWarp);
}

// Both cars of one team on the road circuit, far enough into the race that the start is over.
struct TeamRace {
    explicit TeamRace(ECarType type = ECarType::AI, float pitStopTime = 6.0f,
                      pitlune::Team teamSlot = pitlune::Team::Player, int32_t teamIndex = 0)
        : race(testing::RoadLayout(), testing::ShippedRules(), 7, 5) {
        race.Rules->PitTimeRandomness = 0.2f;
        // The stops are the test's to call: the AI never pits for worn tyres here.
        race.Rules->RemainingTyreLapsThresholdForPitting = -1.0f;
        const pitlune::CarStats stats = WithPitStopTime(race.Rules->CreateLoadout(0.5f, false), pitStopTime);
        first = &race.AddCar(type, teamSlot, teamIndex, 0, stats);
        second = &race.AddCar(type, teamSlot, teamIndex, 1, stats);
        race.Start();
    }

    // The cars' own span walk takes them into the bay: nothing here starts a stop.
    void Step() { race.Step(); }

    // Steps until the condition holds; false when it never did.
    template <typename Condition>
    bool StepUntil(Condition condition, int maxSteps = 20000) {
        // The condition is tested before each step, so one that already holds costs no step, and a
        // condition that records samples sees each state once.
        for (int step = 0; step < maxSteps; ++step) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }

    // Simulated seconds per step. It reads TimeWarp at each call, so it follows a test that
    // changes the rule; a real step of 0.033 s at a warp of 1.6 would give 0.0528 s.
    float Dt() const { return testing::TestRace::k_realStep * race.Rules->TimeWarp; }

    testing::TestRace race;
    ServerCar* first = nullptr;
    ServerCar* second = nullptr;
};

HVector2 BayPosition(const ServerCar& car) {
    const HVector3 p = car.Layout()->GetPitStopPosition(Access::PitStopPoint(car));
    return HVector2(p.x, p.z);
}

TEST(PitStopDriveTest, ACarPitsAtTheEndOfItsLapStopsInItsBayForItsTimeAndLeaves) {
    for (ETyreType tyres : {ETyreType::Hard, ETyreType::None}) {
        SCOPED_TRACE(static_cast<int>(tyres));
        TeamRace team;
        ServerCar& car = *team.first;
        ASSERT_TRUE(team.StepUntil([&] { return car.CurrentLap() == 2; }));
        car.SetNextPitTyres(tyres);
        car.SetPittingThisLap(true);

        // It leaves the track through the pit lane late in the lap and stops in its bay.
        ASSERT_TRUE(team.StepUntil([&] { return car.WorkingInPit(); }));
        EXPECT_TRUE(car.InPitLane);
        EXPECT_FALSE(car.PittingThisLap());
        EXPECT_LT(HVector2::Distance(car.Transform.Position(), BayPosition(car)), 0.01f);
        const double expected = ExpectedStopSeconds(car, *team.race.Rules, 6.0f, 0.0f, 0.0f);
        EXPECT_NEAR(car.RemainingPitTime(), expected, 1e-4);
        // The best stop leaves out the time warp: 9.6 simulated seconds at a warp of 1.6 count as
        // 6.0 s.
        EXPECT_NEAR(car.BestPitStopTime(), expected / static_cast<double>(team.race.Rules->TimeWarp), 1e-4);
        // Standing in the bay and doing work are separate: with no tyres chosen WorkingInPit is
        // true while the pit state stays None.
        EXPECT_EQ(car.PitState(), tyres == ETyreType::None ? EPitState::None : EPitState::TyreChange);
        car.TyreCondition = 0.4f;
        car.PowerUnitBattery = 0.3f;

        // Held still for the whole stop; the tyres change in the sub-step that crosses 0.1 s
        // before its end.
        const HVector2 bay = car.Transform.Position();
        int steps = 0;
        float remainingAtChange = -1.0f;
        while (car.WorkingInPit() && steps < 2000) {
            const float before = car.RemainingPitTime();
            const ETyreType fitted = car.CurrentTyres;
            team.Step();
            ++steps;
            EXPECT_LT(HVector2::Distance(car.Transform.Position(), bay), 0.01f);
            if (car.CurrentTyres != fitted) remainingAtChange = before;
        }
        // The stop ends on a whole step, so its measured length may run over the expected one by
        // up to one step: with 0.0528 s steps a 9.6 s stop takes 182 steps, or 9.61 s.
        EXPECT_NEAR(static_cast<double>(static_cast<float>(steps) * team.Dt()), expected, static_cast<double>(team.Dt()) + 1e-4);
        if (tyres == ETyreType::Hard) {
            EXPECT_GE(remainingAtChange, 0.1f);
            EXPECT_LT(remainingAtChange - team.Dt(), 0.1f);
            EXPECT_EQ(car.CurrentTyres, ETyreType::Hard);
            EXPECT_EQ(car.NextPitTyres(), ETyreType::None);
            EXPECT_EQ(car.TyreCondition, 1.0f);
            EXPECT_EQ(car.NumPitStops(), 1);
            ASSERT_EQ(car.TyreChangeRecords().size(), 1u);
            EXPECT_EQ(car.TyreChangeRecords()[0], TyreChangeRecord(ETyreType::Hard, 2));
        } else {
            // Without a tyre choice the stop does no work at all.
            EXPECT_EQ(remainingAtChange, -1.0f);
            EXPECT_EQ(car.CurrentTyres, ETyreType::Soft);
            EXPECT_EQ(car.TyreCondition, 0.4f);
            EXPECT_EQ(car.PowerUnitBattery, 0.3f);
            EXPECT_EQ(car.NumPitStops(), 0);
            EXPECT_TRUE(car.TyreChangeRecords().empty());
        }

        // Then it drives out of the pit lane and on round the track.
        EXPECT_EQ(car.PitState(), EPitState::None);
        ASSERT_TRUE(team.StepUntil([&] { return !car.InPitLane; }, 3000));
        const int32_t lap = car.CurrentLap();
        ASSERT_TRUE(team.StepUntil([&] { return car.CurrentLap() == lap + 1; }, 3000));
        EXPECT_FALSE(car.WorkingInPit());
        EXPECT_EQ(car.NumWallCollisions(), 0);
    }
}

TEST(PitStopDriveTest, TheTeammateArrivingDuringTheStopQueuesBehindAndPitsAfter) {
    // A long stop, so that the second car reaches the bay while the first is still in it.
    TeamRace team(ECarType::AIBot, 12.0f);
    ServerCar& first = *team.first;
    ServerCar& second = *team.second;
    ASSERT_TRUE(team.StepUntil([&] { return first.CurrentLap() == 2 && second.CurrentLap() == 2; }));
    for (ServerCar* car : {&first, &second}) {
        car->SetNextPitTyres(ETyreType::Medium);
        car->SetPittingThisLap(true);
    }
    ASSERT_TRUE(team.StepUntil([&] { return first.WorkingInPit() || second.WorkingInPit(); }));
    // Either car may reach the bay first, so the roles are taken from what happened and not from
    // the driver slots.
    ServerCar& leader = first.WorkingInPit() ? first : second;
    ServerCar& queuer = &leader == &first ? second : first;
    ASSERT_TRUE(team.StepUntil([&] { return queuer.QueueingForPit(); }));
    ASSERT_TRUE(leader.WorkingInPit());

    // A bot waits one and a half car lengths before the bay, its queue renewed to the
    // leader's remaining time + 0.4 s while the leader works.
    const HVector2 bay = BayPosition(leader);
    EXPECT_NEAR(HVector2::Distance(queuer.Transform.Position(), bay), 8.25f, 0.01f);
    EXPECT_EQ(queuer.PitState(), EPitState::Queueing);
    EXPECT_NEAR(queuer.RemainingPitQueueTime(), leader.RemainingPitTime() + 0.4f, 1e-4f);
    int steps = 0;
    while (leader.WorkingInPit() && steps++ < 2000) {
        team.Step();
        if (leader.WorkingInPit()) {
            // Renewed, then counted down by this sub-step; the leader's timer may have run first.
            const float halfStep = team.Dt() * 0.5f;
            // The queue time depends on which car is updated first. With L the leader's time after
            // the step, it is L + 0.4 if the queuer ran first and L + 0.4 - dt if the leader did.
            // Aiming at the middle with half a step of tolerance accepts both orders and hardly
            // anything else.
            EXPECT_NEAR(queuer.RemainingPitQueueTime(), leader.RemainingPitTime() + 0.4f - halfStep, halfStep + 1e-4f);
            EXPECT_FALSE(queuer.WorkingInPit());
        }
    }
    // 0.4 s after the leader's stop ends the queuer takes its place in the bay.
    ASSERT_TRUE(team.StepUntil([&] { return queuer.WorkingInPit(); }, 100));
    EXPECT_FALSE(queuer.QueueingForPit());
    EXPECT_LT(HVector2::Distance(queuer.Transform.Position(), bay), 0.01f);
    ASSERT_TRUE(team.StepUntil([&] { return !queuer.WorkingInPit(); }, 2000));
    EXPECT_EQ(queuer.CurrentTyres, ETyreType::Medium);
    EXPECT_EQ(leader.CurrentTyres, ETyreType::Medium);
    EXPECT_EQ(queuer.NumPitStops(), 1);
}

// Only the player's and the rival's cars report progress; the AI team drives the same route and
// must report 0 throughout. All three run as ECarType::AI, so the value is withheld by team and
// not by car type.
TEST(PitStopDriveTest, PlayerAndRivalTicksShowTheirWayDownThePitLane) {
    struct Case {
        const char* name;
        pitlune::Team slot;
        int32_t teamIndex;
        bool shown;
    };
    for (const Case& c : {Case{"player", pitlune::Team::Player, 0, true}, Case{"rival", pitlune::Team::Rival, 1, true},
                          Case{"AI team", pitlune::Team::AITeam1, 2, false}}) {
        SCOPED_TRACE(c.name);
        TeamRace team(ECarType::AI, 6.0f, c.slot, c.teamIndex);
        ServerCar& car = *team.first;
        ASSERT_TRUE(team.StepUntil([&] { return car.CurrentLap() == 2; }));
        car.SetNextPitTyres(ETyreType::Hard);
        car.SetPittingThisLap(true);
        EXPECT_EQ(car.GetCarFastTick().PitProgress, 0) << "on track";

        // Through the pit lane, in and out of the bay: the progress only grows while shown.
        std::vector<uint16_t> progress;
        // The condition doubles as the recorder: StepUntil calls it once per state, so each step
        // in the lane leaves one sample. Both parts of the result are needed, since the car is
        // also out of the lane before it has gone in.
        ASSERT_TRUE(team.StepUntil([&] {
            if (car.InPitLane) progress.push_back(car.GetCarFastTick().PitProgress);
            return car.NumPitStops() == 1 && !car.InPitLane;
        }));
        ASSERT_FALSE(progress.empty());
        const uint16_t highest = *std::max_element(progress.begin(), progress.end());
        if (!c.shown) {
            EXPECT_EQ(highest, 0);
            continue;
        }
        EXPECT_GT(highest, 32768) << "past the middle of the lane";
        // Placing the car at its bay may set it back by a hand's width (a few units of 65535).
        int32_t last = 0;
        for (const uint16_t value : progress) {
            if (value == 0) continue;
            // The sum is an int, so it cannot wrap near 65535. Because last keeps the highest
            // value so far, small setbacks cannot add up: after 40000 anything below 39968 fails.
            EXPECT_GE(value + 32, last);
            last = std::max<int32_t>(last, value);
        }
    }
}

// An AI car differs here from an AIBot, which waits 8.25 m short of the bay. The first car must
// start its stop before the second queues, because the queue time is taken from the first car's
// remaining time.
TEST(PitStopTest, AQueueingAICarWaitsInTheBayItself) {
    TeamRace team(ECarType::AI);
    team.first->StartPitting();
    team.second->StartQueuing();
    EXPECT_LT(HVector2::Distance(team.second->Transform.Position(), BayPosition(*team.first)), 0.01f);
    EXPECT_NEAR(team.second->RemainingPitQueueTime(), team.first->RemainingPitTime() + 0.4f, 1e-5f);
}

// No step runs between StartPitting and the checks, so the timers still hold the full length. At a
// random factor of 0.5 the plain row gives 5 * 1.6 = 8 simulated seconds, and the other rows vary
// from it.
TEST(PitStopTest, StopLengthFollowsStatRandomFactorBoostAndTimeWarp) {
    struct Case {
        const char* name;
        float teamTime;
        float timeWarp;
        float boostModifier;  // pit-stop points of an active boost; < 0: none
        int32_t maxBoostValue;
        bool brokenDown;
    };
    const Case cases[] = {
        {"plain", 5.0f, 1.6f, -1.0f, 25, false},
        {"another time warp", 5.0f, 1.0f, -1.0f, 25, false},
        {"an active boost", 5.0f, 1.6f, 10.0f, 25, false},
        {"a boost's modifier is rounded, halves to even", 5.0f, 1.6f, 12.5f, 25, false},
        {"a boost maximum below 1 ignores the boost", 5.0f, 1.6f, 10.0f, 0, false},
        {"a stat below 0.1 s", 0.02f, 1.6f, -1.0f, 25, false},
        {"a broken-down car's repair", 5.0f, 1.6f, -1.0f, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::CarLogCapture log;
        TeamRace team(ECarType::Player, c.teamTime);
        team.race.Rules->TimeWarp = c.timeWarp;
        team.race.Rules->BoostsSettings.PitStopTimeMaxBoostValue = c.maxBoostValue;
        team.race.Rules->BreakdownRepairPenaltyConstant = 2.0f;
        ServerCar& car = *team.first;
        float boostScale = 0.0f;
        if (c.boostModifier >= 0.0f) {
            auto boost = std::make_shared<pitlune::BoostRaceData>("b", false, 1, 0);
            boost->PitStopTimeModifier = c.boostModifier;
            car.SetBoost(boost);
            car.ApplyBoost();
            // Makes sure the row with a maximum of 0 is ignored because of that maximum and not
            // because the boost never became active.
            ASSERT_TRUE(boost->IsActive());
            // Rounding comes before the division: 12.5 becomes 12, and 12 / 25 gives a scale of
            // 0.48 where the unrounded value would give 0.5.
            if (c.maxBoostValue >= 1) boostScale = HMathf::RoundToInt(c.boostModifier) / static_cast<float>(c.maxBoostValue);
        }
        if (c.brokenDown) Access::BreakdownState(car) = ServerCar::EBreakdownState::BrokenDown;
        const float repair = c.brokenDown ? 2.0f : 0.0f;
        car.SetNextPitTyres(ETyreType::Hard);

        car.StartPitting();
        const double expected = ExpectedStopSeconds(car, *team.race.Rules, c.teamTime, boostScale, repair);
        EXPECT_NEAR(car.RemainingPitTime(), expected, 1e-4);
        // The repair is part of the best stop too: a crew time of 5 s and a 2 s repair make it 7
        // s, again without the warp.
        EXPECT_NEAR(car.BestPitStopTime(), expected / static_cast<double>(c.timeWarp), 1e-4);
        EXPECT_NEAR(car.CurrentPitRepairTime(), repair * c.timeWarp, 1e-5f);
        EXPECT_EQ(log.Count("Invalid PitStopTime boost max value! Max = 0"), c.maxBoostValue < 1 ? 1 : 0);
        EXPECT_EQ(log.Count(c.brokenDown ? "s + repair breakdown duration: 2.000s = " : "s + no repair = "), 1);
        EXPECT_EQ(log.Count("s in real time (shown in UI)"), 1);
    }
}

// All three stops start on the same lap with no step between them, so the random factor is the
// same and only the boost and the repair make a difference.
TEST(PitStopTest, TheBestStopIsTheShortest) {
    TeamRace team;
    ServerCar& car = *team.first;
    car.StartPitting();
    const float first = car.BestPitStopTime();
    ASSERT_GT(first, 0.0f);
    // A boosted stop is shorter and replaces it; a stop with a repair is longer and does not.
    auto boost = std::make_shared<pitlune::BoostRaceData>("b", false, 1, 0);
    boost->PitStopTimeModifier = 25.0f;
    car.SetBoost(boost);
    car.ApplyBoost();
    car.StartPitting();
    EXPECT_LT(car.BestPitStopTime(), first);
    const float boosted = car.BestPitStopTime();
    Access::BreakdownState(car) = ServerCar::EBreakdownState::BrokenDown;
    car.StartPitting();
    EXPECT_EQ(car.BestPitStopTime(), boosted);
}

TEST(PitStopTest, ABrokenDownCarIsRepairedAndCannotBreakDownAgain) {
    TeamRace team;
    ServerCar& car = *team.first;
    Access::BreakdownState(car) = ServerCar::EBreakdownState::BrokenDown;
    Access::PowerReductionFactor(car) = 0.3f;
    car.SetNextPitTyres(ETyreType::Medium);
    car.StartPitting();
    const float repairShare = car.CurrentPitRepairTime();
    ASSERT_GT(repairShare, 0.0f);

    // Tyres first, then the repair share at the end of the stop.
    std::vector<EPitState> states;
    while (car.WorkingInPit() && states.size() < 2000) {
        states.push_back(car.PitState());
        team.Step();
    }
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), EPitState::TyreChange);
    EXPECT_NE(std::find(states.begin(), states.end(), EPitState::Repairing), states.end());
    EXPECT_EQ(car.PowerReductionFactor(), 1.0f);
    EXPECT_EQ(car.PitRepairCount(), 1);
    EXPECT_EQ(car.BreakdownState(), ServerCar::EBreakdownState::CantBreakDown);
    EXPECT_EQ(car.CurrentTyres, ETyreType::Medium);
}

TEST(PitStopTest, ApplyingAStopRecordsTheLapRefillsAndSpendsTheBoost) {
    struct Case {
        const char* name;
        int32_t sector;
        ETyreType tyres;
        bool recharge;
        int32_t expectedLap;  // of the record; -1: no record
    };
    const Case cases[] = {
        {"in the first sector the stop counts for the lap just ended", 0, ETyreType::Wet, true, 3},
        {"later in the lap for the current lap", 1, ETyreType::Medium, false, 4},
        {"without tyres nothing is recorded, the rest is done", 2, ETyreType::None, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::CarLogCapture log;
        testing::LoneCar lone(ECarType::AI);
        ServerCar& car = *lone.Car;
        lone.Rules->PowerUnitSettings.RechargeBatteryAtPitstop = c.recharge;
        // With lap 4 set, a stop in sector 0 is recorded for lap 4 - 1 = 3 and a stop in a later
        // sector for lap 4.
        Access::Lap(car) = 4;
        car.SetCurrentSectorInLap(c.sector);
        car.SetNextPitTyres(c.tyres);
        car.TyreCondition = 0.2f;
        car.PowerUnitBattery = 0.3f;
        car.CrashBehaviour.RetiredState = pitlune::ERetiredState::Crashed;
        car.CrashBehaviour.AddImpulse(-5.0f);
        auto boost = std::make_shared<pitlune::BoostRaceData>("b", false, 3, 0);
        car.SetBoost(boost);

        car.ApplyPitStopChanges();
        if (c.expectedLap >= 0) {
            ASSERT_EQ(car.TyreChangeRecords().size(), 1u);
            EXPECT_EQ(car.TyreChangeRecords()[0], TyreChangeRecord(c.tyres, c.expectedLap));
            EXPECT_EQ(car.CurrentTyres, c.tyres);
        } else {
            EXPECT_TRUE(car.TyreChangeRecords().empty());
            EXPECT_EQ(car.CurrentTyres, ETyreType::Soft);
            EXPECT_EQ(log.Count("is trying to set current tyres to None! Ignoring this tyre change"), 1);
        }
        EXPECT_EQ(car.NextPitTyres(), ETyreType::None);
        // The condition is reset even when the compound stays the same, so a refused change to
        // None still leaves fresh tyres.
        EXPECT_EQ(car.TyreCondition, 1.0f);
        EXPECT_EQ(car.PowerUnitBattery, c.recharge ? 1.0f : 0.3f);
        EXPECT_EQ(car.RetiredState(), pitlune::ERetiredState::None);
        EXPECT_EQ(car.CrashBehaviour.TotalCollisionImpulse, 0.0f);
        EXPECT_EQ(boost->Used(), 1);
        EXPECT_EQ(car.NumPitStops(), 1);
        EXPECT_EQ(car.PitRepairCount(), 0);
    }
}

TEST(PitStopTest, CanSetPitState) {
    struct Case {
        const char* name;
        ETyreType request;
        bool retired;
        bool finished;
        bool inPitLane;
        float pitTime;
        float queueTime;
        bool brokenDown;
        bool expected;
    };
    // None stands for cancelling, which is possible on track but refused once the car is in the
    // lane. Choosing tyres stays possible in the lane and in the queue, until the stop's own timer
    // runs.
    const Case cases[] = {
        {"on track", ETyreType::Soft, false, false, false, 0.0f, 0.0f, false, true},
        {"cancelling on track", ETyreType::None, false, false, false, 0.0f, 0.0f, false, true},
        {"retired", ETyreType::Soft, true, false, false, 0.0f, 0.0f, false, false},
        {"finished", ETyreType::Soft, false, true, false, 0.0f, 0.0f, false, false},
        {"cancelling in the pit lane", ETyreType::None, false, false, true, 0.0f, 0.0f, false, false},
        {"tyres in the pit lane", ETyreType::Hard, false, false, true, 0.0f, 0.0f, false, true},
        {"during a tyre change", ETyreType::Hard, false, false, true, 3.0f, 0.0f, false, false},
        {"during a repair", ETyreType::Hard, false, false, true, 1.0f, 0.0f, true, false},
        {"while queueing", ETyreType::Hard, false, false, true, 0.0f, 2.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LoneCar lone(ECarType::Player);
        ServerCar& car = *lone.Car;
        if (c.retired) car.CrashBehaviour.RetiredState = pitlune::ERetiredState::Crashed;
        Access::Finished(car) = c.finished;
        car.InPitLane = c.inPitLane;
        Access::RemainingPitTime(car) = c.pitTime;
        Access::RemainingPitQueueTime(car) = c.queueTime;
        if (c.pitTime > 0.0f) car.SetNextPitTyres(ETyreType::Soft);
        if (c.brokenDown) {
            Access::BreakdownState(car) = ServerCar::EBreakdownState::BrokenDown;
            // The repair share is the end of the stop: the whole second left here.
            ServerCarTestAccess::RemainingPitTime(car) = c.pitTime;
        }
        EXPECT_EQ(car.CanSetPitState(c.request), c.expected);
    }
}

TEST(PitStopTest, TimersSwapTyresBeforeTheEndAndHoldACarWhileAnotherPasses) {
    testing::LoneCar lone;
    ServerCar& car = *lone.Car;
    struct Swap {
        float remaining;
        float dt;
        bool expected;
    };
    // A swap falls due when the time left is at least 0.1 s before the step and below it after:
    // 0.15 - 0.0528 = 0.0972 and 0.1 - 0.01 = 0.09 qualify. At 0.099 the moment has already
    // passed, and 0.2 - 0.05 = 0.15 has not reached it. Without the first condition the tyres
    // could change twice in one stop.
    for (const Swap& s : {Swap{0.15f, 0.0528f, true}, Swap{0.1f, 0.01f, true}, Swap{0.099f, 0.05f, false},
                          Swap{0.2f, 0.05f, false}}) {
        Access::RemainingPitTime(car) = s.remaining;
        EXPECT_EQ(car.WillChangeTyresThisTick(s.dt), s.expected) << s.remaining << " " << s.dt;
    }

    Access::RemainingPitQueueTime(car) = 0.05f;
    // Reaching exactly zero counts as the end: 0.05 - 0.05 does, while 0.05 - 0.04 leaves 0.01 s
    // to wait.
    EXPECT_TRUE(car.WillStopQueueingThisTick(0.05f));
    EXPECT_FALSE(car.WillStopQueueingThisTick(0.04f));
    car.UpdatePitQueueTimer(0.2f);
    EXPECT_EQ(car.RemainingPitQueueTime(), 0.0f);

    // A car held at the end of its stop stays in its bay until the hold runs out; while held
    // its pit state is already None.
    Access::RemainingPitTime(car) = 0.03f;
    // With 0.03 s left, a 0.05 s step would end the stop; DelayPitExit, called before the timer
    // update, leaves 0.1 s on the timer instead.
    car.DelayPitExit();
    car.UpdatePitStopTimer(0.05f);
    EXPECT_FLOAT_EQ(car.RemainingPitTime(), 0.1f);
    EXPECT_TRUE(car.WorkingInPit());
    EXPECT_EQ(car.PitState(), EPitState::None);
}

}  // namespace
}  // namespace QZSimulation
