#pragma once
// Watches the race ranks and the overtaking duels of the local player's two cars from one fast
// tick to the next and raises the duel feedback the HUD shows on the driver widgets (overtake
// made or failed, defence held or lost) and the race statistics count. A rank change is not
// credited when it only comes from cars that left the racing (in the pits, crashed, broken down,
// retired) or from the player's other car. Nothing is checked while the safety car is out. The
// client race owns it and runs it after every fast tick of the race. Main thread only.

#include "base/Determinism.h"
#include "foundation/EventRouter.h"
#include "race/live/RaceEventData.h"
#include "sim/race/DuelEnums.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace QZSimulation {

class ClientCar;
class ClientCarManager;

class ClientRaceEventChecker {
public:
    static constexpr std::string_view kLogSectionName = "ClientRaceEventChecker.Update";
    static constexpr int32_t k_maxCars = 25;

    struct CarState {
        int32_t RaceRank = 0;
        EDuelRole DuelRole = EDuelRole::None;
    };

    // `router` null: the global router; `logError` empty: the game log.
    ClientRaceEventChecker(const ClientCarManager& carManager, pitlune::EventRouter* router = nullptr,
                           std::function<void(std::string_view)> logError = {});

    // The stored ranks become the cars' qualifying ranks.
    void SetupCarRanks();
    void Update(bool isSafetyCarOnTrack, float clientRaceTime, float serverRaceTime);

    const CarState& OldCarState(int32_t carIndex) const { return m_oldCarStates[static_cast<std::size_t>(carIndex)]; }

private:
    void CheckForPlayerOvertakes();
    void CheckForPlayerDuelResults();
    ClientCar* TryGetCarAtRaceRank(int32_t rank) const;
    bool CheckForPlayerCarAtRank(int32_t rank) const;
    static bool IsIgnoredForOvertakes(const ClientCar& car);
    CarState* StateOf(const ClientCar& car);
    void Raise(const DuelFeedbackEventData& data) const;

    const ClientCarManager& m_carManager;
    pitlune::EventRouter& m_router;
    std::function<void(std::string_view)> m_logError;
    std::array<CarState, k_maxCars> m_oldCarStates{};
    std::array<int32_t, 2> m_playerCarsOvertakeDelta{};
    std::array<std::optional<DuelFeedbackEventData>, 2> m_playerFinishedDuelEventCache{};
    float m_clientRaceTime = 0.0f;
    float m_serverRaceTime = 0.0f;
};

}  // namespace QZSimulation
