/*
 * Adds five batch subcommands to the program and runs the one the user picks. For each,
 * AddToolCommands binds the command line to a shared options struct, and Exit hooks up a callback
 * that passes the struct to its Run function inside Guarded. A Run function turns names into
 * design data, runs the simulation behind a progress bar and prints a table on standard output;
 * all but qualifying also write files. Input is resolved before the long work starts, so that a
 * typing error ends the command early. Series and tracks given by number count from 1 on the
 * command line and from 0 in the data.
 */
#include "apps/pitlune-sim/ToolCommands.h"

#include "apps/pitlune-sim/ToolOptions.h"
#include "apps/pitlune-sim/ToolProgressBar.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/cars/ServerCar.h"
#include "sim/race/HDebug.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/tools/BenchmarkRunner.h"
#include "sim/tools/ExportMetric.h"
#include "sim/tools/QualifyingRunner.h"
#include "sim/tools/QualifyingStatsRunner.h"
#include "sim/tools/RaceRunner.h"
#include "sim/tools/SeriesBenchmarkRunner.h"
#include "sim/tools/Table.h"
#include "sim/tools/TestExporter.h"
#include "sim/tools/Utils.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pitlune {

namespace {

namespace fs = std::filesystem;
using namespace QZSimulation::MetricsTool;
using QZSimulation::Table;

// What every batch command takes.
struct CommonOptions {
    std::string dataFolder;
    std::string outFolder = ".";
    // Zero stands for "not given" and is handed to the runner unchanged.
    int32_t jobs = 0;
};

// The parser keeps references to these fields, so the struct must stay alive and in place until
// parsing is over.
void AddCommonOptions(CLI::App& command, CommonOptions& options) {
    command.add_option("--data", options.dataFolder, "Design data folder (default: data/design)");
    command.add_option("--out", options.outFolder, "Folder under which \"Results\" is written")->capture_default_str();
    command.add_option("--jobs", options.jobs, "Races run at once (default: one per core)")->check(JobCount());
}

// The default shown in the help is whatever the variable holds at this call, so each command's own
// initial value appears there. A count of 0 is refused during parsing.
CLI::Option* AddRunsOption(CLI::App& command, int32_t& runs, const std::string& what) {
    return command.add_option("--runs", runs, what)->capture_default_str()->check(WholeNumberIn(1, INT32_MAX, "runs are 1 or more"));
}

CLI::Option* AddSecondsOption(CLI::App& command, float& seconds) {
    return command.add_option("--seconds", seconds, "Stop each race after this many seconds (0: whole race)")
        ->check(NonNegativeSeconds());
}

// The lower bound matters because the commands subtract 1 to get an index: a 0 would become -1.
CLI::Validator SeriesNumber() { return WholeNumberIn(1, INT32_MAX, "series count from 1"); }

// Returns a folder path that ends in a slash: "x" becomes "x/" and "x/" stays as it is. A folder
// named by the user is not looked for here; only the two defaults are tested for existence, the
// working directory's first.
std::string DataFolder(const std::string& given) {
    if (!given.empty()) return given.back() == '/' ? given : given + "/";
    for (const std::string& candidate : {std::string("data/design"), std::string(PITLUNE_SOURCE_DIR) + "/data/design"}) {
        if (fs::is_directory(candidate)) return candidate + "/";
    }
    throw std::runtime_error("No design data folder: give one with --data");
}

// The sink is set before the provider is built, so messages logged while the data loads pass
// through the same filter.
std::unique_ptr<JsonDataProvider> LoadData(const std::string& given) {
    // The races' backend signals log every call; warnings and errors still reach standard error.
    QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel level, std::string_view message) {
        if (level != QZSimulation::HDebugLevel::Information) {
            // A string_view need not end in a null character, so the length is passed along with
            // the pointer.
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        }
    });
    return std::make_unique<JsonDataProvider>(DataFolder(given));
}

// A test loadout of the design data (levels as the game shows them), or a preset by name.
LoadoutInfo ResolveLoadout(const JsonDataProvider& data, const std::string& name) {
    // Presets are tried first, so a preset's name wins over a test loadout of the same name. The
    // loop covers enum values 0 to 5; a preset added beyond 5 is not found until the bound grows.
    for (int32_t i = 0; i <= 5; ++i) {
        const auto preset = static_cast<LoadoutPreset>(i);
        if (pitlune::EnumName(preset) == name) {
            // A preset's stats are worked out from the loaded rules, so the same name can mean
            // different stats with another data folder.
            return LoadoutInfo{name, MetricsToolExtensions::ToCarStats(preset, *data.GetRules())};
        }
    }
    return data.GetLoadoutInfo(name, data.GetTestLoadout(name), -1);
}

// Lists the tracks named by id first, then those of each series in the order given. Duplicates are
// kept: a track named by id that also belongs to a listed series appears twice.
std::vector<TrackDataPtr> ResolveTracks(const JsonDataProvider& data, const std::vector<std::string>& ids,
                                        const std::vector<int32_t>& series) {
    std::vector<TrackDataPtr> tracks;
    for (const auto& id : ids) tracks.push_back(data.GetTrackData(id));
    for (const int32_t s : series) {
        try {
            // Series 3 on the command line is index 2 in the data.
            const auto& inSeries = data.GetAllTracksInSeries(s - 1);
            tracks.insert(tracks.end(), inSeries.begin(), inSeries.end());
        } catch (const base::IndexOutOfRangeException&) {
            // The index error is replaced by one that names the number the user typed; Guarded
            // prints it.
            throw std::runtime_error("No series " + std::to_string(s) + " in the design data");
        }
    }
    // The parser accepts a command with neither option, so this is where at least one track is
    // demanded.
    if (tracks.empty()) throw std::runtime_error("No tracks: give --track or --series");
    return tracks;
}

// No names means every metric. Otherwise the result keeps the order and the repeats of the command
// line, and the first unknown name stops the command.
std::vector<ExportMetric> ResolveMetrics(const std::vector<std::string>& names) {
    if (names.empty()) {
        const auto all = AllExportMetrics();
        return {all.begin(), all.end()};
    }
    std::vector<ExportMetric> metrics;
    for (const auto& name : names) {
        ExportMetric metric{};
        if (!TryParseExportMetric(name, metric)) throw std::runtime_error("Unknown metric: " + name);
        metrics.push_back(metric);
    }
    return metrics;
}

// Finds the enum value whose name matches the text exactly, upper and lower case included. It
// tries the values 0 to count - 1, so the enum must be numbered without gaps and the callers'
// counts must grow with it: a count of 4 tries 0, 1, 2 and 3, and a fifth value would be reported
// as unknown. The last argument only words the error, as in "Unknown weather: abc".
template <typename E>
E ParseEnum(const std::string& text, int32_t count, const char* what) {
    for (int32_t i = 0; i < count; ++i) {
        if (pitlune::EnumName(static_cast<E>(i)) == text) return static_cast<E>(i);
    }
    throw std::runtime_error(std::string("Unknown ") + what + ": " + text);
}

// The progress callback holds a reference to the bar, so the bar must outlive the run that uses
// these options.
RunOptions BatchOptions(const CommonOptions& common, ToolProgressBar& bar) {
    RunOptions options;
    options.jobs = common.jobs;
    options.progress = [&bar](int32_t done, int32_t total) { bar.Report(done, total); };
    return options;
}

// An empty list prints nothing, so a failed export leaves no bare "Written:" heading.
void ReportFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    std::cout << "\nWritten:\n";
    for (const auto& file : files) std::cout << "  " << file << "\n";
}

// Handed to the exporter as its error callback. It writes to standard error, which keeps the
// tables on standard output free of messages.
void ExportError(const std::string& message, const std::string& where) {
    std::cerr << "Error: could not create " << where << ": " << message << "\n";
}

// One table written under "Results"/folder with a time stamp; 1 when it could not be.
int WriteTable(const std::string& outFolder, const Table& table, const std::string& folder, const std::string& name) {
    std::vector<std::string> files;
    const std::string stamp = Utils::FormatTimeStamp(base::DateTime::Now());
    // An empty result counts as failure and becomes exit code 1. The paths arrive separately,
    // through the pointer, for the report below.
    const bool written = !TestExporter::ExportToCSV(outFolder, table, folder, name, stamp, ExportError, &files).empty();
    ReportFiles(files);
    return written ? 0 : 1;
}

// Bad input (an unknown name, a missing folder), a failed race, an export that could not be
// written and tables that did not reach standard output (a full device, a closed pipe) are one
// line each on standard error and exit code 1.
int Guarded(const std::function<int()>& body) {
    try {
        const int code = body();
        // Output is buffered, so a failed write may show only at the flush. The test also catches
        // a stream that had already failed during the body, and turns a body's 0 into exit code 1.
        if (!std::cout.flush()) throw std::runtime_error("could not write the results to standard output");
        return code;
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << "\n";
        return 1;
    }
}

// ---- balance: one test, exported per metric ----

struct BalanceOptions {
    CommonOptions common;
    std::string name = "Balance";
    std::vector<std::string> loadouts;
    std::vector<std::string> tracks;
    std::vector<int32_t> series;
    std::vector<std::string> metrics;
    int32_t runs = 1;
    int32_t seed = 0;
    float seconds = 0.0f;
    int32_t laps = 0;
    // The enum choices stay text until RunBalance parses them, so a wrong name is reported through
    // Guarded like other bad input.
    std::string grid = "QualifierResult";
    std::string weather = "None";
    std::string ai = "Duels";
    // Left empty, it leaves the test's own rival choice untouched.
    std::string rival;
    bool noRival = false;
    bool botAi = false;
    bool infiniteTyres = false;
    bool infiniteBattery = false;
    bool noCrashes = false;
    bool detailed = false;
};

int RunBalance(const BalanceOptions& o) {
    // The output folder is checked before any data is loaded or race is run, because the export
    // comes only at the end.
    CheckOutputFolder(o.common.outFolder);
    const auto data = LoadData(o.common.dataFolder);
    std::vector<LoadoutInfo> loadouts;
    for (const auto& name : o.loadouts) loadouts.push_back(ResolveLoadout(*data, name));
    TestSettings test(o.name, data->GetRules(), loadouts,
                      ResolveTracks(*data, o.tracks, o.series));
    test.NumberOfRuns = o.runs;
    test.StartingSeed = o.seed;
    test.RunForSeconds = o.seconds;
    test.RunForLaps = o.laps;
    // The counts 4, 6 and 5 in these three calls are how many values of each enum are accepted.
    test.GridPosition = ParseEnum<GridPosition>(o.grid, 4, "grid position");
    test.OverrideWeather = ParseEnum<pitlune::WeatherType>(o.weather, 6, "weather");
    test.DefaultAiType = ParseEnum<TrackAiType>(o.ai, 5, "AI type");
    // The flag is negative and the setting positive, so a rival is present unless --no-rival is
    // given.
    test.HasRival = !o.noRival;
    if (!o.rival.empty()) test.CustomRivalLoadout = ResolveLoadout(*data, o.rival);
    test.UseBotAiForPlayer = o.botAi;
    test.InfiniteTyres = o.infiniteTyres;
    test.InfinitePowerUnitBattery = o.infiniteBattery;
    test.DisableCarCrashes = o.noCrashes;
    test.DisplayMetricDetailedCount = o.detailed;
    // Resolved before the races although it is used only after them: a mistyped metric then costs
    // no simulation time.
    const auto metrics = ResolveMetrics(o.metrics);

    ToolProgressBar bar("races");
    const RunResult run = RaceRunner::RunTestInParallel(*data, test, BatchOptions(o.common, bar));
    bar.Finish();
    // The table is printed before the files are written, so the results can still be read when the
    // export fails.
    std::cout << TestExporter::ExportToTablePerTrack(run, metrics).ToString();
    std::vector<std::string> files;
    const bool written = !TestExporter::ExportToCSV(o.common.outFolder, run, metrics, test, ExportError, &files).empty();
    ReportFiles(files);
    return written ? 0 : 1;
}

// ---- benchmark: one run configuration per loadout ----

struct BenchmarkOptions {
    CommonOptions common;
    std::string name = "Benchmark";
    std::vector<std::string> loadouts;
    std::vector<std::string> tracks;
    std::vector<int32_t> series;
    std::vector<std::string> metrics;
    int32_t runs = 5;
    std::string boost;
    std::string weather = "None";
    std::string ai = "Duels";
    bool botAi = false;
};

int RunBenchmark(const BenchmarkOptions& o) {
    CheckOutputFolder(o.common.outFolder);
    const auto data = LoadData(o.common.dataFolder);
    std::vector<std::shared_ptr<BenchmarkRunConfig>> configs;
    for (const auto& name : o.loadouts) {
        // Each loadout gets a run configuration under its own name; apart from name and loadout,
        // the settings are the same in all of them, so the rows can be compared.
        configs.push_back(BenchmarkRunConfig::Builder()
                              .WithName(name)
                              .WithTargetLoadout(ResolveLoadout(*data, name))
                              .WithBotAiForPlayers(o.botAi)
                              .WithWeather(ParseEnum<pitlune::WeatherType>(o.weather, 6, "weather"))
                              .WithTrackAi(ParseEnum<TrackAiType>(o.ai, 5, "AI type"))
                              .WithBoost(o.boost)
                              .Build());
    }
    // The same list goes to the benchmark and to ToTable, which keeps the measured metrics and the
    // table's columns in step.
    const auto metrics = ResolveMetrics(o.metrics);
    const auto config = BenchmarkConfig::Builder()
                            .WithName(o.name)
                            .WithNumberOfRunsPerTrack(o.runs)
                            .WithMetrics(metrics)
                            .WithTracks(ResolveTracks(*data, o.tracks, o.series))
                            .WithRunConfigs(configs)
                            .Build();
    BenchmarkRunner::FindBoost(*data, o.boost);

    ToolProgressBar bar("races");
    // Each run configuration is one test: its first report, then one per race.
    const auto total = static_cast<int32_t>(configs.size()) * (1 + static_cast<int32_t>(config->Tracks.size()) * o.runs);
    RunOptions options;
    options.jobs = o.common.jobs;
    // The runner's own counts concern one test at a time; the wrapper is given the overall total
    // so that a single bar can cover all the configurations.
    options.progress = CountEveryNotification([&bar](int32_t done, int32_t all) { bar.Report(done, all); }, total);
    const auto results = BenchmarkRunner(*data, options).Run(*config);
    bar.Finish();

    const Table table = ToTable(results, o.name, metrics);
    std::cout << table.ToString();
    return WriteTable(o.common.outFolder, table, "Benchmarks", o.name);
}

// ---- qualifying ----

struct QualifyingOptions {
    // This command has no output folder and no job count, so it does not take CommonOptions.
    std::string dataFolder;
    std::string loadout = "Starter";
    int32_t series = 1;
    int32_t track = 1;
    int32_t runs = 10;
    int32_t seed = 0;
    std::string weather = "Sunny";
    int32_t temperature = 20;
};

// Formats one run's time and tyres, with three decimals: 83.4567 is shown as 83.457. A list that
// ends before the run gives "-", so a table row can be filled even when that run has no time.
std::string Times(const std::vector<pitlune::QualifyingRun>& runs, std::size_t i) {
    if (i >= runs.size()) return "-";
    return base::Format("{0:0.000} ({1})", runs[i].Time(), pitlune::ToString(runs[i].Tyres()));
}

int RunQualifyingCommand(const QualifyingOptions& o) {
    const auto data = LoadData(o.dataFolder);
    try {
        // Called only to find out whether the track exists; the result is dropped. Series 2, track
        // 30 is looked up as indexes 1 and 29, and the error below goes back to the numbers the
        // user typed.
        data->GetTrackData(o.series - 1, o.track - 1);
    } catch (const base::IndexOutOfRangeException&) {
        throw std::runtime_error(base::Format("No track {0} in series {1} of the design data", o.track, o.series));
    }
    QualifyingRunner::Settings settings;
    settings.TestLoadout = ResolveLoadout(*data, o.loadout).CarStats;
    settings.SeriesIndex = o.series - 1;
    settings.TrackIndex = o.track - 1;
    settings.StartSeed = o.seed;
    settings.RunCount = o.runs;
    settings.WeatherType = ParseEnum<pitlune::WeatherType>(o.weather, 6, "weather");
    settings.Temperature = o.temperature;
    ToolProgressBar bar("seeds");
    // The qualifying runner is given no progress callback, so the bar is set to its start here and
    // to its end after the call.
    bar.Report(0, o.runs);
    const auto results = QualifyingRunner::RunQualifying(settings, *data);
    bar.Report(o.runs, o.runs);
    bar.Finish();
    Table table(5);
    table.AddRow({"Run", "Driver", "Mean", "Min", "Max"});
    // Two rows per run, one for each driver, make eight rows below the header. The index counts
    // from 0 and the printed run number from 1.
    for (std::size_t run = 0; run < 4; ++run) {
        table.AddRow({std::to_string(run + 1), "1", Times(results.Driver1Times, run), Times(results.MinDriver1Times, run),
                      Times(results.MaxDriver1Times, run)});
        table.AddRow({std::to_string(run + 1), "2", Times(results.Driver2Times, run), Times(results.MinDriver2Times, run),
                      Times(results.MaxDriver2Times, run)});
    }
    std::cout << table.ToString();
    return 0;
}

// ---- series-benchmark ----

struct SeriesOptions {
    CommonOptions common;
    std::string scenarios = "sample";
    // The default comes from the runner's constant, so the help follows it when it changes.
    int32_t runs = SeriesBenchmarkRunner::numberOfRunsPerRace;
    float seconds = 0.0f;
    std::string compare;
};

// The earlier table to compare with, read before the benchmark runs.
std::optional<Table> ReadComparison(const std::string& path) {
    // No path gives an empty optional, which RunSeries reads as "nothing to compare"; a path that
    // cannot be opened is an error instead.
    if (path.empty()) return std::nullopt;
    // Binary mode hands the parser the file's bytes without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Table::FromCSV(text.str());
    } catch (const std::exception& error) {
        // The parser's message is kept and the path put in front, so the user can tell which file
        // was at fault.
        throw std::runtime_error("Cannot read " + path + " as a table: " + error.what());
    }
}

int RunSeries(const SeriesOptions& o) {
    // Once this check has passed, the choice below can treat every value other than "game" as
    // "sample".
    if (o.scenarios != "game" && o.scenarios != "sample") throw std::runtime_error("--scenarios is game or sample");
    CheckOutputFolder(o.common.outFolder);
    // Reading the earlier table first means a wrong path fails before the benchmark has spent its
    // time.
    const std::optional<Table> earlier = ReadComparison(o.compare);
    const auto data = LoadData(o.common.dataFolder);
    const auto scenarios =
        o.scenarios == "game" ? SeriesBenchmarkRunner::DefaultScenarios() : SeriesBenchmarkRunner::SampleDataScenarios();
    SeriesBenchmarkRunner::Options options;
    options.RunsPerRace = o.runs;
    options.RunForSeconds = o.seconds;
    options.Run.jobs = o.common.jobs;
    ToolProgressBar bar("races");
    options.Run.progress = [&bar](int32_t done, int32_t total) { bar.Report(done, total); };
    Table table = SeriesBenchmarkRunner::RunGameBalanceBenchmark(*data, scenarios, options);
    bar.Finish();
    if (earlier) {
        // The comparison must come before the table is printed and written, so that the marks on
        // changed cells reach both. Its messages go to standard error, apart from the table.
        for (const auto& message : table.Diff(*earlier)) std::cerr << message << "\n";
    }
    std::cout << table.ToString();
    return WriteTable(o.common.outFolder, table, "SeriesBenchmark", "SeriesBenchmark");
}

// ---- lap-times: the tracks' best and worst lap on each compound, cold, hot and wet ----

struct LapTimesOptions {
    std::string dataFolder;
    std::string outFolder = ".";
    std::vector<std::string> tracks;
};

int RunLapTimes(const LapTimesOptions& o) {
    CheckOutputFolder(o.outFolder);
    const auto data = LoadData(o.dataFolder);
    ToolProgressBar bar("tracks");
    // The track ids go to the runner as typed, without ResolveTracks: here an empty list is
    // allowed and means every track.
    const Table table = QZSimulation::QualifyingStatsRunner::QualifyingTimesTable(
        *data, o.tracks, [&bar](int32_t done, int32_t total) { bar.Report(done, total); });
    bar.Finish();
    std::cout << table.ToString();
    // ReportFiles takes a list, so the single path is wrapped in one.
    ReportFiles({QZSimulation::QualifyingStatsRunner::WriteQualifyingTimes(table, o.outFolder)});
    return 0;
}

// Ties a command to its Run function; the options type must match in both arguments or the call
// does not compile. The callback holds its own shared pointer, which keeps the struct alive after
// AddToolCommands returns, while the parser still has references to its fields.
template <typename Options>
void Exit(CLI::App* command, const std::shared_ptr<Options>& options, int (*run)(const Options&)) {
    command->callback([options, run] {
        const int code = Guarded([&] { return run(*options); });
        // A callback returns nothing, so a failure leaves the parse as an exception that carries
        // the exit code. On 0 the callback simply returns.
        if (code != 0) throw CLI::RuntimeError(code);
    });
}

}  // namespace

void AddToolCommands(CLI::App& app) {
    {
        // The struct must be on the heap and shared: this local pointer ends with the block, and
        // the copy taken by Exit is what remains during parsing. Each block therefore has to
        // finish with Exit.
        auto o = std::make_shared<BalanceOptions>();
        auto* c = app.add_subcommand("balance", "Race test loadouts on tracks over many seeds and export every metric");
        AddCommonOptions(*c, o->common);
        // The name becomes part of a path on disk, hence the check that it can serve as one.
        c->add_option("--name", o->name, "Test name (the export folder's prefix)")->capture_default_str()->check(FileNamePart());
        c->add_option("--loadout", o->loadouts, "Test loadout name or preset (repeatable)")->required();
        c->add_option("--track", o->tracks, "Track data id (repeatable)");
        // Neither --track nor --series is marked as required, since either is enough;
        // ResolveTracks refuses a command with neither.
        c->add_option("--series", o->series, "All tracks of a series, from 1 (repeatable)")->check(SeriesNumber());
        c->add_option("--metric", o->metrics, "Exported metric (repeatable; default: all)");
        AddRunsOption(*c, o->runs, "Runs per loadout and track");
        c->add_option("--seed", o->seed, "Seed of the first run; run j uses seed + j")->capture_default_str();
        AddSecondsOption(*c, o->seconds);
        // The limit is taken from the car's own constant, in the check and in its message alike,
        // so the two cannot drift apart.
        c->add_option("--laps", o->laps, "Stop each race after the leader's lap (0: whole race)")
            ->check(WholeNumberIn(0, QZSimulation::ServerCar::k_mostRaceLaps,
                                  "laps are 0 (the whole race) to " + std::to_string(QZSimulation::ServerCar::k_mostRaceLaps)));
        // These names are not checked during parsing; ParseEnum refuses an unknown one when the
        // command runs, before the first race.
        c->add_option("--grid", o->grid, "QualifierResult, Back, Middle or Front")->capture_default_str();
        c->add_option("--weather", o->weather, "Fixed weather (None: the track's)")->capture_default_str();
        c->add_option("--ai", o->ai, "AI field: Duels, GpJunior, GpChallenger, GpContender, GpChampion")->capture_default_str();
        c->add_option("--rival", o->rival, "Rival loadout (default: the series' bot)");
        c->add_flag("--no-rival", o->noRival, "Race without a rival team");
        c->add_flag("--bot-ai", o->botAi, "The test and rival teams drive with the bot AI");
        c->add_flag("--infinite-tyres", o->infiniteTyres, "Tyres never wear");
        c->add_flag("--infinite-battery", o->infiniteBattery, "The power-unit battery never drains");
        c->add_flag("--no-crashes", o->noCrashes, "No car crashes");
        c->add_flag("--detailed", o->detailed, "Value counts in the grid and overtake cells");
        Exit(c, o, &RunBalance);
    }
    {
        auto o = std::make_shared<BenchmarkOptions>();
        auto* c = app.add_subcommand("benchmark", "One row per loadout: the mean of its races over the tracks");
        AddCommonOptions(*c, o->common);
        c->add_option("--name", o->name, "Benchmark name (the export file's prefix)")->capture_default_str()->check(FileNamePart());
        c->add_option("--loadout", o->loadouts, "Test loadout name or preset (repeatable)")->required();
        c->add_option("--track", o->tracks, "Track data id (repeatable)");
        c->add_option("--series", o->series, "All tracks of a series, from 1 (repeatable)")->check(SeriesNumber());
        c->add_option("--metric", o->metrics, "Column metric (repeatable; default: all)");
        AddRunsOption(*c, o->runs, "Runs per track");
        c->add_option("--boost", o->boost, "Boost (internal name) for the test team's cars");
        c->add_option("--weather", o->weather, "Fixed weather (None: the track's)")->capture_default_str();
        c->add_option("--ai", o->ai, "AI field")->capture_default_str();
        c->add_flag("--bot-ai", o->botAi, "The test and rival teams drive with the bot AI");
        Exit(c, o, &RunBenchmark);
    }
    {
        auto o = std::make_shared<QualifyingOptions>();
        auto* c = app.add_subcommand("qualifying", "Qualifying times of a loadout on one track over many seeds");
        c->add_option("--data", o->dataFolder, "Design data folder (default: data/design)");
        c->add_option("--loadout", o->loadout, "Test loadout name or preset")->capture_default_str();
        // A single number here, unlike the repeatable --series of the race batches: it picks the
        // series in which --track counts.
        c->add_option("--series", o->series, "Series, from 1")->capture_default_str()->check(SeriesNumber());
        c->add_option("--track", o->track, "Track of the series, from 1")
            ->capture_default_str()
            ->check(WholeNumberIn(1, INT32_MAX, "tracks count from 1"));
        AddRunsOption(*c, o->runs, "Seeds");
        c->add_option("--seed", o->seed, "First seed")->capture_default_str();
        c->add_option("--weather", o->weather, "Qualifying weather")->capture_default_str();
        c->add_option("--temperature", o->temperature, "Qualifying temperature")->capture_default_str();
        Exit(c, o, &RunQualifyingCommand);
    }
    {
        auto o = std::make_shared<SeriesOptions>();
        auto* c = app.add_subcommand("series-benchmark", "The game-balance table: every scenario three times over");
        AddCommonOptions(*c, o->common);
        // The two accepted words are checked at the start of RunSeries, not by the parser.
        c->add_option("--scenarios", o->scenarios, "game (the game's names) or sample (the bundled data's)")
            ->capture_default_str();
        AddRunsOption(*c, o->runs, "Runs per loadout and track");
        AddSecondsOption(*c, o->seconds);
        c->add_option("--compare", o->compare, "An earlier table's CSV: changed cells are marked");
        Exit(c, o, &RunSeries);
    }
    {
        auto o = std::make_shared<LapTimesOptions>();
        // The file name in the help text is read from the runner's constant, so a renamed file
        // needs no change here.
        auto* c = app.add_subcommand(
            "lap-times",
            "Each track's best and worst lap on every compound (maximum and minimum loadout driving alone), "
            "cold, hot and wet, written as \"" + std::string(QZSimulation::QualifyingStatsRunner::k_fileName) + "\"");
        c->add_option("--data", o->dataFolder, "Design data folder (default: data/design)");
        c->add_option("--out", o->outFolder, "Folder the CSV file is written to")->capture_default_str();
        c->add_option("--track", o->tracks, "Track data id (repeatable; default: every track)");
        Exit(c, o, &RunLapTimes);
    }
}

}  // namespace pitlune
