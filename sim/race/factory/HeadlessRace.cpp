/*
 * Steps a built race to its end and turns the cars' final state into a classification. Run sets a
 * RaceWatch on the race before the first step and calls it after each one, so finish times,
 * weather changes and safety car call-outs are caught as they happen. When the steps run out,
 * Classify sorts the cars by rank and fills the entries from them and from the watch's finish
 * times. Run then adds the watch's weather and safety car lists, which Classify on its own leaves
 * empty.
 */
#include "sim/race/factory/HeadlessRace.h"

#include "base/Event.h"
#include "base/Exceptions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace QZSimulation {

namespace {

using pitlune::ESafetyCarState;
using pitlune::RaceMode;

const ServerCar* Leader(const AbstractRace& race) { return race.Cars->CarAtRaceRank(1); }

// Watches a race step by step for what the cars do not keep: the weather periods, the safety
// car's call-outs, each car's moment at the line, and the progress lines.
class RaceWatch {
public:
    // The callbacks hold this watch's address, so it must stay where it was built; Run keeps it as
    // a local for the whole race.
    RaceWatch(AbstractRace& race, const HeadlessRace::Progress& progress) : m_race(race), m_progress(progress) {
        for (const auto& car : *race.Cars) {
            if (car->IsSafetyCar()) continue;
            const int32_t carIndex = car->CarIndex();
            m_subscriptions.emplace_back(car->OnFinishLap.Subscribe([this, carIndex](int32_t, int32_t lap, float time) {
                // The first crossing on the last lap counts; cars drive on past the line, and
                // later calls must not overwrite the time. The lap count is read at each call, so
                // a count changed during the race is honoured.
                if (lap == m_race.LapCount() && !FinishTimes.contains(carIndex)) FinishTimes[carIndex] = time;
            }));
        }
    }

    void AfterStep() {
        const RaceMode mode = m_race.Mode();
        if (mode != m_mode) {
            m_mode = mode;
            Report(pitlune::ToString(mode));
        }
        // Weather outside the Race mode, such as in qualifying, stays out of the list.
        if (mode != RaceMode::Race) return;
        const pitlune::WeatherType weather = m_race.Weather().GetWeather();
        if (Weather.empty() || Weather.back() != weather) Weather.push_back(weather);
        const ServerCar* leader = Leader(m_race);
        const int32_t lap = leader ? leader->CurrentLap() : 0;
        const ESafetyCarState safety = m_race.RaceState()->SafetyCarState;
        // The state can last many steps; comparing it with the previous step gives one entry for
        // each call-out.
        if (safety == ESafetyCarState::LeavingPit && m_safety != ESafetyCarState::LeavingPit) {
            SafetyCarLaps.push_back(lap);
            Report("safety car out on lap " + std::to_string(lap));
        }
        m_safety = safety;
        // A leader past the line is on lap LapCount() + 1, which is not reported: in a 3-lap race,
        // lap 4 prints nothing.
        if (lap != m_leaderLap && lap >= 1 && lap <= m_race.LapCount()) {
            m_leaderLap = lap;
            Report("lap " + std::to_string(lap) + "/" + std::to_string(m_race.LapCount()));
        }
    }

    std::map<int32_t, float> FinishTimes;
    std::vector<pitlune::WeatherType> Weather;
    std::vector<int32_t> SafetyCarLaps;

private:
    void Report(const std::string& line) const {
        if (m_progress) m_progress(line);
    }

    AbstractRace& m_race;
    const HeadlessRace::Progress& m_progress;
    std::vector<base::ScopedEventHandle> m_subscriptions;
    RaceMode m_mode = RaceMode::None;
    ESafetyCarState m_safety = ESafetyCarState::NotInPlay;
    int32_t m_leaderLap = 0;
};

std::vector<TyreStint> StintsOf(const ServerCar& car) {
    std::vector<TyreStint> stints;
    for (const TyreChangeRecord& record : car.TyreChangeRecords()) stints.push_back({record.TyreType, record.Lap});
    return stints;
}

}  // namespace

std::string TeamName(pitlune::Team team) {
    switch (team) {
        case pitlune::Team::Player: return "Player";
        case pitlune::Team::Rival: return "Rival";
        case pitlune::Team::Safety: return "Safety";
        default: return "AI " + std::to_string(static_cast<int32_t>(team) - static_cast<int32_t>(pitlune::Team::AITeam1) + 1);
    }
}

int32_t HeadlessRace::MaxStepsFor(const AbstractRace& race) {
    // The floor keeps a time warp of 0 from dividing by zero; below 0.1 the limit stops growing.
    const double warp = std::max(static_cast<double>(race.Rules->TimeWarp), 0.1);
    const double perLap = static_cast<double>(k_maxSimulatedSecondsPerLap) / warp / static_cast<double>(AbstractRace::k_tickRate);
    const double steps = static_cast<double>(k_defaultMaxSteps) + static_cast<double>(std::max(race.LapCount(), 1)) * perLap;
    // Computed in double and capped before the cast, because casting a double beyond the int32_t
    // range is undefined.
    return static_cast<int32_t>(std::min(std::ceil(steps), static_cast<double>(INT32_MAX)));
}

RaceClassification HeadlessRace::Run(TemplateRace& race, int32_t maxSteps, const Progress& progress) {
    if (!race.Race) throw base::ArgumentNullException("race");
    AbstractRace& instance = *race.Race;
    RaceWatch watch(instance, progress);
    auto steps = instance.RunNextUpdate();
    int32_t taken = 0;
    while (steps.MoveNext()) {
        // Exactly maxSteps steps may run: with a limit of 3, the fourth one throws.
        if (++taken > maxSteps) {
            throw base::InvalidOperationException("The race did not end within " + std::to_string(maxSteps) +
                                                  " steps (mode " + pitlune::ToString(instance.Mode()) + ")");
        }
        watch.AfterStep();
    }
    RaceClassification result = Classify(instance, watch.FinishTimes);
    result.Summary.RaceWeather = std::move(watch.Weather);
    result.Summary.SafetyCarLaps = std::move(watch.SafetyCarLaps);
    return result;
}

RaceClassification HeadlessRace::Classify(const AbstractRace& race, const std::map<int32_t, float>& finishTimes) {
    RaceClassification result;
    std::vector<const ServerCar*> cars;
    for (const auto& car : *race.Cars) {
        if (!car->IsSafetyCar()) cars.push_back(car.get());
    }
    // Ranks are unique among racing cars; the car index keeps the order total all the same.
    std::stable_sort(cars.begin(), cars.end(), [](const ServerCar* a, const ServerCar* b) {
        return a->RaceRank() != b->RaceRank() ? a->RaceRank() < b->RaceRank() : a->CarIndex() < b->CarIndex();
    });

    const int32_t laps = race.LapCount();
    float leaderTime = 0.0f;
    for (const ServerCar* car : cars) {
        ClassifiedCar entry;
        entry.Position = static_cast<int32_t>(result.Cars.size()) + 1;
        entry.CarIndex = car->CarIndex();
        entry.TeamIndex = car->TeamIndex();
        entry.DriverIndex = car->DriverIndex();
        entry.Team = car->Team();
        entry.Type = car->Type();
        entry.QualifyingPosition = car->QualifyingRank();
        entry.BestLapTime = car->BestLapTime();
        // CurrentLap is the lap being driven, one more than those completed. In a 3-lap race, lap
        // 0 gives 0 and a car that has driven on into lap 5 gives 3.
        entry.LapsCompleted = std::clamp(car->CurrentLap() - 1, 0, laps);
        const auto finish = finishTimes.find(car->CarIndex());
        entry.Finished = finish != finishTimes.end();
        entry.FinishTime = entry.Finished ? finish->second : 0.0f;
        entry.PitStops = car->NumPitStops();
        entry.Tyres = StintsOf(*car);
        entry.Retired = car->RetiredState();
        // The cars are in rank order, so the leader's time is set before another car's gap needs
        // it.
        if (entry.Position == 1) {
            leaderTime = entry.FinishTime;
        } else if (entry.Finished) {
            entry.Gap = entry.FinishTime - leaderTime;
        } else if (entry.Retired == pitlune::ERetiredState::None) {
            // A car still running has no time at the line, so the race's own gap stands in; a
            // retired car keeps 0.
            entry.Gap = car->GapTime;
        }
        // The strict comparison leaves a tie with the better placed car; a best lap of 0 means no
        // lap and is passed over.
        if (entry.BestLapTime > 0.0f && (result.Summary.FastestLapCar < 0 || entry.BestLapTime < result.Summary.FastestLap)) {
            result.Summary.FastestLap = entry.BestLapTime;
            result.Summary.FastestLapCar = entry.CarIndex;
        }
        result.Cars.push_back(std::move(entry));
    }

    RaceSummary& summary = result.Summary;
    summary.Seed = race.RaceState()->LookupTable ? race.RaceState()->LookupTable->Seed() : 0;
    summary.Laps = laps;
    summary.RaceTime = race.RaceState()->ElapsedRealTime;
    summary.QualifyingWeather = race.Weather().QualifyingWeather();
    summary.QualifyingTemperature = race.Weather().QualifyingTemperature();
    summary.WinningTeam = race.WinningTeam();
    return result;
}

}  // namespace QZSimulation
