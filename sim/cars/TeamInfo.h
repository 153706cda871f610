#pragma once
// One team of a race: its index, its team slot, its cars and the readiness flags with which
// the race modes wait for a team before qualifying and the race.

#include "base/Determinism.h"
#include "sim/race/ICar.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pitlune {

class TeamInfo {
public:
    using CarList = std::vector<std::shared_ptr<QZSimulation::ICar>>;

    bool m_raceReadyReceived = false;
    bool m_readyToStartQualifying = false;
    bool m_readyToStartQualifyingCountdown = false;
    bool m_qualifyingReadiedUp = false;

    // At least one car, and no empty entries; else an argument error.
    TeamInfo(int32_t teamIndex, pitlune::Team team, CarList cars);

    int32_t Index() const { return m_index; }
    pitlune::Team Team() const { return m_team; }
    const CarList& Cars() const { return m_cars; }

    ECarType Type() const { return m_cars.front()->Type(); }
    int32_t Score() const;
    int32_t HighestRaceRank() const;
    bool IsPlayerOrRival() const { return m_team == Team::Player || m_team == Team::Rival; }

    void ChangeToBot();
    void ChangeToAI();
    void ChangeToPlayer();

private:
    void SetCarTypes(ECarType type);

    int32_t m_index;
    pitlune::Team m_team;
    CarList m_cars;
};

}  // namespace pitlune
