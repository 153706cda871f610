// The in-race popups: the forfeit stakes, toggles set from the save without writing it back,
// and the rankings popup's refresh rate and kept tab.

#include <gtest/gtest.h>

#include "race/ui/RacePopups.h"

namespace pitlune {
namespace {

TEST(RacePopupsTest, ForfeitStakesFollowTheSeriesOrTheRaceWeekend) {
    ForfeitFacts facts;
    facts.passActive = true;
    facts.series = ForfeitFacts::Series{-15, 250, 3};
    facts.highestSeriesReached = 2;
    auto stakes = ComputeForfeitStakes(facts);
    EXPECT_EQ(stakes.flagsLost, -15);
    EXPECT_EQ(stakes.coins, 250);
    EXPECT_TRUE(stakes.trophies);
    facts.highestSeriesReached = 4;
    EXPECT_FALSE(ComputeForfeitStakes(facts).trophies);
    facts.series.reset();
    facts.raceWeekend = true;
    facts.pricePerRace = 400;
    stakes = ComputeForfeitStakes(facts);
    EXPECT_EQ(stakes.flagsLost, 0);
    EXPECT_EQ(stakes.coins, 400);
    facts.pricePerRace.reset();
    EXPECT_EQ(ComputeForfeitStakes(facts).coins, 0);
    facts.raceWeekend = false;
    EXPECT_EQ(ComputeForfeitStakes(facts).coins, 0);
}

TEST(RacePopupsTest, OpeningTheSettingsSetsTheTogglesWithoutWritingTheSaveAndTapsWriteAtOnce) {
    InRaceSettingsSave save;
    save.m_useCelcius = false;
    save.m_useSpeedometerMph = true;
    save.m_enableHapticFeedback = false;
    save.m_use60FPS = true;
    int writes = 0;
    UIInRaceSettingsPopup popup(save, [&] { ++writes; });
    popup.TransitionIn();
    EXPECT_EQ(writes, 0) << "toggles set from the save fire no handler";
    EXPECT_TRUE(popup.m_temperature.IsOn());
    EXPECT_TRUE(popup.m_speedometerUnits.IsOn());
    EXPECT_FALSE(popup.m_haptic.IsOn());
    EXPECT_TRUE(popup.m_targetFPS.IsOn());
    popup.m_speedometerUnits.SetIsOn(false);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(save.m_useSpeedometerMph);
    EXPECT_TRUE(save.m_userSetSpeedometerUnits);
    popup.TransitionOut();
    popup.m_haptic.SetIsOn(true);
    EXPECT_EQ(writes, 1) << "no handler once closed";
    popup.TransitionIn();
    EXPECT_EQ(writes, 1);
}

TEST(RacePopupsTest, RankingsRefreshTwiceASecondAndKeepTheChosenTab) {
    UIRankingsPopup popup;
    popup.TransitionIn(false);
    for (int i = 0; i < 16; ++i) popup.Update(0.125f);
    EXPECT_EQ(popup.Refreshes(), 4) << "two seconds: four refreshes";
    popup.ShowTeams();
    popup.TransitionIn(false);
    EXPECT_EQ(popup.ChosenTab(), UIRankingsPopup::Tab::Teams) << "later showings keep the tab";
    popup.TransitionIn(true);
    EXPECT_FALSE(popup.TeamsTabShown());
    EXPECT_EQ(popup.ChosenTab(), UIRankingsPopup::Tab::Drivers);
}

}  // namespace
}  // namespace pitlune
