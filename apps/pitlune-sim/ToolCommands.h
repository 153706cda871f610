#pragma once
// The balancing tools on the command line: one subcommand per runner ("balance",
// "benchmark", "qualifying", "series-benchmark"). Every batch shows a progress line on
// standard error, prints its summary table on standard output and names the files it wrote
// at the end. A race that fails is reported with its settings and seed, the others are kept,
// and the exit code is 1.

#include <CLI/CLI.hpp>

namespace pitlune {

void AddToolCommands(CLI::App& app);

}  // namespace pitlune
