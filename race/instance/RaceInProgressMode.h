#pragma once
// The race itself. Each race tick advances time and weather, runs a whole number of equal
// simulation sub-steps (every car's physics with its collisions in car-index order, then every
// car's race step in track order, the safety car and the race director) and streams the state:
// a fast tick every tick, a slow tick every quarter second. The phone's predictor runs the
// same mode on a networking that sends nothing, so every step here is the race server's, in
// the server's order.

#include "base/Determinism.h"
#include "base/Event.h"
#include "net/realtime/race/CarTickFast.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/DrsManager.h"
#include "sim/cars/RaceDirector.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/GameRules.h"
#include "sim/race/IRaceManipulator.h"
#include "sim/race/RaceEnums.h"
#include "race/instance/IRaceMode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation {

class RaceInProgressMode final : public IRaceMode {
public:
    struct StartConditions {
        bool StartingTyresHaveBeenSet = false;
        // One sub-step of the tick's scaled length instead of fixed sub-steps (the tutorial).
        bool ScalePhysicsTickWithTimeScale = false;
    };

    static constexpr float kPhysicsTick = 0.033f;
    static constexpr float k_slowTickFrequency = 0.25f;
    static constexpr float k_rankUpdateFrequency = 1.0f;
    static constexpr int32_t k_physicTicksThresholdToScale = 5;
    static constexpr float k_safetyCarExitThresholdMax = 150.0f;
    static constexpr float k_safetyCarExitThresholdMin = 75.0f;
    static constexpr float k_safetyCarPitLaneForwardSlack = -70.0f;

    RaceInProgressMode(std::shared_ptr<const pitlune::GameRules> rules, StartConditions startConditions,
                       std::shared_ptr<ServerCarManager> carManager, std::shared_ptr<SharedRaceState> sharedRaceState,
                       std::shared_ptr<pitlune::IRaceManipulator> raceManipulator,
                       std::shared_ptr<const TrackLayout> trackLayout, std::shared_ptr<INetworkingServer> networking,
                       std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger);

    void Enter() override;
    void Exit() override;
    void Update(float dt) override;
    bool IsFinished() override { return m_playerAndRivalFinished; }
    pitlune::RaceMode AsEnum() const override { return pitlune::RaceMode::Race; }

    // The debug restart: the same seed again, the grid again, the start state sent again.
    void Reset();
    // The debug end of the match.
    void EndNow() { m_playerAndRivalFinished = true; }
    std::shared_ptr<Messages::RaceTickFast> GetFastTick();
    std::shared_ptr<Messages::RaceTickSlow> GetSlowTick();

    ServerCarManager& CarManager() const { return *m_carManager; }
    RaceDirector& Director() { return m_raceDirector; }
    const std::shared_ptr<SharedRaceState>& RaceState() const { return m_raceState; }
    const std::shared_ptr<pitlune::IRaceManipulator>& RaceManipulator() const { return m_raceManipulator; }
    float DtCarry() const { return m_dtCarry; }

    // Exposed for the sub-step tests: the new safety-car state from the current one.
    pitlune::ESafetyCarState UpdateSafety(pitlune::ESafetyCarState state, bool brokenDownCarsOnTrack) const;

private:
    void UpdateSimulation(float dt);
    void SubStep(float dt);
    void PhysicsUpdate(float dt);
    void RaceUpdate(float dt);
    void SendWeatherUpdate();
    void SendStartState(bool withInitTick);
    void AllocateTickArrays();

    std::shared_ptr<const pitlune::GameRules> m_rules;
    StartConditions m_startConditions;
    std::shared_ptr<ServerCarManager> m_carManager;
    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<pitlune::IRaceManipulator> m_raceManipulator;
    std::shared_ptr<const TrackLayout> m_trackLayout;
    std::shared_ptr<INetworkingServer> m_networking;
    std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> m_logger;
    // The race proper's referee (duels, the race manipulator, race-start order and buffs) and
    // the race-start cool-down of the drag reduction.
    RaceDirector m_raceDirector;
    DrsManager m_drsManager;
    float m_nextSlowTick = 0.0f;
    float m_nextUpdateRank = 0.0f;
    bool m_playerAndRivalFinished = false;
    std::shared_ptr<std::vector<Messages::CarTickFast>> m_carTicksFast;
    std::shared_ptr<std::vector<Messages::CarTickSlow>> m_carTicksSlow;
    std::shared_ptr<Messages::RaceTickFast> m_cachedRaceTickFast;
    std::shared_ptr<Messages::RaceTickSlow> m_cachedRaceTickSlow;
    float m_dtCarry = 0.0f;
    std::vector<base::EventHandle> m_sectorSubscriptions;
    base::EventHandle m_weatherSubscription;
};

}  // namespace QZSimulation
