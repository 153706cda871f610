// The driving controller: the per-car race step, the pedals that chase the speed target
// (track span speed, pit lane, safety car, the car ahead, early braking for the spans
// ahead), steering towards the racing-line target, and the speed-banded acceleration and
// braking limits.

#include "base/Format.h"
#include "base/Exceptions.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

#include <cmath>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HVector2;
using KilnEngineNetStandard::HVector3;
using pitlune::EDrivingStyle;
using pitlune::ESafetyCarState;

namespace {

constexpr float k_msToKph = 3.6f;
// The width of one speed band, 100 / 3.6 m/s; the acceleration and braking limits divide it by the
// time a band takes.
constexpr float k_kph100InMs = 27.777779f;
constexpr float k_carLength = 5.5f;
// Speeds are clamped below 400 km/h for the band lookup, so the top band is 300 to 400 km/h.
constexpr float k_topSpeedBandKph = 399.0f;

// The 100 km/h band of a speed, 0 to 3.
int32_t SpeedBand(float startSpeed) {
    // 50 m/s is 180 km/h, which scales to 1.8 and floors to band 1. The limits also read entry
    // band + 1 of five-entry speed-time tables, so a band above 3 would run past their end.
    return HMathf::FloorToInt(HMathf::Clamp(startSpeed * k_msToKph, 0.0f, k_topSpeedBandKph) * 0.01f);
}

// The time estimate of a car closing on another, as the race server computes it.
float TimeToOtherCar(float distance, float v, float r, float a, float d) {
    // The correction term mixes speeds and times, with r / d and v / a divided first, as the
    // race server writes it.
    const float c = v < r ? -(v - r / d) : r - v / a;
    // Distance over the mean of the two speeds, plus the correction. The correction can push the
    // sum to zero or below.
    float time = distance / ((v + r) * 0.5f) + c;
    // The pedal code divides by this time, so a non-positive estimate becomes a hundredth of a
    // second, which means urgent braking rather than a reversed sign.
    if (time <= 0.0f) time = 0.01f;
    return time;
}

}  // namespace

// Refreshes the values that the rest of the step reads from members: line position, pit lane
// flags, straight or corner, and the two limits. QualifyingUpdate calls it itself; RaceUpdate does
// not, and relies on the values already being set.
void ServerCar::PreUpdate() {
    if (!IsSafetyCar()) UpdatedCachedStats(false);
    const TrackLayout& track = layout();
    const int32_t next = NextSpan();
    m_realLine = track.GetLRCoordinateOnSpan(next, Transform.Position());
    m_distanceFromLeft = track.GetSpan(next).Width * m_realLine;
    // Either neighbouring span is enough, so a car crossing the boundary at one end of the pit
    // lane still counts as inside it.
    InPitLane = track.IsSpanInPitLane(next) || track.IsSpanInPitLane(PrevSpan());
    // The look-ahead was chosen by the last SetMaxSpeed call, so this test depends on the speed
    // target of the previous pedal update.
    m_onStraight = !RacingLine.IsRacingLineSlowerThanSpeed(rules(), k_cornerMaxSpeed, m_onStraightLookAhead);
    m_pit.InOrHeadingForPitLane = RacingLine.DoesRacingLineIntersectPitLaneSpans();
    // These limits use the speed-time tables as they stand now. When RaceUpdate rebuilds the
    // tables afterwards, the cached limits keep their values until the next PreUpdate.
    m_currentMaxAcceleration = GetMaxAcceleration(Speed());
    m_currentMaxDeceleration = GetMaxDeceleration(Speed());
}

void ServerCar::RaceUpdate(float dt) {
    if (RemovedFromTrack()) return;
    if (IsSafetyCar()) {
        if (raceState().SafetyCarState == ESafetyCarState::NotInPlay) return;
    } else {
        // The tables are rebuilt before UpdateDriving because early braking looks up the
        // deceleration limit directly from them.
        UpdateAccelerationScale();
        UpdateDecelerationScale();
    }
    UpdateDuel(dt);

    m_onStartingStraight = m_progress.TrackDistance < layout().DriveStraightAtStartDistance;
    // In the first race sector the pit heading is ignored, so the car goes through normal obstacle
    // handling instead of pit lane path finding.
    const bool heading = m_isInFirstRaceSector ? false : m_pit.InOrHeadingForPitLane;
    if (!rules().DebugSettings.DisableObstacleAvoidance) {
        if (IsSafetyCarActive() && !heading) {
            UpdateObstaclesWhileSafetyCarOnTrack();
        } else {
            UpdateObstacles();
        }
        if (heading) {
            DoPitLanePathFinding();
        } else if (IsSafetyCarActive()) {
            // The branches run from the most specific case down: pit lane first, then safety car,
            // then racing. A car that is trying to crash reaches none of them and so does not
            // steer clear of the contact it needs.
            AvoidObstaclesWhileSafetyCarOnTrack(dt);
        } else if (!IsTryingToCrash()) {
            AvoidObstacles(dt);
        }
    }

    // Lap time runs in unwarped time: with a TimeWarp of 2, a step of 0.02 s adds 0.01 s.
    m_progress.CurrentLapTime += dt / rules().TimeWarp;
    UpdateDriving(dt);
    UpdateDrs(dt);

    if (IsSafetyCar()) UpdateSafetyCarAI(raceState().SafetyCarState, raceState().BrokenDownCarsOnTrack);
    if (IsSafetyCarActive()) SetMaxDrivingStyleToNeutral();
    if (m_type == pitlune::ECarType::AIBot || m_type == pitlune::ECarType::AI) MakeAIPitCommands(dt);
    if ((m_type == pitlune::ECarType::PlayerBot || m_type == pitlune::ECarType::AIBot) && !m_progress.FinishedRace) {
        MakeAIDrivingStyleChanges(dt);
    }

    // Asked again instead of reusing the test at the top, since UpdateDriving advances the track
    // removal of a retired car in between.
    if (!RemovedFromTrack()) {
        UpdateTrackDistance();
        UpdateTrackSpeed();
    }
    // From here on come battery, tyres, stuck detection and breakdowns, which stop for the safety
    // car and for cars that have retired or finished. Such cars still drive and update their track
    // distance above.
    if (IsSafetyCar() || Retired() || m_progress.FinishedRace) return;
    UpdatePowerUnitBattery();
    UpdateTyres(dt, TrackSpeed, IsSafetyCarActive());
    CrashBehaviour.UpdateStuck(IsStuck(), dt);
    UpdateBreakdowns();
}

// A reduced step: no duel, obstacles, AI decisions, tyre wear or breakdowns, and the acceleration
// and braking tables are used as they are.
void ServerCar::QualifyingUpdate(float dt) {
    m_progress.CurrentLapTime += dt / rules().TimeWarp;
    PreUpdate();
    UpdateDriving(dt);
    UpdateTrackSpeed();
}

// The order matters: the racing spans are moved on first because the speed target and early
// braking read them, and steering comes last, after passed spans have been handled.
void ServerCar::UpdateDriving(float dt) {
    const TrackLayout& track = layout();
    RacingLine.UpdateRacingSpans(track, Speed(), Transform.Position());
    UpdateDriverPedalControl(Speed());
    if (InPitLane) {
        // A car in the pit lane must have a stop point assigned, even if it is merely driving
        // through; without one the step throws.
        if (m_pit.StopTrackPoint == nullptr) throw base::NullReferenceException();
        const HVector3 entry = track.GetPitStopEntryPosition(*m_pit.StopTrackPoint);
        // The entry is a 3D point whose ground plane is x and z, so its z becomes the y of the 2D
        // position.
        m_pit.DistanceToEntrance = HVector2::Distance(Transform.Position(), HVector2(entry.x, entry.z));
    } else {
        // The largest float stands for "not near the entrance", so a less-than test on the
        // distance fails outside the pit lane.
        m_pit.DistanceToEntrance = std::numeric_limits<float>::max();
    }
    if (Retired()) CrashBehaviour.UpdateTrackRemoval(dt);
    if (!IsSafetyCar()) UpdatePitTimers(dt);

    // Rebuilt from nothing on each call, after the pit timers have been updated, so the stop is
    // released in the step in which both times have run out.
    m_hardStop = m_pit.RemainingTime > 0.0f || m_pit.RemainingQueueTime > 0.0f || RemovedFromTrack();
    if (IsSafetyCar() && raceState().SafetyCarState == ESafetyCarState::WaitingInPit) m_hardStop = true;

    // A distance of zero or less means the car has reached or passed the next span. Several spans
    // may be crossed in one step, so they are counted rather than assumed to be one.
    if (track.GetDistanceToSpan(NextSpan(), Transform.Position()) <= 0.0f) {
        // On the final lap a requested stop is not taken: in a 50-lap race this can be true up to
        // lap 49.
        const bool pitting = m_pit.DoPitStop && m_progress.CurrentLap < raceState().LapCount;
        const HVector2 position = Transform.Position();
        PassSpans(track.CountSpansCrossed(NextSpan(), HVector3(position.x, position.y, 0.0f), pitting));
    }
    m_steering = GetSteeringTowardsTarget(dt);
}

// Turns the target into the car's own frame and takes its angle from straight ahead, where local y
// points forward. The angle is scaled so that k_steeringLimit gives full lock: half that angle
// gives 0.5, and larger angles are held at 1. A retired car keeps its wheels straight.
float ServerCar::GetSteeringTowardsTarget(float dt) {
    if (Retired()) return 0.0f;
    const HVector2 target = GetSteeringTarget(dt);
    Debug.TargetPos = target;
    const HVector2 local = Transform.WorldPosToLocal(target);
    const float steering = HMathf::Clamp(HMathf::Atan2(local.x, local.y) / k_steeringLimit, -1.0f, 1.0f);
    if (std::isnan(steering)) throw base::DivideByZeroException("Divide by zero when calculating m_steering");
    return steering;
}

// Sets the target and the look-ahead together, so change the speed through here: a target below
// the corner speed looks 6 spans ahead for slow spans, a higher one 3.
void ServerCar::SetMaxSpeed(float value) {
    m_maxSpeed = value;
    m_onStraightLookAhead = value < k_cornerMaxSpeed ? 6 : 3;
}

// Settles the speed target first, lowers it for a car ahead, derives both pedals from it, then
// lets early braking press the brake harder. The last steps make sure that the two pedals are not
// pressed together.
void ServerCar::UpdateDriverPedalControl(float currentSpeed) {
    SetMaxSpeed(GetMaxSpeed());
    // One second leaves the brake formula unscaled when there is no car ahead, or when
    // GetMaxSpeedToOtherCar returns early without writing a time.
    float timeToOtherCar = 1.0f;
    if (m_slowDownForCar.HasTarget) {
        const pitlune::BrakingSettings& brakes = rules().BrakeSettings;
        const pitlune::SpeedSettings& speeds = rules().SpeedSettings;
        float spacingMultiplier = brakes.CarsMinSpacingDuringRace;
        float speedFloor = 0.0f;
        if (InPitLane) {
            spacingMultiplier = brakes.CarsMinSpacingDuringPitstop;
            // The floor keeps a queue of cars rolling at the lower end of the allowed range. In
            // normal racing it stays 0, which switches it off.
            speedFloor = pitlune::RequireRange(speeds.PitLaneSpeedRangeKph).Min / k_msToKph;
        } else if (IsSafetyCarActive()) {
            spacingMultiplier = brakes.CarsMinSpacingDuringSafetyCar;
            speedFloor = pitlune::RequireRange(speeds.SafetyCarActiveRaceSpeedRangeKph).Min / k_msToKph;
        }
        // With a length multiplier of 1.5 and a spacing multiplier of 2, the gap is 1.5 * 5.5 * 2
        // = 16.5 m.
        const float spacing = brakes.CarMinSpaceAheadLengthMultiplier * k_carLength * spacingMultiplier;
        float s = GetMaxSpeedToOtherCar(m_slowDownForCar, m_maxSpeed, spacing, InPitLane || IsSafetyCarActive(),
                                        timeToOtherCar);
        if (s < speedFloor && speedFloor > 0.0f) s = speedFloor;
        // Taking the minimum means that neither the other car nor the floor can raise the target
        // above the track's own limit.
        SetMaxSpeed(HMathf::Min(m_maxSpeed, s));
        Debug.MaxSpeedToOtherCar = m_maxSpeed;
    }

    float accelerator;
    float brake;
    if (HMathf::Approximately(currentSpeed, 0.0f)) {
        // A car at rest always pulls away, whatever its target.
        accelerator = 1.0f;
        brake = 0.0f;
    } else {
        // The pedal is the share of full acceleration that would close the speed difference in one
        // second: 5 m/s short with a limit of 10 gives 0.5.
        accelerator = m_currentMaxAcceleration > 0.0f
                          ? HMathf::Clamp((m_maxSpeed - currentSpeed) / m_currentMaxAcceleration, 0.0f, 1.0f)
                          : 0.0f;
        brake = 0.0f;
        if (m_currentMaxDeceleration > 0.0f && timeToOtherCar != 0.0f) {
            // The time to the car ahead scales the effort: 10 m/s too fast with a limit of 20
            // gives 0.5 at one second, but full braking at half a second.
            brake = HMathf::Clamp((currentSpeed - m_maxSpeed) / m_currentMaxDeceleration / timeToOtherCar, 0.0f, 1.0f);
        }
    }
    m_acceleratorPedal = accelerator;
    m_brakePedal = brake;
    // Holds the car during its stop, overriding the full throttle given to a car at rest; the
    // accelerator is cleared further down.
    if (m_pit.RemainingTime > 0.0f) m_brakePedal = 1.0f;

    Debug.IsEarlyBraking = false;
    Debug.EarlyBrakingMaxSpeed = 0.0f;
    const bool earlyBrakingOff = InPitLane && rules().GeneralSteeringSettings.DisableEarlyBrakingAtPitstop;
    if (m_brakePedal < 1.0f && !earlyBrakingOff) m_brakePedal = EarlyBraking(currentSpeed, m_brakePedal);

    if (m_brakePedal < 0.0f) m_brakePedal = 0.0f;
    if (m_brakePedal > 0.0f) m_acceleratorPedal = 0.0f;
    const bool retired = Retired();
    if (retired) m_acceleratorPedal = 0.0f;
    if (!retired && std::isnan(m_acceleratorPedal)) {
        throw base::ArithmeticException("Division by zero when calculating acceleration");
    }
    // The comparisons above are false for NaN, so a bad brake value arrives here unchanged and is
    // caught.
    if (std::isnan(m_brakePedal)) throw base::ArithmeticException("Division by zero when calculating braking");
}

// Returns the hardest braking needed by the given brake value or a span in the window, so it can
// raise the pedal but not ease it. The window depends on straight or corner and is cut off at the
// end of the racing line.
float ServerCar::EarlyBraking(float currentSpeed, float brake) {
    const pitlune::BrakingSettings& brakes = rules().BrakeSettings;
    const int32_t first = m_onStraight ? brakes.FirstSpanForEarlyBrakingOnStraights : brakes.FirstSpanForEarlyBrakingOnCorners;
    const int32_t count = m_onStraight ? brakes.SpansAheadForEarlyBrakingOnStraights : brakes.SpansAheadForEarlyBrakingOnCorners;
    const auto& slots = RacingLine.GetSpans();
    for (int32_t k = first; k < first + count && k < k_racingLineLength; ++k) {
        if (k < 0) throw base::IndexOutOfRangeException();
        const RacingSpan& slot = slots[static_cast<std::size_t>(k)];
        const float v = slot.GetMaxSpeed(rules());
        const float timeSqr = slot.TimeSqr;
        // Skips spans that the car is already slow enough for and those without a positive time;
        // written as a negation so that NaN is skipped too.
        if (!(currentSpeed > v && timeSqr > 0.0f)) continue;
        const float d = GetMaxDeceleration(currentSpeed);
        if (d == 0.0f) continue;
        // Speed to lose, over the limit, over the time to get there: from 80 to 50 m/s with a
        // limit of 30 and a squared time of 4 gives 30 / 30 / 2 = 0.5.
        const float b = HMathf::Clamp((currentSpeed - v) / d / HMathf::Sqrt(timeSqr), 0.0f, 1.0f);
        if (b > brake) {
            Debug.IsEarlyBraking = true;
            Debug.EarlyBrakingMaxSpeed = v;
        }
        brake = HMathf::Max(brake, b);
    }
    return brake;
}

float ServerCar::GetMaxSpeed() const {
    const pitlune::SpeedSettings& speeds = rules().SpeedSettings;
    float v = RacingLine.GetMaxSpeed(rules(), 0);
    if (IsSafetyCar()) v = HMathf::Min(v, speeds.SafetyCarMaxSpeedKph() / k_msToKph);
    const TrackLayout& track = layout();
    // Looks at slot 1 of the racing line rather than slot 0, so the pit lane limit applies one
    // span early.
    const int32_t endPoint = track.GetSpanEndTrackPoint(RacingLine.GetSpanIndex(1));
    const bool slowPitLane = track.GetPoint(endPoint).IsPitLaneSlow();
    if (slowPitLane || (speeds.SlowdownBeforeEnteringPitLane && ApproachingPitStop() && m_pit.DoPitStop)) {
        // This replaces the racing-line speed instead of taking the lower of the two, and it comes
        // before the safety car limit.
        return pitlune::RequireRange(speeds.PitLaneSpeedRangeKph).Max / k_msToKph;
    }
    if (IsSafetyCarActive()) {
        return HMathf::Min(v, pitlune::RequireRange(speeds.SafetyCarActiveRaceSpeedRangeKph).Max / k_msToKph);
    }
    return v;
}

float ServerCar::StopDistanceAggressiveness() const {
    const pitlune::DrivingStyleValue& value =
        IsDrsOpen() ? DrsBuff.Config.BrakeConfig.StopDistanceAggressiveness : rules().BrakeSettings.StopDistanceAggressiveness;
    return value.GetValueForDrivingStyle(m_currentDrivingStyle);
}

// Returns a target speed behind the given car and, on the full calculation, the time to reach it.
// The early returns leave timeToOtherCar as the caller set it.
float ServerCar::GetMaxSpeedToOtherCar(const CarObstacleInfo& info, float maxSpeed, float minSpacing,
                                       bool shouldForceDistance, float& timeToOtherCar) {
    if (info.Car == nullptr) throw base::ArgumentException("Null otherCar passed into GetMaxSpeedToOtherCar");
    const ServerCar& other = *info.Car;
    float gap = info.DistanceToCar;
    const float keep = info.MaintainDistance;

    // A defender beaten in its duel lets the winner through.
    if (&other == m_duel.Opponent && m_duel.LastOutcome == EDuelOutcome::AttackWin && m_duel.Role == EDuelRole::Defender) {
        const float nerf = other.IsDrsOpen() && !IsDrsOpen() ? other.DrsBuff.Config.DuelConfig.DuelDefenderSpeedNerf
                                                             : rules().DuelSettings.DuelDefenderSpeedNerf;
        return nerf * other.TrackSpeed;
    }
    if (maxSpeed <= 0.0f) return 0.0f;
    // A car ahead that is faster than this car's target cannot be caught, so no slowing is needed.
    if (other.Speed() > maxSpeed) return maxSpeed;

    // A requested distance takes over from the minimum spacing while the gap is shorter than it.
    const bool keeping = keep > 0.0f && gap < keep;
    const bool forcing = keeping || shouldForceDistance;
    const float spacing = keeping ? keep : minSpacing;
    // From here on the gap may be negative, when the car is already closer than the spacing.
    if (forcing) gap = gap - spacing;
    Debug.DistToOtherCar = gap;

    const float a = m_currentMaxAcceleration;
    const float d = m_currentMaxDeceleration;
    const float v = Speed();
    const float u = other.Speed();
    const float aggressiveness = forcing ? 0.0f : StopDistanceAggressiveness();
    const float invTwoD = 1.0f / (2.0f * d);
    const float vSqr = v * v;
    // Aggressiveness 0 allows for stopping completely, 1 just for slowing to the other car's
    // speed. At 60 m/s behind a car doing 50, with a limit of 20, that is 90 m against 27.5 m.
    const float stop = HMathf::Lerp(vSqr * invTwoD, (vSqr - u * u) * invTwoD, aggressiveness);

    float result = maxSpeed;
    if (gap - stop < spacing) {
        const float h = (2.0f * a * stop - vSqr) / (2.0f * a);
        // stop - h reduces to vSqr / (2a), the distance needed to reach the current speed from
        // rest; with a longer gap than that the car holds its speed.
        if (stop - h < gap) {
            result = v;
        } else {
            // This equals 2a * (gap + stop). With a = 10, v = 20, u = 18, stop = 10 and gap = 15
            // it is 500, giving 18 - 20 + 22.4 = 20.4 m/s. A strongly negative gap makes it
            // negative, and the target is then 0 instead of a root of a negative number.
            const float q = vSqr + 2.0f * a * (gap + h);
            result = q > 0.0f ? u - v + HMathf::Sqrt(q) : 0.0f;
        }
    }
    // While a distance is requested the car keeps moving: at least a tenth of the other's speed,
    // and not below 5 m/s.
    if (keep > 0.0f) result = HMathf::Max(result, HMathf::Max(u * 0.1f, 5.0f));
    timeToOtherCar = TimeToOtherCar(gap, v, result, a, d);
    return result;
}

float ServerCar::GetTimeToOtherCar(float distance, float initialVelocity, float finalVelocity, float maxAcceleration,
                                   float maxDeceleration) {
    return TimeToOtherCar(distance, initialVelocity, finalVelocity, maxAcceleration, maxDeceleration);
}

float ServerCar::GetMaxSpeedOnStraights() const {
    return GetCarPerformanceCache().MaxSpeedOnStraights() *
           TrackProfileModifiersCache.GetCarPerformanceBuff(m_currentDrivingStyle);
}

// The driving style buff scales both outputs, the corner multiplier as well as the top speed, so a
// change of style moves them together.
void ServerCar::GetMaxSpeedOnWideCorner(float& multiplier, float& maxSpeedMs) const {
    const float buff = TrackProfileModifiersCache.GetCarPerformanceBuff(m_currentDrivingStyle);
    const pitlune::CarPerformanceCache& cache = GetCarPerformanceCache();
    maxSpeedMs = buff * cache.MaxSpeedOnWideCorners();
    multiplier = buff * cache.SpeedMultiplierOnWideCorner();
}

void ServerCar::GetMaxSpeedOnNarrowCorner(float& multiplier, float& maxSpeedMs) const {
    const float buff = TrackProfileModifiersCache.GetCarPerformanceBuff(m_currentDrivingStyle);
    const pitlune::CarPerformanceCache& cache = GetCarPerformanceCache();
    maxSpeedMs = buff * cache.MaxSpeedOnNarrowCorners();
    multiplier = buff * cache.SpeedMultiplierOnNarrowCorner();
}

// The table holds the time at which each 100 km/h mark is reached, so the difference of two
// entries is the time for one band. Marks at 2 s and 5 s give 27.8 / 3, about 9.3 m/s², before the
// drag scale, which lowers the result here and raises it for braking.
float ServerCar::GetMaxAcceleration(float startSpeed) const {
    if (std::isnan(startSpeed)) throw base::ArgumentException("NaN passed into GetMaxAcceleration");
    const std::size_t band = static_cast<std::size_t>(SpeedBand(startSpeed));
    const float delta = m_accelSpeedTime[band + 1] - m_accelSpeedTime[band];
    const float result = k_kph100InMs / (delta * k_dragScale);
    if (std::isnan(result)) {
        throw base::Exception(base::Format("max accel is NaN, m_accelSpeedTimeDelta = {0}, m_dragScale = {1}", delta,
                                           k_dragScale));
    }
    return result;
}

float ServerCar::GetMaxDeceleration(float startSpeed) const {
    if (std::isnan(startSpeed)) throw base::ArgumentException("NaN passed into GetMaxDeceleration");
    const std::size_t band = static_cast<std::size_t>(SpeedBand(startSpeed));
    // The floor keeps the divisor positive when two braking marks are equal or out of order.
    const float delta = HMathf::Max(m_decelSpeedTime[band + 1] - m_decelSpeedTime[band], 0.01f);
    // Divided by the drag scale inside the brackets, as the race server groups it.
    const float result = k_kph100InMs / (delta / k_dragScale);
    if (std::isnan(result)) {
        throw base::Exception(base::Format("max decel is NaN, m_decelSpeedTimeDelta = {0}, m_dragScale = {1}", delta,
                                           k_dragScale));
    }
    return result;
}

void ServerCar::UpdateAccelerationScale() {
    const float s = rules().DrivingStyleSettings.DrivingStyleAccelerationScale.GetValueForDrivingStyle(m_currentDrivingStyle);
    // m_breakdown.PowerReductionFactor is 0 until a breakdown, so a healthy car uses the minimum row.
    const float f = GetCarPerformanceCache().AccelerationFactor() * m_breakdown.PowerReductionFactor;
    const pitlune::KphValue& low = rules().AccelerationSettings.AccelerationPerKphMin;
    const pitlune::KphValue& high = rules().AccelerationSettings.AccelerationPerKphMax;
    // The style scale divides the times, so a scale of 2 halves them and doubles the acceleration.
    const float inverseScale = 1.0f / s;
    // The blend is unclamped, so a factor outside 0 to 1 extends beyond the two settings rows.
    // Entry 0, the start of the first band, is not written here.
    m_accelSpeedTime[1] = inverseScale * HMathf::LerpUnclamped(low.Kph_100, high.Kph_100, f);
    m_accelSpeedTime[2] = inverseScale * HMathf::LerpUnclamped(low.Kph_200, high.Kph_200, f);
    m_accelSpeedTime[3] = inverseScale * HMathf::LerpUnclamped(low.Kph_300, high.Kph_300, f);
    m_accelSpeedTime[4] = inverseScale * HMathf::LerpUnclamped(low.Kph_400, high.Kph_400, f);
}

// Unlike acceleration, braking depends on the car's performance alone: neither driving style nor
// breakdown power loss enters the table.
void ServerCar::UpdateDecelerationScale() {
    const float f = GetCarPerformanceCache().DecelerationFactor();
    const pitlune::KphValue& low = rules().BrakeSettings.BrakingPerKphMin;
    const pitlune::KphValue& high = rules().BrakeSettings.BrakingPerKphMax;
    m_decelSpeedTime[1] = HMathf::LerpUnclamped(low.Kph_100, high.Kph_100, f);
    m_decelSpeedTime[2] = HMathf::LerpUnclamped(low.Kph_200, high.Kph_200, f);
    m_decelSpeedTime[3] = HMathf::LerpUnclamped(low.Kph_300, high.Kph_300, f);
    m_decelSpeedTime[4] = HMathf::LerpUnclamped(low.Kph_400, high.Kph_400, f);
}

bool ServerCar::IsStuck() const {
    // Pressing the brake clears the accelerator, so a car held in its pit stop does not count as
    // stuck; a car waiting in the pit queue is excluded by its timer.
    return m_acceleratorPedal > 0.0f && Speed() < 3.0f && m_pit.RemainingQueueTime <= 0.0f;
}

}  // namespace QZSimulation
