/*
 * Drives the track selection section through a real debug panel and checks what each press does to
 * a FakeServer. The section reaches the host, the series list and the localiser only through
 * callbacks that read the stand's members, so a press ends in a change the test can read on the
 * host. Captions and the section title carry the current state, so a control has to be looked up
 * under its new text after it changes.
 */
#include "debug/race/DebugTrackSelection.h"
#include "debug/race/tests/RaceDebugStand.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::testing {
namespace {

using QZSimulation::ClientTrackData;
using QZSimulation::TrackDataPalette;

std::shared_ptr<ClientTrackData> Track(const std::string& name, const std::string& country) {
    auto palette = std::make_shared<TrackDataPalette>();
    palette->m_nameLocalisationKey = "gp_" + name;
    palette->m_countryCode = country;
    return std::make_shared<ClientTrackData>(name, std::make_shared<ServerTrackData>(), palette, nullptr, nullptr);
}

struct TrackSelectionStand {
    TrackSelectionStand() {
        QZSimulation::FakeServer::Services hostServices;
        host = std::make_unique<QZSimulation::FakeServer>(hostServices);
        // The second value of a series decides its caption: the test expects the one with false to
        // read "(hidden)".
        series = {{"series_rookie", true, {Track("park", "GB"), Track("harbour", "MC")}},
                  {"series_secret", false, {Track("dunes", "AE")}}};
        DebugTrackSelectionServices services;
        services.fakeServer = [this] { return host.get(); };
        services.seriesList = [this] { return series; };
        // A single key has a real text. Others come back in brackets, so "gp_harbour" shows as
        // "[gp_harbour]" and a caption that bypassed the localiser would not match.
        services.localise = [](const std::string& key) { return key == "series_rookie" ? "Rookie" : "[" + key + "]"; };
        section = std::make_unique<DebugTrackSelection>(panel.Gui, services);
        section->Start();
    }
    bool HasSection(const std::string& title) const {
        const auto& sections = panel.Panel->Sections();
        return std::any_of(sections.begin(), sections.end(), [&](const auto& s) { return s.sName == title; });
    }
    PanelDriver panel;
    std::unique_ptr<QZSimulation::FakeServer> host;
    std::vector<DebugSeries> series;
    // Declared last so that it is destroyed first, while the panel, host and series its callbacks
    // use still exist.
    std::unique_ptr<DebugTrackSelection> section;
};

TEST(DebugTrackSelectionTest, ChoosingATrackNamesItInTheTitleAndChoosingItAgainClearsIt) {
    TrackSelectionStand stand;
    ASSERT_TRUE(stand.panel.Open("Track Override - NONE"));
    const auto buttons = stand.panel.Buttons();
    EXPECT_TRUE(std::count(buttons.begin(), buttons.end(), "1. Rookie"));
    EXPECT_TRUE(std::count(buttons.begin(), buttons.end(), "2. [series_secret] (hidden)"));
    ASSERT_TRUE(stand.panel.Press("1. Rookie"));
    ASSERT_TRUE(stand.panel.Press("2. [series_secret] (hidden)"));  // several open at once
    EXPECT_TRUE(stand.panel.Shows("1. [gp_dunes] (AE)"));
    ASSERT_TRUE(stand.panel.Press("2. [gp_harbour] (MC)"));
    // Captions count from 1 and the vector from 0, so "2." is element 1.
    EXPECT_EQ(stand.host->PlayTrack, stand.series[0].m_trackDatas[1]);
    stand.panel.Pass();
    EXPECT_TRUE(stand.HasSection("Track Override - [gp_harbour]"));
    EXPECT_TRUE(stand.panel.Shows("Use Baked Client Track Data: False"));  // the section stays open
    ASSERT_TRUE(stand.panel.Press("2. [gp_harbour] (MC)"));
    EXPECT_EQ(stand.host->PlayTrack, nullptr);
    stand.panel.Pass();
    EXPECT_TRUE(stand.HasSection("Track Override - NONE"));
}

TEST(DebugTrackSelectionTest, TheSwitchesFlipTheHostAndTheirColours) {
    TrackSelectionStand stand;
    ASSERT_TRUE(stand.panel.Open("Track Override - NONE"));
    ASSERT_TRUE(stand.panel.Press("Infinite Laps: False"));
    EXPECT_TRUE(stand.host->InfiniteLaps);
    stand.panel.Pass();
    const auto* laps = stand.panel.Gui.Find("Infinite Laps: True");
    ASSERT_NE(laps, nullptr);
    EXPECT_EQ(laps->color, 0x00FF00FFu);
    // This flag is static and outlives the stand. It is set before the press because the caption
    // contains its value, and put back afterwards for the tests that follow.
    DebugTrackSelection::UseBakedClientTrackData = false;
    ASSERT_TRUE(stand.panel.Press("Use Baked Client Track Data: False"));
    EXPECT_TRUE(DebugTrackSelection::UseBakedClientTrackData);
    DebugTrackSelection::UseBakedClientTrackData = false;
}

}  // namespace
}  // namespace pitlune::testing
