// The sections against the fixture backend over TLS: the real REST client on the headless
// host's clock, the fixture's debug paths stateful per player.
#include "backend/api/testing/ApiRig.h"
#include "debug/meta/progression/DebugMedals.h"
#include "debug/meta/progression/DebugPitPass.h"
#include "debug/meta/progression/DebugSeason.h"
#include "debug/meta/progression/FakePitPass.h"
#include "base/JsonWireReader.h"
#include "debug/meta/progression/testing/SectionRig.h"
#include "testing/backend/FixtureDebugProgression.h"

#include <gtest/gtest.h>

namespace pitlune::testing {
namespace {

// The rig with the section's gui is declared after the API rig and so goes first; sections are
// locals of the tests and are gone before either.
class FixtureProgressionTest : public ::testing::Test {
protected:
    FixtureProgressionTest() {
        api.rest.backend.EnableGameSide();
        api.LogIn();
    }
    // Presses, then runs frames until the fixture has answered that many requests to the path.
    void PressAndWait(const std::string& caption, const std::string& path, size_t count, size_t nth = 0) {
        ASSERT_TRUE(panel.Press(caption, nth)) << caption;
        ASSERT_TRUE(api.RunUntilSent(path, count)) << path;
    }

    ApiRig api;
    SectionRig panel;
};

TEST_F(FixtureProgressionTest, TestingSeasonUpDownAndRemovedAtTheFixture) {
    SeasonSchedule schedule;
    DebugSeasonServices services;
    services.schedule = &schedule;
    services.userSeason = [] { return 0; };
    DebugSeason section(panel.gui, services);
    panel.Open(section);
    EXPECT_TRUE(panel.Has("Your account is in season: 0 (needs to be refreshed)"));  // server -1
    const std::string path = "debug/api/user/seasonoverride";
    // Lines the schedule up with the fixture's season, so the presses below can be checked as one
    // up and one down from it.
    schedule.CurrentSeason = kFixtureServerSeason;
    PressAndWait("+", path, 1);
    EXPECT_EQ(schedule.CurrentSeason, kFixtureServerSeason + 1);
    PressAndWait("-", path, 2);
    EXPECT_EQ(schedule.CurrentSeason, kFixtureServerSeason);
    // Up, down and remove share one path, hence the counts 1, 2 and 3. The refresh further down
    // has its own path and starts again at 1.
    PressAndWait("Remove", path, 3);
    // Removal is sent as an explicit null, not by leaving the key out.
    EXPECT_EQ(api.LastBody(path), R"({"season":null})");
    EXPECT_EQ(schedule.CurrentSeason, kFixtureServerSeason);
    PressAndWait("Refresh", "api/game/refreshseason", 1);
    EXPECT_EQ(schedule.CurrentSeason, kFixtureServerSeason);
}

TEST_F(FixtureProgressionTest, MedalLookUpsAndTheAddAtTheFixture) {
    std::vector<std::string> added;
    DebugMedalsServices services;
    GrandPrixSetup mon;
    mon.GPThemeName = "MON";
    mon.Name = "Monaco";
    // The palette takes a default setup and a list with Monaco alone; the option at index 1 is the
    // one that leads to the MON look-up.
    GrandPrixPalette palette(GrandPrixSetup{}, {mon});
    services.paletteLoaded = [] { return true; };
    services.grandPrixPalette = [&] { return &palette; };
    services.userSeason = [] { return 5; };
    // Notes the event id and the season in one string, so a single comparison covers both
    // arguments.
    services.addPlayerMedal = [&](const MedalItemDTO& m, int32_t season) {
        added.push_back(m.grandPrixId.value_or("") + "@" + std::to_string(season));
    };
    DebugMedals section(panel.gui, services);
    panel.Open(section);
    section.ThemeOption().Select(1);
    // Two requests follow the selection: first season 5 with the theme, then the event by the id
    // that came back. Waiting for the second means the first has been answered.
    ASSERT_TRUE(api.RunUntilSent("debug/api/game/gpevent/11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(section.CurrentGpEventName(), "Monaco Weekend");
    EXPECT_EQ(api.rest.backend.RequestsTo("debug/api/game/gpevent/5/MON").size(), 1u);
    section.ThemeOption().Select(0);
    section.ThemeOption().Select(1);  // from the cache: the fixture is not asked again
    // Gives the section a pass in which a repeated request would be sent, so the unchanged count
    // means something.
    panel.Pass();
    EXPECT_EQ(api.rest.backend.RequestsTo("debug/api/game/gpevent/5/MON").size(), 1u);
    PressAndWait("Add Medal to Profile", "debug/api/game/addmedal", 1);
    EXPECT_EQ(added, (std::vector<std::string>{"11111111-2222-3333-4444-555555555555@5"}));
}

TEST_F(FixtureProgressionTest, PitPassDebugPathsReachTheFixtureAndComeBackToTheManager) {
    QZ::PitPass::PitPassManagerServices ms;
    // A pinned clock keeps the fake pass current on whatever day the test runs.
    ms.serverTime = [] { return *base::DateTime::TryParseIso("2022-06-21T11:00:00Z"); };
    ms.featureEnabled = [] { return true; };
    ms.featureUnlocked = [] { return true; };
    QZ::PitPass::PitPassManager manager(ms);
    QZ::PitPass::PitPassSyncResponse sync;
    sync.pitPasses.emplace();
    sync.pitPasses->push_back(base::ReadWire<QZ::PitPass::PitPassDTO>(FakePitPassText(), "fake"));
    manager.ProcessPitPassServerResponse(&sync);
    // Stops here if the pass was not taken over, because the checks below go straight through the
    // current pass.
    ASSERT_TRUE(manager.Current());
    DebugPitPassServices services;
    services.manager = &manager;
    services.featureEnabled = [] { return true; };
    DebugPitPass section(panel.gui, services);
    panel.Open(section);
    section.m_trophiesToSet = "0";
    PressAndWait("Debug Add Trophies", "debug/api/game/pitpass/addtrophies", 1);
    EXPECT_EQ(manager.Current()->PlayerData()->CurrentPoints, 1);
    // The presses build on one another, since the fixture keeps the player's state: points go from
    // 1 to 45, and the bank is filled to 100 before it is emptied to 0. Changing the order changes
    // the expected numbers.
    PressAndWait("Debug Unlock all Milestones", "debug/api/user/pitpass/unlockallmilestones", 1);
    EXPECT_EQ(manager.Current()->PlayerData()->CurrentPoints, 45);
    PressAndWait("Debug Fill Bonus Bank To Max", "debug/api/user/pitpass/fillbonusbank", 1);
    EXPECT_EQ(manager.Current()->PlayerData()->BonusBankHardCurrencyAmount, 100);
    PressAndWait("Debug Empty Bonus Bank", "debug/api/user/pitpass/emptybonusbank", 1);
    EXPECT_EQ(manager.Current()->PlayerData()->BonusBankHardCurrencyAmount, 0);
    PressAndWait("Debug Clear Claimed Clubmate Gifts", "debug/api/game/clubs/pitpass/gifts/clearclaimed", 1);
    PressAndWait("Debug Clear ALL Clubmate Gifts", "debug/api/game/clubs/pitpass/gifts/clear", 1);
    // The bank and gift requests leave the points alone, so the label still shows the total from
    // the milestones.
    EXPECT_TRUE(panel.Has("Current Points: 45"));
}

}  // namespace
}  // namespace pitlune::testing
