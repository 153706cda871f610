/*
 * Turns the results of a run into tables and writes them as CSV files. For a test, ExportToCSV
 * settles the folder first, then derives one set of track columns and fills a table per metric
 * through GetCSVRows, and writes the settings last. The other table builders return their table to
 * the caller and touch no files. Cell texts come from the GetResultString overloads, which decide
 * whether a metric belongs to the car or to the race. Folder problems go to the error handler and
 * give an empty result, whereas a failed file write throws.
 */
#include "sim/tools/TestExporter.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "base/Format.h"
#include "sim/tools/MetricsAggregation.h"
#include "sim/tools/Utils.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace QZSimulation::MetricsTool {

namespace fs = std::filesystem;

namespace {

// Probes TryGetMetric with a default result: only the returned flag matters, and the value is
// dropped.
bool IsCarMetric(ExportMetric metric) {
    float unused = 0.0f;
    return TryGetMetric(CarRaceResult{}, metric, unused);
}

bool IsRaceMetric(ExportMetric metric) {
    float unused = 0.0f;
    return TryGetMetric(RaceResult{}, metric, unused);
}

void WriteFile(const fs::path& file, const std::string& text) {
    // Binary mode keeps the CR LF of ToCSV as it is; text mode on Windows would turn it into CR CR
    // LF. An existing file is replaced.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw base::IOException("Could not write " + file.string());
    out << text;
    // Closing flushes the buffer, so a full disk may show up only now; the stream is checked again
    // afterwards for that reason.
    out.close();
    if (!out) throw base::IOException("Could not write " + file.string());
}

// A name that becomes part of a file or folder name: anything else could write outside the folder.
bool CheckNamePart(const std::string& name, const fs::path& under, const ExportErrorHandler& onError) {
    if (Utils::IsPlainFileNamePart(name)) return true;
    // The handler is optional, and calling an empty std::function would throw, hence the test
    // before the call.
    if (onError) onError("'" + name + "' is not a plain file-name part", under.string());
    return false;
}

// Creates a new folder named base, or base_2, base_3, ... when that exists: two exports in
// the same second never share a folder.
bool TryCreateNewFolder(const fs::path& base, fs::path& created, const ExportErrorHandler& onError) {
    try {
        for (int32_t n = 1;; ++n) {
            fs::path candidate = n == 1 ? base : fs::path(base.string() + "_" + std::to_string(n));
            // create_directory tests and creates in one step and returns false for a folder that
            // exists, so no separate check can go stale in between. It does not create parents:
            // the root must be there already. The loop ends with a new folder or an exception.
            if (fs::create_directory(candidate)) {
                created = std::move(candidate);
                return true;
            }
        }
    } catch (const std::exception& error) {
        if (onError) onError(error.what(), base.string());
        return false;
    }
}

std::string RivalText(const RunResult& results, const TestSettings& settings) {
    // HasRival decides first, so a rival loadout in the results is ignored when the settings name
    // no rival.
    if (!settings.HasRival) return "AIs only, no rival";
    return results.RivalLoadout ? results.RivalLoadout->LoadoutName : "Series_Default_Loadouts";
}

using CarGroup = std::pair<std::string, std::vector<CarRaceResult>>;

// Groups keep the order in which car names first appear, and the row order of the tables follows
// from it. The cars are copied into the groups.
std::vector<CarGroup> GroupByCarName(const std::vector<CarRaceResult>& cars) {
    std::vector<CarGroup> groups;
    for (const CarRaceResult& car : cars) {
        auto found = std::find_if(groups.begin(), groups.end(), [&](const CarGroup& g) { return g.first == car.CarName; });
        if (found == groups.end()) {
            groups.emplace_back(car.CarName, std::vector<CarRaceResult>{});
            // emplace_back can move the storage and invalidate iterators, so found is set anew.
            found = std::prev(groups.end());
        }
        found->second.push_back(car);
    }
    return groups;
}

bool HasDetailedCounts(ExportMetric metric) {
    return metric == ExportMetric::QualifyingGridPosition || metric == ExportMetric::FinalGridPosition ||
           metric == ExportMetric::NumberOfOvertakes;
}

// "\n[value, count]" lines in ascending value order.
std::string DetailedCounts(const std::vector<CarRaceResult>& group, ExportMetric metric) {
    // std::map keeps the values sorted. Positions 1, 3, 1 give the lines [1, 2] and [3, 1].
    std::map<int32_t, int32_t> counts;
    for (const CarRaceResult& car : group) ++counts[base::FloatToInt32(car.GetMetric(metric))];
    // The leading line break puts the counts below the summary in the same cell; ToCSV then quotes
    // that cell.
    std::string text = "\n";
    bool first = true;
    for (const auto& [value, count] : counts) {
        if (!first) text += "\n";
        first = false;
        text += base::Format("[{0}, {1}]", value, count);
    }
    return text;
}

void RequireSingleTrack(const RunResult::Groups& perTrack) {
    // No track at all passes, so callers must handle an empty list before they use front().
    if (perTrack.size() > 1) throw base::InvalidOperationException("Can only print results for a single track!");
}

}  // namespace

bool TestExporter::TryCreateFolder(const std::string& path, const ExportErrorHandler& onError) {
    try {
        // Missing parent folders are created too. A folder that exists counts as success.
        if (!fs::is_directory(path)) fs::create_directories(path);
        return true;
    } catch (const std::exception& error) {
        if (onError) onError(error.what(), path);
        return false;
    }
}

std::string TestExporter::ExportToCSV(const std::string& path, const RunResult& results,
                                      std::span<const ExportMetric> metrics, const TestSettings& settings,
                                      const ExportErrorHandler& onError, std::vector<std::string>* written) {
    // Formatted once, so the folder and the files in it carry the same stamp.
    const std::string stamp = Utils::FormatTimeStamp(results.DateTime);
    const fs::path root = fs::path(path) / k_resultsFolderName;
    // Comes before any folder is created, because the test name goes into both the folder name and
    // the file names.
    if (!CheckNamePart(results.TestName, root, onError)) return {};
    if (!TryCreateFolder(root.string(), onError)) return {};
    fs::path folder;
    if (!TryCreateNewFolder(root / (results.TestName + "_" + stamp), folder, onError)) return {};

    const RunResult::Groups perLoadout = results.GetPerLoadoutResults();
    // Computed once for all metrics, so the files of one export share the same columns in the same
    // order.
    const std::vector<std::string> tracks = GetTrackColumns(perLoadout);
    const std::string rival = RivalText(results, settings);
    for (const ExportMetric metric : metrics) {
        const std::string metricName = pitlune::ToString(metric);
        std::vector<std::string> header{base::Format("Measuring {0} vs. {1}", metricName, rival)};
        header.insert(header.end(), tracks.begin(), tracks.end());
        // The width must be read before the header is moved into the table on the next line.
        QZSimulation::Table table(static_cast<int32_t>(header.size()));
        table.AddRow(std::move(header));
        // These rows hold a key plus one cell per track, which matches the header's width;
        // otherwise AddRow would throw.
        for (auto& row : GetCSVRows(perLoadout, metric, settings.DisplayMetricDetailedCount, tracks)) {
            table.AddRow(std::move(row));
        }
        const fs::path file = folder / base::Format("{0}_{1}_{2}.csv", results.TestName, metricName, stamp);
        WriteFile(file, table.ToCSV());
        // Recorded after the write, so the list names only files that were completed. If a later
        // write throws, the earlier files stay on disk and in the list.
        if (written) written->push_back(file.string());
    }
    const fs::path settingsFile = folder / (results.TestName + "_settings_" + stamp + ".csv");
    WriteFile(settingsFile, settings.ToTable().ToCSV());
    if (written) written->push_back(settingsFile.string());
    return folder.string();
}

std::string TestExporter::ExportToCSV(const std::string& path, const QZSimulation::Table& table,
                                      const std::string& folderName, const std::string& fileName,
                                      const std::string& timeStamp, const ExportErrorHandler& onError,
                                      std::vector<std::string>* written) {
    // Unlike a test's export, this folder is shared between calls, and only the file name is made
    // unique. The return value is the folder; the file's own path is available through written.
    const fs::path folder = fs::path(path) / k_resultsFolderName / folderName;
    if (!CheckNamePart(folderName, folder, onError) || !CheckNamePart(fileName, folder, onError)) return {};
    if (!TryCreateFolder(folder.string(), onError)) return {};
    fs::path file = folder / (fileName + "_" + timeStamp + ".csv");
    // Never replace the file of an earlier run in the same second.
    for (int32_t n = 2; fs::exists(file); ++n) {
        // Numbering starts at 2: the second file with the same name and stamp ends in _2.csv.
        file = folder / (fileName + "_" + timeStamp + "_" + std::to_string(n) + ".csv");
    }
    WriteFile(file, table.ToCSV());
    if (written) written->push_back(file.string());
    return folder.string();
}

std::vector<std::string> TestExporter::GetTrackColumns(const RunResult::Groups& perLoadout) {
    struct Column {
        int32_t series;
        int32_t track;
        std::string name;
    };
    std::vector<Column> columns;
    for (const auto& [loadout, perTrack] : perLoadout) {
        for (const RaceResult& race : perTrack) {
            // Tracks are told apart by name, and the indices used for sorting come from the first
            // race seen with that name.
            const bool seen = std::any_of(columns.begin(), columns.end(),
                                          [&](const Column& c) { return c.name == race.TrackName; });
            if (!seen) columns.push_back({race.RaceSettings.SeriesIndex, race.RaceSettings.TrackIndex, race.TrackName});
        }
    }
    // Series first, then track: series 0 track 5 comes before series 1 track 0. The stable sort
    // leaves equal pairs in the order they were found.
    std::stable_sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
        return a.series != b.series ? a.series < b.series : a.track < b.track;
    });
    std::vector<std::string> names;
    for (Column& column : columns) names.push_back(std::move(column.name));
    return names;
}

std::vector<std::vector<std::string>> TestExporter::GetCSVRows(const RunResult::Groups& perLoadout,
                                                               ExportMetric metric, bool detailed,
                                                               const std::vector<std::string>& tracks) {
    std::vector<std::vector<std::string>> rows;
    // Runs parallel to rows: the key at an index belongs to the row at that index, so both must
    // grow together.
    std::vector<std::string> keys;
    for (const auto& [loadout, perTrack] : perLoadout) {
        for (const RaceResult& race : perTrack) {
            const auto column = std::find(tracks.begin(), tracks.end(), race.TrackName);
            // The column list has to cover the tracks of these results, as the one from
            // GetTrackColumns does for the same groups.
            if (column == tracks.end()) {
                throw base::ArgumentException("Track " + race.TrackName + " has no column", "tracks");
            }
            for (const auto& [carName, group] : GroupByCarName(race.CarRaceResults)) {
                const std::string key = "[" + loadout + "] " + carName;
                // The statistics cover the cars that share a name within this one race.
                std::string cell = GetResultString(metric, race, AverageMetrics(group), MinMetrics(group),
                                                   MaxMetrics(group), StdDeviationMetrics(group));
                if (detailed && HasDetailedCounts(metric)) cell += DetailedCounts(group, metric);
                auto found = std::find(keys.begin(), keys.end(), key);
                if (found == keys.end()) {
                    keys.push_back(key);
                    // Creates the row with empty strings, so a track without a result stays a
                    // blank cell. With tracks A and B and a result on B alone, the row is key,
                    // blank, cell.
                    rows.emplace_back(tracks.size() + 1);
                    rows.back()[0] = key;
                    found = std::prev(keys.end());
                }
                // The 1 added skips the key column. If the same loadout, car and track come up
                // again, the later result replaces the earlier one.
                rows[static_cast<std::size_t>(found - keys.begin())][static_cast<std::size_t>(column - tracks.begin()) + 1] =
                    std::move(cell);
            }
        }
    }
    return rows;
}

QZSimulation::Table TestExporter::ExportToTablePerTrack(const RunResult& results,
                                                        std::span<const ExportMetric> metrics) {
    // One column more than the metrics, for the label that AddRowWithLabel puts in front.
    QZSimulation::Table table(static_cast<int32_t>(metrics.size()) + 1);
    std::vector<std::string> header{"Track"};
    for (const ExportMetric metric : metrics) header.push_back(ToStringShorter(metric));
    table.AddRow(std::move(header));
    for (const auto& [track, means] : results.GetPerTrackResults()) {
        // Averages twice: here over the track's race results, then in GetResultString over the
        // cars of that mean.
        const RaceResult mean = AverageMetrics(means);
        std::vector<std::string> cells;
        for (const ExportMetric metric : metrics) cells.push_back(GetResultString(metric, mean));
        table.AddRowWithLabel(track, std::move(cells));
    }
    return table;
}

QZSimulation::Table TestExporter::ExportToTablePerLoadout(const RunResult& results,
                                                          std::span<const ExportMetric> metrics) {
    QZSimulation::Table table(static_cast<int32_t>(metrics.size()) + 1);
    std::vector<std::string> header{"Car"};
    for (const ExportMetric metric : metrics) header.push_back(ToStringShorter(metric));
    table.AddRow(std::move(header));
    const RunResult::Groups perTrack = results.GetPerTrackResults();
    // Needed because the rows carry no track name, so results of several tracks could not be told
    // apart.
    RequireSingleTrack(perTrack);
    // Leaves a table with just the header, and keeps front() below from reading an empty list.
    if (perTrack.empty()) return table;
    for (const RaceResult& mean : perTrack.front().second) {
        for (const auto& [carName, group] : GroupByCarName(mean.CarRaceResults)) {
            // Cars with the same name in one result are merged into a single row by their mean.
            const CarRaceResult car = AverageMetrics(group);
            std::vector<std::string> cells;
            for (const ExportMetric metric : metrics) cells.push_back(GetResultString(metric, mean, car));
            table.AddRowWithLabel(mean.LoadoutName + "-" + carName, std::move(cells));
        }
    }
    return table;
}

std::map<ExportMetric, std::vector<float>> TestExporter::ExportToDictionaryPerLoadout(
    const RunResult& results, std::span<const ExportMetric> metrics) {
    std::map<ExportMetric, std::vector<float>> values;
    const RunResult::Groups perTrack = results.GetPerTrackResults();
    RequireSingleTrack(perTrack);
    if (perTrack.empty()) return values;
    for (const RaceResult& mean : perTrack.front().second) {
        // Same loops as in ExportToTablePerLoadout, so entry k of a metric's list belongs to data
        // row k of that table. This holds while metrics has no duplicates; a metric listed twice
        // would add its value twice per car.
        for (const auto& [carName, group] : GroupByCarName(mean.CarRaceResults)) {
            const CarRaceResult car = AverageMetrics(group);
            // Reads from the car alone, without the fallback to the race that GetResultString has.
            for (const ExportMetric metric : metrics) values[metric].push_back(car.GetMetric(metric));
        }
    }
    return values;
}

std::string TestExporter::GetResultString(ExportMetric metric, const RaceResult& race) {
    // The car mean is computed anew on each call; code that needs many metrics can average once
    // and use the overload that takes a car.
    return GetResultString(metric, race, AverageMetrics(race.CarRaceResults));
}

std::string TestExporter::GetResultString(ExportMetric metric, const RaceResult& race, const CarRaceResult& car) {
    float value = 0.0f;
    // The car is asked first, and the race only if the car does not have the metric. value is
    // filled by whichever call succeeds.
    if (TryGetMetric(car, metric, value) || TryGetMetric(race, metric, value)) return ToFormattedString(metric, value);
    throw base::InvalidOperationException(
        base::Format("Export metric [{0}] not part of RaceResult or CarRaceResult", pitlune::ToString(metric)));
}

std::string TestExporter::GetResultString(ExportMetric metric, const RaceResult& race, const CarRaceResult& mean,
                                          const CarRaceResult& min, const CarRaceResult& max,
                                          const CarRaceResult& std) {
    // A race metric has one value per race and no spread over cars, so it is returned before the
    // four car values are read.
    if (IsRaceMetric(metric)) return ToFormattedString(metric, race.GetMetric(metric));
    return GetResultString(metric, mean.GetMetric(metric), min.GetMetric(metric), max.GetMetric(metric),
                           std.GetMetric(metric));
}

std::string TestExporter::GetResultString(ExportMetric metric, float mean, float min, float max, float std) {
    // This overload gets bare numbers and no result object, so the probes have to tell whether the
    // metric is known.
    if (!IsCarMetric(metric) && !IsRaceMetric(metric)) {
        throw base::InvalidOperationException(
            base::Format("Export metric [{0}] not part of RaceResult or CarRaceResult", pitlune::ToString(metric)));
    }
    return "Avg: " + ToFormattedString(metric, mean) + " | Min: " + ToFormattedString(metric, min) +
           " | Max: " + ToFormattedString(metric, max) + " | Std: " + ToFormattedString(metric, std);
}

QZSimulation::Table ToTable(const std::vector<BenchmarkRunResult>& benchmark, const std::string& tableName,
                            std::span<const ExportMetric> metrics) {
    QZSimulation::Table table(static_cast<int32_t>(metrics.size()) + 1);
    std::vector<std::string> header{tableName + " | Loadout"};
    for (const ExportMetric metric : metrics) header.push_back(ToStringShorter(metric));
    table.AddRow(std::move(header));
    // Each config pointer must be set, as it is dereferenced for the label without a test.
    for (const auto& [config, races] : benchmark) {
        const RaceResult race = AverageMetrics(races);
        // Averaged once per configuration, after the races, and reused for all metric cells of the
        // row.
        const CarRaceResult car = AverageMetrics(race.CarRaceResults);
        // An example label: Name | Loadout [Used ADV AI: NO] [Boost: None], where None stands for
        // an empty boost name.
        const std::string label = config->Name + " | " + config->TargetLoadout.LoadoutName + " [Used ADV AI: " +
                                  (config->UseBotAiForPlayers ? "YES" : "NO") + "] [Boost: " +
                                  (config->BoostName.empty() ? std::string("None") : config->BoostName) + "]";
        std::vector<std::string> cells;
        for (const ExportMetric metric : metrics) cells.push_back(TestExporter::GetResultString(metric, race, car));
        table.AddRowWithLabel(label, std::move(cells));
    }
    return table;
}

}  // namespace QZSimulation::MetricsTool
