#include "sim/race/QZServerRaceInitializationObject.h"

#include <gtest/gtest.h>

namespace {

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
