#pragma once
// One simulated car of a race: a player's, a rival's or bot's, an AI team's, or the safety
// car. The same class runs on the race server, in the phone's local races and in the phone's
// predictor, so everything it computes is single-precision arithmetic on the simulation's
// math types, one operation at a time in the order the race server uses.
//
// The class is large; its behaviour is split over files named after what they do:
//   ServerCar.cpp              identity, construction, Init, race set-up, teleports, queries
//   ServerCarPhysics.cpp       rigid body half-steps, tyre forces, grip and wheels
//   ServerCarCollisions.cpp    wall and car-to-car collisions
//   ServerCarDriving.cpp       pre-step, race step, pedals, steering, speed targets, limits
//   ServerCarProgress.cpp      spans passed, distances, sectors, laps, ranks, metrics
//   ServerCarStats.cpp         normalised stats, performance caches, race-start bonus
//   ServerCarRacingLine.cpp    racing-line window, corner speeds, steering target, predicates
//   ServerCarObstacles.cpp     obstacle scans and decisions, safety-car queue and AI
//   ServerCarDuels.cpp         duel conditions, scores and bookkeeping
//   ServerCarDrs.cpp           drag-reduction system
//   ServerCarPitStops.cpp      pit bay, queueing, stops and their timing
//   ServerCarTyres.cpp         tyre wear and range, power-unit battery, boosts
//   ServerCarStrategy.cpp      driving style and the AI's race decisions
//   ServerCarBreakdowns.cpp    crash checks and breakdowns
//   ServerCarTicks.cpp         tick records and reconciliation
//
// The state of the race systems is kept in one record each (ProgressState, PitStopState,
// BreakdownStatus, DuelState, DrsTimerState), each saying which files write it; what the car
// computes only to be looked at is gathered in DebugReadouts.
//
// Sub-step order, driven by the race (the car relies on it): a physics pass over the cars in
// car-index order (UpdatePhysicsA, CollideWithTrack, CollideWithCar with higher indices,
// UpdatePhysicsB), then a race pass in track-distance order (PreUpdate, UpdateCarMetrics,
// RaceUpdate, UpdateWheels).

#include "base/Determinism.h"
#include "base/Event.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "sim/cars/AITrackPoint.h"
#include "sim/cars/CarCrashBehaviour.h"
#include "sim/cars/CarPhysicsBody2D.h"
#include "sim/cars/CarTransform2D.h"
#include "sim/cars/ICarTypeControl.h"
#include "sim/cars/Plane2d.h"
#include "sim/cars/RacingLine.h"
#include "sim/cars/SpanBlockers.h"
#include "sim/cars/SpanCarMap.h"
#include "sim/cars/TickRecords.h"
#include "sim/cars/TyreChangeRecord.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"
#include "sim/race/DuelEnums.h"
#include "sim/race/BoostRaceData.h"
#include "sim/race/CarPerformanceCache.h"
#include "sim/race/CarStats.h"
#include "sim/race/DrsBuff.h"
#include "sim/race/HDebug.h"
#include "sim/race/ICar.h"
#include "sim/race/NormalisedCarStats.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/TrackProfileModifiersCache.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune {
class GameRules;
}

namespace QZSimulation {

class PitTimeCalculator;
class ServerCarManager;
class SharedRaceState;
class TrackLayout;
class WeatherSystem;

class ServerCar : public ICar, public ICarTypeControl {
public:
    using HVector2 = KilnEngineNetStandard::HVector2;
    using HVector3 = KilnEngineNetStandard::HVector3;
    // The race's log sink; without one the car logs to the debug log.
    using Logger = Quarn::Core::UDP::IQuarnUDPLogger;
    using DrsState = pitlune::ServerCarDrsState;

    enum class EBreakdownState : int32_t { WaitingToBreakDown = 0, BrokenDown = 1, CantBreakDown = 2 };

    // Who the car is; fixed for the race.
    class CarIdentity {
    public:
        CarIdentity(pitlune::ECarType type, pitlune::Team team, std::string playerId, int32_t teamIndex,
                    int32_t driverIndex, int32_t carIndex)
            : Type(type), Team(team), PlayerId(std::move(playerId)), TeamIndex(teamIndex),
              DriverIndex(driverIndex), CarIndex(carIndex) {}

        pitlune::ECarType Type;
        pitlune::Team Team;
        std::string PlayerId;
        int32_t TeamIndex;
        int32_t DriverIndex;
        int32_t CarIndex;
    };

    // A car another car keeps its distance to.
    class CarObstacleInfo {
    public:
        ServerCar* Car = nullptr;
        float DistanceToCar = std::numeric_limits<float>::max();
        float MaintainDistance = 0.0f;
        bool HasTarget = false;

        void Reset() {
            Car = nullptr;
            HasTarget = false;
            DistanceToCar = std::numeric_limits<float>::max();
            MaintainDistance = 0.0f;
        }
        void Set(ServerCar* car, float distanceToCar, float maintainDistance) {
            Car = car;
            DistanceToCar = distanceToCar;
            MaintainDistance = maintainDistance;
            HasTarget = car != nullptr;
        }
    };

    struct SpeedMetrics {
        float TotalTimeBelow10kph = 0.0f;
        float TotalTimeBelow50kph = 0.0f;
        float TotalTimeBelow100kph = 0.0f;
    };
    struct PitStopMetrics {
        float TotalTimeInPitLane = 0.0f;
        float TotalTicksInPitLane = 0.0f;
        float AccumulativeSpeedInPitLaneKph = 0.0f;
        // 0 without ticks in the pit lane.
        float AveragePitLaneSpeedKph() const;
    };
    struct DuelMetrics {
        int32_t AttackDuelsWon = 0;
        int32_t DefendDuelsWon = 0;
        int32_t AttackDuelsLost = 0;
        int32_t DefendDuelsLost = 0;
        int32_t DuelsTimedOut = 0;
        int32_t DuelsWithError = 0;
    };
    struct Metrics {
        SpeedMetrics Speed;
        PitStopMetrics PitStops;
        DuelMetrics Duel;
    };

    struct RaceStartCalculationInfo {
        int32_t RaceStartOriginalDriverStat = 0;
        pitlune::StatCalculationData RaceStartCalculationData;
        float RaceStartRandomFactor = 0.0f;
        float RaceStartFinalValue = 0.0f;
    };

    // What other cars read of a car while they steer, copied once per sub-step.
    struct CachedServerCarData {
        float TrackSpeed = 0.0f;
        bool InPitLane = false;
        bool Retired = false;
        int32_t RaceRank = 0;
    };

    struct Wheel {
        HVector3 m_bindPos;
        pitlune::WheelSurface m_surface = pitlune::WheelSurface::TrackDry;
        float m_skid = 0.0f;
        float m_radius = 0.0f;
        bool m_front = false;
    };

    // ---- Each race system's state, in a record of its own ----
    // Track progress: spans, distances, sectors, laps and ranks. ServerCarProgress.cpp writes it;
    // set-up and teleports (ServerCar.cpp) reset it, and the race sets the ranks.
    struct ProgressState {
        std::vector<float> SectorTimes;
        int32_t QualifyingRank = DefaultRank;
        int32_t RaceRank = DefaultRank;
        float CurrentLapTime = 0.0f;
        float LastLapTime = 0.0f;
        float BestLapTime = 0.0f;
        int32_t CurrentSectorInLap = 2;
        int32_t NumberOfSectorsCompleted = 0;
        int32_t CurrentLap = 0;
        bool FiredMaxLapsLog = false;
        bool FinishedRace = false;
        float TrackDistance = 0.0f;
        float LapDistanceTravelledLast = 0.0f;
        float LapDistance = 0.0f;
    };

    // Pit stops: ServerCarPitStops.cpp writes it (queue, stop, timers, tyre fittings, stop
    // count); the driving update keeps the distance to the pit entry and the heading-for-pits
    // flag, and the tyre file records the grid's fitting.
    struct PitStopState {
        bool DoPitStop = false;
        float RemainingQueueTime = 0.0f;
        float RemainingTime = 0.0f;
        float CurrentRepairTime = 0.0f;
        float WaitToLeave = 0.0f;
        AITrackPoint::EType StopType = AITrackPoint::EType::PitPlayer1;
        const AITrackPoint* StopTrackPoint = nullptr;
        int32_t StopPointIndex = 0;
        pitlune::ETyreType NextTyres = pitlune::ETyreType::None;
        float DistanceToEntrance = 0.0f;
        std::vector<TyreChangeRecord> TyreChangeRecords;
        float BestStopTime = 0.0f;
        bool InOrHeadingForPitLane = false;
        int32_t NumPitStops = 0;
        // Stops that repaired a breakdown (the balancing tools report them).
        int32_t RepairCount = 0;
    };

    // Breakdowns: ServerCarBreakdowns.cpp writes it; a pit repair (ServerCarPitStops.cpp)
    // restores the power.
    struct BreakdownStatus {
        EBreakdownState State = EBreakdownState::WaitingToBreakDown;
        float CurrentSeverity = 0.0f;
        bool HasCalculatedDistances = false;
        float RemainingTrackToReachFullSeverity = 0.0f;
        float DistanceToReachFullSeverity = 0.0f;
        std::array<float, 5> MaxGripFactor{1.0f, 1.3f, 1.5f, 1.75f, 2.0f};
        // Multiplies the acceleration factor. It starts at 0, not 1, and only a breakdown or a
        // pit repair changes it, so a car that never broke down accelerates on the rules'
        // minimum row, as the race server computes it.
        float PowerReductionFactor = 0.0f;
    };

    // Duels: ServerCarDuels.cpp writes it; the obstacle scan clears the outcome once a won
    // duel's overtake is through.
    struct DuelState {
        EDuelRole Role = EDuelRole::None;
        EDuelOutcome LastOutcome = EDuelOutcome::None;
        int32_t ConsecutiveFails = 0;
        ServerCar* Opponent = nullptr;
        float CurrentDuration = -1.0f;
        float CooldownTimer = 0.0f;
        bool WasEasyOpponentLastTick = false;
    };

    // The drag-reduction system's timers (s): ServerCarDrs.cpp writes them, the DRS manager
    // sets the race-start cool-down.
    struct DrsTimerState {
        float CooldownCurrent = 0.0f;
        float CooldownMax = 0.0f;
        float BoostTimeCurrent = 0.0f;
        float BoostTimeMax = 0.0f;
    };

    // What the car last computed, kept for tests, tools and debug views; nothing in the race
    // reads it back.
    struct DebugReadouts {
        // Duels (ServerCarDuels.cpp; the opponent distance from the duel manager).
        EDuelRole LastDuelRole = EDuelRole::None;
        float LastDuelScore = 0.0f;
        float LastDuelRaceStartBonus = 0.0f;
        float CurrDuelRaceStartBonus = 0.0f;
        float DuelOpponentDistance = 0.0f;
        // Body physics (ServerCarPhysics.cpp).
        float Speed = 0.0f;
        float DriveForce = 0.0f;
        // Obstacles and racing line (ServerCarObstacles.cpp, ServerCarRacingLine.cpp).
        float BestLine = -1.0f;
        float Angle = 0.0f;
        float Radius = 0.0f;
        float LookaheadDistance = 0.0f;
        // Driving controller (ServerCarDriving.cpp).
        HVector2 TargetPos;
        bool IsEarlyBraking = false;
        float EarlyBrakingMaxSpeed = 0.0f;
        float SpeedAdjustment = 0.0f;
        float DistToOtherCar = 0.0f;
        float MaxSpeedToOtherCar = 0.0f;
    };

    // ---- Constants ----
    // A car's lap count never passes k_maxLaps (a race stuck in a loop is logged once per car).
    // A race ends once every player and rival car is past the last lap, so a race of
    // k_maxLaps or more laps never ends: k_mostRaceLaps is the most a race can have.
    static constexpr int32_t k_maxLaps = 30;
    static constexpr int32_t k_mostRaceLaps = k_maxLaps - 1;
    static constexpr float k_startingBreakdownSeverity = 0.0f;
    static constexpr float k_lapCountToReachFullBreakdownSeverity = 0.05f;
    static constexpr float k_carInPitOrSafetyTyreFriction = 10.0f;
    static constexpr float k_carCrashedTyreFriction = 0.2f;
    static constexpr float k_carTryingToCrashTyreFriction = 0.2f;
    static constexpr float k_cornerMaxSpeed = 100.0f;
    static constexpr float k_steeringLimit = 0.7853982f;
    static constexpr float k_dragScale = 1.2f;
    static constexpr float k_corneringMaxVelocityMS = 111.111115f;
    static constexpr float k_corneringVelocityStepMS = 6.9444447f;
    static constexpr int32_t k_minCornerRadius = 0;
    static constexpr int32_t k_maxCornerRadius = 200;
    static constexpr uint8_t k_maxSpanSectionSpeed = 111;
    static constexpr float k_minCarSpacingBehind = -1.375f;
    static constexpr int32_t k_highCongestionThreshold = 1;
    static constexpr float k_pullOverMaxDuration = 2.0f;
    static constexpr float k_pullOverSharpnessMultiplier = 1.0f;
    static constexpr float k_pullOverLine = 0.15f;
    static constexpr float k_pullOverDistanceThreshold = 2.0f;
    static constexpr int32_t k_maximumSlowDownQueueChecks = 12;
    static constexpr uint8_t uninitialisedOpenRacingLine = 0;
    static constexpr float k_timeFromEndOfPitToSwapTyres = 0.1f;
    static constexpr float k_endOfPitQueueDelay = 0.4f;
    static constexpr float k_weightNewtons = 6860.0f;
    static constexpr int32_t DefaultRank = 99;
    static constexpr int32_t k_numWheels = 4;
    static constexpr int32_t k_racingLineLength = QZSimulation::RacingLine::k_length;

    // The car box's four planes in its own frame (x right, y forward): a point lies inside the
    // box exactly when its distance to all four is negative.
    static const std::array<Plane2d, 4> carBoxPlanes;

    // ---- Construction and set-up (ServerCar.cpp) ----
    // The rules, race state and layout must outlive the car; the manager and logger may be
    // absent (a car on its own, in tools and tests).
    ServerCar(const CarIdentity& identity, std::shared_ptr<SharedRaceState> raceState, ServerCarManager* carManager,
              std::shared_ptr<const pitlune::GameRules> rules, pitlune::CarStats stats,
              std::shared_ptr<const TrackLayout> layout, std::shared_ptr<Logger> logger);
    ServerCar(const ServerCar&) = delete;
    ServerCar& operator=(const ServerCar&) = delete;
    ~ServerCar() override;

    void Init();
    void SetupRace();
    void SetupSafety();
    void RandomiseLapQuality();
    float GetCurrentPerformanceFactor() const;
    void TeleportToStartingPosition(int32_t rank);
    void TeleportToPosition(int32_t span, float line);
    void TeleportToTeamPits();
    void TeleportToTeamPitsWaiting();
    void ResetPhysics();
    ServerCar* TeammateCar();

    // ---- Identity and general queries ----
    int32_t CarIndex() const override { return m_carIndex; }
    int32_t DriverIndex() const override { return m_driverIndex; }
    int32_t TeamIndex() const override { return m_teamIndex; }
    pitlune::Team Team() const override { return m_team; }
    pitlune::ECarType Type() const override { return m_type; }
    void SetType(pitlune::ECarType type) override { m_type = type; }
    const std::string& PlayerId() const { return m_playerId; }
    bool IsSafetyCar() const override { return m_type == pitlune::ECarType::SafetyCar; }
    bool IsPlayer() const;
    bool IsBot() const;
    bool IsAI() const;
    float Speed() const { return PhysicsBody.Speed(); }
    bool IsBraking() const { return m_brakePedal > 0.0f; }
    bool IsTyreWornOut() const { return TyreCondition <= 0.0f; }
    pitlune::ERetiredState RetiredState() const { return CrashBehaviour.RetiredState; }
    bool RemovedFromTrack() const override { return RetiredState() == pitlune::ERetiredState::RemovedFromTrack; }
    bool Retired() const { return RetiredState() != pitlune::ERetiredState::None; }
    std::string ToString() const;

    const std::shared_ptr<pitlune::BoostRaceData>& Boost() const { return m_boost; }
    void SetBoost(std::shared_ptr<pitlune::BoostRaceData> boost) { m_boost = std::move(boost); }
    int32_t NumPitStops() const { return m_pit.NumPitStops; }
    void SetNumPitStops(int32_t value) { m_pit.NumPitStops = value; }
    int32_t PitRepairCount() const { return m_pit.RepairCount; }
    int32_t NumWallCollisions() const { return m_numWallCollisions; }
    void SetNumWallCollisions(int32_t value) { m_numWallCollisions = value; }
    int32_t NumCarCollisions() const { return m_numCarCollisions; }
    void SetNumCarCollisions(int32_t value) { m_numCarCollisions = value; }
    float Steering() const { return m_steering; }
    void SetSteering(float value) { m_steering = value; }
    bool OnStartingStraight() const { return m_onStartingStraight; }
    int32_t Congestion() const { return m_congestion; }
    void SetCongestion(int32_t value) { m_congestion = value; }
    float RealLine() const { return m_realLine; }
    float DistanceFromLeft() const { return m_distanceFromLeft; }
    void SetDistanceFromLeft(float value) { m_distanceFromLeft = value; }
    float AcceleratorPedal() const { return m_acceleratorPedal; }
    float BrakePedal() const { return m_brakePedal; }
    float DistanceToPitEntrance() const { return m_pit.DistanceToEntrance; }
    int32_t CrashSectorDelta() const { return m_crashSectorDelta; }
    const std::shared_ptr<const TrackLayout>& Layout() const { return m_layout; }
    // The tools' layout swap: the car drives on the given layout from its next step (none
    // leaves it without one).
    void SetLayout(std::shared_ptr<const TrackLayout> layout) { m_layout = std::move(layout); }
    const std::shared_ptr<SharedRaceState>& RaceState() const { return m_raceState; }
    const std::vector<TyreChangeRecord>& TyreChangeRecords() const { return m_pit.TyreChangeRecords; }
    pitlune::TrackWetness Wetness() const;

    // ---- Body physics (ServerCarPhysics.cpp) ----
    void UpdatePhysicsA(float dt);
    void UpdatePhysicsB(float dt);
    float ApplyTyreForces(HVector2 wheelPosLocal, float grip, float driveForce, bool steer);
    HVector2 ForwardSteered() const;
    HVector2 RightSteered() const;
    static float CalculateHalfLift(float downForceScale);
    static float CalculateDownforce(float speedSqr, float halfLift);
    void UpdateTyreFriction(bool useRaceStartGripMultiplier);
    void SetFixedFriction(float value);
    float GetWetnessFrictionAmount() const;
    float StartingGrip() const;
    float StartingSpeedMult() const;
    bool DoTyresMatchTrackWetness() const;
    void SetupWheels();
    HVector2 GetWorldWheelPos(int32_t index, HVector2 pos, float yaw) const;
    void UpdateWheels(pitlune::TrackWetness wetness, bool useRaceStartGripMultiplier, float dt);
    void UpdateWheelMetrics(float dt);
    const std::array<Wheel, k_numWheels>& Wheels() const { return m_wheels; }
    float TyreFriction(int32_t wheel) const;
    float TotalTyreFriction() const { return m_totalTyreFriction; }
    float HalfLift() const { return m_halfLift; }
    float DownForceScale() const { return m_downForceScale; }

    // ---- Collisions (ServerCarCollisions.cpp) ----
    void CollideWithTrack();
    void HandleWallCollision(float depth, HVector2 normal, HVector2 worldPos);
    uint32_t GetOverlapCars() const;
    void CollideWithCar(ServerCar& otherCar);
    void HandleCarCollision(ServerCar& otherCar, float depth, HVector2 normal, HVector2 worldPos);
    void ApplyCarCollisionDamage(float impulseMagnitude);

    // ---- Driving controller and race step (ServerCarDriving.cpp) ----
    void PreUpdate();
    void RaceUpdate(float dt);
    void QualifyingUpdate(float dt);
    void UpdateDriving(float dt);
    void UpdateDriverPedalControl(float currentSpeed);
    float GetSteeringTowardsTarget(float dt);
    float GetMaxSpeed() const;
    float GetMaxSpeedToOtherCar(const CarObstacleInfo& info, float maxSpeed, float minSpacing,
                                bool shouldForceDistance, float& timeToOtherCar);
    static float GetTimeToOtherCar(float distance, float initialVelocity, float finalVelocity, float maxAcceleration,
                                   float maxDeceleration);
    float GetMaxSpeedOnStraights() const;
    void GetMaxSpeedOnWideCorner(float& multiplier, float& maxSpeedMs) const;
    void GetMaxSpeedOnNarrowCorner(float& multiplier, float& maxSpeedMs) const;
    float GetMaxAcceleration(float startSpeed) const;
    float GetMaxDeceleration(float startSpeed) const;
    void UpdateAccelerationScale();
    void UpdateDecelerationScale();
    float MaxSpeed() const { return m_maxSpeed; }
    void SetMaxSpeed(float value);
    bool OnStraight() const { return m_onStraight; }
    bool IsStuck() const;
    const std::array<float, 5>& AccelSpeedTime() const { return m_accelSpeedTime; }
    const std::array<float, 5>& DecelSpeedTime() const { return m_decelSpeedTime; }
    float CurrentMaxAcceleration() const { return m_currentMaxAcceleration; }
    float CurrentMaxDeceleration() const { return m_currentMaxDeceleration; }
    const CarObstacleInfo& SlowDownForCar() const { return m_slowDownForCar; }

    // ---- Track progress, laps, ranks and metrics (ServerCarProgress.cpp) ----
    int32_t NextSpan() const;
    int32_t PrevSpan() const;
    int32_t NextNextSpan() const;
    void PassSpans(int32_t numPassed);
    void HandlePassingSpan(int32_t span, bool& isPassingPitLaneSpan);
    void HandlePassingSpanSafety(int32_t span);
    float GetSpanDataForPointOnCar(HVector2 worldPos2d, int32_t& span0, int32_t& span1) const;
    void UpdateTrackDistance();
    void SetLapDistance(float value);
    float CompletedLapDistance() const;
    float TrackDistance() const override { return m_progress.TrackDistance; }
    void SetTrackDistance(float value) { m_progress.TrackDistance = value; }
    float GetLapDistanceTravelledLastTick() const { return m_progress.LapDistanceTravelledLast; }
    float LapDistance() const { return m_progress.LapDistance; }
    float TotalLapProgress() const;
    float LapProgress() const override;
    float RemainingRaceLaps() const;
    float StartingStraightAmount() const;
    void UpdateTrackSpeed();
    HVector2 GetTrackForward() const;
    void FinishSector();
    int32_t CurrentLap() const { return m_progress.CurrentLap; }
    void SetCurrentLap(int32_t value);
    float CurrentLapTime() const { return m_progress.CurrentLapTime; }
    float LastLapTime() const { return m_progress.LastLapTime; }
    float BestLapTime() const override { return m_progress.BestLapTime; }
    int32_t CurrentSectorInLap() const { return m_progress.CurrentSectorInLap; }
    void SetCurrentSectorInLap(int32_t value) { m_progress.CurrentSectorInLap = value; }
    int32_t NumberOfSectorsCompleted() const { return m_progress.NumberOfSectorsCompleted; }
    bool FinishedRace() const override { return m_progress.FinishedRace; }
    // Debug aid only: the race sets it when the car crosses the line on its last lap.
    void SetFinishedRace(bool finished) { m_progress.FinishedRace = finished; }
    int32_t QualifyingRank() const override { return m_progress.QualifyingRank; }
    void SetQualifyingRank(int32_t rank) override { m_progress.QualifyingRank = rank; }
    int32_t RaceRank() const override { return m_progress.RaceRank; }
    void SetRaceRank(int32_t rank) override { m_progress.RaceRank = rank; }
    void ForfeitRace();
    void DebugSetLap(int32_t lap) { SetCurrentLap(lap); }
    void DebugIncreaseCurrentLap() { SetCurrentLap(m_progress.CurrentLap + 1); }
    void DebugSetTrackDistance(float value) { m_progress.TrackDistance = value; }
    void DebugSetLapDistance(float value) { SetLapDistance(value); }
    bool IsInFinalSectorOfLastLap() const;
    bool IsInOrHeadingForPitLane() const;
    bool ApproachingPitStop() const;
    bool IsWaitingForFinalRaceRank() const;
    int32_t Score() const override;
    std::string RaceRankString() const;
    bool Congested() const;
    void UpdateCarMetrics(float dt);
    void ResetCarMetrics() { CarMetrics = Metrics{}; }
    float GetPercentageOfTimeOutsideOfTrack() const;
    const std::vector<float>& SectorTimes() const { return m_progress.SectorTimes; }

    // ---- Stats and performance caches (ServerCarStats.cpp) ----
    void SetCarStats(pitlune::CarStats stats);
    void InitCarStats();
    void UpdatedCachedStats(bool forceUpdate);
    pitlune::NormalisedCarStats GetTotalStatsNormalised(bool addRaceStartBuff) const;
    pitlune::StatCalculationData GetStatCalculationData(pitlune::ECarStat statType, bool addRaceStartBuff) const;
    void CalculateRaceStartStats();
    pitlune::CarStats CarStats() const { return m_stats; }
    int64_t TeamScore() const { return m_stats.m_teamScore; }
    const pitlune::DriverStats& Driver() const;
    bool IsRaceStartBonusActive() const { return m_startOfRaceBonusAmount > 0.0f; }
    const std::shared_ptr<pitlune::CarPerformanceCache>& GetNormalCarPerformanceCache() const {
        return CarPerformanceCache;
    }
    const std::shared_ptr<pitlune::CarPerformanceCache>& GetDrsCarPerformanceCacheOnStraights() const {
        return m_drsPerformanceCacheOnStraights;
    }
    const std::shared_ptr<pitlune::CarPerformanceCache>& GetDrsCarPerformanceCacheInCorners() const {
        return m_drsPerformanceCacheInCorners;
    }
    // The cache in force: a drag-reduction cache while the system is open outside Conserve.
    const pitlune::CarPerformanceCache& GetCarPerformanceCache() const;
    void SetDebugNormalisedStats(const pitlune::NormalisedCarStats& stats);
    void ClearDebugNormalisedStats() { m_useDebugNormalisedStats = false; }
    float GeneralConsistency() const { return m_generalConsistency; }
    void SetGeneralConsistency(float value) { m_generalConsistency = value; }
    float CorneringConsistency() const { return m_corneringConsistency; }
    void SetCorneringConsistency(float value) { m_corneringConsistency = value; }
    float StartOfRaceBonusAmount() const { return m_startOfRaceBonusAmount; }
    float StartOfRaceDuelBonus() const { return m_startOfRaceDuelBonus; }
    int32_t RaceStartIndex() const { return m_raceStartIndex; }
    void SetRaceStartIndex(int32_t value) { m_raceStartIndex = value; }
    pitlune::TrackProfileModifiersCache& GetTrackProfileModifiersCache() { return TrackProfileModifiersCache; }

    // ---- Racing line and overtaking (ServerCarRacingLine.cpp) ----
    void BuildRacingLine(int32_t spanIndex);
    void InferPrevSpansFromNext();
    void RebuildRacingLine(int32_t spanIndex);
    RacingSpan CreateRacingSpanWithCustomLine(int32_t spanIndex, float line);
    RacingSpan CreateRacingSpanWithCustomLine(int32_t spanIndex, float line, float lineSlack);
    RacingSpan CreateRacingSpanFromRacingLine(int32_t spanIndex);
    void UpdateRacingLineSpeeds();
    void SetRacingSpanReferenceSpeed(RacingSpan& span);
    RacingSpan GetRacingLineSpan(int32_t index) const;
    std::array<HVector3, k_racingLineLength> GetRacingLineCoordinates() const;
    void DebugOverrideRacingLine(float leftRight);
    void MoveToOpenLine(float dt, int32_t firstBlockedSpan, float line);
    void SmoothRacingLine(float dt, int32_t firstBlockedSpan, float returnWeight);
    void DriftBackToRacingLine(float dt);
    void KeepTyresWarm();
    void SetCarToPullOverFor(ServerCar* car);
    void UpdatePullOver(float dt);
    bool ShouldPullOver() const { return m_shouldPullOver; }
    ServerCar* PullOverForCar() const { return m_pullOverForCar; }
    bool TryToFindOpenLine(float lineDeviation, float nearThreshold, int32_t sectionsToFitCar, SpanBlockers blocked,
                           bool forceDistance, bool keepDistance, float& bestLine);
    float FindFarthestGap(int32_t width, SpanBlockers blocked) const;
    float FindBestLine(bool keepDistance, float lineDeviation, SpanBlockers blocked, int32_t width,
                       float nearThreshold);
    int32_t GetMaxSpeedInSpanSectionGap(int32_t start, int32_t width) const;
    float GetRacingLineLengthSquared() const;
    float GetLineLengthSquared(float t) const;
    bool TryPickClosestCarAhead(SpanBlockers blocked, bool inPitStop, CarObstacleInfo& closest);
    bool CheckIsCarSlowingDownForThisCarInSlowingDownQueue(const ServerCar& other) const;
    float GetTrackDistanceToOtherCar(const ServerCar& other) const;
    float GetMinDistanceToOtherCar(const ServerCar& other) const;
    float MinCarSpacingAhead() const;
    ServerCar* GetCarAhead() const;
    ServerCar* GetCarBehind() const;
    void ProjectCarBoundsIntoSpan(ServerCar& car, HVector2 spanLeft2d, HVector2 spanDir, float invSpanLength,
                                  float& tmin, float& tmax) const;
    void PreventCarPullingOutOfPit(ServerCar& other);
    bool IsBlueFlag(const ServerCar& other) const;
    bool IsTyreSuperiorThanOtherCar(const ServerCar& other, bool& otherShouldPullOver) const;
    bool IsPotentiallyFasterThan(const ServerCar& other, float speedFactor) const;
    bool ShouldTeamOrderPass(const ServerCar& other) const;
    bool ShouldOtherCarPullOver(const ServerCar& other, float distance) const;
    HVector2 GetSteeringTarget(float dt);
    float GetMaxSpeedForCorner(float radius) const;

    // ---- Obstacles and safety car (ServerCarObstacles.cpp) ----
    void UpdateObstacles();
    void UpdateObstaclesWhileSafetyCarOnTrack();
    void AvoidObstacles(float dt);
    void AvoidObstaclesWhileSafetyCarOnTrack(float dt);
    void DoPitLanePathFinding();
    void UpdateSafetyCarAI(pitlune::ESafetyCarState safetyCarState, bool brokenDownCarsOnTrack);
    void SetMaxDrivingStyleToNeutral();
    ServerCar* CarToOvertake() const { return m_carToOvertake; }
    const std::array<uint8_t, 12>& SpanSectionMaxSpeed() const { return m_spanSectionMaxSpeed; }

    // ---- Duels: pairing conditions, scores, per-sub-step bookkeeping (ServerCarDuels.cpp) ----
public:
    void InitDuels();
    // The car's duel bookkeeping, first thing in its race step: easy prey and the pit lane end
    // a duel in the opponent's favour, the cool-down runs outside duels, and a duel times out,
    // fails or completes.
    void UpdateDuel(float dt);
    // Whether this car may attack the car ahead; a priority start is won whatever the scores.
    bool CanStartDuel(const ServerCar& opponent, bool& isPriority) const;
    // Draws this car's next duel random value, so the attacker's score must be taken first.
    float GetDuelScore(EDuelRole role);
    float GetStatsScoreForDuel(EDuelRole role) const;
    float GetWetnessDuelBonus() const;
    void StartDuel(EDuelRole role, ServerCar* other, EDuelOutcome outcome);
    void FinishDuel();
    void CancelDuel();
    void UpdateDuelMetrics();
    bool IsAttackerInFrontOfDefender() const;
    EDuelRole DuelRole() const { return m_duel.Role; }
    EDuelOutcome LastDuelOutcome() const { return m_duel.LastOutcome; }
    // Duels lost in a row (a win starts the count again).
    int32_t ConsecutiveDuelFails() const { return m_duel.ConsecutiveFails; }
    bool IsDueling() const { return m_duel.Role != EDuelRole::None; }
    bool WonDuel() const;
    bool CanParticipateInDuel() const;
    bool CanBeOvertaken() const { return !m_onStartingStraight && !IsDueling(); }
    bool IsDuelCooldownOver() const { return m_duel.CooldownTimer <= 0.0f; }
    bool IsEasyToOvertake() const;
    bool IsCarEasyToOvertake(const ServerCar& other) const;
    bool IsPlayerOrRival() const;
    float DuelCooldown() const;
    float DebugDuelCooldown() const { return m_duel.CooldownTimer; }
    float CurrentDuelDuration() const { return m_duel.CurrentDuration; }
    ServerCar* DuelOpponent() const { return m_duel.Opponent; }
    // The closest car ahead found by the last obstacle scan (read by the race manipulator).
    const CarObstacleInfo& ClosestCar() const { return m_closestCar; }
    std::string DuelInfoDebugStr() const;

private:
    // The cool-down a finished duel starts: the drag-reduction value while the system is open.
    float FullDuelCooldown() const;
    // Both cars' duels end, the opponent's first; the outcomes stay as they are.
    void FinishDuelForBoth();
    void UpdateDuelInProgress(float dt);

    // ---- Drag-reduction system: opening, cool-down, AI use (ServerCarDrs.cpp) ----
public:
    bool IsDrsOpen() const { return DrsBuff.IsActive(); }
    // The car's DRS strength against the stat's card cap (not clamped), or 1 for a team class
    // the rules force to the maximum.
    float DrsScale() const;
    bool HasDrsStat() const { return DrsScale() > 0.0f; }
    bool CanUseDrs() const;
    bool IsTyreConditionGoodForDrsActivation() const;
    bool IsActivationLapCompleted() const;
    float CalculateActivationProgress() const;
    // The share of the required laps still to drive; 0 once they are driven.
    float ActivationProgress() const;
    bool IsInDrsReach() const;
    bool HasAccessToAutoDrs() const;
    const pitlune::DrsAIStrategy& DrsAIStrategy() const;
    // The player's command and the AI both open the system here; true when it opened.
    bool TryOpenDrs();
    void ApplyDrsBoost();
    // After the driving update: cool-down, open time, state, then the AI's use.
    void UpdateDrs(float dt);
    void UpdateDrsCooldown(float dt);
    void UpdateDrsBoostTime(float dt);
    void UpdateDrsState();
    void UpdateDrsAI();
    void StartDrsCooldown();
    void SearchForLongStraight(const pitlune::DrsAIStrategy& strategy);
    bool IsOnLongStraight() const;
    // Shares of the open time and cool-down left, 0 to 1 (0 while the maximum is 0).
    float DrsBoostTimeProgress() const;
    float DrsCooldownProgress() const;
    // A car rebuilt from a tick takes its timers back from the shares.
    void SetDrsBoostTimeProgress(float progress);
    void SetDrsCooldownProgress(float progress);
    float DrsCooldownMaxInMilliseconds() const;

private:
    // Whether a flag word of the DRS configuration names the car's team class.
    bool DrsFlagsNameTeamClass(int32_t flags) const;
    std::shared_ptr<pitlune::CarPerformanceCache> MakeDrsBoostedCache(const pitlune::DrsBuffConfig& buffs,
                                                                      std::string_view where) const;
    // Race-log lines of the car, written through its own log sink.
    void LogDuelCooldownOver() const;
    void LogDrsActivated(float boostTime, float cooldown) const;

    // ---- Pit bay, queueing, the stop, its timing and bookkeeping (ServerCarPitStops.cpp) ----
public:
    bool PittingThisLap() const override { return m_pit.DoPitStop; }
    // A change rebuilds the racing line from the next span, so it follows the new path.
    void SetPittingThisLap(bool value);
    void AssignPitStop();
    // Whether a pit command (tyres, or None to cancel) may change the car's pit flag now.
    bool CanSetPitState(pitlune::ETyreType tyreType) const;
    void StartQueuing();
    void StartPitting();
    // The stop's work: tyres, condition, battery, repair, boost. The phone's predictor also
    // applies a stop to its own car through it.
    void ApplyPitStopChanges();
    void UpdatePitStopTimer(float dt);
    void UpdatePitQueueTimer(float dt);
    // Simulated seconds of the tyre change at the current lap's random factor and boost.
    float GetPitTyreChangeTime() const;
    bool WorkingInPit() const { return m_pit.RemainingTime > 0.0f; }
    bool QueueingForPit() const { return m_pit.RemainingQueueTime > 0.0f; }
    bool WillChangeTyresThisTick(float dt) const;
    bool WillStopQueueingThisTick(float dt) const { return dt >= m_pit.RemainingQueueTime; }
    void WaitBehindPittingCar(const ServerCar& other);
    // Holds the car in its bay a little longer while another car passes.
    void DelayPitExit() { m_pit.WaitToLeave = k_timeFromEndOfPitToSwapTyres; }
    pitlune::EPitState PitState() const;
    pitlune::ETyreType NextPitTyres() const { return m_pit.NextTyres; }
    void SetNextPitTyres(pitlune::ETyreType tyres) { m_pit.NextTyres = tyres; }
    float BestPitStopTime() const { return m_pit.BestStopTime; }
    float RemainingPitTime() const { return m_pit.RemainingTime; }
    float RemainingPitQueueTime() const { return m_pit.RemainingQueueTime; }
    float CurrentPitRepairTime() const { return m_pit.CurrentRepairTime; }
    float PitWaitToLeave() const { return m_pit.WaitToLeave; }
    // ServerCar.h does not include the calculator: it is named here, and the car's .cpp files
    // that use it include it.
    const PitTimeCalculator& PitTimes() const;

private:
    // The timers of the driving update, every sub-step, for every car but the safety car.
    void UpdatePitTimers(float dt);
    // 0 without an active boost; the boost's pit-stop share of the rules' maximum otherwise.
    float PitStopBoostScale() const;

    std::unique_ptr<PitTimeCalculator> m_pitTimeCalculator;

    // ---- Tyre wear and range, power-unit battery, boosts (ServerCarTyres.cpp) ----
public:
    // Tyre range, in metres unless named in laps.
    float GetDriverTyreWearScale() const;
    float GetTyreRangeMeters(pitlune::ETyreType tyre, pitlune::EDrivingStyle style) const;
    float GetTyreRangeMeters(pitlune::ETyreType tyre) const;
    float TyreRangeMeters() const;
    float GetTyreRangeInLaps(pitlune::ETyreType tyre, pitlune::EDrivingStyle style) const;
    float RemainingTyreDistance() const;
    float RemainingTyreLaps() const;
    float RemainingRaceDistance() const;
    // The grid's compound (or the player's starting choice): the fitting history starts over.
    void SetInitialTyres(pitlune::ETyreType tyre);
    void UpdateTyres(float dt, float speed, bool isSafetyCarOut);

    // Battery: a drain per lap (negative recharges), applied by the share of a lap driven.
    float GetPowerUnitBatteryDrainPerLap(pitlune::EDrivingStyle style) const;
    float GetPowerUnitBatteryDrainagePerLap() const;
    void UpdatePowerUnitBattery();
    void OnPowerUnitBatteryReachedZero();
    void RechargePowerUnit(float amount) { PowerUnitBattery = amount; }
    void RechargePowerUnitBatteryAtPitStop();
    void DebugSetNormalizedPowerUnitBattery(float value);

    // Spends the team's boost (a bot's is switched on without being used up).
    void ApplyBoost();

private:
    // The air temperature's scale of tyre wear.
    float TyreWearScaleAtCurrentTemperature() const;

    // ---- Driving style and the AI's style, pit and tyre decisions (ServerCarStrategy.cpp) ----
public:
    pitlune::EDrivingStyle DrivingStyle() const { return m_currentDrivingStyle; }
    // Every style change goes through here; Attack is refused on a drained battery, under the
    // safety car and while broken down.
    void SetDrivingStyle(pitlune::EDrivingStyle style);

    // A bot standing in for a player switches between Attack and the rules' default style.
    void MakeAIDrivingStyleChanges(float dt);
    // An AI-driven car decides when to pit, every sub-step until the flag is set.
    void MakeAIPitCommands(float dt);
    // Sets the pit flag and picks the tyres for the stop from the weather's rain forecast.
    void ScheduleNextPit();
    pitlune::ETyreType PickNextTyres(float timeToRain, float durationOfRain) const;
    bool ShouldCarUseWetTyres(float timeToRain, float durationOfRain) const;
    // The next dry compound after the fitted one, to split AI teammates on the grid.
    pitlune::ETyreType PickNextDryTyre() const;

    bool IsOnSameTeam(const ServerCar& other) const { return m_teamIndex == other.m_teamIndex; }
    // The race's weather system (the elaborated name declares the class in this namespace).
    WeatherSystem& Weather() const;
    float DrivingStyleTimer() const { return m_currentDrivingStyleTimer; }

private:
    // Whether a bot may go to (or stay in) Attack under the rules' start or continue thresholds.
    bool CanBotAttack(bool continuing) const;
    // The safety-car and last-lap situations in which an AI car must not pit.
    bool MustNotPit() const;

    // ---- Crash checks and breakdowns (ServerCarBreakdowns.cpp) ----
public:
    // Collision damage does not count in tutorial races, under the safety car, for the safety
    // car, for a retired or finished car, or on the way into the pit lane.
    bool IsIgnoringCollisions() const;
    // Due to crash and taking damage: such a car loses grip, stops avoiding cars and does not pit.
    bool IsTryingToCrash() const;
    // Called on every wall hit and every car hit the car does not ignore.
    void CheckCrash(pitlune::ECrashType crashType);
    void OnCarCrashed(pitlune::ECrashType crashType);
    bool WaitingToBeRemoved() const { return RetiredState() == pitlune::ERetiredState::Crashed; }

    bool IsBrokenDown() const { return m_breakdown.State == EBreakdownState::BrokenDown; }
    bool IsWaitingToBreakDown() const { return m_breakdown.State == EBreakdownState::WaitingToBreakDown; }
    EBreakdownState BreakdownState() const { return m_breakdown.State; }
    void DisableBreakdown() { m_breakdown.State = EBreakdownState::CantBreakDown; }

    // The car loses power from here on and limps to the pits.
    void Breakdown();
    // The last part of the race step: a due breakdown starts, a running one grows more severe.
    void UpdateBreakdowns();
    void CalculateBreakdownDistances();
    void UpdateBreakdownSeverity();
    // The fixed friction of a broken-down car while it brakes, by 100 km/h speed band.
    float GetBreakdownTyreFriction(float speed) const;

    float PowerReductionFactor() const { return m_breakdown.PowerReductionFactor; }
    float BreakdownSeverity() const { return m_breakdown.CurrentSeverity; }
    float RemainingTrackToReachFullBreakdownSeverity() const { return m_breakdown.RemainingTrackToReachFullSeverity; }
    float DistanceToReachFullBreakdownSeverity() const { return m_breakdown.DistanceToReachFullSeverity; }

    // ---- Tick records and reconciliation from a server tick (ServerCarTicks.cpp) ----
public:
    // Every field of the fast record from the car; a next span outside the layout is logged the
    // first time it happens and sent as it is.
    Messages::CarTickFast GetCarFastTick();
    Messages::CarTickSlow GetSlowTick() const;
    Messages::CarInitTick GetInitTick() const;
    // Overwrites the car's pose, progress, tyres, style, retirement, breakdown, DRS state and pit
    // hold from a server record and rebuilds its racing line from the record's next span. What
    // the record does not carry keeps the car's own values.
    void ReconcileWithTick(const Messages::CarTickFast& tickUpdate);

    // The safety car's pit state as the phones show it: in the pit bay while not in play.
    static pitlune::EPitState ConvertSafetyStateToPitState(pitlune::ESafetyCarState safetyCarState);
    // How far along its team's pit-lane spline a player's or rival's car is, 0 to 65535; 0 for
    // other cars and outside the slow part of the pit lane.
    uint16_t GetPitProgress() const;
    // The last cars in start order show a bad start on the starting straight; afterwards any
    // wheel on gravel or skidding hard.
    bool IsOffTrackOrSkidding() const;

    // A wheel whose skid force is above this shows as skidding (N).
    static constexpr float k_skidForceThreshold = 2500.0f;

private:
    // Logs a next span outside the layout once per car, whichever side finds it first.
    bool ReportSpanOutOfRangeOnce(int32_t span);
    void ApplyPitStateFromTick(pitlune::EPitState pitState);
    void RebuildRacingLineFromTick(int32_t nextSpan);

public:
    // ---- Public state ----
    CarTransform2D Transform;
    CarPhysicsBody2D PhysicsBody;
    CarCrashBehaviour CrashBehaviour;
    ServerCarManager* Cars = nullptr;
    bool DisableBreakdownsAndCollisions = false;
    float movingError = 0.0f;
    pitlune::DrsBuff DrsBuff;
    DrsTimerState DrsTimers;
    std::string OverrideTeamName;
    Metrics CarMetrics;
    QZSimulation::RacingLine RacingLine;
    bool ShouldSlowDownForOpponent = false;
    int32_t PrevPrevSpan = 0;
    bool InPitLane = false;
    float PowerUnitBattery = 0.0f;
    float LastPowerUnitBatteryDelta = 0.0f;
    bool IsColliding = false;
    int32_t FinalRaceRank = -1;
    float GapTime = 0.0f;
    float TrackSpeed = 0.0f;
    RaceStartCalculationInfo RaceStartInfo;
    pitlune::NormalisedCarStats NormalisedStats;
    std::shared_ptr<pitlune::CarPerformanceCache> CarPerformanceCache;
    // All zero until the race director computes the track-profile buffs.
    pitlune::TrackProfileModifiersCache TrackProfileModifiersCache{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    pitlune::ETyreType CurrentTyres = pitlune::ETyreType::Soft;
    float LastTickTyreWear = 0.0f;
    float TyreCondition = 1.0f;
    float TyreMetersTravelled = 0.0f;
    float CumulativeWheelTimeOnTrack = 0.0f;
    float CumulativeWheelTimeOnGravel = 0.0f;
    float CumulativeWheelTimeOnGrass = 0.0f;

    base::Event<int32_t, int32_t, int32_t, float> OnFinishSector;  // car index, lap, sector in lap, real time
    base::Event<int32_t, int32_t, float> OnFinishLap;              // car index, lap, real time
    base::Event<> OnFinishRace;
    // Written as the car steps, read only by tests, tools and debug views.
    DebugReadouts Debug;

private:
    friend struct ServerCarTestAccess;

    // Logging through the race's logger, or the debug log when the car has none.
    void Log(HDebugLevel level, const std::string& message) const;
    void LogInfo(const std::string& message) const { Log(HDebugLevel::Information, message); }
    void LogError(const std::string& message) const { Log(HDebugLevel::Error, message); }

    void PlaceAt(HVector3 position, const KilnEngineNetStandard::HQuaternion& rotation);
    void PlaceInTeamBay(float distanceBefore);

    const pitlune::GameRules& rules() const { return *m_rules; }
    const TrackLayout& layout() const;
    SharedRaceState& raceState() const { return *m_raceState; }
    ServerCarManager& cars() const;
    ServerCar* CarAt(int32_t carIndex) const;
    bool IsSafetyCarActive() const;

    // Physics helpers.
    float ApplyTyreForcesAlong(HVector2 wheelPosLocal, float grip, float driveForce, HVector2 f, HVector2 r);
    HVector2 WorldWheelPos(int32_t index, HVector2 pos, float sin, float cos) const;
    float TrackSurfaceFriction(pitlune::WheelSurface surface) const;
    pitlune::WheelSurface SurfaceOnSide(HVector2 wheel, const Plane2d& outer, const Plane2d& asphalt,
                                        const Plane2d& gravel, pitlune::WheelSurface trackSurface) const;
    // Driving helpers.
    float EarlyBraking(float currentSpeed, float brake);
    float StopDistanceAggressiveness() const;
    // Obstacle helpers.
    void MarkInterval(RacingSpan& slot, int32_t otherIndex, int32_t otherRank, float tmin, float tmax,
                      bool followed, float otherSpeed);
    bool FollowClosestCarOrSearch(float lineDeviation, float nearThreshold, int32_t width, SpanBlockers blocked,
                                  bool forceDistance, int32_t firstBlockedSpan, float dt);
    float DefenderSlowdownDistance() const;
    // False when the duel has no opponent and the decision ends there.
    bool OvertakeAsAttacker(SpanBlockers blocked, int32_t width, int32_t firstBlockedSpan, float dt);

    // Identity.
    pitlune::ECarType m_type;
    pitlune::Team m_team;
    int32_t m_teamIndex;
    int32_t m_driverIndex;
    int32_t m_carIndex = -1;
    std::string m_playerId;

    // Race-strategy seams (the strategy reads and writes these).
    float m_currentDrivingStyleTimer = 0.0f;
    std::array<pitlune::ETyreType, 3> m_dryTyreTypesByPerformance{pitlune::ETyreType::Soft, pitlune::ETyreType::Medium,
                                                                 pitlune::ETyreType::Hard};
    BreakdownStatus m_breakdown;

    std::shared_ptr<Logger> m_logger;  // never null
    std::array<base::EventHandle, 2> m_crashBehaviourSubscriptions;
    bool m_nextSpanHasGoneOutOfRange = false;
    std::shared_ptr<pitlune::BoostRaceData> m_boost;
    ServerCar* m_cachedTeammateCar = nullptr;
    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<const pitlune::GameRules> m_rules;
    std::shared_ptr<const TrackLayout> m_layout;
    int32_t m_crashSectorDelta = 0;
    pitlune::EDrivingStyle m_currentDrivingStyle = pitlune::EDrivingStyle::Neutral;
    int32_t m_originalCarPerformanceCacheHash = std::numeric_limits<int32_t>::min();
    // The cache before the last rebuild: the next rebuild writes into it when nothing else holds
    // it, so a running race rebuilds without allocating and a held cache never changes.
    std::shared_ptr<pitlune::CarPerformanceCache> m_spareCarPerformanceCache;
    std::shared_ptr<pitlune::CarPerformanceCache> m_drsPerformanceCacheOnStraights;
    std::shared_ptr<pitlune::CarPerformanceCache> m_drsPerformanceCacheInCorners;
    DuelState m_duel;

    // Physics.
    std::array<float, k_numWheels> m_tyreFriction{};
    float m_totalTyreFriction = 0.0f;
    std::array<float, 5> m_accelSpeedTime{0.0f, 2.4f, 4.4f, 8.4f, 15.0f};
    std::array<float, 5> m_decelSpeedTime{0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    float m_downForceScale = 1.0f;
    float m_halfLift = 1.0f;
    bool m_hardStop = false;
    float m_acceleratorPedal = 0.0f;
    float m_brakePedal = 0.0f;
    int32_t m_onStraightLookAhead = 6;
    float m_steering = 0.0f;
    bool m_onStartingStraight = true;
    int32_t m_congestion = 0;
    std::array<uint8_t, 32> m_openCarRacingLineIndex{};
    std::array<uint8_t, 12> m_spanSectionMaxSpeed{};
    CarObstacleInfo m_slowDownForCar;
    CarObstacleInfo m_closestCar;
    ServerCar* m_carToOvertake = nullptr;
    bool m_shouldPullOver = false;
    ServerCar* m_pullOverForCar = nullptr;
    float m_maxPullOverTime = 0.0f;
    SpanBlockers m_summedSpanBlockers;
    SpanBlockers m_tempSpanRanks;
    bool m_isInFirstRaceSector = true;
    float m_realLine = 0.0f;
    float m_distanceFromLeft = 0.0f;
    bool m_onStraight = false;

    PitStopState m_pit;

    // Collisions.
    int32_t m_numWallCollisions = 0;
    int32_t m_numCarCollisions = 0;

    // Progress.
    ProgressState m_progress;

    // Speed limits of the driving update.
    float m_maxSpeed = 0.0f;
    float m_currentMaxAcceleration = 0.0f;
    float m_currentMaxDeceleration = 0.0f;

    // Stats.
    bool m_useDebugNormalisedStats = false;
    pitlune::NormalisedCarStats m_debugNormalisedStats;
    int32_t m_numberOfStats = 10;
    pitlune::CarStats m_stats;
    bool m_hasBoost = false;
    bool m_isRaceStartBonusActive = false;
    bool m_isRaceStartOver = false;
    float m_startOfRaceBonusAmount = 0.0f;
    float m_startOfRaceDuelBonus = 1.0f;
    int32_t m_raceStartIndex = 0;
    float m_generalConsistency = 1.0f;
    float m_corneringConsistency = 1.0f;

    std::array<Wheel, k_numWheels> m_wheels{};
};

// The spans a car touches, for the race's span occupancy map.
SpanCarMap::CarSpans TouchedSpansOf(const ServerCar& car);

}  // namespace QZSimulation
