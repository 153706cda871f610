// The qualifying screen's small components on a live client race: the lap subscriber's two
// events, the timer's sector of the leading flying lap, and the qualifying header's figures.

#include <gtest/gtest.h>

#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/utilities/Extensions.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/QualifyingWidgets.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "sim/race/BoostRaceData.h"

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

namespace pitlune {
namespace {

TEST(QualifyingDriverPanelTest, APanelShowsItsCarsDriverTimesAndPositionAndItsTyresFollowTheTaps) {
    QualifyingWidgetsStand s;
    // The race as it is made, before the server's qualifying results.
    ASSERT_TRUE(s.stand.StepUntil([&] { return s.stand.Client != nullptr; }));
    QZSimulation::ClientRace& race = *s.stand.Client;
    ASSERT_EQ(race.Cars.GetLocalPlayerCar(1)->NumQualifyingRuns(), 0);
    QZSimulation::ClientCar& car = *race.Cars.GetLocalPlayerCar(1);
    std::vector<std::string> errors;
    std::optional<UIQualifyingDriver::DriverCardFacts> card = UIQualifyingDriver::DriverCardFacts{Rarity::Epic, 4, 1, "no_such_icon"};
    UIQualifyingDriver::Services services;
    services.race = s.Race();
    services.driverCard = [&](const std::string& guid) {
        EXPECT_EQ(guid, car.DriverGUID());
        return card;
    };
    services.logError = [&](std::string_view text) { errors.emplace_back(text); };
    UIQualifyingDriver panel(services, &hud::HudPalette());
    EXPECT_FALSE(panel.Shown());

    // Before any run: no times, no position; the abbreviated name, the card's rarity and level.
    panel.Show(&car, false);
    EXPECT_TRUE(panel.Shown());
    EXPECT_EQ(panel.Name(), car.DriverNameAbbreviated());
    EXPECT_EQ(panel.BestTime(), "--:--.---");
    for (ETyreType tyre : UIQualifyingDriver::k_compounds) EXPECT_EQ(panel.Tyre(tyre).lapTime, "--:--.---") << pitlune::ToString(tyre);
    EXPECT_EQ(panel.PositionNumber(), "--");
    EXPECT_TRUE(panel.PositionOrdinal().empty());
    EXPECT_TRUE(panel.QualifyingStat().empty());
    EXPECT_TRUE(panel.RarityShown() && !panel.LegendaryShown());
    EXPECT_EQ(panel.RarityColour(), hud::HudPalette().CardRarity(Rarity::Epic));
    EXPECT_EQ(panel.Level(), "4");
    EXPECT_EQ(errors, std::vector<std::string>{"No sprite found with filename no_such_icon"});

    // Runs: a later run on a compound overwrites the earlier; a run on no compound is logged.
    ASSERT_TRUE(s.UntilQualifying());
    const int32_t served = car.NumQualifyingRuns();
    car.AddQualifyingRun(ETyreType::Soft, 84.5f);
    car.AddQualifyingRun(ETyreType::Hard, 85.25f);
    car.AddQualifyingRun(ETyreType::Soft, 83.125f);
    car.AddQualifyingRun(ETyreType::None, 90.0f);
    car.BestQualifyingLapTime = 83.125f;
    car.DidQualify = true;
    car.SetQualifyingRank(2);
    errors.clear();
    card->rarity = Rarity::Legendary;
    panel.Show(&car, true);
    using ExtensionMethods::Extensions::ToLapTimeString;
    EXPECT_EQ(panel.Name(), car.DriverName3Letter());
    EXPECT_EQ(panel.BestTime(), ToLapTimeString(83.125f));
    EXPECT_EQ(panel.Tyre(ETyreType::Soft).lapTime, ToLapTimeString(83.125f));
    EXPECT_EQ(panel.Tyre(ETyreType::Hard).lapTime, ToLapTimeString(85.25f));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Possible missing qualifying result: Car " + std::to_string(car.CarIndex()) + " run " + std::to_string(served + 3) +
                             ". Tyre type None (90)");
    EXPECT_EQ(panel.PositionNumber(), "2") << "the qualifying rank while qualifying";
    EXPECT_EQ(panel.PositionOrdinal(), "nd");
    EXPECT_EQ(panel.QualifyingStat(), std::to_string(car.GetTotalQualifying()));
    EXPECT_TRUE(!panel.RarityShown() && panel.LegendaryShown());

    // The tyres: the car's compound is on and marked as qualified on; a tap sets the starting
    // tyres, and a panel that is not interactable sends nothing.
    const ETyreType start = car.CurrentTyres;
    EXPECT_TRUE(panel.Tyre(start).on);
    EXPECT_TRUE(panel.Tyre(start).qualifyingIndicator);
    EXPECT_FALSE(panel.Tyre(ETyreType::Soft).durability.empty());
    const ETyreType other = start == ETyreType::Hard ? ETyreType::Medium : ETyreType::Hard;
    panel.SetInteractable(false);
    const uint16_t nonce = race.HighestLocalNonce();
    panel.SetTyres(other);
    EXPECT_EQ(race.HighestLocalNonce(), nonce);
    panel.SetInteractable(true);
    panel.SetTyres(other);
    EXPECT_EQ(race.HighestLocalNonce(), static_cast<uint16_t>(nonce + 1));
    EXPECT_TRUE(panel.Tyre(other).on);
    EXPECT_FALSE(panel.Tyre(start).on);
    EXPECT_TRUE(panel.Tyre(start).qualifyingIndicator) << "the qualified-on mark stays";
    panel.Show(nullptr, true);
    EXPECT_FALSE(panel.Shown());
}

TEST(QualifyingDriverPanelTest, TheBoostButtonRemovesACarriedBoostOrOpensTheBoostPopup) {
    QualifyingWidgetsStand s;
    ASSERT_TRUE(s.UntilQualifying());
    QZSimulation::ClientCar& car = *s.stand.Client->Cars.GetLocalPlayerCar(0);
    std::vector<std::string> removed;
    std::vector<int32_t> popups;
    UIQualifyingDriver::Services services;
    services.race = s.Race();
    services.boostCard = [](const std::string& guid) -> std::optional<UIQualifyingDriver::BoostCardFacts> {
        if (guid != "boost-1") return std::nullopt;
        return UIQualifyingDriver::BoostCardFacts{"Turbo Start", "boost_icon"};
    };
    services.setBoost = [&](int32_t driver, const std::string& guid) { removed.push_back(std::to_string(driver) + ":" + guid); };
    services.openBoostPopup = [&](int32_t driver) { popups.push_back(driver); };
    UIQualifyingDriver panel(services, &hud::HudPalette());
    car.Boost.reset();
    panel.Show(&car, true);
    EXPECT_TRUE(panel.NoBoostEquipped() && !panel.BoostEquipped());
    panel.OnBoostsButtonClicked();
    EXPECT_EQ(popups, std::vector<int32_t>{0});
    car.Boost = std::make_shared<pitlune::BoostRaceData>("boost-1", true, 1, 0);
    panel.Update();
    EXPECT_TRUE(panel.BoostEquipped() && !panel.NoBoostEquipped()) << "the boost is followed every frame";
    EXPECT_EQ(panel.EquippedBoostName(), "Turbo Start");
    panel.OnBoostsButtonClicked();
    EXPECT_EQ(removed, std::vector<std::string>{"0:"}) << "an empty guid removes the boost";
    EXPECT_EQ(popups.size(), 1u);
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

// The qualifying screen's panels on a live race: its driver panels from the screen's coming in,
// the result rows of the cars with a qualifying time, and the panels locked once the player's
// team has readied up.
TEST(QualifyingDriverPanelTest, TheQualifyingScreenFillsItsPanelsAndRowsAndLocksThePanelsOnceReady) {
    QualifyingWidgetsStand s;
    ASSERT_TRUE(s.UntilQualifying());
    QZSimulation::ClientRace& race = *s.stand.Client;
    double now = 0.0;
    RaceFlowServices flow;
    flow.race = s.Race();
    flow.gameTime = [&] { return now; };
    UIQualifyingDriver::Services services;
    services.race = s.Race();
    std::vector<std::unique_ptr<UIQualifyingDriver>> made;
    for (int i = 0; i < 6; ++i) made.push_back(std::make_unique<UIQualifyingDriver>(services, &hud::HudPalette()));
    UIAutoQualifyingScreen screen(flow);
    screen.SetDriverPanels(made[0].get(), made[1].get());
    screen.SetResultRows({made[2].get(), made[3].get(), made[4].get(), made[5].get()});
    screen.TransitionIn();
    for (int32_t d = 0; d < 2; ++d) {
        EXPECT_TRUE(made[static_cast<std::size_t>(d)]->Shown()) << d;
        EXPECT_EQ(made[static_cast<std::size_t>(d)]->Name(), race.Cars.GetLocalPlayerCar(d)->DriverNameAbbreviated()) << d;
        EXPECT_TRUE(made[static_cast<std::size_t>(d)]->Interactable()) << d;
    }
    const std::array<QZSimulation::ClientCar*, 4> cars = {race.Cars.GetLocalPlayerCar(0), race.Cars.GetLocalPlayerCar(1), race.Cars.GetRivalCar(0),
                                                          race.Cars.GetRivalCar(1)};
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const bool timed = cars[i] && cars[i]->BestQualifyingLapTime > 0.0f;
        EXPECT_EQ(made[i + 2]->Shown(), timed) << "row " << i;
        if (timed) {
            EXPECT_EQ(made[i + 2]->Name(), cars[i]->DriverName3Letter()) << "row " << i;
        }
    }

    // The start-race panel, then the ready-up: the panels lock once the race reports the team ready.
    ASSERT_TRUE(s.stand.StepUntil([&] {
        now += 0.033;
        screen.Update();
        return screen.IsRaceReadyScreenVisible();
    }));
    EXPECT_TRUE(made[0]->Interactable() && made[1]->Interactable());
    screen.PlayerReady();
    ASSERT_TRUE(s.stand.StepUntil([&] {
        now += 0.033;
        screen.Update();
        return race.PlayerTeam()->m_qualifyingReadiedUp || race.GetRaceMode() != RaceMode::Qualifying;
    }, 2000));
    ASSERT_TRUE(race.PlayerTeam()->m_qualifyingReadiedUp) << "the race reported the player's team ready";
    EXPECT_FALSE(made[0]->Interactable() || made[1]->Interactable());
    screen.TransitionOut();
}

}  // namespace
}  // namespace pitlune
