#pragma once
// The "race" subcommand: its options on the command line, run by the race command.

#include <CLI/CLI.hpp>

#include "race/factory/RaceCommand.h"

namespace pitlune {

// Adds the subcommand and its options to the program; the options fill `options`.
CLI::App* AddRaceCommand(CLI::App& app, QZSimulation::RaceCommandOptions& options, bool& quiet);

// Runs the parsed subcommand: the design data folder defaults to data/design of the working
// directory, then of the source tree the program was built from.
int RunRaceCommand(QZSimulation::RaceCommandOptions options, bool quiet);

}  // namespace pitlune
