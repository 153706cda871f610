/*
 * Packs a car's simulation state into fast, slow and initial records, and writes a received fast
 * record back onto a car. Packing narrows floats and counters to small integers, so a record
 * carries a rounded picture of the car. Reconciling first restores the raw state (place, velocity,
 * lap, tyres, pit state), then picks up the racing line from the next span, and last recomputes
 * what depends on them. Both directions share one flag per car that limits the out-of-range span
 * error to a single log entry.
 */
#include "sim/cars/ServerCar.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "base/Format.h"
#include "sim/cars/ServerCarManager.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "sim/race/MathHelpers.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::EPitState;

namespace {

uint16_t NormalisedToUShort(float value) { return Helpers::MathHelpers::NormalisedFloatToUShort(value); }

}  // namespace

// ---- Records ----

Messages::CarTickFast ServerCar::GetCarFastTick() {
    Messages::CarTickFast tick;
    tick.index = static_cast<uint8_t>(m_carIndex);
    tick.Yaw = Transform.Yaw();
    // Rounding up keeps a barely alive tyre apart from a dead one: a condition of 0.001 is sent as
    // 1, and 0 is sent only when nothing is left.
    tick.TyreCondition = static_cast<uint8_t>(HMathf::CeilToInt(TyreCondition * 100.0f));
    const int32_t nextSpan = NextSpan();
    if (ReportSpanOutOfRangeOnce(nextSpan)) {
        LogError(base::Format("{0} is now on span {1}, which is out of range 0-{2}", *this, nextSpan,
                              layout().NumSpans()) +
                 base::Format("Position={0}, Velocity={1}, CurrentLap={2}", Transform.Position(),
                              PhysicsBody.Velocity(), m_progress.CurrentLap));
    }
    // The span goes out even when it is out of range. ReconcileWithTick checks the range again
    // before it builds a racing line from it.
    tick.NextSpan = static_cast<int16_t>(nextSpan);
    tick.WorldPosX = Transform.Position().x;
    tick.WorldPosY = Transform.Position().y;
    tick.VelocityX = PhysicsBody.Velocity().x;
    tick.VelocityY = PhysicsBody.Velocity().y;
    // Lap and sector share one number, three sectors to a lap: lap 2, sector 1 gives 7, which
    // ReconcileWithTick splits into 7 / 3 = 2 and 7 % 3 = 1. Sectors must therefore be 0 to 2.
    // During lap 0 the sector is dropped and 0 is sent.
    tick.ElapsedSectors = static_cast<uint8_t>(m_progress.CurrentLap == 0 ? 0 : m_progress.CurrentLap * 3 + m_progress.CurrentSectorInLap);
    tick.CurrentTyres = CurrentTyres;
    tick.NextTyres = m_pit.NextTyres;
    tick.DrivingStyle = m_currentDrivingStyle;
    // The safety car's pit state comes from the shared race state, not from its own pit data, so
    // it can travel in the same field as that of the other cars.
    tick.PitState = IsSafetyCar() ? ConvertSafetyStateToPitState(raceState().SafetyCarState) : PitState();
    tick.RetiredState = RetiredState();
    tick.Braking = false;
    tick.Skidding = IsOffTrackOrSkidding();
    tick.ComponentBreakdown = IsBrokenDown();
    tick.FinishedRace = m_progress.FinishedRace;
    tick.DuelRole = m_duel.Role;
    tick.DuelLastOutcome = m_duel.LastOutcome;
    tick.IsStartOfRaceBonusActive = m_isRaceStartBonusActive;
    tick.RaceRank = static_cast<uint8_t>(m_progress.RaceRank);
    tick.PitProgress = GetPitProgress();
    tick.DrsState = DrsBuff.DrsState;
    return tick;
}

Messages::CarTickSlow ServerCar::GetSlowTick() const {
    Messages::CarTickSlow tick;
    tick.Index = static_cast<uint8_t>(m_carIndex);
    tick.PowerUnitBattery = NormalisedToUShort(PowerUnitBattery);
    tick.DrsBoostTimeProgress = NormalisedToUShort(DrsBoostTimeProgress());
    tick.DrsCooldownProgress = NormalisedToUShort(DrsCooldownProgress());
    tick.GapTime = GapTime;
    return tick;
}

Messages::CarInitTick ServerCar::GetInitTick() const {
    Messages::CarInitTick tick;
    tick.Index = static_cast<uint8_t>(m_carIndex);
    // Moves the buff from the range -1 to 1 onto 0 to 1: a buff of 0 becomes 0.5 and a buff of 0.5
    // becomes 0.75.
    tick.TrackProfileScore = HMathf::InverseLerp(-1.0f, 1.0f, TrackProfileModifiersCache.StrongStatBuff);
    tick.RaceStartIndex = static_cast<uint8_t>(m_raceStartIndex);
    return tick;
}

// ---- Derived values ----

EPitState ServerCar::ConvertSafetyStateToPitState(pitlune::ESafetyCarState safetyCarState) {
    // On the receiving side TyreChange holds the car in ApplyPitStateFromTick, while None clears
    // its timers. There is no default label, so a value outside the enum falls through to the
    // throw.
    switch (safetyCarState) {
        case pitlune::ESafetyCarState::NotInPlay:
        case pitlune::ESafetyCarState::ReturningToPit: return EPitState::TyreChange;
        case pitlune::ESafetyCarState::WaitingInPit:
        case pitlune::ESafetyCarState::LeavingPit:
        case pitlune::ESafetyCarState::Racing: return EPitState::None;
    }
    throw base::ArgumentOutOfRangeException("safetyCarState");
}

uint16_t ServerCar::GetPitProgress() const {
    if (m_team != pitlune::Team::Player && m_team != pitlune::Team::Rival) return 0;
    const TrackLayout& track = layout();
    const int32_t prev = PrevSpan();
    // The span already passed decides whether the car counts as being in the slow pit lane;
    // anywhere else the progress is 0.
    if (!track.IsSpanInPitLaneSlow(prev)) return 0;
    // Team index 0 takes the first path and every other index the second. The length test below is
    // written as a negated comparison so that it also turns away a NaN length.
    const auto& spline = m_teamIndex == 0 ? track.PlayerTeam1PitLaneSplineData : track.PlayerTeam2PitLaneSplineData;
    // A layout without its team's pit-lane path has no progress to show.
    if (!spline || !(spline->m_totalLength > 0.0f)) return 0;
    const HVector2 position = Transform.Position();
    int32_t span0 = 0;
    int32_t span1 = 0;
    // The car's position is two-dimensional, but the pit-lane path is measured in 3D. The call
    // fills in two spans and the blend between them, from which the missing altitude is
    // interpolated; the 2D y then becomes the 3D z.
    const float t = GetSpanDataForPointOnCar(position, span0, span1);
    const float altitude = HMathf::Lerp(track.GetAltitudeAtCenterOfSpan(span0), track.GetAltitudeAtCenterOfSpan(span1), t);
    const Span& passed = track.GetSpan(prev);
    const Span& next = track.GetSpan(NextSpan());
    const float distance = track.GetPitLaneSplineDistanceFromPosition(HVector3(position.x, altitude, position.y),
                                                                      *spline, passed.TrackPoint0, passed.TrackPoint1,
                                                                      next.TrackPoint1);
    // Clamping before scaling keeps the result inside 16 bits: a distance measured past the end of
    // the path gives 65535 instead of wrapping to a small number.
    const float share = HMathf::Clamp01(distance / spline->m_totalLength);
    return static_cast<uint16_t>(base::FloatToInt32(share * 65535.0f));
}

bool ServerCar::IsOffTrackOrSkidding() const {
    const auto& start = rules().RaceStartSettings;
    // In the opening seconds the skid is staged from the grid, and the wheels are not looked at.
    // With 20 cars and a setting of 3, cars with a start index of 18 or more show a skid.
    if (m_onStartingStraight && raceState().ElapsedSimTime <= start.RaceStartSkidFXDuration) {
        return m_raceStartIndex > cars().NumCarsExceptSafety() - start.NumberOfCarsToSkidWithBadStart;
    }
    // One wheel on gravel, or one above the skid threshold, is enough.
    for (const Wheel& wheel : m_wheels) {
        if (wheel.m_surface == pitlune::WheelSurface::Gravel || wheel.m_skid > k_skidForceThreshold) return true;
    }
    return false;
}

bool ServerCar::ReportSpanOutOfRangeOnce(int32_t span) {
    // False means either that the span is fine or that this car has already reported a bad one.
    // The result says whether to log, so it cannot stand in for a range check.
    if (span >= 0 && span < layout().NumSpans()) return false;
    if (m_nextSpanHasGoneOutOfRange) return false;
    m_nextSpanHasGoneOutOfRange = true;
    return true;
}

// ---- Reconciliation ----

void ServerCar::ReconcileWithTick(const Messages::CarTickFast& tickUpdate) {
    Transform.SetYaw(tickUpdate.Yaw);
    Transform.SetPosition(HVector2(tickUpdate.WorldPosX, tickUpdate.WorldPosY));
    PhysicsBody.SetVelocity(HVector2(tickUpdate.VelocityX, tickUpdate.VelocityY));

    SetCurrentLap(tickUpdate.ElapsedSectors / 3);
    SetCurrentSectorInLap(tickUpdate.ElapsedSectors % 3);

    SetRaceRank(tickUpdate.RaceRank);
    CurrentTyres = tickUpdate.CurrentTyres;
    SetNextPitTyres(tickUpdate.NextTyres);
    // The record has no separate flag for a planned stop; having next tyres chosen is what marks
    // one.
    SetPittingThisLap(tickUpdate.NextTyres != pitlune::ETyreType::None);
    if (tickUpdate.DrivingStyle != m_currentDrivingStyle) SetDrivingStyle(tickUpdate.DrivingStyle);

    CrashBehaviour.ReconcileState(tickUpdate.RetiredState);
    // The record only tells broken down from not broken down, so a clear flag becomes
    // CantBreakDown whatever other state the sender's car was in.
    m_breakdown.State = tickUpdate.ComponentBreakdown ? EBreakdownState::BrokenDown : EBreakdownState::CantBreakDown;
    DrsBuff.DrsState = tickUpdate.DrsState;

    ApplyPitStateFromTick(tickUpdate.PitState);

    const int32_t nextSpan = tickUpdate.NextSpan;
    // With 400 spans, 0 to 399 are accepted. For any other value no racing line is built, but the
    // steps further down still run.
    if (nextSpan >= 0 && nextSpan <= layout().NumSpans() - 1) {
        BuildRacingLine(nextSpan);
    } else if (ReportSpanOutOfRangeOnce(nextSpan)) {
        LogError(base::Format("{0} is now on span {1}, which is out of range 0-{2}", *this, nextSpan,
                              layout().NumSpans()) +
                 base::Format("Position={0},{1}, Velocity={2},{3}, ElapsedSectors={4}", tickUpdate.WorldPosX,
                              tickUpdate.WorldPosY, tickUpdate.VelocityX, tickUpdate.VelocityY,
                              tickUpdate.ElapsedSectors));
    }

    // These steps derive values from what was restored above, so they must stay after the
    // position, velocity, lap and racing line have been written.
    InferPrevSpansFromNext();
    if (!RemovedFromTrack()) {
        UpdateTrackDistance();
        UpdateTrackSpeed();
    }
    UpdateWheels(pitlune::TrackWetness::Dry, true, 0.0f);
}

void ServerCar::ApplyPitStateFromTick(EPitState pitState) {
    // The record carries no timers: 999 s holds the car in its bay until a record releases it.
    constexpr float kHeld = 999.0f;
    // Each record rewrites the timers, so a held car stays held while records keep saying so. A
    // state not listed clears both timers, which is what releases the car.
    switch (pitState) {
        case EPitState::Queueing:
            m_pit.RemainingQueueTime = kHeld;
            m_pit.RemainingTime = kHeld;
            break;
        case EPitState::TyreChange:
        case EPitState::Repairing: m_pit.RemainingTime = kHeld; break;
        default:
            m_pit.RemainingQueueTime = 0.0f;
            m_pit.RemainingTime = 0.0f;
            break;
    }
}

}  // namespace QZSimulation
