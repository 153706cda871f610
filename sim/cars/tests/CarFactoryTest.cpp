// The car factory: the identity of every car in creation order, and the crash and breakdown
// schedules it draws for the AI teams' cars.

#include "net/realtime/codec/testing/RecordingLogger.h"
#include "sim/cars/ServerCarFactory.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/tests/CarTestSupport.h"
#include "sim/race/ServerTrackData.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using pitlune::ECarType;
using pitlune::Team;

// Holds everything a ServerCarFactory takes, filled from a few counts. The constructor doesn't
// create cars, so a test can still change the rules and the track data through init before it
// calls Create().
struct FactoryStand {
    FactoryStand(int32_t players, int32_t rivals, int32_t aiTeams, int32_t seed = 7) {
        auto rules = testing::ShippedRules();
        init.gameRules = rules;
        init.layout = testing::RoadLayout();
        init.TrackData = std::make_shared<pitlune::ServerTrackData>();
        // The same lap count is copied into the race state below. Changing TrackData->lapcount
        // after construction would leave state->LapCount at 10.
        init.TrackData->lapcount = 10;
        for (int32_t i = 0; i < players; ++i) {
            init.players.push_back(rules->CreateLoadout(0.5f, false));
            init.PlayerIDs.push_back("player-" + std::to_string(i));
        }
        // Without rivals the list stays unset rather than empty. The loop below then runs zero
        // times, so it doesn't dereference the unset list.
        if (rivals > 0) init.botRivals = std::vector<pitlune::CarStats>();
        for (int32_t j = 0; j < rivals; ++j) init.botRivals->push_back(rules->CreateLoadout(0.5f, false));
        for (int32_t k = 0; k < aiTeams; ++k) {
            // Levels run from 0.0 to 0.9 and then repeat, so an eleventh team would get the
            // loadout of the first.
            pitlune::CarStats stats = rules->CreateLoadout(0.1f * static_cast<float>(k % 10), false);
            // Scores fall by one per team (1000, 999, 998), so no two AI teams tie and creation
            // order is also descending score order. The identity and comparison tests depend on
            // this.
            stats.m_teamScore = 1000 - k;
            init.aiTeams.push_back(stats);
        }
        state = testing::MakeRaceState(seed);
        state->LapCount = init.TrackData->lapcount;
    }

    // The factory lives only for this call, but the cars it returns point to this stand's manager.
    // The stand must therefore outlive them.
    std::vector<std::shared_ptr<ServerCar>> Create() {
        ServerCarFactory factory(init, state, manager, logger);
        return factory.CreateCars();
    }

    QZServerRaceInitializationObject init;
    std::shared_ptr<SharedRaceState> state;
    ServerCarManager manager;
    std::shared_ptr<pitlune::testing::RecordingLogger> logger = std::make_shared<pitlune::testing::RecordingLogger>();
};

// One player, two rivals and two AI teams give 1 safety car + 5 teams x 2 drivers = 11 cars.
TEST(CarFactoryTest, CarsComeInCreationOrderWithTheirIdentities) {
    FactoryStand stand(1, 2, 2);
    const auto cars = stand.Create();
    struct Expected {
        ECarType type;
        Team team;
        const char* playerId;
        int32_t teamIndex;
        int32_t driverIndex;
    };
    // Team indices run on across the groups: player 0, rivals 1 and 2, AI teams 3 and 4, with -1
    // for the safety car. Both rival teams share Team::Rival, so only the team index tells them
    // apart, while each AI team has its own Team value.
    const std::vector<Expected> expected{
        {ECarType::SafetyCar, Team::Safety, "", -1, 0},
        {ECarType::Player, Team::Player, "player-0", 0, 0},
        {ECarType::Player, Team::Player, "player-0", 0, 1},
        {ECarType::AIBot, Team::Rival, "", 1, 0},
        {ECarType::AIBot, Team::Rival, "", 1, 1},
        {ECarType::AIBot, Team::Rival, "", 2, 0},
        {ECarType::AIBot, Team::Rival, "", 2, 1},
        {ECarType::AI, Team::AITeam1, "", 3, 0},
        {ECarType::AI, Team::AITeam1, "", 3, 1},
        {ECarType::AI, Team::AITeam2, "", 4, 0},
        {ECarType::AI, Team::AITeam2, "", 4, 1},
    };
    // Fatal on a mismatch, because the loop uses the position in cars to index expected.
    ASSERT_EQ(cars.size(), expected.size());
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cars[i]->CarIndex(), static_cast<int32_t>(i));
        EXPECT_EQ(cars[i]->Type(), expected[i].type);
        EXPECT_EQ(cars[i]->Team(), expected[i].team);
        EXPECT_EQ(cars[i]->PlayerId(), expected[i].playerId);
        EXPECT_EQ(cars[i]->TeamIndex(), expected[i].teamIndex);
        EXPECT_EQ(cars[i]->DriverIndex(), expected[i].driverIndex);
        EXPECT_EQ(cars[i]->Cars, &stand.manager);
    }
    // Teammates share their team's stats.
    EXPECT_EQ(cars[7]->TeamScore(), cars[8]->TeamScore());
    // Cars 7 and 8 are team 3, built with score 1000; car 9 is the first of team 4, built with
    // 999.
    EXPECT_NE(cars[8]->TeamScore(), cars[9]->TeamScore());
}

// Counts the cars with a crash or a breakdown scheduled and checks along the way that each of them
// is an AI car. The check has to be an EXPECT, since gtest's fatal ASSERT macros can't be used in
// a function that returns a value.
int32_t CountScheduled(const std::vector<std::shared_ptr<ServerCar>>& cars, bool crash) {
    int32_t count = 0;
    for (const auto& car : cars) {
        const bool scheduled = crash ? car->CrashBehaviour.IsSetToCrash() : car->CrashBehaviour.IsSetToBreakdown();
        if (scheduled) {
            EXPECT_EQ(car->Type(), ECarType::AI) << car->ToString();
            ++count;
        }
    }
    return count;
}

TEST(CarFactoryTest, CrashesAndBreakdownsFollowTheTracksChanceAndCount) {
    struct Case {
        const char* name;
        int32_t aiTeams;
        float trackChance;
        int32_t trackCount;
        float rulesChance;
        int32_t rulesCount;
        // Applies to crashes and to breakdowns separately, while expectSome looks at their sum.
        // The draws are random, so the cases state bounds and not exact counts.
        int32_t expectedAtMost;
        bool expectSome;
    };
    // Chance and count are replaced as a pair. With track values (-1, 3) and rules (1, 1) the
    // limit is 1, not 3; with (1, -1) and (0, 4) the rules' chance of 0 schedules nothing. A track
    // chance of exactly 0 is a valid value and doesn't fall back. In the last case two AI cars cap
    // the result at 2 despite a count of 50, and none at all is accepted too.
    const std::vector<Case> cases{
        {"no AI teams", 0, 1.0f, 5, 1.0f, 5, 0, false},
        {"chance 0", 10, 0.0f, 5, 1.0f, 5, 0, false},
        {"chance above 1 acts as 1", 10, 7.0f, 2, 0.0f, 0, 2, true},
        {"negative chance takes the rules' pair", 10, -1.0f, 3, 1.0f, 1, 1, true},
        {"negative count takes the rules' pair", 10, 1.0f, -1, 0.0f, 4, 0, false},
        {"count beyond the AI cars", 1, 1.0f, 50, 0.0f, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FactoryStand stand(1, 1, c.aiTeams);
        // A reference into the stand, so the values written here are the ones Create() hands to
        // the factory.
        auto& rules = *stand.init.gameRules;
        rules.DefaultAICarCrashChance = c.rulesChance;
        rules.DefaultMaxAICarCrashes = c.rulesCount;
        rules.DefaultAICarBreakdownChance = c.rulesChance;
        rules.DefaultMaxAICarBreakdowns = c.rulesCount;
        // Equal weights keep the breakdown draw from favouring a team score rank.
        rules.WeightOfBreakDownForTeamScoreRank = std::vector<int32_t>(21, 1);
        stand.init.TrackData->aiCarCrashChance = c.trackChance;
        stand.init.TrackData->maxAICarCrashes = c.trackCount;
        stand.init.TrackData->aiCarBreakdownChance = c.trackChance;
        stand.init.TrackData->maxAICarBreakdowns = c.trackCount;
        const auto cars = stand.Create();
        const int32_t crashes = CountScheduled(cars, true);
        const int32_t breakdowns = CountScheduled(cars, false);
        EXPECT_LE(crashes, c.expectedAtMost);
        EXPECT_LE(breakdowns, c.expectedAtMost);
        if (c.expectSome) {
            EXPECT_GT(crashes + breakdowns, 0);
        }
        // Without AI teams the scheduler writes nothing at all. With them, each summary line
        // appears exactly once, even when the chance is 0 and nothing is scheduled.
        if (c.aiTeams == 0) {
            EXPECT_EQ(stand.logger->Count("[Crash Scheduler]"), 0u);
        } else {
            EXPECT_EQ(stand.logger->Count("[Crash Scheduler] Number of crashes = "), 1u);
            EXPECT_EQ(stand.logger->Count("[Crash Scheduler] Number of breakdowns = "), 1u);
        }
        for (const auto& car : cars) {
            if (car->CrashBehaviour.IsSetToCrash()) {
                EXPECT_EQ(stand.logger->Count(base::Format("{0} is set to crash on sector", *car)), 1u);
            }
        }
    }
}

TEST(CarFactoryTest, APositionBeyondASmallFieldSchedulesNothing) {
    // The table draws among twenty AI places; with one AI team most draws name a place without
    // a car. Whatever the seed, the factory schedules only the two cars it has.
    for (int32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        FactoryStand stand(1, 1, 1, seed);
        stand.init.TrackData->aiCarCrashChance = 1.0f;
        stand.init.TrackData->maxAICarCrashes = 2;
        stand.init.TrackData->aiCarBreakdownChance = 1.0f;
        stand.init.TrackData->maxAICarBreakdowns = 2;
        stand.init.gameRules->WeightOfBreakDownForTeamScoreRank = std::vector<int32_t>(21, 1);
        const auto cars = stand.Create();
        // CountScheduled also fails if the safety, player or rival cars in this field get a
        // schedule.
        EXPECT_LE(CountScheduled(cars, true), 2);
        EXPECT_LE(CountScheduled(cars, false), 2);
    }
}

TEST(CarFactoryTest, TheSameSeedDrawsTheSameSchedules) {
    auto schedule = [](int32_t seed) {
        FactoryStand stand(1, 1, 10, seed);
        stand.init.TrackData->aiCarCrashChance = 1.0f;
        stand.init.TrackData->maxAICarCrashes = 3;
        stand.init.TrackData->aiCarBreakdownChance = 1.0f;
        stand.init.TrackData->maxAICarBreakdowns = 3;
        stand.init.gameRules->WeightOfBreakDownForTeamScoreRank = std::vector<int32_t>(21, 1);
        stand.Create();
        // The recorded log texts stand for the schedule, so the cars can be dropped. The lambda
        // returns by value, which keeps the texts usable after the stand is gone.
        return stand.logger->Texts();
    };
    EXPECT_EQ(schedule(11), schedule(11));
    bool anyDiffers = false;
    // Two seeds may happen to draw the same schedule, so up to eight are tried and a single
    // difference is enough.
    for (int32_t seed = 12; seed < 20 && !anyDiffers; ++seed) anyDiffers = schedule(seed) != schedule(11);
    EXPECT_TRUE(anyDiffers);
}

// With no players or rivals, car 0 is the safety car, cars 1 and 2 are the AI team with score
// 1000, and cars 3 and 4 the one with 999.
TEST(CarFactoryTest, BreakdownDrawsOrderTheFieldByTeamScoreHighestFirst) {
    FactoryStand stand(0, 0, 3);
    auto cars = stand.Create();
    const auto& a = cars[1];
    const auto& b = cars[3];
    // A negative result puts the first argument earlier, so the higher score sorts first.
    // Teammates compare as 0.
    EXPECT_LT(ServerCarFactory::DescendingTeamScoreComparison(a, b), 0);
    EXPECT_GT(ServerCarFactory::DescendingTeamScoreComparison(b, a), 0);
    EXPECT_EQ(ServerCarFactory::DescendingTeamScoreComparison(a, cars[2]), 0);
}

}  // namespace
}  // namespace QZSimulation
