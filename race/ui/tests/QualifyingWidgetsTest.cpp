// The qualifying screen's small components on a live client race: the lap subscriber's two
// events, the timer's sector of the leading flying lap, the qualifying header's figures, the
// strong stats' rule, the rival's marks, the qualifying cameras with the flying-lap banner, and
// the race screen's waiting-for-rival indicator.

#include <gtest/gtest.h>

#include "foundation/EventRouter.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/utilities/Extensions.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/QualifyingScreenWidgets.h"
#include "race/ui/QualifyingWidgets.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/ServerTrackData.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnAudioEventCode.h"

#include <algorithm>
#include <any>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// The fixture for the tests below: a client race on a stand, with its log silenced, an event
// router attached and automatic finishing of qualifying turned off. The callbacks it hands out
// hold its address, so it has to stay in place and outlive the widgets built from it, which is why
// each test makes it first.
struct QualifyingWidgetsStand {
    QualifyingWidgetsStand() : stand(Options(), 6) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.Services.router = &router;
        // The tests of the qualifying screen need the mode to hold while they work on it. The
        // timer's test sets this back to true after construction, since it has to step on into the
        // race itself.
        stand.AutoFinishQualifying = false;
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 3;
        return options;
    }
    bool UntilQualifying() {
        // The client does not exist until the stand has stepped far enough, so it is tested for
        // null before its mode is read. Callers assert the result, because they dereference the
        // client straight afterwards.
        return stand.StepUntil([&] { return stand.Client && stand.Client->GetRaceMode() == RaceMode::Qualifying; });
    }
    std::function<QZSimulation::ClientRace*()> Race() {
        // The client is looked up on each call and not captured once, so a widget holding this
        // function sees whatever client the stand has at that moment, or null while there is none.
        return [this] { return stand.Client.get(); };
    }
    // Declared before the stand because members are destroyed in reverse order: the stand's
    // services keep a pointer to this router, which must still be there while the stand is torn
    // down.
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
    // The callbacks raise laps and both, which are running totals over the steps; this counter is
    // what laps should have reached, one more for each step.
    int32_t lap = 0;
    // The last step repeats the third on purpose. With both cars qualified the second event comes
    // again on the next lap, so both goes from 1 to 2: it is raised per finished lap while the
    // condition holds and is no one-time signal.
    for (const Step step : {Step{false, false, 0}, Step{true, false, 0}, Step{true, true, 1}, Step{true, true, 2}}) {
        first.DidQualify = step.firstQualified;
        second.DidQualify = step.secondQualified;
        // The flags are set before the event because the subscriber reads them while handling it.
        // Each lap is reported for the first car, so the second car's state can reach the
        // subscriber only through its DidQualify flag.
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
    // Enabling the timer does not choose a sector by itself; the label stays empty until an Update
    // finds a car on its lap.
    EXPECT_TRUE(timer.SectorName().empty());
    std::vector<QZSimulation::ClientCar*> cars = {race.Cars.GetLocalPlayerCar(0), race.Cars.GetLocalPlayerCar(1), race.Cars.GetRivalCar(0),
                                                  race.Cars.GetRivalCar(1)};
    const auto* layout = race.Track()->Layout().get();
    std::vector<std::string> seen;
    // The step limit ends the loop if the race goes on longer, and the mode check ends it when the
    // race finishes first. Either way the number of sectors seen is judged afterwards.
    for (int32_t step = 0; step < 4000 && race.GetRaceMode() == RaceMode::Race; ++step) {
        s.stand.Step();
        timer.Update();
        // The expected lead is worked out here apart from the timer: the greatest lap progress
        // among the cars present that have not qualified. It stays at 0 when there is no such car.
        float lead = 0.0f;
        for (auto* car : cars)
            if (car && !car->DidQualify) lead = std::max(lead, car->LapProgress());
        EXPECT_EQ(timer.Timer(), ExtensionMethods::Extensions::ToLapTimeString(race.RaceTime));
        // At 0 or below there is no leading lap to place, and at 1 or above the lap is over, so
        // the sector is not compared on those steps. The clock text above does not depend on the
        // lead and is compared on every step.
        if (lead <= 0.0f || lead >= 1.0f) continue;
        // The comparisons are strict, so a car exactly on an end point still counts in the sector
        // it is finishing. With end points at 0.3 and 0.7, a lead of 0.7 gives SECTOR 2 and 0.71
        // gives SECTOR 3. The later end point is tested first, since a lead beyond it is beyond
        // the earlier one too.
        const std::string expected = lead > layout->GetSectorEndPointProgress(1)   ? "SECTOR 3"
                                     : lead > layout->GetSectorEndPointProgress(0) ? "SECTOR 2"
                                                                                   : "SECTOR 1";
        ASSERT_EQ(timer.SectorName(), expected) << "step " << step << ", progress " << lead;
        // Only changes are recorded, so the list holds the sectors in the order they were entered,
        // and a sector entered again on a later lap is listed again.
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
    // The region is set through a static call, so the test chooses its own and does not take over
    // what an earlier test left. In this region the race's temperature of 8 is expected to appear
    // as the same figure.
    LocalisationUtils::SetRegion("GB");
    QualifyingWidgetsStand s;
    ASSERT_TRUE(s.UntilQualifying());
    QZSimulation::ClientRace& race = *s.stand.Client;
    std::optional<int32_t> series = 7;
    UIQualifyingTrackInfoHeaderOverlay header(s.Race(), [&] { return series; }, &hud::HudPalette(), 3);
    // Set before the header comes in, because the slots are expected to carry this figure straight
    // after TransitionIn, with no further update.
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
    // The blank texts below depend on a car without runs, so this is checked before the panel is
    // shown for the first time.
    ASSERT_EQ(race.Cars.GetLocalPlayerCar(1)->NumQualifyingRuns(), 0);
    QZSimulation::ClientCar& car = *race.Cars.GetLocalPlayerCar(1);
    std::vector<std::string> errors;
    // The card lookup below captures this variable by reference and returns its present value.
    // Changing its rarity later in the test therefore changes what the next Show receives, without
    // building another panel.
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
    // The race flow's palette ships no driver art: its fallback portrait, with nothing logged; a
    // palette without a fallback leaves the panel no picture, which it logs.
    EXPECT_EQ(panel.Photo(), hud::HudPalette().FallbackDriverSprite);
    EXPECT_TRUE(errors.empty()) << errors.front();
    {
        const Palette bare;
        UIQualifyingDriver unpictured(services, &bare);
        unpictured.Show(&car, false);
        // The list was empty just before, so comparing the whole vector proves that the missing
        // picture is logged exactly once and that nothing else is logged with it.
        EXPECT_EQ(errors, std::vector<std::string>{"No sprite found with filename no_such_icon"});
    }

    // Runs: a later run on a compound overwrites the earlier; a run on no compound is logged.
    ASSERT_TRUE(s.UntilQualifying());
    // Runs may already have come with the server's results by the time qualifying begins, so the
    // run number expected in the message is counted from here. Numbers start at 0: the four runs
    // added below are served to served + 3, and the one on no compound is the last. With 2 runs
    // served it is run 5.
    const int32_t served = car.NumQualifyingRuns();
    car.AddQualifyingRun(ETyreType::Soft, 84.5f);
    car.AddQualifyingRun(ETyreType::Hard, 85.25f);
    car.AddQualifyingRun(ETyreType::Soft, 83.125f);
    car.AddQualifyingRun(ETyreType::None, 90.0f);
    // The best time, the qualified flag and the rank are set by hand, since the test does not
    // count on AddQualifyingRun to work them out from the runs.
    car.BestQualifyingLapTime = 83.125f;
    car.DidQualify = true;
    car.SetQualifyingRank(2);
    // Cleared after the runs are added and before the panel is shown, so the single error found
    // below comes from Show reading the runs and not from adding them.
    errors.clear();
    card->rarity = Rarity::Legendary;
    panel.Show(&car, true);
    using ExtensionMethods::Extensions::ToLapTimeString;
    EXPECT_EQ(panel.Name(), car.DriverName3Letter());
    EXPECT_EQ(panel.BestTime(), ToLapTimeString(83.125f));
    EXPECT_EQ(panel.Tyre(ETyreType::Soft).lapTime, ToLapTimeString(83.125f));
    EXPECT_EQ(panel.Tyre(ETyreType::Hard).lapTime, ToLapTimeString(85.25f));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Possible missing qualifying result: Car " + std::to_string(car.CarIndex()) + " run " + std::to_string(served + 3) +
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
    // Picks a compound that differs from the starting one whatever the sample race gave the car:
    // Medium when it starts on Hard, otherwise Hard. Tapping the compound already on would not
    // show the selection moving.
    const ETyreType other = start == ETyreType::Hard ? ETyreType::Medium : ETyreType::Hard;
    panel.SetInteractable(false);
    // The highest local nonce serves as a counter of what the client sends: unchanged means the
    // tap sent nothing, and one higher means it sent a single command.
    const uint16_t nonce = race.HighestLocalNonce();
    panel.SetTyres(other);
    EXPECT_EQ(race.HighestLocalNonce(), nonce);
    panel.SetInteractable(true);
    panel.SetTyres(other);
    // The addition is done in int, so the cast back is needed for the wrap: from 65535 the sum is
    // 65536, which becomes 0 as a uint16_t, the value a 16-bit nonce would hold.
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
    // The lookup knows a single guid and answers nullopt for others, so the name shown later can
    // only come from asking with the guid of the boost the car carries.
    services.boostCard = [](const std::string& guid) -> std::optional<UIQualifyingDriver::BoostCardFacts> {
        if (guid != "boost-1") return std::nullopt;
        return UIQualifyingDriver::BoostCardFacts{"Turbo Start", "boost_icon"};
    };
    // Driver and guid are joined with a colon so that an empty guid is still visible in the
    // record: "0:" is driver 0 with no boost.
    services.setBoost = [&](int32_t driver, const std::string& guid) { removed.push_back(std::to_string(driver) + ":" + guid); };
    services.openBoostPopup = [&](int32_t driver) { popups.push_back(driver); };
    UIQualifyingDriver panel(services, &hud::HudPalette());
    // Any boost the sample race gave the car is taken off first, so the first click has to follow
    // the branch without a boost.
    car.Boost.reset();
    panel.Show(&car, true);
    EXPECT_TRUE(panel.NoBoostEquipped() && !panel.BoostEquipped());
    panel.OnBoostsButtonClicked();
    EXPECT_EQ(popups, std::vector<int32_t>{0});
    car.Boost = std::make_shared<pitlune::BoostRaceData>("boost-1", true, 1, 0);
    // Update is called here in place of Show, so the panel has to notice the new boost on the car
    // it already holds.
    panel.Update();
    EXPECT_TRUE(panel.BoostEquipped() && !panel.NoBoostEquipped()) << "the boost is followed every frame";
    EXPECT_EQ(panel.EquippedBoostName(), "Turbo Start");
    panel.OnBoostsButtonClicked();
    EXPECT_EQ(removed, std::vector<std::string>{"0:"}) << "an empty guid removes the boost";
    // Still the one popup from the first click: a click with a boost equipped asks for its removal
    // and does not open the popup as well. The removal is a request through setBoost, which here
    // records it and leaves car.Boost as it was.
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
    // The screen is given raw pointers to these panels, so the vector is declared before the
    // screen and outlives it. Panels 0 and 1 are the driver panels, and 2 to 5 are the result
    // rows.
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
    // Row i is made[i + 2], in the order player 0, player 1, rival 0, rival 1, so row 2 is made[4]
    // and belongs to the first rival. An absent car and a car without a time are treated alike:
    // the row stays hidden.
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const bool timed = cars[i] && cars[i]->BestQualifyingLapTime > 0.0f;
        EXPECT_EQ(made[i + 2]->Shown(), timed) << "row " << i;
        if (timed) {
            EXPECT_EQ(made[i + 2]->Name(), cars[i]->DriverName3Letter()) << "row " << i;
        }
    }

    // The start-race panel, then the ready-up: the panels lock once the race reports the team ready.
    ASSERT_TRUE(s.stand.StepUntil([&] {
        // The screen takes its time from this variable, so it has to move with each step, or no
        // time would pass for the screen while the race goes on.
        now += 0.033;
        screen.Update();
        return screen.IsRaceReadyScreenVisible();
    }));
    EXPECT_TRUE(made[0]->Interactable() && made[1]->Interactable());
    screen.PlayerReady();
    ASSERT_TRUE(s.stand.StepUntil([&] {
        now += 0.033;
        screen.Update();
        // Leaving qualifying also ends the wait, so the loop does not use up its steps once the
        // flag can no longer matter; the assertion below then tells the two endings apart. The
        // screen is updated before this test and after the race's step, so when the flag ends the
        // wait the panels have already had an update with it set.
        return race.PlayerTeam()->m_qualifyingReadiedUp || race.GetRaceMode() != RaceMode::Qualifying;
    }, 2000));
    ASSERT_TRUE(race.PlayerTeam()->m_qualifyingReadiedUp) << "the race reported the player's team ready";
    EXPECT_FALSE(made[0]->Interactable() || made[1]->Interactable());
    screen.TransitionOut();
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

using QZSimulation::ClientCar;
using QZSimulation::QualifyingCameraManager;

TEST(QualifyingScreenWidgetsTest, TheStrongStatsShowOnlyAfterTheOnboardingAndKeepAStatTheTrackDoesNotName) {
    const Palette& palette = hud::HudPalette();
    struct Case {
        const char* what;
        bool seen;
        const char* statA;
        const char* statB;
        bool shown;
        std::string textA;  // after a first track naming Speed and Cornering
        std::string textB;
    };
    // Each case shows a first track naming Speed and Cornering, then the case's track. A text that
    // matches no stat leaves that side as it was: with Downforce and Drs the first side still
    // reads Speed while the second moves on to Drs. The two sides are thus resolved independently.
    const std::vector<Case> cases = {
        {"not seen: hidden and not filled", false, "Overtaking", "TyreUse", false, "", ""},
        {"seen: both stats", true, "Overtaking", "TyreUse", true, "name Overtaking", "name TyreUse"},
        {"a text that is no stat keeps the last one", true, "Downforce", "Drs", true, "name Speed", "name Drs"},
        {"an empty stat keeps the last one", true, "Blocking", "", true, "name Blocking", "name Cornering"},
        {"names are matched exactly", true, "speed", "PitStopTime", true, "name Speed", "name PitStopTime"},
    };
    for (const Case& c : cases) {
        ServerTrackData first;
        first.strongStatA = "Speed";
        first.strongStatB = "Cornering";
        ServerTrackData track;
        track.strongStatA = c.statA;
        track.strongStatB = c.statB;
        UIQualifyingStrongStatsDisplay::Services services;
        services.hasSeenTrackProfilesOnboarding = [&] { return c.seen; };
        // The pointer is captured by reference, so repointing it below gives the display a
        // different track on its second TransitionIn, as if the race's track had changed.
        const ServerTrackData* raceTrack = &first;
        services.trackData = [&] { return raceTrack; };
        // The prefix marks a text that went through this function. The display without a
        // localiser, further down, shows the bare stat name instead.
        services.statName = [](ECarStat stat) { return "name " + std::string(EnumName(stat)); };
        services.palette = &palette;
        UIQualifyingStrongStatsDisplay display(services);
        display.TransitionIn();
        raceTrack = &track;
        display.TransitionIn();
        EXPECT_EQ(display.Shown(), c.shown) << c.what;
        if (!c.seen) {
            EXPECT_TRUE(display.StatA().text.empty() && display.StatB().text.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(display.StatA().text, c.textA) << c.what;
        EXPECT_EQ(display.StatB().text, c.textB) << c.what;
    }
    // The icons are the palette's stat icons.
    UIQualifyingStrongStatsDisplay display({{}, {}, {}, &palette});
    ServerTrackData track;
    track.strongStatA = "Blocking";
    track.strongStatB = "RaceStart";
    // SetUp is called directly, so this display needs neither the onboarding answer nor the race's
    // track, and its functions are left empty with just the palette given.
    display.SetUp(track);
    EXPECT_EQ(display.StatA().icon, palette.GetCardStatIcon(ECarStat::Blocking));
    EXPECT_EQ(display.StatB().icon, palette.GetCardStatIcon(ECarStat::RaceStart));
    EXPECT_EQ(display.StatA().text, "Blocking") << "no localiser: the stat's name";
}

TEST(QualifyingScreenWidgetsTest, TheRivalsMarksArePresentWithARivalCarAndTheAnimatorPicksTheMark) {
    QualifyingWidgetsStand s;
    ASSERT_TRUE(s.UntilQualifying());
    QZSimulation::ClientRace& race = *s.stand.Client;
    // The marks depend on a rival car being there, so the sample race must have at least one;
    // otherwise the checks below would say nothing about readiness.
    ASSERT_TRUE(race.Cars.GetRivalCar(0) || race.Cars.GetRivalCar(1));
    UIQualifyingRivalMarks marks;
    using Mark = UIQualifyingRivalMarks::Mark;
    marks.Refresh(nullptr);
    EXPECT_EQ(marks.Visible(), Mark::None) << "no race";
    marks.Refresh(&race);
    EXPECT_EQ(marks.Visible(), Mark::NotReady);
    // The mark follows the ready flag at once, with no Refresh in between: Refresh settles whether
    // there is a rival to mark, and the flag chooses which mark is visible.
    marks.SetRivalReady(true);
    EXPECT_EQ(marks.Visible(), Mark::Ready);
    marks.SetRivalReady(false);
    EXPECT_EQ(marks.Visible(), Mark::NotReady);
}

// The cameras on the race's real qualifying cameras: off until the designers' event, the
// sequence played on the unscaled frame time, the banner in from the flying lap on (and staying
// as the sequence goes on), the cameras off as the screen leaves.
TEST(QualifyingScreenWidgetsTest, TheCamerasPlayTheirSequenceFromTheEventAndTheBannerComesInWithTheFlyingLap) {
    QualifyingWidgetsStand s;
    ASSERT_TRUE(s.UntilQualifying());
    QZSimulation::ClientRace& race = *s.stand.Client;
    QualifyingCameraManager::Services managerServices;
    float unscaled = 0.0f;
    managerServices.unscaledNow = [&] { return unscaled; };
    QualifyingCameraManager manager(race, managerServices);
    // The widget asks for the manager through this pointer each time, so the test can take the
    // cameras away at the end while the manager object itself stays alive.
    QualifyingCameraManager* present = &manager;
    UIQualifyingCameras::Services services;
    services.cameras = [&] { return present; };
    UIQualifyingCameras cameras(services);
    UIQualifyingLapStartBanner banner;
    const float dt = 1.0f / 30.0f;
    // One frame in the order the test relies on: the unscaled clock moves first, then the cameras
    // update and late-update, and the banner comes last so that it sees the state the manager
    // reached in this same frame.
    auto frame = [&] {
        unscaled += dt;
        cameras.Update(dt);
        cameras.LateUpdate();
        banner.Update(cameras.Manager());
    };

    frame();
    EXPECT_FALSE(manager.IsActive || cameras.Enabled() || banner.Shown()) << "before the event";
    EXPECT_FALSE(cameras.View(1280.0f, 720.0f).valid);
    cameras.EnableQualifyingCamera();
    EXPECT_TRUE(manager.IsActive && cameras.Enabled());
    EXPECT_EQ(manager.StartTriggers, 1);
    frame();
    // The labels' world camera is the qualifying brain's pose.
    const hud::CameraView view = cameras.View(1280.0f, 720.0f);
    ASSERT_TRUE(view.valid);
    EXPECT_EQ(manager.m_qualifyCameraBrain.LiveCamera(), &manager.m_qualifyMixingCamera.Output);
    EXPECT_FLOAT_EQ(view.position.x, manager.m_qualifyCameraBrain.Position().x);
    EXPECT_FLOAT_EQ(view.position.z, manager.m_qualifyCameraBrain.Position().z);
    std::vector<QualifyingCameraManager::EState> states;
    bool bannerBeforeFlyingLap = false;
    // The limit of 2000 frames at 1/30 s is about 67 seconds of sequence time, enough to keep a
    // sequence that does not end from hanging the test. The assertion after the loop tells
    // finishing from running out of frames.
    for (int32_t i = 0; i < 2000 && !cameras.Sequence()->Finished(); ++i) {
        frame();
        // A state is added when it differs from the last one, so the list holds the sequence's
        // phases and not its frames. The entry at index 1 is therefore the first phase after the
        // opening one.
        if (states.empty() || states.back() != manager.CurrentState) states.push_back(manager.CurrentState);
        const bool flyingLapSeen = std::find(states.begin(), states.end(), QualifyingCameraManager::EState::FlyingLap) != states.end();
        if (banner.Shown() && !flyingLapSeen) bannerBeforeFlyingLap = true;
        EXPECT_EQ(cameras.InFlyingLap(), manager.CurrentState == QualifyingCameraManager::EState::FlyingLap);
        if (flyingLapSeen) {
            ASSERT_TRUE(banner.Shown()) << "frame " << i;
        }
    }
    ASSERT_TRUE(cameras.Sequence()->Finished());
    EXPECT_FALSE(bannerBeforeFlyingLap);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[1], QualifyingCameraManager::EState::FlyingLap);
    EXPECT_NE(states.back(), QualifyingCameraManager::EState::FlyingLap);
    banner.Hide();
    EXPECT_FALSE(banner.Shown());

    cameras.Disable();
    EXPECT_FALSE(manager.IsActive || cameras.Enabled());
    EXPECT_FALSE(cameras.View(1280.0f, 720.0f).valid);
    // Taken after the cameras are off, so that a full frame with a moving clock can be shown to
    // leave the cars where they were.
    const float progress = manager.QualifyingCarsProgress;
    frame();
    EXPECT_EQ(manager.QualifyingCarsProgress, progress) << "nothing steps once off";
    // Enabled again, the sequence starts over.
    cameras.EnableQualifyingCamera();
    EXPECT_EQ(manager.StartTriggers, 2);
    frame();
    EXPECT_EQ(manager.CurrentState, QualifyingCameraManager::EState::TrackOverview);
    // Without cameras the operations do nothing.
    present = nullptr;
    cameras.Disable();
    cameras.EnableQualifyingCamera();
    frame();
    EXPECT_FALSE(cameras.Enabled());
    EXPECT_FALSE(cameras.InFlyingLap());
}

TEST(QualifyingScreenWidgetsTest, WaitingForTheRivalShowsOnceThePlayersCarsAreDoneWhileTheRaceGoesOn) {
    QualifyingWidgetsStand s;
    ASSERT_TRUE(s.UntilQualifying());
    QZSimulation::ClientRace& race = *s.stand.Client;
    ClientCar& first = *race.Cars.GetLocalPlayerCar(0);
    ClientCar& second = *race.Cars.GetLocalPlayerCar(1);
    // The states a player's car can be in for the table below. Absent is not a state set on the
    // car: it puts a null in the frame's playerCars, as with a single driver.
    enum class Car { Racing, Finished, Crashed, Removed, Absent };
    struct Case {
        const char* what;
        RaceMode mode;
        Car first;
        Car second;
        bool ftue;
        bool shown;
    };
    // Taken together the cases give the rule: the mode is Race or FeatureRace, no tutorial runs,
    // at least one player car is present, and each car present has finished or retired. An absent
    // car does not hold the indicator back, but two absent cars do not count as done.
    const std::vector<Case> cases = {
        {"both racing", RaceMode::Race, Car::Racing, Car::Racing, false, false},
        {"one finished, one racing", RaceMode::Race, Car::Finished, Car::Racing, false, false},
        {"both finished", RaceMode::Race, Car::Finished, Car::Finished, false, true},
        {"one crashed, one finished", RaceMode::Race, Car::Crashed, Car::Finished, false, true},
        {"both out of the race", RaceMode::FeatureRace, Car::Removed, Car::Crashed, false, true},
        {"a crashed car and a racing one", RaceMode::Race, Car::Crashed, Car::Racing, false, false},
        {"single driver, finished", RaceMode::Race, Car::Finished, Car::Absent, false, true},
        {"single driver, racing", RaceMode::Race, Car::Racing, Car::Absent, false, false},
        {"no player cars", RaceMode::Race, Car::Absent, Car::Absent, false, false},
        {"a tutorial runs", RaceMode::Race, Car::Finished, Car::Finished, true, false},
        {"the race is over", RaceMode::Finished, Car::Finished, Car::Finished, false, false},
        {"the countdown", RaceMode::RaceCountdown, Car::Finished, Car::Finished, false, false},
    };
    // Both the finished flag and the retired state are written on each call, so nothing from the
    // previous case is left on the car. Racing clears both.
    auto place = [](ClientCar& car, Car state) {
        car.SetFinishedRace(state == Car::Finished);
        car.SetRetiredState(state == Car::Crashed   ? ERetiredState::Crashed
                            : state == Car::Removed ? ERetiredState::RemovedFromTrack
                                                    : ERetiredState::None);
    };
    for (const Case& c : cases) {
        place(first, c.first);
        place(second, c.second);
        hud::HudFrame frame;
        frame.race = &race;
        frame.mode = c.mode;
        frame.playerCars = {c.first == Car::Absent ? nullptr : &first, c.second == Car::Absent ? nullptr : &second};
        EXPECT_EQ(UIWaitingForRivalIndicator::ShouldShow(frame, c.ftue), c.shown) << c.what;
    }
    hud::HudFrame none;
    none.mode = RaceMode::Race;
    EXPECT_FALSE(UIWaitingForRivalIndicator::ShouldShow(none, false)) << "no race";

    // Each change plays the race-ended music on the race's router, once.
    std::vector<std::string> music;
    RouterSubscription heard(s.router, EventRouter::Handler2([&](EventValue, const EventParameter& payload) {
                                 const auto* values = std::any_cast<std::vector<std::any>>(&payload);
                                 // The payload is expected to be a list whose first item is the
                                 // clip's name. The cast on the pointer gives null for another
                                 // kind of payload, which is skipped, while the cast of the item
                                 // itself throws if it is not a string.
                                 if (values && !values->empty()) music.push_back(std::any_cast<std::string>(values->front()));
                             }),
                             std::vector<EventValue>{QuarnAudioEventCode::PlayMusic});
    bool ftue = false;
    UIWaitingForRivalIndicator indicator({[&] { return ftue; }});
    hud::HudFrame frame;
    frame.race = &race;
    frame.mode = RaceMode::Race;
    frame.playerCars = {&first, &second};
    struct Step {
        Car first;
        Car second;
        bool ftue;
        bool shown;
        std::size_t music;
    };
    // The music figure is a running total. Showing plays it once, the repeated step adds nothing,
    // and hiding for the tutorial counts as a change just as showing does, so the total goes 1, 1,
    // 2, 3 over the last four steps.
    for (const Step step : {Step{Car::Racing, Car::Racing, false, false, 0}, Step{Car::Finished, Car::Racing, false, false, 0},
                            Step{Car::Finished, Car::Crashed, false, true, 1}, Step{Car::Finished, Car::Crashed, false, true, 1},
                            Step{Car::Finished, Car::Crashed, true, false, 2}, Step{Car::Finished, Car::Crashed, false, true, 3}}) {
        place(first, step.first);
        place(second, step.second);
        ftue = step.ftue;
        EXPECT_EQ(indicator.Update(frame), step.shown);
        EXPECT_EQ(indicator.Shown(), step.shown);
        EXPECT_EQ(music.size(), step.music);
    }
    EXPECT_EQ(music.front(), std::string(UIEnumName(MusicClipNames::Race_Ended)));
    indicator.Hide();
    EXPECT_FALSE(indicator.Shown());
}

}  // namespace
}  // namespace pitlune
