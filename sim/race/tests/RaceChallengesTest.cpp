/*
 * Checks which race position a challenge asks a driver to reach, given the current ranks of the
 * cars. GetTargetRaceRank accepts different kinds of field, so a small hand-made one serves for
 * the case table and a car manager confirms the same lookup. The result is -1 when a challenge has
 * no target position, when its target car is not in the race, or when the restriction excludes the
 * driver asked.
 */
#include "sim/race/RaceChallenges.h"

#include "sim/race/CarManager.h"
#include "sim/race/testing/FakeCar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace QZSimulation::FeatureRaces::RaceChallenges;
using Team = pitlune::Team;
using Restriction = pitlune::RaceChallengeDriverRestriction;
using QZSimulation::testing::FakeCar;

// The least a race must offer to be asked for target ranks: teams by slot, cars in team order.
struct RankedCar {
    int32_t rank;
    int32_t RaceRank() const { return rank; }
};
struct RankedTeam {
    // A car's place in this list is its driver index, so ranks {4, 7} mean driver 0 is 4th and
    // driver 1 is 7th.
    std::vector<std::shared_ptr<RankedCar>> cars;
    const std::vector<std::shared_ptr<RankedCar>>& Cars() const { return cars; }
};
struct RankedField {
    std::map<Team, std::shared_ptr<RankedTeam>> teams;
    // Null stands for a team that is not in the race, and the rank lookup has to cope with that.
    std::shared_ptr<RankedTeam> GetTeam(Team team) const {
        auto it = teams.find(team);
        return it == teams.end() ? nullptr : it->second;
    }
};

// Player 4th and 7th, rival 2nd and 5th, AITeam3 1st and 6th, AITeam4 with one car 3rd.
RankedField Situation() {
    RankedField field;
    const auto team = [](std::vector<int32_t> ranks) {
        auto t = std::make_shared<RankedTeam>();
        for (int32_t r : ranks) t->cars.push_back(std::make_shared<RankedCar>(RankedCar{r}));
        return t;
    };
    field.teams[Team::Player] = team({4, 7});
    field.teams[Team::Rival] = team({2, 5});
    field.teams[Team::AITeam3] = team({1, 6});
    field.teams[Team::AITeam4] = team({3});
    return field;
}

std::shared_ptr<RaceChallengeBase> Make(RaceChallengeType type, int32_t amount, int32_t target,
                                        Restriction restriction = Restriction::AnyDriver) {
    auto challenge = RaceChallengeTypeExtensions::GetInstance(type, amount, target);
    challenge->SetDriverRestriction(restriction);
    return challenge;
}

TEST(RaceChallengesTest, TargetRaceRankOfEachKindForEachDriver) {
    const RankedField field = Situation();
    // Gives 41: AITeam3's value 4 times 10, plus driver index 1.
    const int32_t aheadOfAi3Second = RaceChallengeFinishAheadOfDriver::GetTeamAndDriverIndexValue(Team::AITeam3, 1);
    struct Case {
        std::shared_ptr<RaceChallengeBase> challenge;
        int32_t driver0, driver1;
    };
    // Place-based kinds answer with their own rank, finish-ahead kinds with the rank the target
    // car holds right now: 11 is team 1, car 1, so the rival's 5th place. 51 asks AITeam4 for a
    // second car it lacks, and 60 asks for a team missing from the map; both give -1.
    const Case cases[] = {
        {Make(RaceChallengeType::None, 1, 0), -1, -1},
        {Make(RaceChallengeType::FinishInTopXPlace, 1, 5), 5, 5},
        {Make(RaceChallengeType::FinishOnThePodium, 1, 0), 3, 3},
        {Make(RaceChallengeType::WinRace, 1, 0), 1, 1},
        {Make(RaceChallengeType::PerformXOvertakes, 3, 0), -1, -1},
        {Make(RaceChallengeType::DontLosePositions, 1, 0), -1, -1},
        {Make(RaceChallengeType::PerformXDefenses, 2, 0), -1, -1},
        {Make(RaceChallengeType::AchieveFastestLap, 1, 0), -1, -1},
        {Make(RaceChallengeType::AchieveLapTime, 1, 90), -1, -1},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, aheadOfAi3Second), 6, 6},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 11), 5, 5},  // rival's second car
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 50), 3, 3},  // AITeam4's only car
        // A car position the team does not have, and a team slot that is not in the race.
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 51), -1, -1},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 60), -1, -1},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 250), -1, -1},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, -1), -1, -1},
        // The restriction decides which driver is asked at all.
        {Make(RaceChallengeType::WinRace, 1, 0, Restriction::Driver1), 1, -1},
        {Make(RaceChallengeType::FinishOnThePodium, 1, 0, Restriction::Driver2), -1, 3},
        {Make(RaceChallengeType::FinishInTopXPlace, 1, 2, Restriction::NoDriver), -1, -1},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 10, Restriction::Driver2), -1, 2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].challenge->GetTargetRaceRank(0, field), cases[i].driver0);
        EXPECT_EQ(cases[i].challenge->GetTargetRaceRank(1, field), cases[i].driver1);
    }
}

TEST(RaceChallengesTest, ReceivedCopiesAskForTheSameRanks) {
    const RankedField field = Situation();
    // One challenge keeps its rank in its own byte, the other relies on its packed target and
    // restriction, so the clone must preserve both kinds of data. For the second, that means 6 for
    // driver 0 and -1 for driver 1.
    for (const auto& challenge : {Make(RaceChallengeType::FinishInTopXPlace, 1, 5),
                                  Make(RaceChallengeType::FinishAheadOfDriverX, 1, 41, Restriction::Driver1)}) {
        auto copy = challenge->GetClone();
        EXPECT_EQ(copy->GetTargetRaceRank(0, field), challenge->GetTargetRaceRank(0, field));
        EXPECT_EQ(copy->GetTargetRaceRank(1, field), challenge->GetTargetRaceRank(1, field));
    }
}

class Cars final : public QZSimulation::CarManager<FakeCar> {};

TEST(RaceChallengesTest, TargetRaceRankOverTheRacesCarManager) {
    Cars cars;
    cars.RegisterCar(std::make_shared<FakeCar>(0, -1, Team::Safety, 0, 0));
    cars.RegisterCar(std::make_shared<FakeCar>(1, 0, Team::Player, 0, 3));
    cars.RegisterCar(std::make_shared<FakeCar>(2, 0, Team::Player, 1, 4));
    cars.RegisterCar(std::make_shared<FakeCar>(3, 1, Team::AITeam2, 0, 1));
    cars.RegisterCar(std::make_shared<FakeCar>(4, 1, Team::AITeam2, 1, 2));
    // Teams are formed after all five cars are registered and before a challenge looks one up.
    cars.SetUpTeams();
    // 31 is team value 3, AITeam2, and car 1, which is 2nd. The lookup goes by the Team value, not
    // by the team index 1 these cars were registered with.
    EXPECT_EQ(Make(RaceChallengeType::FinishAheadOfDriverX, 1, 31)->GetTargetRaceRank(0, cars), 2);
    // 32 asks for a third car and 21 for AITeam1, which has no car here; both give -1 instead of
    // failing.
    EXPECT_EQ(Make(RaceChallengeType::FinishAheadOfDriverX, 1, 32)->GetTargetRaceRank(0, cars), -1);
    EXPECT_EQ(Make(RaceChallengeType::FinishAheadOfDriverX, 1, 21)->GetTargetRaceRank(1, cars), -1);
    // The rank 3 comes from the challenge itself and not from the cars.
    EXPECT_EQ(Make(RaceChallengeType::FinishOnThePodium, 1, 0)->GetTargetRaceRank(1, cars), 3);
}

}  // namespace
