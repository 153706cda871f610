/*
 * Feeds a track info widget from replaceable series and track records and checks which of its
 * parts change on an update; a second test covers the link button. The fixture wires the widget's
 * labels and images by hand and installs services whose callbacks read the fixture's members, so a
 * test sets m_series or m_track and then calls UpdateTrackInfo.
 */
#include "ui/widgets/UITrackInfo.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

class UITrackInfoTest : public ::testing::Test {
protected:
    UITrackInfoTest() {
        kiln::Engine& engine = m_world.GetEngine();
        kiln::GameObject& root = engine.CreateGameObject("TrackInfo");
        m_info = &root.AddComponent<UITrackInfo>();
        m_info->m_trackName = &engine.CreateGameObject("Track", &root).AddComponent<QuarnTextPro>();
        m_info->m_flagImage = &engine.CreateGameObject("Flag", &root).AddComponent<QuarnImage>();
        // The series name and image sit under one parent, so switching that object off hides both.
        kiln::GameObject& series = engine.CreateGameObject("Series", &root);
        m_info->m_seriesParent = &series;
        m_info->m_seriesName = &engine.CreateGameObject("SeriesName", &series).AddComponent<QuarnTextPro>();
        m_info->m_seriesImage = &engine.CreateGameObject("SeriesImage", &series).AddComponent<QuarnImage>();
        WidgetServices services;
        services.currentSeries = [this] { return m_series; };
        services.raceTrack = [this] { return m_track; };
        services.openUrl = [this](const std::string& url) { m_opened.push_back(url); };
        WidgetServices::Install(services);
    }
    // The installed callbacks capture this fixture, so they are removed before its members are
    // destroyed.
    ~UITrackInfoTest() override { WidgetServices::Install({}); }

    kiln::testing::TestWorld m_world;
    UITrackInfo* m_info = nullptr;
    std::shared_ptr<const TrackInfoSeries> m_series;
    std::shared_ptr<const TrackInfoTrack> m_track;
    std::vector<std::string> m_opened;
};

TEST_F(UITrackInfoTest, SeriesAndTrackPartsUpdateApart) {
    auto flag = kiln::Sprite::Create(nullptr, kiln::Rect{0, 0, 2, 2});
    m_track = std::make_shared<TrackInfoTrack>(TrackInfoTrack{"Grand Prix of the Coast", flag});
    m_info->UpdateTrackInfo();  // no series: the block hides, the track part still updates
    EXPECT_FALSE(m_info->m_seriesParent.Get()->IsActiveSelf());
    EXPECT_EQ(m_info->m_trackName.Get()->GetText(), "Grand Prix of the Coast");
    EXPECT_EQ(m_info->m_flagImage.Get()->GetSprite(), flag);

    // With no text look-up installed the series name is a key that shows as it is, hence the same
    // string in the check below.
    m_series = std::make_shared<TrackInfoSeries>(TrackInfoSeries{"SERIES_ROOKIE", nullptr});
    m_track = nullptr;
    m_info->UpdateTrackInfo();  // no race: the track part keeps what it showed
    EXPECT_TRUE(m_info->m_seriesParent.Get()->IsActiveSelf());
    EXPECT_EQ(m_info->m_seriesName.Get()->GetText(), "SERIES_ROOKIE");
    EXPECT_EQ(m_info->m_trackName.Get()->GetText(), "Grand Prix of the Coast");
}

TEST_F(UITrackInfoTest, TheLinkButtonOpensItsAddressUnchanged) {
    auto& link = m_world.GetEngine().CreateGameObject("Link").AddComponent<ButtonUrlHelper>();
    link.m_url = "https://example.invalid/terms?lang=en&x=%20";
    link.OpenUrl();
    // The query and the "%20" must arrive as written, neither decoded nor escaped a second time.
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://example.invalid/terms?lang=en&x=%20"});
}

}  // namespace
}  // namespace pitlune
