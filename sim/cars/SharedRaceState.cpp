/*
 * Sets up and updates the state shared by one race. The random table and the weather are linked:
 * replacing either one restarts the weather from the table then in force.
 */
#include "sim/cars/SharedRaceState.h"

#include "sim/cars/WeatherSystem.h"

namespace QZSimulation {

SharedRaceState::SharedRaceState(int32_t seed, float trackCorneringXSpeedBalance, std::string_view strongStatA,
                                 std::string_view strongStatB, float strongStatBalance) {
    // The seed comes first so that a table exists from construction on; SetWeather dereferences it
    // without a check.
    SetSeed(seed);
    SetTrackMultipliers(trackCorneringXSpeedBalance);
    SetTrackProfile(strongStatA, strongStatB, strongStatBalance);
}

void SharedRaceState::SetSeed(int32_t seed) {
    auto table = std::make_shared<pitlune::PrecomputedRNGLookupTable>(k_lookupTableCars, k_lookupTableAICars,
                                                                      k_lookupTableLaps);
    table->Init(seed);
    // The table is filled before it is published, and anyone still holding the old one keeps it
    // alive.
    LookupTable = std::move(table);
    if (m_weather) m_weather->Init(*LookupTable);
}

void SharedRaceState::SetWeather(std::shared_ptr<WeatherSystem> weather) {
    m_weather = std::move(weather);
    if (m_weather) m_weather->Init(*LookupTable);
}

void SharedRaceState::SetTrackMultipliers(float trackCorneringXSpeedBalance) {
    // The two multipliers add up to 1: a balance of 0.6 gives 0.6 for speed and 0.4 for cornering.
    m_trackSpeedMultiplier = trackCorneringXSpeedBalance;
    m_trackCorneringMultiplier = 1.0f - trackCorneringXSpeedBalance;
}

void SharedRaceState::SetTrackProfile(std::string_view strongStatA, std::string_view strongStatB,
                                      float strongStatBalance) {
    TrackProfile = pitlune::TrackProfile::FromTrackDataStrings(strongStatA, strongStatB, strongStatBalance);
}

void SharedRaceState::RegisterLapTime(float lapTime, int32_t carIndex) {
    if (lapTime < BestLapTime) {
        BestLapTime = lapTime;
        BestLapCarIndex = carIndex;
    }
}

}  // namespace QZSimulation
