#pragma once
// Runs the races of a test headless, from qualifying to the flag (or to a time or lap
// limit), and measures each into a RaceResult. Each race gets its own deep copy of its rules,
// so that one race's cheats never reach another's settings.
//
// Parallel runs use oneTBB with the given number of workers (0: one per core). Results are
// gathered in expansion order, whatever order the races finish in, so sums and exports are
// the same for any number of workers. A race that fails is reported in RunResult::Errors
// with its settings and seed; the other races' results are kept.

#include "base/Determinism.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/race/instance/ServerRace.h"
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

// (completed, total); called from worker threads, possibly at the same time.
using ProgressCallback = std::function<void(int32_t, int32_t)>;
// Called after every update of a race; false ends the race there.
using TickCallback = std::function<bool(ServerRace&)>;

struct RunOptions {
    ProgressCallback progress;
    TickCallback tick;
    // Workers of a parallel run; 0 takes one per core.
    int32_t jobs = 0;
    // A stop request keeps further races from starting; the races running finish.
    std::stop_token stop;
};

class RaceRunner {
public:
    // Updates of one race after which it counts as stuck and fails.
    static constexpr int32_t k_maxUpdatesPerRace = 200000;

    static std::vector<RaceSettings> GetAllTestSettings(const pitlune::JsonDataProvider& data,
                                                        const TestSettings& test);

    static RunResult RunTest(const pitlune::JsonDataProvider& data, const TestSettings& test,
                             const RunOptions& options = {});
    static RunResult RunTestInParallel(const pitlune::JsonDataProvider& data, const TestSettings& test,
                                       const RunOptions& options = {});
    // The parallel run as a task that the caller starts; a stop request ends it early with
    // the races finished so far.
    static std::packaged_task<RunResult()> GetTestParallelTask(const pitlune::JsonDataProvider& data,
                                                               const TestSettings& test, RunOptions options);

    static RaceResult RunRace(const pitlune::JsonDataProvider& data, const RaceSettings& settings,
                              const TickCallback& tick = {});

    // Fails when an exported metric is missing from, or doubled across, the result records.
    static void CheckForErrors();
    static RunResult CreateResult(const TestSettings& test, std::vector<RaceResult> results,
                                  std::vector<RaceError> errors = {});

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
