#pragma once
// The phone's predictor of a live race. It runs its own copy of the race (the server's seed, a
// networking that sends nothing, no breakdowns or collisions), steps it once per client fixed
// step and merges the server's fast ticks into it through a jitter buffer half a second deep,
// so there is always a tick to display even when server ticks come late, bunched or not at all.
// Main thread only.

#include "base/Determinism.h"
#include "net/realtime/race/RaceInitTick.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/RaceTickSlow.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/IRaceManipulator.h"
#include "sim/race/PrecomputedRNGLookupTable.h"
#include "sim/race/QZServerRaceInitializationObject.h"
#include "sim/race/RaceEnums.h"
#include "race/instance/RaceInProgressMode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QZSimulation {

class TickSmoother {
public:
    using TickPtr = std::shared_ptr<Messages::RaceTickFast>;

    // The playback delay behind the newest server tick.
    static constexpr float k_maxBufferDuration = 0.5f;
    // The local race's step, the race server's tick.
    static constexpr float k_localStep = 0.033f;
    // A tick later than this marks the race as started.
    static constexpr float k_raceStartedTime = 0.5f;
    // Position errors up to 5 m (squared 25) and yaw errors up to a quarter turn of pi are eased
    // out over several ticks; larger ones snap to the server.
    static constexpr float k_maxPositionErrorSqr = 25.0f;
    static constexpr float k_positionKeep = 0.9f;
    static constexpr float k_maxYawError = 0.7853982f;
    static constexpr float k_yawKeep = 0.75f;
    static constexpr float k_playbackRate = 0.9f;

    TickSmoother(const QZServerRaceInitializationObject& init, int32_t seed);

    // A tick that does not match the race (a fast tick without exactly one record per car in
    // order, a slow or init tick with a record for a car the race lacks) fails with
    // base::ArgumentOutOfRangeException and changes nothing; the phone drops it.
    void PutTick(TickPtr tickFast);
    void SetSlowTick(const Messages::RaceTickSlow& raceSlowTick);
    void SetInitTick(const Messages::RaceInitTick& raceInitTick);
    TickPtr GetTick(float dt);

    void SetBoost(int32_t teamIndex, int32_t driverIndex, std::shared_ptr<pitlune::BoostRaceData> boost);
    void ApplyPitChanges(int32_t teamIndex, int32_t driverIndex, pitlune::ETyreType tyreType);
    bool IsDrsInstalledOn(int32_t carIndex) const { return m_carManager->IsDrsInstalledOn(carIndex); }
    std::pair<float, float> GetMaxSpeedFor(int32_t carIndex) const { return m_carManager->GetMaxSpeedFor(carIndex); }
    bool PoorNetworkQuality() const { return m_predictions > 0; }
    const std::shared_ptr<pitlune::PrecomputedRNGLookupTable>& GetLookupTable() const { return m_raceState->LookupTable; }

    // The playback rule of GetTick: unchanged before the start or while frozen, else jump to
    // half a second behind the newest server tick when further behind, else run at 90 % speed.
    float reconcileRaceTime(float dt, float localRaceTime, float latestServerTime) const;

    float Jitter() const;
    float Gaps() const;
    std::string DebugString() const;
    // The same text appended to a kept buffer (the race debug overlay rebuilds it every frame).
    void AppendDebugString(std::string& out) const;

    ServerCarManager& CarManager() const { return *m_carManager; }
    const std::shared_ptr<SharedRaceState>& RaceState() const { return m_raceState; }
    RaceInProgressMode& LocalSimulation() const { return *m_localSimulation; }

    float RaceTime() const { return m_raceTime; }
    bool RaceStarted() const { return m_raceStarted; }
    int32_t Predictions() const { return m_predictions; }
    int32_t TotalPredicted() const { return m_totalPredicted; }
    int32_t TotalFilled() const { return m_totalFilled; }
    int32_t TotalReal() const { return m_totalReal; }
    int32_t JitterBufferLength() const { return m_jitterBufferLength; }
    uint32_t HighestSeq() const { return m_highestSeq; }
    float LatestServerTime() const { return m_latestServerTime; }
    const std::array<TickPtr, 2>& OldTicksFast() const { return m_oldTicksFast; }

    int32_t MaxPredictionLength = 64;

private:
    // Every local car takes its record of the tick, the race clock the tick's time.
    void ReconcileWithTick(const Messages::RaceTickFast& tick);
    void ReconcileWithRecords(float raceTime, const Messages::RaceTickFast::Records& records);
    // A tick must hold one record per local car, in car-index order.
    void CheckRecords(const Messages::RaceTickFast& tick) const;
    void ConsumeTick(const TickPtr& real, const Messages::RaceTickFast& predicted);
    // A tick of the pool that no caller still holds, or a new one (kept while the pool has room).
    TickPtr FreeShownTick();

    // The ticks GetTick hands out once a real tick has been consumed, reused from step to step
    // so a running race allocates none; a caller keeping more than this many gets fresh ones.
    static constexpr std::size_t k_shownTickPool = 4;
    std::vector<TickPtr> m_shownTicks;

    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<ServerCarManager> m_carManager;
    std::shared_ptr<pitlune::IRaceManipulator> m_raceManipulator;
    std::shared_ptr<RaceInProgressMode> m_localSimulation;
    std::vector<TickPtr> m_realTicks;
    float m_raceTime = 0.0f;
    int32_t m_totalPredicted = 0;
    int32_t m_totalFilled = 0;
    int32_t m_totalReal = 0;
    int32_t m_jitterBufferLength = 0;
    uint32_t m_highestSeq = 0;
    std::array<TickPtr, 2> m_oldTicksFast;
    float m_latestServerTime = 0.0f;
    bool m_raceStarted = false;
    int32_t m_predictions = 0;
    bool _hasFirstTick = false;
    // Scratch of ConsumeTick, kept between ticks.
    std::vector<KilnEngineNetStandard::HVector2> m_positionAdjustments;
    std::vector<float> m_yawAdjustments;
    Messages::RaceTickFast::Records m_adjustedRecords;
};

}  // namespace QZSimulation
