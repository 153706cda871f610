// The race HUD's weather widgets and safety-car overlay: the time texts, the icon written only on
// change, the rain meter's limits, and the overlays on a client race raced against a real server
// race (in process).

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/hud/HudFrame.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "race/ui/hud/RaceOverlays.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/PrecomputedRNGLookupTable.h"

#include <cmath>
#include <string>
#include <vector>

namespace pitlune::hud {
namespace {

using QZSimulation::testing::ClientRaceStand;

TEST(WeatherWidgetsTest, TimesShowMinutesAndSecondsAndChangeOnlyWithTheWholeSecond) {
    const std::vector<std::pair<float, std::string>> progress = {{187.9f, "3:07"}, {0.0f, "0:00"}, {-4.0f, "0:00"}, {59.99f, "0:59"}, {3600.0f, "60:00"}};
    for (const auto& [t, text] : progress) EXPECT_EQ(WeatherProgressText(t), text) << t;
    UIWeatherTime time;
    struct Case {
        float left;
        std::string text;
        int32_t writes;
    };
    const std::vector<Case> cases = {
        {3599.5f, "59:59", 1},
        {3599.1f, "59:59", 1},  // the same whole second: nothing written
        {3600.0f, "", 2},
        {7200.0f, "", 3},
        {61.0f, "1:01", 4},
    };
    for (const auto& c : cases) {
        time.SetTimeLeft(c.left);
        EXPECT_EQ(time.Text(), c.text) << c.left;
        EXPECT_EQ(time.TextWrites(), c.writes) << c.left;
    }
    UIWeatherIndicator icon(nullptr);
    icon.SetWeather(WeatherType::None);
    EXPECT_EQ(icon.Writes(), 0) << "a fresh indicator told None changes nothing";
    icon.SetWeather(WeatherType::LightRain);
    icon.SetWeather(WeatherType::LightRain);
    EXPECT_EQ(icon.Writes(), 1);
}

// A forecast entry of a weather system held at one intensity, temperature and period length:
// the figures round half to even before the unit's conversion.
TEST(WeatherWidgetsTest, AForecastEntryShowsItsWeatherAndItsRoundedTemperatureAndLength) {
    LocalisationUtils::SetRegion("GB");
    pitlune::PrecomputedRNGLookupTable table(25, 20, 10);
    table.Init(4);
    struct Case {
        float intensity;
        float temperature;
        float length;
        WeatherType weather;
        std::string shownTemperature;
        std::string shownTime;
    };
    const std::vector<Case> cases = {
        {10.0f, 22.5f, 187.5f, WeatherType::Sunny, "22", "3:08"},
        {60.0f, 23.5f, 186.5f, WeatherType::LightRain, "24", "3:06"},
        {90.0f, -0.4f, 59.4f, WeatherType::HeavyRain, "0", "0:59"},
    };
    for (const Case& c : cases) {
        QZSimulation::Weather definition;
        definition.MinWeatherFactor = definition.MaxWeatherFactor = c.intensity;
        definition.MinTemperature = definition.MaxTemperature = c.temperature;
        definition.Frequency = c.length;
        definition.FrequencyVariation = 0.0f;
        QZSimulation::WeatherSystem system(definition, pitlune::WeatherWetnessRates{});
        system.Init(table);
        UITrackWeatherPreview preview(&HudPalette());
        preview.Setup(system, 1);
        EXPECT_EQ(preview.WeatherIndicator().Weather(), c.weather) << c.temperature;
        EXPECT_EQ(preview.Temperature(), c.shownTemperature) << c.temperature;
        EXPECT_EQ(preview.TemperatureSymbol(), std::string(LocalisationUtils::TemperatureSymbol()));
        EXPECT_EQ(preview.Time(), c.shownTime) << c.length;
    }
}

TEST(WeatherWidgetsTest, TheOverlayRefreshesTwiceASecondAndTheRainMeterStaysWithinItsBar) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 2;
    // The router outlives the race: the race still routes through it as it is torn down.
    pitlune::EventRouter router;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    stand.Services.router = &router;
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 2.0f; }));
    auto& race = *stand.Client;
    double now = 5.0;
    bool practice = false;
    UIRaceHUDWeatherOverlay::Services services;
    services.race = [&] { return &race; };
    services.realTime = [&] { return now; };
    services.inPracticeRace = [&] { return practice; };
    services.weatherName = [](WeatherType weather) { return "weather " + std::to_string(static_cast<int>(weather)); };
    UIRaceHUDWeatherOverlay overlay(services, &HudPalette());
    overlay.TransitionIn();
    EXPECT_TRUE(overlay.LeaderboardButtonOn());
    EXPECT_TRUE(overlay.PauseButtonOn());
    EXPECT_EQ(overlay.CurrentWeatherName(), "weather " + std::to_string(static_cast<int>(race.GetWeather(0))));
    for (std::size_t i = 0; i < overlay.ForecastIcons().size(); ++i)
        EXPECT_EQ(overlay.ForecastIcons()[i].Weather(), race.GetWeather(static_cast<int32_t>(i)));
    EXPECT_EQ(overlay.TimeToNextWeather(), WeatherProgressText(race.TimeToNextWeather()));
    const int64_t first = overlay.Refreshes();
    for (int i = 0; i < 55; ++i) {  // 1.1 s of frames
        now += 0.02;
        overlay.Update();
    }
    EXPECT_EQ(overlay.Refreshes() - first, 2);
    race.TrackWetness = 0.125f;
    now += 0.5;
    overlay.Update();
    EXPECT_EQ(overlay.Wetness(), "12") << "12.5 rounds to the even 12";
    overlay.TransitionOut();
    practice = true;
    overlay.TransitionIn();
    EXPECT_FALSE(overlay.LeaderboardButtonOn() || overlay.PauseButtonOn()) << "off in the practice race";

    TrackRainMeter meter;
    for (const auto& [wetness, fill] : std::vector<std::pair<float, float>>{{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}}) {
        race.TrackWetness = wetness;
        meter.Refresh(race);
        EXPECT_EQ(meter.Fill(), fill) << wetness;
    }

    UIRaceHUDSafetyCarOverlay safety;
    safety.TransitionIn(race);
    EXPECT_FALSE(safety.On());
    race.OnSafetyCarChanged.Invoke(true);
    EXPECT_TRUE(safety.On());
    RaceRouter(race).RouteEvent(MultiplayerEventCode::ShowCommentary);
    EXPECT_TRUE(safety.CommentaryVisible());
    RaceRouter(race).RouteEvent(MultiplayerEventCode::HideCommentary);
    EXPECT_FALSE(safety.CommentaryVisible());
    safety.TransitionOut();
    race.OnSafetyCarChanged.Invoke(false);
    EXPECT_TRUE(safety.On()) << "out: the race's changes no longer reach it";
}

}  // namespace
}  // namespace pitlune::hud
