// The car manager's debug aids.

#include "sim/cars/ServerCarManager.h"
#include "sim/cars/testing/TestRace.h"
#include "sim/cars/tests/CarTestSupport.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using pitlune::ECarType;
using pitlune::Team;

// Only team 0 is forced to finish: both its cars share rank 1, which the manager must then report
// as ranks that need updating.
TEST(CarManagerDebugTest, ForcedRankIssueMakesBothCarsOfTeamZeroFinishFirst) {
    testing::TestRace race(testing::RoadLayout(), testing::ShippedRules(), 7, 3);
    race.AddSafetyCar();
    for (int32_t d = 0; d < 2; ++d) race.AddCar(ECarType::Player, Team::Player, 0, d, race.Rules->CreateLoadout(0.5f, false));
    for (int32_t d = 0; d < 2; ++d) race.AddCar(ECarType::AIBot, Team::Rival, 1, d, race.Rules->CreateLoadout(0.5f, false));
    race.Start();
    ServerCarManager& cars = *race.Cars;
    // Checked before the forcing as well, so the true result at the end is known to come from it.
    EXPECT_FALSE(cars.HasToUpdateFinalRaceRanks());

    cars.ForceRaceRankIssue();
    for (const auto& car : cars) {
        SCOPED_TRACE(car->ToString());
        if (car->TeamIndex() == 0) {
            EXPECT_EQ(car->RaceRank(), 1);
            EXPECT_TRUE(car->FinishedRace());
        } else {
            EXPECT_FALSE(car->FinishedRace());
        }
    }
    // Makes sure team 0 really has two cars; with an empty team the loop would have checked
    // nothing for it.
    EXPECT_EQ(cars.GetTeamCars(0).size(), 2u);
    EXPECT_TRUE(cars.HasToUpdateFinalRaceRanks());
}

}  // namespace
}  // namespace QZSimulation
