// The duel feedback of the player's two cars from one fast tick to the next: rank changes
// credited only when cars on track explain them, duel results, the safety car's pause, and the
// statistics that count them.

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "race/live/ClientCarManager.h"
#include "race/live/ClientRaceEventChecker.h"
#include "race/live/ClientStatTracker.h"
#include "race/live/testing/LocalClientRace.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using Feedback = DuelFeedbackEventData::Feedback;
using pitlune::ECarType;
using pitlune::Team;

// The safety car and six racing cars: 1 and 2 the player's, 3 and 4 the rival's, 5 and 6 AI.
struct CheckerRig {
    // Cars are numbered by field index: 0 is the safety car with team -1, and a racing car i gets
    // team (i - 1) / 2 and driver (i - 1) % 2. Car 4, for example, is driver 1 of team 1, the
    // rival's. The ranks of the grid go in before the checker is set up, so the first tick is
    // compared with the grid.
    explicit CheckerRig(const std::map<int32_t, int32_t>& qualifyingRanks) {
        for (int32_t i = 0; i <= 6; ++i) {
            auto car = std::make_shared<ClientCar>();
            const int32_t team = i == 0 ? -1 : (i - 1) / 2;
            const Team value = i == 0 ? Team::Safety : team == 0 ? Team::Player : team == 1 ? Team::Rival : Team::AITeam1;
            const ECarType type = i == 0 ? ECarType::SafetyCar : team < 2 ? ECarType::Player : ECarType::AI;
            car->Init(nullptr, nullptr, i, i == 0 ? 0 : (i - 1) % 2, team, value, type);
            cars.RegisterCar(car);
        }
        // Runs once all seven cars are registered, so the teams are made from the full field.
        cars.SetUpTeams();
        for (const auto& [car, rank] : qualifyingRanks) {
            cars.TryGetCar(car)->SetQualifyingRank(rank);
            // The race rank starts equal to the qualifying rank, so a tick that names no car
            // changes nothing.
            cars.TryGetCar(car)->SetRaceRankFast(rank);
        }
        router.AddHandlerForValues(handler, {pitlune::MultiplayerEventCode::DriverFeedback});
        // Takes the grid as the stored ranks. Set up before the loop above, the checker would have
        // no grid to compare the first tick with.
        checker.SetupCarRanks();
    }
    // The handler captures this rig, so it is taken off the router before the members it writes to
    // go away.
    ~CheckerRig() { router.RemoveHandlerForValues(handler, {pitlune::MultiplayerEventCode::DriverFeedback}); }

    // One tick: the given cars' new ranks, then the check.
    void Tick(const std::map<int32_t, int32_t>& ranks, bool safetyCar = false) {
        // A car that is not in the map keeps its rank from the tick before, so an empty map is a
        // tick in which nobody moved.
        for (const auto& [car, rank] : ranks) cars.TryGetCar(car)->SetRaceRankFast(rank);
        // Both times are fixed at 20, which is why the error text in the safety car test ends in
        // two 20s.
        checker.Update(safetyCar, 20.0f, 20.0f);
    }
    ClientCar& Car(int32_t index) { return *cars.TryGetCar(index); }

    ClientCarManager cars;
    pitlune::EventRouter router;
    std::vector<DuelFeedbackEventData> events;
    std::vector<std::string> errors;
    // The pointer form of any_cast gives null for a payload of another type, so such an event is
    // skipped and nothing is thrown.
    pitlune::EventRouter::Handler2 handler{[this](pitlune::EventValue, const pitlune::EventParameter& payload) {
        if (const auto* data = std::any_cast<DuelFeedbackEventData>(&payload)) events.push_back(*data);
    }};
    // Declared last because it refers to the cars and the router: members are built in order and
    // destroyed in reverse, so both outlive the checker.
    ClientRaceEventChecker checker{cars, &router, [this](std::string_view text) { errors.emplace_back(text); }};
};

// From the front the order is 5, 6, 3, 1, 4, 2. Car 1 runs directly between the two rival cars, so
// one swap either way gains or loses a place against a rival, and car 2 is last with a rival
// between it and its teammate.
const std::map<int32_t, int32_t> k_grid = {{5, 1}, {6, 2}, {3, 3}, {1, 4}, {4, 5}, {2, 6}};

// Each case moves the field once from its grid and compares the complete list of events, so an
// extra event fails as much as an absent one.
TEST(ClientRaceEventCheckerTest, RankChangesAreCreditedOnlyWhenCarsOnTrackExplainThem) {
    struct Case {
        const char* name;
        std::map<int32_t, int32_t> grid;
        std::map<int32_t, int32_t> ranks;
        int32_t inPitBay;  // car index, or 0
        std::vector<DuelFeedbackEventData> events;
    };
    // In the last case car 2 goes from 6 to 4 while car 1 drops from 4 to 5 and car 4 from 5 to 6.
    // Driver 1 is credited once, for the rival, and driver 0 gets no DefenseFail because the place
    // went to the teammate.
    const std::vector<Case> cases = {
        {"passes a car on track", k_grid, {{1, 3}, {3, 4}}, 0, {{0, Feedback::OvertakeSuccess}}},
        {"the car ahead went into the pits", k_grid, {{1, 3}, {3, 4}}, 3, {}},
        {"passed on track", k_grid, {{1, 5}, {4, 4}}, 0, {{0, Feedback::DefenseFail}}},
        {"a car in the pits moved ahead", k_grid, {{1, 5}, {4, 4}}, 4, {}},
        {"the player's cars swap", {{5, 1}, {6, 2}, {3, 3}, {1, 4}, {2, 5}, {4, 6}}, {{1, 5}, {2, 4}}, 0, {}},
        {"driver 1 passes two, one of them driver 0", k_grid, {{2, 4}, {1, 5}, {4, 6}}, 0,
         {{1, Feedback::OvertakeSuccess}}},
    };
    for (const Case& c : cases) {
        CheckerRig rig(c.grid);
        // Set after the rig has stored the grid and before the tick, so the car is already in the
        // pits when its change of rank is looked at.
        if (c.inPitBay != 0) rig.Car(c.inPitBay).PitState = pitlune::EPitState::TyreChange;
        rig.Tick(c.ranks);
        EXPECT_EQ(rig.events, c.events) << c.name;
        rig.events.clear();
        // A second tick with the same ranks must stay silent. If the first had not stored the new
        // ranks, the same change would be reported again.
        rig.Tick({});
        EXPECT_TRUE(rig.events.empty()) << c.name << ": the stored ranks followed";
    }
}

// A duel result is found by comparing a car's role with the one stored at the previous tick, so
// every duel here needs two ticks: one to store the role and one to see it gone.
TEST(ClientRaceEventCheckerTest, DuelResultsComeWhenTheRoleEndsAndNotForTwoNeighbours) {
    {
        CheckerRig rig(k_grid);
        rig.Car(1).DuelRole = EDuelRole::Attacker;
        rig.Tick({});
        rig.Car(1).DuelRole = EDuelRole::None;
        // The outcome is read from the driver's side of the duel: a time-out for an attacker is a
        // failed overtake.
        rig.Car(1).LastDuelOutcome = EDuelOutcome::Timeout;
        rig.Tick({});
        EXPECT_EQ(rig.events, (std::vector<DuelFeedbackEventData>{{0, Feedback::OvertakeFail}}));
    }
    for (const bool together : {true, false}) {
        // Side by side the player's cars hold ranks 4 and 5. On the other grid they hold 4 and 6
        // with rival car 4 between them, so both defences count.
        CheckerRig rig(together ? std::map<int32_t, int32_t>{{5, 1}, {6, 2}, {3, 3}, {1, 4}, {2, 5}, {4, 6}} : k_grid);
        for (int32_t car : {1, 2}) rig.Car(car).DuelRole = EDuelRole::Defender;
        rig.Tick({});
        for (int32_t car : {1, 2}) {
            rig.Car(car).DuelRole = EDuelRole::None;
            rig.Car(car).LastDuelOutcome = EDuelOutcome::DefenseWin;
        }
        rig.Tick({});
        if (together) {
            EXPECT_TRUE(rig.events.empty()) << "side by side the two results are each other's";
        } else {
            EXPECT_EQ(rig.events, (std::vector<DuelFeedbackEventData>{{0, Feedback::DefenseSuccess},
                                                                      {1, Feedback::DefenseSuccess}}));
        }
    }
}

// Ticks with the safety car out neither report nor store anything, so the first tick after it
// compares the field with the state from before it came out.
TEST(ClientRaceEventCheckerTest, NothingIsCheckedWhileTheSafetyCarIsOutAndAMissingRankIsLogged) {
    CheckerRig rig(k_grid);
    rig.Car(1).DuelRole = EDuelRole::Attacker;
    // Car 1 takes third place and holds an attacker's role in this tick, two things that would
    // otherwise be noticed.
    rig.Tick({{1, 3}, {3, 4}}, true);
    rig.Car(1).DuelRole = EDuelRole::None;
    rig.Car(1).LastDuelOutcome = EDuelOutcome::Timeout;
    rig.Tick({}, true);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_EQ(rig.checker.OldCarState(1).RaceRank, 4) << "not refreshed behind the safety car";
    // Car 1 went from the stored rank 4 to 3, hence the overtake. Its role began and ended behind
    // the safety car and was never stored, so the time-out brings no OvertakeFail.
    rig.Tick({});
    EXPECT_EQ(rig.events, (std::vector<DuelFeedbackEventData>{{0, Feedback::OvertakeSuccess}}))
        << "compared with the ranks from before it came out";
    rig.events.clear();
    // Moving car 5 from rank 1 to 9 leaves nobody at rank 1, which the checker reports by logging.
    rig.Tick({{5, 9}});
    EXPECT_EQ(rig.errors.size(), 2u) << "once per pass";
    EXPECT_EQ(rig.errors.front(), "Null car at race rank [1], ClientRaceTime = 20, ServerRaceTime = 20");
}

// The tracker takes car indices from 1 and stores them from 0, so car 4 is the last that a tracker
// of four holds, and the numbers in its error texts are one lower than those passed in.
TEST(ClientStatTrackerTest, TyresDrsAndDuelsAreCountedPerCar) {
    pitlune::EventRouter router;
    std::vector<std::string> errors;
    ClientStatTracker tracker(4, &router, [&](std::string_view text) { errors.emplace_back(text); });
    using pitlune::ETyreType;
    using pitlune::ServerCarDrsState;
    tracker.RecordTyreChange(2, 0, ETyreType::Soft);
    // Replaces the record of lap 0 instead of adding one: Soft becomes Medium, and with the Hard
    // of lap 3 two records remain.
    tracker.OverrideStartingTyreRecord(2, ETyreType::Medium);
    tracker.RecordTyreChange(2, 3, ETyreType::Hard);
    ASSERT_EQ(tracker.GetTyreRecords(2).size(), 2u);
    EXPECT_EQ(tracker.GetTyreRecords(2)[0].TyreType, ETyreType::Medium);
    EXPECT_EQ(tracker.GetTyreRecords(2)[0].Lap, 0);
    // Index 0 is the safety car's and becomes -1, so the change is logged and ignored.
    tracker.RecordTyreChange(0, 1, ETyreType::Wet);
    // Car 3 is in range but has no tyre record yet, so there is no starting tyre to replace.
    tracker.OverrideStartingTyreRecord(3, ETyreType::Wet);
    EXPECT_EQ(errors, (std::vector<std::string>{"Ignoring tyre change for invalid carIndex -1 on Lap 1: Wet",
                                                "Trying to update starting tyres of uninitialized car 2: Wet"}));
    tracker.RecordDrsStateChange(1, {ServerCarDrsState::Ready, ServerCarDrsState::Ready});
    tracker.RecordDrsStateChange(1, {ServerCarDrsState::Ready, ServerCarDrsState::Active});
    tracker.RecordDrsStateChange(1, {ServerCarDrsState::Active, ServerCarDrsState::Inactive});
    tracker.RecordDrsStateChange(4, {ServerCarDrsState::Inactive, ServerCarDrsState::OnCooldown});
    // Three calls leave only two counts, so a call does not always add one.
    EXPECT_EQ(tracker.GetCarDrsStats(1), (CarDrsStats{0, 0, 1, 0, 1}));
    EXPECT_EQ(tracker.GetCarDrsStats(4), (CarDrsStats{1, 0, 0, 0, 0})) << "each car its own";
    router.RouteEvent(pitlune::MultiplayerEventCode::DriverFeedback, DuelFeedbackEventData{1, Feedback::OvertakeFail});
    router.RouteEvent(pitlune::MultiplayerEventCode::DriverFeedback, DuelFeedbackEventData{1, Feedback::OvertakeFail});
    // A payload of another type under the same event code must leave the counts alone.
    router.RouteEvent(pitlune::MultiplayerEventCode::DriverFeedback, std::string("other"));
    EXPECT_EQ(tracker.GetPlayerDriverFeedback(1), (CarOvertakeStats{0, 2, 0, 0}));
    tracker.Dispose();
    // The count stays at 2 although the router still carries the event.
    router.RouteEvent(pitlune::MultiplayerEventCode::DriverFeedback, DuelFeedbackEventData{1, Feedback::OvertakeFail});
    EXPECT_EQ(tracker.GetPlayerDriverFeedback(1).OvertakeFail, 2) << "disposed: no longer listening";
}

// The safety car's own pit state marks the period: in the pits it is off the track, and with None
// it is out.
TEST(SafetyCarAnalyticsTest, APeriodCountsTheStopsOfThePlayersAndTheRivalsCarsOnly) {
    testing::LocalClientRace stand;
    stand.RunToRace();
    auto& race = *stand.Race;
    int64_t sequence = 10;
    float time = 12.0f;
    auto tick = [&](pitlune::EPitState safetyCar, const std::map<int32_t, pitlune::EPitState>& pits) {
        auto next = stand.Tick(time);
        time += 1.0f;
        (*next->TickUpdates)[0].PitState = safetyCar;
        // Cars not named keep the state that the stand's tick gives them.
        for (const auto& [car, state] : pits) (*next->TickUpdates)[static_cast<std::size_t>(car)].PitState = state;
        stand.Deliver(next, sequence++);
        stand.Step();
    };
    const ClientCar* player = race.Cars.GetLocalPlayerCar(1);
    const ClientCar* rival = race.Cars.GetRivalCar(0);
    const ClientCar* ai = nullptr;
    for (const auto& car : race.Cars)
        if (car->Type() == ECarType::AI) ai = car.get();
    ASSERT_TRUE(player && rival && ai);
    tick(pitlune::EPitState::TyreChange, {});
    // A copy, so the later ticks cannot change it. The count, laps and time are judged by their
    // difference from here.
    const SafetyCarAnalytics before = race.RaceSafetyCarAnalytics();
    tick(pitlune::EPitState::None, {});
    // All three cars stop in the same tick, so only the kind of car can explain why the AI's stop
    // is in neither count.
    tick(pitlune::EPitState::None, {{player->CarIndex(), pitlune::EPitState::TyreChange},
                                    {rival->CarIndex(), pitlune::EPitState::TyreChange},
                                    {ai->CarIndex(), pitlune::EPitState::TyreChange}});
    tick(pitlune::EPitState::TyreChange, {});
    const SafetyCarAnalytics& after = race.RaceSafetyCarAnalytics();
    EXPECT_EQ(after.Count, before.Count + 1);
    EXPECT_EQ(after.AllSafetyCarsStartingLaps.size(), before.AllSafetyCarsStartingLaps.size() + 1);
    // The slots are driver indices: the player's driver 1 and the rival's driver 0 stopped.
    EXPECT_EQ(after.PlayerCarPitCount, (std::array<int32_t, 2>{0, 1}));
    EXPECT_EQ(after.RivalCarPitCount, (std::array<int32_t, 2>{1, 0}));
    // The safety car was out for two ticks of one step each, 0.066 s in all.
    EXPECT_NEAR(after.TotalTime - before.TotalTime, 2 * 0.033f, 1e-4f) << "the steps the period lasted";
}

TEST(RaceEventDataTest, RecordsCompareHashAndPrintByValue) {
    const DuelFeedbackEventData a{1, Feedback::DefenseFail};
    EXPECT_EQ(a, (DuelFeedbackEventData{1, Feedback::DefenseFail}));
    EXPECT_NE(a, (DuelFeedbackEventData{0, Feedback::DefenseFail}));
    // Equal records must hash alike. Nothing is asked of the hashes of unequal ones, which may
    // collide.
    EXPECT_EQ(a.GetHashCode(), (DuelFeedbackEventData{1, Feedback::DefenseFail}).GetHashCode());
    EXPECT_EQ(a.ToString(), "DuelFeedbackEventData { DriverIndex = 1, FeedbackType = DefenseFail }");
    EXPECT_EQ((ConfirmPitStopTyreEventData{0, pitlune::ETyreType::Wet}).ToString(),
              "ConfirmPitStopTyreEventData { DriverIndex = 0, TyreType = Wet }");
}

}  // namespace
}  // namespace QZSimulation
