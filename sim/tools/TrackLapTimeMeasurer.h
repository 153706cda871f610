#pragma once
// Drives the player cars of a race around the track one at a time, outside of any race mode,
// three laps on each compound, and averages their lap times. Tyre wear and the battery are
// held full, so only the compound, the track and the weather shape a lap.

#include "base/Determinism.h"
#include "base/Event.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/race/RaceEnums.h"
#include "race/instance/LapTimingSession.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace QZSimulation {

// Seconds per lap: the best (strongest team) and worst (weakest team) time on each compound.
struct QualifyingTimesResult {
    float BestSoft = 0.0f;
    float WorstSoft = 0.0f;
    float BestHard = 0.0f;
    float WorstHard = 0.0f;
    float BestWet = 0.0f;
    float WorstWet = 0.0f;
    float BestMedium = 0.0f;
    float WorstMedium = 0.0f;

    std::array<float, 8> ToArray() const {
        return {BestSoft, WorstSoft, BestHard, WorstHard, BestWet, WorstWet, BestMedium, WorstMedium};
    }
};

class TrackLapTimeMeasurer {
public:
    // A car that has not finished its laps after this much simulated time fails the
    // measurement: a car that can never complete a lap would otherwise run forever.
    static constexpr float k_defaultMaxSecondsPerCar = 3600.0f;

    TrackLapTimeMeasurer(std::shared_ptr<SharedRaceState> raceState, std::shared_ptr<ServerCarManager> carManager,
                         std::shared_ptr<WeatherSystem> weather);

    float MaxSecondsPerCar = k_defaultMaxSecondsPerCar;

    // Measures every car of the Player type, in manager order. A car over the time limit
    // fails with base::InvalidOperationException naming the car.
    void Run();
    void ScaledUpdate(float dt);
    void Update(float deltaTime);
    void OnFinishLap(int32_t carIndex, int32_t lap, float elapsedTime);

    // The mean of the two cars' mean times on the compound; a car not measured fails with
    // base::KeyNotFoundException.
    float GetAvgTime(pitlune::ETyreType tyre, int32_t teamIndex) const;
    QualifyingTimesResult GetAverageTimes(int32_t worstTeamIndex, int32_t bestTeamIndex) const;

    const LapTimingSession* Session(int32_t carIndex) const;

private:
    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<ServerCarManager> m_carManager;
    std::shared_ptr<WeatherSystem> m_weather;
    std::map<int32_t, LapTimingSession> m_sessions;
    float m_dtCarry = 0.0f;
};

}  // namespace QZSimulation
