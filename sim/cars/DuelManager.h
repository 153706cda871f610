#pragma once
// Pairs cars that are close on track into duels and draws each duel's outcome at once from
// both cars' duel scores. Once per race sub-step, walking the race ranks from the front: the
// car behind attacks the car ahead. Each score draws one value of the race's random table, the
// attacker's first, so the server and the phone draw the same outcomes.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/DuelEnums.h"
#include "sim/race/GameRules.h"

#include <memory>

namespace QZSimulation {

class DuelManager {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;

    // A drawn duel: the outcome, whether it was a priority start, and both scores.
    struct DuelOutcomeData {
        EDuelOutcome Outcome = EDuelOutcome::None;
        bool ForceWin = false;
        float AttackerScore = 0.0f;
        float DefenderScore = 0.0f;
    };

    // None of the collaborators may be absent. The car manager is the race's: it outlives the
    // duels.
    DuelManager(std::shared_ptr<const pitlune::GameRules> rules, ServerCarManager& carManager,
                std::shared_ptr<SharedRaceState> raceState, std::shared_ptr<Logger> logger);

    void Update(float dt);
    void StartDuel(ServerCar& attacker, ServerCar& defender, bool forceWin);
    // Equal scores are a defence win; a priority start always wins the attack.
    DuelOutcomeData GetDuelOutcome(ServerCar& attacker, ServerCar& defender, bool forceWin);
    void CancelAllDuels();
    // The opponent's duel is cancelled first, then the car's.
    static void CancelDuelForBothDrivers(ServerCar& car);

private:
    // How close the attacker must be: wider on straights (when the rules say so) and while its
    // drag reduction is open.
    float DuelStartDistance(const ServerCar& attacker, const ServerCar& defender) const;

    std::shared_ptr<const pitlune::GameRules> m_rules;
    ServerCarManager& m_carManager;
    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<Logger> m_logger;
    bool m_wasSafetyCarActiveOnLastFrame = false;
};

}  // namespace QZSimulation
