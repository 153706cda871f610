#pragma once
// Runs a race a template built from its first step to the end of the instance (the host's
// loop, without the host's pacing) and takes down what a results screen shows: the
// classification of every racing car and a short summary of the weather, the safety car and
// the fastest lap. The race ends as the race server ends it, once the player and rival teams
// are home; a car still running then is classified where it is, with its gap to the leader
// as the race measured it.

#include "base/Determinism.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/factory/RaceTemplate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {

struct TyreStint {
    pitlune::ETyreType Tyre = pitlune::ETyreType::None;
    int32_t FromLap = 0;  // the lap the set was fitted on (0: on the grid)

    bool operator==(const TyreStint&) const = default;
};

struct ClassifiedCar {
    int32_t Position = 0;  // 1 = winner
    int32_t CarIndex = 0;
    int32_t TeamIndex = 0;
    int32_t DriverIndex = 0;
    pitlune::Team Team = pitlune::Team::Player;
    pitlune::ECarType Type = pitlune::ECarType::None;
    int32_t QualifyingPosition = 0;
    float BestLapTime = 0.0f;  // 0: no lap completed
    int32_t LapsCompleted = 0;
    bool Finished = false;
    float FinishTime = 0.0f;  // race time at the line, when finished
    float Gap = 0.0f;         // seconds behind the leader; 0 for the leader
    int32_t PitStops = 0;
    std::vector<TyreStint> Tyres;
    pitlune::ERetiredState Retired = pitlune::ERetiredState::None;

    bool operator==(const ClassifiedCar&) const = default;
};

struct RaceSummary {
    int32_t Seed = 0;
    int32_t Laps = 0;
    float RaceTime = 0.0f;  // race time when the race ended
    pitlune::WeatherType QualifyingWeather = pitlune::WeatherType::None;
    float QualifyingTemperature = 0.0f;
    // The weather of each period the race saw, in order, repeats of the same kind merged.
    std::vector<pitlune::WeatherType> RaceWeather;
    // The leader's lap at each safety car call-out.
    std::vector<int32_t> SafetyCarLaps;
    int32_t FastestLapCar = -1;  // car index; -1 without a completed lap
    float FastestLap = 0.0f;
    int32_t WinningTeam = -1;  // -1: a draw

    bool operator==(const RaceSummary&) const = default;
};

struct RaceClassification {
    RaceSummary Summary;
    std::vector<ClassifiedCar> Cars;  // by position

    bool operator==(const RaceClassification&) const = default;
};

class HeadlessRace {
public:
    // One line at each new race mode and at each lap the leader starts.
    using Progress = std::function<void(const std::string& line)>;

    // Steps the race until the instance is done. A race still going after maxSteps steps
    // fails with base::InvalidOperationException: a stuck race never reports a result.
    static RaceClassification Run(TemplateRace& race, int32_t maxSteps = k_defaultMaxSteps, const Progress& progress = {});

    // What the race's cars and state show now; finishTimes holds the race time at the line of
    // each car index that finished (the cars keep driving past it).
    static RaceClassification Classify(const AbstractRace& race, const std::map<int32_t, float>& finishTimes);

    // Steps of the instance's longest life at the fixed step, plus the finish message's.
    static constexpr int32_t k_defaultMaxSteps = 40000;
    // A bound for a race of any lap count: k_defaultMaxSteps plus, for each lap, the steps of
    // k_maxSimulatedSecondsPerLap at the rules' time warp (ten times the slowest sample lap).
    static constexpr float k_maxSimulatedSecondsPerLap = 600.0f;
    static int32_t MaxStepsFor(const AbstractRace& race);
};

std::string TeamName(pitlune::Team team);

}  // namespace QZSimulation
