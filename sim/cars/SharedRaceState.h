#pragma once
// The per-race state every car and race system reads: safety-car flags, lap count, race
// clocks, the weather, the span occupancy map, the precomputed random table and the track's
// cornering-versus-speed balance and profile. One object per race, stepped on the race's
// thread.

#include "base/Determinism.h"
#include "sim/race/PrecomputedRNGLookupTable.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/TrackProfile.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

namespace QZSimulation {

class SpanCarMap;
class WeatherSystem;

class SharedRaceState {
public:
    // Capacities of the race's random table.
    static constexpr int32_t k_lookupTableCars = 25;
    static constexpr int32_t k_lookupTableAICars = 20;
    static constexpr int32_t k_lookupTableLaps = 10;

    SharedRaceState(int32_t seed, float trackCorneringXSpeedBalance, std::string_view strongStatA,
                    std::string_view strongStatB, float strongStatBalance);

    // A new random table for the seed; the weather, when set, restarts from it.
    void SetSeed(int32_t seed);
    // Stores the weather and starts it from the current random table.
    void SetWeather(std::shared_ptr<WeatherSystem> weather);
    const std::shared_ptr<WeatherSystem>& GetWeather() const { return m_weather; }
    void SetTrackMultipliers(float trackCorneringXSpeedBalance);
    void SetTrackProfile(std::string_view strongStatA, std::string_view strongStatB, float strongStatBalance);
    // Keeps the lap when it is strictly below the best so far (a tie keeps the first car).
    void RegisterLapTime(float lapTime, int32_t carIndex);

    float TrackSpeedMultiplier() const { return m_trackSpeedMultiplier; }
    float TrackCorneringMultiplier() const { return m_trackCorneringMultiplier; }

    bool IsSafetyCarActive = false;
    pitlune::ESafetyCarState SafetyCarState = pitlune::ESafetyCarState::NotInPlay;
    int32_t LapCount = 0;
    float ElapsedRealTime = 0.0f;
    float ElapsedSimTime = 0.0f;
    bool BrokenDownCarsOnTrack = false;
    int32_t TotalTicks = 0;
    std::shared_ptr<WeatherSystem> m_weather;
    bool NeedsToUpdateTrackProfileBuffs = false;
    std::shared_ptr<SpanCarMap> m_spanCarMap;
    uint16_t HighestServerNonce = 0;
    float RaceTimeScale = 1.0f;
    float GameModeTimeWarp = 1.0f;
    float BestPossibleLapTime = 0.0f;
    std::shared_ptr<pitlune::PrecomputedRNGLookupTable> LookupTable;
    float m_trackSpeedMultiplier = 0.0f;
    float m_trackCorneringMultiplier = 0.0f;
    pitlune::TrackProfile TrackProfile;
    float BestLapTime = std::numeric_limits<float>::max();
    int32_t BestLapCarIndex = -1;
};

}  // namespace QZSimulation
