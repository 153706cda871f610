#pragma once
// The car-side services the race instance and its modes use that the simulated car and its
// manager do not offer themselves: building a race's cars from its initialisation object and
// scheduling the AI cars' crashes and breakdowns, the grid's starting tyres, the gap times,
// the end-of-race questions (have the players finished, who won, who finished), the per-car
// tick records, boosts and pit requests, and the start-of-race set-up of the race director
// (race-start order, track-profile buffs, who may break down). One object per race, over the
// race's car manager; everything runs on the race's thread.
//
// Duels and the drag-reduction system are not run here: the race steps the race manipulator
// in their place, and no car's drag reduction opens.

#include "base/Determinism.h"
#include "net/realtime/race/CarTickFast.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/transport/IQuarnUDPLogger.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/GameRules.h"
#include "sim/race/IRaceManipulator.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace QZSimulation {

class RaceCarSystems {
public:
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;
    using CarPtr = std::shared_ptr<ServerCar>;

    // Rain nearer than a best lap that lasts at least this long (the rules' figure) puts a car
    // on wets; a drawn skid force above this marks a wheel as skidding.
    static constexpr float k_skidForceThreshold = 2500.0f;

    RaceCarSystems(std::shared_ptr<ServerCarManager> cars, std::shared_ptr<SharedRaceState> raceState,
                   std::shared_ptr<const pitlune::GameRules> rules, std::shared_ptr<Logger> logger);

    // The car's log sink over a race logger.
    static ServerCar::Logger CarLogger(std::shared_ptr<Logger> logger);

    // ---- Building the cars ----

    // The safety car, then DriversPerTeam cars for each player, each bot rival and each AI
    // team, car indices in that order; then the AI cars' crash and breakdown schedules.
    static std::vector<CarPtr> CreateCars(const QZServerRaceInitializationObject& init,
                                          const std::shared_ptr<SharedRaceState>& raceState, ServerCarManager& cars,
                                          const std::shared_ptr<Logger>& logger);
    static void SelectCarsToCrash(const QZServerRaceInitializationObject& init, const SharedRaceState& raceState,
                                  const std::vector<CarPtr>& aiCars, Logger& logger);
    static void SelectCarsToBreakdown(const QZServerRaceInitializationObject& init, const SharedRaceState& raceState,
                                      const std::vector<CarPtr>& aiCars, Logger& logger);

    // ---- Grid ----

    // Every car picks and fits its starting tyres; AI teammates that picked the same dry
    // compound leave on different ones.
    void SetInitialTyres(float timeUntilRain, float durationOfRain);
    bool HaveInitialTyresBeenSet() const { return m_haveInitialTyresBeenSet; }
    pitlune::ETyreType PickNextTyres(const ServerCar& car, float timeToRain, float durationOfRain) const;
    static pitlune::ETyreType PickNextDryTyre(pitlune::ETyreType current);

    // ---- Ranks, gaps and the end of the race ----

    // Race ranks, team rankings, then every car's gap to the leader.
    void Update();
    // One entry per 5 m of the leading distance, at most one per call.
    void MarkGapTimes(float raceTime);
    const std::vector<float>& GapTimes() const { return m_gapTimes; }
    bool HavePlayersFinished(int32_t lapCount) const;
    // -1 for a draw.
    int32_t GetWinningTeam() const;
    std::vector<int32_t> GetFinishers() const;

    // ---- Tick records, one per car index ----

    void GetFastTicks(std::vector<Messages::CarTickFast>& ticks);
    void GetSlowTicks(std::vector<Messages::CarTickSlow>& ticks) const;
    std::vector<Messages::CarInitTick> GetInitTicks() const;
    Messages::CarTickFast GetCarFastTick(const ServerCar& car);
    static pitlune::EPitState ConvertSafetyStateToPitState(pitlune::ESafetyCarState safetyCarState);
    bool IsOffTrackOrSkidding(const ServerCar& car) const;

    // ---- Car actions ----

    // Bot cars activate their boost without spending it; other cars spend one use.
    void ApplyBoost(ServerCar& car) const;
    static void SetInitialTyres(ServerCar& car, pitlune::ETyreType tyreType);
    static bool CanSetPitState(const ServerCar& car, pitlune::ETyreType tyreType);

    // ---- Race director ----

    // Race-start order, then the track-profile buffs, then who may break down.
    void InitRaceDirector();
    void UpdateRaceDirector(float dt, pitlune::IRaceManipulator& raceManipulator);
    void UpdateTrackProfileBuffsAndCarStats();
    void InitializeRaceStartIndex();
    void InitializeCarsTrackProfileBuffs();
    void RemovePlayerAndRivalBreakdown();

    ServerCarManager& Cars() const { return *m_cars; }

private:
    void UpdateGapTimes();
    std::vector<CarPtr> CarsExceptSafety() const;

    std::shared_ptr<ServerCarManager> m_cars;
    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<const pitlune::GameRules> m_rules;
    std::shared_ptr<Logger> m_logger;
    bool m_haveInitialTyresBeenSet = false;
    std::vector<float> m_gapTimes;
    // Cars whose next span has been reported out of range, so each is reported once.
    std::set<int32_t> m_reportedSpanOutOfRange;
};

}  // namespace QZSimulation
