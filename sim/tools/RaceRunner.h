#pragma once
// Runs the races of a test headless, from qualifying to the flag (or to a time or lap
// limit), and measures each into a RaceResult. Each race gets its own deep copy of its rules,
// so that one race's cheats never reach another's settings.
//
// Parallel runs step their races in slices on the given number of workers (0: one per core;
// RaceBatch says how the slices are handed out; the races expected to take longest start
// first, by their laps, lap times and time limits). Results are gathered in expansion order,
// whatever order the races start and finish in, so sums and exports are the same for any
// number of workers.
//
// A race that fails fails its test: no further race starts, the running ones finish, and the
// run throws RaceFailuresException naming the loadout, track and seed of every failed race.
// A stop request ends the run with RunCancelledException. Neither returns a partial result.

#include "base/Determinism.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/tools/RaceBatch.h"
#include "race/instance/ServerRace.h"
#include "sim/tools/RaceResult.h"
#include "sim/tools/RunResult.h"
#include "sim/tools/TestSettings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <stop_token>
#include <vector>

namespace QZSimulation::MetricsTool {

// (completed, total); called from worker threads, possibly at the same time and out of order.
using ProgressCallback = std::function<void(int32_t, int32_t)>;
// Called after every update of a race; false ends the race there.
using TickCallback = std::function<bool(ServerRace&)>;

struct RunOptions {
    ProgressCallback progress;
    TickCallback tick;
    // Workers of a parallel run; 0 takes one per core, and more than RaceRunner::MaxWorkers
    // take that many.
    int32_t jobs = 0;
    // A stop request keeps further races from starting; the races running finish, then the
    // run throws RunCancelledException.
    std::stop_token stop;
    // When given, a parallel run adds what its workers did with the races (the batch benchmark
    // reports it).
    RaceBatch::Counts* counts = nullptr;
};

// A test of a batch of tests, with the tick callback of its own races.
struct BatchTest {
    TestSettings Test;
    TickCallback Tick;
};

// A progress callback over several runs: every notification of theirs (each run's first
// report of 0 included) is one step of the whole, reported to outer as (steps so far, total).
ProgressCallback CountEveryNotification(ProgressCallback outer, int32_t total);

class RaceRunner {
public:
    // A race counts as one that does not end once it has taken more updates than its laps can
    // need: this many simulated seconds a lap at its time warp, plus its start countdown, its
    // wait at the flag and k_realSecondsBeyondLaps.
    static constexpr float k_maxSimulatedSecondsPerLap = 600.0f;
    static constexpr float k_realSecondsBeyondLaps = 60.0f;
    static int64_t MaxUpdatesForRace(const ServerRace& race);
    // The processors this process may run on: the most workers a parallel run uses.
    static int32_t MaxWorkers();

    static std::vector<RaceSettings> GetAllTestSettings(const pitlune::JsonDataProvider& data,
                                                        const TestSettings& test);

    // One race after the other; progress (races finished, total) after each.
    static RunResult RunTest(const pitlune::JsonDataProvider& data, const TestSettings& test,
                             const RunOptions& options = {});
    // Progress (0, total) first, then (races finished, total) after each race that ended well.
    static RunResult RunTestInParallel(const pitlune::JsonDataProvider& data, const TestSettings& test,
                                       const RunOptions& options = {});
    // Several tests' races as one parallel batch (options.tick unused: each test has its own),
    // so that tests of a few races each still keep every worker busy. Each test reports
    // (0, its races) first, in order, then (its races finished, its races) after each of its
    // races; the results, one per test in order, are those each test gives alone. Failures
    // anywhere fail the batch with one RaceFailuresException (race indices within their test).
    static std::vector<RunResult> RunTestsInParallel(const pitlune::JsonDataProvider& data,
                                                     const std::vector<BatchTest>& tests, const RunOptions& options = {});
    // The parallel run as a task that the caller starts; the test is checked and expanded and
    // progress (0, total) reported at once. A stop request ends the task as cancelled: its
    // future throws RunCancelledException.
    static std::packaged_task<RunResult()> GetTestParallelTask(const pitlune::JsonDataProvider& data,
                                                               const TestSettings& test, RunOptions options);

    static RaceResult RunRace(const pitlune::JsonDataProvider& data, const RaceSettings& settings,
                              const TickCallback& tick = {});

    // Fails when an exported metric is missing from, or doubled across, the result records.
    static void CheckForErrors();
    static RunResult CreateResult(const TestSettings& test, std::vector<RaceResult> results);

    static void SetGridPositions(ServerRace& race, const RaceSettings& settings);
    static void RaceCheatIgnoreBatteryConsumption(ServerRace& race);
    static void RaceCheatIgnoreTyreWear(ServerRace& race);
    static void RaceCheatDisableCarCrashes(ServerRace& race);

    // Cars 1 and 2 (the test team), 3 and 4 (the rival), and the computer teams' cars in
    // team order.
    static std::array<std::shared_ptr<ServerCar>, 2> GetPlayerCars(const ServerRace& race);
    static std::array<std::shared_ptr<ServerCar>, 2> GetRivalCars(const ServerRace& race);
    static std::vector<std::shared_ptr<ServerCar>> GetAiCars(const ServerRace& race, bool hasRival);

    static std::string GetTrackName(const pitlune::ServerTrackData& trackData, TrackAiType type);
};

}  // namespace QZSimulation::MetricsTool
