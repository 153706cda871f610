#pragma once
// The race's car collection over the simulated car: a snapshot of the cars in car-index
// order, the per-car values other cars read while they steer (copied once per sub-step), and
// the cars sorted by track distance with the race ranks taken from that order. The race
// steps it: UpdateCachedCars and UpdateRaceRank before the cars' race pass.

#include "base/Determinism.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/TeamInfo.h"
#include "sim/race/CarManager.h"

#include <cstdint>
#include <span>
#include <vector>

namespace QZSimulation {

class ServerCarManager : public CarManager<ServerCar, pitlune::TeamInfo> {
public:
    static constexpr int32_t k_minRank = 1;
    static constexpr int32_t k_maxRank = 24;

    explicit ServerCarManager(ServerCar::Logger logger = {}) : m_logger(std::move(logger)) {}

    // From the snapshot taken when the teams were set up; an index outside it is an index error.
    CarPtr GetCar(int32_t carIndex) const override;
    // The same without touching the shared count, for the cars' per-step look-ups.
    ServerCar& CarAtIndex(int32_t carIndex) const;
    void SetUpTeams() override;
    // Position r of the track-distance order holds race rank r (the safety car sits at 0);
    // none beyond the list.
    CarPtr GetCarAtRaceRank(int32_t raceRank) const override;
    ServerCar* CarAtRaceRank(int32_t raceRank) const;

    void SetupRace();
    void SetStartingPositions(std::span<const int32_t> carIndices);
    void UpdateCachedCars();
    const ServerCar::CachedServerCarData& GetCachedCar(int32_t carIndex) const;
    void UpdateRaceRank();
    bool HasToUpdateFinalRaceRanks() const;

    const std::vector<ServerCar*>& CarsSortedByTrackDistance() const { return m_carsSortedByTrackDistance; }
    const std::vector<ServerCar*>& FastServerCars() const { return m_fastServerCars; }

private:
    static int32_t CompareByTrackDistance(const ServerCar* a, const ServerCar* b);

    ServerCar::Logger m_logger;
    std::vector<ServerCar::CachedServerCarData> m_cachedCars;
    std::vector<ServerCar*> m_fastServerCars;
    std::vector<ServerCar*> m_carsSortedByTrackDistance;
    int32_t m_bestFinalRaceRank = 1;
};

}  // namespace QZSimulation
