#pragma once
// The loaded track of a race on the phone: its baked layout and the cars spawned on it. The
// client race gives it the race's teams once the track scene is ready; it creates the safety
// car first, then each team's driver 0 and driver 1 in slot order, so a car's index is its
// registration order. Main thread only.

#include "base/Determinism.h"
#include "race/live/ClientRaceTeamsData.h"
#include "race/live/scene/ClientCar.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pitlune {
class GameRules;
}

namespace QZSimulation {

class TrackLayout;

class ClientTrack {
public:
    explicit ClientTrack(std::shared_ptr<TrackLayout> layout) : m_layout(std::move(layout)) {}

    const std::shared_ptr<TrackLayout>& Layout() const { return m_layout; }

    // Every car of the race in registration order, safety car first.
    std::vector<std::shared_ptr<ClientCar>> SpawnCarsOnClient(const ClientRaceTeamsData& teams, int32_t driversPerTeam,
                                                              std::shared_ptr<const pitlune::GameRules> rules,
                                                              int32_t playerTeamIndex, int32_t rivalTeamIndex);
    static ClientCarParams GetClientCarParams(const pitlune::TeamLoadoutData& loadout, const pitlune::CarStats& stats,
                                              int32_t driverIndex);
    // Appends the car and returns its index.
    int32_t RegisterController(std::shared_ptr<ClientCar> car);
    void DestroyCars() { m_cars.clear(); }
    const std::vector<std::shared_ptr<ClientCar>>& Cars() const { return m_cars; }

private:
    std::shared_ptr<TrackLayout> m_layout;
    std::vector<std::shared_ptr<ClientCar>> m_cars;
};

}  // namespace QZSimulation
