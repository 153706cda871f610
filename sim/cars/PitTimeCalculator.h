#pragma once
// How long a car's crew works in the bay: the team's pit-stop time, spread by the lap's random
// factor and shortened by a pit-stop boost, and the conversion of simulated seconds to the
// race's time-warped seconds.

#include "base/Determinism.h"
#include "sim/race/CarStats.h"

#include <memory>

namespace pitlune {
class GameRules;
}

namespace QZSimulation {

class PitTimeCalculator {
public:
    // A team pit-stop time below 0.1 s counts as 0.1 s. The rules must be given.
    PitTimeCalculator(std::shared_ptr<const pitlune::GameRules> rules, const pitlune::CarStats& stats);

    // performanceFactor is clamped to [0, 1]; 0 gives the fastest stop of the random spread.
    float GetPitTyreChangeTime(float performanceFactor, float pitStopBoostScale) const;
    float GetBreakdownRepairPenaltyConstant() const;
    float ToServerTime(float pitTime) const;
    static float ToServerTime(float pitTime, float timeWarp) { return pitTime * timeWarp; }

    float PitStopTime() const { return m_pitStopTime; }

private:
    static constexpr float k_minPitStopTime = 0.1f;

    std::shared_ptr<const pitlune::GameRules> m_rules;
    float m_pitStopTime;
};

}  // namespace QZSimulation
