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
    int32_t NumPitStops() const { return m_numPitStops; }
    void SetNumPitStops(int32_t value) { m_numPitStops = value; }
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
    float DistanceToPitEntrance() const { return m_distanceToPitEntrance; }
    int32_t CrashSectorDelta() const { return m_crashSectorDelta; }
    const std::shared_ptr<const TrackLayout>& Layout() const { return m_layout; }
    // The tools' layout swap: the car drives on the given layout from its next step (none
    // leaves it without one).
    void SetLayout(std::shared_ptr<const TrackLayout> layout) { m_layout = std::move(layout); }
    const std::shared_ptr<SharedRaceState>& RaceState() const { return m_raceState; }
    const std::vector<TyreChangeRecord>& TyreChangeRecords() const { return m_tyreChangeRecords; }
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
    float TrackDistance() const override { return m_trackDistance; }
    void SetTrackDistance(float value) { m_trackDistance = value; }
    float GetLapDistanceTravelledLastTick() const { return m_lapDistanceTravelledLast; }
    float LapDistance() const { return m_lapDistance; }
    float TotalLapProgress() const;
    float LapProgress() const override;
    float RemainingRaceLaps() const;
    float StartingStraightAmount() const;
    void UpdateTrackSpeed();
    HVector2 GetTrackForward() const;
    void FinishSector();
    int32_t CurrentLap() const { return m_currentLap; }
    void SetCurrentLap(int32_t value);
    float CurrentLapTime() const { return m_currentLapTime; }
    float LastLapTime() const { return m_lastLapTime; }
    float BestLapTime() const override { return m_bestLapTime; }
    int32_t CurrentSectorInLap() const { return m_currentSectorInLap; }
    void SetCurrentSectorInLap(int32_t value) { m_currentSectorInLap = value; }
    int32_t NumberOfSectorsCompleted() const { return m_numberOfSectorsCompleted; }
    bool FinishedRace() const override { return m_finishedRace; }
    // Debug aid only: the race sets it when the car crosses the line on its last lap.
    void SetFinishedRace(bool finished) { m_finishedRace = finished; }
    int32_t QualifyingRank() const override { return m_qualifyingRank; }
    void SetQualifyingRank(int32_t rank) override { m_qualifyingRank = rank; }
    int32_t RaceRank() const override { return m_raceRank; }
    void SetRaceRank(int32_t rank) override { m_raceRank = rank; }
    void ForfeitRace();
    void DebugSetLap(int32_t lap) { SetCurrentLap(lap); }
    void DebugIncreaseCurrentLap() { SetCurrentLap(m_currentLap + 1); }
    void DebugSetTrackDistance(float value) { m_trackDistance = value; }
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
    const std::vector<float>& SectorTimes() const { return m_sectorTimes; }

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

    // ---- Race systems, one file each (declared in their .inc files, defined in the .cpp of the
    // same name): duels, DRS, pit stops, tyres and battery, strategy, breakdowns, ticks ----
#include "sim/cars/ServerCarDuels.inc"
#include "sim/cars/ServerCarDrs.inc"
#include "sim/cars/ServerCarPitStops.inc"
#include "sim/cars/ServerCarTyres.inc"
#include "sim/cars/ServerCarStrategy.inc"
#include "sim/cars/ServerCarBreakdowns.inc"
#include "sim/cars/ServerCarTicks.inc"

public:
    // ---- Public state ----
    CarTransform2D Transform;
    CarPhysicsBody2D PhysicsBody;
    CarCrashBehaviour CrashBehaviour;
    ServerCarManager* Cars = nullptr;
    bool DisableBreakdownsAndCollisions = false;
    float movingError = 0.0f;
    pitlune::DrsBuff DrsBuff;
    float DrsCooldownCurrent = 0.0f;
    float DrsCooldownMax = 0.0f;
    float DrsBoostTimeCurrent = 0.0f;
    float DrsBoostTimeMax = 0.0f;
    EDuelRole DebugLastDuelRole = EDuelRole::None;
    float DebugLastDuelScore = 0.0f;
    float DebugLastDuelRaceStartBonus = 0.0f;
    float DebugCurrDuelRaceStartBonus = 0.0f;
    float DebugDuelOpponentDistance = 0.0f;
    EDuelRole DuelRole = EDuelRole::None;
    EDuelOutcome LastDuelOutcome = EDuelOutcome::None;
    int32_t ConsecutiveDuelFails = 0;
    float DebugSpeed = 0.0f;
    float DebugDriveForce = 0.0f;
    std::string OverrideTeamName;
    Metrics CarMetrics;
    QZSimulation::RacingLine RacingLine;
    bool ShouldSlowDownForOpponent = false;
    int32_t PrevPrevSpan = 0;
    float DebugBestLine = -1.0f;
    float DebugAngle = 0.0f;
    float DebugRadius = 0.0f;
    float DebugLookaheadDistance = 0.0f;
    HVector2 DebugTargetPos;
    bool DebugIsEarlyBraking = false;
    float DebugEarlyBrakingMaxSpeed = 0.0f;
    float DebugSpeedAdjustment = 0.0f;
    float DebugDistToOtherCar = 0.0f;
    float DebugMaxSpeedToOtherCar = 0.0f;
    int32_t PitRepairCount = 0;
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

    // Race-strategy, breakdown and pit seams (their systems read and write these).
    float m_currentDrivingStyleTimer = 0.0f;
    std::array<pitlune::ETyreType, 3> m_dryTyreTypesByPerformance{pitlune::ETyreType::Soft, pitlune::ETyreType::Medium,
                                                                 pitlune::ETyreType::Hard};
    EBreakdownState m_breakdownState = EBreakdownState::WaitingToBreakDown;
    float m_breakdownCurrentSeverity = 0.0f;
    bool m_hasCalculatedBreakdownDistances = false;
    float m_remainingTrackToReachFullBreakdownSeverity = 0.0f;
    float m_distanceToReachFullBreakdownSeverity = 0.0f;
    std::array<float, 5> m_maxBreakdownGripFactor{1.0f, 1.3f, 1.5f, 1.75f, 2.0f};
    // Multiplies the acceleration factor. It starts at 0, not 1, and only a breakdown or a pit
    // repair changes it, so a car that never broke down accelerates on the rules' minimum row,
    // as the race server computes it.
    float m_powerReductionFactor = 0.0f;

    std::shared_ptr<Logger> m_logger;  // never null
    std::array<base::EventHandle, 2> m_crashBehaviourSubscriptions;
    bool m_nextSpanHasGoneOutOfRange = false;
    std::shared_ptr<pitlune::BoostRaceData> m_boost;
    ServerCar* m_cachedTeammateCar = nullptr;
    std::shared_ptr<SharedRaceState> m_raceState;
    std::shared_ptr<const pitlune::GameRules> m_rules;
    std::shared_ptr<const TrackLayout> m_layout;
    int32_t m_numPitStops = 0;
    int32_t m_crashSectorDelta = 0;
    pitlune::EDrivingStyle m_currentDrivingStyle = pitlune::EDrivingStyle::Neutral;
    int32_t m_originalCarPerformanceCacheHash = std::numeric_limits<int32_t>::min();
    std::shared_ptr<pitlune::CarPerformanceCache> m_drsPerformanceCacheOnStraights;
    std::shared_ptr<pitlune::CarPerformanceCache> m_drsPerformanceCacheInCorners;
    ServerCar* m_duelOpponent = nullptr;
    float m_currentDuelDuration = -1.0f;
    float m_duelCooldownTimer = 0.0f;
    bool m_wasEasyDuelOpponentLastTick = false;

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

    // Pit stops.
    bool m_doPitStop = false;
    float m_remainingPitQueueTime = 0.0f;
    float m_remainingPitTime = 0.0f;
    float m_currentPitRepairTime = 0.0f;
    float m_pitWaitToLeave = 0.0f;
    AITrackPoint::EType m_pitStopType = AITrackPoint::EType::PitPlayer1;
    const AITrackPoint* m_pitStopTrackPoint = nullptr;
    int32_t m_pitStopPointIndex = 0;
    pitlune::ETyreType m_nextPitTyres = pitlune::ETyreType::None;
    float m_distanceToPitEntrance = 0.0f;
    std::vector<TyreChangeRecord> m_tyreChangeRecords;
    float m_bestPitStopTime = 0.0f;
    bool m_inOrHeadingForPitLane = false;

    // Collisions.
    int32_t m_numWallCollisions = 0;
    int32_t m_numCarCollisions = 0;

    // Progress.
    std::vector<float> m_sectorTimes;
    int32_t m_qualifyingRank = DefaultRank;
    int32_t m_raceRank = DefaultRank;
    float m_currentLapTime = 0.0f;
    float m_lastLapTime = 0.0f;
    float m_bestLapTime = 0.0f;
    int32_t m_currentSectorInLap = 2;
    int32_t m_numberOfSectorsCompleted = 0;
    int32_t m_currentLap = 0;
    bool m_firedMaxLapsLog = false;
    bool m_finishedRace = false;
    float m_maxSpeed = 0.0f;
    float m_trackDistance = 0.0f;
    float m_lapDistanceTravelledLast = 0.0f;
    float m_lapDistance = 0.0f;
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
