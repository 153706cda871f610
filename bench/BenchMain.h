#pragma once
// The main of every benchmark binary, force-included by pitlune_bench (bench/CMakeLists.txt):
// the library's own main, except that a run that ended in an error makes the binary exit 1. A
// benchmark reports a missed goal or a failed check with SkipWithError, so `make bench`
// (scripts/run-bench stops at the first binary that fails) fails with it. The runs are shown by
// the library's display reporter, so --benchmark_format keeps working.

#include <benchmark/benchmark.h>

#include <vector>

namespace pitlune::bench {

class GoalReporter final : public benchmark::BenchmarkReporter {
public:
    // The library's display reporter for --benchmark_format (the library keeps it).
    GoalReporter() : m_display(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override {
        m_display->SetOutputStream(&GetOutputStream());
        m_display->SetErrorStream(&GetErrorStream());
        return m_display->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) m_failed = m_failed || run.error_occurred;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }
    bool Failed() const { return m_failed; }

private:
    benchmark::BenchmarkReporter* m_display;
    bool m_failed = false;
};

inline int RunBenchmarks(int argc, char** argv) {
    char arg0[] = "benchmark";
    char* fallback = arg0;
    if (argv == nullptr) {
        argc = 1;
        argv = &fallback;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Failed() ? 1 : 0;
}

}  // namespace pitlune::bench

#undef BENCHMARK_MAIN
#define BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return ::pitlune::bench::RunBenchmarks(argc, argv); }
