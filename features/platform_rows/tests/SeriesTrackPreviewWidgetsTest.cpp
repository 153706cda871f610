// The series panel's track preview widgets: the strong stats display shows each stat that names a
// car stat and keeps the previous one for a text that does not; a country flag shows its country
// and turns its "IsFlagActive" bool with the selection.

#include "features/platform_rows/SeriesSelectScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "race/live/ClientTrackData.h"
#include "sim/race/ServerTrackData.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pitlune {
namespace {

QZSimulation::ClientTrackData TrackWithStats(const std::string& a, const std::string& b) {
    auto server = std::make_shared<ServerTrackData>();
    server->strongStatA = a;
    server->strongStatB = b;
    return QZSimulation::ClientTrackData("Track", server, nullptr, nullptr, nullptr);
}

TEST(SeriesTrackPreviewWidgets, StrongStatsShowEachNamedStatAndKeepTheLastForAnUnknownText) {
    kiln::testing::TestWorld world;
    UITrackStrongStatsDisplay& display = BuildTrackStrongStatsDisplay(world.GetEngine().CreateGameObject("Card"), {0.0f, 0.0f, 1.0f, 0.3f});
    world.RunFrames(1);
    ASSERT_NE(display.m_strongStatA, nullptr);
    ASSERT_NE(display.m_strongStatB, nullptr);
    EXPECT_NE(display.m_strongStatIconA, nullptr);
    EXPECT_NE(display.m_strongStatIconB, nullptr);
    struct Step {
        std::string a, b;           // the track's texts
        std::string shownA, shownB;  // what the display shows after it
    };
    // One display set up track after track, as a preview card is.
    const Step steps[] = {
        {"Speed", "Cornering", "Speed", "Cornering"},
        {"Bogus", "Overtaking", "Speed", "Overtaking"},
        {"", "speed", "Speed", "Overtaking"},  // names are matched exactly
        {"TyreUse", "PitStopTime", "TyreUse", "PitStopTime"},
    };
    for (const Step& step : steps) {
        display.SetUp(TrackWithStats(step.a, step.b));
        EXPECT_EQ(display.StatA(), step.shownA) << step.a;
        EXPECT_EQ(display.StatB(), step.shownB) << step.b;
        EXPECT_EQ(display.m_strongStatA->GetText(), step.shownA) << step.a;
        EXPECT_EQ(display.m_strongStatB->GetText(), step.shownB) << step.b;
    }
    // A track without server data changes nothing.
    display.SetUp(QZSimulation::ClientTrackData("Bare", nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(display.m_strongStatA->GetText(), "TyreUse");
}

TEST(SeriesTrackPreviewWidgets, ACountryFlagShowsItsCountryAndFollowsTheSelection) {
    kiln::testing::TestWorld world;
    UITrackCountryFlag& flag = BuildTrackCountryFlag(world.GetEngine().CreateGameObject("Flags"), "Flag0", {0.0f, 0.0f, 0.1f, 0.1f});
    world.RunFrames(1);
    ASSERT_NE(flag.m_animator, nullptr);
    ASSERT_NE(flag.m_countryCode, nullptr);
    flag.SetFlag("Flag_GB", "GB");
    EXPECT_EQ(flag.Flag(), "Flag_GB");
    EXPECT_EQ(flag.m_countryCode->GetText(), "GB");
    for (const bool selected : {true, false, true}) {
        flag.SetSelected(selected);
        EXPECT_EQ(flag.IsSelected(), selected);
        EXPECT_EQ(flag.m_animator->GetAnimator()->GetBool("IsFlagActive"), selected);
    }
}

}  // namespace
}  // namespace pitlune
