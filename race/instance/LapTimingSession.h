#pragma once
// The laps a lap-time measuring run has recorded, per tyre: a tyre is done after three laps.

#include "base/Determinism.h"
#include "sim/race/QualifyingRun.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <vector>

namespace QZSimulation {

class LapTimingSession {
public:
    static constexpr int32_t k_perTyreTypeLaps = 3;

    LapTimingSession() { m_records.reserve(5); }

    void AddRun(const pitlune::QualifyingRun& run) { m_records.push_back(run); }
    // The times on that tyre in the order they were added.
    std::vector<float> GetQualifyingTimes(pitlune::ETyreType tyreType) const;
    bool HasFinishedRunsOn(pitlune::ETyreType tyreType) const;
    bool HasFinishedQualifyingRuns() const;

private:
    std::vector<pitlune::QualifyingRun> m_records;
};

}  // namespace QZSimulation
