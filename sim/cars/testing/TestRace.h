#pragma once
// A small race for tests and benchmarks: a layout, rules, a race state with fixed weather,
// the span occupancy map, a car manager and the cars, stepped in the race's sub-step order:
// a physics pass in car-index order, then a race pass in track-distance order. The race
// director, duels, pit stops and the safety-car state machine are not run; a test sets the
// safety-car state it wants.

#include "base/Determinism.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/GameRules.h"
#include "sim/race/TrackProfile.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation::testing {

class TestRace {
public:
    // One sub-step of the race at its time warp: 0.033 s of real time.
    static constexpr float k_realStep = 0.033f;

    TestRace(std::shared_ptr<const TrackLayout> layout, std::shared_ptr<pitlune::GameRules> rules, int32_t seed = 7,
             int32_t lapCount = 3, pitlune::WeatherType weather = pitlune::WeatherType::Sunny)
        : Layout(std::move(layout)), Rules(std::move(rules)) {
        State = std::make_shared<SharedRaceState>(seed, 0.5f, "", "", 0.0f);
        State->SetWeather(std::make_shared<FixedWeather>(weather));
        State->m_spanCarMap = std::make_shared<SpanCarMap>(Layout->NumSpans());
        State->LapCount = lapCount;
        State->RaceTimeScale = Rules->TimeWarp;
        State->GameModeTimeWarp = Rules->TimeWarp;
        Cars = std::make_unique<ServerCarManager>();
    }

    // Adds a car with the next car index; the first car may be the safety car.
    ServerCar& AddCar(pitlune::ECarType type, pitlune::Team team, int32_t teamIndex, int32_t driverIndex,
                      const pitlune::CarStats& stats) {
        const int32_t carIndex = Cars->NumCars();
        ServerCar::CarIdentity identity(type, team, "", teamIndex, driverIndex, carIndex);
        auto car = std::make_shared<ServerCar>(identity, State, Cars.get(), Rules, stats, Layout, CarLogger);
        Cars->RegisterCar(car);
        return *car;
    }

    ServerCar& AddSafetyCar() {
        return AddCar(pitlune::ECarType::SafetyCar, pitlune::Team::Safety, -1, 0,
                      Rules->CreateMaximumLoadoutForSeason(true));
    }

    // An AI team car with every stat at the given share of its range.
    ServerCar& AddAICar(float statLevel, int32_t teamIndex, int32_t driverIndex) {
        return AddCar(pitlune::ECarType::AI, static_cast<pitlune::Team>(2 + teamIndex % 10), teamIndex, driverIndex,
                      Rules->CreateLoadout(statLevel, false));
    }

    // Teams, grid (in car order unless ranks were set), track-profile buffs as the race
    // director resets them, and the first cached values.
    void Start() {
        Cars->SetUpTeams();
        int32_t rank = 1;
        for (const auto& car : *Cars) {
            if (car->IsSafetyCar()) continue;
            if (car->QualifyingRank() == ServerCar::DefaultRank) car->SetQualifyingRank(rank);
            ++rank;
        }
        Cars->SetupRace();
        std::vector<std::shared_ptr<ServerCar>> racing;
        for (const auto& car : *Cars) {
            if (!car->IsSafetyCar()) racing.push_back(car);
        }
        pitlune::TrackProfile().Init(racing, *Rules);
        for (const auto& car : *Cars) car->UpdatedCachedStats(true);
        Cars->UpdateCachedCars();
        Cars->UpdateRaceRank();
    }

    void Step() {
        const float dt = k_realStep * Rules->TimeWarp;
        PhysicsPass(dt);
        RacePass(dt);
    }

    void PhysicsPass(float dt) { Cars->UpdatePhysics(dt); }

    void RacePass(float dt) {
        State->TotalTicks += 1;
        State->ElapsedSimTime += dt;
        State->ElapsedRealTime += k_realStep;
        State->m_spanCarMap->UpdateTouchedSpans(Cars->FastServerCars());
        bool brokenDown = false;
        for (ServerCar* car : Cars->FastServerCars()) brokenDown = brokenDown || car->WaitingToBeRemoved();
        State->BrokenDownCarsOnTrack = brokenDown;
        Cars->UpdateCachedCars();
        Cars->UpdateRaceRank();
        const pitlune::TrackWetness wetness = State->m_weather->Wetness();
        for (ServerCar* car : Cars->CarsSortedByTrackDistance()) {
            car->PreUpdate();
            car->UpdateCarMetrics(dt);
            car->RaceUpdate(dt);
            car->UpdateWheels(wetness, true, dt);
        }
        const pitlune::ESafetyCarState safety = State->SafetyCarState;
        State->IsSafetyCarActive =
            safety != pitlune::ESafetyCarState::NotInPlay && safety != pitlune::ESafetyCarState::ReturningToPit;
    }

    // The state of every car folded into one number, to compare runs step by step.
    uint64_t Hash() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* data, std::size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i < size; ++i) {
                h ^= bytes[i];
                h *= 1099511628211ull;
            }
        };
        for (ServerCar* car : Cars->FastServerCars()) {
            const float values[] = {car->Transform.Position().x, car->Transform.Position().y, car->Transform.Yaw(),
                                    car->PhysicsBody.Velocity().x, car->PhysicsBody.Velocity().y,
                                    car->PhysicsBody.YawVelocity(), car->TrackDistance(), car->TrackSpeed,
                                    car->AcceleratorPedal(), car->BrakePedal(), car->Steering(), car->MaxSpeed(),
                                    car->CurrentLapTime()};
            mix(values, sizeof(values));
            for (const RacingSpan& span : car->RacingLine.GetSpans()) mix(&span.Line, sizeof(span.Line));
            const int32_t counters[] = {car->CurrentLap(), car->CurrentSectorInLap(), car->RaceRank(),
                                        car->NextSpan(), car->Congestion()};
            mix(counters, sizeof(counters));
        }
        return h;
    }

    std::shared_ptr<const TrackLayout> Layout;
    std::shared_ptr<pitlune::GameRules> Rules;
    // Where the cars added from now on log; none: the debug log.
    std::shared_ptr<ServerCar::Logger> CarLogger;
    std::shared_ptr<SharedRaceState> State;
    std::unique_ptr<ServerCarManager> Cars;
};

}  // namespace QZSimulation::testing
