// The qualifying screen's small components on a live client race: the lap subscriber's two
// events, the timer's sector of the leading flying lap, and the qualifying header's figures.

#include <gtest/gtest.h>

#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/utilities/Extensions.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/QualifyingWidgets.h"
#include "race/ui/hud/RaceHudCapture.h"

#include <string>
#include <vector>

namespace pitlune {
namespace {

struct QualifyingWidgetsStand {
    QualifyingWidgetsStand() : stand(Options(), 6) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.Services.router = &router;
        stand.AutoFinishQualifying = false;
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 3;
        return options;
    }
    bool UntilQualifying() {
        return stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::Qualifying; });
    }
    std::function<QZSimulation::ClientRace*()> Race() {
        return [this] { return stand.Client.get(); };
    }
    pitlune::EventRouter router;
    QZSimulation::testing::ClientRaceStand stand;
};

TEST(QualifyingWidgetsTest, EveryLapIsAnEventAndBothDriversCompletedWaitsForBothPlayerCars) {
    QualifyingWidgetsStand s;
    ASSERT_TRUE(s.UntilQualifying());
    QZSimulation::ClientRace& race = *s.stand.Client;
    QualifyingLapSubscriber subscriber(s.Race());
    int32_t laps = 0, both = 0;
    subscriber.OnLapCompleted = [&] { ++laps; };
    subscriber.OnBothDriversCompleted = [&] { ++both; };
    subscriber.OnEnable();
    auto& first = *race.Cars.GetLocalPlayerCar(0);
    auto& second = *race.Cars.GetLocalPlayerCar(1);
    struct Step {
        bool firstQualified;
        bool secondQualified;
        int32_t both;
    };
    int32_t lap = 0;
    for (const Step step : {Step{false, false, 0}, Step{true, false, 0}, Step{true, true, 1}, Step{true, true, 2}}) {
        first.DidQualify = step.firstQualified;
        second.DidQualify = step.secondQualified;
        race.OnCarHasFinishedLap.Invoke(first.CarIndex());
        EXPECT_EQ(laps, ++lap);
        EXPECT_EQ(both, step.both) << "after lap " << lap;
    }
    subscriber.OnDisable();
    race.OnCarHasFinishedLap.Invoke(first.CarIndex());
    EXPECT_EQ(laps, lap) << "disabled";
}

// The headless race presents no flying laps: the timer is run over the race's laps, where the
// cars move round the track as they would on their flying laps.
TEST(QualifyingWidgetsTest, TheTimerShowsTheLeadingFlyingLapsSectorAndTheRaceClock) {
    QualifyingWidgetsStand s;
    s.stand.AutoFinishQualifying = true;
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.stand.Client && s.stand.Client->GetRaceMode() == RaceMode::Race; }));
    QZSimulation::ClientRace& race = *s.stand.Client;
    UIQualifyingTimer timer(s.Race());
    timer.OnEnable();
    EXPECT_TRUE(timer.SectorName().empty());
    std::vector<QZSimulation::ClientCar*> cars = {race.Cars.GetLocalPlayerCar(0), race.Cars.GetLocalPlayerCar(1), race.Cars.GetRivalCar(0),
                                                  race.Cars.GetRivalCar(1)};
    const auto* layout = race.Track()->Layout().get();
    std::vector<std::string> seen;
    for (int32_t step = 0; step < 4000 && race.GetRaceMode() == RaceMode::Race; ++step) {
        s.stand.Step();
        timer.Update();
        float lead = 0.0f;
        for (auto* car : cars)
            if (car && !car->DidQualify) lead = std::max(lead, car->LapProgress());
        EXPECT_EQ(timer.Timer(), ExtensionMethods::Extensions::ToLapTimeString(race.RaceTime));
        if (lead <= 0.0f || lead >= 1.0f) continue;
        const std::string expected = lead > layout->GetSectorEndPointProgress(1)   ? "SECTOR 3"
                                     : lead > layout->GetSectorEndPointProgress(0) ? "SECTOR 2"
                                                                                   : "SECTOR 1";
        ASSERT_EQ(timer.SectorName(), expected) << "step " << step << ", progress " << lead;
        if (seen.empty() || seen.back() != expected) seen.push_back(expected);
    }
    EXPECT_GE(seen.size(), 3u) << "the flying laps passed through the sectors";
    // Every car qualified: the label keeps its last sector.
    const std::string last = timer.SectorName();
    for (auto* car : cars)
        if (car) car->DidQualify = true;
    timer.Update();
    EXPECT_EQ(timer.SectorName(), last);
}

TEST(QualifyingWidgetsTest, TheQualifyingHeaderShowsTheLapsTheSeriesAndTheCurrentWeatherInEverySlot) {
    LocalisationUtils::SetRegion("GB");
    QualifyingWidgetsStand s;
    ASSERT_TRUE(s.UntilQualifying());
    QZSimulation::ClientRace& race = *s.stand.Client;
    std::optional<int32_t> series = 7;
    UIQualifyingTrackInfoHeaderOverlay header(s.Race(), [&] { return series; }, &hud::HudPalette(), 3);
    race.Temperature = 8;
    header.TransitionIn();
    EXPECT_EQ(header.LapCount(), "3");
    EXPECT_EQ(header.SeriesName(), "7");
    for (const auto& slot : header.WeatherRace()) {
        EXPECT_EQ(slot.m_weatherIndicator.Weather(), race.CurrentWeather());
        EXPECT_EQ(slot.m_temperature, "8");
        EXPECT_EQ(slot.m_temperatureSymbol, std::string(LocalisationUtils::TemperatureSymbol()));
    }
}

}  // namespace
}  // namespace pitlune
