// The track loading step's overlays: the globe's markers, its spin and its turn to the race's
// country (angles, zoom, the turn that keeps the spin's direction, a country without a marker),
// the header's step and its forecast from a live race, and the overview and info overlays.

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/TrackLoadingOverlays.h"
#include "race/ui/hud/RaceHudCapture.h"

#include <string>
#include <vector>

namespace pitlune {
namespace {

using Globe = UIMatchmakingGlobeOverlay;

// A hand-moved clock and two log lists for building globes. The service lambdas capture this, so
// the stand must stay where it was made and outlive every globe built from it.
struct TrackLoadingGlobeStand {
    TrackLoadingGlobeStand() {
        services.gameTime = [this] { return now; };
        services.logWarning = [this](std::string_view text) { warnings.emplace_back(text); };
        services.logError = [this](std::string_view text) { errors.emplace_back(text); };
    }
    Globe Make(std::vector<Globe::Marker> markers) { return Globe(services, std::move(markers)); }
    // It starts well above zero, so an angle worked out from the raw clock would differ from one
    // worked out from the time of opening.
    double now = 200.0;
    Globe::Services services;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

TEST(MatchmakingGlobeTest, MarkersFileUnderTheirCodeWithUkReadAsGbAndTheFirstOfARepeatKept) {
    TrackLoadingGlobeStand s;
    // The first and third names both come down to GB, so only the first is filed and one warning
    // follows; it_monza is filed as IT.
    Globe globe = s.Make({{"UK_Silverstone", {1, 0, 0}, {}}, {"it_monza", {0, 0, 1}, {}}, {"Gb_second", {0, 1, 0}, {}}});
    EXPECT_EQ(s.warnings, std::vector<std::string>{"Found the same country marker more than once (GB) - ignoring!"});
    EXPECT_FALSE(globe.GlobeEnabled()) << "disabled until opened";
    for (const char* code : {"GB", "gb", "UK", "It"}) {
        globe.TransitionIn();
        // The request goes into static state, not into this globe, which picks it up at its next
        // LateUpdate.
        Globe::AnimateToCountry(code, s.now);
        globe.LateUpdate();
        EXPECT_TRUE(globe.IsAnimatingToCountry()) << code;
        EXPECT_EQ(globe.ShownMarker(), Globe::MarkerKey(code)) << code;
        globe.TransitionOut();
        EXPECT_FALSE(globe.GlobeEnabled());
        EXPECT_FALSE(globe.IsAnimatingToCountry());
    }
    EXPECT_TRUE(s.errors.empty());
    EXPECT_EQ(globe.AnimateToCountryTriggers(), 4);

    // A country without a marker: logged each frame, and the globe keeps spinning.
    globe.TransitionIn();
    Globe::AnimateToCountry("FR", s.now);
    for (int frame = 0; frame < 3; ++frame) {
        s.now += 0.5;
        globe.LateUpdate();
    }
    EXPECT_EQ(s.errors, std::vector<std::string>(3, "No country marker found for FR"));
    EXPECT_FALSE(globe.IsAnimatingToCountry());
    // Opened at 200 and now at 201.5: 5 x (1.5 - 180) = -892.5, so the failed lookups neither held
    // up nor restarted the spin.
    EXPECT_FLOAT_EQ(globe.GlobeEuler().y, 5.0f * (1.5f - 180.0f)) << "the idle spin";
    // Closing drops the static request, which would otherwise still be there for the next test's
    // globe.
    globe.TransitionOut();
}

TEST(MatchmakingGlobeTest, TheTurnBringsTheMarkerPointRoundToTheTargetTheWayTheGlobeSpins) {
    TrackLoadingGlobeStand s;
    // The target straight ahead (-z); the marker's point up and to the right of the centre.
    Globe globe = s.Make({{"ES_barcelona", {0, 0, 5}, {{"Label", {0, 0, 1}}, {"PositionMarker", {1, 1, 0}}}}, {"MC_monaco", {1, 0, 0}, {}}});
    globe.TransitionIn();
    // Opened at t = 200, one spin frame: 5 x -180 = -900, read back as 180; then asked.
    globe.LateUpdate();
    EXPECT_FLOAT_EQ(globe.GlobeEuler().y, -900.0f);
    Globe::AnimateToCountry("es", s.now);
    globe.LateUpdate();
    ASSERT_TRUE(globe.IsAnimatingToCountry());
    // atan2(0, 0.71) - atan2(-1, 0) = 90 degrees, behind 180: a lap further on, 450.
    EXPECT_NEAR(globe.TargetRotationY(), 450.0f, 1e-3f);
    // PositionMarker at (1, 1, 0) lies 45 degrees above the equator and the target is level with
    // the centre, so the parent tilts by -45. Label comes first in the list but lies on the
    // equator: aiming by it would give no tilt.
    EXPECT_NEAR(globe.TargetRotationX(), -45.0f, 1e-3f);
    struct Frame {
        double at;
        float y;
        float x;
    };
    // The turn starts from 180, the idle angle brought into one lap, not from -900. It takes 3 s:
    // at 1.5 s y is 180 + 270 / 2 = 315 and x is -45 / 2 = -22.5. The frame at 6 s shows that the
    // angles hold once the time is up.
    for (const Frame f : {Frame{0.0, 180.0f, 0.0f}, Frame{1.5, 315.0f, -22.5f}, Frame{3.0, 450.0f, -45.0f}, Frame{6.0, 450.0f, -45.0f}}) {
        s.now = 200.0 + f.at;
        globe.LateUpdate();
        EXPECT_NEAR(globe.GlobeEuler().y, f.y, 1e-2f) << f.at;
        EXPECT_NEAR(globe.GlobeParentEuler().x, f.x, 1e-2f) << f.at;
        EXPECT_EQ(globe.GlobeScale(), 1.0f) << "no zoom override";
    }
    globe.TransitionOut();
    EXPECT_EQ(Globe::StartTimeCountry, std::numeric_limits<double>::infinity());

    // Zoom: the last of two overrides counts; a marker without children turns to no new angle.
    globe.m_countryZoomOverrides = {{"MC", 1.5f}, {"ES", 3.0f}, {"MC", 2.0f}};
    s.now = 300.0;
    globe.TransitionIn();
    Globe::AnimateToCountry("MC", s.now);
    globe.LateUpdate();
    // Zoom() already gives the final amount, while GlobeScale() grows to it from 1: 1 + (2 - 1) x
    // 0.5 = 1.5 halfway through.
    EXPECT_EQ(globe.Zoom(), 2.0f);
    EXPECT_NEAR(globe.TargetRotationY(), 450.0f, 1e-3f) << "the targets keep their last values";
    s.now = 301.5;
    globe.LateUpdate();
    EXPECT_NEAR(globe.GlobeScale(), 1.5f, 1e-4f) << "half the zoom at half the time";
    s.now = 304.0;
    globe.LateUpdate();
    EXPECT_NEAR(globe.GlobeScale(), 2.0f, 1e-5f);
    globe.TransitionOut();
    EXPECT_EQ(globe.GlobeScale(), 1.0f);
}

// A live client race with the overlay services wired to it. The lambdas read the members at each
// call, so a test changes what an open overlay sees by setting hasTrack, practice or screen. They
// capture this, so the stand must not be copied or moved.
struct TrackLoadingHeaderStand {
    TrackLoadingHeaderStand() : stand(Options(), 4) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.Services.router = &router;
        palette.m_nameLocalisationKey = "TRACK_CRESCENT";
        palette.m_countryFlag = "flag_gb";
        services.race = [this] { return stand.Client.get(); };
        services.trackPalette = [this]() -> const QZSimulation::TrackDataPalette* { return hasTrack ? &palette : nullptr; };
        services.inPracticeRace = [this] { return practice; };
        services.localise = [](std::string_view key) { return key == "TRACK_CRESCENT" ? std::string("Crescent Park") : std::string(key); };
        services.currentScreen = [this] { return screen; };
        services.refreshRaceWeekendBanner = [this] { ++banners; };
    }
    // Static because the constructor calls it while the members are still being initialised. The 3
    // laps are what the header test expects as its lap count and its number of forecast slots.
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 3;
        return options;
    }
    // Declared before the stand, so it is destroyed after the race services that hold its address.
    pitlune::EventRouter router;
    QZSimulation::testing::ClientRaceStand stand;
    QZSimulation::TrackDataPalette palette;
    TrackLoadingOverlayServices services;
    bool hasTrack = true;
    bool practice = false;
    ScreenNames screen = ScreenNames::TrackLoadingScreen;
    int32_t banners = 0;
};

TEST(TrackLoadingHeaderTest, TheHeaderShowsTheRacesLapsAndForecastAndFollowsTheStepToTyreSelection) {
    LocalisationUtils::SetRegion("GB");
    TrackLoadingHeaderStand s;
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.stand.Client != nullptr; }));
    QZSimulation::ClientRace& race = *s.stand.Client;
    UITrackLoadingHeaderOverlay header(s.services, s.router, &hud::HudPalette());
    header.OnFirstActive();
    header.TransitionIn();
    EXPECT_EQ(header.State(), UITrackLoadingHeaderOverlay::EState::Matchmaking);
    header.RefreshContent();
    EXPECT_EQ(s.banners, 1);
    EXPECT_EQ(header.LapCount(), "3");
    ASSERT_EQ(header.WeatherRace().size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        const auto& slot = header.WeatherRace()[static_cast<std::size_t>(i)];
        EXPECT_EQ(slot.m_weatherIndicator.Weather(), race.GetWeather(i)) << i;
        EXPECT_EQ(slot.m_temperature, std::to_string(race.GetTemperature(i))) << i;
        EXPECT_EQ(slot.m_temperatureSymbol, std::string(LocalisationUtils::TemperatureSymbol())) << i;
        const int32_t interval = race.GetWeatherTimeInterval(i);
        // The time is the interval split by 60, with the remainder padded to two digits: 125 gives
        // 2:05.
        EXPECT_EQ(slot.m_time, std::to_string(interval / 60) + ":" + (interval % 60 < 10 ? "0" : "") + std::to_string(interval % 60)) << i;
    }

    // The race weekend's state changes reach the banner only while the header is open.
    s.router.RouteEvent(QZEventCode::RaceWeekendStateChanged);
    EXPECT_EQ(s.banners, 2);

    // The step: qualifying once its screen is current, then the tyre selection.
    header.Update();
    EXPECT_EQ(header.State(), UITrackLoadingHeaderOverlay::EState::Matchmaking);
    s.screen = ScreenNames::QualifyingScreen;
    // Refreshes are counted from here: +1 on entering qualifying, +2 at the report, +3 at the tyre
    // selection and +4 at the report after closing.
    const int32_t refreshes = header.TrackInfoRefreshes();
    header.Update();
    header.Update();
    EXPECT_EQ(header.State(), UITrackLoadingHeaderOverlay::EState::Qualifying);
    EXPECT_EQ(header.LastTrigger(), "Qualifying");
    EXPECT_EQ(header.TrackInfoRefreshes(), refreshes + 1) << "once";
    s.router.RouteEvent(MultiplayerEventCode::RaceQualifyingReceived);
    EXPECT_EQ(header.TrackInfoRefreshes(), refreshes + 2);
    s.router.RouteEvent(QZEventCode::QualifyingTyreSelection);
    EXPECT_EQ(header.State(), UITrackLoadingHeaderOverlay::EState::TyreSelection);
    EXPECT_EQ(header.LastTrigger(), "TyreSelection");

    // Closed, the lifelong subscriptions stay and the banner's goes.
    header.TransitionOut();
    s.router.RouteEvent(QZEventCode::RaceWeekendStateChanged);
    EXPECT_EQ(s.banners, 2);
    s.router.RouteEvent(MultiplayerEventCode::RaceQualifyingReceived);
    EXPECT_EQ(header.TrackInfoRefreshes(), refreshes + 4) << "the tyre selection's refresh and this one";

    // In the practice race the header writes no race figures and stays at its step.
    s.practice = true;
    UITrackLoadingHeaderOverlay practice(s.services, s.router, &hud::HudPalette());
    practice.OnFirstActive();
    practice.TransitionIn();
    practice.RefreshContent();
    EXPECT_TRUE(practice.LapCount().empty());
    s.router.RouteEvent(QZEventCode::QualifyingTyreSelection);
    // The screen is still QualifyingScreen from above, so this Update would take an ordinary
    // header to Qualifying; the practice race blocks that step as well as the event's.
    practice.Update();
    EXPECT_EQ(practice.State(), UITrackLoadingHeaderOverlay::EState::Matchmaking);
    EXPECT_TRUE(practice.LastTrigger().empty());
}

TEST(TrackLoadingHeaderTest, TheOverviewShowsQualifyingsWeatherAndTheInfoTheGrandPrixOnlyWithTrackData) {
    LocalisationUtils::SetRegion("GB");
    TrackLoadingHeaderStand s;
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.stand.Client && s.stand.Client->GetRaceMode() == RaceMode::Qualifying; }));
    QZSimulation::ClientRace& race = *s.stand.Client;
    s.hasTrack = false;
    UITrackOverviewOverlay overview(s.services, s.router, &hud::HudPalette());
    // This overlay is given no router, so the test refreshes it by hand, while the overview fills
    // itself from the routed report.
    UITrackInfoOverlay info(s.services);
    overview.TransitionIn();
    info.RefreshContent();
    EXPECT_TRUE(overview.Temperature().empty()) << "no track data: nothing shown";
    EXPECT_TRUE(info.TrackName().empty());
    // The track is set: the next qualifying report fills the overview.
    s.hasTrack = true;
    // Written straight into the client race and announced by hand, with no stand step in between,
    // so the figures are the test's own.
    race.QualifyingTemperature = 7;
    race.QualifyingWeather = WeatherType::Cloudy;
    s.router.RouteEvent(MultiplayerEventCode::RaceQualifyingReceived);
    EXPECT_EQ(overview.Weather().Weather(), WeatherType::Cloudy);
    EXPECT_EQ(overview.Temperature(), "7");
    EXPECT_EQ(overview.TemperatureSymbol(), std::string(LocalisationUtils::TemperatureSymbol()));
    info.RefreshContent();
    // The key is localised first and the result then put in capitals: TRACK_CRESCENT, Crescent
    // Park, CRESCENT PARK.
    EXPECT_EQ(info.TrackName(), "CRESCENT PARK");
    EXPECT_EQ(info.TrackFlag(), "flag_gb");
    overview.TransitionOut();
    // A new figure, so that an overlay still listening after closing would show 30 and fail the
    // check.
    race.QualifyingTemperature = 30;
    s.router.RouteEvent(MultiplayerEventCode::RaceQualifyingReceived);
    EXPECT_EQ(overview.Temperature(), "7") << "closed";
}

}  // namespace
}  // namespace pitlune
