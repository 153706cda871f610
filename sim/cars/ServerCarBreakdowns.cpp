// Crash checks on collisions, and breakdowns: a broken-down car loses power over a twentieth
// of a lap, brakes on a fixed friction and is pitted by the AI for a repair.

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

#include <cmath>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

namespace {

constexpr float k_msToKph = 3.6f;

}  // namespace

bool ServerCar::IsIgnoringCollisions() const {
    if (DisableBreakdownsAndCollisions || IsSafetyCarActive() || IsSafetyCar() || Retired() || m_progress.FinishedRace) {
        return true;
    }
    return m_layout && IsInOrHeadingForPitLane();
}

bool ServerCar::IsTryingToCrash() const { return CrashBehaviour.IsReadyToCrash && !IsIgnoringCollisions(); }

void ServerCar::CheckCrash(pitlune::ECrashType crashType) {
    if (!IsTryingToCrash()) return;
    // Stored before the crash is raised, so that the crash's log line reports it.
    m_crashSectorDelta = CrashBehaviour.GetCrashSectorDelta(m_progress.NumberOfSectorsCompleted);
    CrashBehaviour.Crash(crashType);
}

void ServerCar::OnCarCrashed(pitlune::ECrashType crashType) {
    LogInfo(base::Format("[Car Crash] {0} in rank {1}, crash type: {2}, crash sector delta = {3}", *this, m_progress.RaceRank,
                         crashType, m_crashSectorDelta));
}

void ServerCar::Breakdown() {
    if (Retired() || m_progress.FinishedRace) return;
    m_breakdown.State = EBreakdownState::BrokenDown;
    if (m_currentDrivingStyle == pitlune::EDrivingStyle::Attack) SetDrivingStyle(pitlune::EDrivingStyle::Neutral);
    CalculateBreakdownDistances();
}

void ServerCar::UpdateBreakdowns() {
    if (IsSafetyCar() || Retired() || m_progress.FinishedRace) return;
    switch (m_breakdown.State) {
        case EBreakdownState::WaitingToBreakDown:
            if (CrashBehaviour.IsReadyToBreakdown) Breakdown();
            // Measured afresh from the next step on, as the race server does.
            m_breakdown.HasCalculatedDistances = false;
            break;
        case EBreakdownState::BrokenDown:
            if (!m_breakdown.HasCalculatedDistances || m_breakdown.DistanceToReachFullSeverity == 0.0f) {
                CalculateBreakdownDistances();
            }
            m_breakdown.RemainingTrackToReachFullSeverity =
                HMathf::Max(0.0f, m_breakdown.RemainingTrackToReachFullSeverity - m_progress.LapDistanceTravelledLast);
            UpdateBreakdownSeverity();
            break;
        case EBreakdownState::CantBreakDown: m_breakdown.HasCalculatedDistances = false; break;
    }
}

void ServerCar::CalculateBreakdownDistances() {
    m_breakdown.HasCalculatedDistances = true;
    const float distance = layout().TrackDistance * k_lapCountToReachFullBreakdownSeverity;
    m_breakdown.DistanceToReachFullSeverity = distance;
    m_breakdown.RemainingTrackToReachFullSeverity = distance;
    UpdateBreakdownSeverity();
}

void ServerCar::UpdateBreakdownSeverity() {
    const float driven = m_breakdown.DistanceToReachFullSeverity - m_breakdown.RemainingTrackToReachFullSeverity;
    const float amount = driven / m_breakdown.DistanceToReachFullSeverity;
    if (amount >= 1.0f && m_breakdown.CurrentSeverity >= 1.0f) return;
    m_breakdown.CurrentSeverity = HMathf::Clamp01(amount);
    m_breakdown.PowerReductionFactor = HMathf::Lerp(1.0f, rules().DegradationFactor, m_breakdown.CurrentSeverity);
    if (std::isnan(m_breakdown.PowerReductionFactor)) {
        // Each of the three figures once, with its own name.
        throw base::Exception(base::Format("Power Reduction Factor is NaN, {0} = {1}, {2} = {3}, {4} = {5}",
                                           "m_breakdownCurrentSeverity", m_breakdown.CurrentSeverity,
                                           "m_distanceToReachFullBreakdownSeverity",
                                           m_breakdown.DistanceToReachFullSeverity,
                                           "m_remainingTrackToReachFullBreakdownSeverity",
                                           m_breakdown.RemainingTrackToReachFullSeverity));
    }
}

float ServerCar::GetBreakdownTyreFriction(float speed) const {
    const int32_t band = HMathf::FloorToInt(HMathf::Clamp(speed * k_msToKph, 0.0f, 399.0f) * 0.01f);
    // The clamp keeps the band in 0..3 (a speed that is not a number converts to band 0).
    return HMathf::Lerp(1.0f, m_breakdown.MaxGripFactor[static_cast<std::size_t>(band)], m_breakdown.CurrentSeverity);
}

}  // namespace QZSimulation
