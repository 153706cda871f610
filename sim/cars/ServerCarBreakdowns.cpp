// Crash checks on collisions, and breakdowns.

#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/cars/SharedRaceState.h"
#include "sim/cars/TrackLayout.h"
#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

namespace {

constexpr float k_msToKph = 3.6f;

}  // namespace

bool ServerCar::IsIgnoringCollisions() const {
    if (DisableBreakdownsAndCollisions || IsSafetyCarActive() || IsSafetyCar() || Retired() || m_finishedRace) {
        return true;
    }
    return m_layout && IsInOrHeadingForPitLane();
}

bool ServerCar::IsTryingToCrash() const { return CrashBehaviour.IsReadyToCrash && !IsIgnoringCollisions(); }

void ServerCar::CheckCrash(pitlune::ECrashType crashType) {
    if (!IsTryingToCrash()) return;
    CrashBehaviour.Crash(crashType);
    m_crashSectorDelta = CrashBehaviour.GetCrashSectorDelta(m_numberOfSectorsCompleted);
}

void ServerCar::OnCarCrashed(pitlune::ECrashType crashType) {
    LogInfo(base::Format("[Car Crash] {0} in rank {1}, crash type: {2}, crash sector delta = {3}", *this, m_raceRank,
                         crashType, m_crashSectorDelta));
}

float ServerCar::GetBreakdownTyreFriction(float speed) const {
    const int32_t band = HMathf::FloorToInt(HMathf::Clamp(speed * k_msToKph, 0.0f, 399.0f) * 0.01f);
    return HMathf::Lerp(1.0f, m_maxBreakdownGripFactor[static_cast<std::size_t>(band)], m_breakdownCurrentSeverity);
}

}  // namespace QZSimulation
