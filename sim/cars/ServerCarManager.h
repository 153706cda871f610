#pragma once
// The race's car collection over the simulated car: a snapshot of the cars in car-index
// order, the per-car values other cars read while they steer (copied once per sub-step), the
// cars sorted by track distance with the race ranks taken from that order, the gap times
// behind the leader, the grid's starting tyres, the per-car tick records and the end-of-race
// questions (have the players finished, which team won, which teams finished). The race steps
// it: UpdateCachedCars and UpdateRaceRank before the cars' race pass, MarkGapTimes after it.

#include "base/Determinism.h"
#include "sim/cars/TickRecords.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/TeamInfo.h"
#include "sim/race/CarManager.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace QZSimulation {

class ServerCarManager : public CarManager<ServerCar, pitlune::TeamInfo> {
public:
    static constexpr int32_t k_minRank = 1;
    static constexpr int32_t k_maxRank = 24;
    // The distance between two gap marks along the race (m).
    static constexpr float k_gapMarkSpacing = 5.0f;

    // Without a logger the manager logs to the debug log.
    explicit ServerCarManager(std::shared_ptr<ServerCar::Logger> logger = nullptr);

    // From the snapshot taken when the teams were set up; an index outside it is an index error.
    CarPtr GetCar(int32_t carIndex) const override;
    // The same without touching the shared count, for the cars' per-step look-ups.
    ServerCar& CarAtIndex(int32_t carIndex) const;
    void SetUpTeams() override;
    // Position r of the track-distance order holds race rank r (the safety car sits at 0);
    // none beyond the list.
    CarPtr GetCarAtRaceRank(int32_t raceRank) const override;
    ServerCar* CarAtRaceRank(int32_t raceRank) const;

    // ---- Grid ----
    void SetupRace();
    void SetStartingPositions(std::span<const int32_t> carIndices);
    // Every car picks and fits its starting tyres; AI teammates that picked the same dry
    // compound leave on different ones.
    void SetInitialTyres(float timeUntilRain, float durationOfRain);
    bool HaveInitialTyresBeenSet() const { return m_haveInitialTyresBeenSet; }

    // ---- Every sub-step ----
    // The physics pass of a sub-step, in car-index order: each car's first half-step, its wall
    // collisions, its collisions with the higher-index cars it may touch (every index up to
    // its highest overlapping one, before those cars have moved), its second half-step.
    void UpdatePhysics(float dt);
    void UpdateCachedCars();
    const ServerCar::CachedServerCarData& GetCachedCar(int32_t carIndex) const;
    void UpdateRaceRank();
    bool HasToUpdateFinalRaceRanks() const;
    // Race ranks, team rankings, then every car's gap to the leader.
    void Update();
    // Appends the time at which the leading distance first reached its next mark, at most one
    // mark per call.
    void MarkGapTimes(float raceTime);
    void UpdateGapTimes();
    const std::vector<float>& GapTimes() const { return m_gapTimes; }

    // ---- End of the race ----
    bool HavePlayersFinished(int32_t lapCount) const;
    // The winning team's index, -1 for a draw.
    int32_t GetWinningTeam() const;
    // The indices of the players' teams, ascending.
    std::vector<int32_t> GetFinishers() const;

    // ---- Tick records, one per car index ----
    std::vector<Messages::CarTickFast> GetFastTicks();
    // Fills the records the vector already holds, up to its length.
    void GetFastTicks(std::vector<Messages::CarTickFast>& ticks);
    // Grows the vector to one record per car when it is shorter.
    void GetSlowTicks(std::vector<Messages::CarTickSlow>& ticks) const;
    std::vector<Messages::CarInitTick> GetInitTicks() const;

    // ---- Queries of the phone's displays and the debug tools ----
    std::vector<ServerCar*> GetCarsScheduledToCrash() const;
    std::vector<ServerCar*> GetCarsScheduledToBreakdown() const;
    // Whether the car has a drag-reduction stat; false for an index without a car.
    bool IsDrsInstalledOn(int32_t carIndex) const;
    // The car's full drag-reduction cool-down in milliseconds; 0 for an index without a car.
    float GetDrsCooldownMaxInMillis(int32_t carIndex) const;
    // The car's tyre-change time (s).
    float GetCarPitStopTime(int32_t carIndex) const;
    // (maximum speed on straights, the same with the drag reduction open; the first again for a
    // car without that cache); (0, 0) for an index without a car.
    std::pair<float, float> GetMaxSpeedFor(int32_t carIndex) const;
    // Debug aid: both cars of team 0 rank first and have finished, a tie no race can produce.
    void ForceRaceRankIssue();

    const std::vector<ServerCar*>& CarsSortedByTrackDistance() const { return m_carsSortedByTrackDistance; }
    const std::vector<ServerCar*>& FastServerCars() const { return m_fastServerCars; }

private:
    ServerCar* CarOrNone(int32_t carIndex) const;
    void ReserveGapMarks();
    static int32_t CompareByTrackDistance(const ServerCar* a, const ServerCar* b);
    void LogError(const std::string& line) const;
    void LogInfo(const std::string& line) const;

    std::shared_ptr<ServerCar::Logger> m_logger;  // never null
    std::vector<ServerCar::CachedServerCarData> m_cachedCars;
    std::vector<ServerCar*> m_fastServerCars;
    std::vector<ServerCar*> m_carsSortedByTrackDistance;
    std::vector<float> m_gapTimes;
    int32_t m_bestFinalRaceRank = 1;
    bool m_haveInitialTyresBeenSet = false;
};

}  // namespace QZSimulation
