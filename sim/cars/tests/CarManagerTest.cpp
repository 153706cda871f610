// The car manager: the grid's starting tyres, race ranks beyond the last rank, gap times,
// the end-of-race questions and the tick exports.

#include "sim/cars/ServerCarManager.h"
#include "sim/cars/testing/TestRace.h"
#include "sim/cars/tests/CarTestSupport.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using pitlune::ECarType;
using pitlune::ETyreType;
using pitlune::Team;

struct ManagerStand {
    ManagerStand() : race(testing::RoadLayout(), testing::ShippedRules(), 7, 3) {
        race.AddSafetyCar();
    }
    ServerCar& Add(ECarType type, Team team, int32_t teamIndex, int32_t driver, float level = 0.5f) {
        return race.AddCar(type, team, teamIndex, driver, race.Rules->CreateLoadout(level, false));
    }
    // A player team, a bot rival team and the given number of AI teams, two cars each.
    void AddField(int32_t aiTeams) {
        for (int32_t d = 0; d < 2; ++d) Add(ECarType::Player, Team::Player, 0, d);
        for (int32_t d = 0; d < 2; ++d) Add(ECarType::AIBot, Team::Rival, 1, d);
        for (int32_t t = 0; t < aiTeams; ++t) {
            for (int32_t d = 0; d < 2; ++d) Add(ECarType::AI, static_cast<Team>(2 + t), 2 + t, d);
        }
    }
    ServerCarManager& Cars() { return *race.Cars; }
    testing::TestRace race;
};

TEST(CarManagerTest, AITeammatesOnTheSameDryCompoundLeaveOnDifferentOnes) {
    ManagerStand stand;
    stand.AddField(3);
    stand.race.Start();
    EXPECT_FALSE(stand.Cars().HaveInitialTyresBeenSet());
    stand.Cars().SetInitialTyres(10000.0f, 0.0f);
    EXPECT_TRUE(stand.Cars().HaveInitialTyresBeenSet());
    for (const auto& team : stand.Cars().Teams()) {
        const auto& cars = team->Cars();
        const auto& first = stand.Cars().CarAtIndex(cars[0]->CarIndex());
        const auto& second = stand.Cars().CarAtIndex(cars[1]->CarIndex());
        if (team->Type() == ECarType::Player) {
            EXPECT_EQ(first.CurrentTyres, ETyreType::Soft);
            EXPECT_EQ(second.CurrentTyres, ETyreType::Soft);
        } else {
            EXPECT_NE(first.CurrentTyres, second.CurrentTyres) << team->Index();
        }
    }
    // Rain within a lap puts everyone on wets, teammates included.
    stand.race.State->BestPossibleLapTime = 100.0f;
    stand.Cars().SetInitialTyres(0.0f, 100000.0f);
    for (const auto& car : stand.Cars()) EXPECT_EQ(car->CurrentTyres, ETyreType::Wet) << car->ToString();
}

TEST(CarManagerTest, TheSharedRivalGroupComparesOnlyItsFirstTwoCars) {
    ManagerStand stand;
    for (int32_t d = 0; d < 2; ++d) stand.Add(ECarType::Player, Team::Player, 0, d);
    for (int32_t t = 1; t <= 2; ++t) {
        for (int32_t d = 0; d < 2; ++d) stand.Add(ECarType::AIBot, Team::Rival, t, d);
    }
    stand.race.Start();
    stand.Cars().SetInitialTyres(10000.0f, 0.0f);
    const ServerCar& rivalA0 = stand.Cars().CarAtIndex(3);
    const ServerCar& rivalA1 = stand.Cars().CarAtIndex(4);
    const ServerCar& rivalB0 = stand.Cars().CarAtIndex(5);
    const ServerCar& rivalB1 = stand.Cars().CarAtIndex(6);
    EXPECT_NE(rivalA0.CurrentTyres, rivalA1.CurrentTyres);
    EXPECT_EQ(rivalB0.CurrentTyres, rivalB1.CurrentTyres);
}

TEST(CarManagerTest, CachedCarsBeforeAnyCarExistIsAnError) {
    ServerCarManager cars;
    EXPECT_THROW(cars.UpdateCachedCars(), base::Exception);
}

TEST(CarManagerTest, GapTimesMarkTheLeaderEveryFiveMetres) {
    ManagerStand stand;
    stand.AddField(0);
    stand.race.Start();
    ServerCarManager& cars = stand.Cars();
    ServerCar& leader = cars.CarAtIndex(1);
    ServerCar& follower = cars.CarAtIndex(2);
    for (ServerCar* car : cars.FastServerCars()) car->SetTrackDistance(0.0f);
    // Each call appends at most one mark, at the time it is called.
    leader.SetTrackDistance(23.0f);
    for (int32_t i = 0; i < 6; ++i) cars.MarkGapTimes(static_cast<float>(i));
    EXPECT_EQ(cars.GapTimes(), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
    // Mark m counts from entry m, as the race server keeps it: a car 11 m in is measured from
    // the leader's 15 m entry.
    follower.SetTrackDistance(11.0f);
    cars.UpdateGapTimes();
    EXPECT_EQ(follower.GapTime, 1.0f);
    EXPECT_EQ(leader.GapTime, 0.0f);  // at or beyond the last mark
    follower.SetTrackDistance(3.0f);  // before the first mark
    cars.UpdateGapTimes();
    EXPECT_EQ(follower.GapTime, 0.0f);
}

TEST(CarManagerTest, PlayersHaveFinishedWhenEveryPlayerAndRivalCarIsDoneOrATeamIsOut) {
    ManagerStand stand;
    stand.AddField(1);
    stand.race.Start();
    ServerCarManager& cars = stand.Cars();
    const int32_t laps = 3;
    EXPECT_FALSE(cars.HavePlayersFinished(laps));
    for (int32_t i = 1; i <= 3; ++i) ServerCarTestAccess::Lap(cars.CarAtIndex(i)) = laps + 1;
    EXPECT_FALSE(cars.HavePlayersFinished(laps));
    cars.CarAtIndex(4).CrashBehaviour.RemoveFromTrack();
    EXPECT_TRUE(cars.HavePlayersFinished(laps));
    // Both cars of one team out of the race end it at once, whoever still drives.
    ManagerStand other;
    other.AddField(1);
    other.race.Start();
    other.Cars().CarAtIndex(3).CrashBehaviour.RemoveFromTrack();
    other.Cars().CarAtIndex(4).CrashBehaviour.RemoveFromTrack();
    EXPECT_TRUE(other.Cars().HavePlayersFinished(laps));
}

TEST(CarManagerTest, TheWinningTeamIsTheBestScoringPlayerOrRivalTeam) {
    struct Case {
        const char* name;
        std::array<int32_t, 4> ranks;  // player 0, player 1, rival 0, rival 1
        std::array<bool, 4> retired;   // a car out of the race without finishing scores 0
        bool playerIsBot;
        int32_t winner;
    };
    const std::array<bool, 4> none{false, false, false, false};
    const std::array<bool, 4> firstCars{true, false, true, false};
    const std::vector<Case> cases{
        {"player ahead", {1, 2, 3, 4}, none, false, 0},
        {"rival ahead", {3, 4, 1, 2}, none, false, 1},
        {"equal scores: the player's better best rank", {1, 10, 2, 10}, firstCars, false, 0},
        {"equal scores: the rival's better best rank", {2, 10, 1, 10}, firstCars, false, 1},
        {"no player team", {1, 2, 3, 4}, none, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerStand stand;
        stand.AddField(0);
        stand.race.Start();
        ServerCarManager& cars = stand.Cars();
        for (std::size_t i = 0; i < 4; ++i) {
            ServerCar& car = cars.CarAtIndex(static_cast<int32_t>(i) + 1);
            car.SetRaceRank(c.ranks[i]);
            if (c.retired[i]) car.CrashBehaviour.RemoveFromTrack();
        }
        if (c.playerIsBot) cars.GetTeam(0)->ChangeToBot();
        EXPECT_EQ(cars.GetWinningTeam(), c.winner);
    }
}

TEST(CarManagerTest, FinishersAreThePlayersTeamsAndTicksComeInCarIndexOrder) {
    ManagerStand stand;
    stand.AddField(2);
    stand.race.Start();
    ServerCarManager& cars = stand.Cars();
    EXPECT_EQ(cars.GetFinishers(), std::vector<int32_t>{0});
    const auto fast = cars.GetFastTicks();
    std::vector<Messages::CarTickSlow> slow;
    cars.GetSlowTicks(slow);
    const auto init = cars.GetInitTicks();
    ASSERT_EQ(fast.size(), 9u);
    ASSERT_EQ(slow.size(), 9u);
    ASSERT_EQ(init.size(), 9u);
    for (std::size_t i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast[i].index, i);
        EXPECT_EQ(slow[i].Index, i);
        EXPECT_EQ(init[i].Index, i);
    }
    // A shorter vector is filled as far as it reaches.
    std::vector<Messages::CarTickFast> some(3);
    cars.GetFastTicks(some);
    EXPECT_EQ(some[2].index, 2);
    EXPECT_EQ(cars.GetMaxSpeedFor(99), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_GT(cars.GetMaxSpeedFor(1).first, 0.0f);
}

}  // namespace
}  // namespace QZSimulation
