#include "race/live/scene/ClientTrack.h"

#include "sim/race/GameRules.h"

namespace QZSimulation {

using pitlune::ECarType;
using pitlune::Team;

int32_t ClientTrack::RegisterController(std::shared_ptr<ClientCar> car) {
    m_cars.push_back(std::move(car));
    return static_cast<int32_t>(m_cars.size()) - 1;
}

ClientCarParams ClientTrack::GetClientCarParams(const pitlune::TeamLoadoutData& loadout, const pitlune::CarStats& stats,
                                                int32_t driverIndex) {
    const auto& card = driverIndex == 0 ? loadout.m_driver1Component : loadout.m_driver2Component;
    ClientCarParams params;
    params.DriverGuid = card.Guid;
    params.DriverLevel = card.Level;
    params.DriverName = card.Guid;
    params.DriverShortName = card.Guid.substr(0, 8);
    params.DriverTagName = card.Guid.substr(0, 3);
    params.TotalQualifyingStat = stats.GetTotalQualifyingLevel(driverIndex);
    return params;
}

std::vector<std::shared_ptr<ClientCar>> ClientTrack::SpawnCarsOnClient(const ClientRaceTeamsData& teams,
                                                                        int32_t driversPerTeam,
                                                                        std::shared_ptr<const pitlune::GameRules> rules,
                                                                        int32_t playerTeamIndex, int32_t rivalTeamIndex) {
    auto safety = std::make_shared<ClientCar>();
    const int32_t safetyIndex = RegisterController(safety);
    safety->Init(rules, m_layout, safetyIndex, 0, -1, Team::Safety, ECarType::SafetyCar);
    int32_t teamIndex = 0;
    for (const auto& entry : teams.AllTeams()) {
        const bool aiSlot = static_cast<int32_t>(entry->TeamType) >= static_cast<int32_t>(Team::AITeam1);
        const Team team = aiSlot ? entry->TeamType : (teamIndex == playerTeamIndex ? Team::Player : Team::Rival);
        const ECarType type =
            aiSlot || (teamIndex != playerTeamIndex && rivalTeamIndex < 0) ? ECarType::AI : ECarType::Player;
        const pitlune::CarStats stats = entry->GetCarStats();
        for (int32_t driver = 0; driver < driversPerTeam; ++driver) {
            auto car = std::make_shared<ClientCar>();
            car->SetParameters(GetClientCarParams(entry->LoadoutData, stats, driver));
            const int32_t index = RegisterController(car);
            car->Init(rules, m_layout, index, driver, teamIndex, team, type);
        }
        ++teamIndex;
    }
    return m_cars;
}

}  // namespace QZSimulation
