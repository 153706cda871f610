#pragma once
// All results of one test, in expansion order, and the errors that end a test instead: races
// that failed, or a run that was cancelled.

#include "base/DateTime.h"
#include "base/Determinism.h"
#include "base/Exceptions.h"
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

    // "Race <index>: <settings>: <message>"; the settings name the loadout, track and seed.
    std::string Describe() const;
};

// A test in which races failed: every failure, in expansion order. Its message is the one
// failure's description, or a count followed by one description per line.
class RaceFailuresException : public base::Exception {
public:
    explicit RaceFailuresException(std::vector<RaceError> errors);
    const std::vector<RaceError>& Errors() const { return m_errors; }

private:
    std::vector<RaceError> m_errors;
};

// A test whose run was stopped before all its races had run.
class RunCancelledException : public base::Exception {
public:
    RunCancelledException() : base::Exception("The run was cancelled") {}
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

    // Per track (in track-name order): the mean of each loadout's races, by loadout name.
    Groups GetPerTrackResults() const;
    // Per loadout (in order of first appearance): the mean of each track's races, by series
    // and track index.
    Groups GetPerLoadoutResults() const;
};

}  // namespace QZSimulation::MetricsTool
