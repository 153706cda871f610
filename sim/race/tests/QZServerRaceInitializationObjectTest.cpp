/*
 * Checks the values a freshly built initialization object starts with, and that its debug flag
 * decides which race manipulator it hands out. ManipulatedCar stands in for a real car, so no
 * simulation has to run.
 */
#include "sim/race/QZServerRaceInitializationObject.h"

#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// The least a car offers the race manipulator.
struct ManipulatedCar {
    struct Obstacle {
        float DistanceToCar = std::numeric_limits<float>::max();
    };
    int32_t RaceRank() const { return 1; }
    pitlune::CarStats CarStats() const { return {}; }
    void SetCarStats(const pitlune::CarStats&) {}
    void UpdatedCachedStats(bool) {}
    void SetDebugNormalisedStats(const pitlune::NormalisedCarStats&) {}
    void ClearDebugNormalisedStats() {}
    // Returns a reference, so the obstacle has to be a member that lives as long as the car.
    const Obstacle& ClosestCar() const { return closest; }
    Obstacle closest;
};

TEST(QZServerRaceInitializationObjectTest, DefaultsOfANewObject) {
    const QZSimulation::QZServerRaceInitializationObject init;
    EXPECT_EQ(init.SendRate, 33);
    EXPECT_EQ(init.DriversPerTeam, 2);
    EXPECT_EQ(init.Season, 3);
    EXPECT_EQ(init.raceType, pitlune::RaceType::Regular);
    EXPECT_EQ(init.BotStatImprovementWeight, 0);
    EXPECT_FALSE(init.LiveMatch);
    EXPECT_FALSE(init.AllowDebugCommands);
    EXPECT_FALSE(init.botRivals.has_value());
    EXPECT_FALSE(init.liveries.has_value());
    EXPECT_EQ(init.gameRules, nullptr);
    EXPECT_EQ(init.QuarnUDPLogger, nullptr);
}

}  // namespace

namespace {

TEST(QZServerRaceInitializationObjectTest, DebugCommandsSelectTheWorkingManipulator) {
    QZSimulation::QZServerRaceInitializationObject init;
    // A new object holds null game rules, so they are filled in before a manipulator is asked for.
    init.gameRules = std::make_shared<pitlune::GameRules>();
    const auto inert = init.CreateRaceManipulator<ManipulatedCar>(nullptr);
    // dynamic_cast yields null when the object is of another type, so a non-null result proves
    // which kind was built.
    EXPECT_NE(dynamic_cast<pitlune::DisabledRaceManipulatorOf<ManipulatedCar>*>(inert.get()), nullptr);

    init.AllowDebugCommands = true;
    const auto working = init.CreateRaceManipulator<ManipulatedCar>(nullptr);
    EXPECT_NE(dynamic_cast<pitlune::EnabledRaceManipulatorOf<ManipulatedCar>*>(working.get()), nullptr);
}

}  // namespace
