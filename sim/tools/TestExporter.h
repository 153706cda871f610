#pragma once
// Result tables and CSV files of the balancing tools. A test's export is one folder under
// "Results" named after the test and its time stamp, with one CSV file per metric (a row per
// loadout and car, a cell per track) and the settings table. A folder of that name that
// exists already is never reused: the export takes the next free "_2", "_3", ... name.

#include "base/Determinism.h"
#include "sim/tools/BenchmarkConfig.h"
#include "sim/tools/ExportMetric.h"
#include "sim/tools/RunResult.h"
#include "sim/tools/Table.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace QZSimulation::MetricsTool {

// (message, detail) of a folder that could not be created.
using ExportErrorHandler = std::function<void(const std::string&, const std::string&)>;

// What one run configuration of a benchmark produced.
using BenchmarkRunResult = std::pair<std::shared_ptr<BenchmarkRunConfig>, std::vector<RaceResult>>;

class TestExporter {
public:
    static constexpr const char* k_resultsFolderName = "Results";

    // The folder written, or "" when a folder could not be created. Writes the file names it
    // created into written when given.
    static std::string ExportToCSV(const std::string& path, const RunResult& results,
                                   std::span<const ExportMetric> metrics, const TestSettings& settings,
                                   const ExportErrorHandler& onError, std::vector<std::string>* written = nullptr);
    // One table under "Results"/folderName as fileName + "_" + timeStamp + ".csv".
    static std::string ExportToCSV(const std::string& path, const QZSimulation::Table& table,
                                   const std::string& folderName, const std::string& fileName,
                                   const std::string& timeStamp, const ExportErrorHandler& onError,
                                   std::vector<std::string>* written = nullptr);

    static QZSimulation::Table ExportToTablePerTrack(const RunResult& results, std::span<const ExportMetric> metrics);
    // Only for the results of one track; more fail with base::InvalidOperationException
    // "Can only print results for a single track!".
    static QZSimulation::Table ExportToTablePerLoadout(const RunResult& results, std::span<const ExportMetric> metrics);
    static std::map<ExportMetric, std::vector<float>> ExportToDictionaryPerLoadout(
        const RunResult& results, std::span<const ExportMetric> metrics);

    // The cell text of a metric: the car result's value when the metric is the car's, else
    // the race result's. With only a race result, the car result is the mean of its cars.
    static std::string GetResultString(ExportMetric metric, const RaceResult& race);
    static std::string GetResultString(ExportMetric metric, const RaceResult& race, const CarRaceResult& car);
    // A race metric alone; a car metric as "Avg: .. | Min: .. | Max: .. | Std: ..".
    static std::string GetResultString(ExportMetric metric, const RaceResult& race, const CarRaceResult& mean,
                                       const CarRaceResult& min, const CarRaceResult& max, const CarRaceResult& std);
    static std::string GetResultString(ExportMetric metric, float mean, float min, float max, float std);

    // The track columns of a test's CSV files: every track that any loadout has a result on,
    // in series and then track order.
    static std::vector<std::string> GetTrackColumns(const RunResult::Groups& perLoadout);
    // The rows of a metric's CSV file: one per loadout and car, one cell per track column,
    // empty where that loadout has no result on the track.
    static std::vector<std::vector<std::string>> GetCSVRows(const RunResult::Groups& perLoadout, ExportMetric metric,
                                                            bool detailed, const std::vector<std::string>& tracks);

    // Creates the folder when missing; a failure goes to onError and gives false.
    static bool TryCreateFolder(const std::string& path, const ExportErrorHandler& onError);
};

// The benchmark table: one row per run configuration with the mean of all its races.
QZSimulation::Table ToTable(const std::vector<BenchmarkRunResult>& benchmark, const std::string& tableName,
                            std::span<const ExportMetric> metrics);

}  // namespace QZSimulation::MetricsTool
