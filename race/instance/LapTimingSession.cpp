/*
 * Answers questions about the recorded laps by filtering the one run list anew on each call, so
 * results reflect the latest AddRun.
 */
#include "race/instance/LapTimingSession.h"

namespace QZSimulation {

using pitlune::ETyreType;

std::vector<float> LapTimingSession::GetQualifyingTimes(ETyreType tyreType) const {
    std::vector<float> times;
    for (const auto& run : m_records) {
        if (run.Tyres() == tyreType) times.push_back(run.Time());
    }
    return times;
}

bool LapTimingSession::HasFinishedRunsOn(ETyreType tyreType) const {
    return static_cast<int32_t>(GetQualifyingTimes(tyreType).size()) >= k_perTyreTypeLaps;
}

// Needs at least twelve laps, three on each of the four compounds.
bool LapTimingSession::HasFinishedQualifyingRuns() const {
    for (ETyreType tyre : {ETyreType::Soft, ETyreType::Hard, ETyreType::Wet, ETyreType::Medium}) {
        if (!HasFinishedRunsOn(tyre)) return false;
    }
    return true;
}

}  // namespace QZSimulation
