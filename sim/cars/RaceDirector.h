#pragma once
// The referee of the race proper. When the race starts it fixes each car's race-start order,
// applies the track profile (the track's strong stats) as buffs to every car and decides who
// may break down; every sub-step it runs the duels and the debug race manipulator; and when
// the race state asks for it, it re-applies the track-profile buffs and refreshes the cars'
// cached stats. One per race mode, on the race's thread.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/DuelManager.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/GameRules.h"
#include "sim/race/IRaceManipulator.h"

#include <memory>

namespace QZSimulation {

class RaceDirector {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;

    // None of the collaborators may be absent; the duel manager is built over the same ones.
    // The car manager is the race's: it outlives the director.
    RaceDirector(std::shared_ptr<const pitlune::GameRules> rules, ServerCarManager& carManager,
                 std::shared_ptr<SharedRaceState> raceState, std::shared_ptr<pitlune::IRaceManipulator> raceManipulator,
                 std::shared_ptr<Logger> logger);

    // On entering (or resetting) the race proper, after the grid is set up. The race-start
    // order comes first: the race-start buffs read it.
    void Init();
    // Once per sub-step, after the cars have moved and the safety-car state is updated.
    void Update(float dt);
    // When the race state asks for it (a boost turned on or off).
    void UpdateTrackProfileBuffsAndCarStats();

    void InitializeRaceStartIndex();
    void InitializeCarsTrackProfileBuffs();
    void InitializeBreakdowns();
    // Player and rival cars and the safety car never break down.
    void RemovePlayerAndRivalBreakdown();

private:
    std::shared_ptr<const pitlune::GameRules> m_rules;
    std::shared_ptr<SharedRaceState> m_raceState;
    ServerCarManager& m_carManager;
    std::shared_ptr<pitlune::IRaceManipulator> m_raceManipulator;
    std::shared_ptr<Logger> m_logger;
    DuelManager m_duelManager;
};

}  // namespace QZSimulation
