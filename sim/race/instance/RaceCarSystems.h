#pragma once
// The race modes' handle on the race's cars: the car manager, the car factory's operations and
// the car's own actions reached through one object, plus the start-of-race set-up of the race
// director (race-start order, track-profile buffs, who may break down). One object per race, over the race's car
// manager; everything runs on the race's thread.
//
// Duels and the drag-reduction system are not run here: the race steps the race manipulator
// in their place, and no car's drag reduction opens.

#include "base/Determinism.h"
#include "net/realtime/race/CarTickFast.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/transport/IQuarnUDPLogger.h"
#include "sim/cars/DuelManager.h"
#include "sim/cars/RaceDirector.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/GameRules.h"
#include "sim/race/IRaceManipulator.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation {

class RaceCarSystems {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;
    using CarPtr = std::shared_ptr<ServerCar>;

    RaceCarSystems(std::shared_ptr<ServerCarManager> cars, std::shared_ptr<SharedRaceState> raceState,
                   std::shared_ptr<const pitlune::GameRules> rules, std::shared_ptr<Logger> logger);

    // The car's log sink over a race logger.
    static ServerCar::Logger CarLogger(std::shared_ptr<Logger> logger);

    // ---- Building the cars (ServerCarFactory) ----

    static std::vector<CarPtr> CreateCars(const QZServerRaceInitializationObject& init,
                                          const std::shared_ptr<SharedRaceState>& raceState, ServerCarManager& cars,
                                          const std::shared_ptr<Logger>& logger);

    // ---- The car manager's grid, ranks, gaps, end of race and tick records ----

    void SetInitialTyres(float timeUntilRain, float durationOfRain) { m_cars->SetInitialTyres(timeUntilRain, durationOfRain); }
    bool HaveInitialTyresBeenSet() const { return m_cars->HaveInitialTyresBeenSet(); }
    void Update() { m_cars->Update(); }
    void MarkGapTimes(float raceTime) { m_cars->MarkGapTimes(raceTime); }
    const std::vector<float>& GapTimes() const { return m_cars->GapTimes(); }
    bool HavePlayersFinished(int32_t lapCount) const { return m_cars->HavePlayersFinished(lapCount); }
    int32_t GetWinningTeam() const { return m_cars->GetWinningTeam(); }
    std::vector<int32_t> GetFinishers() const { return m_cars->GetFinishers(); }
    void GetFastTicks(std::vector<Messages::CarTickFast>& ticks) { m_cars->GetFastTicks(ticks); }
    void GetSlowTicks(std::vector<Messages::CarTickSlow>& ticks) const { m_cars->GetSlowTicks(ticks); }
    std::vector<Messages::CarInitTick> GetInitTicks() const { return m_cars->GetInitTicks(); }

    // ---- Car actions ----

    void ApplyBoost(ServerCar& car) const { car.ApplyBoost(); }

    // ---- Race director, over the inert race manipulator; a race mode that steps the race's own
    // manipulator passes it to UpdateRaceDirector ----

    void InitRaceDirector() { m_director->Init(); }
    // The duels, then the given manipulator.
    void UpdateRaceDirector(float dt, pitlune::IRaceManipulator& raceManipulator);
    void UpdateTrackProfileBuffsAndCarStats() { m_director->UpdateTrackProfileBuffsAndCarStats(); }
    void InitializeRaceStartIndex() { m_director->InitializeRaceStartIndex(); }
    void InitializeCarsTrackProfileBuffs() { m_director->InitializeCarsTrackProfileBuffs(); }
    void RemovePlayerAndRivalBreakdown() { m_director->RemovePlayerAndRivalBreakdown(); }

    ServerCarManager& Cars() const { return *m_cars; }
    const std::shared_ptr<ServerCarManager>& CarManager() const { return m_cars; }

private:
    std::shared_ptr<ServerCarManager> m_cars;
    std::unique_ptr<RaceDirector> m_director;
    std::unique_ptr<DuelManager> m_duels;
};

}  // namespace QZSimulation
