// Client cars as the fast ticks and the player's requests set them: laps from sector counts,
// held-back server values, stops on the same compound, the starting-tyre correction,
// retirement, lap and sector times, rounding of distances, and the spawn of a full field.

#include <gtest/gtest.h>

#include "foundation/localisation/LocalisationRevision.h"
#include "foundation/localisation/LocalisedString.h"
#include "race/live/scene/ClientCarPlace.h"
#include "race/live/testing/LocalClientRace.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace QZSimulation::testing {
namespace {

using namespace Messages;
using pitlune::EDrivingStyle;
using pitlune::EPitState;
using pitlune::ERetiredState;
using pitlune::ETyreType;

TEST(ClientCarTickTest, TheLapAndSectorComeFromTheSectorCount) {
    LocalClientRace stand;
    stand.RunToRace();
    auto& race = *stand.Race;
    ClientCar& car = *race.Cars.GetCar(1);
    struct Case {
        uint8_t sectors;
        int32_t lap, sector;
    };
    for (const Case c : {Case{3, 1, 0}, Case{5, 1, 2}, Case{9, 3, 0}, Case{4, 1, 1}}) {
        auto tick = stand.Tick(race.RaceTime + 0.1f);
        (*tick->TickUpdates)[1].ElapsedSectors = c.sectors;
        race.RpcRaceTickFast(*tick, nullptr);
        EXPECT_EQ(car.CurrentLap, c.lap) << int(c.sectors);
        EXPECT_EQ(car.CurrentSectorInLap, c.sector) << int(c.sectors);
    }
    EXPECT_EQ(std::count_if(stand.Errors.begin(), stand.Errors.end(),
                            [](const std::string& e) { return e.find("just went down from lap 3 to 1") != std::string::npos; }),
              1)
        << "a lap going down is logged and still applied";
}

TEST(ClientCarTickTest, APlayerRequestHoldsBackTheServersValueForTheRetryTimeCountedByTickTime) {
    LocalClientRace stand;
    stand.RunToRace();
    auto& race = *stand.Race;
    ClientCar& car = *race.Cars.GetLocalPlayerCar(0);
    int32_t styleEvents = 0;
    auto handle = race.OnCarChangedDrivingStyle.Subscribe([&](ClientCar&, EDrivingStyle, EDrivingStyle) { ++styleEvents; });
    race.RpcRaceTickFast(*stand.Tick(1.0f), nullptr);
    race.CmdSetDrivingStyle(0, EDrivingStyle::Attack);
    EXPECT_EQ(car.DrivingStyle, EDrivingStyle::Attack);
    ASSERT_FLOAT_EQ(race.ConnectionRetryTimeoutTime(), 3.0f) << "no session: 3 s";
    // Held while less than 3 s of tick time has passed since the request.
    float time = 1.5f;
    for (; time < 3.9f; time += 0.5f) {
        auto tick = stand.Tick(time);
        (*tick->TickUpdates)[static_cast<std::size_t>(car.CarIndex())].DrivingStyle = EDrivingStyle::Neutral;
        race.RpcRaceTickFast(*tick, nullptr);
        ASSERT_EQ(car.DrivingStyle, EDrivingStyle::Attack) << "held at race time " << time;
    }
    EXPECT_EQ(styleEvents, 0) << "a held-back value raises nothing";
    EXPECT_EQ(race.NumStrategyChanges, 0);
    auto tick = stand.Tick(time);
    (*tick->TickUpdates)[static_cast<std::size_t>(car.CarIndex())].DrivingStyle = EDrivingStyle::Neutral;
    race.RpcRaceTickFast(*tick, nullptr);
    EXPECT_EQ(car.DrivingStyle, EDrivingStyle::Neutral);
    EXPECT_EQ(styleEvents, 1);
    EXPECT_EQ(race.NumStrategyChanges, 1);
}

TEST(ClientCarTickTest, AStopOnTheSameCompoundCountsAsAStop) {
    LocalClientRace stand;
    stand.RunToRace();
    auto& race = *stand.Race;
    ClientCar& car = *race.Cars.GetLocalPlayerCar(1);
    const auto index = static_cast<std::size_t>(car.CarIndex());
    const ETyreType fitted = car.CurrentTyres;
    auto tick = stand.Tick(1.0f);
    (*tick->TickUpdates)[index].NextTyres = fitted;  // the server shows the call
    race.RpcRaceTickFast(*tick, nullptr);
    ASSERT_TRUE(car.PittingThisLap());
    std::vector<std::pair<ETyreType, ETyreType>> changes;
    auto handle = race.OnCarChangedTyres.Subscribe([&](ClientCar&, ETyreType from, ETyreType to) {
        changes.emplace_back(from, to);
    });
    tick = stand.Tick(2.0f);
    (*tick->TickUpdates)[index].NextTyres = ETyreType::None;  // stopped: the call is cleared
    race.RpcRaceTickFast(*tick, nullptr);
    EXPECT_EQ(changes, (std::vector<std::pair<ETyreType, ETyreType>>{{fitted, fitted}}));
    EXPECT_EQ(car.NumPitStops, 1);
    EXPECT_EQ(race.NumPitStops, 1);
    EXPECT_EQ(car.RaceTyres, (std::vector<int32_t>{static_cast<int32_t>(fitted), static_cast<int32_t>(fitted)}));
    EXPECT_FALSE(car.PittingThisLap());
}

TEST(ClientCarTickTest, TheFirstTickInRaceOverridesTheStartingTyresOfAiAndRivalCarsOnly) {
    LocalClientRace stand;
    stand.RunToRace();
    auto& race = *stand.Race;
    for (const auto& car : race.Cars) car->CurrentTyres = ETyreType::Medium;
    auto tick = stand.Tick(0.5f);
    for (auto& record : *tick->TickUpdates)
        if (!race.Cars.GetCar(record.index)->IsLocalPlayer()) record.CurrentTyres = ETyreType::Hard;
    race.RpcRaceTickFast(*tick, nullptr);
    for (const auto& car : race.Cars) {
        if (car->IsSafetyCar()) continue;
        const ETyreType expected = car->IsLocalPlayer() ? ETyreType::Medium : ETyreType::Hard;
        EXPECT_EQ(car->CurrentTyres, expected) << car->ObjectName();
    }
    // Not on the second tick.
    tick = stand.Tick(1.0f);
    for (auto& record : *tick->TickUpdates) record.CurrentTyres = ETyreType::Wet;
    race.RpcRaceTickFast(*tick, nullptr);
    EXPECT_EQ(race.Cars.GetRivalCar(0)->NumPitStops, 1) << "a change after the first tick is a stop";
}

TEST(ClientCarTickTest, RetirementOnlyRisesAndNeverOnceFinished) {
    LocalClientRace stand;
    stand.RunToRace();
    auto& race = *stand.Race;
    struct Step {
        ERetiredState tick;
        bool finished;
        ERetiredState shown;
    };
    const int32_t active = race.TotalCarsActive;
    auto run = [&](std::size_t carIndex, std::vector<Step> steps) {
        ClientCar& car = *race.Cars.GetCar(static_cast<int32_t>(carIndex));
        float time = race.RaceTime;
        for (const Step& step : steps) {
            auto tick = stand.Tick(time += 0.1f);
            (*tick->TickUpdates)[carIndex].RetiredState = step.tick;
            (*tick->TickUpdates)[carIndex].FinishedRace = step.finished;
            race.RpcRaceTickFast(*tick, nullptr);
            EXPECT_EQ(car.RetiredState, step.shown) << car.ObjectName();
        }
    };
    int32_t removed = 0;
    auto handle = race.OnCarRemovedFromTrack.Subscribe([&](ClientCar&) { ++removed; });
    run(3, {{ERetiredState::Crashed, false, ERetiredState::Crashed},
            {ERetiredState::None, false, ERetiredState::Crashed},
            {ERetiredState::RemovedFromTrack, false, ERetiredState::RemovedFromTrack},
            {ERetiredState::Crashed, false, ERetiredState::RemovedFromTrack}});
    run(4, {{ERetiredState::RemovedFromTrack, true, ERetiredState::None}});
    run(5, {{ERetiredState::None, true, ERetiredState::None}, {ERetiredState::Crashed, false, ERetiredState::None}});
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(race.TotalCarsActive, active - 1) << "counted once, when it left None";
    EXPECT_FALSE(race.Cars.GetCar(3)->Active);
}

TEST(ClientCarTimesTest, LapAndSectorTimesComeFromTheRecordedSectors) {
    LocalClientRace stand;
    stand.RunToRace();
    ClientCar& car = *stand.Race->Cars.GetCar(2);
    car.RecordSectorTime(2.0f, 0, 2);
    car.RecordSectorTime(30.0f, 1, 0);
    car.RecordSectorTime(61.0f, 1, 1);
    car.RecordSectorTime(92.5f, 1, 2);
    car.CurrentLap = 2;
    car.CurrentSectorInLap = 0;
    EXPECT_FLOAT_EQ(car.GetLapTime(1), 90.5f);
    EXPECT_FLOAT_EQ(car.GetLapTime(0), 0.0f);
    EXPECT_FLOAT_EQ(car.GetLapTime(2), 0.0f) << "a lap not recorded yet";
    EXPECT_FLOAT_EQ(car.GetSectorTime(1, 0), 28.0f);
    EXPECT_FLOAT_EQ(car.GetSectorTime(1, 1), 31.0f);
    EXPECT_FLOAT_EQ(car.GetSectorTime(1, 2), 31.5f);
    EXPECT_FLOAT_EQ(car.GetSectorTime(3, 0), 0.0f) << "beyond the current lap";
    EXPECT_THROW(car.RecordSectorTime(1.0f, 1, 3), base::IndexOutOfRangeException);

    car.CurrentLap = 1;
    car.RecordLapTime(90.0f);
    car.CurrentLap = 2;
    car.RecordLapTime(95.0f);
    car.CurrentLap = 3;
    car.RecordLapTime(88.0f);
    EXPECT_FLOAT_EQ(car.BestLapTime(), 88.0f);
    EXPECT_EQ(car.BestLap, 3);
    EXPECT_EQ(car.AllLaptimes(), (std::vector<float>{90.0f, 95.0f, 88.0f}));

    // Groups of three sector times; a negative step counts as no lap; a last part group is dropped.
    EXPECT_FLOAT_EQ(ClientCar::GetBestLapTimeFromSectorTimeList({30.0f, 60.0f, 90.0f, 120.0f, 150.0f, 170.0f, 5.0f}),
                    80.0f);
    EXPECT_EQ(ClientCar::GetLapTimesFromSectorTimes({10.0f, 5.0f, 20.0f}),
              (std::vector<float>{std::numeric_limits<float>::max()}));
}

TEST(ClientCarTimesTest, TheGapIsTakenAtTheStartOfTheSectorBefore) {
    LocalClientRace stand;
    stand.RunToRace();
    ClientCar& a = *stand.Race->Cars.GetCar(1);
    ClientCar& b = *stand.Race->Cars.GetCar(2);
    for (ClientCar* car : {&a, &b}) {
        const float offset = car == &a ? 1.5f : 0.0f;
        car->RecordSectorTime(2.0f + offset, 0, 2);
        car->RecordSectorTime(30.0f + offset, 1, 0);
        car->RecordSectorTime(60.0f + offset, 1, 1);
        car->RecordSectorTime(90.0f + offset, 1, 2);
        car->RecordSectorTime(120.0f + offset, 2, 0);
        car->RecordSectorTime(150.0f + offset, 2, 1);
        car->CurrentLap = 3;
        car->CurrentSectorInLap = 0;
    }
    // Lap 3, sector 0: both cars' completion of sector 1 of lap 2.
    EXPECT_FLOAT_EQ(a.GetGap(&b), 1.5f);
    EXPECT_FLOAT_EQ(b.GetGap(&a), 0.0f);
    EXPECT_FLOAT_EQ(a.GetGap(nullptr), 0.0f);
}

TEST(ClientTrackSpawnTest, AFullFieldSpawnsTheSafetyCarThenEachTeamsDriversInSlotOrder) {
    SampleRaceOptions options;
    options.aiTeams = 10;
    LocalClientRace stand(options);
    const auto& cars = stand.Race->Cars;
    ASSERT_EQ(cars.NumCars(), 25);
    EXPECT_EQ(stand.Race->TotalCarsActive, 24);
    EXPECT_TRUE(cars.GetCar(0)->IsSafetyCar());
    EXPECT_EQ(cars.GetCar(0)->TeamIndex(), -1);
    EXPECT_EQ(cars.GetCar(0)->ObjectName(), "Safety Car");
    for (int32_t index = 1; index < 25; ++index) {
        const auto& car = cars.GetCar(index);
        const int32_t team = (index - 1) / 2;
        EXPECT_EQ(car->CarIndex(), index);
        EXPECT_EQ(car->TeamIndex(), team);
        EXPECT_EQ(car->DriverIndex(), (index - 1) % 2);
        const pitlune::Team expectedTeam = team == 0 ? pitlune::Team::Player : static_cast<pitlune::Team>(team);
        EXPECT_EQ(car->Team(), expectedTeam) << index;
        EXPECT_EQ(car->Type(), team < 2 ? pitlune::ECarType::Player : pitlune::ECarType::AI) << index;
    }
    EXPECT_EQ(cars.Teams().size(), 12u);
    EXPECT_EQ(cars.GetLocalPlayerCar(1)->CarIndex(), 2);
    EXPECT_EQ(cars.GetRivalCar(0)->CarIndex(), 3);
}

// The safety car answers every driver name with its name in the player's language, followed
// when the texts change; a race car answers with its card's names, the tag upper-cased.
TEST(ClientCarNamesTest, TheSafetyCarIsNamedByTheLocalisedTextAndARaceCarByItsCard) {
    std::string language = "EN";
    pitlune::LocalisedString::SetLocalisationSystem(
        [&language](std::string_view key) {
            return key == ClientCar::k_safetyCarNameKey ? (language == "EN" ? "SAFETY CAR" : "VOITURE DE SECURITE")
                                                        : std::string(key);
        },
        [](std::string_view) { return true; });
    pitlune::LocalisationRevision::Advance();
    LocalClientRace stand;
    const auto& safety = *stand.Race->Cars.GetCar(0);
    ASSERT_TRUE(safety.IsSafetyCar());
    for (const char* expected : {"SAFETY CAR", "VOITURE DE SECURITE"}) {
        SCOPED_TRACE(expected);
        language = std::string(expected) == "SAFETY CAR" ? "EN" : "FR";
        pitlune::LocalisationRevision::Advance();
        EXPECT_EQ(safety.DriverName3LetterRef(), expected);
        EXPECT_EQ(safety.DriverName3Letter(), expected);
        EXPECT_EQ(safety.DriverNameAbbreviated(), expected);
        EXPECT_EQ(safety.DriverName(), expected);
        EXPECT_EQ(safety.DriverLastName(), expected);
    }
    ClientCar car;
    ClientCarParams params;
    params.DriverName = "Ada Quill";
    params.DriverShortName = "A. Quill";
    params.DriverTagName = "qui";
    params.DriverLastName = "Quill";
    car.SetParameters(params);
    EXPECT_EQ(car.DriverName3LetterRef(), "QUI");
    EXPECT_EQ(car.DriverName3Letter(), "QUI");
    EXPECT_EQ(car.DriverNameAbbreviated(), "A. Quill");
    EXPECT_EQ(car.DriverName(), "Ada Quill");
    EXPECT_EQ(car.DriverLastName(), "Quill");
    pitlune::LocalisedString::SetLocalisationSystem({}, {});
    pitlune::LocalisationRevision::Advance();
}

// The manager keeps its answers for the player's and rival's cars between calls: every answer
// must still be the first matching car in list order after cars are initialised again as other
// teams and drivers, set back, and after a car is registered and the teams set up again.
TEST(ClientCarManagerTest, ThePlayerAndRivalCarsFollowEveryReinitialisationAndRegistration) {
    SampleRaceOptions options;
    options.aiTeams = 3;
    LocalClientRace stand(options);
    auto& race = *stand.Race;
    auto& cars = race.Cars;
    auto scan = [&](pitlune::Team team, int32_t driver) -> ClientCar* {
        for (const auto& car : cars.AllCars())
            if (car->Team() == team && car->DriverIndex() == driver) return car.get();
        return nullptr;
    };
    auto expectAnswersOfAScan = [&](const std::string& where) {
        // Both player cars in one call, asked first so that its own check of the kept answers counts.
        const auto both = cars.GetLocalPlayerCars();
        EXPECT_EQ(both[0], scan(pitlune::Team::Player, 0)) << where << ", both cars";
        EXPECT_EQ(both[1], scan(pitlune::Team::Player, 1)) << where << ", both cars";
        for (int32_t driver = -1; driver <= 5; ++driver) {
            EXPECT_EQ(cars.GetLocalPlayerCar(driver), scan(pitlune::Team::Player, driver)) << where << ", driver " << driver;
            EXPECT_EQ(cars.GetRivalCar(driver), scan(pitlune::Team::Rival, driver)) << where << ", driver " << driver;
        }
    };
    expectAnswersOfAScan("spawned");
    ASSERT_NE(cars.GetLocalPlayerCar(0), nullptr);
    ASSERT_NE(cars.GetRivalCar(1), nullptr);
    const auto layout = cars.GetCar(1)->Layout();
    struct Reinit {
        int32_t car;
        int32_t driver;
        pitlune::Team team;
        const char* what;
    };
    const Reinit reinits[] = {
        {1, 0, pitlune::Team::AITeam1, "the player's first car becomes an AI car"},
        {6, 0, pitlune::Team::Player, "an AI car becomes the player's first driver"},
        {5, 0, pitlune::Team::Player, "a second car with that driver index comes later in the list"},
        {3, 4, pitlune::Team::Rival, "the rival's first car takes driver index 4"},
        {7, 9, pitlune::Team::Player, "a driver index past the kept ones"},
        {4, 0, pitlune::Team::Rival, "the rival's second car takes the first driver's index"},
    };
    for (const Reinit& r : reinits) {
        const auto car = cars.GetCar(r.car);
        car->Init(race.Rules(), layout, r.car, r.driver, car->TeamIndex(), r.team, car->Type());
        expectAnswersOfAScan(r.what);
    }
    for (const auto& car : cars.AllCars()) car->Reset();
    expectAnswersOfAScan("every car set back to its first initialisation");
    EXPECT_EQ(cars.GetLocalPlayerCar(0)->CarIndex(), 1);

    // A car registered late (as the player's third driver), then the teams set up again.
    auto late = std::make_shared<ClientCar>();
    late->Init(race.Rules(), layout, cars.NumCars(), 2, 0, pitlune::Team::Player, pitlune::ECarType::Player);
    EXPECT_EQ(cars.GetLocalPlayerCar(2), nullptr);
    cars.RegisterCar(late);
    EXPECT_EQ(cars.GetLocalPlayerCar(2), late.get());
    cars.SetUpTeams();
    expectAnswersOfAScan("after the late car");
    late->Init(race.Rules(), layout, late->CarIndex(), 3, 0, pitlune::Team::Rival, pitlune::ECarType::Player);
    expectAnswersOfAScan("the late car initialised again after it was registered");
}

// The HUD looks up the leader and its window's ranks in one walk: each answer is the one a
// look-up of that rank alone gives, for ranks no car holds, a shared rank and negative ranks.
TEST(ClientCarManagerTest, RanksLookedUpTogetherGiveTheCarsOfOneByOneLookUps) {
    SampleRaceOptions options;
    options.aiTeams = 3;
    LocalClientRace stand(options);
    auto& cars = stand.Race->Cars;
    const int32_t ranks[] = {4, 0, 2, 1, 2, 5, 9, 3};  // by car index; car 0 is the safety car
    for (int32_t i = 0; i < cars.NumCars(); ++i) cars.TryGetCar(i)->SetRaceRankFast(i < 8 ? ranks[i] : 6 + i);
    struct Ask {
        int32_t firstRank;
        std::size_t count;
    };
    for (const Ask ask : {Ask{1, 3}, Ask{2, 3}, Ask{7, 3}, Ask{0, 2}, Ask{5, 1}, Ask{-1, 4}, Ask{15, 3}, Ask{3, 0}}) {
        std::vector<ClientCar*> got(ask.count, reinterpret_cast<ClientCar*>(1));
        ClientCar* leader = reinterpret_cast<ClientCar*>(1);
        cars.GetCarsAtRaceRanksNonAlloc(ask.firstRank, got, leader);
        EXPECT_EQ(leader, cars.GetCarAtRaceRankNonAlloc(1)) << "from rank " << ask.firstRank;
        for (std::size_t i = 0; i < ask.count; ++i) {
            const int32_t rank = ask.firstRank + static_cast<int32_t>(i);
            EXPECT_EQ(got[i], cars.GetCarAtRaceRankNonAlloc(rank)) << "rank " << rank;
        }
    }
}

// The manager's compact places (what the HUD's adjacent choice walks) and their lap order (what
// it reads neighbours from) read as a walk over the cars after every kind of place write: a fast
// tick, ranks and distances set outside a step (qualifying ranks, the qualifying cameras), a car
// initialised again and a late registration.
TEST(ClientCarManagerTest, TheCompactPlacesReadAsAWalkOverTheCarsAfterEveryKindOfPlaceWrite) {
    SampleRaceOptions options;
    options.aiTeams = 3;
    LocalClientRace stand(options);
    stand.RunToRace();
    auto& race = *stand.Race;
    auto& cars = race.Cars;
    auto expectAsAWalk = [&](const std::string& where, bool afterAStep = true) {
        std::vector<ClientCarPlace> places;
        std::vector<int32_t> atRank(static_cast<std::size_t>(cars.NumCars()), -1);
        for (const auto& car : cars.AllCars()) {
            const int32_t rank = car->RaceRank();
            if (rank >= 1 && rank <= cars.NumCars() && atRank[static_cast<std::size_t>(rank - 1)] < 0)
                atRank[static_cast<std::size_t>(rank - 1)] = car->CarIndex();
            if (!car->IsSafetyCar()) places.push_back({car->CarIndex(), car->TrackDistance(), car->RaceRank()});
        }
        const auto kept = cars.RacingPlaces();
        ASSERT_EQ(kept.size(), places.size()) << where;
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(kept[i].carIndex, places[i].carIndex) << where << ", car " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(kept[i].trackDistance), std::bit_cast<uint32_t>(places[i].trackDistance))
                << where << ", car " << i;
            EXPECT_EQ(kept[i].raceRank, places[i].raceRank) << where << ", car " << i;
        }
        const auto keptAtRank = cars.CarIndexAtRank();
        EXPECT_EQ(std::vector<int32_t>(keptAtRank.begin(), keptAtRank.end()), atRank) << where;
        // The lap order: every place once, each at fmod of its distance by the track's lap
        // length (bit for bit), lowest first; none before the race's first step gave the length.
        const auto& order = cars.LapOrder();
        const float lap = race.Track()->Layout()->TrackDistance;
        ASSERT_EQ(order.LapLength(), afterAStep ? lap : 0.0f) << where;
        if (!afterAStep) return;
        ASSERT_EQ(order.Slots().size(), places.size()) << where;
        std::vector<bool> seen(places.size(), false);
        for (std::size_t i = 0; i < order.Slots().size(); ++i) {
            const auto& slot = order.Slots()[i];
            ASSERT_GE(slot.place, 0) << where;
            ASSERT_LT(static_cast<std::size_t>(slot.place), places.size()) << where;
            const auto& place = places[static_cast<std::size_t>(slot.place)];
            EXPECT_FALSE(seen[static_cast<std::size_t>(slot.place)]) << where << ", slot " << i;
            seen[static_cast<std::size_t>(slot.place)] = true;
            EXPECT_EQ(slot.carIndex, place.carIndex) << where << ", slot " << i;
            EXPECT_EQ(slot.raceRank, place.raceRank) << where << ", slot " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(slot.lapPosition), std::bit_cast<uint32_t>(std::fmod(place.trackDistance, lap)))
                << where << ", slot " << i;
            if (i > 0) {
                EXPECT_LE(order.Slots()[i - 1].lapPosition, slot.lapPosition) << where << ", slot " << i;
            }
            EXPECT_EQ(order.Slots()[static_cast<std::size_t>(order.SlotOfCar(slot.carIndex))].carIndex, slot.carIndex)
                << where << ", slot " << i;
        }
    };
    expectAsAWalk("at the start", false);
    // A fast tick that reorders the field and moves every car on a sector.
    auto tick = stand.Tick(race.RaceTime + 0.1f);
    const int32_t n = cars.NumCars();
    for (auto& record : *tick->TickUpdates) {
        if (record.index == 0) continue;  // the safety car
        record.RaceRank = static_cast<uint8_t>(n - record.index);
        record.ElapsedSectors = static_cast<uint8_t>(record.ElapsedSectors + 1);
    }
    race.RpcRaceTickFast(*tick, nullptr);
    expectAsAWalk("after a fast tick");
    cars.GetCar(2)->SetRaceRank(1);
    expectAsAWalk("a race rank set outside a step (two cars share rank 1)");
    cars.GetCar(3)->SetTrackDistanceNormalised(0.5f);
    expectAsAWalk("a distance set outside a step");
    cars.UpdateQualifyRanks();
    expectAsAWalk("qualifying ranks");
    cars.GetCar(4)->Reset();
    expectAsAWalk("a car initialised again");
    auto late = std::make_shared<ClientCar>();
    late->Init(race.Rules(), cars.GetCar(1)->Layout(), cars.NumCars(), 2, 0, pitlune::Team::Player, pitlune::ECarType::Player);
    late->SetRaceRank(n + 1);
    cars.RegisterCar(late);
    cars.SetUpTeams();
    expectAsAWalk("a car registered late");
}

// The lap order kept from refresh to refresh (a refresh that finds the order unchanged leaves the
// pass and the slot map alone) reads as an order made afresh for the same places: each car's slot
// found by its index, every position fmod's, lowest first. Steps where nothing passed, cars swap
// indexes at the same positions, a car passes another, one crosses the line, the field grows and
// the lap length changes.
TEST(ClientCarLapOrderTest, AnOrderKeptAcrossRefreshesReadsAsOneMadeAfresh) {
    struct Step {
        const char* what;
        std::vector<ClientCarPlace> places;
        float lapLength = 1000.0f;
    };
    const std::vector<Step> steps = {
        {"the first refresh", {{0, 2100.0f, 1}, {1, 2050.0f, 2}, {2, 1990.0f, 3}, {3, 1500.0f, 4}}},
        {"every car on a little, nobody passed", {{0, 2110.0f, 1}, {1, 2060.0f, 2}, {2, 1995.0f, 3}, {3, 1510.0f, 4}}},
        {"two cars' indexes swapped, the positions kept", {{1, 2110.0f, 1}, {0, 2060.0f, 2}, {2, 1995.0f, 3}, {3, 1510.0f, 4}}},
        {"a car passes another", {{1, 2110.0f, 1}, {0, 2060.0f, 2}, {2, 1995.0f, 3}, {3, 2065.0f, 4}}},
        {"a car over the line", {{1, 2110.0f, 1}, {0, 2060.0f, 2}, {2, 2001.0f, 3}, {3, 2070.0f, 4}}},
        {"the same again", {{1, 2110.0f, 1}, {0, 2060.0f, 2}, {2, 2001.0f, 3}, {3, 2070.0f, 4}}},
        {"a car's index far past the field's", {{1, 2110.0f, 1}, {0, 2060.0f, 2}, {2, 2001.0f, 3}, {300, 2070.0f, 4}}},
        {"a car more", {{1, 2120.0f, 1}, {0, 2070.0f, 2}, {2, 2011.0f, 3}, {3, 2080.0f, 4}, {4, 2030.0f, 5}}},
        {"another lap length", {{1, 2120.0f, 1}, {0, 2070.0f, 2}, {2, 2011.0f, 3}, {3, 2080.0f, 4}, {4, 2030.0f, 5}}, 700.0f},
    };
    ClientCarLapOrder kept;
    for (const Step& step : steps) {
        kept.Refresh(step.places, step.lapLength);
        ClientCarLapOrder fresh;
        fresh.Refresh(step.places, step.lapLength);
        ASSERT_EQ(kept.LapLength(), step.lapLength) << step.what;
        const auto slots = kept.Slots();
        ASSERT_EQ(slots.size(), step.places.size()) << step.what;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const ClientCarPlace& place = step.places[static_cast<std::size_t>(slots[i].place)];
            EXPECT_EQ(slots[i].carIndex, place.carIndex) << step.what << ", slot " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(slots[i].lapPosition), std::bit_cast<uint32_t>(std::fmod(place.trackDistance, step.lapLength)))
                << step.what << ", slot " << i;
            if (i > 0) {
                EXPECT_LE(slots[i - 1].lapPosition, slots[i].lapPosition) << step.what << ", slot " << i;
            }
        }
        // Every car index's slot, as the fresh order finds it (positions differ, so the slots do too).
        for (int32_t car = -1; car <= 310; ++car) {
            const int32_t slot = kept.SlotOfCar(car);
            EXPECT_EQ(slot, fresh.SlotOfCar(car)) << step.what << ", car " << car;
            if (slot >= 0) {
                EXPECT_EQ(slots[static_cast<std::size_t>(slot)].carIndex, car) << step.what << ", car " << car;
            }
        }
    }
}

}  // namespace
}  // namespace QZSimulation::testing
