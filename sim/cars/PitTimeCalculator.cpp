/*
 * Works out how long a car's tyre change takes from its pit-stop stat, a spread set by the rules
 * and a boost.
 */
#include "sim/cars/PitTimeCalculator.h"

#include "sim/math/HMathf.h"
#include "sim/race/GameRules.h"
#include "base/Exceptions.h"

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;

// A stat below k_minPitStopTime is raised to it.
PitTimeCalculator::PitTimeCalculator(std::shared_ptr<const pitlune::GameRules> rules, const pitlune::CarStats& stats)
    : m_rules(std::move(rules)), m_pitStopTime(HMathf::Max(stats.PitStopTime(), k_minPitStopTime)) {
    if (!m_rules) throw base::NullReferenceException();
}

// With randomness 0.1, factors 0, 0.5 and 1 give spreads 0.9, 1.0 and 1.1. A stored time of 3 s at
// factor 0.5 with boost 0.5 becomes 3 / 1.5 = 2 s.
float PitTimeCalculator::GetPitTyreChangeTime(float performanceFactor, float pitStopBoostScale) const {
    const float randomness = m_rules->PitTimeRandomness;
    const float spread = HMathf::Lerp(1.0f - randomness, 1.0f + randomness, performanceFactor);
    const float time = spread * m_pitStopTime;
    return time / (pitStopBoostScale + 1.0f);
}

float PitTimeCalculator::GetBreakdownRepairPenaltyConstant() const { return m_rules->BreakdownRepairPenaltyConstant; }

float PitTimeCalculator::ToServerTime(float pitTime) const { return m_rules->TimeWarp * pitTime; }

}  // namespace QZSimulation
