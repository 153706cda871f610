/*
 * Checks the car manager, which owns the list of cars, groups them into teams, ranks the teams and
 * answers lookups by index, rank, team and type. A small race fixture registers fake cars and
 * keeps its own pointers to them, so a test changes a car's fields directly and then asks the
 * manager again. Cars are registered first, SetUpTeams then forms the teams, and
 * UpdateTeamRankings has to run after a change to scores or ranks before the team order shows it.
 */
#include "sim/race/CarManager.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using pitlune::ECarType;
using TeamSlot = pitlune::Team;
using QZSimulation::ICar;

// A car whose race state is made of public fields. Its type is set apart from its team, and the
// safety car is recognised by type, so a test can change what kind of car it is in the middle of a
// race.
class FakeCar : public ICar {
public:
    FakeCar(int32_t carIndex, int32_t teamIndex, int32_t driverIndex, ECarType type, TeamSlot team)
        : m_type(type), m_carIndex(carIndex), m_teamIndex(teamIndex), m_driverIndex(driverIndex), m_team(team) {}

    int32_t CarIndex() const override { return m_carIndex; }
    int32_t DriverIndex() const override { return m_driverIndex; }
    int32_t RaceRank() const override { return m_raceRank; }
    void SetRaceRank(int32_t rank) override { m_raceRank = rank; }
    int32_t Score() const override { return m_score; }
    int32_t QualifyingRank() const override { return m_qualifyingRank; }
    void SetQualifyingRank(int32_t rank) override { m_qualifyingRank = rank; }
    TeamSlot Team() const override { return m_team; }
    int32_t TeamIndex() const override { return m_teamIndex; }
    float TrackDistance() const override { return 0.0f; }
    bool PittingThisLap() const override { return m_pitting; }
    ECarType Type() const override { return m_type; }
    float LapProgress() const override { return 0.0f; }
    bool FinishedRace() const override { return m_finished; }
    bool RemovedFromTrack() const override { return false; }
    bool IsSafetyCar() const override { return m_type == ECarType::SafetyCar; }
    float BestLapTime() const override { return m_bestLap; }

    // The zero defaults have a meaning in the lookups: rank 0 is unranked and matches no car, and
    // a best lap of 0 is no lap set.
    int32_t m_score = 0;
    int32_t m_raceRank = 0;
    int32_t m_qualifyingRank = 0;
    bool m_pitting = false;
    bool m_finished = false;
    float m_bestLap = 0.0f;
    ECarType m_type;

private:
    int32_t m_carIndex, m_teamIndex, m_driverIndex;
    TeamSlot m_team;
};

class Manager : public QZSimulation::CarManager<FakeCar> {};

// Shares ownership of its cars with the manager. A car's place in the list is also its car index,
// so cars[3] and GetCar(3) are the same object.
struct Race {
    Manager manager;
    std::vector<std::shared_ptr<FakeCar>> cars;

    std::shared_ptr<FakeCar> Add(int32_t teamIndex, int32_t driverIndex, ECarType type, TeamSlot team) {
        // The index is the list's size before the car is added, so this has to come before the
        // push_back.
        auto car = std::make_shared<FakeCar>(static_cast<int32_t>(cars.size()), teamIndex, driverIndex, type, team);
        cars.push_back(car);
        manager.RegisterCar(car);
        return car;
    }
    // The index of -1 keeps the safety car out of the teams.
    std::shared_ptr<FakeCar> AddSafetyCar() { return Add(-1, 0, ECarType::SafetyCar, TeamSlot::Safety); }
    std::vector<int32_t> TeamOrder() const {
        std::vector<int32_t> order;
        for (const auto& team : manager.Teams()) order.push_back(team->Index());
        return order;
    }
};

// Safety car, then teams of driversPerTeam cars: team 0 the player, 1 the rival, then AI.
Race Field(int32_t teams, int32_t driversPerTeam) {
    Race race;
    race.AddSafetyCar();
    for (int32_t t = 0; t < teams; ++t) {
        const ECarType type = t == 0 ? ECarType::Player : (t == 1 ? ECarType::AIBot : ECarType::AI);
        for (int32_t d = 0; d < driversPerTeam; ++d) race.Add(t, d, type, static_cast<TeamSlot>(t));
    }
    // Teams are built from the cars registered so far, so this comes after the last Add.
    race.manager.SetUpTeams();
    return race;
}

TEST(CarManagerTest, TeamsFormInOrderOfFirstAppearance) {
    Race race;
    // With no teams yet, the lookups answer with null and a rank of 99 instead of throwing.
    EXPECT_EQ(race.manager.NumTeams(), 0);
    EXPECT_EQ(race.manager.GetTeam(0), nullptr);
    EXPECT_EQ(race.manager.GetTeamRank(0), 99);

    const auto a = race.Add(1, 0, ECarType::AI, TeamSlot::AITeam1);
    const auto b = race.Add(0, 0, ECarType::Player, TeamSlot::Player);
    const auto c = race.Add(1, 1, ECarType::AI, TeamSlot::AITeam2);
    const auto safety = race.AddSafetyCar();
    const auto d = race.Add(0, 1, ECarType::Player, TeamSlot::Player);
    race.manager.SetUpTeams();

    EXPECT_EQ(race.manager.NumCars(), 5);
    EXPECT_EQ(race.manager.NumCarsExceptSafety(), 4);
    EXPECT_EQ(race.manager.NumTeams(), 2);
    // Team 1 comes first because its car was registered first, although its index is higher.
    EXPECT_EQ(race.TeamOrder(), (std::vector<int32_t>{1, 0}));
    const auto first = race.manager.GetTeamAtRank(0);
    EXPECT_EQ(first->Team(), TeamSlot::AITeam1);  // the slot of the team's first car
    ASSERT_EQ(first->Cars().size(), 2u);
    EXPECT_EQ(first->Cars()[0], a);
    EXPECT_EQ(first->Cars()[1], c);
    EXPECT_EQ(race.manager.GetTeam(TeamSlot::Player)->Cars()[1], d);
    EXPECT_EQ(race.manager.GetSafetyCar(), safety);
    EXPECT_EQ(race.manager.GetTeamCars(0), (std::vector<std::shared_ptr<FakeCar>>{b, d}));
    EXPECT_EQ(race.manager.GetCar(0, 1), d);
}

// Team 2 leads with 10 points. Teams 0 and 1 are level on 5, so their best cars decide: team 1 has
// a car at rank 1, while team 0's best is at rank 3.
TEST(CarManagerTest, RankingByScoreThenBestPlacedCar) {
    Race race = Field(3, 2);
    auto& cars = race.cars;  // cars 1-2 team 0, 3-4 team 1, 5-6 team 2
    cars[1]->m_score = 5;
    cars[3]->m_score = 5;
    cars[5]->m_score = 10;
    cars[1]->m_raceRank = 3;
    cars[2]->m_raceRank = 4;
    cars[3]->m_raceRank = 5;
    cars[4]->m_raceRank = 1;
    race.manager.UpdateTeamRankings();
    EXPECT_EQ(race.TeamOrder(), (std::vector<int32_t>{2, 1, 0}));
    // GetTeamRank counts from 1 but GetTeamAtRank counts from 0: team 1 is second, with rank 2,
    // and would be found at 1. With three teams, 3 is already past the end.
    EXPECT_EQ(race.manager.GetTeamRank(1), 2);
    EXPECT_EQ(race.manager.GetTeamScore(2), 10);
    // An unknown team scores 0 rather than failing.
    EXPECT_EQ(race.manager.GetTeamScore(9), 0);
    EXPECT_EQ(race.manager.GetTeamAtRank(3), nullptr);
    EXPECT_EQ(race.manager.GetTeamAtRank(-1), nullptr);
}

TEST(CarManagerTest, TiesKeepTheServerSortOrder) {
    // Three teams equal in score and ranks except the last, which leads: the server's sort
    // of three swaps first with last and leaves the tied pair reversed.
    Race race = Field(3, 2);
    // Car 5 belongs to team 2, so its point moves that team to the front. A stable sort would give
    // 2, 0, 1, so replacing the sort with one would change the order of tied teams.
    race.cars[5]->m_score = 1;
    race.manager.UpdateTeamRankings();
    EXPECT_EQ(race.TeamOrder(), (std::vector<int32_t>{2, 1, 0}));

    // Two teams fully tied stay as they are.
    Race pair = Field(2, 2);
    pair.manager.UpdateTeamRankings();
    EXPECT_EQ(pair.TeamOrder(), (std::vector<int32_t>{0, 1}));

    // A full field of twelve tied teams goes through the insertion sort and keeps its order.
    Race field = Field(12, 2);
    field.manager.UpdateTeamRankings();
    std::vector<int32_t> expected(12);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(field.TeamOrder(), expected);
}

TEST(CarManagerTest, OneDriverTeamsRankByTheirOnlyCar) {
    // All scores are 0, so each team is placed by the rank of its single car: 1 for team 2, 2 for
    // team 1, 3 for team 3 and 4 for team 0. The comparison can't count on a second car.
    Race race = Field(4, 1);  // cars 1..4, one per team
    race.cars[1]->m_raceRank = 4;
    race.cars[2]->m_raceRank = 2;
    race.cars[3]->m_raceRank = 1;
    race.cars[4]->m_raceRank = 3;
    race.manager.UpdateTeamRankings();
    EXPECT_EQ(race.TeamOrder(), (std::vector<int32_t>{2, 1, 3, 0}));
    ASSERT_EQ(race.manager.GetTeam(0)->Cars().size(), 1u);
}

TEST(CarManagerTest, RankLookups) {
    Race race = Field(2, 2);
    EXPECT_EQ(race.manager.GetCarAtRaceRank(0), nullptr);  // everyone still unranked
    EXPECT_EQ(race.manager.GetCarAtRaceRank(1), nullptr);
    race.cars[1]->m_raceRank = 1;
    race.cars[2]->m_raceRank = 2;
    race.cars[3]->m_raceRank = 2;
    race.cars[4]->m_raceRank = 3;
    // Two cars share rank 2 by now, but a duplicate matters only when its own rank is asked for.
    EXPECT_EQ(race.manager.GetCarAtRaceRank(1), race.cars[1]);
    try {
        race.manager.GetCarAtRaceRank(2);
        FAIL();
    } catch (const base::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "2 cars at race rank 2");
    }
    // Car 4 is at rank 3 too, yet the error is about the safety car and not about two cars sharing
    // a rank: a safety car must never hold a race rank.
    race.cars[0]->m_raceRank = 3;
    try {
        race.manager.GetCarAtRaceRank(3);
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_STREQ(e.what(), "Safety car 0 has race rank 3");
    }

    race.cars[2]->m_qualifyingRank = 2;
    race.cars[4]->m_qualifyingRank = 2;
    // Cars 1 and 3 still have qualifying rank 0, but 0 means unplaced, so they aren't reported as
    // duplicates. A rank nobody holds gives null as well.
    EXPECT_EQ(race.manager.GetCarAtQualifyingRank(0), nullptr);
    EXPECT_EQ(race.manager.GetCarAtQualifyingRank(7), nullptr);
    try {
        race.manager.GetCarAtQualifyingRank(2);
        FAIL();
    } catch (const base::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Multiple cars at qualifying rank 2");
    }
}

TEST(CarManagerTest, CarLookupsFailWithTheirMessages) {
    Race race = Field(2, 2);
    try {
        // The field has cars 0 to 4, so 5 is the first index past the end.
        race.manager.GetCar(5);
        FAIL();
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid car index: 5"), std::string::npos);
    }
    EXPECT_THROW(race.manager.GetCar(-1), base::ArgumentOutOfRangeException);
    try {
        // A team and driver pair without a car throws, unlike the rank lookups, which return null.
        race.manager.GetCar(3, 0);
        FAIL();
    } catch (const base::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "No car controller found for team 3, driver 0");
    }
    EXPECT_THROW(race.manager.RegisterCar(nullptr), base::NullReferenceException);
    // The null car was refused before it was added, so the count hasn't moved.
    EXPECT_EQ(race.manager.NumCars(), 5);
}

TEST(CarManagerTest, BestLapAndBookkeeping) {
    Race race = Field(2, 2);
    // No car has set a lap yet, and the zero times must not win as the fastest.
    EXPECT_EQ(race.manager.GetCarIndexWithBestRaceLap(), -1);
    race.cars[0]->m_bestLap = 1.0f;  // the safety car never counts
    race.cars[2]->m_bestLap = 80.5f;
    race.cars[4]->m_bestLap = 80.5f;
    race.cars[3]->m_bestLap = 81.0f;
    EXPECT_EQ(race.manager.GetCarIndexWithBestRaceLap(), 2);  // equal laps: the earlier car
    // The debug choice replaces the computed answer and is returned as given, even though this
    // field ends at car 4. Setting -1 brings the computed answer back.
    race.manager.DebugSetCarWithBestRaceLap(5);
    EXPECT_EQ(race.manager.GetCarIndexWithBestRaceLap(), 5);
    race.manager.DebugSetCarWithBestRaceLap(-1);
    EXPECT_EQ(race.manager.GetCarIndexWithBestRaceLap(), 2);

    // The safety car's 7 must not be copied: with a race rank, it would make the lookup of that
    // rank throw.
    race.cars[0]->m_qualifyingRank = 7;
    race.cars[1]->m_qualifyingRank = 2;
    race.manager.CopyRaceRankFromQualifying();
    EXPECT_EQ(race.cars[0]->RaceRank(), 0);
    EXPECT_EQ(race.cars[1]->RaceRank(), 2);

    race.cars[3]->m_pitting = true;
    race.cars[4]->m_pitting = true;
    EXPECT_EQ(race.manager.GetNumCarsWantingToPitForTeam(1), 2);
    EXPECT_EQ(race.manager.GetNumCarsWantingToPitForTeam(0), 0);
    EXPECT_FALSE(race.manager.HasAnyCarFinished());
    // Here the safety car does count, unlike in the best-lap search.
    race.cars[0]->m_finished = true;
    EXPECT_TRUE(race.manager.HasAnyCarFinished());
}

TEST(CarManagerTest, WalksSeeTheCarsCurrentTypes) {
    Race race = Field(3, 1);  // player, rival bot, AI
    // The forwarding reference lets the same lambda walk both the temporary ranges and the manager
    // itself without copying them.
    const auto walk = [](auto&& cars) {
        std::vector<int32_t> indices;
        for (const auto& car : cars) indices.push_back(car->CarIndex());
        return indices;
    };
    EXPECT_EQ(walk(race.manager.ExceptSafety()), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(walk(race.manager.PlayerAndRivalCars()), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(walk(race.manager.PlayerCars()), (std::vector<int32_t>{1}));
    auto players = race.manager.PlayerAndRivalCars();
    // Car 1 leaves PlayerCars but stays among the player and rival cars, as that walk takes AIBot
    // cars too. It now appears beside car 2 when cars of type AIBot are asked for.
    race.cars[1]->m_type = ECarType::AIBot;  // a disconnected player's car
    EXPECT_EQ(walk(players), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(walk(race.manager.PlayerCars()), (std::vector<int32_t>{}));
    EXPECT_EQ(walk(race.manager.CarsOfType(ECarType::AIBot)), (std::vector<int32_t>{1, 2}));
    // Walking the manager itself includes the safety car.
    EXPECT_EQ(walk(race.manager), (std::vector<int32_t>{0, 1, 2, 3}));
}

}  // namespace
