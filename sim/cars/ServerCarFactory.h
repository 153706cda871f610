#pragma once
// Builds a race's cars from its initialisation object: the safety car (car index 0), then
// DriversPerTeam cars for each player, each bot rival and each AI team, car indices in that
// order, each with its identity and its team's stats; then draws from the race's lookup
// table which AI cars crash or break down, and in which sector. One factory per race, used
// once, on the race's thread.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/ServerCar.h"
#include "sim/race/CarStats.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "sim/race/RaceEnums.h"

#include <memory>
#include <vector>

namespace QZSimulation {

class ServerCarManager;
class SharedRaceState;

class ServerCarFactory {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;
    using CarPtr = std::shared_ptr<ServerCar>;

    // The rules, track record and layout of the initialisation object, the race state and the
    // manager must outlive the cars.
    ServerCarFactory(QZServerRaceInitializationObject init, std::shared_ptr<SharedRaceState> raceState,
                     ServerCarManager& carManager, std::shared_ptr<Logger> logger);

    // All cars in creation order, after the crash and breakdown draws.
    std::vector<CarPtr> CreateCars();
    CarPtr CreateCar(const ServerCar::CarIdentity& identity, const pitlune::CarStats& stats) const;

    // Both take the AI teams' cars in creation order. A drawn position without a car (a field
    // of fewer than the table's AI places) schedules nothing.
    void SelectCarsToCrash(const std::vector<CarPtr>& cars) const;
    void SelectCarsToBreakdown(const std::vector<CarPtr>& cars) const;

    // Higher team scores first: negative when a sorts before b.
    static int32_t DescendingTeamScoreComparison(const CarPtr& a, const CarPtr& b);

private:
    const pitlune::GameRules& Rules() const;
    const pitlune::ServerTrackData& Track() const;

    QZServerRaceInitializationObject m_init;
    std::shared_ptr<SharedRaceState> m_raceState;
    ServerCarManager& m_carManager;
    std::shared_ptr<Logger> m_logger;
};

}  // namespace QZSimulation
