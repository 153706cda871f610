// Races per second of one balancing batch: 32 races of 60 simulated seconds (qualifying in
// full) on two circuits of the bundled design data.
//
// BM_BatchRacesPerSecond runs the batch at 1, 2, 4, 8 and 15 workers in this process, so the
// rates show how the batch scales. "handovers_per_race" is how often per race a worker gave up
// a race it had not ended, and "worker_changes_per_race" how often a race's slice was stepped
// by another worker than its slice before: each such change fetches the race's state into
// another processor's caches and costs the race processor time, so that at 15 workers a race
// costs more than in a copy of its own. They follow the machine's timing too: on a loaded
// machine, workers that it holds back hand their races over, and the counts rise.
//
// BM_OneProcessAgainstIndependentProcesses/N takes, in one run, what the machine gives the same
// batch two ways, turn about in every iteration so that both see about the same load: this
// process at N workers ("races_per_s"), and N copies of this program side by side, each running
// the batch at one worker; the copies load the design data first and then start their batches
// together, at one signal. This process runs the batch N times back to back in each iteration,
// so that both ways do the same races in about the same time: the machine's quick and slow
// moments (on a shared host they come and go within seconds) then fall on both alike, where a
// single batch of this process would take an eighth of the copies' time. Their figures:
// - "independent_races_per_s": the sum of the copies' rates, each over its own run;
// - "independent_races_per_wall_s": all their races over the time from starting the copies to
//   the last end, their loading of the design data included;
// - "independent_races_per_span_s": all their races over the span of their batches, from the
//   first copy's start of its batch to the last copy's end of its (loading the design data left
//   out, as it is for this process): what the copies deliver together while any of them runs;
// - "share": races_per_s over independent_races_per_s, and "share_of_span" over
//   independent_races_per_span_s. On a quiet machine the two agree; under load the copies that
//   finish first leave their processors to the others, which then run faster than they would
//   side by side, so the summed rates run high and "share" low.
// - "independent_races_per_side_by_side_s": what the copies deliver together while every one of
//   them runs, from the last copy's start of its batch to the first copy's end of its: each
//   copy's races in that time (counted from its races' end times, the race in progress counted
//   by the part of it that fell inside) over that time. This is the copies' total rate side by
//   side: unlike the summed rates it counts no copy at the speed it reached once others had
//   ended and left it their processors, and unlike the span it counts no time in which only
//   some of them still ran. "share_side_by_side" is races_per_s over it.
// - "share_median": the median over the iterations of each iteration's share, which one
//   iteration's disturbance moves less than the share of the sums.
// "load" is the machine's one-minute load average at the end.
//
// BM_SkewedBatchRacesPerSecond/N runs, at N workers, a batch whose few long races come last in
// its expansion order: 30 races of 15 simulated seconds, then 2 of 90. Started in that order,
// the long races would begin late and run on alone while the other workers idle; the batch
// starts them first, and its last races share the workers by the updates they have left.
//
// BM_SeriesBenchmark/J/B runs the sample series benchmark (one run per race, 30 simulated
// seconds each) at J workers, as one batch of all rows' races (B = 1) or row after row (B = 0,
// each row a parallel run of its own 2 to 6 races, as before the rows were batched).
//
// "cpus" is the processor time the process got per second of the run: about the number of
// workers when they ran undisturbed. On a shared machine (and with the scheduler's
// per-session groups, which split the processors between sessions, not threads) it falls
// short of the workers, and the rate with it. "races_per_cpu_s" (and "share_per_cpu" against
// the copies) is the rate per second of processor time: what the work costs, which the load
// on the machine disturbs far less than the rates.

#include "sim/race/HDebug.h"
#include "sim/race/JsonDataProvider.h"
#include "sim/tools/RaceRunner.h"
#include "sim/tools/SeriesBenchmarkRunner.h"
#include "sim/tools/TestSettings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using namespace QZSimulation::MetricsTool;
using Clock = std::chrono::steady_clock;

constexpr const char* k_childFlag = "--batch-child";

const pitlune::JsonDataProvider& Data() {
    static const pitlune::JsonDataProvider data = [] {
        QZSimulation::HDebug::SetSink([](QZSimulation::HDebugLevel, std::string_view) {});
        return pitlune::JsonDataProvider(std::string(PITLUNE_SOURCE_DIR) + "/data/design/");
    }();
    return data;
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

TestSettings Batch() {
    const auto& data = Data();
    TestSettings test("Bench", data.GetRules(), data.GetRivalBotLoadoutInfo(4),
                      std::vector<TrackDataPtr>{data.GetTrackData("S01_CrescentPark"), data.GetTrackData("S05_LuneOval")});
    test.NumberOfRuns = 16;
    test.RunForSeconds = 60.0f;
    return test;
}

// The races of one run of the batch; counts, when given, gets what the workers did with them,
// and progress is called as the races end.
int64_t RunBatch(int32_t jobs, RaceBatch::Counts* counts = nullptr, ProgressCallback progress = {}) {
    RunOptions options;
    options.jobs = jobs;
    options.counts = counts;
    options.progress = std::move(progress);
    return static_cast<int64_t>(RaceRunner::RunTestInParallel(Data(), Batch(), options).RaceResults.size());
}

std::vector<BatchTest> SkewedBatch() {
    TestSettings shortRaces = Batch();
    shortRaces.NumberOfRuns = 15;
    shortRaces.RunForSeconds = 15.0f;
    TestSettings longRaces = Batch();
    longRaces.TestName = "BenchLong";
    longRaces.NumberOfRuns = 1;
    longRaces.RunForSeconds = 90.0f;
    return {{shortRaces, {}}, {longRaces, {}}};
}

void BM_SkewedBatchRacesPerSecond(benchmark::State& state) {
    RunOptions options;
    options.jobs = static_cast<int32_t>(state.range(0));
    const std::vector<BatchTest> tests = SkewedBatch();
    int64_t races = 0;
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = Clock::now();
    for (auto _ : state) {
        for (const RunResult& run : RaceRunner::RunTestsInParallel(Data(), tests, options)) {
            races += static_cast<int64_t>(run.RaceResults.size());
        }
    }
    const double wall = SecondsSince(wallStart);
    state.counters["races_per_s"] = benchmark::Counter(static_cast<double>(races), benchmark::Counter::kIsRate);
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.counters["cpus"] = wall > 0.0 ? cpu / wall : 0.0;
    state.counters["races_per_cpu_s"] = cpu > 0.0 ? static_cast<double>(races) / cpu : 0.0;
    double load[1] = {0.0};
    state.counters["load"] = getloadavg(load, 1) == 1 ? load[0] : 0.0;
}

void BM_BatchRacesPerSecond(benchmark::State& state) {
    const auto jobs = static_cast<int32_t>(state.range(0));
    Data();  // loaded before the timing, as the copies load theirs before their batches
    int64_t races = 0;
    RaceBatch::Counts counts;
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = Clock::now();
    for (auto _ : state) {
        try {
            races += RunBatch(jobs, &counts);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    const double wall = SecondsSince(wallStart);
    state.counters["races_per_s"] = benchmark::Counter(static_cast<double>(races), benchmark::Counter::kIsRate);
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.counters["cpus"] = wall > 0.0 ? cpu / wall : 0.0;
    state.counters["races_per_cpu_s"] = cpu > 0.0 ? static_cast<double>(races) / cpu : 0.0;
    if (races > 0) {
        state.counters["handovers_per_race"] = static_cast<double>(counts.handovers) / static_cast<double>(races);
        state.counters["worker_changes_per_race"] = static_cast<double>(counts.workerChanges) / static_cast<double>(races);
    }
}

void BM_SeriesBenchmark(benchmark::State& state) {
    const auto& data = Data();
    SeriesBenchmarkRunner::Options options;
    options.RunsPerRace = 1;
    options.RunForSeconds = 30.0f;
    options.Run.jobs = static_cast<int32_t>(state.range(0));
    const bool batched = state.range(1) != 0;
    const auto scenarios = SeriesBenchmarkRunner::SampleDataScenarios();
    // Six rows per scenario, each one race per track.
    int64_t racesPerRun = 0;
    for (const auto& s : scenarios) racesPerRun += 6 * static_cast<int64_t>(SeriesBenchmarkRunner::TracksOf(data, s).size());
    int64_t races = 0;
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = Clock::now();
    for (auto _ : state) {
        if (batched) {
            benchmark::DoNotOptimize(SeriesBenchmarkRunner::RunGameBalanceBenchmark(data, scenarios, options));
        } else {
            benchmark::DoNotOptimize(SeriesBenchmarkRunner::RunGameBalanceBenchmarkRowByRow(data, scenarios, options));
        }
        races += racesPerRun;
    }
    const double wall = SecondsSince(wallStart);
    state.counters["races_per_s"] = benchmark::Counter(static_cast<double>(races), benchmark::Counter::kIsRate);
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.counters["cpus"] = wall > 0.0 ? cpu / wall : 0.0;
}

// ---- independent processes ----

// Nanoseconds on the steady clock, which on this system is the machine-wide monotonic clock, so
// that the copies' times compare with each other's and with this process's.
long long SteadyNanoseconds(Clock::time_point at) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
}

// What a copy of this program started with k_childFlag does: loads the design data, says
// "ready" on standard output, waits for the end of its standard input (the parent closes it
// for all copies at once, so that their batches start together), runs the batch at one worker,
// then writes "<races> <seconds> <processor seconds> <start ns> <end ns>" and, on the same
// line, the end time of each race in the order they ended ("<ns> <ns> ...").
int RunAsChild() {
    Data();
    std::printf("ready\n");
    std::fflush(stdout);
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    std::vector<long long> raceEnds;
    raceEnds.reserve(64);
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    const int64_t races = RunBatch(1, nullptr, [&raceEnds](int32_t done, int32_t) {
        if (done > 0) raceEnds.push_back(SteadyNanoseconds(Clock::now()));
    });
    const auto end = Clock::now();
    std::printf("%lld %.6f %.6f %lld %lld", static_cast<long long>(races), std::chrono::duration<double>(end - start).count(),
                ProcessCpuSeconds() - cpuStart, SteadyNanoseconds(start), SteadyNanoseconds(end));
    for (const long long at : raceEnds) std::printf(" %lld", at);
    std::printf("\n");
    return 0;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;  // what it wrote after "ready"
};

// A copy of this program reading go (the read end of the start signal's pipe) as its standard
// input. Both pipes close on exec, so that no copy holds another's ends.
Child StartChild(int go) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, go, STDIN_FILENO);
    std::string self = "/proc/self/exe";
    std::string flag = k_childFlag;
    char* argv[] = {self.data(), flag.data(), nullptr};
    Child child;
    const int error = posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (error != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("could not start a copy of the benchmark");
    }
    child.out = pipeEnds[0];
    return child;
}

// Reads up to the child's "ready" line; false when it ended without one.
bool AwaitReady(Child& child) {
    char buffer[128];
    for (ssize_t n; (n = read(child.out, buffer, sizeof buffer)) > 0;) {
        child.text.append(buffer, static_cast<std::size_t>(n));
        const std::size_t line = child.text.find('\n');
        if (line != std::string::npos) {
            const bool ready = child.text.compare(0, line, "ready") == 0;
            child.text.erase(0, line + 1);
            return ready;
        }
    }
    return false;
}

struct ChildRun {
    double racesPerSecond = 0.0;
    long long races = 0;
    double cpuSeconds = 0.0;
    long long startNs = 0;
    long long endNs = 0;
    std::vector<long long> raceEndNs;  // in the order the races ended

    // The races ended by that time, the race in progress counted by the part of its time gone
    // (races end one after another in a copy: it runs one worker).
    double RacesBy(long long at) const {
        long long from = startNs;
        for (std::size_t i = 0; i < raceEndNs.size(); ++i) {
            if (at < raceEndNs[i]) {
                const long long length = raceEndNs[i] - from;
                return static_cast<double>(i) + (length > 0 ? static_cast<double>(at - from) / static_cast<double>(length) : 0.0);
            }
            from = raceEndNs[i];
        }
        return static_cast<double>(raceEndNs.size());
    }
};

// What one finished child ran, and the processor time it got.
ChildRun FinishChild(const Child& child) {
    std::string text = child.text;
    char buffer[128];
    for (ssize_t n; (n = read(child.out, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    ChildRun run;
    double seconds = 0.0;
    int consumed = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lld %lf %lf %lld %lld%n", &run.races, &seconds, &run.cpuSeconds, &run.startNs, &run.endNs,
                    &consumed) != 5 ||
        seconds <= 0.0 || run.endNs <= run.startNs) {
        throw std::runtime_error("a copy of the benchmark failed");
    }
    const char* at = text.c_str() + consumed;
    for (char* next = nullptr;; at = next) {
        const long long end = std::strtoll(at, &next, 10);
        if (next == at) break;
        run.raceEndNs.push_back(end);
    }
    if (static_cast<long long>(run.raceEndNs.size()) != run.races || !std::is_sorted(run.raceEndNs.begin(), run.raceEndNs.end()) ||
        (!run.raceEndNs.empty() && (run.raceEndNs.front() < run.startNs || run.raceEndNs.back() > run.endNs))) {
        throw std::runtime_error("a copy of the benchmark reported race end times that do not fit its run");
    }
    run.racesPerSecond = static_cast<double>(run.races) / seconds;
    return run;
}

struct IndependentRun {
    double summedRates = 0.0;   // each copy's races over its own run
    double racesPerWall = 0.0;  // all races over the time from the first start to the last end
    double racesPerSpan = 0.0;  // all races over the span of the copies' batches
    double racesPerSideBySide = 0.0;  // the copies' races over the time all of them ran (0: they never all ran)
    long long races = 0;
    double cpuSeconds = 0.0;    // the copies' processor time in their batches
};

// The copies load their design data, then all start their batches when the start signal's pipe
// closes; a copy that fails before it is ready closes it too, and fails the run.
IndependentRun RunIndependent(int32_t processes) {
    const auto start = Clock::now();
    int go[2];
    if (pipe2(go, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<Child> children;
    bool ready = true;
    try {
        for (int32_t i = 0; i < processes; ++i) children.push_back(StartChild(go[0]));
    } catch (...) {
        ready = false;
    }
    close(go[0]);
    for (Child& child : children) ready = AwaitReady(child) && ready;
    close(go[1]);
    if (!ready || static_cast<int32_t>(children.size()) != processes) {
        for (const Child& child : children) {
            close(child.out);
            waitpid(child.pid, nullptr, 0);
        }
        throw std::runtime_error("a copy of the benchmark failed");
    }
    IndependentRun result;
    std::vector<ChildRun> runs;
    for (const Child& child : children) runs.push_back(FinishChild(child));
    long long firstStart = runs.front().startNs;
    long long lastStart = runs.front().startNs;
    long long firstEnd = runs.front().endNs;
    long long lastEnd = runs.front().endNs;
    for (const ChildRun& run : runs) {
        firstStart = std::min(firstStart, run.startNs);
        lastStart = std::max(lastStart, run.startNs);
        firstEnd = std::min(firstEnd, run.endNs);
        lastEnd = std::max(lastEnd, run.endNs);
        result.summedRates += run.racesPerSecond;
        result.races += run.races;
        result.cpuSeconds += run.cpuSeconds;
    }
    result.racesPerWall = static_cast<double>(result.races) / SecondsSince(start);
    result.racesPerSpan = static_cast<double>(result.races) / (static_cast<double>(lastEnd - firstStart) * 1e-9);
    if (firstEnd > lastStart) {
        double races = 0.0;
        for (const ChildRun& run : runs) races += run.RacesBy(firstEnd) - run.RacesBy(lastStart);
        result.racesPerSideBySide = races / (static_cast<double>(firstEnd - lastStart) * 1e-9);
    }
    return result;
}

void BM_OneProcessAgainstIndependentProcesses(benchmark::State& state) {
    const auto jobs = static_cast<int32_t>(state.range(0));
    Data();  // loaded before the first iteration's timing, as the copies load theirs before their batches
    double oneProcess = 0.0;
    int64_t oneProcessRaces = 0;
    IndependentRun independent;
    double oneProcessSideBySide = 0.0;  // this process's rates in the iterations whose copies all ran at once
    int64_t sideBySideIterations = 0;
    double cpu = 0.0;
    double wall = 0.0;
    std::vector<double> shares;
    for (auto _ : state) {
        try {
            const double cpuStart = ProcessCpuSeconds();
            const auto start = Clock::now();
            int64_t races = 0;
            for (int32_t batch = 0; batch < jobs; ++batch) races += RunBatch(jobs);
            const double seconds = SecondsSince(start);
            const double rate = static_cast<double>(races) / seconds;
            oneProcess += rate;
            oneProcessRaces += races;
            cpu += ProcessCpuSeconds() - cpuStart;
            wall += seconds;
            const IndependentRun run = RunIndependent(jobs);
            if (run.summedRates > 0.0) shares.push_back(rate / run.summedRates);
            independent.summedRates += run.summedRates;
            independent.racesPerWall += run.racesPerWall;
            independent.racesPerSpan += run.racesPerSpan;
            if (run.racesPerSideBySide > 0.0) {
                independent.racesPerSideBySide += run.racesPerSideBySide;
                oneProcessSideBySide += rate;
                ++sideBySideIterations;
            }
            independent.races += run.races;
            independent.cpuSeconds += run.cpuSeconds;
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    if (n == 0.0) return;
    state.counters["races_per_s"] = oneProcess / n;
    state.counters["independent_races_per_s"] = independent.summedRates / n;
    state.counters["share"] = independent.summedRates > 0.0 ? oneProcess / independent.summedRates : 0.0;
    if (!shares.empty()) {
        std::sort(shares.begin(), shares.end());
        const std::size_t middle = shares.size() / 2;
        state.counters["share_median"] =
            shares.size() % 2 == 1 ? shares[middle] : (shares[middle - 1] + shares[middle]) / 2.0;
    }
    state.counters["cpus"] = wall > 0.0 ? cpu / wall : 0.0;
    state.counters["independent_races_per_wall_s"] = independent.racesPerWall / n;
    state.counters["independent_races_per_span_s"] = independent.racesPerSpan / n;
    state.counters["share_of_span"] = independent.racesPerSpan > 0.0 ? oneProcess / independent.racesPerSpan : 0.0;
    state.counters["independent_races_per_side_by_side_s"] =
        sideBySideIterations > 0 ? independent.racesPerSideBySide / static_cast<double>(sideBySideIterations) : 0.0;
    state.counters["share_side_by_side"] =
        independent.racesPerSideBySide > 0.0 ? oneProcessSideBySide / independent.racesPerSideBySide : 0.0;
    double load[1] = {0.0};
    state.counters["load"] = getloadavg(load, 1) == 1 ? load[0] : 0.0;
    // Races per second of processor time: what the work costs, whatever share of the machine
    // the load left to it.
    const double perCpu = cpu > 0.0 ? static_cast<double>(oneProcessRaces) / cpu : 0.0;
    const double independentPerCpu =
        independent.cpuSeconds > 0.0 ? static_cast<double>(independent.races) / independent.cpuSeconds : 0.0;
    state.counters["races_per_cpu_s"] = perCpu;
    state.counters["independent_races_per_cpu_s"] = independentPerCpu;
    state.counters["share_per_cpu"] = independentPerCpu > 0.0 ? perCpu / independentPerCpu : 0.0;
}

BENCHMARK(BM_BatchRacesPerSecond)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SkewedBatchRacesPerSecond)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SeriesBenchmark)->Args({15, 0})->Args({15, 1})->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OneProcessAgainstIndependentProcesses)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == k_childFlag) return RunAsChild();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
