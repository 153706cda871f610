/*
 * Builds a car, resets it for a race, places it on the grid, at a span or in its team's bay, and
 * answers who it is. SetupRace and SetupSafety both start from Init, which clears the state of the
 * last run, and then place the car and fill its racing line. Every teleport goes through PlaceAt;
 * the grid and span ones also stop the body and rebuild the line, while the bay ones change only
 * the pose. The private accessors turn an absent layout, manager or weather into an exception at
 * the point of use.
 */
#include "sim/cars/ServerCar.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/PitTimeCalculator.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/math/HQuaternion.h"
#include "sim/race/GameRules.h"
#include "sim/race/HDebugWrapper.h"

namespace QZSimulation {

using KilnEngineNetStandard::HQuaternion;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using pitlune::ECarType;

namespace {

// Degrees of a rotation's heading to the car's yaw in radians.
constexpr float k_degreesToRadians = 0.017453292f;
// Three sectors a lap over the 30 laps a race can count, and the grid's partial lap.
constexpr std::size_t k_sectorTimesCapacity = 3 * 31;
// A fitting per lap at most, over the laps a tyre record can name (0 to 31).
constexpr std::size_t k_tyreChangeRecordsCapacity = 32;
// How far before its bay a car waits for its teammate: one and a half car lengths.
constexpr float k_pitWaitingDistance = 8.25f;

float YawOf(const HQuaternion& rotation) { return rotation.eulerAngles().y * k_degreesToRadians; }

}  // namespace

// The distances are half extents, so the box is 2.2 wide and 5.5 long. The point (1, 0) gives 1 -
// 1.1 = -0.1 against the right side and is inside; (1.2, 0) gives 0.1 and is outside.
const std::array<Plane2d, 4> ServerCar::carBoxPlanes{Plane2d(-1.0f, 0.0f, -1.1f), Plane2d(1.0f, 0.0f, -1.1f),
                                                     Plane2d(0.0f, -1.0f, -2.75f), Plane2d(0.0f, 1.0f, -2.75f)};

// Rules and race state are checked here; a null layout is accepted and throws only when layout()
// is first used.
ServerCar::ServerCar(const CarIdentity& identity, std::shared_ptr<SharedRaceState> raceState,
                     ServerCarManager* carManager, std::shared_ptr<const pitlune::GameRules> rules,
                     pitlune::CarStats stats, std::shared_ptr<const TrackLayout> layout, std::shared_ptr<Logger> logger)
    : Cars(carManager),
      m_type(identity.Type),
      m_team(identity.Team),
      m_teamIndex(identity.TeamIndex),
      m_driverIndex(identity.DriverIndex),
      m_carIndex(identity.CarIndex),
      m_playerId(identity.PlayerId),
      m_logger(pitlune::HDebugWrapper::Or(std::move(logger))),
      m_raceState(std::move(raceState)),
      m_rules(std::move(rules)),
      m_layout(std::move(layout)) {
    if (!m_rules || !m_raceState) throw base::NullReferenceException();
    // Room for every sector of the longest race and every tyre fitting, so that finishing a
    // sector or a pit stop never allocates.
    m_progress.SectorTimes.reserve(k_sectorTimesCapacity);
    m_pit.TyreChangeRecords.reserve(k_tyreChangeRecordsCapacity);
    SetCarStats(std::move(stats));
    SetupWheels();
    // Both handlers capture this, which stays valid because the car can be neither copied nor
    // assigned.
    m_crashBehaviourSubscriptions[0] = CrashBehaviour.OnCarRemovedFromTrack.Subscribe([this] { TeleportToTeamPits(); });
    m_crashBehaviourSubscriptions[1] =
        CrashBehaviour.OnCarCrashed.Subscribe([this](pitlune::ECrashType crashType) { OnCarCrashed(crashType); });
    // Reads m_stats, so it has to come after SetCarStats.
    m_pitTimeCalculator = std::make_unique<PitTimeCalculator>(m_rules, m_stats);
}

// Defaulted here because destroying the unique_ptr needs the full PitTimeCalculator type, which
// the header only declares.
ServerCar::~ServerCar() = default;

// Writes no qualifying rank of its own: SetupRace reads that rank afterwards to choose the grid
// slot.
void ServerCar::Init() {
    SetCurrentLap(0);
    m_progress.CurrentSectorInLap = 2;
    m_progress.NumberOfSectorsCompleted = 0;
    m_progress.CurrentLapTime = 0.0f;
    m_progress.LastLapTime = 0.0f;
    // Clearing a vector keeps its capacity, so the constructor's reservation still holds.
    m_progress.SectorTimes.clear();
    m_pit.NumPitStops = 0;
    m_pit.RepairCount = 0;
    SetPittingThisLap(false);
    // WorkingInPit is true while this is above zero; taking a time step off the largest float
    // leaves it unchanged, so the safety car's stop does not run out.
    m_pit.RemainingTime = IsSafetyCar() ? std::numeric_limits<float>::max() : 0.0f;
    CrashBehaviour.ResetRetiredState();
    m_crashSectorDelta = 0;
    TyreCondition = 1.0f;
    m_progress.LapDistance = 0.0f;
    m_progress.LapDistanceTravelledLast = 0.0f;
    m_isInFirstRaceSector = true;
    m_breakdown.State = IsSafetyCar() ? EBreakdownState::CantBreakDown : EBreakdownState::WaitingToBreakDown;
    m_startOfRaceBonusAmount = 0.0f;
    m_startOfRaceDuelBonus = 1.0f;
    InitCarStats();
    m_slowDownForCar.Reset();
    m_carToOvertake = nullptr;
    m_generalConsistency = 1.0f;
    m_corneringConsistency = 1.0f;
    PowerUnitBattery = rules().PowerUnitSettings.BatteryAmountAtRaceStart;
    // The zero time step sets the wheels up without time passing. Wetness throws when the race
    // state has no weather, so Init needs one.
    UpdateWheels(Wetness(), true, 0.0f);
    // PlaceInTeamBay throws without a stop point, so the bay is assigned before any teleport to
    // it.
    AssignPitStop();
    // Comes after SetPittingThisLap, which rebuilds the line when the flag changes, so no old span
    // outlives the reset.
    RacingLine = QZSimulation::RacingLine();
    InitDuels();
    // A player's chosen style survives the reset, also when a bot stands in for the player.
    if (!IsPlayer()) m_currentDrivingStyle = pitlune::EDrivingStyle::Neutral;
    m_currentDrivingStyleTimer = 0.0f;
    m_tempSpanRanks.Clear();
    InPitLane = false;
    m_pit.InOrHeadingForPitLane = false;
    m_onStraight = false;
    m_currentMaxAcceleration = 0.0f;
    m_currentMaxDeceleration = 0.0f;
    m_hasBoost = false;
    m_isRaceStartBonusActive = false;
    m_isRaceStartOver = false;
    ResetCarMetrics();
    m_onStraightLookAhead = 6;
    m_congestion = 0;
    m_totalTyreFriction = 0.0f;
    m_acceleratorPedal = 0.0f;
    m_brakePedal = 0.0f;
    m_distanceFromLeft = 0.0f;
    m_pit.DistanceToEntrance = 0.0f;
    GapTime = 0.0f;
    m_onStartingStraight = true;
    m_steering = 0.0f;
    TyreMetersTravelled = 0.0f;
    movingError = 0.0f;
    m_maxSpeed = 0.0f;
    m_progress.TrackDistance = 0.0f;
    TrackSpeed = 0.0f;
    LastPowerUnitBatteryDelta = 0.0f;
}

void ServerCar::SetupRace() {
    if (IsSafetyCar()) throw base::Exception("Trying to initialise safety car for race");
    Init();
    m_generalConsistency = 1.0f;
    m_corneringConsistency = 1.0f;
    // Has to follow Init, which zeroes this value and sets the lap the factor is looked up by. A
    // factor of 0.5 gives 6.
    movingError = GetCurrentPerformanceFactor() * 12.0f;
    // DefaultRank marks a car that was given no grid position.
    if (m_progress.QualifyingRank == DefaultRank) {
        LogError("Starting position not set, defaulting to CarIndex");
        m_progress.QualifyingRank = m_carIndex;
    }
    m_progress.RaceRank = m_progress.QualifyingRank;
    TeleportToStartingPosition(m_progress.QualifyingRank);
}

void ServerCar::SetupSafety() {
    if (!IsSafetyCar()) throw base::Exception("Trying to initialise non-safety car as safety");
    Init();
    SetPittingThisLap(true);
    TeleportToTeamPits();
    // The bay teleport builds no racing line, so the window is filled here, span by span from the
    // bay's stop point. The previous spans are inferred from that window and so come last.
    int32_t span = layout().GetPointFirstSpan(m_pit.StopPointIndex);
    for (int32_t i = 0; i < k_racingLineLength; ++i) {
        RacingLine.Set(i, CreateRacingSpanFromRacingLine(span));
        span = layout().GetNextSpan(span, true);
    }
    InferPrevSpansFromNext();
}

void ServerCar::RandomiseLapQuality() {
    m_generalConsistency = 1.0f;
    m_corneringConsistency = 1.0f;
    movingError = GetCurrentPerformanceFactor() * 12.0f;
}

// Looks the factor up by car and current lap instead of drawing it, so the lap must be set before
// the call.
float ServerCar::GetCurrentPerformanceFactor() const {
    if (!raceState().LookupTable) throw base::NullReferenceException();
    return raceState().LookupTable->GetPerformanceFactor(m_carIndex, m_progress.CurrentLap);
}

void ServerCar::PlaceAt(HVector3 position, const HQuaternion& rotation) {
    // The simulation is flat: world x and z become the 2D x and y, and height is dropped.
    Transform.SetPosition(HVector2(position.x, position.z));
    Transform.SetYaw(YawOf(rotation));
}

void ServerCar::TeleportToStartingPosition(int32_t rank) {
    HVector3 position;
    HQuaternion rotation;
    layout().GetGridPositionAndRotation(rank, position, rotation);
    PlaceAt(position, rotation);
    ResetPhysics();
    UpdateTyreFriction(false);
    // The span is found from the new position, so the car must be placed before this.
    BuildRacingLine(layout().GetRacingSpanFromPosition(Transform.Position()));
    InferPrevSpansFromNext();
}

void ServerCar::TeleportToPosition(int32_t span, float line) {
    HVector3 position;
    HQuaternion rotation;
    layout().GetPositionAndRotation(span, line, position, rotation);
    PlaceAt(position, rotation);
    ResetPhysics();
    BuildRacingLine(span);
    InferPrevSpansFromNext();
}

void ServerCar::TeleportToTeamPits() { PlaceInTeamBay(0.0f); }

void ServerCar::TeleportToTeamPitsWaiting() { PlaceInTeamBay(k_pitWaitingDistance); }

void ServerCar::PlaceInTeamBay(float distanceBefore) {
    if (m_pit.StopTrackPoint == nullptr) throw base::NullReferenceException();
    const HVector3 direction = layout().GetPointDir(m_pit.StopPointIndex, true, false);
    const HQuaternion rotation = HQuaternion::LookRotation(direction, HVector3::upVector);
    HVector3 position = layout().GetPitStopPosition(*m_pit.StopTrackPoint);
    // Steps back against the lane's direction, so the waiting car stands behind its bay, facing
    // the same way.
    if (distanceBefore != 0.0f) position = position - direction * distanceBefore;
    PlaceAt(position, rotation);
}

void ServerCar::ResetPhysics() {
    PhysicsBody.Stop();
    m_steering = 0.0f;
    m_progress.TrackDistance = 0.0f;
    TrackSpeed = 0.0f;
    SetLapDistance(0.0f);
}

ServerCar* ServerCar::TeammateCar() {
    // Looked up once; a team without a second driver has no teammate.
    if (m_cachedTeammateCar == nullptr && Cars != nullptr) {
        // Driver indices are 0 and 1, so this swaps them.
        const int32_t otherDriver = 1 - m_driverIndex;
        for (const auto& car : *Cars) {
            if (car->TeamIndex() == m_teamIndex && car->DriverIndex() == otherDriver) {
                // A plain pointer to the manager's car, valid only while the manager keeps that
                // car.
                m_cachedTeammateCar = car.get();
                break;
            }
        }
    }
    return m_cachedTeammateCar;
}

// The groups overlap: a PlayerBot is both player and bot, and an AIBot is both bot and AI.
bool ServerCar::IsPlayer() const { return m_type == ECarType::Player || m_type == ECarType::PlayerBot; }

bool ServerCar::IsBot() const { return m_type == ECarType::PlayerBot || m_type == ECarType::AIBot; }

bool ServerCar::IsAI() const { return m_type == ECarType::AIBot || m_type == ECarType::AI; }

std::string ServerCar::ToString() const {
    const std::string teamName = OverrideTeamName.empty() ? pitlune::ToString(m_team) : OverrideTeamName;
    std::string who;
    // A player id takes precedence over the bot tag. An AIBot without an id, with car index 3,
    // rank 1 and driver 0, reads "[3] [Pos:1] team (BOT) Car 0".
    if (!m_playerId.empty()) {
        who = " (" + m_playerId + ")";
    } else if (m_type == ECarType::AIBot) {
        who = " (BOT)";
    }
    return base::Format("[{0}] [Pos:{1}] {2}{3} Car {4}", m_carIndex, m_progress.RaceRank, teamName, who, m_driverIndex);
}

void ServerCar::Log(HDebugLevel level, const std::string& message) const {
    switch (level) {
        case HDebugLevel::Information: m_logger->Log(message); break;
        case HDebugLevel::Warning: m_logger->LogWarning(message); break;
        // Any level other than the two above is logged as an error.
        default: m_logger->LogError(message); break;
    }
}

// SetLayout may leave the car without a layout, hence the check on each use.
const TrackLayout& ServerCar::layout() const {
    if (!m_layout) throw base::NullReferenceException();
    return *m_layout;
}

ServerCarManager& ServerCar::cars() const {
    if (Cars == nullptr) throw base::NullReferenceException();
    return *Cars;
}

ServerCar* ServerCar::CarAt(int32_t carIndex) const { return &cars().CarAtIndex(carIndex); }

bool ServerCar::IsSafetyCarActive() const { return raceState().IsSafetyCarActive; }

pitlune::TrackWetness ServerCar::Wetness() const {
    if (!raceState().m_weather) throw base::NullReferenceException();
    return raceState().m_weather->Wetness();
}

}  // namespace QZSimulation
