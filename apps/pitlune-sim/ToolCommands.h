#pragma once
// The balancing tools on the command line: one subcommand per runner ("balance",
// "benchmark", "qualifying", "series-benchmark", "lap-times"). Every batch shows a progress
// line on standard error, prints its summary table on standard output and names the files it
// wrote at the end. Bad input is one line on standard error and exit code 1; a race that fails
// is reported with its settings and seed, the others are kept, and the exit code is 1 too.

#include <CLI/CLI.hpp>

namespace pitlune {

void AddToolCommands(CLI::App& app);

}  // namespace pitlune
