// Records through the logging hub against spdlog writing to a null sink, in the same run.
//
// The hub holds the engine-log handler and the verbose remote handler (with no service set,
// as on a phone that is offline, so the remote handler drops each record after its checks),
// with 50-entry section, message and stack-trace blacklists. Goal: a written record within
// twice spdlog's time per record, and a blacklisted record at most a tenth of a written one.

#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>

#include "engine/HeadlessHost.h"
#include "foundation/logging/LogHandler_Kiln.h"
#include "foundation/logging/QZLogUtil.h"

namespace {

using pitlune::QZLogUtil;

struct Setup {
    kiln::HeadlessHost host;
    base::ScopedEventHandle sink{host.GetEngine().GetLog().MessageReceived.Subscribe(
        [](const std::string& c, const std::string&, kiln::LogType) { benchmark::DoNotOptimize(c.data()); })};

    Setup() {
        QZLogUtil::Destroy();
        pitlune::RemoteConfigLogSettings settings;
        settings.VerboseLoggingEnabled = true;
        std::vector<std::string> sections, messages, traces;
        for (int i = 0; i < 50; ++i) {
            sections.push_back("BlockedSection" + std::to_string(i));
            messages.push_back("never seen phrase " + std::to_string(i));
            traces.push_back("at Blocked.Frame" + std::to_string(i));
        }
        settings.BlacklistedLogSections = sections;
        settings.BlacklistedLogMessages = messages;
        settings.BlacklistedExceptionStackTraces = traces;
        QZLogUtil::Get().ApplyLogSettings("P-1", settings);
        QZLogUtil::Get().SetUserID("P-1");
    }
    // Delivers what worker threads queued on the engine log.
    void Drain() { host.RunFrames(1, 60.0); }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

void BM_HubWarning(benchmark::State& state) {
    Setup& setup = TheSetup();
    for (auto _ : state) {
        QZLogUtil::LogWarning("ClientRace", "Tick 4412 arrived 3 frames late for car 7");
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) setup.Drain();
}

void BM_HubBlacklistedSection(benchmark::State& state) {
    TheSetup();
    for (auto _ : state) {
        QZLogUtil::LogWarning("BlockedSection17", "Tick 4412 arrived 3 frames late for car 7");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HubBlacklistedMessage(benchmark::State& state) {
    TheSetup();
    for (auto _ : state) {
        QZLogUtil::LogWarning("ClientRace", "Tick 4412: never seen phrase 49 again");
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor under BM_HubWarning: the same coloured line written straight to the engine log,
// without the hub, its blacklists and its handler list. What BM_HubWarning costs beyond this
// is the hub's own.
void BM_EngineLogOnly(benchmark::State& state) {
    Setup& setup = TheSetup();
    kiln::EngineLog& log = setup.host.GetEngine().GetLog();
    for (auto _ : state) {
        log.WriteOwned(kiln::LogType::Warning,
                       pitlune::LogHandler_Kiln::FormatColour("ClientRace", "Tick 4412 arrived 3 frames late for car 7"));
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) setup.Drain();
}

void BM_SpdlogNullSink(benchmark::State& state) {
    static const auto logger = [] {
        auto made = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
        made->set_level(spdlog::level::trace);
        return made;
    }();
    for (auto _ : state) {
        logger->warn("[{}] {}", "ClientRace", "Tick 4412 arrived 3 frames late for car 7");
    }
    state.SetItemsProcessed(state.iterations());
}

// A bounded count per thread keeps the engine log's queue of worker lines small.
constexpr int kIterations = 200000;
// From eight threads, a run is one busy frame: 16 000 records queued by the workers, then
// drained by the main thread (thread 0, which made the engine) as the frame loop does. Without
// the drains every record stays queued, and the cost measured is the kernel's page faults on
// an ever-growing queue, which the client never has.
constexpr int kFrameIterations = 2000;
constexpr int kFrames = 25;

BENCHMARK(BM_SpdlogNullSink)->Iterations(kIterations);
BENCHMARK(BM_HubWarning)->Iterations(kIterations);
BENCHMARK(BM_HubBlacklistedSection)->Iterations(kIterations);
BENCHMARK(BM_HubBlacklistedMessage)->Iterations(kIterations);
BENCHMARK(BM_SpdlogNullSink)->Iterations(kIterations / 8)->Threads(8)->UseRealTime();
BENCHMARK(BM_HubWarning)->Iterations(kIterations / 8)->Threads(8)->UseRealTime();
BENCHMARK(BM_HubBlacklistedSection)->Iterations(kIterations / 8)->Threads(8)->UseRealTime();
BENCHMARK(BM_SpdlogNullSink)->Iterations(kFrameIterations)->Threads(8)->UseRealTime()->Repetitions(kFrames)->ReportAggregatesOnly();
BENCHMARK(BM_HubWarning)->Iterations(kFrameIterations)->Threads(8)->UseRealTime()->Repetitions(kFrames)->ReportAggregatesOnly();
BENCHMARK(BM_EngineLogOnly)->Iterations(kIterations);
BENCHMARK(BM_EngineLogOnly)->Iterations(kFrameIterations)->Threads(8)->UseRealTime()->Repetitions(kFrames)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
