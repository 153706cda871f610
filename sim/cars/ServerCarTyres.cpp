// The car's consumables: tyre wear by distance, style, temperature and the safety car; the
// tyre-range figures the AI and the screens read; the power-unit battery's drain and
// recharge by driving style; and the team's boost, spent at pit stops.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/cars/WeatherSystem.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "base/Exceptions.h"

#include <limits>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

using pitlune::EDrivingStyle;
using pitlune::ETyreType;
using pitlune::PowerUnitPrototypeSafetyCarOptions;

namespace {

// A lap share above this in one sub-step is a teleport or a lap jump, not driving.
constexpr float k_maxTrackProgressPerTick = 0.1f;

}  // namespace

float ServerCar::GetDriverTyreWearScale() const {
    return GetCarPerformanceCache().TyreUseWearScale() * TrackProfileModifiersCache.TyreUseMultiplier;
}

float ServerCar::GetTyreRangeMeters(ETyreType tyre, EDrivingStyle style) const {
    return rules().GetTyreRangeMeters(tyre, style, GetDriverTyreWearScale());
}

float ServerCar::GetTyreRangeMeters(ETyreType tyre) const { return GetTyreRangeMeters(tyre, m_currentDrivingStyle); }

float ServerCar::TyreRangeMeters() const { return GetTyreRangeMeters(CurrentTyres, m_currentDrivingStyle); }

float ServerCar::GetTyreRangeInLaps(ETyreType tyre, EDrivingStyle style) const {
    return GetTyreRangeMeters(tyre, style) / layout().TrackDistance;
}

// Assumes the current style and normal wear; temperature and the safety car are left out. A range
// of 90,000 m at condition 0.4 leaves 36,000 m, which RemainingTyreLaps turns into 7.2 laps of a
// 5,000 m track.
float ServerCar::RemainingTyreDistance() const { return TyreRangeMeters() * TyreCondition; }

float ServerCar::RemainingTyreLaps() const { return RemainingTyreDistance() / layout().TrackDistance; }

float ServerCar::RemainingRaceDistance() const {
    const float raceLength = layout().TrackDistance * static_cast<float>(raceState().LapCount);
    // Not clamped: the result turns negative once the car's track distance exceeds the race
    // length.
    return raceLength - m_progress.TrackDistance;
}

void ServerCar::SetInitialTyres(ETyreType tyre) {
    CurrentTyres = tyre;
    // Old records are dropped first, so the starting set is always the first entry in the list.
    m_pit.TyreChangeRecords.clear();
    m_pit.TyreChangeRecords.emplace_back(tyre, m_progress.CurrentLap);
}

float ServerCar::TyreWearScaleAtCurrentTemperature() const {
    // The weather must be set before a car wears its tyres, because UpdateTyres comes through here
    // whenever the tyre has a range.
    if (!raceState().m_weather) throw base::NullReferenceException();
    return rules().TyreWearAndGripAtTemperature(raceState().m_weather->CurrentTemperature());
}

void ServerCar::UpdateTyres(float dt, float speed, bool isSafetyCarOut) {
    const float previousCondition = TyreCondition;
    const float distance = dt * speed;
    // The distance counter stops in the pit lane and on a worn-out tyre. The wear below has no
    // such condition and also applies in the pit lane.
    if (TyreCondition > 0.0f && !InPitLane) TyreMetersTravelled += distance;

    const float range = GetTyreRangeMeters(CurrentTyres, m_currentDrivingStyle);
    float wear = 0.0f;
    if (range > 0.0f) {
        // Wear is the share of the range covered in this step: 50 m on a range of 100,000 m costs
        // 0.0005 at a temperature scale of 1.
        wear = distance / range * TyreWearScaleAtCurrentTemperature();
    } else if (distance > 0.0f) {
        // A compound without range is worn out as soon as it rolls; standing still it keeps
        // its condition rather than dividing nothing by nothing.
        wear = std::numeric_limits<float>::infinity();
    }
    if (isSafetyCarOut) wear = wear * rules().SafetyLapTyreWearMultiplier;

    // The lower bound also absorbs the infinite wear of a tyre without range, which lands on
    // exactly 0.
    TyreCondition = HMathf::Max(0.0f, TyreCondition - wear);
    // Testing the previous condition as well makes this log once, on the step in which the tyre
    // runs out, and not on every step after it.
    if (previousCondition > 0.0f && TyreCondition <= 0.0f && IsPlayer()) {
        LogInfo(base::Format("{0} Tyre Level {1:P1}", *this, TyreCondition));
    }
    // Taken after the clamp, so it reflects the condition really lost. It is negative while the
    // tyre wears: a loss of 0.0005 is stored as -5.
    LastTickTyreWear = (TyreCondition - previousCondition) * 10000.0f;
}

float ServerCar::GetPowerUnitBatteryDrainPerLap(EDrivingStyle style) const {
    const float stat = NormalisedStats.PowerUnit;
    const float drain = rules().PowerUnitSettings.DrainagePerLapScale.GetUnclampedValueForDrivingStyle(style, stat);
    // The sign of the drain tells the two cases apart, a negative one being a recharge. With a
    // buff of 0.1, a drain of 0.2 per lap falls to 0.18 and a recharge of -0.2 grows to -0.22.
    const float buff = TrackProfileModifiersCache.PowerUnitDurationBuff;
    // A track that favours the power unit slows a drain and speeds up a recharge alike.
    if (drain > 0.0f) return drain * (1.0f - buff);
    return drain * (1.0f + buff);
}

float ServerCar::GetPowerUnitBatteryDrainagePerLap() const {
    return GetPowerUnitBatteryDrainPerLap(m_currentDrivingStyle);
}

void ServerCar::UpdatePowerUnitBattery() {
    if (InPitLane) return;
    const pitlune::PowerUnitSettings& settings = rules().PowerUnitSettings;
    float drainPerLap = settings.DisableDrainageAndRecharge ? 0.0f : GetPowerUnitBatteryDrainagePerLap();
    if (IsSafetyCarActive()) {
        // The safety-car choice replaces the figure worked out above. In recharge mode the
        // Conserve rate therefore applies even when drainage and recharge are switched off in the
        // settings.
        switch (settings.SafetyCarInteraction) {
            case PowerUnitPrototypeSafetyCarOptions::RechargeWhenSafetyCarInTrack:
                drainPerLap = GetPowerUnitBatteryDrainPerLap(EDrivingStyle::Conserve);
                break;
            case PowerUnitPrototypeSafetyCarOptions::FreezeWhenSafetyCarInTrack:
                drainPerLap = 0.0f;
                break;
            case PowerUnitPrototypeSafetyCarOptions::IgnoreSafetyCar:
                break;
        }
    }

    float progress = m_progress.LapDistanceTravelledLast / layout().TrackDistance;
    // The absolute value catches jumps in both directions. On a 5,000 m lap, a step of 500 m or
    // more, forwards or back, leaves the battery as it was.
    if (HMathf::Abs(progress) >= k_maxTrackProgressPerTick) {
        LogInfo(base::Format("[{0}] Power Unit Battery: track progress too big for one tick, ignoring", *this));
        progress = 0.0f;
    }

    const float previous = PowerUnitBattery;
    // The rate is per lap, so it is scaled by the share of a lap just driven: 0.2 per lap over
    // 0.001 of a lap takes 0.0002. The delta below is measured after the clamp and so shows the
    // real change.
    PowerUnitBattery = HMathf::Clamp(PowerUnitBattery - drainPerLap * progress, 0.0f, 1.0f);
    LastPowerUnitBatteryDelta = PowerUnitBattery - previous;
    // Tests the level and not the moment of crossing, so the handler runs on every update that
    // ends with an empty battery.
    if (PowerUnitBattery <= 0.0f) OnPowerUnitBatteryReachedZero();
}

void ServerCar::OnPowerUnitBatteryReachedZero() {
    // Attack cannot be kept up on an empty battery; other styles stay as they are.
    if (m_currentDrivingStyle == EDrivingStyle::Attack) SetDrivingStyle(EDrivingStyle::Neutral);
    if (IsPlayer() && m_logger->KeepsInformation()) LogInfo(base::Format("{0} Power Unit Battery Level {1:P1}", *this, PowerUnitBattery));
}

void ServerCar::RechargePowerUnitBatteryAtPitStop() {
    if (rules().PowerUnitSettings.RechargeBatteryAtPitstop) PowerUnitBattery = 1.0f;
}

void ServerCar::DebugSetNormalizedPowerUnitBattery(float value) { PowerUnitBattery = HMathf::Clamp(value, 0.0f, 1.0f); }

void ServerCar::ApplyBoost() {
    if (!m_boost) return;
    // Bots get the effect without using up any stock. Other cars must get past TryUse, and only a
    // successful use is logged.
    if (IsBot()) {
        m_boost->ActivateBoostWithoutConsuming();
        return;
    }
    if (m_boost->TryUse()) {
        LogInfo(base::Format("{0} used boost {1}. Used: {2}/{3}", *this, m_boost->Guid, m_boost->Used(), m_boost->Owned));
    }
}

}  // namespace QZSimulation
