#pragma once
// All results of one test, in expansion order, with the races that failed and why.

#include "base/DateTime.h"
#include "base/Determinism.h"
#include "sim/tools/RaceResult.h"
#include "sim/tools/TestSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QZSimulation::MetricsTool {

// A race that failed: its position in the expansion, its settings and the error's message.
struct RaceError {
    int32_t Index = 0;
    MetricsTool::RaceSettings RaceSettings;
    std::string Message;

    // "Race <index>: <settings>: <message>".
    std::string Describe() const;
};

class RunResult {
public:
    // An ordered map: entries keep insertion order.
    using Groups = std::vector<std::pair<std::string, std::vector<RaceResult>>>;

    std::string TestName;
    base::DateTime DateTime;
    std::vector<LoadoutInfo> TestLoadouts;
    bool HasRival = true;
    std::optional<LoadoutInfo> RivalLoadout;
    int32_t StartSeed = 0;
    int32_t NumberOfRuns = 0;
    std::vector<RaceResult> RaceResults;
    std::vector<RaceError> Errors;

    // Per track (in track-name order): the mean of each loadout's races, by loadout name.
    Groups GetPerTrackResults() const;
    // Per loadout (in order of first appearance): the mean of each track's races, by series
    // and track index.
    Groups GetPerLoadoutResults() const;
};

}  // namespace QZSimulation::MetricsTool
