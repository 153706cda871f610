// The world map's globe as composed in code: a marker for every country of the track list (and
// the fallback), at the end of the turn each country facing the rotate target; and the track
// loading screen's track-info markers.

#include <gtest/gtest.h>

#include "engine/Math.h"
#include "race/live/ClientTrackData.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/TrackLoadingGlobe.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using Globe = UIMatchmakingGlobeOverlay;

std::shared_ptr<QZSimulation::TrackDataPalette> Track(std::string code) {
    auto palette = std::make_shared<QZSimulation::TrackDataPalette>();
    palette->m_countryCode = std::move(code);
    return palette;
}

kiln::Vector3 Unit(const kiln::Vector3& v) {
    const float length = kiln::Magnitude(v);
    return {v.x / length, v.y / length, v.z / length};
}

TEST(TrackLoadingGlobeTest, TheTrackListsCountriesAreListedOnceEachThenTheFallback) {
    QZSimulation::FullTrackList tracks;
    for (const char* code : {"HO", "cp", "HO", "uk", "GB", "", "ZZ"}) tracks.TrackDataPalettes.push_back(Track(code));
    tracks.TrackDataPalettes.push_back(nullptr);
    EXPECT_EQ(GlobeCountriesOf(tracks), (std::vector<std::string>{"HO", "CP", "GB", "ZZ", "IT"}));
    tracks.TrackDataPalettes = {Track("IT")};
    EXPECT_EQ(GlobeCountriesOf(tracks), std::vector<std::string>{"IT"}) << "the fallback once";
}

// The composed globe on the overlay: every country found (no error), turned so that its
// position marker faces the rotate target once the loading animation's time has passed, and
// zoomed by its override.
TEST(TrackLoadingGlobeTest, EveryComposedCountryTurnsToFaceTheTargetAndTakesItsZoom) {
    QZSimulation::FullTrackList tracks;
    for (const char* code : {"HO", "CP", "LO", "PL", "RW", "VS", "GB", "ZZ", "QQ", "XY"}) tracks.TrackDataPalettes.push_back(Track(code));
    const TrackLoadingGlobeComposition composition = ComposeTrackLoadingGlobe(GlobeCountriesOf(tracks));
    ASSERT_EQ(composition.markers.size(), 11u);
    // No two countries share a place on the globe.
    for (std::size_t i = 0; i < composition.markers.size(); ++i)
        for (std::size_t j = i + 1; j < composition.markers.size(); ++j) {
            const kiln::Vector3 a = composition.markers[i].children.at(0).localPosition;
            const kiln::Vector3 b = composition.markers[j].children.at(0).localPosition;
            EXPECT_LT(kiln::Dot(Unit(a), Unit(b)), 0.99f) << composition.markers[i].name << " and " << composition.markers[j].name;
        }

    double now = 0.0;
    std::vector<std::string> errors;
    Globe::Services services;
    services.gameTime = [&] { return now; };
    services.logError = [&](std::string_view line) { errors.emplace_back(line); };
    services.logWarning = [&](std::string_view line) { errors.emplace_back(line); };
    std::unique_ptr<Globe> globe = MakeTrackLoadingGlobe(services, composition);
    const kiln::Vector3 target = Unit(composition.countryRotateTarget - composition.globePosition);
    globe->TransitionOut();  // no turn left over from an earlier globe (the country is the overlays')
    for (const std::string& code : GlobeCountriesOf(tracks)) {
        for (const double spun : {0.0, 47.3}) {
            now = 100.0;
            globe->TransitionIn();
            now += spun;
            globe->LateUpdate();  // the idle spin
            Globe::AnimateToCountry(code, now);
            now += UITrackLoadingScreen::AnimationDuration + 0.5;
            globe->LateUpdate();
            globe->LateUpdate();
            ASSERT_TRUE(globe->IsAnimatingToCountry()) << code;
            EXPECT_EQ(globe->ShownMarker(), code);
            const auto marker = std::find_if(composition.markers.begin(), composition.markers.end(),
                                             [&](const Globe::Marker& m) { return Globe::MarkerKey(m.name) == code; });
            ASSERT_NE(marker, composition.markers.end()) << code;
            const kiln::Vector3 local = marker->children.at(0).localPosition;
            const kiln::Vector3 turned = kiln::Quaternion::Euler(globe->GlobeParentEuler()) * (kiln::Quaternion::Euler(globe->GlobeEuler()) * local);
            EXPECT_GT(kiln::Dot(Unit(turned), target), 0.9999f) << code << " after a spin of " << spun << " s";
            float zoom = 1.0f;
            for (const auto& override : composition.zoomOverrides)
                if (override.CountryID == code) zoom = override.ZoomAmount;
            EXPECT_FLOAT_EQ(globe->GlobeScale(), zoom) << code;
            globe->TransitionOut();
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(TrackLoadingGlobeTest, TheRacesTrackInfoMarkerIsShownAndPlayedAndTheOthersStayHidden) {
    QZSimulation::FullTrackList tracks;
    for (const char* scene : {"Race_A", "Race_B", "Race_A", "", "Race_C"}) {
        tracks.TrackDataPalettes.push_back(Track("HO"));
        tracks.TrackDataPalettes.back()->m_raceScene = scene;
    }
    std::vector<UITrackLoadingTrackInfos::TrackInfo> children = TrackInfosOf(tracks);
    ASSERT_EQ(children.size(), 3u) << "each race scene once";
    EXPECT_EQ(children[2].name, "Race_C");
    // The designers' parent: a second "Race_B" (ignored) and a marker with no animator.
    children.push_back({"Race_B", false, true, {}});
    children.push_back({"Race_Quiet", false, true, {}});
    std::vector<std::string> warnings, lines;
    UITrackLoadingTrackInfos infos({[&](std::string_view line) { warnings.emplace_back(line); },
                                    [&](std::string_view line) { lines.emplace_back(line); }},
                                   children);
    EXPECT_EQ(warnings, std::vector<std::string>{"Found the same UI marker more than once (Race_B) - ignoring!"});
    ASSERT_EQ(infos.Count(), 4u);
    EXPECT_TRUE(infos.Find("Race_B")->hasAnimator) << "the first is kept";
    auto shown = [&] {
        std::vector<std::string> names;
        for (const char* name : {"Race_A", "Race_B", "Race_C", "Race_Quiet"})
            if (infos.Find(name)->shown) names.emplace_back(name);
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(shown(), V{}) << "hidden when made";

    infos.TransitionIn();
    infos.Play("Race_B");
    EXPECT_EQ(shown(), V{"Race_B"});
    EXPECT_EQ(infos.Find("Race_B")->triggers, (V{"Reset", "Play"}));
    infos.TransitionOut();
    EXPECT_EQ(infos.Find("Race_B")->triggers, (V{"Reset", "Play", "TransitionOut"}));
    // The next race's visit: the last marker hidden again, the new one played; one without an
    // animator is only shown.
    infos.TransitionIn();
    infos.Play("Race_Quiet");
    EXPECT_EQ(shown(), V{"Race_Quiet"});
    infos.TransitionOut();
    EXPECT_TRUE(infos.Find("Race_Quiet")->triggers.empty());
    // No marker for the race's scene (the fallback one here): logged, nothing shown or fired.
    infos.TransitionIn();
    infos.Play(UITrackLoadingTrackInfos::k_fallbackRaceScene);
    infos.TransitionOut();
    EXPECT_EQ(shown(), V{});
    EXPECT_EQ(lines, V{"No UI marker found for Monza_Branded"});
    EXPECT_EQ(infos.Find("Race_B")->triggers.size(), 3u);
    EXPECT_TRUE(infos.Find("Race_A")->triggers.empty());
}

}  // namespace
}  // namespace pitlune
