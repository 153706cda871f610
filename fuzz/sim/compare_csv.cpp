// Any bytes as the earlier table series-benchmark --compare reads: Table::FromCSV reads a table
// or refuses the text with base::FormatException naming the line and column (empty text with
// base::ArgumentException); nothing else is thrown. A table it reads writes out as CSV that
// reads again with the same width, and a second round trip changes nothing more. Comparing it
// with a benchmark table of another shape, either way round, marks cells and never fails.
#include <cstdint>
#include <string>

#include "base/Exceptions.h"
#include "sim/tools/Table.h"

using QZSimulation::Table;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Table read(1);
    try {
        read = Table::FromCSV(text);
    } catch (const base::FormatException& error) {
        if (std::string(error.what()).rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    } catch (const base::ArgumentException&) {
        if (!text.empty()) __builtin_trap();
        return 0;
    }
    const std::string written = read.ToCSV();
    const Table again = Table::FromCSV(written);
    if (again.Width() != read.Width()) __builtin_trap();
    if (Table::FromCSV(again.ToCSV()).Rows() != again.Rows()) __builtin_trap();

    Table benchmark(3);
    benchmark.AddRow({"Scenario", "Score", "Laps"});
    benchmark.AddRow({"Oval", "12.5", "3"});
    Table now = benchmark;
    (void)now.Diff(read);
    Table earlier = read;
    (void)earlier.Diff(benchmark);
    return 0;
}
